// The shared lookups: one column by key with the value each gives when nothing is found, a failed
// read always thrown (lenient only where the caller says so), the facts about an open table, the
// display geometry and the kitchen routing tests.

#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/lookups.h"

#include <QTest>
#include <functional>

using namespace cy;
using cy::test::FailStatement;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

using Lookup = std::function<std::optional<QString>(Lookups &, const QString &)>;

// Every key lookup, by a short name for the tables below; plain-text lookups are always engaged.
const QHash<QString, Lookup> &lookupsByName()
{
    // Wraps each Lookups member into one signature so that table rows can name it by string.
    // Members returning a plain QString go into an engaged optional, so only members that return
    // an optional can report nothing found. The hash is a function-local static, built once on
    // first call and shared by every case; an unknown name gives an empty std::function, which
    // throws std::bad_function_call when called.
    static const QHash<QString, Lookup> all = {
        {"roomTypeCodeByName", [](Lookups &l, const QString &k) { return l.roomTypeCodeByName(k); }},
        {"roomTypeNameByCode", [](Lookups &l, const QString &k) { return l.roomTypeNameByCode(k); }},
        {"chargingStandardOfRoomType", [](Lookups &l, const QString &k) { return l.chargingStandardOfRoomType(k); }},
        {"employeeNameByNumber", [](Lookups &l, const QString &k) { return std::optional(l.employeeNameByNumber(k)); }},
        {"waiterNumberOfTable", [](Lookups &l, const QString &k) { return std::optional(l.waiterNumberOfTable(k)); }},
        {"roomTypeOfTable", [](Lookups &l, const QString &k) { return std::optional(l.roomTypeOfTable(k)); }},
        {"categoryCodeByName", [](Lookups &l, const QString &k) { return std::optional(l.categoryCodeByName(k)); }},
        {"dishNameByCode", [](Lookups &l, const QString &k) { return std::optional(l.dishNameByCode(k)); }},
        {"operatorNumberByName", [](Lookups &l, const QString &k) { return l.operatorNumberByName(k); }},
        {"goodsCategoryIdByName", [](Lookups &l, const QString &k) { return std::optional(l.goodsCategoryIdByName(k)); }},
        {"goodsCategoryNameById", [](Lookups &l, const QString &k) { return std::optional(l.goodsCategoryNameById(k)); }},
        {"warehouseCodeByName", [](Lookups &l, const QString &k) { return std::optional(l.warehouseCodeByName(k)); }},
        {"supplierCodeByName", [](Lookups &l, const QString &k) { return std::optional(l.supplierCodeByName(k)); }},
    };
    return all;
}

// A small restaurant: two room types (the second with no name), two tables, a category, two
// dishes, a department, an employee, an operator, warehouse data and the store.
void seedMasterData(Database &db)
{
    // Only this room type has every column set. The other two leave the name or the code null, and
    // the null-code and null-name rows of keyLookups_data depend on that.
    db.exec("insert into fwlx (fwlx_bh, fwlx_mc, zdxf, jfbz) values ('20240101000001', '大厅', :zd, '按桌计费')",
            {{"zd", QVariant::fromValue(*Decimal::parse("199.5"))}});
    db.exec("insert into fwlx (fwlx_bh, fwlx_mc) values ('20240101000002', null)");
    db.exec("insert into fwlx (fwlx_bh, fwlx_mc) values (null, '包间')");
    // Table A01 carries waiter 1001 and A02 has none, which gives the 'none set' row an empty
    // waiter. Both tables point at the first room type.
    db.exec("insert into ctdw (ct_bh, ct_th, ct_zt, ct_lx, ct_fwybh) values ('20240101000001', 'A01', '0', '20240101000001', '1001')");
    db.exec("insert into ctdw (ct_bh, ct_th, ct_zt, ct_lx) values ('20240101000002', 'A02', '3', '20240101000001')");
    db.exec("insert into cdfl (cdfl_bh, cdfl_mc, ysfl) values ('01', '热菜', 'clRed')");
    db.exec("insert into cdxm (cd_bh, cd_mc, gq, ty) values ('0001', '宫保鸡丁', :yes, :no)", {{"yes", true}, {"no", false}});
    db.exec("insert into cdxm (cd_bh, cd_mc, gq, ty) values ('0002', '停用菜', :no, :yes)", {{"yes", true}, {"no", false}});
    db.exec("insert into zzbmb (bmbh, bmmc) values ('zz0001', '热菜间')");
    db.exec("insert into ygxx (fwybh, fwyxm) values ('1001', '张三')");
    db.exec("insert into ygxx (fwybh, fwyxm) values ('1002', '李四')");
    db.exec("insert into yhb (BH, czyxm) values ('001', '系统管理员')");
    // The category ID is not given here; spflbId reads back whatever the database stored, and
    // goodsCategoryRoundTrip compares against that.
    db.exec("insert into spflb (flmc, flid) values ('蔬菜', 0)");
    db.exec("insert into ckb (ckbh, ckmc) values ('20240101001', '主仓库')");
    db.exec("insert into ghs (ghsbh, ghsmc) values ('202401010001', '鲜达供货')");
    db.exec("insert into bdwxx (dwmc) values ('青樾酒家')");
}

