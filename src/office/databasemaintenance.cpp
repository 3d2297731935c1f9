#include "databasemaintenance.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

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

// A value read from one engine as the other binds it for its column: a file keeps yes/no as 0/1
// and times as text, which a server will not take for its boolean and timestamp columns.
QVariant asColumn(schema::Kind kind, const QVariant &v)
{
    if (v.isNull())
        return v;
    switch (kind) {
    case schema::Kind::Bool:
        return Rows::toBool(v);
    case schema::Kind::DateTime:
        return Rows::toDateTime(v);
    case schema::Kind::Date:
        return Rows::toDateTime(v).date();
    case schema::Kind::Id:
    case schema::Kind::Int:
    case schema::Kind::Money:
    case schema::Kind::Number:
        return Rows::toInt64(v);
    case schema::Kind::Text:
        return Rows::toText(v);
    case schema::Kind::Blob:
        return v.toByteArray();
    }
    return v;
}

// Copies the rows of one table from `from` into `into`, in ID order, a chunk at a time, several
// rows to an insert. `columns` are the columns both sides have.
void copyTable(Database &from, Database &into, const schema::Table &t, const QStringList &columns, qint64 &done,
               qint64 total, const Progress &progress)
{
    if (columns.isEmpty())
        return;
    const QString list = columns.join(QStringLiteral(", "));
    const QString read = QStringLiteral("select %1 from %2 where ID > :last order by ID limit 2000").arg(list, t.name);
    const int perInsert = std::max<int>(1, 900 / int(columns.size()));
    qint64 last = std::numeric_limits<qint64>::min();
    const int idColumn = int(columns.indexOf(QStringLiteral("ID")));
    QList<schema::Kind> kinds;
    for (const QString &c : columns)
        kinds << t.column(c)->kind;
    for (;;) {
        Rows rows = from.query(read, {{"last", last}});
        if (rows.isEmpty())
            break;
        for (int start = 0; start < rows.count(); start += perInsert) {
            const int end = std::min(rows.count(), start + perInsert);
            QStringList tuples;
            Params params;
            for (int r = start; r < end; ++r) {
                QStringList marks;
                const QVariantList &row = rows.row(r);
                for (int c = 0; c < columns.size(); ++c) {
                    const QString name = QStringLiteral("v%1_%2").arg(r - start).arg(c);
                    marks << QLatin1Char(':') + name;
                    params.append({name, asColumn(kinds.at(c), row.at(c))});
                }
                tuples << QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
            }
            into.exec(QStringLiteral("insert into %1 (%2) values %3").arg(t.name, list, tuples.join(QStringLiteral(", "))),
                      params);
        }
        last = Rows::toInt64(rows.row(rows.count() - 1).at(idColumn));
        done += rows.count();
        if (progress)
            progress(done, total);
    }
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

const QRegularExpression kDatedBackup(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}-\\d{4})(?:-(\\d+))?\\.asp$"));

} // namespace

void DatabaseMaintenance::requireRight() const
{
    if (m_session)
        RightsStore(m_db).require(m_session->op().number, rights::DataManagement);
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
    const QString stamp = m_clock.now().toString(QStringLiteral("yyyy-MM-dd-hhmm"));
    QString file = dir.filePath(stamp + QStringLiteral(".asp"));
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = dir.filePath(QStringLiteral("%1-%2.asp").arg(stamp).arg(n));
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
    const QString path = file.trimmed();
    if (path.isEmpty())
        throw UserError(QStringLiteral("请选择路径。"));
    if (m_db.isSqlite() && SqliteFile::sameDatabase(path, workingFile()))
        throw UserError(QStringLiteral("不能选择正在使用的数据库文件。"));
    if (!QFileInfo::exists(path) && QFileInfo(path).absoluteFilePath() == QFileInfo(lastCloseCopy()).absoluteFilePath())
        throw UserError(QStringLiteral("没有找到上次关闭软件前备份的数据。"));
    const SqliteFile::Inspection i = SqliteFile::inspect(path);
    if (!i.isDatabase || i.schemaVersion <= 0)
        throw UserError(QStringLiteral("所选文件不是本系统的数据备份：%1").arg(shown(path)));
    if (i.schemaVersion > schema::Version)
        throw UserError(QStringLiteral("备份数据的版本比本程序新，不能恢复。"));
}

QString DatabaseMaintenance::safetyCopy(const QString &label)
{
    const QString file = QDir(m_paths.databak())
                             .filePath(QStringLiteral("%1-%2.asp").arg(label, m_clock.now().toString(QStringLiteral("yyyy-MM-dd-hhmm"))));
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
    if (m_db.isSqlite()) {
        SqliteFile::copyInto(source, workingFile(), progress);
        // An older backup gains what the program adds to the schema.
        if (schema::storedVersion(m_db) < schema::Version)
            schema::upgrade(m_db);
    } else {
        importInto(m_db, source, progress);
    }
}

void DatabaseMaintenance::exportTo(Database &from, const QString &file, const Progress &progress)
{
    const QString tmp = file + QStringLiteral(".tmp");
    QFile::remove(tmp);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw UserError(QStringLiteral("无法写入备份文件：%1").arg(shown(file)));
    try {
        Database out(DbConfig::sqlite(tmp));
        out.openRaw(true);
        out.execScript(QStringLiteral("pragma journal_mode = delete"));
        out.execScript(QStringLiteral("pragma synchronous = off")); // the file is renamed in only when complete
        schema::create(out);
        // One snapshot of every table, while the tills go on.
        from.snapshot([&] {
            const qint64 total = rowsOf(from, declaredTables());
            qint64 done = 0;
            out.transaction([&] {
                for (const schema::Table &t : schema::tables()) {
                    QStringList columns;
                    for (const schema::Column &c : t.columns)
                        columns << c.name;
                    copyTable(from, out, t, columns, done, total, progress);
                }
            });
        });
        out.close();
    } catch (const DbError &e) {
        QFile::remove(tmp);
        throw UserError(QStringLiteral("无法写入备份文件：%1\n%2").arg(shown(file), e.text()));
    }
    QFile::remove(file);
    if (!QFile::rename(tmp, file)) {
        QFile::remove(tmp);
        throw UserError(QStringLiteral("无法写入备份文件：%1").arg(shown(file)));
    }
}

void DatabaseMaintenance::importInto(Database &into, const QString &source, const Progress &progress)
{
    Database from(DbConfig::sqlite(source));
    from.openReadOnly();
    const QStringList sourceTables = schema::existingTables(from);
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
        const qint64 total = rowsOf(from, present);
        qint64 done = 0;
        for (const schema::Table &t : schema::tables()) {
            if (!present.contains(t.name))
                continue;
            const QStringList have = schema::existingColumns(from, t.name);
            QStringList columns;
            for (const schema::Column &c : t.columns)
                if (have.contains(c.name.toLower()))
                    columns << c.name;
            copyTable(from, into, t, columns, done, total, progress);
            // New rows continue after the largest ID restored.
            into.query(QStringLiteral("select setval(pg_get_serial_sequence(:t, 'id'), coalesce(max(ID), 1), max(ID) is not null) from %1")
                           .arg(t.name),
                       {{"t", t.name}});
        }
    });
}

void DatabaseMaintenance::copyInto(Database &target, const Progress &progress)
{
    if (target.isSqlite()) {
        // A file of this system's schema is what a backup is.
        backup(target.config().sqlitePath, progress);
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

QStringList DatabaseMaintenance::engineCheck()
{
    QStringList problems;
    if (m_db.isSqlite()) {
        Rows r = m_db.query(QStringLiteral("pragma integrity_check"));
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
