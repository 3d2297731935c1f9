#include "databasemaintenance.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"
#include "core/sqlitefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace cy {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

qint64 rowsOf(Database &db, const QStringList &tables)
{
    qint64 n = 0;
    for (const QString &t : tables)
        n += Rows::toInt64(db.scalar(QStringLiteral("select count(*) from %1").arg(t)));
    return n;
}

QStringList declaredTables()
{
    QStringList out;
    for (const schema::Table &t : schema::tables())
        out << t.name;
    return out;
}

// `stem`.asp in the folder, or `stem`-2.asp, -3 … when that is taken: a second backup within
// one minute never replaces the first.
QString unusedName(const QDir &dir, const QString &stem)
{
    QString file = dir.filePath(stem + QStringLiteral(".asp"));
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = dir.filePath(QStringLiteral("%1-%2.asp").arg(stem).arg(n));
    return file;
}

const QRegularExpression kDatedBackup(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}-\\d{4})(?:-(\\d+))?\\.asp$"));

} // namespace

void DatabaseMaintenance::requireRight() const
{
    m_acting.require(m_db, rights::DataManagement);
}

QString DatabaseMaintenance::workingFile() const
{
    return m_db.isSqlite() ? m_db.config().sqlitePath : QString();
}

void DatabaseMaintenance::backup(const QString &fileIn, const Progress &progress)
{
    requireRight();
    const QString file = fileIn.trimmed();
    if (file.isEmpty())
        throw UserError(QStringLiteral("请选择路径。"));
    if ((m_db.isSqlite() && SqliteFile::sameDatabase(file, workingFile()))
        || SqliteFile::sameDatabase(file, m_paths.pristineDatabase()))
        throw UserError(QStringLiteral("不能选择正在使用的数据库文件。"));
    if (m_db.isSqlite())
        SqliteFile::snapshot(workingFile(), file, progress);
    else
        exportTo(m_db, file, progress);
}

QString DatabaseMaintenance::backupToFolder(const QString &folder, int keep)
{
    const QDir dir(folder);
    const QString file = unusedName(dir, m_clock.now().toString(QStringLiteral("yyyy-MM-dd-hhmm")));
    backup(file);
    if (keep > 0) {
        // Only the dated backups this command writes are ever deleted, oldest first: by the
        // minute in the name, then by the number a second backup within one minute gets.
        QList<std::pair<QString, QString>> dated; // (sort key, name)
        for (const QString &name : dir.entryList({QStringLiteral("*.asp")}, QDir::Files)) {
            const QRegularExpressionMatch m = kDatedBackup.match(name);
            if (m.hasMatch())
                dated.append({m.captured(1) + QStringLiteral("-%1").arg(m.captured(2).toInt(), 6, 10, QLatin1Char('0')), name});
        }
        std::sort(dated.begin(), dated.end());
        while (dated.size() > keep)
            QFile::remove(dir.filePath(dated.takeFirst().second));
    }
    return file;
}

void DatabaseMaintenance::checkBackup(const QString &file) const
{
    requireRight();
    const QString path = file.trimmed();
    if (path.isEmpty())
        throw UserError(QStringLiteral("请选择路径。"));
    if (m_db.isSqlite() && SqliteFile::sameDatabase(path, workingFile()))
        throw UserError(QStringLiteral("不能选择正在使用的数据库文件。"));
    if (!QFileInfo::exists(path) && QFileInfo(path).absoluteFilePath() == QFileInfo(lastCloseCopy()).absoluteFilePath())
        throw UserError(QStringLiteral("没有找到上次关闭软件前备份的数据。"));
    if (!QFileInfo(path).isFile())
        throw UserError(QStringLiteral("所选文件不存在：%1").arg(shown(path)));
    // Everything is read from the file, nothing written to it, before anything is replaced.
    Database backup(DbConfig::sqlite(path));
    schema::Conformance found;
    try {
        backup.openReadOnly();
        QStringList problems;
        Rows r = backup.query(QStringLiteral("pragma integrity_check"));
        while (r.next())
            if (r.text(0) != QLatin1String("ok"))
                problems << r.text(0);
        if (!problems.isEmpty())
            throw UserError(withDetails(QStringLiteral("备份文件已损坏，不能恢复：%1").arg(shown(path)),
                                        problems.mid(0, 10).join(QLatin1Char('\n'))));
        found = schema::conformance(backup);
    } catch (const DbError &e) {
        const QString engine = e.engineText().isEmpty() ? e.text() : e.engineText();
        throw UserError(withDetails(QStringLiteral("所选文件不是本系统的数据备份：%1\n%2").arg(shown(path), explainEngineText(engine)), engine));
    }
    switch (found.state) {
    case schema::Conformance::State::Ours:
        return;
    case schema::Conformance::State::NoVersion:
    case schema::Conformance::State::NotVersion:
        throw UserError(QStringLiteral("所选文件不是本系统的数据备份：%1").arg(shown(path)));
    case schema::Conformance::State::Newer:
        throw UserError(QStringLiteral("备份数据的版本比本程序新，不能恢复。"));
    case schema::Conformance::State::Incomplete:
        if (!found.missingTables.isEmpty())
            throw UserError(QStringLiteral("备份文件缺少数据表：%1").arg(found.missingTablesText()));
        throw UserError(QStringLiteral("备份文件缺少数据列：%1").arg(found.missingColumnsText()));
    }
}

