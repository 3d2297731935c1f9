// The table map's reads and its own changes: tables and counts with one statement each, facts,
// groups, clearing, cancelling, the reservation sweep; and opening tables, alone or grouped,
// when two tills reach for the same table.

#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"
#include "salesfixture.h"

#include "sales/checkoutservice.h"
#include "sales/menuservice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"
#include "sales/tablemapservice.h"

#include "core/errors.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTest>

using namespace cy;
using cy::test::CountStatements;
using cy::test::FailStatement;
using cy::test::Floor;
using cy::test::refusal;

namespace {

void reserve(Database &db, const QString &table, const QDateTime &at)
{
    db.exec(QStringLiteral("insert into ctydgl (ct_th, gkxm, ydsj) values (:th, :xm, :at)"),
            {{"th", table}, {"xm", QStringLiteral("客人")}, {"at", at}});
}

OpeningRequest request(const QString &table, const QStringList &associated = {})
{
    OpeningRequest r;
    r.table = table;
    r.guests = QStringLiteral("6");
    r.minimumCharge = QStringLiteral("300");
    r.chargingStandard = QStringLiteral("按菜品计费");
    r.waiter = QStringLiteral("王芳");
    r.remark = QStringLiteral("备注：生日 ");
    r.associated = associated;
    return r;
}

} // namespace

class TestTableMap : public QObject
{
    Q_OBJECT

private slots:
    // Reads the seeded floor through one TableMapService: 24 tables in 3 room types, filters by
    // room type and by state, text search, the status hash and the per-state counts. The counts
    // add up: 19 idle + 1 reserved + 1 occupied + 3 ordering + 0 settled = 24.
    void tablesStatusesAndCounts()
    {
        Floor f;
        TableMapService map(f.db.db(), f.clock);
        const QList<TableEntry> all = map.tables();
        QCOMPARE(all.size(), 24);
        QCOMPARE(all.first().number, QStringLiteral("A01"));
        QCOMPARE(all.last().number, QStringLiteral("C06"));
        const QList<RoomType> types = map.roomTypes();
        QCOMPARE(types.size(), 3);
        QCOMPARE(types[1].name, QStringLiteral("包间"));
        QCOMPARE(map.tables(types[1].code).size(), 6);
        QCOMPARE(map.tables(QString(), TableState::Ordering).size(), 3);
        QCOMPARE(map.tables(types[0].code, TableState::Occupied).first().number, QStringLiteral("A05"));
        QVERIFY(map.tables(types[2].code, TableState::Settled).isEmpty());
        // The search text is matched within the table number; every number but A11 and A12 holds a
        // 0, so 24 - 2 = 22 tables are found.
        QCOMPARE(map.search(QStringLiteral("0")).size(), 22); // all but A11 and A12
        QCOMPARE(map.search(QStringLiteral("B0")).size(), 6);
        // The quotes in this text are matched as plain characters, so the search finds no table
        // rather than every table.
        QVERIFY(map.search(QStringLiteral("A0' or '1'='1")).isEmpty());

        const QHash<QString, QString> statuses = map.statuses();
        QCOMPARE(statuses.size(), 24);
        // Statuses come back as the stored text codes, not as TableState values.
        QCOMPARE(statuses.value(QStringLiteral("B01")), QStringLiteral("3"));
        const StatusCounts c = map.counts();
        QCOMPARE(c.total, 24);
        QCOMPARE(c.idle, 19);
        QCOMPARE(c.reserved, 1);
        QCOMPARE(c.occupied, 1);
        QCOMPARE(c.ordering, 3);
        QCOMPARE(c.settled, 0);
        // Passing a room type code restricts the counts to that type: of its 6 tables, 4 are idle
        // and 1 is reserved, matching the floor-wide reserved count of 1.
        const StatusCounts rooms = map.counts(types[1].code);
        QCOMPARE(rooms.total, 6);
        QCOMPARE(rooms.idle, 4);
        QCOMPARE(rooms.reserved, 1);
    }

