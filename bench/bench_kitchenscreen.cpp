// The kitchen screen's refresh with 200 open lines of its department on 40 tables (and as many
// lines of another department beside them), against the bare read of the same rows as its
// floor; and the refresh when nothing changed, which reads only the change stamp. On the
// embedded file and, when CYGL_BENCH_PG_HOST names a server, on PostgreSQL.

#include "benchdb.h"

#include "sales/kitchendisplayservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTables = 40;
constexpr int kLinesPerTable = 5;

struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(19, 0))};
    cy::Session session{cy::Program::Kitchen};

    explicit Setup(bool server)
    {
        db = cy::bench::pristineDatabase(server, QStringLiteral("cygl_bench_kitchenscreen"), dir);
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        cy::Transaction tx(*db);
        db->exec(QStringLiteral("insert into zzbmb (bmbh, bmmc, sfdy, cdfs) values ('K1', '热菜', :n, 1)"), {{"n", false}});
        db->exec(QStringLiteral("insert into zzbmb (bmbh, bmmc, sfdy, cdfs) values ('K2', '凉菜', :n, 1)"), {{"n", false}});
        for (int d = 0; d < 20; ++d)
            db->exec(QStringLiteral("insert into cdxm (cd_bh, cd_mc, fl_bh, cd_dw, cd_dj, zzbm) values (:bh, :mc, '01', '份', 10, :zz)"),
                     {{"bh", QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'))},
                      {"mc", QStringLiteral("菜品%1").arg(d)},
                      {"zz", d % 2 ? QStringLiteral("K2") : QStringLiteral("K1")}});
        int n = 0;
        for (int t = 0; t < kTables; ++t) {
            const QString th = QStringLiteral("T%1").arg(t, 2, 10, QLatin1Char('0'));
            for (int l = 0; l < 2 * kLinesPerTable; ++l) {
                const QDateTime sent = clock.now().addSecs(-60 * (kTables - t));
                db->exec(QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_bh, cd_mc, cd_jg, cd_sl, hj, gkyq, sfxd, xdsj, xdth) "
                                        "values (:id, :th, :bh, :mc, 10, 10000, 10, '-', :y, :t, :th2)"),
                         {{"id", QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0'))},
                          {"th", th},
                          {"bh", QStringLiteral("%1").arg(l, 4, 10, QLatin1Char('0'))},
                          {"mc", QStringLiteral("菜品%1").arg(l)},
                          {"y", true},
                          {"t", sent},
                          {"th2", th}});
            }
        }
        tx.commit();
    }
};

std::unique_ptr<Setup> g_file;
std::unique_ptr<Setup> g_server;

Setup *setup(benchmark::State &state, bool server)
{
    if (server && qEnvironmentVariableIsEmpty("CYGL_BENCH_PG_HOST")) {
        state.SkipWithError("set CYGL_BENCH_PG_HOST (and _PORT, _USER) to measure on a server");
        return nullptr;
    }
    auto &s = server ? g_server : g_file;
    if (!s)
        s = std::make_unique<Setup>(server);
    return s.get();
}

// A refresh that reads: the departments, the 200 lines grouped into cards, the returns of the
// last minute. A new screen each time, so the change stamp never spares the read.
void refresh(benchmark::State &state, bool server)
{
    Setup *s = setup(state, server);
    if (!s)
        return;
    qsizetype lines = 0;
    for (auto _ : state) {
        cy::KitchenDisplayService screen(*s->db, s->clock, s->session);
        screen.refresh({QStringLiteral("K1")});
        lines = 0;
        for (const cy::KitchenCard &c : screen.cards())
            lines += c.lines.size();
    }
    state.counters["lines"] = double(lines);
    if (lines != kTables * kLinesPerTable)
        state.SkipWithError("the screen did not read every line");
}

// The floor: the same rows read bare, in one statement, without grouping.
void bareRead(benchmark::State &state, bool server)
{
    Setup *s = setup(state, server);
    if (!s)
        return;
    for (auto _ : state) {
        cy::Rows r = s->db->query(QStringLiteral("select a.ID, a.ddid, a.ct_th, a.xdth, a.xdsj, a.cd_mc, a.cd_sl, a.gkyq, a.zhnr, "
                                                 "a.cdsj, a.wcsj, c.zzbm from dcqrjl a join cdxm c on c.cd_bh = a.cd_bh "
                                                 "where a.sfxd = :xd and a.xdsj is not null and c.zzbm in (:d0) "
                                                 "order by a.xdsj, a.xdth, a.ID"),
                                  {{"xd", true}, {"d0", QStringLiteral("K1")}});
        benchmark::DoNotOptimize(r.count());
    }
}

// A screen left open while nothing changes: what each tick of its timer costs.
void idle(benchmark::State &state, bool server)
{
    Setup *s = setup(state, server);
    if (!s)
        return;
    cy::KitchenDisplayService screen(*s->db, s->clock, s->session);
    screen.refresh({QStringLiteral("K1")});
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.refresh({QStringLiteral("K1")}));
}

void BM_ScreenRefresh200_SQLite(benchmark::State &state) { refresh(state, false); }
void BM_BareRead200_SQLite(benchmark::State &state) { bareRead(state, false); }
void BM_IdleTick_SQLite(benchmark::State &state) { idle(state, false); }
void BM_ScreenRefresh200_PostgreSQL(benchmark::State &state) { refresh(state, true); }
void BM_BareRead200_PostgreSQL(benchmark::State &state) { bareRead(state, true); }
void BM_IdleTick_PostgreSQL(benchmark::State &state) { idle(state, true); }

BENCHMARK(BM_ScreenRefresh200_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRead200_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleTick_SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenRefresh200_PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRead200_PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleTick_PostgreSQL)->Unit(benchmark::kMicrosecond);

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
