#pragma once

// Ordering: a dish clicked on the menu becomes an order line of the current table or of
// takeout, opening the table on the spot when it has no open-table record; the quantity
// buttons; and the serving confirmation that copies ticked lines to the placed-order records.

#include "orderline.h"

#include "core/errors.h"
#include "core/lookups.h"
#include "core/operatorservice.h"
#include "core/tablestate.h"

#include <QList>
#include <QString>
#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

// Lowering a line the kitchen already has is a return: it goes through 退 菜 with its reason and
// return record, and the kitchen is told. Where a quantity was typed, it is the field to correct.
class ReturnNeeded : public FieldError
{
public:
    explicit ReturnNeeded(const QString &text) : FieldError(text, QStringLiteral("quantity")) {}
};

class OrderingService
{
public:
    // The pseudo-table of takeout orders.
    static QString takeout() { return kTakeoutTable; }

    OrderingService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(session)
    {
    }

    // What the cashier saw of a table when ordering for it: its open-table record (0 when it had
    // none, and ordering may then open it on the spot).
    struct Seen
    {
        qint64 record = 0;
    };

    // Orders one of the dish for the table (or takeout when table is "外卖"). Returns the new
    // line's ID. Throws UserError with the system's message when there is no table, the dish is
    // sold out, disabled (at a table), unknown, or the table cannot take orders now (reserved,
    // or settled by another till). With `seen` from a table the cashier saw open, the order is
    // refused when its guests are no longer there: moved by 换 台 to another table (named), or
    // the table idle; it never opens the table again.
    qint64 orderDish(const QString &table, const QString &dishCode, std::optional<Seen> seen = std::nullopt);

    // One more of the line. A line not yet placed grows; a placed one stays as the kitchen has it
    // and one more goes on a new unplaced line of the same dish (price, flags and request copied),
    // so the next "下 单" sends exactly the extra. A gift stays at amount 0, and its value at the
    // new quantity must be within the gift ceiling of the operator who gave it, or of an approver
    // (ApprovalNeeded / UserError "你赠送的金额超出权限，请重新录入。"). Returns the line that grew.
    qint64 raiseQuantity(qint64 lineId, const std::optional<Approval> &approval = std::nullopt);
    // One less; a line that reaches 0 is deleted. True when the line was deleted. A placed line is
    // not lowered here: ReturnNeeded.
    bool lowerQuantity(qint64 lineId);

    // A new unplaced line beside a placed one, for `quantity` more of it at `price`: the dish, its
    // flags, the request and the waiter copied, a number of its own. The caller holds the
    // transaction and the table's lock. Returns its ID.
    static qint64 addExtraLine(Database &db, const Clock &clock, qint64 placedLine, Decimal price, Decimal quantity);

    // The serving-confirmation window: unticks the confirmed lines of the table; ticks or
    // unticks every unconfirmed line; flips one unconfirmed line; confirms the ticked lines
    // (stamping the time and copying them to xdjl) and marks the table ordering ('3').
    void untickConfirmed(const QString &table);
    void tickUnconfirmed(const QString &table, bool ticked);
    void toggleTick(const QString &ddid);
    void confirmServing(const QString &table);

private:
    // Locks the table the line belongs to; nullopt when the line is gone.
    std::optional<QString> lockLineTable(qint64 lineId);
    qint64 changeQuantity(qint64 lineId, int step, const std::optional<Approval> &approval);

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
    bool m_lastDeleted = false;
};

} // namespace cy
