// The business reports on a year of sales: every ReportService query for one day, one month and
// one year, a bare sum over the same rows through the same index as the floor of each year
// aggregate, and the grid model filled from a year of bills.
//
// The year is generated once into a file kept between runs (CY_BENCH_REPORTS_DB, by default
// /tmp/cy-bench-reports.asp): the demonstration restaurant with CY_BENCH_BILLS settled bills
// (default 300 000) of ten lines each spread over 2023, 3 % of the lines returned and 3 % given
// free, then `pragma optimize` as the back office does when it closes. Delete the file to make it
// again (a different size needs a new file).

#include "backoffice/reporttablemodel.h"
#include "office/databasesetup.h"
#include "office/demodata.h"
#include "office/reportservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

namespace {

using namespace cy;

const QDate kFirst(2023, 1, 1);

QString dbFile()
{
    const QString f = qEnvironmentVariable("CY_BENCH_REPORTS_DB");
    return f.isEmpty() ? QStringLiteral("/tmp/cy-bench-reports.asp") : f;
}

QVariant v(Decimal d)
{
    return QVariant::fromValue(d);
}

void generate(const QString &file, int bills)
{
    DatabaseSetup::writePristineFile(file, QStringLiteral("947"));
    Database db(DbConfig::sqlite(file));
    db.open();
    FixedClock clock(QDateTime(kFirst, QTime(9, 0)));
    DemoData::populate(db, clock);
    Rows menu = db.query(QStringLiteral("select cd_bh, cd_mc, cd_dw, cd_dj, fl_bh from cdxm order by cd_bh"));
    QRandomGenerator rng(42);
    const int perDay = std::max(1, bills / 365);
    const QStringList tables{"A01", "A02", "A03", "A04", "A05", "B01", "B02", "B03", "C01", "C02"};
    const QStringList waiters{"王芳", "李强", "张伟"};
    Transaction tx(db);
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
                db.exec(QStringLiteral("insert into xfjl (jzid, ct_th, jzsj, fwybh, fwymc, cd_fl, cd_bh, cd_mc, cd_dw, cd_dj, jf_sl, "
                                       "xfhj, tc_sl, tcly, sfzs, xfrq) values (:id, :th, :at, '', :w, :fl, :bh, :mc, :dw, :dj, :q, "
                                       ":t, :r, '', :g, :d)"),
                        {{"id", id}, {"th", table}, {"at", at}, {"w", waiter}, {"fl", menu.text(4)}, {"bh", menu.text(0)},
                         {"mc", menu.text(1)}, {"dw", menu.text(2)}, {"dj", v(menu.decimal(3))}, {"q", v(qty)}, {"t", v(line)},
                         {"r", v(returned)}, {"g", gift}, {"d", d}});
            }
            db.exec(QStringLiteral("insert into jzjl (jzid, ct_th, xfhj, jsfs, dzbl, xf_ml, js_xj, js_yhk, js_czk, js_djq, js_xyk, "
                                   "ssje, gkmc, syy, fpje, jzsj, jzrq, sfhy, lch) values (:id, :th, :t, :k, :dz, 0, :t, 0, 0, 0, 0, "
                                   ":t, '', '系统管理员', 0, :at, :d, false, :lch)"),
                    {{"id", id}, {"th", table}, {"t", v(total)}, {"k", QString::number(rng.bounded(10) == 0 ? 1 : 0)},
                     {"dz", v(Decimal(100))}, {"at", at}, {"d", d}, {"lch", QString::number(b + 1)}});
        }
    }
    tx.commit();
    db.execScript(QStringLiteral("pragma optimize"));
    db.execScript(QStringLiteral("analyze"));
}

struct Year
{
    std::unique_ptr<Database> db;
    Session session;

    Year()
    {
        const QString file = dbFile();
        if (!QFile::exists(file)) {
            const int bills = qEnvironmentVariableIsSet("CY_BENCH_BILLS") ? qEnvironmentVariableIntValue("CY_BENCH_BILLS") : 300000;
            std::fprintf(stderr, "generating %d bills into %s\n", bills, qPrintable(file));
            generate(file, bills);
        }
        db = std::make_unique<Database>(DbConfig::sqlite(file));
        db->open();
        session.setOperator(*OperatorService(*db).findByNumber(QStringLiteral("001")));
    }
    static Year &get()
    {
        static Year y;
        return y;
    }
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
            Rows plan = y.db->query(QStringLiteral("explain query plan ") + st.first, st.second);
            while (plan.next())
                std::fprintf(stderr, "   %s\n", qPrintable(plan.text(plan.columnCount() - 1)));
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
    return 0;
}
