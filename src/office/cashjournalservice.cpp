/*
 * Lists a period's cash journal rows, optionally of one handler, and the handlers to choose from,
 * each after checking the acting operator's right. The left join shows the handler's name while an
 * operator still has that number, otherwise the stored number.
 */
#include "cashjournalservice.h"

#include "core/database.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/session.h"

namespace cy {

namespace {

// A NULL amount stays an empty optional rather than becoming 0.
std::optional<Decimal> amountOf(const Rows &r, int column)
{
    if (r.value(column).isNull())
        return std::nullopt;
    return r.decimal(column);
}

} // namespace

void CashJournalService::requireRight() const
{
    m_acting.require(m_db, rights::CashJournal);
}

QList<JournalRow> CashJournalService::journal(const DayPeriod &period, const std::optional<QString> &handler) const
{
    requireRight();
    QString sql = QStringLiteral("select a.ID, a.tdate, a.tadd, a.tout, a.xjye, coalesce(b.czyxm, a.jbr), a.zy, a.czr "
                                 "from xjgl a left join yhb b on a.jbr = b.BH where a.tdate >= :a and a.tdate < :b");
    // Half-open period: from the first day up to, not including, period.until().
    Params p{{"a", period.first}, {"b", period.until()}};
    if (handler) {
        sql += QStringLiteral(" and a.jbr = :c");
        p.append({QStringLiteral("c"), handler->trimmed()});
    }
    QList<JournalRow> out;
    // Ordering by ID keeps entry order, the order the running balances were written in.
    Rows r = m_db.query(sql + QStringLiteral(" order by a.ID"), p);
    out.reserve(r.count());
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.date(1), amountOf(r, 2), amountOf(r, 3), amountOf(r, 4), r.text(5), r.text(6),
                    r.text(7)});
    return out;
}

QList<Handler> CashJournalService::handlers() const
{
    requireRight();
    return cy::handlers(m_db);
}

} // namespace cy
