#pragma once

// Opening a table for guests (顾客开单), alone or with associated tables: an open-table record
// for every table and the status occupied, in one transaction that only takes tables that are
// still idle.

#include "core/decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace cy {

class Clock;
class Database;
class Session;

// What the opening window shows when it opens.
struct OpeningForm
{
    QString table;
    QString roomTypeName;
    int guests = 0;          // ctdw.ct_rs
    Decimal minimumCharge;   // ctdw.ct_zdxf
    QString chargingStandard;
    QString waiter;          // ctdw.ct_fwy
    QStringList waiters;     // every employee's name
    QStringList candidates;  // idle tables that may be associated, the table itself left out
    bool thenOrder = false;  // switch "autoclick"
};

struct OpeningRequest
{
    QString table;
    QString guests;          // as typed
    QString minimumCharge;   // as typed
    QString chargingStandard;
    QString waiter;
    QString remark;
    QStringList associated;  // the ticked associated tables, in the order of the list
};

class OpeningService
{
public:
    // The most guests one opening takes.
    static constexpr int kMaxGuests = 999;

    OpeningService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(session)
    {
    }

    // The number of guests as typed, by the one rule of opening, seating a booking and booking:
    // a whole number from 1 to kMaxGuests; FieldError on "guests" otherwise.
    static int guestsOf(const QString &typed);
    // The minimum charge as typed, by the rule of opening and seating a booking: an amount of at
    // least 0; FieldError on "minimumCharge" otherwise.
    static Decimal minimumChargeOf(const QString &typed);

    OpeningForm prepare(const QString &table) const;
    // Opens the table and its associated tables. Throws UserError when the operator lacks
    // "sy_kd", when the guest count is not a whole number from 1 to 999, the minimum charge not
    // a number, a text too long (nothing is then written); Unavailable when a table is no longer
    // idle.
    void open(const OpeningRequest &request);

private:
    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
