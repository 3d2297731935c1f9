#pragma once

// The business reports of the back office: the settled bills (jzjl), their lines (xfjl) and the
// shift handovers (jbbb) of a time window, summed and grouped by the database. Every method
// requires "sy_bb" of the acting operator; the command-line reports build it unattended, as the
// machine's owner, without an operator. Every value is bound; keywords are matched as typed text anywhere
// in the field (their own % and _ are plain characters).

#include "reportrows.h"

#include "core/acting.h"
#include "core/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace cy {

class Database;
class Session;

// The time window of a query, given to the minute: start ≤ time < end + 1 minute, so the end's
// minute is included whole and the window from the next minute on neither overlaps it nor leaves
// a gap.
struct ReportPeriod
{
    QDateTime start;
    QDateTime end;
    // A date with an hour (0–24) and a minute: hour 24 is the next day's 00:00.
    static QDateTime at(QDate date, int hour, int minute);
    // The first moment after the window: the end's minute (its seconds dropped) plus one minute.
    QDateTime until() const;
};

// What a column's footer shows: nothing, the label "合计：", the number of rows, or the sum.
enum class FooterKind { None, Label, Count, Sum };

struct ReportColumn
{
    QString title;
    QString field; // the name the report templates read
    ColumnKind kind = ColumnKind::Text;
    FooterKind footer = FooterKind::None;
};

// The rows of one report as its grid, print and export show them. Money and quantities are
// Decimal, an empty sum a null value, times QDateTime, dates QDate, everything else text.
struct ReportTable
{
    QString dataSet; // the name the report template knows the rows by
    QList<ReportColumn> columns;
    ReportRows rows;

    QStringList fields() const;
    QStringList titles() const;
    QList<ColumnKind> kinds() const;
    // The footer as the grid shows it: "合计：", a count, a sum "0.00", or empty.
    QStringList footer() const;
    // The same as values, for a spreadsheet: the label as text, counts and sums as numbers
    // (Decimal), empty cells null.
    QVariantList footerValues() const;
    // A value as its cell shows it: amounts "0.00", times "yyyy-MM-dd HH:mm".
    static QString display(const QVariant &value, ColumnKind kind);
};

enum class PaymentKind { All, Cash, Credit, Free }; // jsfs: all, "0" 现结, "1" 挂账, "2" 免单
enum class SummaryGrouping { All, Table, Cashier, Waiter };
enum class LineItem { Returns, Gifts, Commissions };
enum class LineCondition { All, Table, Customer, Cashier, Waiter };

struct DailySales
{
    QDate day;
    Decimal total;
};

class ReportService
{
public:
    ReportService(Database &db, const Session &session) : m_db(db), m_acting(session) {}
    // For the command-line reports, which run without a logged-in operator.
    static ReportService unattended(Database &db) { return ReportService(db, Acting::unattended()); }

    // "所有" followed by every operator's name.
    QStringList cashierChoices() const;
    // Every menu category as (code, name), in code order.
    QList<std::pair<QString, QString>> categories() const;

    // 收银明细报表: the bills of the window, by cashier name (empty: all) and kind, in ID order.
    ReportTable bills(const ReportPeriod &p, const QString &cashier, PaymentKind kind) const;
    // 营业汇总报表: the sums of the nine amounts, all in one row or per group.
    ReportTable salesSummary(const ReportPeriod &p, PaymentKind kind, SummaryGrouping grouping) const;
    // 营业查询报表: lines with returns, given free, or earning commission, with a keyword for
    // every condition but "查询所有".
    ReportTable lines(const ReportPeriod &p, LineItem item, LineCondition condition, const QString &keyword) const;
    // The commission of a line: total × points / 100, rounded once to the fen (200.00 at 5 points
    // is 10.00). The flag and points are those the line was settled with.
    static Decimal commission(Decimal total, Decimal points);
    // 消费分类汇总 by category (empty code: all), each under the name its lines were settled
    // with: renaming or deleting a category later changes nothing here.
    ReportTable byCategory(const ReportPeriod &p, const QString &categoryCode) const;
    // 消费分类汇总 by dish: all, or the dishes whose name holds the keyword.
    ReportTable byDish(const ReportPeriod &p, const std::optional<QString> &nameKeyword) const;
    // 综合统计报表: refills xfflhz with the window's dishes and their category names in one
    // transaction and returns its rows (data set "tjph"), by category name and dish.
    ReportTable compositeStatistics(const ReportPeriod &p) const;
    // 营业分析图表: the days with sales between the dates (hours ignored), by settlement date, or
    // by consumption date for the lines of all categories (empty code) or one.
    QList<DailySales> dailySales(QDate from, QDate to, bool byCategory, const QString &categoryCode) const;
    // 交班记录报表: the handovers of the window.
    ReportTable shiftRecords(const ReportPeriod &p) const;

private:
    ReportService(Database &db, Acting acting) : m_db(db), m_acting(acting) {}
    void requireRight() const;
    // Runs the query and appends its rows, each column read as its kind; `row` then sees each
    // row appended (by its position) to finish it. With `idLast` the query selects one more
    // column, the row's ID, and the rows are put in ID order here rather than by the engine.
    ReportTable read(const QString &sql, const QList<std::pair<QString, QVariant>> &params, ReportTable t,
                     const std::function<void(ReportRows &, qsizetype)> &row = {}, bool idLast = false) const;

    Database &m_db;
    Acting m_acting;
};

} // namespace cy
