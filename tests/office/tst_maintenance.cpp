// Database maintenance on the engine under test: a backup while another till writes holds what
// was committed and nothing else, a restore brings back exactly the backup and keeps a safety
// copy of what it replaced, every unusable source is refused with nothing replaced, a failure
// halfway leaves the data as it was, dated backups keep the newest few, compacting and starting
// again from the pristine data, and the right every operation needs.

#include "sales/salesfixture.h"

#include "fixtures/testmain.h"

#include "office/databasemaintenance.h"
#include "office/databasesetup.h"

#include "core/apppaths.h"
#include "core/schema.h"
#include "core/sqlitefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::refusal;

namespace {

// The demonstration restaurant with a program folder of its own for databak/ and firstdata/.
struct Office : cy::test::Floor
{
    explicit Office(const QString &op = QStringLiteral("001")) : Floor(op), paths(folder.path())
    {
        QDir().mkpath(paths.databak());
        QDir().mkpath(paths.firstData());
        DatabaseSetup::writePristineFile(paths.pristineDatabase(), QStringLiteral("947"));
    }
    DatabaseMaintenance service() { return DatabaseMaintenance(db.db(), paths, clock, session); }
    QString file(const QString &name) const { return folder.filePath(name); }

    // A row only this test writes, to tell the data of one moment from another's.
    void mark(const QString &text, Database *on = nullptr)
    {
        (on ? *on : db.db()).exec(QStringLiteral("insert into gzbb (bz) values (:nr)"), {{"nr", text}});
    }
    QStringList marks(Database *on = nullptr)
    {
        QStringList out;
        Rows r = (on ? *on : db.db()).query(QStringLiteral("select bz from gzbb order by ID"));
        while (r.next())
            out << r.text(0);
        return out;
    }
    // Rows of every table of the system, to compare two databases whole.
    static QMap<QString, qint64> counts(Database &d)
    {
        QMap<QString, qint64> out;
        for (const schema::Table &t : schema::tables())
            if (t.name != QLatin1String("db_schema"))
                out.insert(t.name, Rows::toInt64(d.scalar(QStringLiteral("select count(*) from %1").arg(t.name))));
        return out;
    }

    // Every value of the tables with times, yes/no, amounts and pictures, as text.
    static QString values(Database &d)
    {
        QStringList out;
        for (const char *t : {"ktjl", "dcqrjl", "hyzl", "cdxm", "zdbf", "yhb"}) {
            Rows r = d.query(QStringLiteral("select * from %1 order by ID").arg(QString::fromLatin1(t)));
            while (r.next())
                for (int c = 0; c < r.columnCount(); ++c)
                    out << r.text(c);
        }
        return out.join(QLatin1Char('|'));
    }

    // The working database file and its log as they lie on the disk (empty on a server).
    QByteArray fileBytes() const
    {
        if (db.config().engine != Engine::Sqlite)
            return QByteArray();
        QByteArray out;
        for (const QString &f : {db.config().sqlitePath, db.config().sqlitePath + QStringLiteral("-wal")}) {
            QFile file(f);
            if (file.open(QIODevice::ReadOnly))
                out += file.readAll();
        }
        return out;
    }

    QTemporaryDir folder;
    AppPaths paths;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT

private slots:
    void backupHoldsCommittedDataWhileAnotherTillWrites()
    {
        Office o;
        o.mark(QStringLiteral("备份前"));
        // A second till in the middle of its write: the backup neither waits for it nor holds it.
        auto till = o.db.openSecond();
        till->beginTransaction();
        o.mark(QStringLiteral("未提交"), till.get());
        QList<qint64> seen;
        const QString file = o.file(QStringLiteral("备份/一.asp"));
        o.service().backup(file, [&](qint64 done, qint64 total) { seen << done << total; });
        till->commitTransaction();

        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.at(seen.size() - 2), seen.last()); // the progress ends at its total
        QCOMPARE(SqliteFile::integrityCheck(file), QStringLiteral("ok"));
        QVERIFY(!QFile::exists(file + QStringLiteral(".tmp")));
        Database copy(DbConfig::sqlite(file));
        copy.openReadOnly();
        QCOMPARE(o.marks(&copy), QStringList{QStringLiteral("备份前")});
        QCOMPARE(schema::storedVersion(copy), schema::Version);
        QMap<QString, qint64> expected = Office::counts(o.db.db());
        expected[QStringLiteral("gzbb")] -= 1; // the row committed after the snapshot
        QCOMPARE(Office::counts(copy), expected);
    }

