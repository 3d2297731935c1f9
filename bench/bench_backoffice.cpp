// The back office on the embedded database of a large restaurant: the house view's refresh of 500
// tables when nothing changed (against the bare change-stamp read) and after another till changed
// one table, the icon list brought up to date, and adding a table (against a bare durable commit),
// with the statements an add sends counted for a small and a large house; changing an operator
// with all 31 rights, and the password hash apart.

#include "backoffice/tmainform.h"
#include "office/databasesetup.h"
#include "office/houseoverview.h"
#include "office/operatoradminservice.h"
#include "office/tablesetupservice.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/password.h"
#include "core/rights.h"
#include "core/session.h"

#include <QApplication>
#include <QListWidget>
#include <map>
#include <memory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Restaurant
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(18, 30))};
    cy::Session session{cy::Program::BackOffice};

    explicit Restaurant(int tables)
    {
        const QString file = dir.filePath(QStringLiteral("cygl.asp"));
        cy::DatabaseSetup::writePristineFile(file, QStringLiteral("947"));
        db = std::make_unique<cy::Database>(cy::DbConfig::sqlite(file));
        db->open();
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        cy::Transaction tx(*db);
        for (int t = 0; t < 5; ++t)
            db->exec(QStringLiteral("insert into fwlx (fwlx_bh, fwlx_mc, zdxf, jfbz) values (:bh, :mc, 0, '')"),
                     {{"bh", QStringLiteral("20240315%1").arg(t + 1, 6, 10, QLatin1Char('0'))}, {"mc", QStringLiteral("区域%1").arg(t)}});
        db->exec(QStringLiteral("insert into ygxx (fwybh, fwyxm) values ('01', 'waiter')"));
        for (int i = 0; i < tables; ++i) {
            const QString th = QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'));
            const QString status = QString::number(i % 5 == 0 ? 3 : i % 7 == 0 ? 2 : 0);
            db->exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_zt, ct_lx, ct_fwybh, ct_rs) values (:bh, :th, :zt, :lx, '01', 4)"),
                     {{"bh", QStringLiteral("20240315%1").arg(i + 1, 6, 10, QLatin1Char('0'))},
                      {"th", th},
                      {"zt", status},
                      {"lx", QStringLiteral("20240315%1").arg(i % 5 + 1, 6, 10, QLatin1Char('0'))}});
            if (status != QLatin1String("0"))
                db->exec(QStringLiteral("insert into ktjl (ct_th, ktsj, sfzt) values (:th, :sj, :y)"),
                         {{"th", th}, {"sj", clock.now()}, {"y", true}});
        }
        for (int i = 0; i < 40 && i < tables; ++i)
            db->exec(QStringLiteral("insert into ctydgl (ct_th, ydsj) values (:th, :at)"),
                     {{"th", QStringLiteral("T%1").arg(tables - 1 - i, 3, 10, QLatin1Char('0'))}, {"at", clock.now().addDays(3)}});
        tx.commit();
    }
};

// Made on first use, one per size; dropped at the end of main() while the application object
// still exists.
std::map<int, std::unique_ptr<Restaurant>> g_made;

Restaurant &restaurant(int tables = 500)
{
    std::unique_ptr<Restaurant> &r = g_made[tables];
    if (!r)
        r = std::make_unique<Restaurant>(tables);
    return *r;
}

class SilentMessages : public cy::Messages
{
public:
    void info(const QString &) override {}
    bool question(const QString &, bool, Icon) override { return false; }
    void error(const QString &) override {}
};

class Counter : public cy::StatementObserver
{
public:
    void beforeStatement(const QString &) override { ++count; }
    int count = 0;
};

// What every refresh costs at least: the database's change stamp.
void BM_BareChangeStamp(benchmark::State &state)
{
    Restaurant &r = restaurant();
    for (auto _ : state)
        benchmark::DoNotOptimize(r.db->changeStamp());
}
BENCHMARK(BM_BareChangeStamp)->Unit(benchmark::kMicrosecond);

// The 10-second refresh when no till wrote: the sweep's check and the stamp, nothing read.
void BM_HouseRefreshUnchanged(benchmark::State &state)
{
    Restaurant &r = restaurant();
    cy::HouseOverview house(*r.db, r.clock);
    house.refresh();
    for (auto _ : state)
        benchmark::DoNotOptimize(house.refresh());
}
BENCHMARK(BM_HouseRefreshUnchanged)->Unit(benchmark::kMicrosecond);

// The refresh after another till opened or cleared one table: the database's part, every table
// and room type read once, and the overview worked out.
void BM_HouseRefreshAfterChange(benchmark::State &state)
{
    Restaurant &r = restaurant();
    cy::HouseOverview house(*r.db, r.clock);
    house.refresh();
    cy::Database other(r.db->config());
    other.open();
    int flip = 0;
    for (auto _ : state) {
        state.PauseTiming();
        other.exec(QStringLiteral("update ctdw set ct_zt = :zt where ct_th = 'T001'"), {{"zt", QString::number(flip++ % 2 ? 0 : 2)}});
        state.ResumeTiming();
        house.refresh();
        benchmark::DoNotOptimize(house.visible());
    }
}
BENCHMARK(BM_HouseRefreshAfterChange)->Unit(benchmark::kMicrosecond);

