#pragma once

// What a program keeps from login until it ends: the current operator and the facts the windows
// share, such as the mark of the last settlement. The front desk's current table and mode are
// kept by its table map (FrontDesk), not here.

#include "operator.h"

namespace cy {

class Session
{
public:
    bool loggedIn() const { return !m_operator.number.isEmpty(); }
    const Operator &op() const { return m_operator; }
    void setOperator(const Operator &op) { m_operator = op; }

    // "jz" after an ordinary settlement, "gz" after a credit one: the title of the next bill print.
    const QString &settlementMark() const { return m_mark; }
    void setSettlementMark(const QString &mark) { m_mark = mark; }

private:
    Operator m_operator;
    QString m_mark;
};

} // namespace cy
