/*
 * Builds the pristine database and the working database of a program folder, on a SQLite file or
 * on a server. On a file, every database is first written to a "<path>.new" file beside its place
 * and renamed into place only when complete, so a failure leaves the old file as it was and
 * removes the partial one. On a server, the existing tables are refused unless forced; then
 * dropping, schema creation, pristine rows and any demonstration rows all run inside one outer
 * transaction. The pristine file is always written, on either engine, after the refusal checks
 * have passed.
 */
#include "databasesetup.h"

#include "demodata.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/password.h"
#include "core/rights.h"
#include "core/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cy {

namespace {

// Paths in messages are shown with the platform's own separators.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The empty suffix removes the database file itself. Removing its -wal, -shm and -journal
// companions as well keeps a stale log from being paired with a new file at the same path. Missing
// files are simply skipped.
void removeSqliteFiles(const QString &path)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// mkpath also succeeds when the folder already exists, so the writability check that follows is
// what catches a read-only folder.
void ensureWritableFolder(const QString &dir)
{
    if (!QDir().mkpath(dir))
        throw UserError(QStringLiteral("无法建立文件夹：%1").arg(shown(dir)));
    QFileInfo fi(dir);
    if (!fi.isWritable())
        throw UserError(QStringLiteral("文件夹不可写：%1").arg(shown(dir)));
}

// Moves a finished temporary file into place, replacing what was there.
void putInPlace(const QString &tmp, const QString &target)
{
    // The target and its companions are removed first because QFile::rename does not overwrite an
    // existing file. If the rename still fails, the temporary file is removed too, so nothing
    // half-written stays behind.
    removeSqliteFiles(target);
    if (!QFile::rename(tmp, target)) {
        removeSqliteFiles(tmp);
        throw UserError(QStringLiteral("无法写入数据库文件：%1").arg(shown(target)));
    }
}

} // namespace

// Gives operator "001" one granted passxm row per code in rights::codes() and writes the single
// row of each settings table. Automatic backup starts off, with an empty folder.
void DatabaseSetup::seedPristine(Database &db, const QString &adminPassword)
{
    Transaction tx(db);
    db.exec(QStringLiteral("insert into yhb (BH, czyxm, czymm, zw, czyzt, dlzt, mlsx, dzdx, zssx) "
                           "values (:bh, :xm, :mm, :zw, :zt, 0, :ml, :dz, :zs)"),
            {{"bh", QStringLiteral("001")},
             {"xm", QStringLiteral("系统管理员")},
             {"mm", password::hash(adminPassword)},
             {"zw", QStringLiteral("总经理")},
             {"zt", true},
             {"ml", QVariant::fromValue(Decimal(100))},
             {"dz", QVariant::fromValue(Decimal(0))},
             {"zs", QVariant::fromValue(Decimal(1000))}});
    for (const QString &code : rights::codes())
        db.exec(QStringLiteral("insert into passxm (BH, yhm, xmbh, qx) values (:bh, :yhm, :xm, :qx)"),
                {{"bh", QStringLiteral("001")}, {"yhm", QStringLiteral("系统管理员")}, {"xm", code}, {"qx", true}});
    db.exec(QStringLiteral("insert into bdwxx (dwmc, lxdh, cz, lxdz, frdb, gszh, email, wz) "
                           "values (:mc, '', '', '', '', '', '', '')"),
            {{"mc", QStringLiteral("青樾餐饮")}});
    db.exec(QStringLiteral("insert into ctcdwg (ctkd, ctgd, cdls, cdmczt, cdmcztys) values (100, 72, 5, 10, :ys)"),
            {{"ys", QStringLiteral("clBlue")}});
    db.exec(QStringLiteral("insert into zdbf (zd, lj) values (:zd, '')"), {{"zd", false}});
    tx.commit();
}

