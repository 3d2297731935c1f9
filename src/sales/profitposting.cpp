/*
 * Computes a period's profit from settled bills, other income, expenses and wages. It also posts
 * one row to lrl for each ended calendar month since the first bill that has no row yet. A month
 * is keyed by its last day, both when existing rows are read and when new ones are inserted.
 */
#include "profitposting.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"

#include <QSet>

namespace cy {

namespace {

QDate monthEnd(const QDate &d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

} // namespace

ProfitPosting::Sums ProfitPosting::sums(const QDate &first, const QDate &last) const
{
    // Whole days: from the first day up to the day after the last.
    const Params range = {{"a", first}, {"b", last.addDays(1)}};
    auto sum = [&](const QString &sql) {
        Rows r = m_db.query(sql, range);
        // Each query coalesces to 0 on no rows; a missing result row also gives an empty Decimal.
        return r.first() ? r.decimal(0) : Decimal();
    };
    Sums s;
    // Sales add up the five payment columns of every bill settled in the range.
    s.sales = sum(QStringLiteral(
        "select coalesce(sum(js_yhk), 0) + coalesce(sum(js_xyk), 0) + coalesce(sum(js_czk), 0) + "
        "coalesce(sum(js_djq), 0) + coalesce(sum(ssje), 0) from jzjl where jzrq >= :a and jzrq < :b"));
    s.income = sum(QStringLiteral("select coalesce(sum(je), 0) from cwsr where rq >= :a and rq < :b"));
    s.expenses = sum(QStringLiteral("select coalesce(sum(je), 0) from cwzc where rq >= :a and rq < :b"));
    s.wages = sum(QStringLiteral("select coalesce(sum(gzje), 0) from gzbb where fsrq >= :a and fsrq < :b"));
    return s;
}

Decimal ProfitPosting::profit(const QDate &first, const QDate &last) const
{
    const Sums s = sums(first, last);
    // Example: sales 1000, income 50, expenses 300, wages 200 give (1000 + 50) - (300 + 200) =
    // 550.
    return (s.sales + s.income) - (s.expenses + s.wages);
}

int ProfitPosting::postEndedMonths()
{
    const QDate today = m_clock.today();
    Rows firstBill = m_db.query(QStringLiteral("select min(jzrq) from jzjl"));
    if (!firstBill.first())
        return 0;
    const QDate start = firstBill.date(0);
    // With no bills, min() is null and the date is invalid, so nothing is posted.
    if (!start.isValid())
        return 0;
    // The first of the current month minus one day is the last day of the previous month, the
    // latest month that has ended.
    const QDate lastEnded = QDate(today.year(), today.month(), 1).addDays(-1);
    if (monthEnd(start) > lastEnded)
        return 0;

    QSet<QDate> posted;
    Rows have = m_db.query(QStringLiteral("select ny from lrl where ny >= :a and ny <= :b"),
                           {{"a", monthEnd(start)}, {"b", lastEnded}});
    while (have.next())
        posted.insert(have.date(0));

    int written = 0;
    // Each step starts at the first of a month; the loop stops when that month's end passes
    // lastEnded.
    for (QDate first(start.year(), start.month(), 1); monthEnd(first) <= lastEnded; first = first.addMonths(1)) {
        const QDate last = monthEnd(first);
        if (posted.contains(last))
            continue;
        try {
            // Each month goes in its own transaction, so a clash on one month keeps the months
            // already posted, and only inserted months are counted.
            m_db.transaction([&] {
                m_db.exec(QStringLiteral("insert into lrl (ny, lr) values (:ny, :lr)"),
                          {{"ny", last}, {"lr", QVariant::fromValue(profit(first, last))}});
            });
            ++written;
        } catch (const DbError &e) {
            if (!e.isUniqueViolation()) // another program posted the month first
                throw;
        }
    }
    return written;
}

} // namespace cy
