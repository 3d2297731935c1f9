// The business reports on a year of sales: every ReportService query for one day, one month and
// one year, a bare sum over the same rows through the same index as the floor of each year
// aggregate, and the grid model filled from a year of bills.
//
// The year is generated once into a file kept between runs (CY_BENCH_REPORTS_DB, by default
// cy-bench-reports.asp in the temporary folder, $TMPDIR or /tmp): the demonstration restaurant with CY_BENCH_BILLS settled bills
// (default 300 000) of ten lines each spread over 2023, 3 % of the lines returned and 3 % given
// free, then `pragma optimize` as the back office does when it closes. Delete the file to make it
// again (a different size needs a new file).
//
// With CYGL_BENCH_PG_HOST (and _PORT, _USER) set, the same year is generated once into the
// server database cy_bench_reports (CY_BENCH_REPORTS_PGDB), analysed, and kept there; drop the
// database to make it again. CY_BENCH_PLANS=1 prints the plan of each report's statements over
// the year first (on a server with the executed plan's timings).
//
// Bare reads (BareRead*) run a listing report's own statement through the engine's own library
// on the same connection, each value of each row looked at and nothing converted: the floor of
// that report.

#include "benchdb.h"
#include "rawreplay.h"

#include "backoffice/reporttablemodel.h"
#include "office/databasesetup.h"
#include "office/demodata.h"
#include "office/reportservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace cy;

const QDate kFirst(2023, 1, 1);

QString dbFile()
{
    const QString f = qEnvironmentVariable("CY_BENCH_REPORTS_DB");
    return f.isEmpty() ? QDir::temp().filePath(QStringLiteral("cy-bench-reports.asp")) : f;
}

QVariant v(Decimal d)
{
    return QVariant::fromValue(d);
}

// Rows of one table written a batch at a time: one statement of many rows, every value bound.
class BatchInsert
{
public:
    BatchInsert(Database &db, QString head, int columns) : m_db(db), m_head(std::move(head)), m_columns(columns) {}
    ~BatchInsert() = default;
    void add(const QVariantList &values)
    {
        QStringList marks;
        for (int c = 0; c < m_columns; ++c) {
            const QString name = QStringLiteral("p%1").arg(m_params.size());
            marks << QLatin1Char(':') + name;
            m_params.append({name, values.at(c)});
        }
        m_tuples << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        if (m_tuples.size() == kRows)
            flush();
    }
    void flush()
    {
        if (m_tuples.isEmpty())
            return;
        m_db.exec(m_head + QStringLiteral(" values ") + m_tuples.join(QLatin1Char(',')), m_params);
        m_tuples.clear();
        m_params.clear();
    }

private:
    static constexpr int kRows = 200;
    Database &m_db;
    QString m_head;
    int m_columns;
    QStringList m_tuples;
    Params m_params;
};

