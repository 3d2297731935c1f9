#pragma once

// Database maintenance on either engine: backups, restoring one, compacting and checking, and
// starting again from the pristine database — the back office's data page and `cygl` use the
// same operations. A backup is always a SQLite file of this system's schema (.asp), whatever the
// engine, so it restores on either engine and a restaurant can move between the file and a
// server. Restoring and initialising first check the source whole, then keep a safety copy; on a
// file the new database is made and checked beside the working one and only then takes its place
// (in place, as one write, so running tills keep their connections); on a server the tables are
// replaced in one transaction.

#include "core/acting.h"
#include "core/sqlitefile.h"

#include <QString>
#include <QStringList>

namespace cy {

class AppPaths;
class Clock;
class Database;
class Session;

class DatabaseMaintenance
{
public:
    // session: the logged-in operator, who must hold "xt_sjgl" for every operation.
    DatabaseMaintenance(Database &db, const AppPaths &paths, const Clock &clock, const Session &session)
        : DatabaseMaintenance(db, paths, clock, Acting(session))
    {
    }
    // For `cygl`, which the restaurant's administrator runs on the machine itself, without an
    // operator.
    static DatabaseMaintenance unattended(Database &db, const AppPaths &paths, const Clock &clock)
    {
        return DatabaseMaintenance(db, paths, clock, Acting::unattended());
    }

    // A consistent backup of the database to `file`, while tills go on working. Refuses the
    // working database and the pristine file as a target.
    void backup(const QString &file, const Progress &progress = {});
    // A dated backup (<yyyy-MM-dd-hhmm>.asp) in `folder`, keeping its newest `keep` backups
    // (0: all). Returns the file written.
    QString backupToFolder(const QString &folder, int keep = 0);

    // Whether `file` may replace the data: a SQLite file that passes the engine's integrity check
    // and holds every table and column of this system's schema at its version (one this program
    // wrote, not newer). Reads only; throws UserError with the message to show ("备份文件缺少数据表：ctdw").
    void checkBackup(const QString &file) const;

    // Replaces the data with the backup's after a safety copy in databak/; an older backup is
    // upgraded on the way. The working database need not open (a damaged file is kept byte for
    // byte as the safety copy). Returns the safety copy, empty when there was nothing to keep.
    QString restore(const QString &file, const Progress &progress = {});
    // The same from the pristine database. Returns the safety copy.
    QString initialise(const Progress &progress = {});
    // The copy the front desk left at its last close (databak/#databak#.asp).
    QString lastCloseCopy() const;

    // Checks the database and compacts it: SQLite's quick check (a damaged file is reported and
    // left alone), then vacuum, checkpoint and optimise; on a server vacuum and analyse of the
    // system's tables. Throws UserError "压缩数据库失败！" with the engine's text.
    void compact();
    // Lets SQLite's planner gather the statistics it lacks (cheap when it has them), so that it
    // can choose between the time range and the grouping indexes of the reports. Failures are
    // ignored: the next run tries again. Nothing to do on a server, which keeps its own.
    void refreshPlannerStatistics() noexcept;
    // The engine's own check: on a file SQLite's quick check (every page and record read, the
    // indexes not compared with their tables), or with Full its integrity check (which does
    // compare them, and takes many times longer on a year of history); on a server, the
    // connection and the schema version. Empty when all is well, else one line per problem.
    enum class FileCheck { Quick, Full };
    QStringList engineCheck(FileCheck depth = FileCheck::Quick);

    // The automatic backup setting (zdbf): on, and the folder (ending in a separator).
    struct AutoBackup
    {
        bool on = false;
        QString folder;
    };
    AutoBackup autoBackup() const;
    void setAutoBackup(const AutoBackup &setting);
    // How many backups (.asp) lie below the folder.
    static int backupCount(const QString &folder);

    // Copies this database into `target` (another engine's database, empty or of this system),
    // replacing its data: moving a restaurant between the file and a server.
    void copyInto(Database &target, const Progress &progress = {});

    // Refuses an operator without "xt_sjgl" (the page asks before its questions).
    void requireRight() const;

private:
    DatabaseMaintenance(Database &db, const AppPaths &paths, const Clock &clock, Acting acting)
        : m_db(db), m_paths(paths), m_clock(clock), m_acting(acting)
    {
    }
    QString safetyCopy(const QString &label);
    // Replaces the data in place with that of the SQLite file `source` (checked already).
    void replaceWith(const QString &source, const Progress &progress);
    // Writes every table of `from` into the new SQLite file `file` (a server's backup).
    static void exportTo(Database &from, const QString &file, const Progress &progress);
    // Replaces every table of `into` (a server) with those of the SQLite file `source`, in one
    // transaction; an empty server database gets the schema first.
    static void importInto(Database &into, const QString &source, const Progress &progress);
    QString workingFile() const;

    Database &m_db;
    const AppPaths &m_paths;
    const Clock &m_clock;
    Acting m_acting;
};

} // namespace cy
