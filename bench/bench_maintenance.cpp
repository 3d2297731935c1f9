// Database maintenance on a file with a history of bills: a raw file copy (the floor) beside the
// online snapshot and `vacuum into`, the snapshot while a till writes an order line every 100 ms
// (and how long the till's writes waited), restoring in place, the quick check, and compacting
// (check + vacuum) beside a bare vacuum, and the whole `cygl check` beside the quick check. CYGL_BENCH_BILLS sets the number of bills (default
// 100 000, about 8 lines each: some 300 MB). With CYGL_BENCH_PG_HOST also the server's own export
// and restore beside pg_dump and pg_restore. A benchmark, kept out of the test suite.

#include "benchdb.h"

#include "office/databasemaintenance.h"
#include "office/databasesetup.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/integritycheck.h"
#include "core/schema.h"
#include "core/sqlitefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
                // A sound bill: eight lines of 38.00 and a concession of b % 7 yuan, so the check
                // measures its reading, not the writing of a message for every bill.
                const qint64 concession = b % 7 * 10000;
                db.exec(QStringLiteral("insert into jzjl (jzid, ct_th, xfhj, jsfs, xf_ml, js_xj, ssje, syy, jzsj, jzrq, lch) "
                                       "values (:id, :th, :hj, '0', :ml, :hj, :hj, '收银员', :at, :d, :lch)"),
                        {{"id", id}, {"th", QStringLiteral("A%1").arg(b % 40)}, {"hj", qint64(3040000) - concession}, {"ml", concession},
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
// write took is the counter to watch, beside the same writes with no backup running (a durable
// commit waits for the disk anyway).
void tillWrites(benchmark::State &state, bool withBackup)
{
    History &h = history();
    const QString target = h.dir.filePath(QStringLiteral("busy.asp"));
    std::atomic<bool> stop{false};
    std::atomic<qint64> longestWaitUs{0};
    std::thread till([&] {
        cy::Database db(cy::DbConfig::sqlite(h.file));
        db.open();
        const QString line = QStringLiteral("insert into dcqrjl (ct_th, cd_bh, cd_mc, cd_jg) values ('A1', 'c1', '宫保鸡丁', 380000)");
        db.exec(line); // prepared before the timing starts
        while (!stop) {
            QElapsedTimer t;
            t.start();
            db.exec(line);
            longestWaitUs = std::max<qint64>(longestWaitUs, t.nsecsElapsed() / 1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    for (auto _ : state) {
        if (withBackup)
            cy::SqliteFile::snapshot(h.file, target);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    stop = true;
    till.join();
    state.counters["till_wait_max_ms"] = double(longestWaitUs) / 1000.0;
}

void SnapshotWhileTillWrites(benchmark::State &state)
{
    tillWrites(state, true);
}

void TillWritesAlone(benchmark::State &state)
{
    tillWrites(state, false);
}

void RestoreInPlace(benchmark::State &state)
{
    History &h = history();
    const QString source = h.dir.filePath(QStringLiteral("source.asp"));
    cy::SqliteFile::snapshot(h.file, source);
    cy::Database db(cy::DbConfig::sqlite(h.file));
    db.open();
    cy::DatabaseMaintenance m = cy::DatabaseMaintenance::unattended(db, h.paths, h.clock);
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
    cy::DatabaseMaintenance m = cy::DatabaseMaintenance::unattended(db, h.paths, h.clock);
    for (auto _ : state)
        m.compact();
}

// The same history on a server (CYGL_BENCH_PG_HOST, _PORT, _USER): the own export into a backup
// file and the restore from it, beside pg_dump -Fc and pg_restore --single-transaction of the same
// database, the floors they are measured against.
struct ServerHistory
{
    cy::DbConfig config;
    std::unique_ptr<cy::Database> db;
    QString pgBin = QStringLiteral("/usr/lib/postgresql/15/bin");

    ServerHistory()
    {
        config = cy::bench::freshServerDatabase(QStringLiteral("cygl_bench_maint"));
        db = std::make_unique<cy::Database>(config);
        db->openRaw(false);
        History &h = history();
        cy::Database file(cy::DbConfig::sqlite(h.file));
        file.open();
        cy::DatabaseMaintenance::unattended(file, h.paths, h.clock).copyInto(*db);
        // As the server's own vacuum leaves a settled history: its statistics made and its pages
        // marked all-visible, so that reads from an index alone need not visit the rows.
        for (const char *table : {"jzjl", "xfjl"})
            db->execScript(QStringLiteral("vacuum (analyze) %1").arg(QLatin1String(table)));
    }
    QStringList connection() const
    {
        return {QStringLiteral("-h"), config.host, QStringLiteral("-p"), QString::number(config.port), QStringLiteral("-U"),
                config.user, QStringLiteral("-d"), config.name};
    }
};

// Made at the first server benchmark; main() lets it go while the application still exists (its
// connection cannot be closed after that).
std::unique_ptr<ServerHistory> g_serverHistory;

ServerHistory *serverHistory(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("CYGL_BENCH_PG_HOST")) {
        state.SkipWithError("set CYGL_BENCH_PG_HOST (and _PORT, _USER) to measure on a server");
        return nullptr;
    }
    if (!g_serverHistory)
        g_serverHistory = std::make_unique<ServerHistory>();
    return g_serverHistory.get();
}

// `cygl check` on the history: the engine's check and every business rule, beside the quick
// check alone (QuickCheck) on the file and the join of the bills to their lines on the server.
void CheckEverything(benchmark::State &state)
{
    History &h = history();
    cy::Database db(cy::DbConfig::sqlite(h.file));
    db.open();
    qsizetype faults = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cy::DatabaseMaintenance::unattended(db, h.paths, h.clock).engineCheck());
        faults = cy::IntegrityCheck::run(db).size();
    }
    state.counters["faults"] = double(faults);
}

// The heaviest rule's floor: every bill joined with its lines and their sums per bill, charged
// and given, as the lines' index on their bill holds them (the sums are used, so that the server
// cannot leave them out). The check itself also reads each bill's amounts from its row.
const char *const kBillsJoinLines =
    "select count(*), sum(t.charged), sum(t.everything) from (select j.jzid, "
    "sum(case when x.sfzs = false then x.xfhj else 0 end) as charged, sum(x.xfhj) as everything "
    "from jzjl j join xfjl x on x.jzid = j.jzid group by j.jzid) t";

void BillsJoinLinesFloor(benchmark::State &state)
{
    History &h = history();
    cy::Database db(cy::DbConfig::sqlite(h.file));
    db.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.query(QString::fromLatin1(kBillsJoinLines)).count());
}

void ServerCheckEverything(benchmark::State &state)
{
    ServerHistory *s = serverHistory(state);
    if (!s)
        return;
    History &h = history();
    qsizetype faults = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cy::DatabaseMaintenance::unattended(*s->db, h.paths, h.clock).engineCheck());
        faults = cy::IntegrityCheck::run(*s->db).size();
    }
    state.counters["faults"] = double(faults);
}

void ServerBillsJoinLinesFloor(benchmark::State &state)
{
    ServerHistory *s = serverHistory(state);
    if (!s)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(s->db->query(QString::fromLatin1(kBillsJoinLines)).count());
}

void ServerExport(benchmark::State &state)
{
    ServerHistory *s = serverHistory(state);
    if (!s)
        return;
    History &h = history();
    cy::DatabaseMaintenance m = cy::DatabaseMaintenance::unattended(*s->db, h.paths, h.clock);
    const QString target = h.dir.filePath(QStringLiteral("server.asp"));
    for (auto _ : state)
        m.backup(target);
}

void PgDumpFloor(benchmark::State &state)
{
    ServerHistory *s = serverHistory(state);
    if (!s)
        return;
    const QString target = history().dir.filePath(QStringLiteral("server.dump"));
    for (auto _ : state)
        QProcess::execute(s->pgBin + QStringLiteral("/pg_dump"), s->connection() + QStringList{QStringLiteral("-Fc"), QStringLiteral("-f"), target});
}

void ServerRestore(benchmark::State &state)
{
    ServerHistory *s = serverHistory(state);
    if (!s)
        return;
    History &h = history();
    const QString source = h.dir.filePath(QStringLiteral("server.asp"));
    cy::DatabaseMaintenance m = cy::DatabaseMaintenance::unattended(*s->db, h.paths, h.clock);
    if (!QFileInfo::exists(source))
        m.backup(source);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(h.paths.databak()).removeRecursively();
        QDir().mkpath(h.paths.databak());
        state.ResumeTiming();
        m.restore(source); // the safety copy included, as the manager's restore does it
    }
}

void PgRestoreFloor(benchmark::State &state)
{
    ServerHistory *s = serverHistory(state);
    if (!s)
        return;
    const QString dump = history().dir.filePath(QStringLiteral("server.dump"));
    if (!QFileInfo::exists(dump))
        QProcess::execute(s->pgBin + QStringLiteral("/pg_dump"), s->connection() + QStringList{QStringLiteral("-Fc"), QStringLiteral("-f"), dump});
    for (auto _ : state)
        QProcess::execute(s->pgBin + QStringLiteral("/pg_restore"),
                          s->connection() + QStringList{QStringLiteral("--single-transaction"), QStringLiteral("-c"), dump});
}

} // namespace

BENCHMARK(ServerExport)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PgDumpFloor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ServerRestore)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PgRestoreFloor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(RawFileCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OnlineSnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(VacuumInto)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SnapshotWhileTillWrites)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TillWritesAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RestoreInPlace)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(QuickCheck)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BareVacuum)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(CheckAndCompact)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(CheckEverything)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BillsJoinLinesFloor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ServerCheckEverything)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ServerBillsJoinLinesFloor)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_serverHistory.reset();
    return 0;
}
