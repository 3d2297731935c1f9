// Front-desk operations on the embedded database of a large restaurant: refreshing the map of
// 500 tables and ordering one dish for a table that already has 30 lines, against the cost of a
// bare durable commit on the same file; bookings in a restaurant with 100,000 booking customers
// and 5,000 bookings to come. And the table and dish operations (a group's main table
// changed with its 10 tables and 300 lines, 10 tables merged, a return, a gift and a price change
// on a table of 30 lines) with the statements each sends, on the file and, when
// CYGL_BENCH_PG_HOST names a server, on PostgreSQL.

#include "benchdb.h"

#include "office/databasesetup.h"
#include "sales/dishoperationsservice.h"
#include "sales/orderingservice.h"
#include "sales/reservationservice.h"
#include "sales/tablemapservice.h"
#include "sales/tableoperationsservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/schema.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Restaurant
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(18, 30))};
    cy::Session session{cy::Program::FrontDesk};

    Restaurant()
    {
        const QString file = dir.filePath(QStringLiteral("cygl.asp"));
        cy::DatabaseSetup::writePristineFile(file, QStringLiteral("947"));
        db = std::make_unique<cy::Database>(cy::DbConfig::sqlite(file));
        db->open();
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        cy::Transaction tx(*db);
        for (int t = 0; t < 5; ++t)
            db->exec(QStringLiteral("insert into fwlx (fwlx_bh, fwlx_mc, zdxf, jfbz) values (:bh, :mc, 0, '')"),
                     {{"bh", QStringLiteral("T%1").arg(t)}, {"mc", QStringLiteral("区域%1").arg(t)}});
        db->exec(QStringLiteral("insert into ygxx (fwybh, fwyxm) values ('01', 'waiter')"));
        for (int d = 1; d <= 200; ++d)
            db->exec(QStringLiteral("insert into cdxm (cd_bh, cd_mc, fl_bh, cd_dw, cd_dj, sfdz) values (:bh, :mc, '01', 'p', :dj, :y)"),
                     {{"bh", QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'))},
                      {"mc", QStringLiteral("dish %1").arg(d)},
                      {"dj", QVariant::fromValue(cy::Decimal(10 + d % 50))},
                      {"y", true}});
        for (int i = 0; i < 500; ++i) {
            const QString th = QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'));
            const QString status = QString::number(i % 5 == 0 ? 3 : i % 7 == 0 ? 2 : 0);
            db->exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_zt, ct_lx, ct_fwybh, ct_rs) values (:bh, :th, :zt, :lx, '01', 4)"),
                     {{"bh", QStringLiteral("20240315%1").arg(i, 6, 10, QLatin1Char('0'))},
                      {"th", th},
                      {"zt", status},
                      {"lx", QStringLiteral("T%1").arg(i % 5)}});
            if (status != QLatin1String("0"))
                db->exec(QStringLiteral("insert into ktjl (ct_th, ktsj, sfzt) values (:th, :sj, :y)"),
                         {{"th", th}, {"sj", clock.now()}, {"y", true}});
        }
        for (int i = 0; i < 40; ++i)
            db->exec(QStringLiteral("insert into ctydgl (ct_th, ydsj) values (:th, :at)"),
                     {{"th", QStringLiteral("T%1").arg(400 + i)}, {"at", clock.now().addDays(3)}});
        tx.commit();
        cy::TableMapService(*db, clock).reservationSweep();
        cy::OrderingService ordering(*db, clock, session);
        for (int i = 0; i < 30; ++i)
            ordering.orderDish(QStringLiteral("T005"), QStringLiteral("%1").arg(i % 200 + 1, 4, 10, QLatin1Char('0')));
    }
};

Restaurant &restaurant()
{
    static Restaurant r;
    return r;
}

// A refresh after another till changed a table: the sweep, every status and the counts read.
void BM_MapRefreshAfterChange(benchmark::State &state)
{
    Restaurant &r = restaurant();
    cy::TableMapService map(*r.db, r.clock);
    cy::Database other(r.db->config());
    other.open();
    cy::MapUpdate update;
    int flip = 0;
    for (auto _ : state) {
        state.PauseTiming();
        other.exec(QStringLiteral("update ctdw set ct_zt = :zt where ct_th = 'T001'"), {{"zt", QString::number(flip++ % 2 ? 0 : 2)}});
        state.ResumeTiming();
        map.refresh(update);
        benchmark::DoNotOptimize(update.counts);
    }
}
BENCHMARK(BM_MapRefreshAfterChange)->Unit(benchmark::kMicrosecond);

