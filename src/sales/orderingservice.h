#pragma once

// Ordering: a dish clicked on the menu becomes an order line of the current table or of
// takeout, opening the table on the spot when it has no open-table record; the quantity
// buttons; and the serving confirmation that copies ticked lines to the placed-order records.

#include "orderline.h"

#include "core/lookups.h"

#include <QList>
#include <QString>
#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

class OrderingService
{
public:
    // The pseudo-table of takeout orders.
    static QString takeout() { return TableStatus::Takeout; }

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

    // One more of the line; a gift stays at amount 0.
    void raiseQuantity(qint64 lineId);
    // One less; a line that reaches 0 is deleted. True when the line was deleted.
    bool lowerQuantity(qint64 lineId);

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
    void changeQuantity(qint64 lineId, int step);

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
    bool m_lastDeleted = false;
};

} // namespace cy
