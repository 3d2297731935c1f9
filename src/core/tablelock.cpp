/*
 * Locks dining-table rows in ctdw and the takeout advisory lock for the current transaction. It
 * refuses to run outside a transaction and returns at once on SQLite. Table numbers are sorted and
 * deduplicated so that select … for update takes the row locks in ascending order. The takeout
 * name is split off and gets its own transaction-scoped advisory lock, which is taken after the
 * rows.
 */
#include "tablelock.h"

#include "database.h"
#include "errors.h"
#include "tablestate.h"

namespace cy::TableLock {

namespace {

// The advisory lock of takeout, apart from the numbering series' keys.
constexpr qint64 kTakeoutLock = 0x63796800;

} // namespace

void lock(Database &db, QStringList tables)
{
    if (!db.inTransaction())
        throw DbError(QStringLiteral("餐台加锁必须在事务中进行"));
    if (db.isSqlite())
        return;
    bool takeout = false;
    QStringList names;
    Params params;
    // Sorting gives the ascending lock order that keeps overlapping callers from deadlocking; the
    // query's order by repeats it on the database side.
    tables.sort();
    tables.removeDuplicates();
    for (const QString &t : std::as_const(tables)) {
        if (t.isEmpty())
            continue;
        if (t == kTakeoutTable) {
            takeout = true;
            continue;
        }
        // Each table gets its own bound name built from the parameter count before the append, so
        // names and parameters stay paired: tables A1 and B2 give "in (:t0, :t1)".
        names << QStringLiteral(":t%1").arg(params.size());
        params.append({QStringLiteral("t%1").arg(params.size()), t});
    }
    if (!names.isEmpty())
        db.query(QStringLiteral("select ct_th from ctdw where ct_th in (%1) order by ct_th for update").arg(names.join(QStringLiteral(", "))),
                 params);
    // pg_advisory_xact_lock is released by PostgreSQL when the transaction ends, so no unlock call
    // is needed.
    if (takeout)
        db.query(QStringLiteral("select pg_advisory_xact_lock(:k)"), {{"k", kTakeoutLock}});
}

} // namespace cy::TableLock