// The timers' refresh when no till has written: nothing is read but the change stamp.
void BM_MapRefreshUnchanged(benchmark::State &state)
{
    Restaurant &r = restaurant();
    cy::TableMapService map(*r.db, r.clock);
    cy::MapUpdate update;
    map.refresh(update);
    for (auto _ : state)
        benchmark::DoNotOptimize(map.refresh(update));
}
BENCHMARK(BM_MapRefreshUnchanged)->Unit(benchmark::kMicrosecond);

void BM_MapBuild500Tables(benchmark::State &state)
{
    Restaurant &r = restaurant();
    cy::TableMapService map(*r.db, r.clock);
    for (auto _ : state) {
        auto tables = map.tables();
        benchmark::DoNotOptimize(tables);
    }
}
BENCHMARK(BM_MapBuild500Tables)->Unit(benchmark::kMicrosecond);

void BM_OrderDishAt30Lines(benchmark::State &state)
{
    Restaurant &r = restaurant();
    cy::OrderingService ordering(*r.db, r.clock, r.session);
    for (auto _ : state) {
        const qint64 id = ordering.orderDish(QStringLiteral("T005"), QStringLiteral("0042"));
        state.PauseTiming();
        r.db->exec(QStringLiteral("delete from dcqrjl where ID = :id"), {{"id", id}});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OrderDishAt30Lines)->Unit(benchmark::kMicrosecond);

void BM_BareDurableCommit(benchmark::State &state)
{
    Restaurant &r = restaurant();
    for (auto _ : state) {
        cy::Transaction tx(*r.db);
        r.db->exec(QStringLiteral("update ctdw set ct_rs = ct_rs + 1 where ct_th = 'T005'"));
        tx.commit();
    }
}
BENCHMARK(BM_BareDurableCommit)->Unit(benchmark::kMicrosecond);

// The restaurant of the booking benchmarks: 500 tables, 100,000 customers who have booked before,
// 5,000 bookings over the coming days.
struct BookingRestaurant
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(12, 0))};
    cy::Session session{cy::Program::FrontDesk};

    BookingRestaurant()
    {
        const QString file = dir.filePath(QStringLiteral("cygl.asp"));
        cy::DatabaseSetup::writePristineFile(file, QStringLiteral("947"));
        db = std::make_unique<cy::Database>(cy::DbConfig::sqlite(file));
        db->open();
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        cy::Transaction tx(*db);
        db->exec(QStringLiteral("insert into fwlx (fwlx_bh, fwlx_mc, zdxf, jfbz) values ('T0', '大厅', 0, '')"));
        db->exec(QStringLiteral("insert into ygxx (fwybh, fwyxm) values ('01', 'waiter')"));
        for (int i = 0; i < 500; ++i)
            db->exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_zt, ct_lx, ct_fwybh, ct_rs) values (:bh, :th, '0', 'T0', '01', 4)"),
                     {{"bh", QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0'))}, {"th", table(i)}});
        for (int i = 0; i < 100000; ++i)
            db->exec(QStringLiteral("insert into khydjl (lxdh, gkxm, ydcs, cgcs) values (:dh, 'guest', 1, 0)"), {{"dh", phone(i)}});
        for (int i = 0; i < 5000; ++i)
            db->exec(QStringLiteral("insert into ctydgl (fwlx, ct_th, gkxm, lxdh, jcrs, dcbz, jcsd, ydsj, blsj, dtsj) "
                                    "values ('大厅', :th, :xm, :dh, 4, '标准', '晚上', :at, :at, :now)"),
                     {{"th", table(i % 500)},
                      {"xm", QStringLiteral("guest %1").arg(i)},
                      {"dh", phone(i * 17 % 100000)},
                      {"at", clock.now().addDays(2 + i % 20).addSecs(i % 8 * 1800)},
                      {"now", clock.now()}});
        tx.commit();
    }
    static QString table(int i) { return QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')); }
    static QString phone(int i) { return QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')); }
    cy::ReservationService service() { return cy::ReservationService(*db, clock, session); }
};

BookingRestaurant &bookingRestaurant()
{
    static BookingRestaurant r;
    return r;
}

// A booking of three tables by a customer who booked before: three rows and one count, in one
// commit. The rows go again outside the timing, so the sizes stay.
void BM_BookThreeTables(benchmark::State &state)
{
    BookingRestaurant &r = bookingRestaurant();
    cy::BookingRequest b{BookingRestaurant::table(1), {BookingRestaurant::table(2), BookingRestaurant::table(3)},
                         QStringLiteral("刘女士"), BookingRestaurant::phone(4242), QStringLiteral("6"),
                         QStringLiteral("标准"), QStringLiteral("晚上"), r.clock.now().addSecs(7 * 3600),
                         r.clock.now().addSecs(7 * 3600 + 1800)};
    for (auto _ : state) {
        r.service().book(b);
        state.PauseTiming();
        r.db->exec(QStringLiteral("delete from ctydgl where lxdh = :dh and ydsj = :at"), {{"dh", b.phone}, {"at", b.at}});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BookThreeTables)->Unit(benchmark::kMicrosecond);

// Seating the guests of a three-table booking: three claims, three records, the booking's rows
// deleted and the visit counted.
void BM_OpenBookingOfThreeTables(benchmark::State &state)
{
    BookingRestaurant &r = bookingRestaurant();
    const QStringList tables = {BookingRestaurant::table(11), BookingRestaurant::table(12), BookingRestaurant::table(13)};
    const QString phone = BookingRestaurant::phone(777);
    for (auto _ : state) {
        state.PauseTiming();
        {
            cy::Transaction tx(*r.db);
            for (const QString &th : tables) {
                r.db->exec(QStringLiteral("delete from ktjl where ct_th = :th"), {{"th", th}});
                r.db->exec(QStringLiteral("update ctdw set ct_zt = '1' where ct_th = :th"), {{"th", th}});
                r.db->exec(QStringLiteral("insert into ctydgl (fwlx, ct_th, gkxm, lxdh, jcrs, ydsj, blsj, dtsj) "
                                          "values ('大厅', :th, 'guest', :dh, 6, :at, :at, :now)"),
                           {{"th", th}, {"dh", phone}, {"at", r.clock.now().addSecs(1800)}, {"now", r.clock.now()}});
            }
            tx.commit();
        }
        const qint64 id = cy::Rows::toInt64(
            r.db->scalar(QStringLiteral("select min(ID) from ctydgl where lxdh = :dh and ct_th = :th"), {{"dh", phone}, {"th", tables[0]}}));
        state.ResumeTiming();
        r.service().openFromBooking({id, QStringLiteral("6"), QStringLiteral("0"), QString(), QString(), QString(),
                                     {tables[1], tables[2]}});
    }
}
BENCHMARK(BM_OpenBookingOfThreeTables)->Unit(benchmark::kMicrosecond);

// The management window's grid: every coming booking read.
void BM_ManagementGrid5000(benchmark::State &state)
{
    BookingRestaurant &r = bookingRestaurant();
    for (auto _ : state) {
        auto bookings = r.service().coming();
        benchmark::DoNotOptimize(bookings);
    }
}
BENCHMARK(BM_ManagementGrid5000)->Unit(benchmark::kMillisecond);

// One key of the search box: the bookings whose table or name holds the key typed so far.
void BM_ManagementSearchKey(benchmark::State &state)
{
    BookingRestaurant &r = bookingRestaurant();
    for (auto _ : state) {
        auto bookings = r.service().search(QStringLiteral("T12"));
        benchmark::DoNotOptimize(bookings);
    }
}
BENCHMARK(BM_ManagementSearchKey)->Unit(benchmark::kMillisecond);

void BM_BookingBareDurableCommit(benchmark::State &state)
{
    BookingRestaurant &r = bookingRestaurant();
    for (auto _ : state) {
        cy::Transaction tx(*r.db);
        r.db->exec(QStringLiteral("update ctdw set ct_rs = ct_rs + 1 where ct_th = 'T005'"));
        tx.commit();
    }
}
BENCHMARK(BM_BookingBareDurableCommit)->Unit(benchmark::kMicrosecond);

// Twelve tables: T01 to T10 open with 30 lines each, T11 idle, T12 open with 30 lines.
struct OpsFloor
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(19, 0))};
    cy::Session session{cy::Program::FrontDesk};

    explicit OpsFloor(bool server)
    {
        db = cy::bench::pristineDatabase(server, QStringLiteral("cygl_bench_ops"), dir);
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        cy::Transaction tx(*db);
        db->exec(QStringLiteral("insert into xmcs (xmbh, xmmc, xs) values ('zscz', 'zscz', :y), ('updj', 'updj', :y2)"),
                 {{"y", true}, {"y2", true}});
        for (int t = 1; t <= 12; ++t) {
            const QString th = table(t);
            const bool open = t != 11;
            db->exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_zt) values (:bh, :th, :zt)"),
                     {{"bh", th}, {"th", th}, {"zt", open ? QStringLiteral("3") : QStringLiteral("0")}});
            if (!open)
                continue;
            db->exec(QStringLiteral("insert into ktjl (ct_th, ktsj, sfgl, sfzt, glth) values (:th, :t, :n, :y, '')"),
                     {{"th", th}, {"t", clock.now()}, {"n", false}, {"y", true}});
            for (int d = 1; d <= 30; ++d)
                db->exec(QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_bh, cd_mc, cd_jg, cd_sl, tc_sl, sc_qr, js_sl, hj, sfzs) "
                                        "values (:id, :th, :bh, 'dish', :jg, :sl, 0, :y, :sl2, :jg2, :n)"),
                         {{"id", QStringLiteral("%1-%2").arg(th).arg(d)},
                          {"th", th},
                          {"bh", QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'))},
                          {"jg", QVariant::fromValue(cy::Decimal(12))},
                          {"sl", QVariant::fromValue(cy::Decimal(1))},
                          {"y", true},
                          {"sl2", QVariant::fromValue(cy::Decimal(1))},
                          {"jg2", QVariant::fromValue(cy::Decimal(12))},
                          {"n", false}});
        }
        tx.commit();
    }
    static QString table(int t) { return QStringLiteral("T%1").arg(t, 2, 10, QLatin1Char('0')); }
    QStringList members() const
    {
        QStringList out;
        for (int t = 2; t <= 10; ++t)
            out << table(t);
        return out;
    }
    qint64 line(int t) { return cy::Rows::toInt64(db->scalar(QStringLiteral("select min(ID) from dcqrjl where ct_th = :th"), {{"th", table(t)}})); }
};

