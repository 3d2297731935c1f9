#pragma once

// What a program keeps from login until it ends: the current operator and the values the
// windows share (the current table, the takeout flag and the like join it as the windows come).

#include "operator.h"

namespace cy {

class Session
{
public:
    bool loggedIn() const { return !m_operator.number.isEmpty(); }
    const Operator &op() const { return m_operator; }
    void setOperator(const Operator &op) { m_operator = op; }

private:
    Operator m_operator;
};

} // namespace cy
