// Front-desk operations against the very statements each sends, replayed through the engine's own
// library on the same connection, in pairs (counters service_us, replay_us and the median ratio
// per pair), on the embedded file and, when CYGL_BENCH_PG_HOST names a server, on PostgreSQL:
// ordering one dish for a table that already has 30 lines and refreshing the map of 500 tables
// after another till changed one, in a large restaurant; the table and dish operations (a group's
// main table changed with its 10 tables and 300 lines, 10 tables merged, a return, a gift and a
// price change on a table of 30 lines). On the file only: the map's other reads, and bookings in
// a restaurant with 100,000 booking customers and 5,000 bookings to come.

#include "benchdb.h"
#include "rawreplay.h"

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
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

using cy::bench::RawReplay;
using cy::bench::Statement;

bool noServer(benchmark::State &state, bool server)
{
    if (server && qEnvironmentVariableIsEmpty("CYGL_BENCH_PG_HOST")) {
        state.SkipWithError("set CYGL_BENCH_PG_HOST (and _PORT, _USER) to measure on a server");
        return true;
    }
    return false;
}

// 500 tables in five room types, a fifth of them ordering and some occupied, 40 bookings three
// days ahead, 200 dishes, and table T005 with 30 lines.
struct Restaurant
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(18, 30))};
    cy::Session session{cy::Program::FrontDesk};

    explicit Restaurant(bool server)
    {
        db = cy::bench::pristineDatabase(server, QStringLiteral("cygl_bench_frontdesk"), dir);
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

// Made on first use; dropped at the end of main() while the application object still exists.
std::unique_ptr<Restaurant> g_file;
std::unique_ptr<Restaurant> g_server;

Restaurant *restaurant(benchmark::State &state, bool server)
{
    if (noServer(state, server))
        return nullptr;
    auto &r = server ? g_server : g_file;
    if (!r)
        r = std::make_unique<Restaurant>(server);
    return r.get();
}

// A refresh after another till changed a table (the sweep's check, every status read and the
// counts made) against the replay of its reads. Between the two another till changes the table
// again, and the map's connection has been told of it before either starts.
void mapRefreshAfterChange(benchmark::State &state, bool server)
{
    Restaurant *r = restaurant(state, server);
    if (!r)
        return;
    cy::TableMapService map(*r->db, r->clock);
    cy::Database other(r->db->config());
    other.open();
    cy::MapUpdate update;
    map.refresh(update);
    int flip = 0;
    auto change = [&] {
        const qint64 before = r->db->changeStamp();
        other.exec(QStringLiteral("update ctdw set ct_zt = :zt where ct_th = 'T001'"), {{"zt", QString::number(flip++ % 2 ? 0 : 2)}});
        // A server's notice of the change arrives a moment after the commit.
        for (int i = 0; i < 20000 && r->db->changeStamp() == before; ++i)
            QThread::usleep(50);
    };
    change();
    bool refreshed = false;
    cy::bench::againstReplay(
        state, *r->db, [&] { refreshed = map.refresh(update); }, change,
        [&](const RawReplay &replay) { return refreshed && replay.rowsOf(QStringLiteral("select ct_th, ct_zt from ctdw")) == 500; });
}
void BM_MapRefreshAfterChange_SQLite(benchmark::State &state) { mapRefreshAfterChange(state, false); }
void BM_MapRefreshAfterChange_PostgreSQL(benchmark::State &state) { mapRefreshAfterChange(state, true); }
BENCHMARK(BM_MapRefreshAfterChange_SQLite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_MapRefreshAfterChange_PostgreSQL)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// The timers' refresh when no till has written: nothing is read but the change stamp.
void BM_MapRefreshUnchanged(benchmark::State &state)
{
    Restaurant *r = restaurant(state, false);
    cy::TableMapService map(*r->db, r->clock);
    cy::MapUpdate update;
    map.refresh(update);
    for (auto _ : state)
        benchmark::DoNotOptimize(map.refresh(update));
}
BENCHMARK(BM_MapRefreshUnchanged)->Unit(benchmark::kMicrosecond);

void BM_MapBuild500Tables(benchmark::State &state)
{
    Restaurant *r = restaurant(state, false);
    cy::TableMapService map(*r->db, r->clock);
    for (auto _ : state) {
        auto tables = map.tables();
        benchmark::DoNotOptimize(tables);
    }
}
BENCHMARK(BM_MapBuild500Tables)->Unit(benchmark::kMicrosecond);

// One dish ordered for a table of 30 lines (the rights, the table's lock, the dish, the claim, the
// line's number and the line itself, in one durable commit) against its replay; the new line goes
// again after each, so the table keeps its 30 lines.
void orderDishAt30Lines(benchmark::State &state, bool server)
{
    Restaurant *r = restaurant(state, server);
    if (!r)
        return;
    cy::OrderingService ordering(*r->db, r->clock, r->session);
    const qint64 last = cy::Rows::toInt64(r->db->scalar(QStringLiteral("select max(ID) from dcqrjl where ct_th = 'T005'")));
    cy::bench::againstReplay(
        state, *r->db, [&] { ordering.orderDish(QStringLiteral("T005"), QStringLiteral("0042")); },
        [&] { r->db->exec(QStringLiteral("delete from dcqrjl where ct_th = 'T005' and ID > :id"), {{"id", last}}); },
        [](const RawReplay &replay) { return replay.changedOf(QStringLiteral("insert into dcqrjl")) == 1; });
}
void BM_OrderDishAt30Lines_SQLite(benchmark::State &state) { orderDishAt30Lines(state, false); }
void BM_OrderDishAt30Lines_PostgreSQL(benchmark::State &state) { orderDishAt30Lines(state, true); }
BENCHMARK(BM_OrderDishAt30Lines_SQLite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_OrderDishAt30Lines_PostgreSQL)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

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

std::unique_ptr<BookingRestaurant> g_booking;

BookingRestaurant &bookingRestaurant()
{
    if (!g_booking)
        g_booking = std::make_unique<BookingRestaurant>();
    return *g_booking;
}

// A booking of three tables by a customer who booked before: three rows and one count, in one
// commit, against its replay. The rows go again after each, so the sizes stay.
void BM_BookThreeTables(benchmark::State &state)
{
    BookingRestaurant &r = bookingRestaurant();
    cy::BookingRequest b{BookingRestaurant::table(1), {BookingRestaurant::table(2), BookingRestaurant::table(3)},
                         QStringLiteral("刘女士"), BookingRestaurant::phone(4242), QStringLiteral("6"),
                         QStringLiteral("标准"), QStringLiteral("晚上"), r.clock.now().addSecs(7 * 3600),
                         r.clock.now().addSecs(7 * 3600 + 1800)};
    cy::bench::againstReplay(
        state, *r.db, [&] { r.service().book(b); },
        [&] { r.db->exec(QStringLiteral("delete from ctydgl where lxdh = :dh and ydsj = :at"), {{"dh", b.phone}, {"at", b.at}}); },
        [](const RawReplay &replay) { return replay.changedOf(QStringLiteral("insert into ctydgl")) == 3; });
}
BENCHMARK(BM_BookThreeTables)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Seating the guests of a three-table booking: three claims, three records, the booking's rows
// deleted and the visit counted; against its replay, with the booking made anew before each
// (the replay given the new booking's key).
void BM_OpenBookingOfThreeTables(benchmark::State &state)
{
    BookingRestaurant &r = bookingRestaurant();
    const QStringList tables = {BookingRestaurant::table(11), BookingRestaurant::table(12), BookingRestaurant::table(13)};
    const QString phone = BookingRestaurant::phone(777);
    qint64 booking = 0;
    auto book = [&] {
        cy::Transaction tx(*r.db);
        r.db->exec(QStringLiteral("delete from ctydgl where lxdh = :dh"), {{"dh", phone}});
        for (const QString &th : tables) {
            r.db->exec(QStringLiteral("delete from ktjl where ct_th = :th"), {{"th", th}});
            r.db->exec(QStringLiteral("update ctdw set ct_zt = '1' where ct_th = :th"), {{"th", th}});
            r.db->exec(QStringLiteral("insert into ctydgl (fwlx, ct_th, gkxm, lxdh, jcrs, ydsj, blsj, dtsj) "
                                      "values ('大厅', :th, 'guest', :dh, 6, :at, :at, :now)"),
                       {{"th", th}, {"dh", phone}, {"at", r.clock.now().addSecs(1800)}, {"now", r.clock.now()}});
        }
        tx.commit();
        booking = cy::Rows::toInt64(
            r.db->scalar(QStringLiteral("select min(ID) from ctydgl where lxdh = :dh and ct_th = :th"), {{"dh", phone}, {"th", tables[0]}}));
    };
    book();
    qint64 opened = 0;
    cy::bench::againstReplay(
        state, *r.db,
        [&] {
            opened = booking;
            r.service().openFromBooking({booking, QStringLiteral("6"), QStringLiteral("0"), QString(), QString(), QString(),
                                         {tables[1], tables[2]}});
        },
        book,
        [&](QList<Statement> &statements, RawReplay &) {
            for (auto &[sql, params] : statements)
                for (auto &[name, value] : params)
                    if ((value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) && value.toLongLong() == opened)
                        value = booking;
        },
        [](const RawReplay &replay) {
            return replay.changedOf(QStringLiteral("insert into ktjl")) == 3 && replay.changedOf(QStringLiteral("delete from ctydgl")) == 3;
        });
}
BENCHMARK(BM_OpenBookingOfThreeTables)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
    if (noServer(state, server))
        return nullptr;
    auto &f = server ? g_opsServer : g_opsFile;
    if (!f)
        f = std::make_unique<OpsFloor>(server);
    return f.get();
}