// The demonstration restaurant and a year of settled bills, into a pristine database.
void generate(Database &db, int bills)
{
    FixedClock clock(QDateTime(kFirst, QTime(9, 0)));
    DemoData::populate(db, clock);
    Rows menu = db.query(QStringLiteral("select a.cd_bh, a.cd_mc, a.cd_dw, a.cd_dj, a.fl_bh, b.cdfl_mc, a.sftc, a.tcds "
                                        "from cdxm a left join cdfl b on b.cdfl_bh = a.fl_bh order by a.cd_bh"));
    QRandomGenerator rng(42);
    const int perDay = std::max(1, bills / 365);
    const QStringList tables{"A01", "A02", "A03", "A04", "A05", "B01", "B02", "B03", "C01", "C02"};
    const QStringList waiters{"王芳", "李强", "张伟"};
    Transaction tx(db);
    BatchInsert lines(db,
                      QStringLiteral("insert into xfjl (jzid, ct_th, jzsj, fwybh, fwymc, cd_fl, cd_bh, cd_mc, cd_dw, cd_dj, jf_sl, "
                                     "xfhj, tc_sl, tcly, sfzs, xfrq, cdfl_mc, sftc, tcds)"),
                      19);
    BatchInsert billRows(db,
                         QStringLiteral("insert into jzjl (jzid, ct_th, xfhj, jsfs, dzbl, xf_ml, js_xj, js_yhk, js_czk, js_djq, js_xyk, "
                                        "ssje, gkmc, syy, fpje, jzsj, jzrq, sfhy, lch)"),
                         19);
    const QVariant zero = v(Decimal());
    const QString none = QStringLiteral("");
    int n = 0;
    for (int day = 0; day < 365 && n < bills; ++day) {
        const QDate d = kFirst.addDays(day);
        for (int b = 0; b < perDay && n < bills; ++b, ++n) {
            const QDateTime at(d, QTime(10, 0).addSecs(qint64(b) * 12 * 3600 / perDay));
            const QString id = QStringLiteral("ZD%1%2").arg(d.toString(QStringLiteral("yyyyMMdd"))).arg(b + 1, 6, 10, QLatin1Char('0'));
            const QString table = tables.at(int(rng.bounded(tables.size())));
            const QString waiter = waiters.at(int(rng.bounded(waiters.size())));
            Decimal total;
            for (int l = 0; l < 10; ++l) {
                menu.seek(int(rng.bounded(menu.count())));
                const int r = int(rng.bounded(100));
                const bool gift = r < 3;
                const Decimal returned = (r >= 3 && r < 6) ? Decimal(1) : Decimal();
                const Decimal qty(1 + int(rng.bounded(2)));
                const Decimal line = gift ? Decimal() : menu.decimal(3) * qty;
                total += line;
                lines.add({id, table, at, none, waiter, menu.text(4), menu.text(0), menu.text(1), menu.text(2), v(menu.decimal(3)),
                           v(qty), v(line), v(returned), none, gift, d, menu.text(5), menu.toBool(6), v(menu.decimal(7))});
            }
            billRows.add({id, table, v(total), QString::number(rng.bounded(10) == 0 ? 1 : 0), v(Decimal(100)), zero, v(total), zero,
                          zero, zero, zero, v(total), none, QStringLiteral("系统管理员"), zero, at, d, false,
                          QString::number(b + 1)});
        }
    }
    lines.flush();
    billRows.flush();
    tx.commit();
    if (db.isSqlite()) {
        db.execScript(QStringLiteral("pragma optimize"));
        db.execScript(QStringLiteral("analyze"));
    } else {
        db.execScript(QStringLiteral("vacuum analyze"));
    }
}

bool onServer()
{
    return !qEnvironmentVariableIsEmpty("CYGL_BENCH_PG_HOST");
}

int billsWanted()
{
    return qEnvironmentVariableIsSet("CY_BENCH_BILLS") ? qEnvironmentVariableIntValue("CY_BENCH_BILLS") : 300000;
}

// The year on the benchmark server, database cy_bench_reports (or CY_BENCH_REPORTS_PGDB), made
// once and kept: a database that already holds bills is used as it is.
std::unique_ptr<Database> serverYear()
{
    const QString base = qEnvironmentVariable("CY_BENCH_REPORTS_PGDB", QStringLiteral("cy_bench_reports"));
    const QString name = bench::serverDatabaseName(base);
    bool exists = false;
    {
        Database admin(bench::serverAdmin());
        admin.openRaw(false);
        exists = admin.scalar(QStringLiteral("select 1 from pg_database where datname = :n"), {{"n", name}}).isValid();
    }
    if (exists) {
        DbConfig c = bench::serverAdmin();
        c.name = name;
        auto db = std::make_unique<Database>(c);
        db->open();
        if (Rows::toInt64(db->scalar(QStringLiteral("select count(*) from jzjl"))) > 0)
            return db;
    }
    std::fprintf(stderr, "generating %d bills into the server database %s\n", billsWanted(), qPrintable(name));
    QTemporaryDir unused;
    std::unique_ptr<Database> db = bench::pristineDatabase(true, base, unused);
    generate(*db, billsWanted());
    db->close();
    DbConfig c = bench::serverAdmin();
    c.name = name;
    db = std::make_unique<Database>(c);
    db->open();
    return db;
}

