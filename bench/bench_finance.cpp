// The finance window's writes and lists with a long history, on the embedded file and, when
// CYGL_BENCH_PG_HOST names a server, on PostgreSQL: an income save (entry, cash row, number) with
// 1,000 and with 200,000 journal rows against one durable commit of a single row; a transfer
// between two bank accounts with 200,000 movements against the same statements sent raw; the cash
// journal of one month out of 200,000 rows spread over five years; and the movement filter over
// 100,000 loaded rows, per keystroke.

#include "benchdb.h"

#include "office/bankaccountservice.h"
#include "office/cashjournalservice.h"
#include "office/incomeexpenseservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

namespace {

// Bank movements written by one statement at setup, while kLoadedMovements is the count of rows
// built in memory for the filter alone.
constexpr int kMovements = 200000;
constexpr int kLoadedMovements = 100000;

// One populated database per engine and journal size; the name handed to pristineDatabase carries
// the row count, so the 1,000-row and 200,000-row houses get different names.
struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(19, 0))};
    cy::Session session{cy::Program::BackOffice};

    Setup(bool server, int journalRows)
    {
        db = cy::bench::pristineDatabase(server, QStringLiteral("cygl_bench_finance_%1").arg(journalRows), dir);
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        // Five years taken as 5 × 365 days back from the fixed today, with leap days not counted.
        const QDate first = clock.today().addDays(-5 * 365);
        db->transaction([&] {
            // Rows spread evenly over five years (the last day takes the rest), each with its
            // running balance.
            const int days = std::min(journalRows, 5 * 365);
            // With 1,000 rows, days is 1,000 and each day gets one row. With 200,000 rows, days is
            // 1,825 and each day gets 200000 / 1825 = 109 rows, except the last day, which gets
            // 200000 − 1824 × 109 = 1,184.
            for (int d = 0, written = 0; d < days; ++d) {
                const int n = d + 1 == days ? journalRows - written : journalRows / days;
                // The recursive series yields rows 1 to n in a single statement. The count is
                // spliced in as text, while the date and offset stay bound. Balance (written + i)
                // × 10000 rises by the 10000 added on each row, continuing from the previous day's
                // last row.
                db->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                        "insert into xjgl (tdate, tadd, xjye, jbr, zy, szlx, czr) "
                                        "select :d, 10000, (:w + i) * 10000, '001', 'cash in', '0', '001' from n")
                             .arg(n),
                         {{"d", first.addDays(d)}, {"w", written}});
                // Carries the running offset forward, so the next day's balances pick up where
                // this day's ended.
                written += n;
            }
            // Two bank accounts, A and B, opened with the same balance; the transfer benchmarks
            // move money between them.
            db->exec(QStringLiteral("insert into yhzh (zhmc, zje, bz) values ('A', :z, ''), ('B', :z, '')"),
                     {{"z", QVariant::fromValue(cy::Decimal(1000000))}});
            // 200,000 movements in one statement, all dated today: even i goes to account A and
            // odd i to account B.
            db->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                    "insert into jckjl (zhmc, jk, ck, zy, zhye, jbr, czr, rq) "
                                    "select case when i % 2 = 0 then 'A' else 'B' end, 10000, 0, 'in', 10000000000, '001', '001', :d from n")
                         .arg(kMovements),
                     {{"d", clock.today()}});
        });
    }
};

// Keyed by engine and journal size, so each benchmark at the same size reuses one database.
std::map<std::pair<bool, int>, std::unique_ptr<Setup>> g_setups;

Setup &setup(bool server, int journalRows)
{
    auto &s = g_setups[{server, journalRows}];
    if (!s)
        s = std::make_unique<Setup>(server, journalRows);
    return *s;
}

void incomeSave(benchmark::State &state, bool server)
{
    // state.range(0) is the journal size set by the Arg in main. Each iteration saves the same
    // entry again, so the journal grows by one row per iteration.
    Setup &s = setup(server, int(state.range(0)));
    cy::IncomeExpenseService ledger(*s.db, s.clock, s.session);
    const cy::NewLedgerEntry e{s.clock.today(), QStringLiteral("房租"), QStringLiteral("12.50"), QStringLiteral("张三"),
                               QStringLiteral("001"), QString()};
    for (auto _ : state)
        ledger.save(cy::LedgerKind::Income, e);
}

// The floor: one transaction changing one row, committed durably.
void durableCommit(benchmark::State &state, bool server)
{
    // Runs on the same database as the income save of that size, so the floor and the save share a
    // file of equal size.
    Setup &s = setup(server, int(state.range(0)));
    const QVariant fen = QVariant::fromValue(*cy::Decimal::parse(QStringLiteral("0.01")));
    // The same 0.01 is added to A on every iteration and is never taken back.
    for (auto _ : state)
        s.db->transaction([&] { s.db->exec(QStringLiteral("update yhzh set zje = zje + :a where zhmc = 'A'"), {{"a", fen}}); });
}