// Each operation against its replay, with its undo after each of the two.
void BM_ChangeGroupMain(benchmark::State &state, bool server)
{
    OpsFloor *f = opsFloor(state, server);
    if (!f)
        return;
    cy::TableOperationsService ops(*f->db, f->clock, f->session);
    ops.merge(OpsFloor::table(1), f->members());
    cy::bench::againstReplay(
        state, *f->db, [&] { ops.change(OpsFloor::table(1), OpsFloor::table(11)); },
        [&] { ops.change(OpsFloor::table(11), OpsFloor::table(1)); },
        [](const RawReplay &replay) { return replay.changedOf(QStringLiteral("update dcqrjl set ct_th")) == 30; });
    ops.split(OpsFloor::table(1), f->members());
}
BENCHMARK_CAPTURE(BM_ChangeGroupMain, file, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChangeGroupMain, server, true)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Merge10Tables(benchmark::State &state, bool server)
{
    OpsFloor *f = opsFloor(state, server);
    if (!f)
        return;
    cy::TableOperationsService ops(*f->db, f->clock, f->session);
    cy::bench::againstReplay(
        state, *f->db, [&] { ops.merge(OpsFloor::table(1), f->members()); }, [&] { ops.split(OpsFloor::table(1), f->members()); },
        [&](const RawReplay &) { return ops.groupMain(OpsFloor::table(10)) == OpsFloor::table(1); });
}
BENCHMARK_CAPTURE(BM_Merge10Tables, file, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Merge10Tables, server, true)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Stored amounts are ten-thousandths: the undo statements below write 12.00 as 120000.
void BM_ReturnAt30Lines(benchmark::State &state, bool server)
{
    OpsFloor *f = opsFloor(state, server);
    if (!f)
        return;
    cy::DishOperationsService dishes(*f->db, f->clock, f->session);
    const qint64 line = f->line(12);
    cy::bench::againstReplay(
        state, *f->db, [&] { dishes.returnDish(line, QStringLiteral("0.5"), QStringLiteral("reason")); },
        [&] { f->db->exec(QStringLiteral("update dcqrjl set cd_sl = 10000, tc_sl = 0, hj = 120000 where ID = :id"), {{"id", line}}); },
        [](const RawReplay &replay) {
            return replay.changedOf(QStringLiteral("update dcqrjl set cd_sl")) == 1 && replay.changedOf(QStringLiteral("insert into gktcjl")) == 1;
        });
}
BENCHMARK_CAPTURE(BM_ReturnAt30Lines, file, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReturnAt30Lines, server, true)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GiftAt30Lines(benchmark::State &state, bool server)
{
    OpsFloor *f = opsFloor(state, server);
    if (!f)
        return;
    cy::DishOperationsService dishes(*f->db, f->clock, f->session);
    const qint64 line = f->line(12);
    cy::bench::againstReplay(
        state, *f->db, [&] { dishes.giveAway(line); },
        [&] { f->db->exec(QStringLiteral("update dcqrjl set sfzs = :n, hj = 120000 where ID = :id"), {{"n", false}, {"id", line}}); },
        [](const RawReplay &replay) { return replay.changedOf(QStringLiteral("update dcqrjl set hj = 0")) == 1; });
}
BENCHMARK_CAPTURE(BM_GiftAt30Lines, file, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GiftAt30Lines, server, true)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RepriceAt30Lines(benchmark::State &state, bool server)
{
    OpsFloor *f = opsFloor(state, server);
    if (!f)
        return;
    cy::DishOperationsService dishes(*f->db, f->clock, f->session);
    const qint64 line = f->line(12);
    cy::bench::againstReplay(
        state, *f->db, [&] { dishes.reprice(line, QStringLiteral("8.5"), QStringLiteral("2"), cy::Decimal(12), cy::Decimal(1)); },
        [&] {
            f->db->exec(QStringLiteral("update dcqrjl set cd_jg = 120000, cd_sl = 10000, hj = 120000 where ID = :id"), {{"id", line}});
        },
        [](const RawReplay &replay) { return replay.changedOf(QStringLiteral("update dcqrjl set cd_jg")) == 1; });
}
BENCHMARK_CAPTURE(BM_RepriceAt30Lines, file, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RepriceAt30Lines, server, true)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_file.reset();
    g_server.reset();
    g_booking.reset();
    g_opsFile.reset();
    g_opsServer.reset();
    return 0;
}