struct Year
{
    std::unique_ptr<Database> db;
    Session session{Program::BackOffice};

    Year()
    {
        if (onServer()) {
            db = serverYear();
        } else {
            const QString file = dbFile();
            if (!QFile::exists(file)) {
                std::fprintf(stderr, "generating %d bills into %s\n", billsWanted(), qPrintable(file));
                DatabaseSetup::writePristineFile(file, QStringLiteral("947"));
                Database fresh(DbConfig::sqlite(file));
                fresh.open();
                generate(fresh, billsWanted());
            }
            db = std::make_unique<Database>(DbConfig::sqlite(file));
            db->open();
        }
        session.setOperator(*OperatorService(*db).findByNumber(QStringLiteral("001")));
    }
    static Year &get()
    {
        if (!held)
            held = std::make_unique<Year>();
        return *held;
    }
    // main() lets the year go while the application still exists (its connection cannot be
    // closed after that).
    static inline std::unique_ptr<Year> held;
    ReportService service() { return ReportService(*db, session); }
};

// 0: one day (15 June), 1: one month (June), 2: the year.
ReportPeriod window(int which)
{
    switch (which) {
    case 0:
        return {QDateTime(QDate(2023, 6, 15), QTime(8, 0)), QDateTime(QDate(2023, 6, 15), QTime(22, 30))};
    case 1:
        return {QDateTime(QDate(2023, 6, 1), QTime(0, 0)), QDateTime(QDate(2023, 6, 30), QTime(23, 59))};
    default:
        return {QDateTime(kFirst, QTime(0, 0)), QDateTime(QDate(2023, 12, 31), QTime(23, 59))};
    }
}

