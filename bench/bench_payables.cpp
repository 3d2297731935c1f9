// The payables of the page "应收应付" with a long history, on the embedded file and, when
// CYGL_BENCH_PG_HOST names a server, on PostgreSQL: 汇总 over 100,000 payables of 300 suppliers;
// opening a settlement window (open items and debt) for a supplier with 2,000 rows; and a
// settlement closing 100 ticked items against the same statements sent raw (no checks, no lock).

#include "benchdb.h"

#include "office/payablesservice.h"

#include "core/cashledger.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

namespace {

// Spread over the suppliers by i % 300, about 333 payables each.
constexpr int kPayables = 100000;
constexpr int kSuppliers = 300;
// The rows of the one supplier BIG, whose settlement window is opened.
constexpr int kBigParty = 2000;
// Items added and closed per settlement.
constexpr int kTicked = 100;

// `n` rows of `count` numbers, from 0.
QString numbers(int count)
{
    // A recursive CTE n giving count rows, 0 to count − 1: numbers(3) gives 0, 1, 2; a count of 0
    // or less still gives the single row 0.
    return QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) ").arg(count - 1);
}

struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(19, 0))};
    cy::Session session{cy::Program::BackOffice};

    explicit Setup(bool server)
    {
        // The server flag picks PostgreSQL or a file in dir; dir stays empty on a server.
        db = cy::bench::pristineDatabase(server, QStringLiteral("cygl_bench_payables"), dir);
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        // All seed rows in one transaction.
        db->transaction([&] {
            db->exec(numbers(kSuppliers) + QStringLiteral("insert into ghs (ghsbh, ghsmc) select 'S' || i, 'supplier ' || i from n"));
            // Amounts cycle through fifty steps: i = 7 gives 10000 × 8 = 80000.
            db->exec(numbers(kPayables)
                         + QStringLiteral("insert into yfhzb (fsrq, khmc, rkdh, ysdh, zje, zy, jbr, czr) "
                                          "select :d, 'S' || (i % %1), 'R' || i, '-', 10000 * (i % 50 + 1), 'in', '001', '001' from n")
                               .arg(kSuppliers),
                     {{"d", clock.today()}});
            // BIG gets 2 000 rows of 10000 each.
            db->exec(numbers(kBigParty)
                         + QStringLiteral("insert into yfhzb (fsrq, khmc, rkdh, ysdh, zje, zy, jbr, czr) "
                                          "select :d, 'BIG', 'B' || i, '-', 10000, 'in', '001', '001' from n"),
                     {{"d", clock.today()}});
        });
    }

    // Adds `kTicked` open items to a supplier with a long history and gives their IDs.
    QList<qint64> freshItems()
    {
        db->transaction([&] {
            // Each call adds 100 more items T0 to T99 to S1, so its history grows with every
            // settlement run.
            db->exec(numbers(kTicked)
                         + QStringLiteral("insert into yfhzb (fsrq, khmc, rkdh, ysdh, zje, zy, jbr, czr) "
                                          "select :d, 'S1', 'T' || i, '-', 10000, 'in', '001', '001' from n"),
                     {{"d", clock.today()}});
        });
        QList<qint64> ids;
        // The newest 100 rows of S1 still marked unsettled, by ID descending.
        cy::Rows r = db->query(QStringLiteral("select ID from yfhzb where khmc = 'S1' and jszt = :f order by ID desc limit %1").arg(kTicked),
                               {{"f", false}});
        while (r.next())
            ids << cy::Rows::toInt64(r.value(0));
        return ids;
    }
};

// One setup per engine, built on first use, so seeding is paid once and shared by all four
// benchmarks of that engine.
std::map<bool, std::unique_ptr<Setup>> g_setups;

Setup &setup(bool server)
{
    auto &s = g_setups[server];
    if (!s)
        s = std::make_unique<Setup>(server);
    return *s;
}

void totals(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    const cy::PayablesService p(*s.db, s.clock, s.session);
    qint64 rows = 0;
    for (auto _ : state)
        rows = p.totals().size();
    state.counters["suppliers"] = double(rows);
}

