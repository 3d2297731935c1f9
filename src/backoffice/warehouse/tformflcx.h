#pragma once

// The goods page's category picker (caption "分类查询"): the category tree (hint "双击选择分类名称"),
// "添加新分类" (the category window, then the picker closes) and "取消". A double-click on a
// category without sub-categories picks it and closes; one with sub-categories is refused with
// "请选择最小分类名称。" and told by branchChosen(), on which the goods page empties its field.

#include "core/goodscategory.h"

#include <QDialog>

#include <optional>

namespace cy {

class AppContext;
class CategoryTree;

class TFormflcx : public QDialog
{
    Q_OBJECT

public:
    // Placed 170 pixels right of and 52 below `button` on its window.
    TFormflcx(AppContext &ctx, QWidget *button, QWidget *parent = nullptr);

    CategoryTree *tree() const { return m_tree; }
    // The category picked; nullopt until one was.
    const std::optional<GoodsCategory> &chosen() const { return m_chosen; }
    // A double-click on the category's node.
    void choose(qint64 id);
    // "添加新分类".
    void addCategories();

signals:
    void branchChosen();

private:
    void load();

    AppContext &m_ctx;
    CategoryTree *m_tree;
    std::optional<GoodsCategory> m_chosen;
};

} // namespace cy
