#pragma once

// Database files as whole files, through SQLite's own means: a consistent snapshot of a file
// other tills are writing, the checks a backup must pass before it may replace anything, and
// copying a file's contents into a live database. Never a raw copy of a file in use.

#include <QString>
#include <QStringList>
#include <functional>

namespace cy {

class Database;
namespace schema {
struct Table;
}

// Pages (or rows) done and the total, as the work goes on.
using Progress = std::function<void(qint64 done, qint64 total)>;

namespace SqliteFile {

// Writes a backup file without ever leaving a partial one: `write` makes the file at the path it
// is given, beside `target`; it is then written to the disk and renamed over the target. A folder
// that cannot be made, or a DbError from `write`, throws UserError "无法写入备份文件：" + the path
// (and the engine's text).
void writeBeside(const QString &target, const std::function<void(const QString &tmp)> &write);

// Writes a consistent snapshot of the database file `source` to `target`: through the online
// backup interface on a connection of its own that holds one read transaction for the whole
// copy, so tills writing meanwhile neither wait long nor make it start again. The copy is
// written beside the target and renamed in only when complete; it is left in the ordinary
// rollback-journal mode, a single file. Throws UserError naming the target when it cannot be
// written (with the engine's text), and leaves no partial file.
void snapshot(const QString &source, const QString &target, const Progress &progress = {});

// Replaces the contents of the live database file `target` with those of the database file
// `source`, in place and as one write on the target: the tills keep their connections, wait while
// it runs and then see the new contents. The file itself is never deleted or copied over.
// Throws DbError with the engine's text; a failure leaves the target as it was.
void copyInto(const QString &source, const QString &target, const Progress &progress = {});

// Puts the prepared database file `prepared` (checked, closed) in the place of the database file
// `target`, then deletes `prepared`. A target that is a working database gets the prepared pages
// copied in place as one write (as copyInto: tills keep their connections and then see the new
// contents); a target that is missing or is no database at all (a damaged file nobody can use) is
// replaced by renaming the prepared file over it, its stale log files first removed.
void install(const QString &prepared, const QString &target, const Progress &progress = {});

// Whether SQLite opens the file as a database and reads its catalogue (its contents unchecked).
bool opensAsDatabase(const QString &file);

// The engine's full check of a file: "ok", or the problems it lists.
QString integrityCheck(const QString &file);

// Whether two paths name the same database file (the file itself or its -wal / -shm).
bool sameDatabase(const QString &a, const QString &b);

// Bulk copies between a server database and a database file of this system's schema (a server's
// backups, restores onto a server, moving a restaurant between the engines). Each table goes in
// ID order through the server's COPY on one side and prepared statements of SQLite itself on the
// other, not value by value through the driver. Values become what the receiving side keeps:
// yes/no as 0/1 and times as "yyyy-MM-dd HH:mm:ss" text in a file, booleans and timestamps on a
// server. `copied` hears of every batch of rows and may throw to give the copy up.
struct CopiedTable
{
    const schema::Table *table = nullptr;
    QStringList columns; // the columns both sides have
};
using RowsCopied = std::function<void(qint64 rows)>;

// Writes the rows of `tables` read from `server` (inside its snapshot) into the database file
// `file`, whose tables are there and empty, as one transaction on the file. Throws DbError.
void fillFromServer(const QString &file, Database &server, const QList<CopiedTable> &tables, const RowsCopied &copied);

// Adds the rows of `tables` of the database file `file` to `server`, inside the server's
// transaction, reading the file in one read transaction. Throws DbError (UserError for a text
// that no server column can keep).
void fillServer(Database &server, const QString &file, const QList<CopiedTable> &tables, const RowsCopied &copied);

} // namespace SqliteFile
} // namespace cy
