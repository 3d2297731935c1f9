// The manager's room types, charging standards and tables on the demonstration restaurant: the
// rows each change writes, every refusal of bad input with nothing written, deleting and renaming
// only what no till is using, and two connections racing for the same table or number.

#include "sales/salesfixture.h"

#include "fixtures/testmain.h"

#include "core/errors.h"
#include "office/tablesetupservice.h"
#include "sales/openingservice.h"

#include "core/errors.h"
#include "core/integritycheck.h"

#include <QTest>
#include <barrier>
#include <functional>
#include <thread>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

// The demonstration restaurant at 2024-03-15 18:30: 大厅 A01–A12, 包间 B01–B06, 雅座 C01–C06;
// A02, B01 and C03 have dishes, A05 is open, B03 is reserved for tonight.
struct Office : Floor
{
    // Unlike the settings test's fixture, this one does not call workIn.
    explicit Office(const QString &op = QStringLiteral("001")) : Floor(op) {}
    TableSetupService service() { return TableSetupService(db.db(), clock, session); }
    // Builds the service on a given connection, so each race thread works only through its own
    // Database.
    TableSetupService service(Database &d) { return TableSetupService(d, clock, session); }
    // The scalar of the query, read as text.
    QString code(const QString &sql, const Params &p = {}) { return Rows::toText(db->scalar(sql, p)); }
    QString roomType(const char *name)
    {
        return code(QStringLiteral("select fwlx_bh from fwlx where fwlx_mc = :mc"), {{"mc", QString::fromUtf8(name)}});
    }
    QString table(const QString &number)
    {
        return code(QStringLiteral("select ct_bh from ctdw where ct_th = :th"), {{"th", number}});
    }
    // Valid input for adding or changing a table: the named room type (大厅 by default), the given
    // number, waiter 02 with a name, minimum 100, remark 靠窗 and 4 seats.
    TableInput tableInput(const QString &number, const char *type = "大厅")
    {
        return {roomType(type), number, QStringLiteral("02"), QStringLiteral("王芳"), 100, QStringLiteral("靠窗"), 4};
    }
    // Everything the three lists hold, to see that a refusal wrote nothing.
    QString snapshot()
    {
        QStringList out;
        // Only fwlx, jfbz and ctdw are compared; rows written to any other table do not show up
        // here.
        for (const char *t : {"fwlx", "jfbz", "ctdw"}) {
            Rows r = db->query(QStringLiteral("select * from %1 order by ID").arg(QString::fromLatin1(t)));
            while (r.next())
                for (int c = 0; c < r.columnCount(); ++c)
                    out << r.text(c);
        }
        return out.join(QLatin1Char('|'));
    }
    // Opens the table through OpeningService, so the delete and rename checks see it as in use.
    void open(const QString &table)
    {
        OpeningService(db.db(), clock, session).open({table, QStringLiteral("2"), QStringLiteral("0"), {}, {}, {}, {}});
    }
    // Inserts only ct_th and ydsj into ctydgl; the tests pass the clock's time plus seven days for
    // a booking next week.
    void reserve(const QString &table, const QDateTime &at)
    {
        db->exec(QStringLiteral("insert into ctydgl (ct_th, ydsj) values (:th, :at)"), {{"th", table}, {"at", at}});
    }
};

// What a call ended with: "" when done, the refusal's text, or "DB: " and the engine's text.
QString outcome(const std::function<void()> &f)
{
    try {
        f();
    } catch (const UserError &e) {
        // Exceptions of any other type are not caught and fail the test that called this.
        return e.text();
    } catch (const DbError &e) {
        return QStringLiteral("DB: ") + e.text();
    }
    return QString();
}

