// Placing a table's order in the kitchen: a table of 30 unplaced lines on two kitchen printers (a
// recording device), against the very statements the press sends, replayed through the engine's
// own library on the same connection (the claim, the journal rows and their deletion once the
// tickets went); with few or many tables, placed lines and journal rows; drawing one ticket of 30
// lines; the check for claims left behind. On the embedded file and, when CYGL_BENCH_PG_HOST
// names a server, on PostgreSQL.

#include "benchdb.h"
#include "rawreplay.h"

#include "office/databasesetup.h"
#include "sales/kitchenticketprinter.h"
#include "sales/kitchenticketservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/schema.h"
#include "core/session.h"
#include "print/billsettings.h"
#include "print/recordingprintdevice.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kLines = 30;
const QString kHot = QStringLiteral("热菜打印机");
const QString kBar = QStringLiteral("吧台打印机");

struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(19, 0))};
    cy::Session session{cy::Program::FrontDesk};
    QString ini;
    QList<qint64> lines;

    explicit Setup(bool server)
    {
        db = cy::bench::pristineDatabase(server, QStringLiteral("cygl_bench_kitchen"), dir);
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        ini = dir.filePath(QStringLiteral("dyj.ini"));
        cy::BillSettings paper;
        paper.paper = QStringLiteral("80");
        paper.write(ini);

        cy::Transaction tx(*db);
        db->exec(QStringLiteral("insert into ygxx (fwybh, fwyxm) values ('01', 'waiter')"));
        for (const auto &[dept, printer] : {std::pair{QStringLiteral("zz0001"), kHot}, std::pair{QStringLiteral("zz0002"), kBar}}) {
            db->exec(QStringLiteral("insert into zzbmb (bmbh, bmmc, sfdy, dyja) values (:bh, :bh, :y, :dy)"),
                     {{"bh", dept}, {"y", true}, {"dy", printer}});
            db->exec(QStringLiteral("insert into dyjgl (pbh, pmc, dylb) values (:bh, :mc, 2)"), {{"bh", dept}, {"mc", printer}});
        }
        // Two thirds of the dishes from the kitchen, the rest from the bar.
        for (int d = 1; d <= kLines; ++d)
            db->exec(QStringLiteral("insert into cdxm (cd_bh, cd_mc, fl_bh, cd_dw, cd_dj, zzbm) values (:bh, :mc, '01', 'p', 10, :zz)"),
                     {{"bh", QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'))},
                      {"mc", QStringLiteral("菜品%1").arg(d)},
                      {"zz", d % 3 ? QStringLiteral("zz0001") : QStringLiteral("zz0002")}});
        db->exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_zt, ct_fwybh) values ('1', 'T1', '3', '01')"));
        db->exec(QStringLiteral("insert into ktjl (ct_th, ktsj, sfzt, jcrs) values ('T1', :t, :y, 4)"),
                 {{"t", clock.now()}, {"y", true}});
        for (int d = 1; d <= kLines; ++d)
            lines << db->insert(QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_bh, cd_mc, cd_jg, cd_sl, hj) "
                                               "values (:id, 'T1', :bh, :mc, 10, 10000, 10)"),
                                {{"id", QStringLiteral("T1-%1").arg(d)},
                                 {"bh", QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'))},
                                 {"mc", QStringLiteral("菜品%1").arg(d)}});
        tx.commit();
    }

    // The table's 30 lines unplaced again, as after ordering.
    void reorder() { db->exec(QStringLiteral("update dcqrjl set sfxd = :n where ct_th = 'T1'"), {{"n", false}}); }

    // More of everything a press must not depend on: tables, placed lines of other tables and
    // journal rows of presses under way elsewhere.
    void grow(int tables)
    {
        cy::Transaction tx(*db);
        const int have = int(cy::Rows::toInt64(db->scalar(QStringLiteral("select count(*) from ctdw"))));
        for (int t = have + 1; t <= tables; ++t) {
            const QString th = QStringLiteral("X%1").arg(t);
            db->exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_zt) values (:bh, :th, '3')"),
                     {{"bh", QString::number(t)}, {"th", th}});
            for (int l = 0; l < 3; ++l) {
                const qint64 id = db->insert(QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_bh, cd_mc, sfxd) "
                                                            "values (:id, :th, '0001', 'x', :y)"),
                                             {{"id", th + QString::number(l)}, {"th", th}, {"y", true}});
                db->exec(QStringLiteral("insert into xdfsjl (ct_th, pmc, dcid, ddid, fssj, czy) values (:th, :p, :id, '', :t, '')"),
                         {{"th", th}, {"p", kHot}, {"id", id}, {"t", clock.now()}});
            }
        }
        tx.commit();
    }

    cy::PrintDeviceFactory devices() const
    {
        return [] {
            auto d = std::make_unique<cy::RecordingPrintDevice>();
            d->setPrinters({kHot, kBar});
            return std::unique_ptr<cy::PrintDevice>(std::move(d));
        };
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

// 下 单 for the table, whole: the checks, the claim, two tickets drawn, the outcome; against the
// replay of its statements, the replay's journal rows taking the place of the service's in the
// statement that deletes them. Drawing the tickets is no database time; BM_DrawTicket30Lines
// gives it.
void place(benchmark::State &state, bool server)
{
    Setup *s = setup(state, server);
    if (!s)
        return;
    s->grow(int(state.range(0)));
    cy::KitchenTicketService kitchen(*s->db, s->clock, s->session, s->ini, s->devices());
    s->reorder();
    bool delivered = false;
    cy::bench::againstReplay(
        state, *s->db, [&] { delivered = kitchen.place(QStringLiteral("T1")).delivered.size() == 2; }, [&] { s->reorder(); },
        [](QList<cy::bench::Statement> &statements, cy::bench::RawReplay &replay) {
            // The journal rows' keys, made in this order by the claim, are those the outcome deletes.
            QList<qint64> keys;
            for (const auto &[sql, params] : std::as_const(statements))
                if (sql.startsWith(QLatin1String("delete from xdfsjl where ID in")))
                    for (const auto &[name, value] : params)
                        keys << value.toLongLong();
            std::sort(keys.begin(), keys.end());
            replay.mapKeys(QStringLiteral("insert into xdfsjl"), keys, QStringLiteral("from xdfsjl where ID in"));
        },
        [&](const cy::bench::RawReplay &replay) {
            return delivered && replay.changedOf(QStringLiteral("update dcqrjl set sfxd")) == kLines
                && replay.changedOf(QStringLiteral("insert into xdfsjl")) == kLines
                && replay.changedOf(QStringLiteral("delete from xdfsjl")) == kLines;
        });
    state.counters["tables"] = double(state.range(0));
}

// One ticket of 30 lines drawn on the recording device.
void BM_DrawTicket30Lines(benchmark::State &state)
{
    cy::KitchenTicket t;
    t.storeName = QStringLiteral("青樾餐厅");
    t.title = cy::KitchenTicketPrinter::placingTitle();
    t.table = QStringLiteral("A02");
    t.printedAt = QDateTime(QDate(2024, 3, 15), QTime(19, 0));
    for (int i = 1; i <= kLines; ++i)
        t.lines.append({QStringLiteral("菜品%1").arg(i), cy::Decimal(1)});
    for (auto _ : state) {
        cy::RecordingPrintDevice device;
        if (!device.beginDocument())
            state.SkipWithError("no document");
        cy::KitchenTicketPrinter::drawTicket(device, t, cy::BillPaper::Mm80);
        benchmark::DoNotOptimize(device.endDocument());
    }
}

// Reading the paper setting from text/dyj.ini, which every press does: not database time.
void BM_ReadPaperSetting(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("dyj.ini"));
    cy::BillSettings paper;
    paper.paper = QStringLiteral("80");
    paper.write(ini);
    for (auto _ : state)
        benchmark::DoNotOptimize(cy::BillSettings::read(ini));
}