    void restoreBringsBackTheBackupAndKeepsWhatItReplaced()
    {
        Office o;
        // Texts and pictures with every byte the engines' bulk copies escape must come back as
        // they were: tabs, new lines, backslashes, quotes, a zero byte in a picture, an empty picture.
        const QString special = QStringLiteral("备份前\t\\N\n'\"%_\r\\");
        o.mark(special);
        QByteArray picture;
        for (int b = 255; b >= 0; --b)
            picture += char(b);
        o.db->exec(QStringLiteral("update cdxm set cd_tp = :p where ID = (select min(ID) from cdxm)"), {{"p", picture}});
        o.db->exec(QStringLiteral("update cdxm set cd_tp = :p where ID = (select max(ID) from cdxm)"), {{"p", QByteArray("")}});
        auto pictures = [&] {
            QList<QByteArray> out;
            Rows r = o.db->query(QStringLiteral("select cd_tp from cdxm order by ID"));
            while (r.next())
                out << (r.value(0).isNull() ? QByteArray("<none>") : r.value(0).toByteArray());
            return out;
        };
        const QList<QByteArray> picturesBefore = pictures();
        QCOMPARE(picturesBefore.first(), picture);
        const QString before = Office::values(o.db.db());
        const QString file = o.file(QStringLiteral("一.asp"));
        // The window repaints while the work reports progress, and its timers may read through
        // the same connection then: progress comes only while the connection is free.
        const qint64 tables = o.count(QStringLiteral("select count(*) from ctdw"));
        auto readsMeanwhile = [&] { QCOMPARE(o.count(QStringLiteral("select count(*) from ctdw")), tables); };
        o.service().backup(file, [&](qint64, qint64) { readsMeanwhile(); });
        o.mark(QStringLiteral("备份后"));
        o.db->exec(QStringLiteral("update hyzl set hy_kje = hy_kje + 10000, zk = not zk"));
        auto till = o.db.openSecond();
        QCOMPARE(o.marks(till.get()).size(), 2);

        QList<qint64> seen;
        const QString safety = o.service().restore(file, [&](qint64 done, qint64 total) {
            seen << done << total;
            readsMeanwhile();
        });
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.at(seen.size() - 2), seen.last());
        QCOMPARE(o.marks(), QStringList{special});
        QCOMPARE(Office::values(o.db.db()), before);
        QCOMPARE(pictures(), picturesBefore);
        // Another till keeps its connection and sees the restored data.
        QCOMPARE(o.marks(till.get()), QStringList{special});
        // New rows go on after the restored ones, on either engine.
        o.mark(QStringLiteral("恢复后"), till.get());
        QCOMPARE(o.marks(), (QStringList{special, QStringLiteral("恢复后")}));