std::unique_ptr<OpsFloor> g_opsFile;
std::unique_ptr<OpsFloor> g_opsServer;

OpsFloor *opsFloor(benchmark::State &state, bool server)
{
    if (server && qEnvironmentVariableIsEmpty("CYGL_BENCH_PG_HOST")) {
        state.SkipWithError("set CYGL_BENCH_PG_HOST (and _PORT, _USER) to measure on a server");
        return nullptr;
    }
    auto &f = server ? g_opsServer : g_opsFile;
    if (!f)
        f = std::make_unique<OpsFloor>(server);
    return f.get();
}

// Counts the statements an operation sends (its begin and commit included).
struct Counter : cy::StatementObserver
{
    int n = 0;
    void beforeStatement(const QString &) override { ++n; }
};

// Runs the operation once per iteration with `undo` between them untimed; reports the
// statements of the last operation.
template<typename Op, typename Undo>
void measure(benchmark::State &state, cy::Database &db, Op op, Undo undo)
{
    Counter counter;
    for (auto _ : state) {
        counter.n = 0;
        db.setObserver(&counter);
        op();
        db.setObserver(nullptr);
        state.PauseTiming();
        undo();
        state.ResumeTiming();
    }
    // Stored amounts are ten-thousandths: the undo statements above write 12.00 as 120000.
    state.counters["statements"] = counter.n;
}