QString DatabaseMaintenance::safetyCopy(const QString &label)
{
    // A second safety copy within the same minute never replaces the first.
    const QString file = unusedName(QDir(m_paths.databak()),
                                    QStringLiteral("%1-%2").arg(label, m_clock.now().toString(QStringLiteral("yyyy-MM-dd-hhmm"))));
    if (m_db.isSqlite() && !SqliteFile::opensAsDatabase(workingFile())) {
        // A working file that is no database any more (nothing could use it) is kept byte for
        // byte, in case a technician can still read something from it.
        if (!QFileInfo::exists(workingFile()))
            return QString();
        if (!QDir().mkpath(m_paths.databak()) || !QFile::copy(workingFile(), file))
            throw UserError(QStringLiteral("无法写入备份文件：%1").arg(shown(file)));
        return file;
    }
    backup(file);
    return file;
}

QString DatabaseMaintenance::restore(const QString &file, const Progress &progress)
{
    requireRight();
    checkBackup(file);
    const QString safety = safetyCopy(QStringLiteral("恢复前"));
    replaceWith(file.trimmed(), progress);
    return safety;
}

QString DatabaseMaintenance::initialise(const Progress &progress)
{
    requireRight();
    const QString pristine = m_paths.pristineDatabase();
    if (!QFileInfo::exists(pristine))
        throw UserError(QStringLiteral("原始数据库文件不存在：%1").arg(shown(pristine)));
    checkBackup(pristine);
    const QString safety = safetyCopy(QStringLiteral("初始化前"));
    replaceWith(pristine, progress);
    return safety;
}

QString DatabaseMaintenance::lastCloseCopy() const
{
    return m_paths.file(QStringLiteral("databak/#databak#.asp"));
}

void DatabaseMaintenance::replaceWith(const QString &source, const Progress &progress)
{
    if (m_db.inTransaction())
        throw DbError(QStringLiteral("数据恢复不能在事务中进行"));
    if (!m_db.isSqlite()) {
        importInto(m_db, source, progress);
        return;
    }
    // The new database is made beside the working one and must open as this system's (an older
    // backup upgraded, a server's given its indexes) and pass the engine's check before it takes
    // the working one's place. Each half of the work is half of the progress.
    const QString prepared = workingFile() + QStringLiteral(".restore");
    auto half = [&](int which) -> Progress {
        if (!progress)
            return {};
        return [&progress, which](qint64 done, qint64 total) {
            progress(which * total + done, 2 * std::max<qint64>(total, 1));
        };
    };
    auto discard = [&] {
        for (const char *side : {"", "-wal", "-shm", "-journal"})
            QFile::remove(prepared + QLatin1String(side));
    };
    discard();
    try {
        SqliteFile::snapshot(source, prepared, half(0));
        {
            Database db(DbConfig::sqlite(prepared));
            db.open();
        }
        const QString check = SqliteFile::integrityCheck(prepared);
        if (check != QLatin1String("ok"))
            throw UserError(withDetails(QStringLiteral("恢复的数据没有通过检查，原有数据没有改动。"), check));
        SqliteFile::install(prepared, workingFile(), half(1));
    } catch (...) {
        discard();
        throw;
    }
}