// Runs two jobs at the same moment, each on its own connection and thread, as two programs on
// two machines would.
std::pair<QString, QString> race(const DbConfig &config, const std::function<void(Database &)> &a,
                                 const std::function<void(Database &)> &b)
{
    // Each thread opens its connection before arriving, so the two jobs start together rather than
    // the connects. out is written by index, one slot per thread, and read only after both threads
    // have joined.
    std::barrier<> start(2);
    QString out[2];
    auto run = [&](int i, const std::function<void(Database &)> &job) {
        Database db(config);
        db.open();
        start.arrive_and_wait();
        out[i] = outcome([&] { job(db); });
    };
    std::thread ta(run, 0, a);
    std::thread tb(run, 1, b);
    ta.join();
    tb.join();
    return {out[0], out[1]};
}

// Fails the first statement that starts with the given text, as a lost disk or server would.
class FailOn : public StatementObserver
{
public:
    // Registers itself as the database's observer on construction and clears it on destruction. It
    // must therefore live no longer than the call under test.
    FailOn(Database &db, const QString &start) : m_db(db), m_start(start) { db.setObserver(this); }
    ~FailOn() override { m_db.setObserver(nullptr); }
    void beforeStatement(const QString &sql) override
    {
        // Matched on the start of the SQL text. "delete from fwlx" fails that statement and any
        // statement beginning with it, while deletes from other tables such as ctdw pass.
        if (sql.startsWith(m_start))
            throw DbError(QStringLiteral("数据库操作失败"), QStringLiteral("simulated failure"));
    }

private:
    Database &m_db;
    QString m_start;
};

// Refusal texts shared by the data rows and by the check that a race loser was told why.
const QString kInUse = QStringLiteral("该餐台正在使用，不能删除。");
const QString kTypeInUse = QStringLiteral("该房屋类型正在使用，不能删除。");
const QString kNumberTaken = QStringLiteral("餐台的台号已存在请重新录入新名称。");
const QString kRenameInUse = QStringLiteral("该餐台正在使用，不能修改台号。");

} // namespace