void BM_ChangeGroupMain(benchmark::State &state, bool server)
{
    OpsFloor *f = opsFloor(state, server);
    if (!f)
        return;
    cy::TableOperationsService ops(*f->db, f->clock, f->session);
    ops.merge(OpsFloor::table(1), f->members());
    measure(state, *f->db, [&] { ops.change(OpsFloor::table(1), OpsFloor::table(11)); },
            [&] { ops.change(OpsFloor::table(11), OpsFloor::table(1)); });
    ops.split(OpsFloor::table(1), f->members());
}
BENCHMARK_CAPTURE(BM_ChangeGroupMain, file, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChangeGroupMain, server, true)->Unit(benchmark::kMicrosecond);

void BM_Merge10Tables(benchmark::State &state, bool server)
{
    OpsFloor *f = opsFloor(state, server);
    if (!f)
        return;
    cy::TableOperationsService ops(*f->db, f->clock, f->session);
    measure(state, *f->db, [&] { ops.merge(OpsFloor::table(1), f->members()); },
            [&] { ops.split(OpsFloor::table(1), f->members()); });
}
BENCHMARK_CAPTURE(BM_Merge10Tables, file, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Merge10Tables, server, true)->Unit(benchmark::kMicrosecond);

void BM_ReturnAt30Lines(benchmark::State &state, bool server)
{
    OpsFloor *f = opsFloor(state, server);
    if (!f)
        return;
    cy::DishOperationsService dishes(*f->db, f->clock, f->session);
    const qint64 line = f->line(12);
    measure(state, *f->db, [&] { dishes.returnDish(line, QStringLiteral("0.5"), QStringLiteral("reason")); }, [&] {
        f->db->exec(QStringLiteral("update dcqrjl set cd_sl = 10000, tc_sl = 0, hj = 120000 where ID = :id"), {{"id", line}});
    });
}
BENCHMARK_CAPTURE(BM_ReturnAt30Lines, file, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReturnAt30Lines, server, true)->Unit(benchmark::kMicrosecond);

