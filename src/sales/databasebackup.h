#pragma once

// Copies of the database file: a consistent snapshot taken with the engine's own means while
// other tills may be writing, never a raw copy of a file in use. Only the embedded file is
// copied this way; a server database is backed up on the server.

#include <QString>
#include <QStringList>

namespace cy {

class AppPaths;
class Clock;
class Database;

class DatabaseBackup
{
public:
    DatabaseBackup(Database &db, const AppPaths &paths, const Clock &clock)
        : m_db(db), m_paths(paths), m_clock(clock)
    {
    }

    // Whether this database can be copied here (the embedded file).
    bool available() const;
    // The automatic backup setting (zdbf): on, and the folder it copies to.
    bool automaticOn() const;
    QString automaticFolder() const;
    // The folder the front desk offers on exit: "青樾餐饮数据备份" in the operator's home.
    static QString exitFolder();
    // databak/#databak#.asp, refreshed at every backup.
    QString standingCopy() const;
    // now as "yyyy-MM-dd-hhmm", the name of a dated copy.
    QString stamp() const;

    // Writes a snapshot of the database to file, replacing it. Throws DbError or UserError.
    void copyTo(const QString &file);

    // The backup as the front desk makes it on exit. automatic: the zdbf setting is on; copies
    // to its folder and the standing copy. Otherwise (the operator said yes): to the exit
    // folder, and to the standing copy only when that folder already existed. Returns the
    // files written; throws when a copy failed.
    QStringList backupOnExit(bool automatic);

private:
    Database &m_db;
    const AppPaths &m_paths;
    const Clock &m_clock;
};

} // namespace cy