    // refresh returns false when nothing changed since its last call; on true it fills `update`
    // with the changed statuses and fresh counts. The first call sets `whole`, so the caller
    // receives the entire map once and then only differences.
    void refreshSeesOtherTillsAndSkipsWhenNothingChanged()
    {
        Floor f;
        TableMapService map(f.db.db(), f.clock);
        QHash<QString, QString> statuses;
        StatusCounts counts;
        MapUpdate update;
        // Every refresh hands on the changes; `statuses` keeps the whole map as a window would.
        auto refresh = [&] {
            if (!map.refresh(update))
                return false;
            // QHash::insert of another hash overwrites the kept entries with the changed ones, so
            // `statuses` stays the full map while each update carries only changes.
            statuses.insert(update.changed);
            counts = update.counts;
            return true;
        };
        QVERIFY(refresh());
        QVERIFY(update.whole);
        QCOMPARE(counts.ordering, 3);
        // Nothing written anywhere: nothing to read.
        QVERIFY(!refresh());
        // Another till opens a table: a refresh shows it (on a server as soon as the server's
        // notice of the commit arrives).
        auto other = f.db.openSecond();
        // The write goes through a second connection, as another till's would; the loop below
        // polls because notice of that commit may arrive some time later.
        cy::test::setTableStatus(*other, QStringLiteral("A01"), QStringLiteral("2"));
        bool seen = false;
        // Polls for up to 5 seconds with 5 ms sleeps between empty refreshes; once the change is
        // seen the sleep is zero and the condition ends the loop at once.
        for (QDeadlineTimer deadline(5000); !seen && !deadline.hasExpired(); QThread::msleep(seen ? 0 : 5))
            seen = refresh();
        QVERIFY(seen);
        QCOMPARE(statuses.value(QStringLiteral("A01")), QStringLiteral("2"));
        // The seed has one occupied table, so setting A01 to "2" makes the occupied count 2.
        QCOMPARE(counts.occupied, 2);
        // This till's own write is seen too.
        cy::test::setTableStatus(f.db.db(), QStringLiteral("A01"), QStringLiteral("0"));
        QVERIFY(refresh());
        QCOMPARE(statuses.value(QStringLiteral("A01")), QStringLiteral("0"));
        // A reservation falling due with time alone is swept in.
        f.db->exec(QStringLiteral("insert into ctydgl (ct_th, ydsj) values ('A10', :at)"), {{"at", f.clock.now().addSecs(30 * 3600)}});
        // The new reservation is 30 hours ahead: inserting it is a write, so this refresh returns
        // true, yet A10 stays "0" because it is not yet within a day.
        QVERIFY(refresh());
        QCOMPARE(statuses.value(QStringLiteral("A10")), QStringLiteral("0"));
        // Neither a write nor a reservation coming due: refresh has nothing to report.
        QVERIFY(!refresh());
        // After 7 hours the reservation is 30 - 7 = 23 hours away, so the next refresh reports A10
        // as "1" although nothing was written.
        f.clock.advanceSecs(7 * 3600);
        QVERIFY(refresh());
        QCOMPARE(statuses.value(QStringLiteral("A10")), QStringLiteral("1"));
    }

    // facts returns text ready for display: guests with a unit, opening time as month-day
    // hour:minute, time used in hours and minutes, and the amount with a unit.
    void factsGroupAndLinesOfATable()
    {
        Floor f;
        TableMapService map(f.db.db(), f.clock);
        const TableFacts a02 = map.facts(QStringLiteral("A02"));
        QCOMPARE(a02.guests, QStringLiteral("3 人"));
        QCOMPARE(a02.openedAt, QStringLiteral("03-15 11:15"));
        // Time used runs from the opening time to the fixture clock's now, so that clock stands 7
        // hours 15 minutes after 11:15.
        QCOMPARE(a02.timeUsed, QStringLiteral("7小时15分钟"));
        const QList<OrderLine> lines = map.orderLines(QStringLiteral("A02"));
        QCOMPARE(lines.size(), 4);
        Decimal sum;
        for (const OrderLine &l : lines)
            sum += l.amount;
        // The displayed amount is the sum of the table's line amounts, rendered by
        // Decimal::toString with the unit appended.
        QCOMPARE(a02.amount, sum.toString() + QStringLiteral(" 元"));
        // A02 is open but belongs to no group, so group yields nothing.
        QVERIFY(!map.group(QStringLiteral("A02")));
        // A01 is idle in the seed, so its facts carry empty text.
        QVERIFY(map.facts(QStringLiteral("A01")).guests.isEmpty());
    }

