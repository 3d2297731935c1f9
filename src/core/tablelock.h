#pragma once

// The lock of a dining table's lines, open-table records and status is the table's own row in
// ctdw. Every write that reads a table's state and decides from it locks the rows of every table
// it touches first, in ascending table-number order (so two tills locking overlapping sets never
// deadlock), and only then reads. Takeout has a lock of its own. The locks hold until the
// transaction ends.
//
// On SQLite a write transaction already holds the file's write lock from its start, so these
// calls cost nothing there. Locks on series numbers (Numbering) are always taken after these.

#include <QStringList>

namespace cy {

class Database;

namespace TableLock {

// Locks the rows of these tables (duplicates and empty numbers ignored; the takeout name takes
// the takeout lock). Must be called inside a transaction.
void lock(Database &db, QStringList tables);
inline void lock(Database &db, const QString &table)
{
    lock(db, QStringList{table});
}

} // namespace TableLock
} // namespace cy
