/*
 * Computes the finance summary and the profit figures for a day period. Each period figure is
 * summed in SQL over the range from first up to the day after last, then rounded to fen. The
 * derived totals are added from those rounded parts. Profit takes its sums from ProfitPosting and
 * spreads the balance over whole months, using exact integer rounding.
 */
#include "financesummaryservice.h"

#include "core/cashledger.h"
#include "core/database.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/session.h"

#include "sales/profitposting.h"

namespace cy {

namespace {

Decimal fen(Decimal d)
{
    return d.roundedToFen();
}

// n ÷ b rounded half away from zero, exactly.
std::int64_t divided(__int128 n, std::int64_t b)
{
    __int128 q = n / b;
    const __int128 r = n % b;
    // Rounds half away from zero: 5 ÷ 2 gives q 2 and r 1, and 2·1 ≥ 2 moves q to 3; −5 ÷ 2 gives
    // q −2 and r −1, and the differing signs move q to −3.
    if (r != 0 && 2 * (r < 0 ? -r : r) >= (b < 0 ? -b : b))
        q += ((n < 0) != (b < 0)) ? -1 : 1;
    return std::int64_t(q);
}

} // namespace

void FinanceSummaryService::requireRight(const QString &right) const
{
    // Without a session no right is checked.
    if (m_session)
        RightsStore(m_db).require(m_session->op().number, right);
}

int FinanceSummaryService::wholeMonths(const QDate &first, const QDate &last)
{
    const qint64 days = std::abs(first.daysTo(last));
    // Integer division drops the fraction: 60 days give 960 / 487 = 1 month, and 30 days give 480
    // / 487 = 0.
    return int(days * 16 / 487); // 30.4375 days = 487 / 16
}

ProfitFigures FinanceSummaryService::profitFrom(const DayPeriod &period, Decimal sales, Decimal otherIncome, Decimal expenses,
                                                Decimal wages)
{
    ProfitFigures f;
    f.period = period;
    f.sales = fen(sales);
    f.otherIncome = fen(otherIncome);
    f.expenses = fen(expenses);
    f.wages = fen(wages);
    f.income = f.sales + f.otherIncome;
    f.expenditure = f.expenses + f.wages;
    f.balance = f.income - f.expenditure;
    f.months = wholeMonths(period.first, period.last);
    // A period shorter than one whole month skips the division by zero and reports "0" and "0%".
    if (f.months == 0) {
        f.average = QStringLiteral("0");
        f.rate = QStringLiteral("0%");
        return f;
    }
    // With a balance of 600.00 (60000 fen) over 2 months the quotient is 30000 fen, shown as
    // "300.00"; the quotient in fen is multiplied by 100 before fromRaw.
    const Decimal average = Decimal::fromRaw(divided(f.balance.fen(), f.months) * 100);
    f.average = average.toString(2);
    // The rate is computed from the average as shown; with no income it has no value and reads 0.
    const std::int64_t incomeFen = f.income.fen() * f.months;
    // With an income of 1000.00, incomeFen is 200000, and 30000·10000 ÷ 200000 = 1500, shown as
    // "15.00%".
    f.rate = incomeFen == 0 ? QStringLiteral("0%")
                            : Decimal::fromRaw(divided(__int128(average.fen()) * 10000, incomeFen) * 100).toString(2) + QLatin1Char('%');
    return f;
}

ProfitFigures FinanceSummaryService::profit(const DayPeriod &period) const
{
    requireRight(rights::Profit);
    const ProfitPosting::Sums s = ProfitPosting(m_db, m_clock).sums(period.first, period.last);
    return profitFrom(period, s.sales, s.income, s.expenses, s.wages);
}

QList<MonthProfit> FinanceSummaryService::monthlyProfits(const DayPeriod &period) const
{
    requireRight(rights::Profit);
    QList<MonthProfit> out;
    // The lrl rows whose month date falls in the period, oldest first.
    Rows r = m_db.query(QStringLiteral("select ny, lr from lrl where ny >= :a and ny < :b order by ny"),
                        {{"a", period.first}, {"b", period.until()}});
    while (r.next())
        out.append({r.date(0), r.decimal(1)});
    return out;
}

FinanceSummary FinanceSummaryService::summary(const DayPeriod &period) const
{
    requireRight(rights::FinanceSummary);
    const Params range{{"a", period.first}, {"b", period.until()}};
    FinanceSummary s;
    s.period = period;
    {
        Rows r = m_db.query(QStringLiteral("select coalesce(sum(js_xj), 0), coalesce(sum(ssje), 0), coalesce(sum(js_yhk), 0) "
                                           "from jzjl where jzrq >= :a and jzrq < :b"),
                            range);
        if (r.first()) {
            s.aa = fen(r.decimal(0));
            s.cc = fen(r.decimal(1));
            s.cc1 = fen(r.decimal(2));
        }
    }
    {
        // Other income received in cash; cash paid out except wages ("5") and withdrawals ("8").
        Rows r = m_db.query(QStringLiteral("select coalesce(sum(case when szlx = :in then tadd end), 0), "
                                           "coalesce(sum(case when szlx <> :wages and szlx <> :out then tout end), 0) "
                                           "from xjgl where tdate >= :a and tdate < :b"),
                            range + Params{{"in", QStringLiteral("1")}, {"wages", QStringLiteral("5")}, {"out", QStringLiteral("8")}});
        if (r.first()) {
            s.aa1 = fen(r.decimal(0));
            s.ff = fen(r.decimal(1));
        }
    }
    // Wages paid (gzbb) form ff1, kept apart from the cash outgoings above, which leave wages out.
    s.ff1 = fen(Rows::toDecimal(m_db.scalar(QStringLiteral("select coalesce(sum(gzje), 0) from gzbb where fsrq >= :a and fsrq < :b"), range)));
    s.aa2 = s.aa + s.aa1;
    s.ff2 = s.ff + s.ff1;
    s.ye = s.aa2 - s.ff2;
    // The account totals are present balances, not limited to the period: cash comes from
    // CashLedger, and the banks from every yhzh row not named 现金.
    s.bb = fen(CashLedger(m_db, m_clock).cashBalance());
    s.bb1 = fen(Rows::toDecimal(m_db.scalar(QStringLiteral("select coalesce(sum(zje), 0) from yhzh where zhmc <> :cash"),
                                            {{"cash", QStringLiteral("现金")}})));
    s.bb2 = s.bb + s.bb1;
    // Receivables and payables likewise sum their whole tables without regard to the period.
    s.dd = fen(Rows::toDecimal(m_db.scalar(QStringLiteral("select coalesce(sum(zje), 0) from yshzb"))));
    s.dd1 = fen(Rows::toDecimal(m_db.scalar(QStringLiteral("select coalesce(sum(zje), 0) from yfhzb"))));
    s.dd2 = s.dd - s.dd1;
    s.cc2 = s.cc + s.cc1;
    return s;
}

} // namespace cy
