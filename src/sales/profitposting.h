#pragma once

// The monthly profit (table lrl): once a month has ended, its profit is written once, as sales
// plus other income minus expenses and wages of that month. Both programs run it on a timer;
// the unique month key keeps two programs from both writing a month.

#include "core/decimal.h"

#include <QDate>

namespace cy {

class Clock;
class Database;

class ProfitPosting
{
public:
    ProfitPosting(Database &db, const Clock &clock) : m_db(db), m_clock(clock) {}

    // Posts every ended month from the month of the first settled bill on that has no row yet.
    // Returns the number of months written.
    int postEndedMonths();
    // The four sums of the days first..last (each 0 when nothing was recorded): sales (every
    // settled bill's cash received, bank card, credit card, stored-value card and voucher), other
    // income, expenses and wages paid.
    struct Sums
    {
        Decimal sales;
        Decimal income;
        Decimal expenses;
        Decimal wages;
    };
    Sums sums(const QDate &first, const QDate &last) const;
    // The profit of the days first..last: (sales + other income) − (expenses + wages).
    Decimal profit(const QDate &first, const QDate &last) const;

private:
    Database &m_db;
    const Clock &m_clock;
};

} // namespace cy
