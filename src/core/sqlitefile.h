#pragma once

// Database files as whole files, through SQLite's own means: a consistent snapshot of a file
// other tills are writing, the checks a backup must pass before it may replace anything, and
// copying a file's contents into a live database. Never a raw copy of a file in use.

#include <QString>
#include <functional>

namespace cy {

// Pages (or rows) done and the total, as the work goes on.
using Progress = std::function<void(qint64 done, qint64 total)>;

namespace SqliteFile {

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

// What a file holds, read without writing to it.
struct Inspection
{
    bool isDatabase = false; // SQLite opens it and its quick check is "ok"
    QString problem;         // the engine's text when it is not
    int schemaVersion = 0;   // 0: not this system's schema
};
Inspection inspect(const QString &file);

// The engine's full check of a file: "ok", or the problems it lists.
QString integrityCheck(const QString &file);

// Whether two paths name the same database file (the file itself or its -wal / -shm).
bool sameDatabase(const QString &a, const QString &b);

} // namespace SqliteFile
} // namespace cy