    // Opens A01 alone and then C01 with two members, checking the statuses and the ktjl rows each
    // opening writes.
    void openingAloneAndGrouped()
    {
        Floor f;
        OpeningService opening(f.db.db(), f.clock, f.session);
        const OpeningForm form = opening.prepare(QStringLiteral("A01"));
        QCOMPARE(form.roomTypeName, QStringLiteral("大厅"));
        QCOMPARE(form.guests, 4);
        QCOMPARE(form.waiters.size(), 5);
        // Candidates for joining a group include idle tables such as A03 but neither the table
        // being opened nor A02, which is already open in the seed.
        QVERIFY(form.candidates.contains(QStringLiteral("A03")));
        QVERIFY(!form.candidates.contains(QStringLiteral("A01")));
        QVERIFY(!form.candidates.contains(QStringLiteral("A02")));

        opening.open(request(QStringLiteral("A01")));
        QCOMPARE(f.status(QStringLiteral("A01")), QStringLiteral("2"));
        Rows r = f.db->query(QStringLiteral("select * from ktjl where ct_th = 'A01'"));
        QVERIFY(r.first());
        // A table opened alone is marked sfgl false, sfzt true and has an empty glth.
        QCOMPARE(r.toBool(QStringLiteral("sfgl")), false);
        QCOMPARE(r.toBool(QStringLiteral("sfzt")), true);
        QCOMPARE(r.text(QStringLiteral("glth")), QString());
        QCOMPARE(r.toInt(QStringLiteral("jcrs")), 6);
        QCOMPARE(r.decimal(QStringLiteral("zdxf")), Decimal(300));
        // The trailing space of the request's remark is trimmed before it is stored.
        QCOMPARE(r.text(QStringLiteral("bz")), QStringLiteral("备注：生日"));
        QCOMPARE(r.dateTime(QStringLiteral("ktsj")), f.clock.now());

        // Opening with associated tables sets all three to "2"; each of the three rows carries
        // glth C01 with sfgl true, and exactly one row has sfzt true.
        opening.open(request(QStringLiteral("C01"), {QStringLiteral("C02"), QStringLiteral("B02")}));
        for (const char *th : {"C01", "C02", "B02"})
            QCOMPARE(f.status(QString::fromLatin1(th)), QStringLiteral("2"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from ktjl where glth = 'C01' and sfgl = true")), qint64(3));
        QCOMPARE(f.count(QStringLiteral("select count(*) from ktjl where glth = 'C01' and sfzt = true")), qint64(1));
        // A member carries its own room type and waiter.
        Rows b02 = f.db->query(QStringLiteral("select fw_lx, fwy from ktjl where ct_th = 'B02'"));
        QVERIFY(b02.first());
        QCOMPARE(b02.text(0), QStringLiteral("包间"));
        QCOMPARE(b02.text(1), QStringLiteral("赵敏"));
        // Looked up from a member, the group still names C01 as main and lists two members, so
        // `members` excludes the main table.
        const auto group = TableMapService(f.db.db(), f.clock).group(QStringLiteral("C02"));
        QVERIFY(group);
        QCOMPARE(group->main, QStringLiteral("C01"));
        QCOMPARE(group->members.size(), 2);
    }

    void groupLinesInTableOrder()
    {
        Floor f;
        OpeningService(f.db.db(), f.clock, f.session)
            .open(request(QStringLiteral("C01"), {QStringLiteral("C02"), QStringLiteral("B02")}));
        OrderingService ordering(f.db.db(), f.clock, f.session);
        // Dishes are entered with tables interleaved, so the expected result below shows that
        // groupLines sorts by table rather than by entry time.
        const QList<std::pair<const char *, const char *>> ordered = {
            {"C02", "0001"}, {"C01", "0003"}, {"B02", "0011"}, {"C01", "0007"}, {"C02", "0009"}};
        for (const auto &[table, dish] : ordered)
            ordering.orderDish(QString::fromLatin1(table), QString::fromLatin1(dish));

        TableMapService map(f.db.db(), f.clock);
        QStringList seen;
        for (const OrderLine &l : map.groupLines(QStringLiteral("C01")))
            seen << l.table + QLatin1Char('/') + l.dishCode;
        // By table number, then in the order entered; A02's lines and other tables stay out.
        QCOMPARE(seen, QStringList({"B02/0011", "C01/0003", "C01/0007", "C02/0001", "C02/0009"}));
        QVERIFY(map.groupLines(QStringLiteral("A02")).isEmpty());
    }

    void openingRefusals_data()
    {
        // Each row gives the operator number, the guest and minimum texts typed in the form, and
        // the exact refusal text expected.
        QTest::addColumn<QString>("operatorNumber");
        QTest::addColumn<QString>("guests");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("message");
        QTest::newRow("guests not a number") << "001" << "六" << "0" << "就餐人数必须是整数。";
        QTest::newRow("guests empty") << "001" << "" << "0" << "就餐人数必须是整数。";
        // The guest count must parse as an integer and lie in 1..999: 0, -3 and 1000 all fall
        // outside.
        QTest::newRow("no guests") << "001" << "0" << "0" << "就餐人数必须是 1 到 999 之间的整数。";
        QTest::newRow("negative guests") << "001" << "-3" << "0" << "就餐人数必须是 1 到 999 之间的整数。";
        QTest::newRow("a thousand guests") << "001" << "1000" << "0" << "就餐人数必须是 1 到 999 之间的整数。";
        QTest::newRow("minimum not a number") << "001" << "2" << "abc" << "最低消费必须是数字。";
        // Operator 005 is inserted by the test with only a number, a name and an empty password,
        // and opening is refused for it.
        QTest::newRow("no right") << "005" << "2" << "0" << "你没有该项操作的权限。";
    }
    void openingRefusals()
    {
        QFETCH(QString, operatorNumber);
        QFETCH(QString, guests);
        QFETCH(QString, minimum);
        QFETCH(QString, message);
        Floor f;
        f.db->exec(QStringLiteral("insert into yhb (BH, czyxm, czymm) values ('005', 'nobody', '')"));
        // findByNumber's result is dereferenced unchecked, so every row's operator must exist;
        // that is why 005 is inserted first.
        f.session.setOperator(*OperatorService(f.db.db()).findByNumber(operatorNumber));
        // An associated table is included so the checks below show that a refusal writes nothing
        // for either table: both stay "0" with no ktjl rows.
        OpeningRequest r = request(QStringLiteral("A01"), {QStringLiteral("A03")});
        r.guests = guests;
        r.minimumCharge = minimum;
        try {
            OpeningService(f.db.db(), f.clock, f.session).open(r);
            QFAIL("opened");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), message);
        }
        QCOMPARE(f.status(QStringLiteral("A01")), QStringLiteral("0"));
        QCOMPARE(f.status(QStringLiteral("A03")), QStringLiteral("0"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from ktjl where ct_th in ('A01', 'A03')")), qint64(0));
    }

    // Two connections with their own clock and a copy of the session stand for two tills working
    // on the same floor.
    void secondTillFindsTheTableTaken()
    {
        Floor f;
        auto other = f.db.openSecond();
        // The other till's clock starts at the same instant as this till's.
        cy::FixedClock otherClock(f.clock.now());
        Session otherSession = f.session;
        // The other till opens A01 and A03 while this till's window was showing them idle.
        OpeningService(*other, otherClock, otherSession).open(request(QStringLiteral("A03")));
        OpeningService mine(f.db.db(), f.clock, f.session);
        try {
            mine.open(request(QStringLiteral("A03")));
            QFAIL("opened twice");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("该餐台已占用，请重新选台。"));
        }
        try {
            // A04 precedes the taken A03 in the list, yet after the refusal A01 and A04 are both
            // still "0", so a group opening is all or nothing.
            mine.open(request(QStringLiteral("A01"), {QStringLiteral("A04"), QStringLiteral("A03")}));
            QFAIL("a taken table was joined");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("关联餐台 A03：该餐台已占用，请重新选台。"));
        }
        // Only the other till's ktjl row for A03 exists; neither refused attempt added one.
        QCOMPARE(f.count(QStringLiteral("select count(*) from ktjl where ct_th = 'A03'")), qint64(1));
        for (const char *th : {"A01", "A04"})
            QCOMPARE(f.status(QString::fromLatin1(th)), QStringLiteral("0"));
    }