void openWindow(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    const cy::PayablesService p(*s.db, s.clock, s.session);
    for (auto _ : state) {
        // The open items and the debt are timed together as one window opening.
        benchmark::DoNotOptimize(p.openItems(QStringLiteral("BIG")).size());
        benchmark::DoNotOptimize(p.debt(QStringLiteral("BIG")));
    }
}

void settle(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    cy::PayablesService p(*s.db, s.clock, s.session);
    for (auto _ : state) {
        // Making the items is not timed; only the settlement is.
        state.PauseTiming();
        const QList<qint64> ids = s.freshItems();
        state.ResumeTiming();
        p.settle(QStringLiteral("S1"), ids, QStringLiteral("100"), QStringLiteral("001"), QStringLiteral("-"), {true, QString()});
    }
}

// The statements of a settlement sent as they are: the items closed, the closed row, the record,
// the cash row with its balance.
void rawSettle(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    cy::Database &db = *s.db;
    const QVariant amount = QVariant::fromValue(cy::Decimal(100));
    for (auto _ : state) {
        state.PauseTiming();
        const QList<qint64> ids = s.freshItems();
        QStringList marks;
        // Binds t and one name per ID; marks becomes :i0, :i1, … :i99 for the IN list.
        cy::Params p{{QStringLiteral("t"), true}};
        for (int i = 0; i < ids.size(); ++i) {
            marks << QStringLiteral(":i%1").arg(i);
            p.append({QStringLiteral("i%1").arg(i), ids.at(i)});
        }
        state.ResumeTiming();
        db.transaction([&] {
            // The debt sums every S1 row, closed or not; a debt of 5000 gives the record a
            // remaining 4900.
            const cy::Decimal debt = cy::Rows::toDecimal(db.scalar(QStringLiteral("select sum(zje) from yfhzb where khmc = 'S1'")));
            db.exec(QStringLiteral("update yfhzb set jszt = :t where ID in (%1)").arg(marks.join(QLatin1Char(','))), p);
            db.exec(QStringLiteral("insert into yfhzb (fsrq, khmc, rkdh, ysdh, zje, zy, jbr, czr, jszt) "
                                   "values (:a, 'S1', '0000', '0000', :b, '-', '001', '001', :t)"),
                    {{"a", s.clock.today()}, {"b", QVariant::fromValue(-cy::Decimal(100))}, {"t", true}});
            db.exec(QStringLiteral("insert into yfjsb (jsrq, ghs, qkzje, bcjse, bcjsye, czr, zy) values (:a, 'S1', :b, :c, :d, '001', '-')"),
                    {{"a", s.clock.today()}, {"b", QVariant::fromValue(debt)}, {"c", amount}, {"d", QVariant::fromValue(debt - cy::Decimal(100))}});
            // The newest cash row's balance, less 100, becomes the new row's balance.
            const cy::Decimal cash = cy::Rows::toDecimal(db.scalar(QStringLiteral("select xjye from xjgl order by ID desc limit 1")));
            db.exec(QStringLiteral("insert into xjgl (tdate, tout, xjye, jbr, zy, szlx, czr) values (:a, :b, :c, '001', 'x', '7', '001')"),
                    {{"a", s.clock.today()}, {"b", amount}, {"c", QVariant::fromValue(cash - cy::Decimal(100))}});
        });
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Any non-empty host turns the server runs on.
    const bool server = !qEnvironmentVariable("CYGL_BENCH_PG_HOST").isEmpty();
    // The file benchmarks always register; the server ones only when a host is named, each name
    // ending in /sqlite or /postgresql.
    for (bool onServer : {false, true}) {
        if (onServer && !server)
            continue;
        const std::string engine = onServer ? "/postgresql" : "/sqlite";
        benchmark::RegisterBenchmark(("PayablesTotals100k" + engine).c_str(), totals, onServer)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("OpenSettlementWindow2000" + engine).c_str(), openWindow, onServer)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Settle100Ticked" + engine).c_str(), settle, onServer)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("RawSettle100Ticked" + engine).c_str(), rawSettle, onServer)->Unit(benchmark::kMillisecond);
    }
    // Registered before this, so the library's command-line filter applies to them too.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