void BM_GiftAt30Lines(benchmark::State &state, bool server)
{
    OpsFloor *f = opsFloor(state, server);
    if (!f)
        return;
    cy::DishOperationsService dishes(*f->db, f->clock, f->session);
    const qint64 line = f->line(12);
    measure(state, *f->db, [&] { dishes.giveAway(line); }, [&] {
        f->db->exec(QStringLiteral("update dcqrjl set sfzs = :n, hj = 120000 where ID = :id"), {{"n", false}, {"id", line}});
    });
}
BENCHMARK_CAPTURE(BM_GiftAt30Lines, file, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GiftAt30Lines, server, true)->Unit(benchmark::kMicrosecond);

void BM_RepriceAt30Lines(benchmark::State &state, bool server)
{
    OpsFloor *f = opsFloor(state, server);
    if (!f)
        return;
    cy::DishOperationsService dishes(*f->db, f->clock, f->session);
    const qint64 line = f->line(12);
    measure(state, *f->db,
            [&] { dishes.reprice(line, QStringLiteral("8.5"), QStringLiteral("2"), cy::Decimal(12), cy::Decimal(1)); }, [&] {
                f->db->exec(QStringLiteral("update dcqrjl set cd_jg = 120000, cd_sl = 10000, hj = 120000 where ID = :id"),
                            {{"id", line}});
            });
}
BENCHMARK_CAPTURE(BM_RepriceAt30Lines, file, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RepriceAt30Lines, server, true)->Unit(benchmark::kMicrosecond);

// The floor under the figures above: one durable commit of one small update.
void BM_OpsBareCommit(benchmark::State &state, bool server)
{
    OpsFloor *f = opsFloor(state, server);
    if (!f)
        return;
    for (auto _ : state) {
        cy::Transaction tx(*f->db);
        f->db->exec(QStringLiteral("update ctdw set ct_rs = coalesce(ct_rs, 0) + 1 where ct_th = 'T12'"));
        tx.commit();
    }
}
BENCHMARK_CAPTURE(BM_OpsBareCommit, file, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpsBareCommit, server, true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_opsFile.reset();
    g_opsServer.reset();
    return 0;
}

