#include "sqlitefile.h"

#include "errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>

#include <unistd.h>

namespace cy::SqliteFile {

namespace {

struct Closer
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

// A copy between two connections; finishing one that did not complete rolls back what it wrote
// on the target, so a copy given up halfway (a failure, a progress report that throws) leaves the
// target as it was and its lock released.
struct BackupFinisher
{
    void operator()(sqlite3_backup *b) const { sqlite3_backup_finish(b); }
};
using Backup = std::unique_ptr<sqlite3_backup, BackupFinisher>;

Connection openFile(const QString &file, int flags)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, flags, nullptr);
    Connection c(raw);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("无法打开数据库文件：%1").arg(QDir::toNativeSeparators(file)),
                      raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString());
    sqlite3_busy_timeout(raw, 8000);
    return c;
}

QString engineText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Runs a statement and returns the first column of its rows, joined by new lines.
QString firstColumn(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("读取数据失败"), engineText(db));
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        out << (t ? QString::fromUtf8(t) : QString());
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("读取数据失败"), engineText(db));
    return out.join(QLatin1Char('\n'));
}

void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = error ? QString::fromUtf8(error) : engineText(db);
        sqlite3_free(error);
        throw DbError(QStringLiteral("数据库操作失败"), text);
    }
}

} // namespace

void snapshot(const QString &source, const QString &target, const Progress &progress)
{
    const QString shownTarget = QDir::toNativeSeparators(target);
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath()))
        throw UserError(QStringLiteral("无法写入备份文件：%1").arg(shownTarget));
    const QString tmp = target + QStringLiteral(".tmp");
    QFile::remove(tmp);
    try {
        Connection from = openFile(source, SQLITE_OPEN_READONLY);
        // One read transaction for the whole copy: the snapshot stays the same while tills write
        // (the write-ahead log keeps their pages apart), so the copy never starts over.
        exec(from.get(), "begin");
        firstColumn(from.get(), "select count(*) from sqlite_master");
        Connection to = openFile(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // The copy is a file of its own until it is complete and renamed in: no journal and no
        // waiting for the disk at every step; it is written out once at the end.
        exec(to.get(), "pragma journal_mode = off");
        exec(to.get(), "pragma synchronous = off");
        Backup backup(sqlite3_backup_init(to.get(), "main", from.get(), "main"));
        sqlite3_backup *b = backup.get();
        if (!b)
            throw DbError(QStringLiteral("备份数据库失败"), engineText(to.get()));
        int rc;
        do {
            rc = sqlite3_backup_step(b, 1024);
            if (progress) {
                const int total = sqlite3_backup_pagecount(b);
                progress(total - sqlite3_backup_remaining(b), total);
            }
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        backup.reset();
        if (rc != SQLITE_DONE)
            throw DbError(QStringLiteral("备份数据库失败"), QString::fromUtf8(sqlite3_errstr(rc)));
        exec(from.get(), "commit");
        // A backup is one file that opens anywhere, not a database waiting for its log.
        exec(to.get(), "pragma journal_mode = delete");
        to.reset();
        QFile written(tmp);
        if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
            throw DbError(QStringLiteral("备份数据库失败"), written.errorString());
    } catch (const DbError &e) {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
        throw UserError(QStringLiteral("无法写入备份文件：%1\n%2").arg(shownTarget, e.text()));
    }
    QFile::remove(target);
    if (!QFile::rename(tmp, target)) {
        QFile::remove(tmp);
        throw UserError(QStringLiteral("无法写入备份文件：%1").arg(shownTarget));
    }
}

void copyInto(const QString &source, const QString &target, const Progress &progress)
{
    Connection from = openFile(source, SQLITE_OPEN_READONLY);
    Connection to = openFile(target, SQLITE_OPEN_READWRITE);
    Backup backup(sqlite3_backup_init(to.get(), "main", from.get(), "main"));
    sqlite3_backup *b = backup.get();
    if (!b)
        throw DbError(QStringLiteral("恢复数据失败"), engineText(to.get()));
    // The target's write lock is taken at the first step and held to the end, so the pages are
    // replaced as one write: nobody reads a half-restored database.
    int rc;
    int waited = 0;
    do {
        rc = sqlite3_backup_step(b, 256);
        if (progress) {
            const int total = sqlite3_backup_pagecount(b);
            progress(total - sqlite3_backup_remaining(b), total);
        }
        // A till in the middle of a write: wait for it, as its own statements would, then give up.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            sqlite3_sleep(20);
            if ((waited += 20) > 8000)
                break;
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    backup.reset();
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("恢复数据失败"), QString::fromUtf8(sqlite3_errstr(rc)));
}

Inspection inspect(const QString &file)
{
    Inspection out;
    if (!QFileInfo(file).isFile()) {
        out.problem = QStringLiteral("文件不存在");
        return out;
    }
    try {
        Connection c = openFile(file, SQLITE_OPEN_READONLY);
        const QString check = firstColumn(c.get(), "pragma quick_check");
        if (check != QLatin1String("ok")) {
            out.problem = check;
            return out;
        }
        out.isDatabase = true;
        if (firstColumn(c.get(), "select count(*) from sqlite_master where type = 'table' and name = 'db_schema'") != QLatin1String("1"))
            return out;
        out.schemaVersion = firstColumn(c.get(), "select version from db_schema").section(QLatin1Char('\n'), 0, 0).toInt();
    } catch (const DbError &e) {
        out.isDatabase = false;
        out.problem = e.engineText().isEmpty() ? e.text() : e.engineText();
    }
    return out;
}

QString integrityCheck(const QString &file)
{
    Connection c = openFile(file, SQLITE_OPEN_READONLY);
    return firstColumn(c.get(), "pragma integrity_check");
}

bool sameDatabase(const QString &a, const QString &b)
{
    auto canonical = [](QString path) {
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            if (path.endsWith(QLatin1String(suffix)))
                path.chop(int(qstrlen(suffix)));
        const QFileInfo info(path);
        return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    };
    return canonical(a) == canonical(b);
}

} // namespace cy::SqliteFile