// The check at 下 单 and at start for claims left behind, with 1,000 tables and their lines.
void stranded(benchmark::State &state, bool server, bool allTables)
{
    Setup *s = setup(state, server);
    if (!s)
        return;
    s->grow(1000);
    // The journal rows grow() left are fresh: none of them is stranded yet.
    cy::KitchenTicketService kitchen(*s->db, s->clock, s->session, s->ini, s->devices());
    for (auto _ : state)
        benchmark::DoNotOptimize(kitchen.stranded(allTables ? QString() : QStringLiteral("T1")));
}

void BM_Place30Lines_SQLite(benchmark::State &state) { place(state, false); }
void BM_Place30Lines_PostgreSQL(benchmark::State &state) { place(state, true); }
void BM_StrandedCheckTable_SQLite(benchmark::State &state) { stranded(state, false, false); }
void BM_StrandedCheckAll_SQLite(benchmark::State &state) { stranded(state, false, true); }
void BM_StrandedCheckTable_PostgreSQL(benchmark::State &state) { stranded(state, true, false); }
void BM_StrandedCheckAll_PostgreSQL(benchmark::State &state) { stranded(state, true, true); }

// Tables on the floor: the table alone, then 1,000 with their placed lines and journal rows.
BENCHMARK(BM_Place30Lines_SQLite)->Arg(1)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Place30Lines_PostgreSQL)->Arg(1)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawTicket30Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPaperSetting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrandedCheckTable_SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrandedCheckAll_SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrandedCheckTable_PostgreSQL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrandedCheckAll_PostgreSQL)->Unit(benchmark::kMicrosecond);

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
