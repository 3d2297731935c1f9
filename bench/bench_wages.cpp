// The finance window's wages, profit and summary with a long history, on the embedded file and,
// when CYGL_BENCH_PG_HOST names a server, on PostgreSQL: 300,000 settled bills, 200,000 cash
// rows and 100,000 payables and receivables each over two years. "汇总报表" 查询 for one month and
// for one year, the all-time receivable and payable sums alone, "利润计算" for one year (with its
// statements counted), and the posting of a month of 200 wage rows against the statements of a
// posting sent raw (one claim per row, the cash row, the payment row).

#include "benchdb.h"

#include "office/financesummaryservice.h"
#include "office/wageservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

namespace {

// The history spans these two years of days before the fixed clock's date; perDay spreads each
// table's rows evenly over them.
constexpr int kDays = 730;
constexpr int kBills = 300000;
constexpr int kCashRows = 200000;
constexpr int kDebts = 100000;
constexpr int kWageRows = 200;

// Counts every statement the database sends while attached. profitYear resets it at the start of
// each iteration, so the figure it reports is the count of the last iteration alone.
struct CountStatements : cy::StatementObserver
{
    int count = 0;
    void beforeStatement(const QString &) override { ++count; }
};

// One per engine, built on first use and kept until exit, so its two-year load is paid once and
// every benchmark on that engine reads the same rows. The temporary directory holds the file
// database, and the clock is fixed so that periods measured back from today always fall on the
// same stored days.
struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(19, 0))};
    cy::Session session{cy::Program::BackOffice};
    QList<qint64> wageIds;
    cy::Decimal wageTotal;

    explicit Setup(bool server)
    {
        db = cy::bench::pristineDatabase(server, QStringLiteral("cygl_bench_wages"), dir);
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        // 730 days before 2024-03-15 is 2022-03-16, because the leap day 2024-02-29 lies in
        // between.
        const QDate first = clock.today().addDays(-kDays);
        // Day d gets total / kDays rows and the last day takes the remainder. For 300,000 bills
        // that is 410 a day, and the last day gets 300,000 - 729 × 410 = 1,110.
        const auto perDay = [&](int total, const QString &sql) {
            for (int d = 0, written = 0; d < kDays; ++d) {
                const int n = d + 1 == kDays ? total - written : total / kDays;
                // The recursive series yields i = 1…n. :w is the count written on earlier days, so
                // values built from :w + i, such as the bill and document numbers, never repeat
                // from one day to the next.
                db->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ").arg(n) + sql,
                         {{"d", first.addDays(d)}, {"w", written}});
                written += n;
            }
        };
        // All the bulk inserts share one transaction, so the load commits once instead of once per
        // day.
        db->transaction([&] {
            perDay(kBills, QStringLiteral("insert into jzjl (jzid, jzrq, js_xj, ssje, js_yhk, js_xyk, js_czk, js_djq) "
                                          "select 'ZD' || (:w + i), :d, 1000000, 600000, 300000, 50000, 50000, 0 from n"));
            // Even i are inflows of 20000 and odd i outflows of 10000. szlx follows i % 4: 1 gives
            // '4', 3 gives '5', 0 and 2 give '1'. xjye rises with the running index.
            perDay(kCashRows, QStringLiteral("insert into xjgl (tdate, tadd, tout, xjye, jbr, zy, szlx, czr) "
                                             "select :d, case when i % 2 = 0 then 20000 end, case when i % 2 = 1 then 10000 end, "
                                             "(:w + i) * 5000, '001', 'x', case when i % 4 = 1 then '4' when i % 4 = 3 then '5' else '1' end, "
                                             "'001' from n"));
            perDay(kDebts, QStringLiteral("insert into yshzb (fsrq, khmc, zje, jszt) select :d, 'k', 10000, false from n"));
            perDay(kDebts, QStringLiteral("insert into yfhzb (fsrq, khmc, zje, jszt) select :d, 'g', 20000, false from n"));
            // kDays * 4 gives 2,920 rows, four a day.
            perDay(kDays * 4, QStringLiteral("insert into cwsr (czbh, je, rq) select 'S' || (:w + i), 50000, :d from n"));
            perDay(kDays * 4, QStringLiteral("insert into cwzc (czbh, je, rq) select 'Z' || (:w + i), 30000, :d from n"));
            perDay(kDays, QStringLiteral("insert into gzbb (fsrq, gzje, fszh) select :d, 1000000, '1' from n"));
            // One lrl row for each of the 24 months before the clock's month, dated on the last
            // day of that month. For example, m = 0 is February 2024 and gives 2024-02-29.
            for (int m = 0; m < 24; ++m) {
                const QDate month = clock.today().addMonths(-m - 1);
                db->exec(QStringLiteral("insert into lrl (ny, lr) values (:a, 1000000)"),
                         {{"a", QDate(month.year(), month.month(), month.daysInMonth())}});
            }
            db->exec(QStringLiteral("insert into yhzh (zhmc, zje) values ('A', 1000000)"));
            // 200 wage rows for '202403', all with sfrz false, so that a posting finds every one
            // of them unclaimed.
            db->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                    "insert into yggzb (gzny, bh, xm, bm, jbgz, yfgz, sfgz, zbr, zt, sfrz) "
                                    "select '202403', 'B' || i, 'P' || i, '服务员', 30000000, 30000000, 25000000, 'x', false, false from n")
                         .arg(kWageRows));
        });
        // Read back after the commit: the ids in ID order and the sum of sfgz. These become the
        // posting that both wage benchmarks send.
        cy::Rows r = db->query(QStringLiteral("select ID, sfgz from yggzb order by ID"));
        while (r.next()) {
            wageIds << cy::Rows::toInt64(r.value(0));
            wageTotal += r.decimal(1);
        }
    }
    // Only the claim flag is reset. The cash and gzbb rows written by earlier postings stay, so
    // those tables grow with each iteration.
    void unpost() { db->exec(QStringLiteral("update yggzb set sfrz = false")); }
};