void DatabaseMaintenance::exportTo(Database &from, const QString &file, const Progress &progress)
{
    SqliteFile::writeBeside(file, [&](const QString &tmp) {
        {
            // The file gets the tables of this program; its rows come from the server below. Its
            // indexes are made where it becomes a working database (schema::ensureIndexes):
            // building them here would cost the backup more than copying the rows.
            Database out(DbConfig::sqlite(tmp));
            out.openRaw(true);
            out.execScript(QStringLiteral("pragma journal_mode = delete"));
            schema::create(out, schema::WithIndexes::No);
        }
        QList<SqliteFile::CopiedTable> tables;
        for (const schema::Table &t : schema::tables()) {
            QStringList columns;
            for (const schema::Column &c : t.columns)
                columns << c.name;
            tables.append({&t, columns});
        }
        // One snapshot of every table, while the tills go on.
        QList<std::pair<QString, qint64>> counters;
        from.snapshot([&] {
            const qint64 total = rowsOf(from, declaredTables());
            qint64 done = 0;
            SqliteFile::fillFromServer(tmp, from, tables, [&](qint64 rows) {
                done += rows;
                if (progress)
                    progress(done, total);
            });
            // Each table's counter as the server has it (the IDs of deleted rows are never
            // given again, and other rows may refer to them): never below the largest ID copied.
            for (const schema::Table &t : schema::tables())
                if (t.column(QStringLiteral("ID"))->kind == schema::Kind::Id)
                    counters.append({t.name, Rows::toInt64(from.scalar(
                                                 QStringLiteral("select pg_sequence_last_value(pg_get_serial_sequence(:t, 'id')::regclass)"),
                                                 {{"t", t.name}}))});
        });
        Database out(DbConfig::sqlite(tmp));
        out.openRaw(false);
        out.execScript(QStringLiteral("pragma journal_mode = delete"));
        out.transaction([&] {
            for (const auto &[table, last] : counters) {
                if (last <= 0)
                    continue;
                const Params p{{"t", table}, {"v", last}};
                if (out.exec(QStringLiteral("update sqlite_sequence set seq = :v where name = :t and seq < :v"), p) == 0
                    && !out.scalar(QStringLiteral("select 1 from sqlite_sequence where name = :t"), {{"t", table}}).isValid())
                    out.exec(QStringLiteral("insert into sqlite_sequence (name, seq) values (:t, :v)"), p);
            }
        });
    });
}

void DatabaseMaintenance::importInto(Database &into, const QString &source, const Progress &progress)
{
    Database from(DbConfig::sqlite(source));
    from.openReadOnly();
    const QStringList sourceTables = schema::existingTables(from);
    QHash<QString, qint64> counters; // SQLite's own counters, by table
    if (from.scalar(QStringLiteral("select 1 from sqlite_master where name = 'sqlite_sequence'")).isValid()) {
        Rows r = from.query(QStringLiteral("select name, seq from sqlite_sequence"));
        while (r.next())
            counters.insert(r.text(0).toLower(), Rows::toInt64(r.value(1)));
    }
    QStringList tables;
    for (const schema::Table &t : schema::tables())
        tables << t.name;
    // The schema version stays the program's: the tables of an older backup fit the newer schema.
    tables.removeAll(QStringLiteral("db_schema"));
    into.transaction([&] {
        if (!schema::existingTables(into).contains(QStringLiteral("db_schema")))
            schema::create(into);
        const QString all = tables.join(QStringLiteral(", "));
        // The tills wait at their next statement; they then see the restored data.
        into.execScript(QStringLiteral("lock table %1 in access exclusive mode").arg(all));
        into.execScript(QStringLiteral("truncate %1 restart identity").arg(all));
        QStringList present;
        for (const QString &t : tables)
            if (sourceTables.contains(t.toLower()))
                present << t;
        // As a restore of the server's own dump does, the rows go in before the indexes: an index
        // built once over all rows costs a fraction of one kept up row by row. The definitions
        // are read from the server (one the data kept plain stays plain) and made again below,
        // inside this transaction; the primary keys stay.
        QStringList rebuild;
        {
            Rows r = into.query(QStringLiteral(
                "select t.relname, quote_ident(c.relname), pg_get_indexdef(i.indexrelid) from pg_index i "
                "join pg_class c on c.oid = i.indexrelid join pg_class t on t.oid = i.indrelid "
                "join pg_namespace n on n.oid = t.relnamespace "
                "where n.nspname = current_schema() and not exists (select 1 from pg_constraint k where k.conindid = i.indexrelid)"));
            QStringList drops;
            while (r.next()) {
                if (!present.contains(r.text(0), Qt::CaseInsensitive))
                    continue;
                drops << r.text(1);
                rebuild << r.text(2);
            }
            if (!drops.isEmpty())
                into.execScript(QStringLiteral("drop index %1").arg(drops.join(QStringLiteral(", "))));
        }
        const qint64 total = rowsOf(from, present);
        qint64 done = 0;
        QList<SqliteFile::CopiedTable> copied;
        for (const schema::Table &t : schema::tables()) {
            if (!present.contains(t.name))
                continue;
            const QStringList have = schema::existingColumns(from, t.name);
            QStringList columns;
            for (const schema::Column &c : t.columns)
                if (have.contains(c.name.toLower()))
                    columns << c.name;
            copied.append({&t, columns});
        }
        SqliteFile::fillServer(into, source, copied, [&](qint64 rows) {
            done += rows;
            if (progress)
                progress(done, total);
        });
        for (const QString &statement : rebuild)
            into.execScript(statement);
        // Each table's counter goes on where the file's left off (SQLite's sqlite_sequence keeps
        // the IDs of deleted rows from being given again), never below the largest ID restored.
        for (const SqliteFile::CopiedTable &t : copied) {
            if (t.table->column(QStringLiteral("ID"))->kind != schema::Kind::Id)
                continue;
            const qint64 last = std::max(counters.value(t.table->name.toLower()),
                                         Rows::toInt64(from.scalar(QStringLiteral("select max(ID) from %1").arg(t.table->name))));
            if (last > 0)
                into.query(QStringLiteral("select setval(pg_get_serial_sequence(:t, 'id'), :v, true)"), {{"t", t.table->name}, {"v", last}});
        }
    });
}