    // clearTable only acts on a table at status "4" and returns whether it changed anything.
    void clearingAndCancelling()
    {
        Floor f;
        TableMapService map(f.db.db(), f.clock);
        QVERIFY(!map.clearTable(QStringLiteral("A02"))); // not settled: left alone
        QCOMPARE(f.status(QStringLiteral("A02")), QStringLiteral("3"));
        cy::test::setTableStatus(f.db.db(), QStringLiteral("A06"), QStringLiteral("4"));
        QVERIFY(map.clearTable(QStringLiteral("A06")));
        QCOMPARE(f.status(QStringLiteral("A06")), QStringLiteral("0"));

        QVERIFY(map.hasOrderLines(QStringLiteral("A02")));
        QVERIFY(!map.hasOrderLines(QStringLiteral("A05")));
        // The extra dclsjl row adds to A02's lines, so a count taken before it no longer matches.
        f.db->exec(QStringLiteral("insert into dclsjl (ct_th) values ('A02')"));
        // Lines the cashier was not asked about are never dropped; a table no longer open is left.
        QCOMPARE(refusal([&] { map.cancelTable(QStringLiteral("A02"), 0); }), QStringLiteral("该餐台刚刚点了菜，请重新退台。"));
        QCOMPARE(refusal([&] { map.cancelTable(QStringLiteral("A06"), 0); }), QStringLiteral("该餐台的状态已经改变，请重新选台。"));
        // The table number is trimmed, and the count comes from lineCount right now, so it matches
        // and the cancel goes ahead, deleting A02's rows from dcqrjl, ktjl and dclsjl and setting
        // it to "0".
        map.cancelTable(QStringLiteral(" A02 "), map.lineCount(QStringLiteral("A02")));
        QCOMPARE(f.status(QStringLiteral("A02")), QStringLiteral("0"));
        for (const char *table : {"dcqrjl", "ktjl", "dclsjl"})
            QCOMPARE(f.count(QStringLiteral("select count(*) from %1 where ct_th = 'A02'").arg(QString::fromLatin1(table))), qint64(0));
        // The 10 dcqrjl rows of other tables survive, so the deletes are limited to A02.
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl")), qint64(10)); // other tables untouched
    }

