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

    // The table every front-desk operation acts on: a table number, "外卖" while taking
    // takeout orders, or empty before the first click.
    const QString &currentTable() const { return m_table; }
    void setCurrentTable(const QString &table) { m_table = table; }
    // Dishes clicked now go to takeout.
    bool takeout() const { return m_takeout; }
    void setTakeout(bool on) { m_takeout = on; }

    // "jz" after an ordinary settlement, "gz" after a credit one: the title of the next bill print.
    const QString &settlementMark() const { return m_mark; }
    void setSettlementMark(const QString &mark) { m_mark = mark; }

private:
    Operator m_operator;
    QString m_mark;
    QString m_table;
    bool m_takeout = false;
};

} // namespace cy
