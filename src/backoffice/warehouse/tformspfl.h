#pragma once

// "商品设置"'s category window (caption "商品分类设置"): the category tree, the grid of every
// category with its count, the field "分类名称：" and the buttons 同级分类, 下级分类, 删 除, 查 找,
// 修 改, 导 出; the tree's context menu asks for a name ("输入分类名称") and runs the button of the
// same caption; a node's text edited in place renames its category. Tree and grid are read
// together after every change and show the same category selected.

#include "backoffice/recordpage.h"

#include "core/goodscategory.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QMenu;

namespace cy {

class CategoryTree;

class TFormspfl : public QDialog
{
    Q_OBJECT

public:
    TFormspfl(AppContext &ctx, QWidget *parent = nullptr);
    ~TFormspfl() override;

    CategoryTree *tree() const { return m_tree; }
    RecordPage<GoodsCategory> &records() { return *m_records; }
    QMenu *treeMenu() const { return m_menu; }

    // The buttons.
    void addSibling();
    void addChild();
    void remove();
    void find();
    void rename();
    bool exportGrid();
    // The tree's menu: asks for a name, puts it into 分类名称 when confirmed and runs the button.
    void menuAction(void (TFormspfl::*button)());
    // Reads the categories again, keeping `keep` selected (0: the selection as it is).
    void reload(qint64 keep = 0);

private:
    void renameInPlace(qint64 id, const QString &name);
    void add(bool below);

    AppContext &m_ctx;
    CategoryTree *m_tree;
    QLineEdit *m_name;
    QMenu *m_menu;
    std::unique_ptr<RecordPage<GoodsCategory>> m_records;
};

} // namespace cy
