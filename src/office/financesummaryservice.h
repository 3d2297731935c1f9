#pragma once

// The finance window's read-only pages "利润计算" and "汇总报表": the profit of a period (income
// from the settled bills and other income, expenditure on expenses and wages, the balance, the
// months, the average profit and the profit rate), the monthly profits posted at each month's end
// for its chart, and the sixteen totals of the finance summary. Every figure is a sum rounded to
// the fen, and the figures made of others are computed from those rounded values, as the pages
// show them. The profit requires "cw_lr", the summary "cw_hzbb" (the command line's reports run
// without an operator).

#include "financefields.h"

#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace cy {

class Clock;
class Database;
class Session;

struct ProfitFigures
{
    DayPeriod period;
    Decimal sales;        // B: 营业收入
    Decimal otherIncome;  // O: 其它收入
    Decimal expenses;     // E: 费用支出
    Decimal wages;        // W: 员工工资
    Decimal income;       // I = B + O
    Decimal expenditure;  // X = E + W
    Decimal balance;      // R = I − X
    int months = 0;       // M: whole months of 30.4375 days between the dates
    QString average;      // "0" when M is 0, else R ÷ M as "0.00"
    QString rate;         // "0%" when M or I is 0, else average ÷ I ÷ M × 100 as "0.00%"
};

// A month's posted profit (lrl): the month's last day and the profit.
struct MonthProfit
{
    QDate month;
    Decimal profit;
};

// The sixteen totals of "汇总报表", by the names the printed report knows them.
struct FinanceSummary
{
    DayPeriod period;
    Decimal aa, aa1, aa2;    // bills charged, other income received in cash, both
    Decimal ff, ff1, ff2;    // cash paid out (not wages, not withdrawals), wages, both
    Decimal ye;              // aa2 − ff2
    Decimal bb, bb1, bb2;    // cash on hand, bank accounts, both
    Decimal dd, dd1, dd2;    // all receivables, all payables, the difference
    Decimal cc, cc1, cc2;    // cash received on bills, bank cards on bills, both
};

class FinanceSummaryService
{
public:
    FinanceSummaryService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(&session)
    {
    }
    static FinanceSummaryService unattended(Database &db, const Clock &clock) { return FinanceSummaryService(db, clock); }

    // Whole months between two dates, either way round: the days between them ÷ 30.4375,
    // truncated.
    static int wholeMonths(const QDate &first, const QDate &last);
    // The profit figures from the four rounded sums of the period.
    static ProfitFigures profitFrom(const DayPeriod &period, Decimal sales, Decimal otherIncome, Decimal expenses,
                                    Decimal wages);

    ProfitFigures profit(const DayPeriod &period) const;
    // The monthly profits whose month ends within the period, by month.
    QList<MonthProfit> monthlyProfits(const DayPeriod &period) const;
    FinanceSummary summary(const DayPeriod &period) const;

private:
    FinanceSummaryService(Database &db, const Clock &clock) : m_db(db), m_clock(clock) {}
    void requireRight(const QString &right) const;

    Database &m_db;
    const Clock &m_clock;
    const Session *m_session = nullptr;
};

} // namespace cy