// Returns the ID of the only spflb row as text.
QString spflbId(Database &db)
{
    return Rows::toText(db.scalar("select ID from spflb"));
}

// Records an opened table with its guest count, opening time and the table passed as main. A null
// QVariant for guests leaves the count unrecorded.
void openTable(Database &db, const QString &th, const QVariant &guests, const QDateTime &at, const QString &main)
{
    db.exec("insert into ktjl (ct_th, ktsj, jcrs, glth, sfgl) values (:th, :sj, :rs, :gl, :yes)",
            {{"th", th}, {"sj", at}, {"rs", guests}, {"gl", main}, {"yes", true}});
}

// Adds one order line. The amount text is parsed and dereferenced, so it must be a valid amount;
// placed and ticked default to false.
void orderLine(Database &db, const QString &ddid, const QString &th, const QString &dish, const QString &amount,
               bool placed = false, bool ticked = false)
{
    db.exec("insert into dcqrjl (ddid, ct_th, cd_bh, hj, sfxd, zt) values (:id, :th, :bh, :hj, :xd, :zt)",
            {{"id", ddid}, {"th", th}, {"bh", dish}, {"hj", QVariant::fromValue(*Decimal::parse(amount))},
             {"xd", placed}, {"zt", ticked}});
}

// A name followed by a quoted always-true condition. A lookup that pasted the key into its SQL
// would match every row, so the rows that use it expect nothing found.
const QString kQuote = QStringLiteral("大厅' or '1'='1");

} // namespace

// Tests the shared Lookups reads. Each failure case keeps a FailStatement on the database in scope
// and expects the lookup made while it lives to throw DbError.
class TestLookups : public QObject
{
    Q_OBJECT

    // The key lookups only read, so their cases share one seeded database.
    std::unique_ptr<TestDb> m_master;

private slots:
    // Builds the shared master database once, before any case runs; cleanupTestCase releases it
    // after the last case.
    void initTestCase()
    {
        m_master = std::make_unique<TestDb>(Seed::Schema);
        seedMasterData(m_master->db());
    }

    void cleanupTestCase() { m_master.reset(); }

    // When kept is true the lookup must return no value at all and expected is unused. When it is
    // false the lookup returns text, possibly empty, which must equal expected.
    void keyLookups_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("kept");