        QVERIFY(safety.startsWith(o.paths.databak()));
        QVERIFY(QFileInfo(safety).fileName().startsWith(QStringLiteral("恢复前-2024-03-15-1830")));
        Database kept(DbConfig::sqlite(safety));
        kept.openReadOnly();
        QCOMPARE(o.marks(&kept), (QStringList{special, QStringLiteral("备份后")}));
        // A second restore within the same minute keeps the first safety copy.
        const QString second = o.service().restore(file);
        QVERIFY(second != safety);
        QCOMPARE(o.marks(&kept), (QStringList{special, QStringLiteral("备份后")}));
        Database keptToo(DbConfig::sqlite(second));
        keptToo.openReadOnly();
        QCOMPARE(o.marks(&keptToo), (QStringList{special, QStringLiteral("恢复后")}));
    }

    void unusableSourcesAreRefusedAndNothingIsReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty path") << "empty" << "请选择路径。";
        QTest::newRow("text file") << "text" << "所选文件不是本系统的数据备份：";
        QTest::newRow("truncated backup") << "truncated" << "";
        QTest::newRow("another program's database") << "foreign" << "所选文件不是本系统的数据备份：";
        // A file with a version row like ours and one table named like ours.
        QTest::newRow("version table and one table") << "fake" << "备份文件缺少数据表：ctdw、fwlx、jfbz、cdfl、cdxm 等 69 个";
        QTest::newRow("a column missing") << "column" << "备份文件缺少数据列：xfjl.tcds";
        QTest::newRow("a version this program never wrote") << "abc" << "所选文件不是本系统的数据备份：";
        QTest::newRow("missing file") << "missing" << "所选文件不存在：";
        QTest::newRow("newer version") << "newer" << "备份数据的版本比本程序新，不能恢复。";
        QTest::newRow("no copy from the last close") << "lastclose" << "没有找到上次关闭软件前备份的数据。";
        QTest::newRow("the working database") << "working" << "不能选择正在使用的数据库文件。";
        QTest::newRow("its write-ahead log") << "wal" << "不能选择正在使用的数据库文件。";
    }
    void unusableSourcesAreRefusedAndNothingIsReplaced()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Office o;
        if ((kind == QLatin1String("working") || kind == QLatin1String("wal")) && !o.db->isSqlite())
            QSKIP("a server database has no file to choose");
        o.mark(QStringLiteral("现有"));
        QString source = o.file(QStringLiteral("源.asp"));
        if (kind == QLatin1String("empty")) {
            source = QStringLiteral("  ");
        } else if (kind == QLatin1String("text")) {
            writeFile(source, "这不是数据库\n");
        } else if (kind == QLatin1String("truncated")) {
            o.service().backup(source);
            QFile f(source);
            QVERIFY(f.resize(f.size() / 2));
        } else if (kind == QLatin1String("foreign")) {
            Database other(DbConfig::sqlite(source));
            other.openRaw(true);
            other.execScript(QStringLiteral("create table notes (ID integer primary key, body text)"));
        } else if (kind == QLatin1String("fake") || kind == QLatin1String("abc")) {
            Database other(DbConfig::sqlite(source));
            other.openRaw(true);
            other.execScript(QStringLiteral("create table db_schema (version integer)"));
            other.execScript(kind == QLatin1String("fake") ? QStringLiteral("insert into db_schema values (10)")
                                                           : QStringLiteral("insert into db_schema values ('abc')"));
            other.execScript(QStringLiteral("create table jzjl (x integer)"));
        } else if (kind == QLatin1String("column")) {
            o.service().backup(source);
            Database other(DbConfig::sqlite(source));
            other.openRaw(false);
            other.execScript(QStringLiteral("alter table xfjl drop column tcds"));
        } else if (kind == QLatin1String("newer")) {
            o.service().backup(source);
            Database later(DbConfig::sqlite(source));
            later.openRaw(false);
            later.exec(QStringLiteral("update db_schema set version = :v"), {{"v", schema::Version + 1}});
        } else if (kind == QLatin1String("lastclose")) {
            source = o.service().lastCloseCopy();
        } else if (kind == QLatin1String("working")) {
            source = o.db.config().sqlitePath;
        } else if (kind == QLatin1String("wal")) {
            source = o.db.config().sqlitePath + QStringLiteral("-wal");
        }
        const QMap<QString, qint64> before = Office::counts(o.db.db());
        const QByteArray bytes = o.fileBytes();
        const QString refused = refusal([&] { o.service().restore(source); });
        if (kind == QLatin1String("truncated")) // the engine finds the damage in one way or another
            QVERIFY2(refused.startsWith(QStringLiteral("备份文件已损坏，不能恢复：")) || refused.startsWith(QStringLiteral("所选文件不是本系统的数据备份：")),
                     qPrintable(refused));
        else
            QVERIFY2(refused.startsWith(message), qPrintable(refused));
        QCOMPARE(Office::counts(o.db.db()), before);
        QCOMPARE(o.marks(), QStringList{QStringLiteral("现有")});
        QCOMPARE(o.fileBytes(), bytes);
        QVERIFY(QDir(o.paths.databak()).entryList({QStringLiteral("恢复前*")}).isEmpty());
        QVERIFY(!QFile::exists(o.db.config().sqlitePath + QStringLiteral(".restore")));
    }

    void backupTargetsThatWouldReplaceADatabaseAreRefused()
    {
        Office o;
        QCOMPARE(refusal([&] { o.service().backup(QString()); }), QStringLiteral("请选择路径。"));
        QCOMPARE(refusal([&] { o.service().backup(o.paths.pristineDatabase()); }), QStringLiteral("不能选择正在使用的数据库文件。"));
        if (o.db->isSqlite())
            QCOMPARE(refusal([&] { o.service().backup(o.db.config().sqlitePath); }), QStringLiteral("不能选择正在使用的数据库文件。"));
        QCOMPARE(SqliteFile::integrityCheck(o.paths.pristineDatabase()), QStringLiteral("ok"));
        // A folder that cannot be written: the path named, no partial file left.
        const QString blocked = o.file(QStringLiteral("只读"));
        writeFile(blocked, "a file where the folder should be");
        const QString target = blocked + QStringLiteral("/备份.asp");
        QVERIFY(refusal([&] { o.service().backup(target); }).startsWith(QStringLiteral("无法写入备份文件：")));
        QVERIFY(!QFile::exists(target) && !QFile::exists(target + QStringLiteral(".tmp")));
    }

    void restoreFailingHalfwayLeavesTheDataAsItWas()
    {
        Office o;
        // Enough rows that the copy goes in several steps.
        o.db->transaction([&] {
            for (int i = 0; i < 1500; ++i)
                o.mark(QString(2000, QLatin1Char('x')));
        });
        const QString file = o.file(QStringLiteral("一.asp"));
        o.service().backup(file);
        o.mark(QStringLiteral("备份后"));
        const QMap<QString, qint64> before = Office::counts(o.db.db());
        // The failure strikes in the middle of the replacing, after part of the data went in (on
        // a file the second half of the work: the first makes the new database beside).
        int steps = 0;
        const bool staged = o.db->isSqlite();
        const QString failed = refusal([&] {
            try {
                o.service().restore(file, [&](qint64 done, qint64 total) {
                    ++steps;
                    if (staged ? done * 4 >= total * 3 : done * 2 >= total)
                        throw DbError(QStringLiteral("恢复数据失败"), QStringLiteral("simulated failure"));
                });
            } catch (const DbError &e) {
                throw UserError(e.text());
            }
        });
        QVERIFY2(failed.startsWith(QStringLiteral("恢复数据失败")), qPrintable(failed));
        QVERIFY(steps >= 1);
        QCOMPARE(Office::counts(o.db.db()), before);
        QCOMPARE(o.marks().last(), QStringLiteral("备份后"));
        auto till = o.db.openSecond();
        QCOMPARE(Office::counts(*till), before);
        if (o.db->isSqlite())
            QCOMPARE(SqliteFile::integrityCheck(o.db.config().sqlitePath), QStringLiteral("ok"));
    }

    // The working file is no working database any more (text over it, or another program's
    // file): the restore does not need it to open, keeps it byte for byte and puts the backup in.
    void restoreOverABrokenWorkingFile_data()
    {
        QTest::addColumn<bool>("sqliteFile");
        QTest::newRow("text over the database") << false;
        QTest::newRow("another program's database in its place") << true;
    }
    void restoreOverABrokenWorkingFile()
    {
        QFETCH(bool, sqliteFile);
        Office o;
        if (!o.db->isSqlite())
            QSKIP("a server has no file to break");
        o.mark(QStringLiteral("备份"));
        const QString file = o.file(QStringLiteral("一.asp"));
        o.service().backup(file);
        const DbConfig config = o.db.config();
        o.db->close();
        for (const char *side : {"", "-wal", "-shm"})
            QFile::remove(config.sqlitePath + QLatin1String(side));
        if (sqliteFile) {
            Database other(config);
            other.openRaw(true);
            other.execScript(QStringLiteral("create table db_schema (version integer)"));
            other.execScript(QStringLiteral("insert into db_schema values (10)"));
            other.execScript(QStringLiteral("create table jzjl (x integer)"));
            other.execScript(QStringLiteral("pragma journal_mode = delete"));
        } else {
            writeFile(config.sqlitePath, QByteArray("坏了\n").repeated(1000));
        }
        QFile broken(config.sqlitePath);
        QVERIFY(broken.open(QIODevice::ReadOnly));
        const QByteArray bytes = broken.readAll();
        broken.close();
        QVERIFY_THROWS_EXCEPTION(DbError, Database(config).open());

        Database closed(config); // as cygl restore has it: never opened
        const QString safety = DatabaseMaintenance::unattended(closed, o.paths, o.clock).restore(file);
        if (sqliteFile) { // a database of its own: copied as databases are
            Database kept(DbConfig::sqlite(safety));
            kept.openReadOnly();
            QCOMPARE(schema::existingTables(kept), (QStringList{QStringLiteral("db_schema"), QStringLiteral("jzjl")}));
        } else {
            QFile kept(safety);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), bytes);
        }
        Database reopened(config);
        reopened.open();
        QCOMPARE(o.marks(&reopened), QStringList{QStringLiteral("备份")});
        QCOMPARE(SqliteFile::integrityCheck(config.sqlitePath), QStringLiteral("ok"));
    }

    // Every table's counter survives a backup and a restore on either engine, also of a table
    // whose rows are all gone: an ID once given is never given again (the kitchen-ticket journal
    // refers to the IDs of order lines since deleted).
    void countersSurviveBackupAndRestore()
    {
        Office o;
        auto next = [&](Database &d, const QString &table) {
            const QString column = table == QLatin1String("gzbb") ? QStringLiteral("bz") : QStringLiteral("ct_th");
            return d.insert(QStringLiteral("insert into %1 (%2) values ('Z99')").arg(table, column));
        };
        for (int i = 0; i < 4; ++i)
            next(o.db.db(), QStringLiteral("gzbb"));
        const qint64 lastOpen = next(o.db.db(), QStringLiteral("gzbb"));
        o.db->exec(QStringLiteral("delete from gzbb where ID > :id"), {{"id", lastOpen - 3}});
        const qint64 lastLine = next(o.db.db(), QStringLiteral("dclsjl"));
        o.db->exec(QStringLiteral("delete from dclsjl"));

        const QString file = o.file(QStringLiteral("一.asp"));
        o.service().backup(file);
        {
            Database backup(DbConfig::sqlite(file));
            backup.openReadOnly();
            QCOMPARE(Rows::toInt64(backup.scalar(QStringLiteral("select seq from sqlite_sequence where name = 'gzbb'"))), lastOpen);
            QCOMPARE(Rows::toInt64(backup.scalar(QStringLiteral("select seq from sqlite_sequence where name = 'dclsjl'"))), lastLine);
        }
        next(o.db.db(), QStringLiteral("gzbb")); // after the backup: the restore takes it back
        o.service().restore(file);
        QCOMPARE(next(o.db.db(), QStringLiteral("gzbb")), lastOpen + 1);
        QCOMPARE(next(o.db.db(), QStringLiteral("dclsjl")), lastLine + 1);

        // A copy to another database file keeps them too (from a server: the server's counters).
        const QString fileDb = o.file(QStringLiteral("另一/cygl.asp"));
        QDir().mkpath(QFileInfo(fileDb).absolutePath());
        Database target(DbConfig::sqlite(fileDb));
        o.service().copyInto(target);
        target.open();
        QCOMPARE(next(target, QStringLiteral("gzbb")), lastOpen + 2);
        QCOMPARE(next(target, QStringLiteral("dclsjl")), lastLine + 2);
    }

    void olderBackupIsUpgradedAfterTheRestore()
    {
        Office o;
        const QString file = o.file(QStringLiteral("旧.asp"));
        o.service().backup(file);
        {
            Database old(DbConfig::sqlite(file));
            old.openRaw(false);
            old.exec(QStringLiteral("update db_schema set version = :v"), {{"v", schema::Version - 1}});
        }
        o.service().restore(file);
        QCOMPARE(schema::storedVersion(o.db.db()), schema::Version);
    }

    void datedBackupsKeepTheNewest()
    {
        Office o;
        const QString dir = o.file(QStringLiteral("定时"));
        QDir().mkpath(dir);
        writeFile(QDir(dir).filePath(QStringLiteral("手工.asp")), "kept");
        QStringList written;
        // Two in one minute, then two later: the second of a minute counts as the newer.
        for (int minutes : {0, 0, 1, 61}) {
            o.clock.set(cy::test::demoTime().addSecs(minutes * 60));
            written << QFileInfo(o.service().backupToFolder(dir, 3)).fileName();
        }
        QCOMPARE(written.at(1), QStringLiteral("2024-03-15-1200-2.asp"));
        QStringList left = QDir(dir).entryList({QStringLiteral("*.asp")}, QDir::Files, QDir::Name);
        QCOMPARE(left, (QStringList{QStringLiteral("2024-03-15-1200-2.asp"), QStringLiteral("2024-03-15-1201.asp"),
                                    QStringLiteral("2024-03-15-1301.asp"), QStringLiteral("手工.asp")}));
    }

    void compactKeepsEveryRow()
    {
        Office o;
        o.db->exec(QStringLiteral("delete from cdxm where ID in (select ID from cdxm order by ID limit 3)"));
        const QMap<QString, qint64> before = Office::counts(o.db.db());
        o.service().compact();
        QCOMPARE(Office::counts(o.db.db()), before);
        QVERIFY(o.service().engineCheck().isEmpty());
    }

    void initialiseStartsFromThePristineDataAfterASafetyCopy()
    {
        Office o;
        o.mark(QStringLiteral("营业数据"));
        const qint64 tables = o.count(QStringLiteral("select count(*) from ctdw"));
        QVERIFY(tables > 0);
        const QString safety = o.service().initialise();
        QCOMPARE(o.count(QStringLiteral("select count(*) from ctdw")), 0);
        QVERIFY(o.marks().isEmpty());
        QVERIFY(OperatorService(o.db.db()).findByNumber(QStringLiteral("001")).has_value());
        QVERIFY(QFileInfo(safety).fileName().startsWith(QStringLiteral("初始化前-")));
        Database kept(DbConfig::sqlite(safety));
        kept.openReadOnly();
        QCOMPARE(o.marks(&kept), QStringList{QStringLiteral("营业数据")});
        QCOMPARE(Rows::toInt64(kept.scalar(QStringLiteral("select count(*) from ctdw"))), tables);
    }

    void backupOfEitherEngineRestoresOnTheOther()
    {
        // The backup file is the same whatever the engine: a server's opens as a SQLite file
        // with every row, and fills a SQLite database; a file's fills this engine's database.
        Office o;
        o.mark(QStringLiteral("迁移"));
        const QString file = o.file(QStringLiteral("迁移.asp"));
        o.service().backup(file);
        Database asFile(DbConfig::sqlite(file));
        asFile.openReadOnly();
        QCOMPARE(Office::counts(asFile), Office::counts(o.db.db()));
        QCOMPARE(Office::values(asFile), Office::values(o.db.db()));

        const QString fileDb = o.file(QStringLiteral("另一/cygl.asp"));
        QDir().mkpath(QFileInfo(fileDb).absolutePath());
        Database target(DbConfig::sqlite(fileDb));
        o.service().copyInto(target);
        target.open();
        QCOMPARE(Office::counts(target), Office::counts(o.db.db()));
        // A working file has every index, whichever engine wrote the backup.
        qsizetype declared = 0;
        for (const schema::Table &t : schema::tables())
            declared += t.indexes.size();
        QCOMPARE(Rows::toInt64(target.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'index' and name like 'ix\\_%' escape '\\'"))),
                 qint64(declared));
        QCOMPARE(o.marks(&target), QStringList{QStringLiteral("迁移")});
    }

    // A server's backup writes its rows many to a statement and reads them in chunks: a table of
    // more rows than a chunk, whose texts hold tabs, backslashes and new lines and whose values
    // are empty here and there, comes out value for value, and the next number goes on after it.
    void serverBackupOfManyRowsIsExact()
    {
        Office o;
        if (o.db->isSqlite())
            QSKIP("a file's backup is a copy of its pages");
        o.db->exec(QStringLiteral(
            "insert into xfjl (jzid, cd_mc, tcly, jzsj, xfrq, xfhj, jf_sl, sfzs) select 'ZD' || g, "
            "case when g % 3 = 0 then E'宫保\\t鸡丁\\\\甲' when g % 3 = 1 then E'一\\n二' else null end, "
            "case when g % 7 = 0 then null else 'x' || g end, timestamp '2024-03-15 12:00:00' + g * interval '1 second', "
            "date '2024-03-15' + g % 30, g * 100, case when g % 5 = 0 then null else g end, g % 2 = 0 "
            "from generate_series(1, 20300) g"));
        const QString file = o.file(QStringLiteral("多.asp"));
        o.service().backup(file);
        Database asFile(DbConfig::sqlite(file));
        asFile.openReadOnly();
        const auto rows = [](Database &d) {
            QStringList out;
            Rows r = d.query(QStringLiteral("select ID, jzid, cd_mc, tcly, jzsj, xfrq, xfhj, jf_sl, sfzs from xfjl order by ID"));
            while (r.next()) {
                QStringList row;
                for (int c = 0; c < r.columnCount(); ++c)
                    row << (r.value(c).isNull() ? QStringLiteral("<null>") : r.text(c));
                out << row.join(QLatin1Char('|'));
            }
            return out;
        };
        const QStringList server = rows(o.db.db());
        QCOMPARE(server.size(), 20300);
        QCOMPARE(rows(asFile), server);
        QVERIFY(server.join(QLatin1Char('\n')).contains(QStringLiteral("宫保\t鸡丁\\甲")));
        QCOMPARE(Rows::toInt64(asFile.scalar(QStringLiteral("select seq from sqlite_sequence where name = 'xfjl'"))),
                 Rows::toInt64(o.db->scalar(QStringLiteral("select max(ID) from xfjl"))));
    }

    void automaticBackupSetting()
    {
        Office o;
        QCOMPARE(refusal([&] { o.service().setAutoBackup({true, QStringLiteral(" ")}); }),
                 QStringLiteral("请选择自动备份的路径再保存。"));
        o.service().setAutoBackup({true, o.file(QStringLiteral("自动"))});
        const DatabaseMaintenance::AutoBackup a = o.service().autoBackup();
        QVERIFY(a.on);
        QCOMPARE(a.folder, o.file(QStringLiteral("自动")) + QLatin1Char('/'));
        QCOMPARE(o.count(QStringLiteral("select count(*) from zdbf")), 1);

        const QString dir = o.file(QStringLiteral("计数"));
        QDir().mkpath(dir + QStringLiteral("/子"));
        for (const char *name : {"a.asp", "子/b.asp", "c.txt"})
            writeFile(dir + QLatin1Char('/') + QString::fromUtf8(name), "x");
        QCOMPARE(DatabaseMaintenance::backupCount(dir), 2);
    }

    void everyOperationNeedsTheRight()
    {
        Office o(QStringLiteral("002"));
        const QString denied = QStringLiteral("你没有该项操作的权限。");
        const QString file = o.file(QStringLiteral("一.asp"));
        DatabaseMaintenance::unattended(o.db.db(), o.paths, o.clock).backup(file); // cygl: no operator
        QCOMPARE(refusal([&] { o.service().backup(o.file(QStringLiteral("二.asp"))); }), denied);
        QCOMPARE(refusal([&] { o.service().restore(file); }), denied);
        QCOMPARE(refusal([&] { o.service().initialise(); }), denied);
        QCOMPARE(refusal([&] { o.service().compact(); }), denied);
        QCOMPARE(refusal([&] { o.service().setAutoBackup({true, o.file(QStringLiteral("自动"))}); }), denied);
        QVERIFY(!QFile::exists(o.file(QStringLiteral("二.asp"))));
        QVERIFY(QDir(o.paths.databak()).entryList(QDir::Files).isEmpty());
    }
};

CY_TEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
