#pragma once

// What a program keeps from login until it ends: the current operator and the facts the windows
// share, such as the mark of the last settlement. The front desk's current table and mode are
// kept by its table map (FrontDesk), not here.

#include "errors.h"
#include "operator.h"
#include "rightsstore.h"

namespace cy {

// What the last settlement of this run of the program was: the title of the next bill print.
enum class BillMark {
    None,    // no settlement yet: no title
    Settled, // after an ordinary settlement: "======结账单======"
    Credit,  // after a credit one: "签单______________"
};

// The program an operator works in, fixed when the program starts. A few rights hold in one
// program only: the front desk's member window needs none, the back office's member page
// "xt_hy". A service asks the session, never its caller. The kitchen screen is a program of its
// own that logs in like the front desk.
enum class Program { FrontDesk, BackOffice, Kitchen };

class Session
{
public:
    explicit Session(Program program) : m_program(program) {}

    Program program() const { return m_program; }
    bool loggedIn() const { return !m_operator.number.isEmpty(); }
    // An operation acts for the operator logged in, never for nobody: refused like a missing
    // right ("你没有该项操作的权限。") while no one is.
    void requireOperator() const
    {
        if (!loggedIn())
            throw UserError(RightsStore::refusal());
    }
    const Operator &op() const { return m_operator; }
    void setOperator(const Operator &op) { m_operator = op; }

    BillMark settlementMark() const { return m_mark; }
    void setSettlementMark(BillMark mark) { m_mark = mark; }

private:
    Program m_program;
    Operator m_operator;
    BillMark m_mark = BillMark::None;
};

} // namespace cy
