#pragma once

// What a program keeps from login until it ends: the current operator and the facts the windows
// share, such as the mark of the last settlement. The front desk's current table and mode are
// kept by its table map (FrontDesk), not here.

#include "operator.h"

namespace cy {

// What the last settlement of this run of the program was: the title of the next bill print.
enum class BillMark {
    None,    // no settlement yet: no title
    Settled, // after an ordinary settlement: "======结账单======"
    Credit,  // after a credit one: "签单______________"
};

class Session
{
public:
    bool loggedIn() const { return !m_operator.number.isEmpty(); }
    const Operator &op() const { return m_operator; }
    void setOperator(const Operator &op) { m_operator = op; }

    BillMark settlementMark() const { return m_mark; }
    void setSettlementMark(BillMark mark) { m_mark = mark; }

private:
    Operator m_operator;
    BillMark m_mark = BillMark::None;
};

} // namespace cy
