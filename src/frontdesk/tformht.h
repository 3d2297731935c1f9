#pragma once

// The change window (caption "换台"): the current table, with its lines, its open-table record
// and, for a group's main table, its group, moves to the idle table typed in "更换到台号：", which
// then becomes the current table. A refusal keeps the window open for another number.

#include "tablenumberform.h"

namespace cy {

class AppContext;
class FrontDesk;

class TFormht : public TableNumberForm
{
    Q_OBJECT

public:
    // seenStatus: the current table's status when the window opened.
    TFormht(AppContext &ctx, FrontDesk &desk, const QString &seenStatus, QWidget *parent = nullptr);
    void confirm() override;

private:
    FrontDesk &m_desk;
    const QString m_seenStatus;
};

} // namespace cy
