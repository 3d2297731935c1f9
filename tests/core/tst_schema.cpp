// The schema as the engine under test holds it: every table and column in stored order, the
// positions windows read by, the views, and the upgrade of an older database.

#include "fixtures/testmain.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/password.h"
#include "core/schema.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <barrier>
#include <thread>

using namespace cy;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// Reads the whole file. A file that cannot be opened gives an empty array, so a missing file and
// an empty file compare equal.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns a database of today into one of version 3: without the kitchen-ticket journal of
// version 4 and the consumption lines' menu facts of version 11, and without a view and an index
// an upgrade also makes.
void makeVersion3(Database &db)
{
    // The view goes first, and the line-journal table and index next; each is something the
    // upgrade must create again. The reopen test checks both the table and the view afterwards.
    db.execScript(QStringLiteral("drop view dqdcqr"));
    db.execScript(QStringLiteral("drop table xdfsjl"));
    db.execScript(QStringLiteral("drop index ix_jzjl_jzid"));
    // Reads the column list from the schema declaration rather than naming columns, so any column
    // later declared with since above 3 is dropped too. The table must be declared; the returned
    // pointer is dereferenced without a check.
    for (const schema::Column &c : schema::table(QStringLiteral("xfjl"))->columns)
        if (c.since > 3)
            db.execScript(QStringLiteral("alter table xfjl drop column %1").arg(c.name));
    // The version row is lowered last, after the shape matches version 3. The next open then
    // reports 3 through versionFound() and runs every upgrade step from there.
    db.exec(QStringLiteral("update db_schema set version = 3"));
}

} // namespace

// Each slot builds its own TestDb when it writes. Only the slots that merely read share m_shared.
class TestSchema : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> m_shared; // one database for the read-only checks