    // Text the engines cannot keep (a NUL character, more characters than the column holds) is
    // refused naming the field, the same on both engines; searches for it simply find nothing.
    void textsThatCannotBeKeptAreRefused_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("message");
        // The NUL sits between ordinary characters, so only the NUL check can refuse this text.
        const QString nul = QStringLiteral("靠窗") + QChar(0) + QStringLiteral("x");
        QTest::newRow("remark with NUL") << nul << QString() << "备注中有无法保存的字符。";
        QTest::newRow("remark of 51") << QString(51, QLatin1Char('x')) << QString() << "备注太长，最多 50 个字。";
        // Fifty Chinese characters is exactly the limit and is accepted (empty message), so the
        // limit counts characters, not bytes.
        QTest::newRow("remark of 50 Chinese") << QString(50, QChar(0x5B57)) << QString() << "";
        QTest::newRow("credit name of 100000") << QString() << QString(100000, QLatin1Char('n')) << "客户姓名太长，最多 50 个字。";
        QTest::newRow("credit name with NUL") << QString() << nul << "客户姓名中有无法保存的字符。";
    }
    void textsThatCannotBeKeptAreRefused()
    {
        QFETCH(QString, remark);
        QFETCH(QString, credit);
        QFETCH(QString, message);
        Floor f;
        // An empty credit name means the row tests the remark through opening A01; otherwise the
        // name goes through a credit settlement of A02.
        if (credit.isEmpty()) {
            OpeningService o(f.db.db(), f.clock, f.session);
            QCOMPARE(refusal([&] { o.open({QStringLiteral("A01"), QStringLiteral("2"), QStringLiteral("0"), QString(), QString(), remark, {}}); }),
                     message);
            // An accepted remark opens A01 to "2"; a refused one leaves it at "0".
            QCOMPARE(f.status(QStringLiteral("A01")), message.isEmpty() ? QStringLiteral("2") : QStringLiteral("0"));
        } else {
            CheckoutService c(f.db.db(), f.clock, f.session);
            const Bill bill = c.prepare(QStringLiteral("A02"));
            Payment p;
            // Settling exactly the amount due leaves the customer name as the only thing that can
            // cause the refusal.
            p.settlement = bill.amountDue;
            p.customerName = credit;
            QCOMPARE(refusal([&] { c.settleOnCredit(bill, p, QString(), false); }), message);
            // A02 stays at "3", so a refused settlement changes nothing.
            QCOMPARE(f.status(QStringLiteral("A02")), QStringLiteral("3"));
        }
        // A NUL alone is passed to each lookup; each must simply find nothing instead of failing.
        const QString nul = QString(QChar(0));
        QVERIFY(TableMapService(f.db.db(), f.clock).search(nul).isEmpty());
        QVERIFY(MenuService(f.db.db()).search(nul).isEmpty());
        QVERIFY(!CheckoutService(f.db.db(), f.clock, f.session).findMember(nul));
        QVERIFY(!OperatorService(f.db.db()).login(nul, QStringLiteral("947")));
    }

    // The sweep marks idle tables with a reservation due within a day as "1", deletes reservations
    // whose time has passed and returns their tables to "0" unless a later one remains, and leaves
    // occupied tables alone.
    void reservationSweep()
    {
        Floor f;
        Database &db = f.db.db();
        const QDateTime now = f.clock.now();
        // 23 and 25 hours fall on either side of the one-day window: A07 becomes reserved, A08
        // stays idle.
        reserve(db, QStringLiteral("A07"), now.addSecs(23 * 3600));
        reserve(db, QStringLiteral("A08"), now.addSecs(25 * 3600));
        reserve(db, QStringLiteral("A05"), now.addSecs(3600)); // occupied: stays occupied
        reserve(db, QStringLiteral("C05"), now.addSecs(-60));  // passed
        // C05 is set to "1" first so that its return to "0" shows the sweep acting on a passed
        // reservation.
        cy::test::setTableStatus(db, QStringLiteral("C05"), QStringLiteral("1"));
        reserve(db, QStringLiteral("C06"), now.addSecs(-60));
        reserve(db, QStringLiteral("C06"), now.addDays(3));    // a later reservation keeps it reserved
        cy::test::setTableStatus(db, QStringLiteral("C06"), QStringLiteral("1"));
        TableMapService(db, f.clock).reservationSweep();
        QCOMPARE(f.status(QStringLiteral("A07")), QStringLiteral("1"));
        QCOMPARE(f.status(QStringLiteral("A08")), QStringLiteral("0"));
        QCOMPARE(f.status(QStringLiteral("A05")), QStringLiteral("2"));
        QCOMPARE(f.status(QStringLiteral("C05")), QStringLiteral("0"));
        QCOMPARE(f.status(QStringLiteral("C06")), QStringLiteral("1"));
        // The demonstration booking of B03 was due at 15:00: gone, and B03 idle again.
        QCOMPARE(f.status(QStringLiteral("B03")), QStringLiteral("0"));
        // Every reservation with a time before now has been deleted, including C06's passed one.
        QCOMPARE(f.count(QStringLiteral("select count(*) from ctydgl where ydsj < :now"), {{"now", now}}), qint64(0));
        // Nothing left to do: a sweep only reads; repeated on the same service while nothing
        // changed and no reservation fell due, it reads no more than the change stamp.
        {
            // An unchanged change stamp after a sweep on a fresh service shows that the sweep
            // wrote nothing.
            const qint64 stamp = db.changeStamp();
            TableMapService again(db, f.clock);
            again.reservationSweep();
            QCOMPARE(db.changeStamp(), stamp);
            {
                // CountStatements counts the statements run on `db` while it is in scope.
                CountStatements counted(db);
                again.reservationSweep();
                // SQLite reads its data version; a server connection only looks at its socket.
                QCOMPARE(counted.count, db.isSqlite() ? 1 : 0);
            }
            // Time moving past the point where A08's reservation comes within a day sweeps again.
            f.clock.advanceSecs(2 * 3600);
            again.reservationSweep();
            QCOMPARE(f.status(QStringLiteral("A08")), QStringLiteral("1"));
        }
    }
};

CY_TEST_MAIN(TestTableMap)
#include "tst_tablemap.moc"
