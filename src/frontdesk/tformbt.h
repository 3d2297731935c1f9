#pragma once

// The merge window (caption "并台操作 主台：" and the current table's main table): the open
// tables in no group are listed under "可选台号"; the select button copies the ticked ones to
// "已选台号", and typing a listed number into "并入台号：" ticks and copies it. "确 定" joins the
// tables ticked under "已选台号" to the current table's group and closes, whatever the outcome.

#include "tablenumberform.h"

class QListWidget;
class QToolButton;

namespace cy {

class AppContext;
class FrontDesk;

class TFormbt : public TableNumberForm
{
    Q_OBJECT

public:
    TFormbt(AppContext &ctx, FrontDesk &desk, QWidget *parent = nullptr);

    QListWidget *candidates() const { return m_candidates; }
    QListWidget *chosen() const { return m_chosen; }
    // The select button: the ticked candidates to "已选台号".
    void select();
    void confirm() override;

private:
    void typed(const QString &text);

    const AppContext &m_ctx;
    FrontDesk &m_desk;
    QListWidget *m_candidates;
    QListWidget *m_chosen;
};

} // namespace cy