class TestTableSetup : public QObject
{
    Q_OBJECT

private slots:
    // A standard, a room type on it and a table in it, as the settings window adds them.
    void addsWriteTheirRows()
    {
        Office o;
        TableSetupService s = o.service();
        // Name, content and amount; the name's padding is trimmed on save, as the jfbz read below
        // shows.
        const QString standard = s.addChargingStandard({QStringLiteral(" 茶位费 "), QStringLiteral("每位 5 元"), 5});
        const QString type = s.addRoomType({QStringLiteral(" 露台 "), 80, QStringLiteral("茶位费")});
        TableInput t = o.tableInput(QStringLiteral(" D01 "));
        t.roomTypeCode = type;
        const QString table = s.addTable(t);
        // Codes are today's date and the running number after the last row's.
        QCOMPARE(standard, QStringLiteral("20240315000003"));
        QCOMPARE(type, QStringLiteral("20240315000004"));
        // Codes worked through: jfbz already holds two rows, so the standard gets 000003; fwlx
        // holds three (大厅, 包间, 雅座), so the type gets 000004; ctdw holds 24 tables (A01–A12,
        // B01–B06, C01–C06), so D01 gets 000025.
        QCOMPARE(table, QStringLiteral("20240315000025"));

        Rows j = o.db->query(QStringLiteral("select jfmc, jfnr, jfjg from jfbz where jfbh = :bh"), {{"bh", standard}});
        QVERIFY(j.first());
        QCOMPARE(j.text(0), QStringLiteral("茶位费"));
        QCOMPARE(j.text(1), QStringLiteral("每位 5 元"));
        QCOMPARE(j.decimal(2), Decimal(5));
        Rows f = o.db->query(QStringLiteral("select fwlx_mc, zdxf, jfbz from fwlx where fwlx_bh = :bh"), {{"bh", type}});
        QVERIFY(f.first());
        QCOMPARE(f.text(0), QStringLiteral("露台"));
        QCOMPARE(f.decimal(1), Decimal(80));
        QCOMPARE(f.text(2), QStringLiteral("茶位费")); // the standard's name, not its code
        Rows c = o.db->query(QStringLiteral("select ct_th, ct_jtsj, ct_zt, ct_lx, ct_bz, ct_zdxf, ct_fwybh, ct_fwy, ct_rs "
                                            "from ctdw where ct_bh = :bh"),
                             {{"bh", table}});
        QVERIFY(c.first());
        QCOMPARE(c.text(0), QStringLiteral("D01"));
        // ct_jtsj is today's date at midnight from the fixture clock, not 18:30.
        QCOMPARE(c.dateTime(1), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
        // A new table starts with status "0".
        QCOMPARE(c.text(2), QStringLiteral("0"));
        QCOMPARE(c.text(3), type);
        QCOMPARE(c.text(4), QStringLiteral("靠窗"));
        QCOMPARE(c.decimal(5), Decimal(100));
        QCOMPARE(c.text(6), QStringLiteral("02"));
        QCOMPARE(c.text(7), QStringLiteral("王芳"));
        QCOMPARE(c.toInt(8), 4);

        // The list reads the table with its room type's name, alone or filtered by that type.
        const QList<TableRecord> listed = s.tables(type);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].roomTypeName, QStringLiteral("露台"));
        // 25 tables: the 24 demonstration tables plus D01.
        QCOMPARE(s.tables().size(), 25);
        QCOMPARE(s.chargingStandards().last().name, QStringLiteral("茶位费"));
        QCOMPARE(s.roomTypes().last().code, type);
    }

    // Every refusal of what was typed, with the field the window focuses; nothing is written.
    void badInputWritesNothing()
    {
        Office o;
        const QString hall = o.roomType("大厅");
        const QString a01 = o.table(QStringLiteral("A01"));
        struct Case
        {
            // Each case holds its name for failure messages, the call that must throw FieldError,
            // the expected text, and the field the window focuses.
            const char *name;
            std::function<void(TableSetupService &)> call;
            const char *text;
            const char *field; // the window's widget the focus goes to
        };
        auto table = [&](const QString &number) { return o.tableInput(number); };
        // Blank names, missing amounts, names taken by another row, out-of-range numbers and the
        // reserved takeout number are each refused. "包间 " and " 外卖" show that input is trimmed
        // before the duplicate and reserved-number checks.
        const QList<Case> cases = {
            {"room type without name", [](auto &s) { s.addRoomType({QStringLiteral("   "), 0, QStringLiteral("按菜品计费")}); },
             "房间类型名称不能为空。", "name"},
            {"room type without minimum", [](auto &s) { s.addRoomType({QStringLiteral("露台"), std::nullopt, QStringLiteral("按菜品计费")}); },
             "最低消费金额不能为空。", "minimum"},
            {"room type without standard", [](auto &s) { s.addRoomType({QStringLiteral("露台"), 0, QString()}); },
             "标准内容不能为空。", "standard"},
            {"room type name taken", [](auto &s) { s.addRoomType({QStringLiteral("包间 "), 0, QStringLiteral("按菜品计费")}); },
             "房间的名称已存在请重新录入新名称。", "name"},
            {"room type renamed to another's name",
             [&](auto &s) { s.modifyRoomType(hall, {QStringLiteral("包间"), 0, QStringLiteral("按菜品计费")}); },
             "房间的名称已存在请重新录入新名称。", "name"},
            {"room type minimum negative", [](auto &s) { s.addRoomType({QStringLiteral("露台"), -1, QStringLiteral("按菜品计费")}); },
             "最低消费金额必须是 0 到 999999 之间的整数。", "minimum"},
            {"standard without name", [](auto &s) { s.addChargingStandard({QStringLiteral(" "), QStringLiteral("x"), 1}); },
             "标准名称不能为空。", "standardName"},
            {"standard without content", [](auto &s) { s.addChargingStandard({QStringLiteral("茶位"), QStringLiteral(" "), 1}); },
             "标准内容不能为空。", "standardContent"},
            {"standard without amount", [](auto &s) { s.addChargingStandard({QStringLiteral("茶位"), QStringLiteral("x"), std::nullopt}); },
             "标准金额不能为空。", "standardAmount"},
            {"standard name taken", [](auto &s) { s.addChargingStandard({QStringLiteral("按菜品计费"), QStringLiteral("x"), 1}); },
             "计费标准的名称已存在请重新录入新名称。", "standardName"},
            {"standard amount huge", [](auto &s) { s.addChargingStandard({QStringLiteral("茶位"), QStringLiteral("x"), 1000000}); },
             "标准金额必须是 0 到 999999 之间的整数。", "standardAmount"},
            {"table without room type",
             [&](auto &s) {
                 TableInput t = table(QStringLiteral("D01"));
                 t.roomTypeCode.clear();
                 s.addTable(t);
             },
             "房间类型名称不能为空。", "number"},
            {"table without number", [&](auto &s) { s.addTable(table(QStringLiteral("  "))); }, "餐台台号不能为空。",
             "number"},
            {"new table without waiter",
             [&](auto &s) {
                 TableInput t = table(QStringLiteral("D01"));
                 t.waiterName.clear();
                 t.waiterNumber.clear();
                 s.addTable(t);
             },
             "服务员姓名不能为空。", "number"},
            {"modified table without waiter",
             [&](auto &s) {
                 TableInput t = table(QStringLiteral("A01"));
                 t.waiterName = QStringLiteral(" ");
                 s.modifyTable(a01, t);
             },
             "服务员不能为空。", "number"},
            {"table number taken", [&](auto &s) { s.addTable(table(QStringLiteral("B02"))); }, "餐台的台号已存在请重新录入新名称。",
             "number"},
            {"table renamed to another's number", [&](auto &s) { s.modifyTable(a01, table(QStringLiteral("A03"))); },
             "餐台的台号已存在请重新录入新名称。", "number"},
            {"new table named takeout", [&](auto &s) { s.addTable(table(QStringLiteral("外卖"))); },
             "“外卖”是外卖专用台号，请重新录入。", "number"},
            {"table renamed takeout", [&](auto &s) { s.modifyTable(a01, table(QStringLiteral(" 外卖"))); },
             "“外卖”是外卖专用台号，请重新录入。", "number"},
            {"table seats huge",
             [&](auto &s) {
                 TableInput t = table(QStringLiteral("D01"));
                 t.seats = 1000000;
                 s.addTable(t);
             },
             "就餐人数必须是 0 到 999999 之间的整数。", "seats"},
            {"table number too long", [&](auto &s) { s.addTable(table(QString(51, QLatin1Char('9')))); },
             "餐台台号太长，最多 50 个字。", "number"},
        };
        // One snapshot is taken before all cases, and each case is compared with it, so anything
        // one case wrote would also fail every later case.
        const QString before = o.snapshot();
        for (const Case &c : cases) {
            // Each case gets a fresh service.
            TableSetupService s = o.service();
            try {
                c.call(s);
                QFAIL(c.name);
            } catch (const FieldError &e) {
                // On a mismatch the message shows the case's name and the text actually thrown.
                QVERIFY2(e.text() == QString::fromUtf8(c.text), qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + e.text()));
                QVERIFY2(e.field() == QLatin1String(c.field), c.name);
            }
            QVERIFY2(o.snapshot() == before, c.name);
        }
    }

    // Searching by table number takes any text: a quote is a character like another, and a per
    // cent sign the wildcard it is in every search of the system.
    void searchByNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        // "0" is in A01–A10, B01–B06 and C01–C06: 10 + 6 + 6 = 22. A11 and A1'2 are the two
        // without it.
        QTest::newRow("part of numbers") << "0" << 22 << "A01"; // not A11, A1'2
        QTest::newRow("one table") << "B03" << 1 << "B03";
        // The quote is matched as a plain character, so only A1'2 is found.
        QTest::newRow("quote") << "A1'" << 1 << "A1'2";
        // "%" matches all 24 numbers, A1'2 included.
        QTest::newRow("per cent") << "%" << 24 << "A01";
        QTest::newRow("nothing") << "Z" << 0 << "";
    }
    void searchByNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, first);
        Office o;
        // A12 is renamed to contain a quote before every search, so each row sees the same 24
        // numbers.
        o.db->exec(QStringLiteral("update ctdw set ct_th = :th where ct_th = 'A12'"), {{"th", QStringLiteral("A1'2")}});
        const QList<TableRecord> found = o.service().searchTables(text);
        QCOMPARE(found.size(), count);
        QCOMPARE(found.isEmpty() ? QString() : found.first().number, first);
    }

    // Without "xt_ctsz" nothing is read or written, whoever calls.
    void everyMethodRequiresTheRight()
    {
        Office o(QStringLiteral("002"));
        TableSetupService s = o.service();
        // The codes are read through the fixture's own query, not through the service, since the
        // service would refuse 002.
        const QString hall = o.roomType("大厅");
        const QString a01 = o.table(QStringLiteral("A01"));
        // Thirteen calls, reads and writes alike. If one is not refused, its index is printed.
        const QList<std::function<void()>> calls = {
            [&] { s.roomTypes(); },
            [&] { s.chargingStandards(); },
            [&] { s.tables(); },
            [&] { s.searchTables(QStringLiteral("A")); },
            [&] { s.employees(); },
            [&] { s.roomTypeHasTables(hall); },
            [&] { s.addRoomType({QStringLiteral("露台"), 0, QStringLiteral("按菜品计费")}); },
            [&] { s.addChargingStandard({QStringLiteral("茶位"), QStringLiteral("x"), 1}); },
            [&] { s.addTable(o.tableInput(QStringLiteral("D01"))); },
            [&] { s.modifyRoomType(hall, {QStringLiteral("大厅"), 9, QStringLiteral("按菜品计费")}); },
            [&] { s.modifyTable(a01, o.tableInput(QStringLiteral("A01"))); },
            [&] { s.deleteRoomType(hall); },
            [&] { s.deleteTable(a01); },
        };
        const QString before = o.snapshot();
        for (int i = 0; i < calls.size(); ++i)
            QVERIFY2(refusal(calls[i]) == QStringLiteral("你没有该项操作的权限。"), qPrintable(QString::number(i)));
        QCOMPARE(o.snapshot(), before);
    }

    // A room type goes with its tables only when none of them is in use; otherwise nothing goes.
    void deleteRoomType_data()
    {
        // use says what is done to one of the three new tables. expected is the refusal text,
        // empty for success, or "DB", the first two characters of outcome's text for a DbError.
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three idle tables") << "" << "";
        QTest::newRow("one occupied") << "open" << kTypeInUse;
        QTest::newRow("one booked for next week") << "booked" << kTypeInUse;
        QTest::newRow("the last delete fails") << "fail" << "DB";
    }
    void deleteRoomType()
    {
        QFETCH(QString, use);
        QFETCH(QString, expected);
        Office o;
        TableSetupService s = o.service();
        // A new room type with three tables, D01–D03, so the counts below can tell whether all
        // three went or none.
        const QString type = s.addRoomType({QStringLiteral("露台"), 0, QStringLiteral("按菜品计费")});
        for (const char *n : {"D01", "D02", "D03"}) {
            TableInput t = o.tableInput(QString::fromLatin1(n));
            t.roomTypeCode = type;
            s.addTable(t);
        }
        if (use == QLatin1String("open"))
            o.open(QStringLiteral("D02"));
        else if (use == QLatin1String("booked"))
            o.reserve(QStringLiteral("D03"), o.clock.now().addDays(7));
        QVERIFY(s.roomTypeHasTables(type));
        const qint64 tables = o.count(QStringLiteral("select count(*) from ctdw"));
        QString result;
        if (use == QLatin1String("fail")) {
            // After its tables are gone, the room type's own row cannot be deleted.
            FailOn fail(o.db.db(), QStringLiteral("delete from fwlx"));
            result = outcome([&] { s.deleteRoomType(type); }).left(2);
        } else {
            result = outcome([&] { s.deleteRoomType(type); });
        }
        QCOMPARE(result, expected);
        // On any failure nothing goes: fwlx keeps 4 rows (the three demonstration types plus 露台)
        // and ctdw keeps all its tables, so the table deletes before the failed statement did not
        // stay either.
        const bool gone = expected.isEmpty();
        QCOMPARE(o.count(QStringLiteral("select count(*) from fwlx where fwlx_bh = :bh"), {{"bh", type}}), qint64(gone ? 0 : 1));
        QCOMPARE(o.count(QStringLiteral("select count(*) from ctdw")), tables - (gone ? 3 : 0));
        QCOMPARE(o.count(QStringLiteral("select count(*) from fwlx")), qint64(gone ? 3 : 4));
    }

    // A table is deleted only while idle with nothing under its number.
    void deleteTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("expected");
        QTest::newRow("idle") << "A01" << "";
        QTest::newRow("reserved tonight") << "B03" << kInUse;
        QTest::newRow("occupied") << "A05" << kInUse;
        QTest::newRow("dishes on it") << "A02" << kInUse;
        // "settled" is A06 with ct_zt set to "4".
        QTest::newRow("settled, not cleared") << "settled" << kInUse;
        // A booking a week ahead on an idle table gets its own refusal text instead of kInUse.
        QTest::newRow("idle, booked for next week") << "booked" << "该餐台已有预订，不能删除。";
        // "lines" is A08 with a dcqrjl row under its number.
        QTest::newRow("idle with lines left") << "lines" << kInUse;
        QTest::newRow("another office deleted it") << "gone" << "该记录已被删除，请刷新后重试。";
    }
    void deleteTable()
    {
        QFETCH(QString, table);
        QFETCH(QString, expected);
        Office o;
        QString number = table;
        if (table == QLatin1String("settled")) {
            number = QStringLiteral("A06");
            o.db->exec(QStringLiteral("update ctdw set ct_zt = '4' where ct_th = 'A06'"));
        } else if (table == QLatin1String("booked")) {
            number = QStringLiteral("A07");
            o.reserve(number, o.clock.now().addDays(7));
        } else if (table == QLatin1String("lines")) {
            number = QStringLiteral("A08");
            o.db->exec(QStringLiteral("insert into dcqrjl (ddid, ct_th) values ('x', 'A08')"));
        } else if (table == QLatin1String("gone")) {
            number = QStringLiteral("A09");
        }
        // The code is read before a "gone" row is deleted, so the service is handed a code whose
        // row no longer exists.
        const QString code = o.table(number);
        if (table == QLatin1String("gone"))
            o.db->exec(QStringLiteral("delete from ctdw where ct_bh = :bh"), {{"bh", code}});
        QCOMPARE(outcome([&] { o.service().deleteTable(code); }), expected);
        // The row stays on every refusal except "gone", where the test itself removed it.
        QCOMPARE(o.count(QStringLiteral("select count(*) from ctdw where ct_bh = :bh"), {{"bh", code}}),
                 qint64(expected.isEmpty() || table == QLatin1String("gone") ? 0 : 1));
    }

    // Every field changes at any time and the date with it; the number only while the table is
    // unused; the status never.
    void modifyTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("newNumber");
        QTest::addColumn<QString>("expected");
        QTest::newRow("idle, renamed") << "A01" << "A99" << "";
        QTest::newRow("with dishes, same number") << "A02" << "A02" << "";
        QTest::newRow("with dishes, renamed") << "A02" << "A98" << kRenameInUse;
        QTest::newRow("occupied, renamed") << "A05" << "A97" << kRenameInUse;
        QTest::newRow("reserved, renamed") << "B03" << "B99" << kRenameInUse;
        QTest::newRow("booked next week, renamed") << "booked" << "A96" << kRenameInUse;
    }
    void modifyTable()
    {
        QFETCH(QString, table);
        QFETCH(QString, newNumber);
        QFETCH(QString, expected);
        Office o;
        // "booked" means A07 with a reservation seven days ahead, which also blocks renaming.
        if (table == QLatin1String("booked")) {
            table = QStringLiteral("A07");
            o.reserve(table, o.clock.now().addDays(7));
        }
        // Every table's date is set back to 2024-01-01 and the clock moved to 2024-03-20 09:00. A
        // refused save therefore leaves January 1, and an accepted one writes March 20.
        o.db->exec(QStringLiteral("update ctdw set ct_jtsj = :d"), {{"d", QDate(2024, 1, 1)}});
        const QString code = o.table(table);
        const QString status = o.status(table);
        // The new input moves the table to 雅座, with padded remark " 新桌 ", minimum 300 and 12
        // seats.
        TableInput in = o.tableInput(newNumber, "雅座");
        in.remark = QStringLiteral(" 新桌 ");
        in.minimum = 300;
        in.seats = 12;
        o.clock.set(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        QCOMPARE(outcome([&] { o.service().modifyTable(code, in); }), expected);

        Rows r = o.db->query(QStringLiteral("select ct_th, ct_zt, ct_lx, ct_bz, ct_zdxf, ct_fwy, ct_rs, ct_jtsj from ctdw "
                                            "where ct_bh = :bh"),
                             {{"bh", code}});
        QVERIFY(r.first());
        // The status is the same as before in every case, accepted or refused.
        QCOMPARE(r.text(1), status);
        // On a refusal the unchanged number and date show that nothing was written.
        if (!expected.isEmpty()) {
            QCOMPARE(r.text(0), table);
            QCOMPARE(r.date(7), QDate(2024, 1, 1));
            return;
        }
        QCOMPARE(r.text(0), newNumber);
        QCOMPARE(r.text(2), o.roomType("雅座"));
        QCOMPARE(r.text(3), QStringLiteral("新桌"));
        QCOMPARE(r.decimal(4), Decimal(300));
        QCOMPARE(r.text(5), QStringLiteral("王芳"));
        QCOMPARE(r.toInt(6), 12);
        QCOMPARE(r.date(7), QDate(2024, 3, 20));
    }

    void modifyRoomType()
    {
        Office o;
        TableSetupService s = o.service();
        const QString rooms = o.roomType("包间");
        // Its own name kept and a new minimum: the tables keep theirs.
        s.modifyRoomType(rooms, {QStringLiteral("包间"), 800, QStringLiteral("按菜品计费")});
        Rows r = o.db->query(QStringLiteral("select fwlx_mc, zdxf, jfbz from fwlx where fwlx_bh = :bh"), {{"bh", rooms}});
        QVERIFY(r.first());
        QCOMPARE(r.decimal(1), Decimal(800));
        QCOMPARE(r.text(2), QStringLiteral("按菜品计费"));
        // All six 包间 tables keep ct_zdxf 500 after the type's minimum becomes 800.
        QCOMPARE(o.count(QStringLiteral("select count(*) from ctdw where ct_lx = :lx and ct_zdxf = :xf"),
                         {{"lx", rooms}, {"xf", QVariant::fromValue(Decimal(500))}}),
                 qint64(6));
        // Another back office deleted it meanwhile: nothing is written and the window is told.
        o.db->exec(QStringLiteral("delete from fwlx where fwlx_bh = :bh"), {{"bh", rooms}});
        QCOMPARE(outcome([&] { s.modifyRoomType(rooms, {QStringLiteral("包间"), 1, QStringLiteral("按菜品计费")}); }),
                 TableSetupService::deletedMeanwhile());
        // A code that never existed (A01's with an x appended) gives the same message for
        // modifyTable.
        QCOMPARE(outcome([&] { s.modifyTable(o.table(QStringLiteral("A01")) + QLatin1Char('x'), o.tableInput(QStringLiteral("A01"))); }),
                 TableSetupService::deletedMeanwhile());
    }

    // Two connections at the same moment, round after round: exactly one of them gets its way,
    // the other is told why, and the data keeps every rule.
    void races_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::newRow("delete and open") << "delete/open";
        QTest::newRow("rename and open") << "rename/open";
        QTest::newRow("room type deleted while its table opens") << "type/open";
        QTest::newRow("two adds of one number") << "add/add";
    }
    void races()
    {
        QFETCH(QString, pair);
        Office o;
        TableSetupService s = o.service();
        // The texts either side may be refused with; the loser's text must be one of them.
        const QStringList refusals = {kInUse, kRenameInUse, kTypeInUse, kNumberTaken, QStringLiteral("该餐台不存在，请重新选台。")};
        for (int round = 0; round < 8; ++round) {
            // Back to the start: room type 露台 with its one table D10, idle and unused.
            o.db->transaction([&] {
                o.db->exec(QStringLiteral("delete from ktjl where ct_th in ('D10', 'D90')"));
                o.db->exec(QStringLiteral("delete from ctdw where ct_th in ('D01', 'D10', 'D90')"));
                o.db->exec(QStringLiteral("delete from fwlx where fwlx_mc = :mc"), {{"mc", QStringLiteral("露台")}});
            });
            const QString type = s.addRoomType({QStringLiteral("露台"), 0, QStringLiteral("按菜品计费")});
            TableInput d10 = o.tableInput(QStringLiteral("D10"));
            d10.roomTypeCode = type;
            const QString code = s.addTable(d10);
            auto open = [&](Database &d) {
                OpeningService(d, o.clock, o.session).open({QStringLiteral("D10"), QStringLiteral("2"), QStringLiteral("0"), {}, {}, {}, {}});
            };
            // Each thread works on its own connection only: what it needs is read here.
            const TableInput d90 = o.tableInput(QStringLiteral("D90"));
            const TableInput d01 = o.tableInput(QStringLiteral("D01"));
            std::pair<QString, QString> r;
            if (pair == QLatin1String("delete/open"))
                r = race(o.db.config(), [&](Database &d) { o.service(d).deleteTable(code); }, open);
            else if (pair == QLatin1String("rename/open"))
                r = race(o.db.config(), [&](Database &d) { o.service(d).modifyTable(code, d90); }, open);
            else if (pair == QLatin1String("type/open"))
                r = race(o.db.config(), [&](Database &d) { o.service(d).deleteRoomType(type); }, open);
            else
                r = race(o.db.config(), [&](Database &d) { o.service(d).addTable(d01); },
                         [&](Database &d) { o.service(d).addTable(d01); });
            // Exactly one side must be empty. The other's text then equals the concatenation, so
            // the list check tests only the loser's text.
            const QString both = r.first + QStringLiteral(" / ") + r.second;
            QVERIFY2(r.first.isEmpty() != r.second.isEmpty(), qPrintable(both));
            QVERIFY2(refusals.contains(r.first + r.second), qPrintable(both));
            // IntegrityCheck returns one line per broken rule; any line fails the round.
            const QStringList broken = IntegrityCheck::run(o.db.db());
            QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
            // For two adds only one D01 row may exist. In the other pairs, when open won, D10 must
            // be left at status "2" whatever the other side tried.
            if (pair == QLatin1String("add/add"))
                QCOMPARE(o.count(QStringLiteral("select count(*) from ctdw where ct_th = 'D01'")), qint64(1));
            else if (r.second.isEmpty()) // opened first: the table stands as it was, occupied
                QCOMPARE(o.status(QStringLiteral("D10")), QStringLiteral("2"));
        }
    }
};

CY_TEST_MAIN(TestTableSetup)
#include "tst_tablesetup.moc"