void DatabaseMaintenance::copyInto(Database &target, const Progress &progress)
{
    if (target.isSqlite()) {
        // A file of this system's schema is what a backup is. It becomes a working database
        // now, with its indexes, rather than at the first till's start.
        backup(target.config().sqlitePath, progress);
        Database(target.config()).open();
        return;
    }
    const QString tmp = QDir(m_paths.databak()).filePath(QStringLiteral("迁移-%1.asp").arg(m_clock.now().toString(QStringLiteral("yyyy-MM-dd-hhmmss"))));
    backup(tmp, progress);
    try {
        importInto(target, tmp, progress);
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    QFile::remove(tmp);
}

void DatabaseMaintenance::compact()
{
    requireRight();
    if (m_db.inTransaction())
        throw DbError(QStringLiteral("压缩数据库不能在事务中进行"));
    if (m_db.isSqlite()) {
        const QString check = Rows::toText(m_db.scalar(QStringLiteral("pragma quick_check")));
        if (check != QLatin1String("ok"))
            throw UserError(QStringLiteral("数据库文件已损坏，请用备份恢复：%1").arg(check));
    }
    try {
        if (m_db.isSqlite()) {
            m_db.execScript(QStringLiteral("vacuum"));
            m_db.execScript(QStringLiteral("pragma wal_checkpoint(truncate)"));
            m_db.execScript(QStringLiteral("pragma optimize"));
        } else {
            // Never "vacuum full": it would lock the tills out.
            for (const schema::Table &t : schema::tables())
                m_db.execScript(QStringLiteral("vacuum (analyze) %1").arg(t.name));
        }
    } catch (const DbError &e) {
        throw UserError(QStringLiteral("压缩数据库失败！\n%1").arg(e.text()));
    }
}

QStringList DatabaseMaintenance::engineCheck(FileCheck depth)
{
    requireRight();
    QStringList problems;
    if (m_db.isSqlite()) {
        Rows r = m_db.query(depth == FileCheck::Full ? QStringLiteral("pragma integrity_check") : QStringLiteral("pragma quick_check"));
        while (r.next())
            if (r.text(0) != QLatin1String("ok"))
                problems << QStringLiteral("数据库文件检查：%1").arg(r.text(0));
        return problems;
    }
    const int version = schema::storedVersion(m_db);
    if (version != schema::Version)
        problems << QStringLiteral("数据库版本为 %1，本程序为 %2。").arg(version).arg(schema::Version);
    return problems;
}

DatabaseMaintenance::AutoBackup DatabaseMaintenance::autoBackup() const
{
    requireRight();
    Rows r = m_db.query(QStringLiteral("select zd, lj from zdbf order by ID asc limit 1"));
    AutoBackup a;
    if (r.first()) {
        a.on = r.toBool(0);
        a.folder = r.text(1);
    }
    return a;
}

void DatabaseMaintenance::setAutoBackup(const AutoBackup &setting)
{
    requireRight();
    QString folder = setting.folder.trimmed();
    if (folder.isEmpty())
        throw UserError(QStringLiteral("请选择自动备份的路径再保存。"));
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator()))
        folder += QLatin1Char('/');
    schema::checkText(QStringLiteral("自动备份路径"), folder, QStringLiteral("zdbf"), QStringLiteral("lj"));
    m_db.transaction([&] {
        const Params values{{"zd", setting.on}, {"lj", folder}};
        if (m_db.exec(QStringLiteral("update zdbf set zd = :zd, lj = :lj where ID = (select min(ID) from zdbf)"), values) == 0)
            m_db.exec(QStringLiteral("insert into zdbf (zd, lj) values (:zd, :lj)"), values);
    });
}

int DatabaseMaintenance::backupCount(const QString &folder)
{
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    int n = 0;
    QDirIterator it(folder, {QStringLiteral("*.asp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

void DatabaseMaintenance::refreshPlannerStatistics() noexcept
{
    if (!m_db.isSqlite() || m_db.inTransaction())
        return;
    try {
        m_db.execScript(QStringLiteral("pragma optimize"));
    } catch (...) {
    }
}

} // namespace cy