// Keyed by engine; false is the file and true is the server.
std::map<bool, std::unique_ptr<Setup>> g_setups;

Setup &setup(bool server)
{
    auto &s = g_setups[server];
    if (!s)
        s = std::make_unique<Setup>(server);
    return *s;
}

// A period of the given number of days ending today, with both ends included. For 31 days it runs
// from 2024-02-14 to 2024-03-15.
cy::DayPeriod lastDays(const Setup &s, int days)
{
    return {s.clock.today().addDays(-days + 1), s.clock.today()};
}

void summary(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    const cy::FinanceSummaryService service(*s.db, s.clock, s.session);
    // range(0) is the Arg set at registration: 31 for the month, 365 for the year.
    const cy::DayPeriod period = lastDays(s, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(service.summary(period).cc2);
}

void debtSums(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    for (auto _ : state) {
        // Both sums cover the whole table with no period. coalesce turns the sum of an empty table
        // into 0 instead of null.
        benchmark::DoNotOptimize(s.db->scalar(QStringLiteral("select coalesce(sum(zje), 0) from yshzb")));
        benchmark::DoNotOptimize(s.db->scalar(QStringLiteral("select coalesce(sum(zje), 0) from yfhzb")));
    }
}

void profitYear(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    const cy::FinanceSummaryService service(*s.db, s.clock, s.session);
    const cy::DayPeriod period = lastDays(s, 365);
    CountStatements counted;
    for (auto _ : state) {
        counted.count = 0;
        // The observer is attached only around the two service calls, so only their statements are
        // counted.
        s.db->setObserver(&counted);
        benchmark::DoNotOptimize(service.profit(period).balance);
        benchmark::DoNotOptimize(service.monthlyProfits(period).size());
        s.db->setObserver(nullptr);
    }
    state.counters["statements"] = counted.count;
}

void wagePosting(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    cy::WageService wages(*s.db, s.clock, s.session);
    // Posts all 200 rows for month '202403' with the total read in the constructor.
    const cy::WagePosting posting{s.wageIds, QStringLiteral("202403"), s.wageTotal, false, QStringLiteral("三月")};
    for (auto _ : state) {
        // The reset runs outside the timed part, so each timed post starts with every row
        // unclaimed.
        state.PauseTiming();
        s.unpost();
        state.ResumeTiming();
        wages.post(posting, {});
    }
}

// What the posting writes, sent as the plain statements: a claim per row, the cash row with its
// balance, the payment row.
void rawWagePosting(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    cy::Database &db = *s.db;
    const QVariant amount = QVariant::fromValue(s.wageTotal);
    for (auto _ : state) {
        state.PauseTiming();
        s.unpost();
        state.ResumeTiming();
        // The statements of a posting written out by hand, in one transaction. Each update is
        // guarded by sfrz = false. The balance is taken from the cash row with the highest ID and
        // written as the new row's xjye.
        db.transaction([&] {
            for (qint64 id : std::as_const(s.wageIds))
                db.exec(QStringLiteral("update yggzb set sfrz = true where ID = :a and sfrz = false"), {{"a", id}});
            const QVariant balance = db.scalar(QStringLiteral("select xjye from xjgl order by ID desc limit 1"));
            db.exec(QStringLiteral("insert into xjgl (tdate, tout, xjye, jbr, zy, szlx, czr) values (:a, :b, :c, '001', 'x', '5', '001')"),
                    {{"a", s.clock.today()}, {"b", amount}, {"c", balance}});
            db.exec(QStringLiteral("insert into gzbb (fsrq, gzje, fszh, bz) values (:a, :b, '1', 'x')"), {{"a", s.clock.today()}, {"b", amount}});
        });
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool server = !qEnvironmentVariable("CYGL_BENCH_PG_HOST").isEmpty();
    // The file engine is always registered; the server engine only when a host is named. The
    // engine suffix keeps the names of the two sets apart.
    for (bool onServer : {false, true}) {
        if (onServer && !server)
            continue;
        const std::string engine = onServer ? "/postgresql" : "/sqlite";
        benchmark::RegisterBenchmark(("SummaryMonth" + engine).c_str(), summary, onServer)->Arg(31)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SummaryYear" + engine).c_str(), summary, onServer)->Arg(365)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("DebtSums" + engine).c_str(), debtSums, onServer)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ProfitYear" + engine).c_str(), profitYear, onServer)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("WagePosting200" + engine).c_str(), wagePosting, onServer)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("RawWagePosting200" + engine).c_str(), rawWagePosting, onServer)->Unit(benchmark::kMillisecond);
    }
    // Called after registration so that its command-line filters apply to every benchmark
    // registered above.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
