// What one statement costs on the embedded database through the project's Database, beside the
// same statement through the engine's own interface on a connection of its own: a read of one
// row by key and an update of one row, both inside an open transaction so no commit is measured.
// Run build/bench/bench_statements; the ratio of each pair is the per-statement overhead.
// BM_Open: opening the file as the programs do at start, the check of its tables and columns
// included (the schema's own description is built once per process, before the first run).

#include "core/database.h"
#include "core/schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

struct File
{
    QTemporaryDir dir;
    QString path;
    File()
    {
        path = dir.filePath(QStringLiteral("statements.asp"));
        cy::Database db(cy::DbConfig::sqlite(path));
        db.openRaw(true);
        cy::schema::create(db);
        db.transaction([&] {
            for (int i = 0; i < 500; ++i)
                db.exec(QStringLiteral("insert into ctdw (ct_th, ct_zt) values (:th, '0')"),
                        {{"th", QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'))}});
        });
    }
};

File &file()
{
    static File f;
    return f;
}

const char *const kRead = "select ct_zt from ctdw where ct_th = :th";
const char *const kUpdate = "update ctdw set ct_zt = :zt where ct_th = :th";

void BM_ReadOneRow(benchmark::State &state)
{
    cy::Database db(cy::DbConfig::sqlite(file().path));
    db.open();
    const QString sql = QString::fromLatin1(kRead);
    int i = 0;
    for (auto _ : state) {
        cy::Rows r = db.query(sql, {{"th", QStringLiteral("T%1").arg(i++ % 500, 3, 10, QLatin1Char('0'))}});
        benchmark::DoNotOptimize(r.first());
    }
}
BENCHMARK(BM_ReadOneRow)->Unit(benchmark::kMicrosecond);

void BM_Open(benchmark::State &state)
{
    const QString path = file().path;
    for (auto _ : state) {
        auto db = std::make_unique<cy::Database>(cy::DbConfig::sqlite(path));
        db->open();
        state.PauseTiming(); // closing is not part of a start
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

void BM_ReadOneRowRaw(benchmark::State &state)
{
    sqlite3 *h = nullptr;
    sqlite3_open(file().path.toUtf8().constData(), &h);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v3(h, kRead, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    int i = 0;
    for (auto _ : state) {
        // The same work on the caller's side: the key made as text, the value read as text.
        const QByteArray key = QStringLiteral("T%1").arg(i++ % 500, 3, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":th"), key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
}
BENCHMARK(BM_ReadOneRowRaw)->Unit(benchmark::kMicrosecond);

void BM_UpdateOneRow(benchmark::State &state)
{
    cy::Database db(cy::DbConfig::sqlite(file().path));
    db.open();
    const QString sql = QString::fromLatin1(kUpdate);
    cy::Transaction tx(db);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            db.exec(sql, {{"zt", QString::number(i % 2)}, {"th", QStringLiteral("T%1").arg(i % 500, 3, 10, QLatin1Char('0'))}}));
        ++i;
    }
    // The transaction is rolled back when it goes.
}
BENCHMARK(BM_UpdateOneRow)->Unit(benchmark::kMicrosecond);

void BM_UpdateOneRowRaw(benchmark::State &state)
{
    sqlite3 *h = nullptr;
    sqlite3_open(file().path.toUtf8().constData(), &h);
    sqlite3_exec(h, "begin immediate", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v3(h, kUpdate, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    int i = 0;
    for (auto _ : state) {
        const QByteArray zt = QString::number(i % 2).toUtf8();
        const QByteArray key = QStringLiteral("T%1").arg(i % 500, 3, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":zt"), zt.constData(), int(zt.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":th"), key.constData(), int(key.size()), SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(sqlite3_step(st));
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        ++i;
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}
BENCHMARK(BM_UpdateOneRowRaw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