private slots:
    // Destroys the shared database once every slot has run. The two slots that use it create it
    // lazily on their first data row.
    void cleanupTestCase() { m_shared.reset(); }

    // Checks each declared table against the live database in declared order. Declared names are
    // lowercased before the list comparison, and that comparison is order-sensitive: an extra,
    // missing or moved column fails it.
    void everyTableAndColumnInStoredOrder()
    {
        TestDb t(Seed::Schema);
        // Lists the tables once, outside the loop. Each declared table is then looked up in that
        // list.
        const QStringList tables = schema::existingTables(t.db());
        for (const schema::Table &decl : schema::tables()) {
            QVERIFY2(tables.contains(decl.name), qPrintable(decl.name));
            QStringList expected;
            for (const schema::Column &c : decl.columns)
                expected << c.name.toLower();
            QCOMPARE(schema::existingColumns(t.db(), decl.name), expected);
        }
        const QStringList views = schema::existingViews(t.db());
        // Each declared view must exist and must run a plain select on the engine under test.
        for (const schema::View &v : schema::views()) {
            QVERIFY2(views.contains(v.name), qPrintable(v.name));
            t->query(QStringLiteral("select * from %1").arg(v.name)); // runs on this engine
        }
    }

    // Columns that windows address by position in "select * from" results.
    void positionsReadByWindows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("column");
        // Positions count from zero, as QStringList::value() does on the result's column list.
        // Changing a table's declared column order changes these.
        const struct
        {
            const char *table;
            int position;
            const char *column;
        } rows[] = {
            {"dcqrjl", 7, "cd_jg"}, {"dcqrjl", 8, "cd_sl"},   {"dcqrjl", 11, "js_sl"}, {"dcqrjl", 12, "hj"},
            {"dcqrjl", 19, "sfzs"}, {"hyzl", 14, "hy_kje"},   {"hyzl", 21, "hy_ljsc"}, {"yhb", 0, "bh"},
            {"yhb", 1, "czyxm"},    {"yhb", 3, "zw"},         {"yhb", 4, "czyzt"},     {"yhb", 6, "mlsx"},
            {"yhb", 7, "dzdx"},     {"yhb", 8, "zssx"},       {"bdwxx", 0, "dwmc"},    {"spflb", 1, "flmc"},
            {"spflb", 2, "flid"},   {"spb", 1, "spbh"},       {"spb", 8, "jj"},        {"ckb", 2, "ckmc"},
            {"ckb", 6, "lxsj"},     {"kcb", 5, "jj"},         {"kcb", 6, "sl"},        {"kcb", 7, "hj"},
            {"rkzb", 2, "ysdh"},    {"rkzb", 8, "jbr"},       {"rkzb", 10, "bz"},      {"ckzb", 4, "ckzje"},
            {"ckzb", 9, "bz"},      {"yggzb", 1, "gzny"},     {"yggzb", 16, "sfgz"},   {"yggzb", 18, "zt"},
        };
        // Rows are named "table position", for example "dcqrjl 7", so a failure names the shifted
        // column.
        for (const auto &r : rows)
            QTest::addRow("%s %d", r.table, r.position) << QString::fromLatin1(r.table) << r.position
                                                         << QString::fromLatin1(r.column);
    }
    void positionsReadByWindows()
    {
        QFETCH(QString, table);
        QFETCH(int, position);
        QFETCH(QString, column);
        // Created on the first row and kept for the rest. Every row only reads, so one database
        // serves them all.
        if (!m_shared)
            m_shared = std::make_unique<TestDb>(Seed::Schema);
        Rows r = m_shared->db().query(QStringLiteral("select * from %1").arg(table));
        // value() gives an empty string for a position past the end. A table with too few columns
        // then fails the comparison instead of going out of range.
        QCOMPARE(r.columns().value(position).toLower(), column);
    }

    void yesNoColumnsAreNeverEmpty()
    {
        TestDb t(Seed::Schema);
        // Only the number and name are given, so gq, ty and sfdz take their column defaults.
        t->exec(QStringLiteral("insert into cdxm (cd_bh, cd_mc) values ('0001', :mc)"), {{"mc", QStringLiteral("米饭")}});
        Rows r = t->query(QStringLiteral("select gq, ty, sfdz from cdxm"));
        QVERIFY(r.first());
        // All three flags must be present and false. A NULL default would fail the first check
        // even though toBool() might read it as false.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!r.value(i).isNull());
            QCOMPARE(r.toBool(i), false);
        }
        // Written true and compared with true, as statements do.
        t->exec(QStringLiteral("update cdxm set gq = :v"), {{"v", true}});
        QCOMPARE(t->query(QStringLiteral("select cd_bh from cdxm where gq = true")).count(), 1);
        // ty was left untouched, so its default false still matches the literal false.
        QCOMPARE(t->query(QStringLiteral("select cd_bh from cdxm where ty = false")).count(), 1);
    }

    void kitchenRoutingAndDiscountViews()
    {
        TestDb t(Seed::Schema);
        Database &db = t.db();
        // Two departments: zz0001 prints to P1 (sfdy true), and zz0002 has a printer P2 but does
        // not print.
        db.exec(QStringLiteral("insert into zzbmb (bmbh, bmmc, sfdy, dyja) values ('zz0001', 'hot', :y, 'P1')"), {{"y", true}});
        db.exec(QStringLiteral("insert into zzbmb (bmbh, bmmc, sfdy, dyja) values ('zz0002', 'bar', :n, 'P2')"), {{"n", false}});
        const QString dish = QStringLiteral("insert into cdxm (cd_bh, cd_mc, zzbm, sfdz) values (:bh, :bh, :zz, :dz)");
        // 0001 is in the printing department and 0002 in the non-printing one. 0003 gets a null
        // department (an empty QString) and so belongs to neither.
        db.exec(dish, {{"bh", QStringLiteral("0001")}, {"zz", QStringLiteral("zz0001")}, {"dz", true}});
        db.exec(dish, {{"bh", QStringLiteral("0002")}, {"zz", QStringLiteral("zz0002")}, {"dz", false}});
        db.exec(dish, {{"bh", QStringLiteral("0003")}, {"zz", QString()}, {"dz", true}});
        // One order line per dish on table A01, each with hj 10. ddid is set to the dish number so
        // each line is distinct.
        for (const char *bh : {"0001", "0002", "0003"})
            db.exec(QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_bh, hj) values (:id, 'A01', :bh, :hj)"),
                    {{"id", QString::fromLatin1(bh)}, {"bh", QString::fromLatin1(bh)}, {"hj", QVariant::fromValue(Decimal(10))}});

        // The statement the kitchen tickets run: unplaced lines of a table for one printer.
        Rows p1 = db.query(QStringLiteral("select a.cd_bh, a.sfxd, b.sfdy, b.dyja from dcqrjl a left join zzbmdyj b "
                                          "on a.cd_bh = b.cd_bh where b.sfdy = true and a.sfxd = false "
                                          "and a.ct_th = :th and b.dyja = :p"),
                           {{"th", QStringLiteral("A01")}, {"p", QStringLiteral("P1")}});
        QCOMPARE(p1.count(), 1);
        QVERIFY(p1.first());
        QCOMPARE(p1.text(QStringLiteral("cd_bh")), QStringLiteral("0001"));
        // A dish without a department is never printed, and its flag reads no rather than empty.
        Rows none = db.query(QStringLiteral("select sfdy from zzbmdyj where cd_bh = '0003'"));
        QVERIFY(none.first());
        QVERIFY(!none.value(0).isNull());
        QCOMPARE(none.toBool(0), false);

        // The three lines total 30, but the view sums to 20 for A01, so one of the three lines is
        // not in it.
        Rows disc = db.query(QStringLiteral("select sum(hj) as zje from dqdcqr where ct_th = :th"), {{"th", QStringLiteral("A01")}});
        QVERIFY(disc.first());
        QCOMPARE(disc.decimal(0), Decimal(20));
    }

    void warehouseViews()
    {
        TestDb t(Seed::Schema);
        Database &db = t.db();
        db.exec(QStringLiteral("insert into ghs (ghsbh, ghsmc) values ('202403150001', :mc)"), {{"mc", QStringLiteral("鲜蔬公司")}});
        db.exec(QStringLiteral("insert into spb (spbh, spmc, spjp, jldw, jj) values ('G1', :mc, 'BC', :dw, :jj)"),
                {{"mc", QStringLiteral("白菜")}, {"dw", QStringLiteral("斤")}, {"jj", QVariant::fromValue(Decimal(2))}});
        // Stock row: 30 at 2 makes hj 60. kccx must carry it through unchanged.
        db.exec(QStringLiteral("insert into kcb (ssck, spbh, jj, sl, hj) values ('W1', 'G1', :jj, :sl, :hj)"),
                {{"jj", QVariant::fromValue(Decimal(2))}, {"sl", QVariant::fromValue(Decimal(30))}, {"hj", QVariant::fromValue(Decimal(60))}});
        // Stock-in R1 for 100 and R2 for 200, both for the one supplier, give the stock-in total
        // of 300.
        for (int i = 1; i <= 2; ++i)
            db.exec(QStringLiteral("insert into rkzb (rkdh, ghs, rkzje) values (:dh, '202403150001', :je)"),
                    {{"dh", QStringLiteral("R%1").arg(i)}, {"je", QVariant::fromValue(Decimal(100 * i))}});
        db.exec(QStringLiteral("insert into thzb (thdh, ghs, thzje) values ('T1', '202403150001', :je)"), {{"je", QVariant::fromValue(Decimal(40))}});
        // Payable rows: 300 for R1 and −40 for the return T1. The unsettled sum is therefore 260.
        db.exec(QStringLiteral("insert into yfhzb (khmc, rkdh, zje) values ('202403150001', 'R1', :je)"), {{"je", QVariant::fromValue(Decimal(300))}});
        db.exec(QStringLiteral("insert into yfhzb (khmc, rkdh, zje) values ('202403150001', 'T1', :je)"), {{"je", QVariant::fromValue(Decimal(-40))}});

        Rows k = db.query(QStringLiteral("select * from kccx"));
        QVERIFY(k.first());
        // The exact column order of kccx, lowercased. Windows reading it by position depend on
        // this order.
        QCOMPARE(k.columns().join(QLatin1Char(',')).toLower(), QStringLiteral("ssck,spbh,spmc,spjp,pp,gg,jldw,jj,sl,hj,hw,spflbh"));
        QCOMPARE(k.text(QStringLiteral("spmc")), QStringLiteral("白菜"));
        QCOMPARE(k.decimal(QStringLiteral("hj")), Decimal(60));

        // Joins the three per-supplier views on supplier name. The supplier's number is stored in
        // each row, while the views expose the name, so each view resolves it.
        Rows all = db.query(QStringLiteral("select a.ghsmc, a.rkzje, b.wjszje, c.thzje from (ghsrkhz a left outer join "
                                           "ghswjshz b on a.ghsmc = b.ghsmc) left outer join ghsthhz c on a.ghsmc = c.ghsmc"));
        QVERIFY(all.first());
        QCOMPARE(all.text(QStringLiteral("ghsmc")), QStringLiteral("鲜蔬公司"));
        // 100 + 200 from the two stock-ins.
        QCOMPARE(all.decimal(QStringLiteral("rkzje")), Decimal(300));
        // 300 − 40 from the two payable rows.
        QCOMPARE(all.decimal(QStringLiteral("wjszje")), Decimal(260));
        QCOMPARE(all.decimal(QStringLiteral("thzje")), Decimal(40));
    }

    // A version 3 database, as it was before the kitchen-ticket journal (version 4) and the menu
    // facts kept with the consumption lines (version 11): the upgrade adds them and keeps every row;
    // lines settled before get the menu's facts of today.
    void olderDatabaseIsUpgradedWithoutLosingData()
    {
        TestDb t(Seed::Demo);
        makeVersion3(t.db());
        // A version 3 line: copies dish 0007's category, number and name, with amount 100. The
        // columns version 11 adds are absent at this point.
        t->exec(QStringLiteral("insert into xfjl (jzid, cd_fl, cd_bh, cd_mc, xfhj) "
                               "select 'ZD1', fl_bh, cd_bh, cd_mc, 100 from cdxm where cd_bh = '0007'"));
        // The dish is changed after the line exists. The upgrade must fill the old line from the
        // menu as it now stands, not from any earlier state.
        t->exec(QStringLiteral("update cdxm set sftc = true, tcds = 50000 where cd_bh = '0007'"));
        t->exec(QStringLiteral("update hyzl set hymm = '2468' where hy_bh = '8001'")); // a card password as typed
        const cy::DbConfig config = t.config();
        // A new Database on the same config, so open() meets the stored version 3 and upgrades.
        auto reopened = std::make_unique<Database>(config);
        reopened->open();
        // versionFound() reports the version read before upgrading. storedVersion() then shows
        // what the upgrade wrote.
        QCOMPARE(reopened->versionFound(), 3);
        QCOMPARE(schema::storedVersion(*reopened), schema::Version);
        QVERIFY(schema::existingTables(*reopened).contains(QStringLiteral("xdfsjl")));
        QVERIFY(schema::existingViews(*reopened).contains(QStringLiteral("dqdcqr")));
        QVERIFY(schema::conformance(*reopened).ours());
        // The Demo seed's two operators survive the upgrade.
        QCOMPARE(reopened->query(QStringLiteral("select BH from yhb")).count(), 2); // data kept
        // Card passwords kept as typed are kept as hashes from version 12 on.
        const QString card = reopened->scalar(QStringLiteral("select hymm from hyzl where hy_bh = '8001'")).toString();
        QVERIFY(card != QStringLiteral("2468") && cy::password::verify(QStringLiteral("2468"), card));
        Rows line = reopened->query(QStringLiteral("select x.sftc, x.tcds, x.cdfl_mc, f.cdfl_mc from xfjl x "
                                                   "join cdfl f on f.cdfl_bh = x.cd_fl where x.jzid = 'ZD1'"));
        QVERIFY(line.first());
        QVERIFY(line.toBool(0));
        // The dish's raw 50000, written by plain SQL, reads back through decimal() as 5 on the
        // copied line. The stored form of this column is therefore 10000 times the value.
        QCOMPARE(line.decimal(1), Decimal(5));
        // The line's category name is copied from the category table, so the two texts are equal.
        QCOMPARE(line.text(2), line.text(3));
        // The index dropped by makeVersion3 is back and unique: a second bill row with jzid ZD1 is
        // refused with DbError.
        reopened->exec(QStringLiteral("insert into jzjl (jzid, lch) values ('ZD1', '0001')"));
        QVERIFY_THROWS_EXCEPTION(DbError, reopened->exec(QStringLiteral("insert into jzjl (jzid, lch) values ('ZD1', '0002')")));
    }

    // A database is this system's only when its version row holds a version this program wrote
    // and that version's tables and columns are there. Anything else is refused and left exactly
    // as it was: a file byte for byte.
    void onlyOurDatabasesOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // Each row pairs a way of spoiling the database with text its refusal must contain. Rows
        // whose message cannot be fixed in full give only its start.
        QTest::newRow("another program's, no version") << "foreign" << "该数据库不是本系统的数据库（没有版本记录）";
        QTest::newRow("a version table with text") << "text" << "该数据库不是本系统的数据库（版本记录为“abc”）";
        QTest::newRow("version 0") << "zero" << "该数据库不是本系统的数据库（版本记录为“0”）";
        // The row text depends on how the two rows are shown, so only the opening of the message
        // is fixed.
        QTest::newRow("two version rows") << "two rows" << "该数据库不是本系统的数据库（版本记录为“";
        QTest::newRow("version 10 with one table") << "one table" << "该数据库不是本系统完整的数据库，缺少数据表：ctdw、fwlx";
        QTest::newRow("a column missing") << "column" << "该数据库不是本系统完整的数据库，缺少数据列：ctdw.ct_bz";
        QTest::newRow("newer") << "newer" << "比本程序新";
    }
    void onlyOurDatabasesOpen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestDb t(Seed::Schema);
        Database &db = t.db();
        // These four start from an empty database holding only a foreign table. The "one table"
        // case adds a version row of 10 and a jzjl of another shape.
        if (kind == QLatin1String("foreign") || kind == QLatin1String("text") || kind == QLatin1String("zero")
            || kind == QLatin1String("one table")) {
            // Another program's database: a table of its own, perhaps one named like ours.
            for (const QString &view : schema::existingViews(db))
                db.execScript(QStringLiteral("drop view %1").arg(view));
            for (const QString &table : schema::existingTables(db))
                db.execScript(QStringLiteral("drop table %1").arg(table));
            db.execScript(QStringLiteral("create table notes (x integer)"));
            if (kind == QLatin1String("text")) {
                db.execScript(QStringLiteral("create table db_schema (version text)"));
                db.exec(QStringLiteral("insert into db_schema values ('abc')"));
            } else if (kind == QLatin1String("zero") || kind == QLatin1String("one table")) {
                db.execScript(QStringLiteral("create table db_schema (version integer)"));
                // Binds 0 for "zero" and 10 for "one table". Version 10 is one this program wrote,
                // so only the missing tables refuse it.
                db.exec(QStringLiteral("insert into db_schema values (:v)"), {{"v", kind == QLatin1String("zero") ? 0 : 10}});
                db.execScript(QStringLiteral("create table jzjl (x integer)"));
            }
        } else if (kind == QLatin1String("two rows")) {
            // Adds a second row beside the existing one, so a single version can no longer be
            // read.
            db.exec(QStringLiteral("insert into db_schema (version) values (:v)"), {{"v", schema::Version}});
        } else if (kind == QLatin1String("column")) {
            db.execScript(QStringLiteral("alter table ctdw drop column ct_bz"));
        } else if (kind == QLatin1String("newer")) {
            db.exec(QStringLiteral("update db_schema set version = :v"), {{"v", schema::Version + 1}});
        }
        const cy::DbConfig config = t.config();
        QByteArray before;
        // Closes the SQLite file before taking its bytes. Any written pages are then in the file,
        // and the byte comparison afterwards sees only what the refused opens did.
        if (db.isSqlite()) {
            db.close();
            before = fileBytes(config.sqlitePath);
        }
        // A server has no file, so its table list is the snapshot instead.
        const QStringList tablesBefore = db.isSqlite() ? QStringList() : schema::existingTables(db);
        // Each attempt uses a fresh Database. A failed first open must leave nothing behind that
        // lets the second succeed.
        for (int attempt = 0; attempt < 2; ++attempt) { // cygl info, then the programs
            Database other(config);
            try {
                other.open();
                QFAIL("a database not ours was opened");
            } catch (const DbError &e) {
                // contains() is used, so the shortened messages in the data rows still match.
                QVERIFY2(e.text().contains(message), qPrintable(e.text()));
            }
        }
        // Uses the config's engine because db was closed above.
        if (config.engine == Engine::Sqlite) {
            QCOMPARE(fileBytes(config.sqlitePath), before);
            // No write-ahead file may appear. A refused open must not have switched the journal
            // mode or begun writing.
            QVERIFY(!QFile::exists(config.sqlitePath + QStringLiteral("-wal")));
        } else {
            QCOMPARE(schema::existingTables(db), tablesBefore);
        }
    }

    // A text file opened as the database: the Chinese reason, the engine's own text only after it.
    void textFileIsNoDatabase()
    {
        // A server has no file to fill with text, so only SQLite runs this.
        if (test::engineUnderTest() != Engine::Sqlite)
            QSKIP("a server has no file");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cygl.asp"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Plain text written 200 times with no database header. open() must refuse it without
            // changing it.
            f.write(QByteArray("这不是数据库，只是一段文字。\n").repeated(200));
        }
        const QByteArray before = fileBytes(file);
        Database db(DbConfig::sqlite(file));
        try {
            db.open();
            QFAIL("a text file was opened");
        } catch (const DbError &e) {
            // messagePart() holds the Chinese reason with the path in native separators.
            // detailsPart() holds the engine's own text alone.
            QCOMPARE(messagePart(e.text()), QStringLiteral("数据库文件已损坏或不是数据库：%1\n该文件不是数据库文件。")
                                                .arg(QDir::toNativeSeparators(file)));
            QCOMPARE(detailsPart(e.text()), QStringLiteral("file is not a database"));
        }
        QCOMPARE(fileBytes(file), before);
    }

    // Tills starting together on an older database: one upgrades, the others wait and find it
    // current; none fails.
    void tillsStartingTogetherUpgradeOnce()
    {
        // Pristine seed, so the concurrent upgrade works on a database with no demo rows.
        TestDb t(Seed::Pristine);
        makeVersion3(t.db());
        const cy::DbConfig config = t.config();
        // All three threads meet here and call open() together, racing for the same upgrade.
        std::barrier start(3);
        // Each thread writes only its own slot, and the slots are read after join(). Access is
        // sequenced without a lock.
        QString failed[3];
        auto run = [&](int i) {
            // Each thread builds its own Database and connection inside the thread. No connection
            // is shared across threads.
            Database db(config);
            start.arrive_and_wait();
            try {
                db.open();
            } catch (const DbError &e) {
                // Keeps both texts, so a failure shows the engine's words as well as the
                // program's.
                failed[i] = e.text() + QLatin1Char(' ') + e.engineText();
            }
        };
        std::thread a(run, 0), b(run, 1), c(run, 2);
        a.join();
        b.join();
        c.join();
        for (const QString &f : failed)
            QVERIFY2(f.isEmpty(), qPrintable(f));
        // After all three opens the version is current and the table the upgrade adds exists: one
        // of them upgraded, and the others found it done.
        QCOMPARE(schema::storedVersion(t.db()), schema::Version);
        QVERIFY(schema::existingTables(t.db()).contains(QStringLiteral("xdfsjl")));
    }

    // Room type and charging standard names became unique in version 3. An older database gets
    // the unique index unless its rows already repeat a name; then the plain index stays and
    // nothing is lost.
    void namesBecomeUniqueWhereTheDataAllows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<bool>("repeated");
        const QString fwlx = QStringLiteral("insert into fwlx (fwlx_bh, fwlx_mc) values (:bh, :mc)");
        const QString jfbz = QStringLiteral("insert into jfbz (jfbh, jfmc) values (:bh, :mc)");
        QTest::newRow("room types, names distinct") << "fwlx" << "fwlx_mc" << fwlx << false;
        QTest::newRow("room types, a name twice") << "fwlx" << "fwlx_mc" << fwlx << true;
        QTest::newRow("standards, names distinct") << "jfbz" << "jfmc" << jfbz << false;
        QTest::newRow("standards, a name twice") << "jfbz" << "jfmc" << jfbz << true;
        // Printer names became unique in version 4.
        const QString dyjgl = QStringLiteral("insert into dyjgl (pbh, pmc) values (:bh, :mc)");
        QTest::newRow("printers, names distinct") << "dyjgl" << "pmc" << dyjgl << false;
        QTest::newRow("printers, a name twice") << "dyjgl" << "pmc" << dyjgl << true;
        // Booking customers became keyed by phone in version 8.
        const QString khydjl = QStringLiteral("insert into khydjl (gkxm, lxdh) values (:bh, :mc)");
        QTest::newRow("customers, phones distinct") << "khydjl" << "lxdh" << khydjl << false;
        QTest::newRow("customers, a phone twice") << "khydjl" << "lxdh" << khydjl << true;
        // Bank account names became unique in version 14.
        const QString yhzh = QStringLiteral("insert into yhzh (bz, zhmc) values (:bh, :mc)");
        QTest::newRow("accounts, names distinct") << "yhzh" << "zhmc" << yhzh << false;
        QTest::newRow("accounts, a name twice") << "yhzh" << "zhmc" << yhzh << true;
    }
    void namesBecomeUniqueWhereTheDataAllows()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, insert);
        QFETCH(bool, repeated);
        TestDb t(Seed::Schema);
        // A version 2 database: a plain index on the name.
        const QString index = QStringLiteral("ix_%1_%2").arg(table, column);
        // Replaces the unique index with a plain one of the same name, then lowers the version to
        // 2. The upgrade must try the unique index again.
        t->execScript(QStringLiteral("drop index %1").arg(index));
        t->execScript(QStringLiteral("create index %1 on %2 (%3)").arg(index, table, column));
        t->exec(QStringLiteral("update db_schema set version = 2"));
        t->exec(insert, {{"bh", QStringLiteral("1")}, {"mc", QStringLiteral("大厅")}});
        // The second row repeats the first name only in the repeated case.
        t->exec(insert, {{"bh", QStringLiteral("2")}, {"mc", repeated ? QStringLiteral("大厅") : QStringLiteral("包间")}});

        Database reopened(t.config());
        reopened.open();
        QCOMPARE(schema::storedVersion(reopened), schema::Version);
        // Both rows survive whether or not the unique index could be made.
        QCOMPARE(reopened.query(QStringLiteral("select * from %1").arg(table)).count(), 2);
        // The upgrade names what it could not make unique.
        const QStringList heldBack = schema::uniqueIndexesHeldBack(reopened);
        QCOMPARE(heldBack.size(), repeated ? 1 : 0);
        if (repeated)
            QVERIFY(heldBack.first().startsWith(table + QStringLiteral(" 表的 ") + column));
        bool refused = false;
        try {
            // A third row with the first name is refused by a unique violation only when the
            // unique index was made. Otherwise it is taken.
            reopened.exec(insert, {{"bh", QStringLiteral("3")}, {"mc", QStringLiteral("大厅")}});
        } catch (const DbError &e) {
            refused = e.isUniqueViolation();
        }
        QCOMPARE(refused, !repeated);
    }

    // A day's meal numbers were unique up to version 11; they wrap after 9999 since: an upgraded
    // database takes a second bill with the same meal number on the same day.
    void mealNumbersNoLongerUnique()
    {
        TestDb t(Seed::Schema);
        // Restores the unique index of version 11 on day and meal number, so the upgrade must turn
        // it back into a plain one.
        t->execScript(QStringLiteral("drop index ix_jzjl_jzrq_lch"));
        t->execScript(QStringLiteral("create unique index ix_jzjl_jzrq_lch on jzjl (jzrq, lch)"));
        t->exec(QStringLiteral("update db_schema set version = 11"));
        Database reopened(t.config());
        reopened.open();
        QCOMPARE(schema::storedVersion(reopened), schema::Version);
        const QString bill = QStringLiteral("insert into jzjl (jzid, jzrq, lch) values (:id, :rq, '0001')");
        // Two bills with the same day and meal number 0001 but different ids. Both must be
        // accepted.
        reopened.exec(bill, {{"id", QStringLiteral("ZD20240315000001")}, {"rq", QDate(2024, 3, 15)}});
        reopened.exec(bill, {{"id", QStringLiteral("ZD20240315000002")}, {"rq", QDate(2024, 3, 15)}});
        QCOMPARE(reopened.query(QStringLiteral("select ID from jzjl where lch = '0001'")).count(), 2);
    }

    // Version 20 dropped the line-history indexes that only repeated the first columns of longer
    // ones and added the members' bills index; version 21 widened the lines' index on their bill
    // by the gift flag and the amount. An upgraded database loses the old indexes and gains the
    // new, and its data stays.
    void replacedIndexesByUpgrade()
    {
        TestDb t(Seed::Schema);
        // Creates the four single-column line indexes that version 20 removes.
        for (const char *column : {"cd_fl", "xfrq", "cd_bh", "jzid"})
            t->execScript(QStringLiteral("create index ix_xfjl_%1 on xfjl (%1)").arg(QLatin1String(column)));
        // Drops the indexes versions 20 and 21 create. The upgrade from 19 must make them again.
        t->execScript(QStringLiteral("drop index ix_jzjl_id_w_sfhy"));
        t->execScript(QStringLiteral("drop index ix_xfjl_jzid_sfzs_xfhj"));
        t->exec(QStringLiteral("insert into xfjl (jzid, cd_fl, xfhj) values ('ZD1', '01', 100)"));
        t->exec(QStringLiteral("update db_schema set version = 19"));
        Database reopened(t.config());
        reopened.open();
        QCOMPARE(schema::storedVersion(reopened), schema::Version);
        QStringList indexes;
        // Index names come from each engine's own catalogue. They are lowercased so the
        // comparisons below hold whatever case the catalogue reports.
        Rows r = reopened.isSqlite() ? reopened.query(QStringLiteral("select name from sqlite_master where type = 'index'"))
                                     : reopened.query(QStringLiteral("select indexname from pg_indexes where schemaname = current_schema()"));
        while (r.next())
            indexes << r.text(0).toLower();
        for (const char *gone : {"ix_xfjl_cd_fl", "ix_xfjl_xfrq", "ix_xfjl_cd_bh", "ix_xfjl_jzid"})
            QVERIFY2(!indexes.contains(QLatin1String(gone)), gone);
        QVERIFY(indexes.contains(QStringLiteral("ix_jzjl_id_w_sfhy")));
        QVERIFY(indexes.contains(QStringLiteral("ix_xfjl_jzid_sfzs_xfhj")));
        QVERIFY(indexes.contains(QStringLiteral("ix_xfjl_cd_fl_xfrq_xfhj")));
        // The one line inserted before the upgrade is still there.
        QCOMPARE(Rows::toInt64(reopened.scalar(QStringLiteral("select count(*) from xfjl"))), 1);
    }

    // The reads of the history by bill, category, day and dish, and the members' bills, each have
    // an index to read from on both engines (the server told not to scan, the test data being
    // tiny). The check's sums per bill come from the index alone (SQLite names it covering).
    void historyReadsHaveAnIndex_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("index");
        // The same period filter is shared by the rows on jzsj.
        const QString window = QStringLiteral("jzsj >= '2024-03-01 00:00:00' and jzsj < '2024-04-01 00:00:00'");
        QTest::newRow("days of one category")
            << QStringLiteral("select xfrq, sum(xfhj) from xfjl where cd_fl = '02' and xfrq >= '2024-03-01' and xfrq <= '2024-03-31' "
                              "group by xfrq order by xfrq")
            << QStringLiteral("ix_xfjl_cd_fl_xfrq_xfhj");
        QTest::newRow("days of all categories")
            << QStringLiteral("select xfrq, sum(xfhj) from xfjl where xfrq >= '2024-03-01' and xfrq <= '2024-03-31' group by xfrq order by xfrq")
            << QStringLiteral("ix_xfjl_xfrq_cd_fl_xfhj");
        QTest::newRow("category name of a window")
            << QStringLiteral("select cdfl_mc from xfjl where cd_fl = '02' and %1 order by cd_fl desc, jzsj desc limit 1").arg(window)
            << QStringLiteral("ix_xfjl_cd_fl_jzsj_jf_sl_xfhj");
        QTest::newRow("lines of one dish")
            << QStringLiteral("select sum(xfhj) from xfjl where cd_bh = '0007' and %1").arg(window)
            << QStringLiteral("ix_xfjl_cd_bh_cd_mc_cd_dw_cd_dj_cd_fl_jzsj_jf_sl_xfhj");
        QTest::newRow("lines of one bill")
            << QStringLiteral("select cd_bh, jf_sl, xfhj from xfjl where jzid = 'ZD20240301000001' order by ID")
            << QStringLiteral("ix_xfjl_jzid_sfzs_xfhj");
        QTest::newRow("sums per bill")
            << QStringLiteral("select jzid, count(*), sum(case when sfzs = false then xfhj else 0 end), sum(xfhj) from xfjl "
                              "where jzid is not null group by jzid")
            << QStringLiteral("COVERING INDEX ix_xfjl_jzid_sfzs_xfhj");
        QTest::newRow("members' bills")
            << QStringLiteral("select gkmc, jzrq, xfhj from jzjl where sfhy = true order by ID") << QStringLiteral("ix_jzjl_id_w_sfhy");
    }

    void historyReadsHaveAnIndex()
    {
        QFETCH(QString, sql);
        QFETCH(QString, index);
        // Shares the read-only database with positionsReadByWindows. Plans need no rows.
        if (!m_shared)
            m_shared = std::make_unique<TestDb>(Seed::Schema);
        TestDb &t = *m_shared;
        QStringList plan;
        if (t->isSqlite()) {
            // Each row of SQLite's query plan has a detail column. The expected index name must
            // appear in the joined text.
            Rows r = t->query(QStringLiteral("explain query plan ") + sql);
            while (r.next())
                plan << r.text(QStringLiteral("detail"));
            QVERIFY2(plan.join(QLatin1Char('\n')).contains(index), qPrintable(plan.join(QLatin1Char('\n'))));
            return;
        }
        // On an empty table the server's choice among the indexes is its own; it must not scan.
        t->execScript(QStringLiteral("set enable_seqscan = off"));
        // EXPLAIN goes through the raw connection; each output row's first column is one plan
        // line.
        QSqlQuery q(t->connection());
        QVERIFY(q.exec(QStringLiteral("explain ") + sql));
        while (q.next())
            plan << q.value(0).toString();
        // Restores the setting on the shared connection before the next row.
        t->execScript(QStringLiteral("set enable_seqscan = on"));
        const QString text = plan.join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("Index")) && !text.contains(QStringLiteral("Seq Scan")), qPrintable(text));
    }

    void newerDatabaseIsRefused()
    {
        TestDb t(Seed::Schema);
        // One above the highest version this program writes.
        t->exec(QStringLiteral("update db_schema set version = :v"), {{"v", schema::Version + 1}});
        Database db(t.config());
        try {
            db.open();
            QFAIL("a newer database was opened");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("比本程序新")), qPrintable(e.text()));
        }
    }
};

CY_TEST_MAIN(TestSchema)
#include "tst_schema.moc"
