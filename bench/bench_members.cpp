// Members with a busy history: 100,000 members, 200,000 cash-journal rows and 300,000 bills of
// which 100,000 are members' bills, on the embedded file and, when CYGL_BENCH_PG_HOST names a
// server, on PostgreSQL. A cash top-up (one durable commit) against its own statements replayed
// through the engine's own library on the same connection, the cash balance read from the
// journal's last row against the two sums, and the member window's lists and searches.

#include "benchdb.h"
#include "rawreplay.h"

#include "office/databasesetup.h"
#include "sales/memberservice.h"

#include "core/cashledger.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/schema.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMembers = 100000;
constexpr int kJournal = 200000;
constexpr int kBills = 300000;

struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(19, 0))};
    cy::Session session{cy::Program::FrontDesk};

    explicit Setup(bool server)
    {
        db = cy::bench::pristineDatabase(server, QStringLiteral("cygl_bench_members"), dir);
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        const QVariant day = clock.today();
        db->transaction([&] {
            db->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                    "insert into hyzl (hy_xh, hy_bh, hy_xm, hy_jp, hy_dqjf, hy_kje, hy_ljsc, hy_xfzje, jfdb, hy_djrq) "
                                    "select 'X' || i, 'M' || i, 'member ' || i, 'MB', 1000000, 5000000, 5000000, 0, 10000, :d from n")
                         .arg(kMembers),
                     {{"d", day}});
            // Every row carries its running balance, as every writer under the lock leaves it.
            db->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                    "insert into xjgl (tdate, tadd, xjye, jbr, zy, szlx, czr) "
                                    "select :d, 10000, i * 10000, '001', 'cash in', '0', '001' from n")
                         .arg(kJournal),
                     {{"d", day}});
            db->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                    "insert into jzjl (jzid, ct_th, xfhj, jsfs, js_xj, ssje, js_czk, gkmc, syy, jzsj, jzrq, sfhy, lch) "
                                    "select 'ZD' || i, 'A01', 880000, '0', 880000, 880000, 0, 'M' || i, 'cashier', :t, :d, "
                                    "i % 3 = 0, 'L' || i from n")
                         .arg(kBills),
                     {{"d", day}, {"t", clock.now()}});
        });
    }
};

std::unique_ptr<Setup> g_file;
std::unique_ptr<Setup> g_server;

Setup &setup(bool server)
{
    auto &s = server ? g_server : g_file;
    if (!s)
        s = std::make_unique<Setup>(server);
    return *s;
}

// One member's top-up in cash: the card's balance, the cash journal's row with its running
// balance and the top-up record, in pairs with its replay; the balance and the rows put back
// after each.
void topUpInCash(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    cy::MemberService members(*s.db, s.clock, s.session);
    const qint64 journal = cy::Rows::toInt64(s.db->scalar(QStringLiteral("select coalesce(max(ID), 0) from xjgl")));
    const qint64 records = cy::Rows::toInt64(s.db->scalar(QStringLiteral("select coalesce(max(ID), 0) from hycz")));
    cy::bench::againstReplay(
        state, *s.db, [&] { members.topUp({QStringLiteral("M1"), QStringLiteral("100"), QStringLiteral("110"), QString(), {}}); },
        [&] {
            s.db->transaction([&] {
                s.db->exec(QStringLiteral("update hyzl set hy_kje = 5000000, hy_ljsc = 5000000 where hy_bh = 'M1'"));
                s.db->exec(QStringLiteral("delete from xjgl where ID > :id"), {{"id", journal}});
                s.db->exec(QStringLiteral("delete from hycz where ID > :id"), {{"id", records}});
            });
        },
        [](const cy::bench::RawReplay &replay) {
            return replay.changedOf(QStringLiteral("update hyzl set hy_kje")) == 1 && replay.changedOf(QStringLiteral("insert into xjgl")) == 1
                && replay.changedOf(QStringLiteral("insert into hycz")) == 1;
        });
}

void cashBalanceLastRow(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    cy::CashLedger ledger(*s.db, s.clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(ledger.cashBalance());
}

void cashBalanceBySums(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    cy::CashLedger ledger(*s.db, s.clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(ledger.cashBalanceBySums());
}

// The member grid's rows: the whole list with its texts (100,000 members; the window with 20,000
// takes a fifth of it).
void memberList(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    cy::MemberService members(*s.db, s.clock, s.session);
    for (auto _ : state) {
        QList<QStringList> rows;
        for (const cy::MemberRecord &m : members.list())
            rows.append(cy::MemberService::memberTexts(m));
        benchmark::DoNotOptimize(rows.size());
    }
}

void memberBills(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    cy::MemberService members(*s.db, s.clock, s.session);
    for (auto _ : state)
        benchmark::DoNotOptimize(members.memberBills().size());
}

// The engine's part of it: the same rows read and dropped.
void memberBillsScan(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    for (auto _ : state) {
        int n = 0;
        s.db->eachRow(QStringLiteral("select gkmc, ct_th, jzrq, jsfs, xfhj, js_xj, ssje, js_czk, js_djq, js_yhk, js_xyk, syy "
                                     "from jzjl where sfhy = :yes order by ID"),
                      {{"yes", true}}, [&n](const cy::Database::TextRow &) { ++n; });
        benchmark::DoNotOptimize(n);
    }
}

// A keyword search over the 100,000 member bills already read.
void searchMemberBills(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    const QList<QStringList> rows = cy::MemberService(*s.db, s.clock, s.session).memberBills();
    for (auto _ : state) {
        int kept = 0;
        for (const QStringList &r : rows)
            kept += cy::MemberService::matches(r, QStringLiteral("m9999")) ? 1 : 0;
        benchmark::DoNotOptimize(kept);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool server = !qEnvironmentVariable("CYGL_BENCH_PG_HOST").isEmpty();
    for (bool onServer : {false, true}) {
        if (onServer && !server)
            continue;
        const std::string engine = onServer ? "/postgresql" : "/sqlite";
        benchmark::RegisterBenchmark(("TopUpInCash" + engine).c_str(), topUpInCash, onServer)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CashBalanceLastRow" + engine).c_str(), cashBalanceLastRow, onServer)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CashBalanceBySums" + engine).c_str(), cashBalanceBySums, onServer)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("MemberList100k" + engine).c_str(), memberList, onServer)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("MemberBills" + engine).c_str(), memberBills, onServer)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("MemberBillsScan" + engine).c_str(), memberBillsScan, onServer)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SearchMemberBills" + engine).c_str(), searchMemberBills, onServer)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_file.reset();
    g_server.reset();
    return 0;
}