        QTest::newRow("room type code") << "roomTypeCodeByName" << "大厅" << "20240101000001" << false;
        QTest::newRow("room type code: none") << "roomTypeCodeByName" << "雅座" << "" << true;
        // 包间 exists, but its code is null, and that counts as not found rather than an empty code.
        QTest::newRow("room type code: null code") << "roomTypeCodeByName" << "包间" << "" << true;
        QTest::newRow("room type code: quote") << "roomTypeCodeByName" << kQuote << "" << true;
        QTest::newRow("room type name") << "roomTypeNameByCode" << "20240101000001" << "大厅" << false;
        QTest::newRow("room type name: null name") << "roomTypeNameByCode" << "20240101000002" << "" << true;
        QTest::newRow("charging standard") << "chargingStandardOfRoomType" << "20240101000001" << "按桌计费" << false;
        // A null charging standard on an existing room type is found and comes back empty. A
        // missing room type gives no value instead.
        QTest::newRow("charging standard: null is found") << "chargingStandardOfRoomType" << "20240101000002" << "" << false;
        QTest::newRow("charging standard: none") << "chargingStandardOfRoomType" << "x" << "" << true;
        QTest::newRow("employee name") << "employeeNameByNumber" << "1001" << "张三" << false;
        QTest::newRow("waiter of table") << "waiterNumberOfTable" << "A01" << "1001" << false;
        // A02 was inserted without a waiter, so this plain-text lookup returns an empty string.
        QTest::newRow("waiter of table: none set") << "waiterNumberOfTable" << "A02" << "" << false;
        QTest::newRow("room type of table") << "roomTypeOfTable" << "A02" << "20240101000001" << false;
        QTest::newRow("category code") << "categoryCodeByName" << "热菜" << "01" << false;
        QTest::newRow("dish name") << "dishNameByCode" << "0001" << "宫保鸡丁" << false;
        QTest::newRow("operator number") << "operatorNumberByName" << "系统管理员" << "001" << false;
        QTest::newRow("operator number: quote") << "operatorNumberByName" << "x' or '1'='1" << "" << true;
        // A key that is not a number finds nothing and gives empty text, just as an unknown ID
        // does.
        QTest::newRow("goods category name: not a number") << "goodsCategoryNameById" << "1 or 1=1" << "" << false;
        QTest::newRow("goods category name: none") << "goodsCategoryNameById" << "99999" << "" << false;
        QTest::newRow("warehouse code") << "warehouseCodeByName" << "主仓库" << "20240101001" << false;
        QTest::newRow("supplier code") << "supplierCodeByName" << "鲜达供货" << "202401010001" << false;
        QTest::newRow("supplier code: none") << "supplierCodeByName" << "x" << "" << false;
    }

    void keyLookups()
    {
        QFETCH(QString, lookup);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(bool, kept);
        // Each row gets a fresh Lookups over the shared database.
        Lookups l(m_master->db());
        const std::optional<QString> got = lookupsByName().value(lookup)(l, key);
        // The engaged state is checked first, and the text is compared only when a value came
        // back.
        QCOMPARE(!got.has_value(), kept);
        if (got)
            QCOMPARE(*got, expected);
    }

    // The ID is looked up by name, checked against the stored ID and fed back in; blanks around
    // the ID must not stop the name being found.
    void goodsCategoryRoundTrip()
    {
        Lookups l(m_master->db());
        const QString id = l.goodsCategoryIdByName("蔬菜");
        QCOMPARE(id, spflbId(m_master->db()));
        QCOMPARE(l.goodsCategoryNameById(id), QStringLiteral("蔬菜"));
        QCOMPARE(l.goodsCategoryNameById(" " + id + " "), QStringLiteral("蔬菜"));
    }

    // A failed read is never taken for "nothing found": every lookup lets it through.
    void failedReadsThrow()
    {
        Lookups l(m_master->db());
        // The keys are ones that exist, so only the failure can explain the result.
        const QList<std::pair<QString, QString>> keys = {
            {"roomTypeCodeByName", "大厅"}, {"roomTypeNameByCode", "20240101000001"},
            {"chargingStandardOfRoomType", "20240101000001"}, {"employeeNameByNumber", "1001"},
            {"waiterNumberOfTable", "A01"}, {"categoryCodeByName", "热菜"},
            {"dishNameByCode", "0001"}, {"operatorNumberByName", "系统管理员"}, {"warehouseCodeByName", "主仓库"}};
        // Each lookup gets its own FailStatement, declared inside the loop, so it is destroyed
        // before the next lookup runs.
        for (const auto &[lookup, key] : keys) {
            FailStatement fail(m_master->db(), 1);
            QVERIFY_THROWS_EXCEPTION(DbError, lookupsByName().value(lookup)(l, key));
        }
    }

    // A display that can go without a value asks for it leniently: the fallback on a failed read,
    // but never inside a transaction, which the failure has spoilt.
    void lenientOnlyWhereAsked()
    {
        // Outside a transaction, lenient returns the lookup's value, or the given fallback when
        // the read fails. Inside db.transaction the same failure still escapes, as DbError from
        // the transaction call.
        Database &db = m_master->db();
        Lookups l(db);
        const auto roomType = [&] { return l.roomTypeOfTable(QStringLiteral("A02")); };
        QCOMPARE(l.lenient(roomType, QStringLiteral("?")), QStringLiteral("20240101000001"));
        {
            FailStatement fail(db, 1);
            QCOMPARE(l.lenient(roomType, QStringLiteral("?")), QStringLiteral("?"));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, db.transaction([&] {
            FailStatement fail(db, 1);
            l.lenient(roomType, QStringLiteral("?"));
        }));
    }

    // Uses its own database, because it inserts open-table rows that the shared master data must
    // not hold.
    void factsAboutAnOpenTable()
    {
        TestDb t(Seed::Schema);
        Database &db = t.db();
        // A01 opens at 18:05:40 with 6 guests. A02 has no guest count and names A01 as its main
        // table.
        openTable(db, "A01", 6, QDateTime(QDate(2024, 3, 15), QTime(18, 5, 40)), "A01");
        openTable(db, "A02", QVariant(), QDateTime(QDate(2024, 3, 15), QTime(19, 0)), "A01");
        // The lines on A01 sum to 38.8 + 89.7 + 0 = 128.5, shown as 128.50 元; A02 gets no lines.
        orderLine(db, "0001A01", "A01", "0001", "38.8");
        orderLine(db, "0002A01", "A01", "0002", "89.7");
        orderLine(db, "0003A01", "A01", "0003", "0");
        Lookups l(db);

        QVERIFY(l.isOpen("A01"));
        QVERIFY(!l.isOpen("B09"));
        // The quoted key must not be read as a condition that matches A01.
        QVERIFY(!l.isOpen("A01' or '1'='1"));
        QCOMPARE(l.guests("A01"), QStringLiteral("6 人"));
        QCOMPARE(l.guests("A02"), QString()); // guest count not recorded
        QCOMPARE(l.amountSoFar("A01"), QStringLiteral("128.50 元"));
        QCOMPARE(l.amountSoFar("A02"), QString()); // no lines
        QCOMPARE(l.openingTime("A01"), QStringLiteral("03-15 18:05"));
        FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(20, 15)));
        // From 18:05:40 to 20:15 is 2 h 9 min 20 s; the seconds are dropped, giving 2小时9分钟.
        QCOMPARE(l.timeUsed("A01", clock), QStringLiteral("2小时9分钟"));
        // A table with no open record gives empty text rather than a zero duration.
        QCOMPARE(l.timeUsed("B09", clock), QString());

        // A failing read is thrown; the map asks for the facts leniently.
        const QList<std::function<QString()>> facts = {
            [&] { return l.guests("A01"); },
            [&] { return l.amountSoFar("A01"); },
            [&] { return l.openingTime("A01"); },
            [&] { return l.timeUsed("A01", clock); },
            [&] { return QString::number(l.isOpen("A01")); },
        };
        // Each fact gets a fresh FailStatement scoped to one iteration, so every read is tested
        // failing on its own.
        for (const auto &fact : facts) {
            FailStatement fail(t.db(), 1);
            QVERIFY_THROWS_EXCEPTION(DbError, fact());
        }
    }

    // Each row gives the seconds between opening and now. The expected text shows hours and
    // minutes within a day only, so 25 h shows as 1小时0分钟, and an opening after now shows as
    // 0小时0分钟.
    void timeUsedShowsTheTimeOfDayOnly_data()
    {
        QTest::addColumn<int>("secondsOpen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("just opened") << 0 << "0小时0分钟";
        QTest::newRow("59 seconds") << 59 << "0小时0分钟";
        QTest::newRow("2h 5m 30s") << 2 * 3600 + 5 * 60 + 30 << "2小时5分钟";
        QTest::newRow("23h 59m") << 23 * 3600 + 59 * 60 << "23小时59分钟";
        QTest::newRow("25 hours drops the day") << 25 * 3600 << "1小时0分钟";
        QTest::newRow("26 hours") << 26 * 3600 << "2小时0分钟";
        QTest::newRow("opened in the future") << -600 << "0小时0分钟";
    }

    void timeUsedShowsTheTimeOfDayOnly()
    {
        QFETCH(int, secondsOpen);
        QFETCH(QString, expected);
        TestDb t(Seed::Schema);
        // Now is 01:30, so every span of two hours or more starts on an earlier date and crosses
        // midnight.
        const QDateTime now(QDate(2024, 3, 16), QTime(1, 30));
        openTable(t.db(), "A01", 2, now.addSecs(-secondsOpen), "A01");
        QCOMPARE(Lookups(t.db()).timeUsed("A01", now), expected);
    }

    void displayGeometry()
    {
        TestDb pristine(Seed::Pristine);
        Lookups l(pristine.db());
        // The update sets every display value at once; each getter must then read its own column.
        pristine->exec("update ctcdwg set ctkd = 120, ctgd = 80, cdls = 6, cdmczt = 12, cdmcztys = 'clRed'");
        QCOMPARE(l.tableButtonWidth(), 120);
        QCOMPARE(l.tableButtonHeight(), 80);
        QCOMPARE(l.dishPanelColumns(), 6);
        QCOMPARE(l.dishNameFontSize(), 12);
        QCOMPARE(l.dishNameColour(), QStringLiteral("clRed"));
        // A null colour falls back to clblue.
        pristine->exec("update ctcdwg set cdmcztys = null");
        QCOMPARE(l.dishNameColour(), QStringLiteral("clblue"));
        {
            // Each failure gets its own scope, so the width and the colour read are each tested
            // failing alone.
            FailStatement fail(pristine.db(), 1);
            QVERIFY_THROWS_EXCEPTION(DbError, l.tableButtonWidth());
        }
        {
            FailStatement fail(pristine.db(), 1);
            QVERIFY_THROWS_EXCEPTION(DbError, l.dishNameColour());
        }

        // A schema-only database gives 0 columns and the clblue colour, the values expected when
        // no setting is read.
        TestDb empty(Seed::Schema);
        Lookups e(empty.db());
        QCOMPARE(e.dishPanelColumns(), 0);
        QCOMPARE(e.dishNameColour(), QStringLiteral("clblue"));
    }

    void kitchenRouting()
    {
        TestDb t(Seed::Schema);
        Database &db = t.db();
        // zz0001 prints on 热菜打印机, while zz0002 is marked not to print; dish 0003 below has no
        // department at all.
        db.exec("insert into zzbmb (bmbh, bmmc, sfdy, dyja) values ('zz0001', '热菜间', :yes, '热菜打印机')", {{"yes", true}});
        db.exec("insert into zzbmb (bmbh, bmmc, sfdy, dyja) values ('zz0002', '凉菜间', :no, '凉菜打印机')", {{"no", false}});
        db.exec("insert into cdxm (cd_bh, cd_mc, zzbm) values ('0001', '宫保鸡丁', 'zz0001')");
        db.exec("insert into cdxm (cd_bh, cd_mc, zzbm) values ('0002', '拍黄瓜', 'zz0002')");
        db.exec("insert into cdxm (cd_bh, cd_mc, zzbm) values ('0003', '米饭', null)");
        orderLine(db, "1", "A01", "0001", "38", true, false); // placed already
        orderLine(db, "2", "A01", "0002", "12", false, true); // its department does not print
        orderLine(db, "3", "A01", "0003", "2", false, true);  // no department
        orderLine(db, "4", "A02", "0001", "38", false, true);
        Lookups l(db);

        // A01's only hot-kitchen line is already placed, so that printer has nothing unplaced
        // there; A02's line is not placed.
        QVERIFY(!l.printerHasUnplacedLines("A01", "热菜打印机"));
        QVERIFY(l.printerHasUnplacedLines("A02", "热菜打印机"));
        // The cold kitchen does not print, so its unplaced line does not count for its printer.
        QVERIFY(!l.printerHasUnplacedLines("A01", "凉菜打印机"));
        // A dish counts for a printer only when its department prints on that printer; 0002's
        // department does not print, and 0001 belongs to the hot printer.
        QVERIFY(l.printerMakesDish("A01", "0001", "热菜打印机"));
        QVERIFY(!l.printerMakesDish("A01", "0002", "凉菜打印机"));
        QVERIFY(!l.printerMakesDish("A01", "0001", "凉菜打印机"));
        // Lines count as selected by their ticked flag: A01's hot line is not ticked, but A02's
        // is.
        QVERIFY(!l.printerHasSelectedLines("A01", "热菜打印机"));
        QVERIFY(l.printerHasSelectedLines("A02", "热菜打印机"));
        // A printer name with a quoted always-true condition must match no printer.
        QVERIFY(!l.printerHasSelectedLines("A02", "热菜打印机' or '1'='1"));

        // A failing read stops the caller instead of skipping the printer.
        FailStatement fail(t.db(), 1);
        // The failure must reach the caller as DbError rather than come back as false.
        QVERIFY_THROWS_EXCEPTION(DbError, l.printerHasUnplacedLines("A02", "热菜打印机"));
    }
};

CY_TEST_MAIN(TestLookups)
#include "tst_lookups.moc"
