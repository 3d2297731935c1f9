// Database maintenance on a file with a history of bills: a raw file copy (the floor) beside the
// online snapshot and `vacuum into`, the snapshot while a till writes an order line every 100 ms
// (and how long the till's writes waited), restoring in place, the quick check, and compacting
// (check + vacuum) beside a bare vacuum. CYGL_BENCH_BILLS sets the number of bills (default
// 100 000, about 8 lines each: some 300 MB). A benchmark, kept out of the test suite.

#include "office/databasemaintenance.h"
#include "office/databasesetup.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/schema.h"
#include "core/sqlitefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

struct History
{
    QTemporaryDir dir;
    cy::AppPaths paths{dir.path()};
    cy::FixedClock clock{QDateTime(QDate(2024, 12, 31), QTime(23, 0))};
    QString file;

    History()
    {
        QDir().mkpath(paths.data());
        QDir().mkpath(paths.databak());
        file = paths.database();
        const int bills = qEnvironmentVariableIntValue("CYGL_BENCH_BILLS") ? qEnvironmentVariableIntValue("CYGL_BENCH_BILLS") : 100000;
        cy::Database db(cy::DbConfig::sqlite(file));
        db.openRaw(true);
        cy::schema::create(db);
        cy::DatabaseSetup::seedPristine(db, QStringLiteral("947"));
        const QDateTime start(QDate(2024, 1, 1), QTime(11, 0));
        db.transaction([&] {
            for (int b = 0; b < bills; ++b) {
                const QDateTime at = start.addSecs(qint64(b) * 315);
                const QString id = QStringLiteral("%1%2").arg(at.toString(QStringLiteral("yyyyMMdd"))).arg(b, 6, 10, QLatin1Char('0'));
                db.exec(QStringLiteral("insert into jzjl (jzid, ct_th, xfhj, jsfs, xf_ml, js_xj, ssje, syy, jzsj, jzrq, lch) "
                                       "values (:id, :th, :hj, '0', :hj, :hj, :hj, '收银员', :at, :d, :lch)"),
                        {{"id", id}, {"th", QStringLiteral("A%1").arg(b % 40)}, {"hj", qint64(1280000 + b % 7 * 10000)},
                         {"at", at}, {"d", at.date()}, {"lch", QStringLiteral("%1").arg(b % 1000, 4, 10, QLatin1Char('0'))}});
                for (int l = 0; l < 8; ++l)
                    db.exec(QStringLiteral("insert into xfjl (jzid, ct_th, jzsj, cd_bh, cd_mc, cd_dw, cd_dj, jf_sl, xfhj, xfrq) "
                                           "values (:id, :th, :at, :bh, '宫保鸡丁', '份', 380000, 10000, 380000, :d)"),
                            {{"id", id}, {"th", QStringLiteral("A%1").arg(b % 40)}, {"at", at},
                             {"bh", QStringLiteral("c%1").arg(l + b % 50)}, {"d", at.date()}});
            }
        });
        db.execScript(QStringLiteral("pragma wal_checkpoint(truncate)"));
    }
};

History &history()
{
    static History h;
    return h;
}

void RawFileCopy(benchmark::State &state)
{
    History &h = history();
    const QString target = h.dir.filePath(QStringLiteral("raw.asp"));
    for (auto _ : state) {
        QFile::remove(target);
        QFile::copy(h.file, target);
    }
    state.counters["MB"] = double(QFileInfo(h.file).size()) / 1e6;
}

void OnlineSnapshot(benchmark::State &state)
{
    History &h = history();
    const QString target = h.dir.filePath(QStringLiteral("snapshot.asp"));
    for (auto _ : state)
        cy::SqliteFile::snapshot(h.file, target);
}

void VacuumInto(benchmark::State &state)
{
    History &h = history();
    const QString target = h.dir.filePath(QStringLiteral("vacuum.asp"));
    cy::Database db(cy::DbConfig::sqlite(h.file));
    db.open();
    for (auto _ : state) {
        QFile::remove(target);
        db.exec(QStringLiteral("vacuum into :f"), {{"f", target}});
    }
}

// The backup while another connection writes an order line every 100 ms: the longest a till's
// write waited is the counter to watch.
void SnapshotWhileTillWrites(benchmark::State &state)
{
    History &h = history();
    const QString target = h.dir.filePath(QStringLiteral("busy.asp"));
    std::atomic<bool> stop{false};
    std::atomic<qint64> longestWaitUs{0};
    std::thread till([&] {
        cy::Database db(cy::DbConfig::sqlite(h.file));
        db.open();
        while (!stop) {
            QElapsedTimer t;
            t.start();
            db.exec(QStringLiteral("insert into dcqrjl (ct_th, cd_bh, cd_mc, cd_jg) values ('A1', 'c1', '宫保鸡丁', 380000)"));
            longestWaitUs = std::max<qint64>(longestWaitUs, t.nsecsElapsed() / 1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    for (auto _ : state)
        cy::SqliteFile::snapshot(h.file, target);
    stop = true;
    till.join();
    state.counters["till_wait_max_ms"] = double(longestWaitUs) / 1000.0;
}

void RestoreInPlace(benchmark::State &state)
{
    History &h = history();
    const QString source = h.dir.filePath(QStringLiteral("source.asp"));
    cy::SqliteFile::snapshot(h.file, source);
    cy::Database db(cy::DbConfig::sqlite(h.file));
    db.open();
    cy::DatabaseMaintenance m(db, h.paths, h.clock);
    for (auto _ : state) {
        state.PauseTiming();
        m.checkBackup(source);
        state.ResumeTiming();
        cy::SqliteFile::copyInto(source, h.file);
    }
}

void QuickCheck(benchmark::State &state)
{
    History &h = history();
    cy::Database db(cy::DbConfig::sqlite(h.file));
    db.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("pragma quick_check")));
}

void BareVacuum(benchmark::State &state)
{
    History &h = history();
    cy::Database db(cy::DbConfig::sqlite(h.file));
    db.open();
    for (auto _ : state)
        db.execScript(QStringLiteral("vacuum"));
}

void CheckAndCompact(benchmark::State &state)
{
    History &h = history();
    cy::Database db(cy::DbConfig::sqlite(h.file));
    db.open();
    cy::DatabaseMaintenance m(db, h.paths, h.clock);
    for (auto _ : state)
        m.compact();
}

} // namespace

BENCHMARK(RawFileCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OnlineSnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(VacuumInto)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SnapshotWhileTillWrites)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RestoreInPlace)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(QuickCheck)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BareVacuum)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(CheckAndCompact)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
