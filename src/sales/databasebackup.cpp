/*
 * Makes backups of the embedded database file. copyTo refuses a server database and the live file
 * itself, then has SqliteFile snapshot the live file into the target. backupOnExit names each
 * dated copy after the clock and also refreshes the standing copy under the application paths. The
 * automatic setting is taken from the first zdbf row by ID.
 */
#include "databasebackup.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/sqlitefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cy {

bool DatabaseBackup::available() const
{
    return m_db.isSqlite();
}

bool DatabaseBackup::automaticOn() const
{
    Rows r = m_db.query(QStringLiteral("select zd, lj from zdbf order by ID asc"));
    // Only the first zdbf row counts; with no row at all, automatic backup is off.
    return r.first() && r.toBool(0);
}

QString DatabaseBackup::automaticFolder() const
{
    Rows r = m_db.query(QStringLiteral("select zd, lj from zdbf order by ID asc"));
    return r.first() ? r.text(1) : QString();
}

QString DatabaseBackup::exitFolder()
{
    return QDir::home().filePath(QStringLiteral("青樾餐饮数据备份"));
}

QString DatabaseBackup::standingCopy() const
{
    return m_paths.file(QStringLiteral("databak/#databak#.asp"));
}

QString DatabaseBackup::stamp() const
{
    return m_clock.now().toString(QStringLiteral("yyyy-MM-dd-hhmm"));
}

void DatabaseBackup::copyTo(const QString &file)
{
    if (!available())
        throw UserError(QStringLiteral("服务器上的数据库请在服务器上备份。"));
    if (SqliteFile::sameDatabase(file, m_db.config().sqlitePath))
        throw UserError(QStringLiteral("不能选择正在使用的数据库文件。"));
    // A snapshot while other tills may write, written beside the target and renamed in.
    SqliteFile::snapshot(m_db.config().sqlitePath, file);
}

QStringList DatabaseBackup::backupOnExit(bool automatic)
{
    QStringList written;
    // The stamp is to the minute, so two exit backups within one minute write the same dated file,
    // the second replacing the first.
    const QString name = stamp() + QStringLiteral(".asp");
    if (automatic) {
        const QString dated = QDir(automaticFolder()).filePath(name);
        // A failing copy throws out of this method, so the copies after it are not made and no
        // list is returned.
        copyTo(dated);
        written << dated;
        copyTo(standingCopy());
        written << standingCopy();
        return written;
    }
    // Read before the dated copy is written, so the choice reflects the folder as it stood before
    // this backup.
    const bool existed = QFileInfo(exitFolder()).isDir();
    const QString dated = QDir(exitFolder()).filePath(name);
    copyTo(dated);
    written << dated;
    if (existed) {
        copyTo(standingCopy());
        written << standingCopy();
    }
    return written;
}

} // namespace cy
