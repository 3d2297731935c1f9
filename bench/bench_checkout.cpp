// Settling a table of 30 lines, against the same writes sent raw in one transaction, on the
// embedded file and, when CYGL_BENCH_PG_HOST names a server, on PostgreSQL.

#include "office/databasesetup.h"
#include "sales/checkoutservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/schema.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(19, 0))};
    cy::Session session;
    int round = 0;

    explicit Setup(bool server)
    {
        if (server) {
            cy::DbConfig admin;
            admin.engine = cy::Engine::Postgres;
            admin.host = qEnvironmentVariable("CYGL_BENCH_PG_HOST");
            admin.port = qEnvironmentVariableIntValue("CYGL_BENCH_PG_PORT") ? qEnvironmentVariableIntValue("CYGL_BENCH_PG_PORT") : 5432;
            admin.user = qEnvironmentVariable("CYGL_BENCH_PG_USER", QStringLiteral("postgres"));
            admin.name = QStringLiteral("postgres");
            {
                cy::Database a(admin);
                a.openRaw(false);
                a.execScript(QStringLiteral("drop database if exists cygl_bench with (force)"));
                a.execScript(QStringLiteral("create database cygl_bench"));
            }
            cy::DbConfig c = admin;
            c.name = QStringLiteral("cygl_bench");
            db = std::make_unique<cy::Database>(c);
            db->openRaw(false);
            cy::schema::create(*db);
            cy::DatabaseSetup::seedPristine(*db, QStringLiteral("947"));
        } else {
            const QString file = dir.filePath(QStringLiteral("cygl.asp"));
            cy::DatabaseSetup::writePristineFile(file, QStringLiteral("947"));
            db = std::make_unique<cy::Database>(cy::DbConfig::sqlite(file));
            db->open();
        }
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        db->exec(QStringLiteral("insert into ygxx (fwybh, fwyxm) values ('01', 'waiter')"));
        for (int d = 1; d <= 30; ++d)
            db->exec(QStringLiteral("insert into cdxm (cd_bh, cd_mc, fl_bh, cd_dw, cd_dj) values (:bh, :mc, '01', 'p', :dj)"),
                     {{"bh", QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'))},
                      {"mc", QStringLiteral("dish %1").arg(d)},
                      {"dj", QVariant::fromValue(cy::Decimal(10 + d))}});
        db->exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_zt, ct_fwybh) values ('1', 'T1', '0', '01')"));
    }

    // A table opened with 30 lines, as ordering leaves it.
    void seat()
    {
        cy::Transaction tx(*db);
        db->exec(QStringLiteral("update ctdw set ct_zt = '3' where ct_th = 'T1'"));
        db->exec(QStringLiteral("insert into ktjl (ct_th, ktsj, sfzt) values ('T1', :t, :y)"), {{"t", clock.now()}, {"y", true}});
        for (int d = 1; d <= 30; ++d)
            db->exec(QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_bh, cd_mc, cd_jg, cd_sl, sc_qr, js_sl, hj, fwymc) "
                                    "values (:id, 'T1', :bh, :mc, :jg, :sl, :y, :sl, :jg, 'waiter')"),
                     {{"id", QStringLiteral("%1-%2").arg(++round).arg(d)},
                      {"bh", QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'))},
                      {"mc", QStringLiteral("dish %1").arg(d)},
                      {"jg", QVariant::fromValue(cy::Decimal(10 + d))},
                      {"sl", QVariant::fromValue(cy::Decimal(1))},
                      {"y", true}});
        tx.commit();
    }
};

// Made on first use; dropped before the application object goes, with the connections.
std::unique_ptr<Setup> g_file;
std::unique_ptr<Setup> g_server;

Setup &setup(bool server)
{
    auto &s = server ? g_server : g_file;
    if (!s)
        s = std::make_unique<Setup>(server);
    return *s;
}

void settle(benchmark::State &state, bool server)
{
    if (server && qEnvironmentVariableIsEmpty("CYGL_BENCH_PG_HOST")) {
        state.SkipWithError("set CYGL_BENCH_PG_HOST (and _PORT, _USER) to measure on a server");
        return;
    }
    Setup &s = setup(server);
    cy::CheckoutService checkout(*s.db, s.clock, s.session);
    for (auto _ : state) {
        s.seat();
        const cy::Bill bill = checkout.prepare(QStringLiteral("T1"));
        cy::Payment p;
        p.settlement = bill.amountDue;
        p.cash = bill.amountDue;
        p.customerName = QStringLiteral("普通客户");
        QElapsedTimer timer;
        timer.start();
        checkout.settle(bill, p);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

// The same writes with nothing read and nothing checked: what the settlement cannot go below.
void raw(benchmark::State &state, bool server)
{
    if (server && qEnvironmentVariableIsEmpty("CYGL_BENCH_PG_HOST")) {
        state.SkipWithError("set CYGL_BENCH_PG_HOST (and _PORT, _USER) to measure on a server");
        return;
    }
    Setup &s = setup(server);
    cy::Database &db = *s.db;
    static int n = 0; // the framework calls this function several times; numbers go on
    for (auto _ : state) {
        s.seat();
        const QString id = QStringLiteral("RAW%1").arg(++n + (server ? 500000 : 0), 10, 10, QLatin1Char('0'));
        QElapsedTimer timer;
        timer.start();
        cy::Transaction tx(db);
        db.exec(QStringLiteral("update ctdw set ct_zt = '4' where ct_th = 'T1'"));
        db.exec(QStringLiteral("delete from ktjl where ct_th = 'T1'"));
        db.exec(QStringLiteral("insert into jzjl (jzid, ct_th, xfhj, jsfs, js_xj, ssje, jzsj, jzrq, lch) "
                               "values (:id, 'T1', 0, '0', 0, 0, :t, :d, :lch)"),
                {{"id", id}, {"lch", id}, {"t", s.clock.now()}, {"d", s.clock.today()}});
        for (int d = 1; d <= 30; ++d)
            db.exec(QStringLiteral("insert into xfjl (jzid, ct_th, jzsj, cd_bh, cd_dj, jf_sl, xfhj, sfzs, xfrq) "
                                   "values (:id, 'T1', :t, :bh, 1, 1, 1, :n, :d)"),
                    {{"id", id}, {"t", s.clock.now()}, {"bh", QString::number(d)}, {"n", false}, {"d", s.clock.today()}});
        db.exec(QStringLiteral("delete from xdjl where ct_th = 'T1'"));
        db.exec(QStringLiteral("delete from dcqrjl where ct_th = 'T1'"));
        tx.commit();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_SettleTable30Lines_SQLite(benchmark::State &state) { settle(state, false); }
void BM_Raw30LineWrites_SQLite(benchmark::State &state) { raw(state, false); }
void BM_SettleTable30Lines_PostgreSQL(benchmark::State &state) { settle(state, true); }
void BM_Raw30LineWrites_PostgreSQL(benchmark::State &state) { raw(state, true); }
BENCHMARK(BM_SettleTable30Lines_SQLite)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raw30LineWrites_SQLite)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettleTable30Lines_PostgreSQL)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raw30LineWrites_PostgreSQL)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_file.reset();
    g_server.reset();
    return 0;
}