// The main window's tick after one table changed: the read above and the one icon drawn again.
void BM_WindowTickAfterChange(benchmark::State &state)
{
    Restaurant &r = restaurant();
    SilentMessages messages;
    QTemporaryDir folder;
    cy::AppContext ctx(*r.db, r.clock, r.session, messages, cy::AppPaths(folder.path()));
    cy::Tmainform window(ctx);
    window.show();
    window.start();
    cy::Database other(r.db->config());
    other.open();
    int flip = 0;
    for (auto _ : state) {
        state.PauseTiming();
        other.exec(QStringLiteral("update ctdw set ct_zt = :zt where ct_th = 'T001'"), {{"zt", QString::number(flip++ % 2 ? 0 : 2)}});
        state.ResumeTiming();
        window.tick();
        QApplication::processEvents();
    }
    state.counters["icons"] = window.findChild<QListWidget *>(QStringLiteral("overview"))->count();
}
BENCHMARK(BM_WindowTickAfterChange)->Unit(benchmark::kMillisecond);

// Every icon made again: a filter switched on and off over 500 tables.
void BM_WindowIconsRebuilt(benchmark::State &state)
{
    Restaurant &r = restaurant();
    SilentMessages messages;
    QTemporaryDir folder;
    cy::AppContext ctx(*r.db, r.clock, r.session, messages, cy::AppPaths(folder.path()));
    cy::Tmainform window(ctx);
    window.show();
    window.start();
    for (auto _ : state) {
        window.filterStatus(cy::TableState::Idle);
        window.refreshDisplay();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WindowIconsRebuilt)->Unit(benchmark::kMillisecond);

// Adding a table; the row is taken away again outside the timing. The statements counter shows
// that an add costs the same whatever the size of the house.
void BM_AddTable(benchmark::State &state)
{
    Restaurant &r = restaurant(int(state.range(0)));
    cy::TableSetupService setup(*r.db, r.clock, r.session);
    const QString type = QStringLiteral("20240315000001");
    Counter counter;
    int n = 0;
    for (auto _ : state) {
        r.db->setObserver(&counter);
        setup.addTable({type, QStringLiteral("N%1").arg(n++), QStringLiteral("01"), QStringLiteral("waiter"), 0, QString(), 4});
        r.db->setObserver(nullptr);
        state.PauseTiming();
        r.db->exec(QStringLiteral("delete from ctdw where ct_th like 'N%'"));
        state.ResumeTiming();
    }
    state.counters["statements"] = benchmark::Counter(counter.count, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AddTable)->Arg(24)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same row written by a bare statement in its own durable transaction: what any add costs.
void BM_BareTableInsert(benchmark::State &state)
{
    Restaurant &r = restaurant();
    int n = 0;
    for (auto _ : state) {
        cy::Transaction tx(*r.db);
        r.db->exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_jtsj, ct_zt, ct_lx, ct_bz, ct_zdxf, ct_fwybh, ct_fwy, "
                                  "ct_rs) values (:bh, :th, :jt, '0', '20240315000001', '', 0, '01', 'waiter', 4)"),
                   {{"bh", QStringLiteral("X%1").arg(n)}, {"th", QStringLiteral("N%1").arg(n)}, {"jt", r.clock.today()}});
        ++n;
        tx.commit();
        state.PauseTiming();
        r.db->exec(QStringLiteral("delete from ctdw where ct_th like 'N%'"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareTableInsert)->Unit(benchmark::kMicrosecond);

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

// Changing an operator's job, limits and all 31 rights: one transaction, to set beside the bare
// durable commit above.
void BM_ModifyOperatorRights(benchmark::State &state)
{
    Restaurant &r = restaurant();
    cy::OperatorRecord op;
    op.number = QStringLiteral("001");
    op.name = QStringLiteral("系统管理员");
    op.job = QStringLiteral("总经理");
    const QStringList every = cy::rights::codes();
    op.rights = QSet<QString>(every.cbegin(), every.cend());
    bool flip = false;
    for (auto _ : state) {
        op.giftCap = cy::Decimal(flip ? 1000 : 999);
        flip = !flip;
        cy::OperatorAdminService(*r.db, r.session).modify(op);
    }
}
BENCHMARK(BM_ModifyOperatorRights)->Unit(benchmark::kMicrosecond);

// What the password's hash costs by itself (Argon2id), apart from the save.
void BM_PasswordHash(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cy::password::hash(QStringLiteral("12345")));
}
BENCHMARK(BM_PasswordHash)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_made.clear();
    return 0;
}
