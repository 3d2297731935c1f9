#pragma once

// The split window (caption "分台管理"): the tree "关联台号" shows the current table's group, the
// main table as its root and the members beneath it. The select button moves the selected member
// to "已选台号"; typing a member's number into "拆分台号：" selects and moves it. "确 定" takes the
// ticked tables out of the group and closes, whatever the outcome.

#include "tablenumberform.h"

class QListWidget;
class QTreeWidget;

namespace cy {

class AppContext;
class FrontDesk;

class TFormft : public TableNumberForm
{
    Q_OBJECT

public:
    TFormft(AppContext &ctx, FrontDesk &desk, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    QListWidget *chosen() const { return m_chosen; }
    // The select button: the selected member from the tree to "已选台号".
    void select();
    void confirm() override;

private:
    void typed(const QString &text);

    const AppContext &m_ctx;
    FrontDesk &m_desk;
    QTreeWidget *m_tree;
    QListWidget *m_chosen;
};

} // namespace cy