template<typename F>
void run(benchmark::State &state, F query)
{
    Year &y = Year::get();
    const ReportPeriod p = window(int(state.range(0)));
    ReportService s = y.service();
    qint64 rows = 0;
    for (auto _ : state) {
        rows = query(s, p);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

#define REPORT_BENCH(name, body)                                                                                  \
    void name(benchmark::State &state) { run(state, [](ReportService &s, const ReportPeriod &p) -> qint64 body); } \
    BENCHMARK(name)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)

REPORT_BENCH(BillsList, { return s.bills(p, QString(), PaymentKind::All).rows.size(); });
REPORT_BENCH(SummaryAll, { return s.salesSummary(p, PaymentKind::All, SummaryGrouping::All).rows.size(); });
REPORT_BENCH(SummaryByTable, { return s.salesSummary(p, PaymentKind::All, SummaryGrouping::Table).rows.size(); });
REPORT_BENCH(SummaryByCashier, { return s.salesSummary(p, PaymentKind::All, SummaryGrouping::Cashier).rows.size(); });
REPORT_BENCH(Returns, { return s.lines(p, LineItem::Returns, LineCondition::All, QString()).rows.size(); });
REPORT_BENCH(Gifts, { return s.lines(p, LineItem::Gifts, LineCondition::All, QString()).rows.size(); });
REPORT_BENCH(Commissions, { return s.lines(p, LineItem::Commissions, LineCondition::All, QString()).rows.size(); });
REPORT_BENCH(ByCategory, { return s.byCategory(p, QString()).rows.size(); });
REPORT_BENCH(ByDish, { return s.byDish(p, std::nullopt).rows.size(); });
REPORT_BENCH(CompositeStatistics, { return s.compositeStatistics(p).rows.size(); });
REPORT_BENCH(ChartBills, { return s.dailySales(p.start.date(), p.end.date(), false, QString()).size(); });
REPORT_BENCH(ChartAllCategories, { return s.dailySales(p.start.date(), p.end.date(), true, QString()).size(); });
REPORT_BENCH(ChartOneCategory, { return s.dailySales(p.start.date(), p.end.date(), true, QStringLiteral("02")).size(); });
REPORT_BENCH(ShiftRecords, { return s.shiftRecords(p).rows.size(); });

// The floor of a year aggregate: a bare sum of the same columns over the same rows.
void BareSumLines(benchmark::State &state)
{
    Year &y = Year::get();
    const ReportPeriod p = window(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(y.db->scalar(QStringLiteral("select sum(jf_sl) + sum(xfhj) from xfjl where jzsj >= :a and jzsj <= :b"),
                                              {{"a", p.start}, {"b", p.end}}));
}
BENCHMARK(BareSumLines)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BareSumBills(benchmark::State &state)
{
    Year &y = Year::get();
    const ReportPeriod p = window(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(y.db->scalar(QStringLiteral("select sum(xfhj) from jzjl where jzsj >= :a and jzsj <= :b"),
                                              {{"a", p.start}, {"b", p.end}}));
}
BENCHMARK(BareSumBills)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// Records the statements a report runs, to show the planner's choice for each.
struct Recorder : StatementObserver
{
    QList<std::pair<QString, Params>> statements;
    void beforeStatement(const QString &) override {}
    void beforeBoundStatement(const QString &sql, const Params &params) override
    {
        if (sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive) || sql.startsWith(QLatin1String("insert"), Qt::CaseInsensitive))
            statements.append({sql, params});
    }
};

// The floor of a report that lists rows: its own statement, with its values, run through the
// engine's own library (each value of each row looked at, none converted or kept).
template<typename F>
void bareRead(benchmark::State &state, F report)
{
    Year &y = Year::get();
    const ReportPeriod p = window(int(state.range(0)));
    ReportService s = y.service();
    Recorder rec;
    y.db->setObserver(&rec);
    report(s, p);
    y.db->setObserver(nullptr);
    const QList<bench::Statement> statement{rec.statements.constLast()};
    bench::RawReplay replay(*y.db);
    if (!replay.prepare(statement)) {
        state.SkipWithError(qPrintable(replay.error()));
        return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        if (!replay.execute()) {
            state.SkipWithError(qPrintable(replay.error()));
            break;
        }
        rows = replay.outcomes().front().rows;
    }
    state.counters["rows"] = double(rows);
}

#define BARE_BENCH(name, body)                                                                                        \
    void name(benchmark::State &state) { bareRead(state, [](ReportService &s, const ReportPeriod &p) body); }        \
    BENCHMARK(name)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)

BARE_BENCH(BareReadBills, { s.bills(p, QString(), PaymentKind::All); });
BARE_BENCH(BareReadReturns, { s.lines(p, LineItem::Returns, LineCondition::All, QString()); });
BARE_BENCH(BareReadGifts, { s.lines(p, LineItem::Gifts, LineCondition::All, QString()); });
BARE_BENCH(BareReadCommissions, { s.lines(p, LineItem::Commissions, LineCondition::All, QString()); });

// A year of commission lines into the grid: the query, then the model the view reads.
void GridModelYearOfCommissions(benchmark::State &state)
{
    Year &y = Year::get();
    ReportService s = y.service();
    ReportTableModel model;
    for (auto _ : state) {
        model.setTable(s.lines(window(2), LineItem::Commissions, LineCondition::All, QString()));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = double(model.table().rows.size());
}
BENCHMARK(GridModelYearOfCommissions)->Unit(benchmark::kMillisecond)->Iterations(1);

// A click on a title of that grid: every row sorted by dish name, then by commission.
void GridSortYearOfCommissions(benchmark::State &state)
{
    Year &y = Year::get();
    ReportTableModel model;
    model.setTable(y.service().lines(window(2), LineItem::Commissions, LineCondition::All, QString()));
    for (auto _ : state) {
        model.sort(4, Qt::AscendingOrder);
        model.sort(10, Qt::DescendingOrder);
    }
    state.counters["rows"] = double(model.table().rows.size());
}
BENCHMARK(GridSortYearOfCommissions)->Unit(benchmark::kMillisecond)->Iterations(1);

// The grid filled from a year of bills: the query, then the model the view reads.
void GridModelYearOfBills(benchmark::State &state)
{
    Year &y = Year::get();
    ReportService s = y.service();
    ReportTableModel model;
    for (auto _ : state) {
        model.setTable(s.bills(window(2), QString(), PaymentKind::All));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = double(model.rowCount());
}
BENCHMARK(GridModelYearOfBills)->Unit(benchmark::kMillisecond)->Iterations(1);

// With CY_BENCH_PLANS=1: the query plan of every report's statements over the year.
void printPlans()
{
    Year &y = Year::get();
    ReportService s = y.service();
    const ReportPeriod p = window(2);
    const std::pair<const char *, std::function<void()>> reports[] = {
        {"bills", [&] { s.bills(p, QString(), PaymentKind::All); }},
        {"summary by table", [&] { s.salesSummary(p, PaymentKind::All, SummaryGrouping::Table); }},
        {"returns", [&] { s.lines(p, LineItem::Returns, LineCondition::All, QString()); }},
        {"gifts", [&] { s.lines(p, LineItem::Gifts, LineCondition::All, QString()); }},
        {"commissions", [&] { s.lines(p, LineItem::Commissions, LineCondition::All, QString()); }},
        {"by category", [&] { s.byCategory(p, QString()); }},
        {"by dish", [&] { s.byDish(p, std::nullopt); }},
        {"composite statistics", [&] { s.compositeStatistics(p); }},
        {"chart, all categories", [&] { s.dailySales(p.start.date(), p.end.date(), true, QString()); }},
        {"chart, one category", [&] { s.dailySales(p.start.date(), p.end.date(), true, QStringLiteral("02")); }},
    };
    for (const auto &r : reports) {
        Recorder rec;
        y.db->setObserver(&rec);
        r.second();
        y.db->setObserver(nullptr);
        std::fprintf(stderr, "== %s\n", r.first);
        for (const auto &st : rec.statements) {
            if (st.first.contains(QLatin1String("from yhb")) || st.first.contains(QLatin1String("passxm")))
                continue;
            if (y.db->isSqlite()) {
                Rows plan = y.db->query(QStringLiteral("explain query plan ") + st.first, st.second);
                while (plan.next())
                    std::fprintf(stderr, "   %s\n", qPrintable(plan.text(plan.columnCount() - 1)));
                continue;
            }
            // The server's driver cannot prepare an explain: the values (our own) go in as literals,
            // longest names first so that :a never replaces the start of :ab.
            QString sql = st.first;
            Params params = st.second;
            std::sort(params.begin(), params.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
            for (const auto &[name, value] : params) {
                QString literal;
                if (value.typeId() == QMetaType::QDateTime)
                    literal = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                else if (value.typeId() == QMetaType::QDate)
                    literal = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
                else
                    literal = value.toString();
                sql.replace(QLatin1Char(':') + name, QLatin1Char('\'') + literal.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
            }
            // Only a select is run to show its timings; an insert is only planned.
            const bool select = sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive);
            // (The row reader, which sends the text unprepared.)
            y.db->eachRow((select ? QStringLiteral("explain (analyze, buffers) ") : QStringLiteral("explain ")) + sql, {},
                          [](const Database::TextRow &line) { std::fprintf(stderr, "   %s\n", qPrintable(line.text(0))); });
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIntValue("CY_BENCH_PLANS"))
        printPlans();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Year::held.reset();
    return 0;
}