void DatabaseSetup::writePristineFile(const QString &path, const QString &adminPassword)
{
    const QString tmp = path + QStringLiteral(".new");
    // Clears leftovers of an earlier run that failed at this step.
    removeSqliteFiles(tmp);
    try {
        Database db(DbConfig::sqlite(tmp));
        db.openRaw(true);
        schema::create(db);
        seedPristine(db, adminPassword);
        // Closed before the rename so that its file and companions are complete and released.
        db.close();
    } catch (...) {
        removeSqliteFiles(tmp);
        throw;
    }
    putInPlace(tmp, path);
}

// Views are dropped before tables because they depend on them. Schema names are lowercased before
// the lookup, so this relies on existingViews and existingTables returning lowercase names. Tables
// that are not in schema::tables() are left alone, apart from db_schema.
void DatabaseSetup::dropAll(Database &db)
{
    Transaction tx(db);
    const QStringList views = schema::existingViews(db);
    for (const schema::View &v : schema::views())
        if (views.contains(v.name.toLower()))
            db.execScript(QStringLiteral("drop view %1").arg(v.name));
    const QStringList tables = schema::existingTables(db);
    for (const schema::Table &t : schema::tables())
        if (tables.contains(t.name.toLower()))
            db.execScript(QStringLiteral("drop table %1").arg(t.name));
    // db_schema is not among schema::tables(), so it is dropped separately.
    if (tables.contains(QStringLiteral("db_schema")))
        db.execScript(QStringLiteral("drop table db_schema"));
    tx.commit();
}

DatabaseSetup::Result DatabaseSetup::initProgramFolder(const AppPaths &paths, const Options &options, const Clock &clock)
{
    // Checked before anything is created, so an empty password writes nothing.
    if (options.adminPassword.isEmpty())
        throw UserError(QStringLiteral("默认操作员口令不能为空。"));
    const DbConfig config = DbConfig::forProgramFolder(paths);
    ensureWritableFolder(paths.firstData());
    ensureWritableFolder(paths.data());

    Result result;
    result.pristine = paths.pristineDatabase();

    if (config.engine == Engine::Sqlite) {
        const QString target = paths.database();
        // The existence check comes before the pristine file is written, so a refusal changes no
        // file.
        if (QFileInfo::exists(target) && !options.force)
            throw UserError(QStringLiteral("数据库文件已经存在：%1\n如要重新建立（原有数据将全部丢失），请加 --force。")
                                .arg(shown(target)));
        writePristineFile(result.pristine, options.adminPassword);

        // The working copy is built beside its place and moved in only when complete.
        const QString tmp = target + QStringLiteral(".new");
        removeSqliteFiles(tmp);
        if (!QFile::copy(result.pristine, tmp))
            throw UserError(QStringLiteral("无法写入数据库文件：%1").arg(shown(tmp)));
        // The owner's read and write bits are added so the working copy can be opened for writing
        // whatever permissions the copy carries.
        QFile::setPermissions(tmp, QFile::permissions(tmp) | QFile::WriteOwner | QFile::ReadOwner);
        // Demonstration rows go into the temporary copy, so the working file appears only with
        // them complete.
        if (options.demo) {
            try {
                Database db(DbConfig::sqlite(tmp));
                db.open();
                DemoData::populate(db, clock);
                db.close();
            } catch (...) {
                removeSqliteFiles(tmp);
                throw;
            }
        }
        putInPlace(tmp, target);
        result.working = shown(target);
        return result;
    }

    // A server: the schema goes into the named database, in one transaction with its rows.
    Database db(config);
    db.openRaw(false);
    const QStringList existing = schema::existingTables(db);
    // A server database that holds any table counts as existing, whether or not those tables
    // belong to this system.
    if (!existing.isEmpty()) {
        if (!options.force)
            throw UserError(QStringLiteral("%1 中已经有数据表。\n如要重新建立（原有数据将全部丢失），请加 --force。")
                                .arg(config.describe()));
    }
    writePristineFile(result.pristine, options.adminPassword);
    {
        Transaction tx(db);
        if (!existing.isEmpty())
            dropAll(db);
        schema::create(db);
        seedPristine(db, options.adminPassword);
        if (options.demo)
            DemoData::populate(db, clock);
        tx.commit();
    }
    result.working = config.describe();
    return result;
}

} // namespace cy