void transfer(benchmark::State &state, bool server)
{
    // The 1,000-row house is used here; its 200,000 movements exist at every journal size.
    Setup &s = setup(server, 1000);
    cy::BankAccountService accounts(*s.db, s.clock, s.session);
    for (auto _ : state)
        accounts.transfer({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("001"), QString()});
}

// The statements of a transfer sent as they are, without the checks and the lock.
void rawTransfer(benchmark::State &state, bool server)
{
    Setup &s = setup(server, 1000);
    cy::Database &db = *s.db;
    const QVariant amount = QVariant::fromValue(cy::Decimal(1));
    for (auto _ : state) {
        db.transaction([&] {
            // B is credited before A is debited. Each leg reads its new total back and writes it
            // as the movement's balance: jk carries the amount for the credit and ck carries it
            // for the debit.
            for (const auto &[account, sign] : {std::pair{"B", 1}, std::pair{"A", -1}}) {
                const QString name = QString::fromLatin1(account);
                db.exec(QStringLiteral("update yhzh set zje = zje + :a where zhmc = :m"),
                        {{"a", QVariant::fromValue(sign > 0 ? cy::Decimal(1) : cy::Decimal(-1))}, {"m", name}});
                const QVariant balance = db.scalar(QStringLiteral("select zje from yhzh where zhmc = :m"), {{"m", name}});
                db.exec(QStringLiteral("insert into jckjl (zhmc, jk, ck, zy, zhye, jbr, czr, rq) values (:a, :b, :c, '', :d, '001', '001', :e)"),
                        {{"a", name}, {"b", sign > 0 ? amount : QVariant::fromValue(cy::Decimal())},
                         {"c", sign > 0 ? QVariant::fromValue(cy::Decimal()) : amount}, {"d", balance}, {"e", s.clock.today()}});
            }
        });
    }
}

void journalMonth(benchmark::State &state, bool server)
{
    Setup &s = setup(server, 200000);
    const cy::CashJournalService journal = cy::CashJournalService::unattended(*s.db);
    // With the clock at 2024-03-15, month is 2023-09-15, so the period runs from 2023-09-01 to
    // 2023-09-30.
    const QDate month = s.clock.today().addMonths(-6);
    const cy::DayPeriod period{QDate(month.year(), month.month(), 1), QDate(month.year(), month.month(), month.daysInMonth())};
    qint64 rows = 0;
    for (auto _ : state)
        rows = journal.journal(period).size();
    // Reports the row count of the last read; every iteration reads the same month, so the count
    // is the same each time.
    state.counters["rows"] = double(rows);
}

void movementFilter(benchmark::State &state, bool server)
{
    // Built in memory only; the server flag and the database play no part in this benchmark.
    QList<cy::AccountMovement> rows;
    rows.reserve(kLoadedMovements);
    // Dates cycle through 30 days from 2024-03-01, the account alternates between bank and cash,
    // and each remark carries its index i.
    for (int i = 0; i < kLoadedMovements; ++i)
        rows.append({i, QDate(2024, 3, 1).addDays(i % 30), i % 2 ? QStringLiteral("工商银行") : QStringLiteral("现金"),
                     cy::Decimal(i % 500), cy::Decimal(), QStringLiteral("备注 %1").arg(i), cy::Decimal(i), QStringLiteral("李会计"),
                     QStringLiteral("001")});
    cy::MovementFilter filter;
    filter.setRows(std::move(rows));
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.matching(QStringLiteral("备注 9999")).size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The PostgreSQL variants are registered only when the host variable is set and non-empty, so
    // they do not appear in a run without it.
    const bool server = !qEnvironmentVariable("CYGL_BENCH_PG_HOST").isEmpty();
    for (bool onServer : {false, true}) {
        if (onServer && !server)
            continue;
        const std::string engine = onServer ? "/postgresql" : "/sqlite";
        // Both the income save and its durable-commit floor are registered at each journal size;
        // the Arg reaches the functions as state.range(0).
        for (int rows : {1000, 200000}) {
            benchmark::RegisterBenchmark(("IncomeSave" + engine).c_str(), incomeSave, onServer)->Arg(rows)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("DurableCommit" + engine).c_str(), durableCommit, onServer)
                ->Arg(rows)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("Transfer" + engine).c_str(), transfer, onServer)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("RawTransfer" + engine).c_str(), rawTransfer, onServer)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CashJournalMonth" + engine).c_str(), journalMonth, onServer)->Unit(benchmark::kMillisecond);
    }
    // Registered once, with the flag false, since the filter reads no database.
    benchmark::RegisterBenchmark("MovementFilter100k", movementFilter, false)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
