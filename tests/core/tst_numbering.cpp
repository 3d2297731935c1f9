// Codes and document numbers: the formats of every series, the meal number restarting daily,
// refusal when a series runs out or its last value is not a number, and two tills drawing a bill
// number at the same moment.

#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/numbering.h"
#include "core/schema.h"

#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <functional>

using namespace cy;
using cy::test::CountStatements;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

struct SeriesUnderTest
{
    QString table;
    QString column;
    std::function<QString(Numbering &)> draw;
};

const QHash<QString, SeriesUnderTest> &series()
{
    static const QHash<QString, SeriesUnderTest> all = {
        {"orderLine", {"dcqrjl", "ddid", [](Numbering &n) { return n.nextOrderLinePrefix(); }}},
        {"bill", {"jzjl", "jzid", [](Numbering &n) { return n.nextBillNumber(); }}},
        {"member", {"hyzl", "hy_xh", [](Numbering &n) { return n.nextMemberSerial(); }}},
        {"printer", {"dyjgl", "pbh", [](Numbering &n) { return n.nextPrinterCode(); }}},
        {"dish", {"cdxm", "cd_bh", [](Numbering &n) { return n.nextDishCode(); }}},
        {"table", {"ctdw", "ct_bh", [](Numbering &n) { return n.nextTableCode(); }}},
        {"roomType", {"fwlx", "fwlx_bh", [](Numbering &n) { return n.nextRoomTypeCode(); }}},
        {"charging", {"jfbz", "jfbh", [](Numbering &n) { return n.nextChargingStandardCode(); }}},
        {"goods", {"spb", "spbh", [](Numbering &n) { return n.nextGoodsCode(); }}},
        {"department", {"zzbmb", "bmbh", [](Numbering &n) { return n.nextDepartmentCode(); }}},
        {"supplier", {"ghs", "ghsbh", [](Numbering &n) { return n.nextSupplierCode(); }}},
        {"warehouse", {"ckb", "ckbh", [](Numbering &n) { return n.nextWarehouseCode(); }}},
        {"stockIn", {"rkzb", "rkdh", [](Numbering &n) { return n.nextStockInNumber("001"); }}},
        {"stockOut", {"ckzb", "ckdh", [](Numbering &n) { return n.nextStockOutNumber("001"); }}},
        {"stockTake", {"kcpd", "pddh", [](Numbering &n) { return n.nextStockTakeNumber("3"); }}},
        {"stockTake123", {"kcpd", "pddh", [](Numbering &n) { return n.nextStockTakeNumber("123"); }}},
        {"stockTakeX", {"kcpd", "pddh", [](Numbering &n) { return n.nextStockTakeNumber("A12"); }}},
        {"income", {"cwsr", "czbh", [](Numbering &n) { return n.nextIncomeNumber("001"); }}},
        {"expense", {"cwzc", "czbh", [](Numbering &n) { return n.nextExpenseNumber("001"); }}},
    };
    return all;
}

// Inserts the values in order, so the last one has the highest ID.
void insertValues(Database &db, const SeriesUnderTest &s, const QStringList &values)
{
    // Table and column names come from the list above, never from data.
    for (const QString &v : values)
        db.exec(QStringLiteral("insert into %1 (%2) values (:v)").arg(s.table, s.column), {{"v", v}});
}

void insertBill(Database &db, const QString &jzid, const QDate &day = QDate(), const QString &meal = QString())
{
    db.exec("insert into jzjl (jzid, jzrq, lch) values (:id, :rq, :lch)",
            {{"id", jzid}, {"rq", day.isValid() ? QVariant(day) : QVariant()}, {"lch", meal.isEmpty() ? QVariant() : meal}});
}

const QDate kToday(2024, 3, 15);

} // namespace

class TestNumbering : public QObject
{
    Q_OBJECT

private slots:
    void formats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("previous");
        QTest::addColumn<QString>("expected");

        QTest::newRow("order line: first") << "orderLine" << kToday << QStringList() << "0001";
        QTest::newRow("order line: next") << "orderLine" << kToday << QStringList{"0011A010005", "0012A01000524-03-15-1830"} << "0013";
        QTest::newRow("order line: wraps") << "orderLine" << kToday << QStringList{"9999A010001"} << "0001";
        QTest::newRow("bill: first") << "bill" << kToday << QStringList() << "ZD20240315000001";
        QTest::newRow("bill: next day counts on") << "bill" << QDate(2024, 5, 1) << QStringList{"ZD20240430000042"} << "ZD20240501000043";
        QTest::newRow("bill: wraps after 999999") << "bill" << kToday << QStringList{"ZD20240301999999"} << "ZD20240315000001";
        QTest::newRow("bill: last row, not highest") << "bill" << kToday << QStringList{"ZD20240301000090", "ZD20240302000007"} << "ZD20240315000008";
        QTest::newRow("member: first") << "member" << kToday << QStringList() << "20240315000001";
        QTest::newRow("member: highest, not last row") << "member" << kToday << QStringList{"20240101000009", "20230101000050"} << "20240315000010";
        QTest::newRow("printer") << "printer" << kToday << QStringList{"DY007"} << "DY008";
        QTest::newRow("printer: first") << "printer" << kToday << QStringList() << "DY001";
        QTest::newRow("dish") << "dish" << kToday << QStringList{"0041"} << "0042";
        // Typed codes: the highest of the series' own shape counts, not the last row.
        QTest::newRow("dish: highest, not last row") << "dish" << kToday << QStringList{"0041", "0030"} << "0042";
        QTest::newRow("dish: other shapes passed over") << "dish" << kToday << QStringList{"0007", "0041X", "-001", "A100", "99999"} << "0008";
        QTest::newRow("dish: only other shapes") << "dish" << kToday << QStringList{"B001"} << "0001";
        QTest::newRow("department: highest of its shape") << "department" << kToday << QStringList{"zz0009", "zz0003", "zz 12", "ZZ0100", "zz00100"} << "zz0010";
        QTest::newRow("printer: highest of its shape") << "printer" << kToday << QStringList{"DY007", "DY002", "DYX99"} << "DY008";
        QTest::newRow("table") << "table" << kToday << QStringList{"20240101000009"} << "20240315000010";
        QTest::newRow("room type") << "roomType" << kToday << QStringList{"20240101000099"} << "20240315000100";
        QTest::newRow("charging standard") << "charging" << kToday << QStringList() << "20240315000001";
        QTest::newRow("goods") << "goods" << kToday << QStringList{"20231231999998"} << "20240315999999";
        QTest::newRow("department") << "department" << kToday << QStringList{"zz0009"} << "zz0010";
        QTest::newRow("supplier") << "supplier" << kToday << QStringList{"202401010009"} << "202403150010";
        QTest::newRow("warehouse") << "warehouse" << kToday << QStringList{"20240101009"} << "20240315010";
        QTest::newRow("stock-in") << "stockIn" << kToday << QStringList{"2024010105000009"} << "2024031501000010";
        QTest::newRow("stock-out: first") << "stockOut" << kToday << QStringList() << "2024031501000001";
        QTest::newRow("stock-take: first of operator 3") << "stockTake" << QDate(2013, 3, 5) << QStringList() << "2013030503000001";
        // The running number is read from the end, whatever the operator part before it.
        QTest::newRow("stock-take: after operator 123") << "stockTake" << kToday << QStringList{"2013030503000001", "20130305123000001"}
                                                        << "2024031503000002";
        QTest::newRow("stock-take: operator 123") << "stockTake123" << kToday << QStringList{"2013030503000041"} << "20240315123000042";
        QTest::newRow("stock-take: operator not numeric") << "stockTakeX" << kToday << QStringList{"20240315123000009"} << "2024031512000010";
        QTest::newRow("income") << "income" << kToday << QStringList{"S20240101050009"} << "S20240315010010";
        QTest::newRow("expense") << "expense" << kToday << QStringList{"Z20240101050099"} << "Z20240315010100";
        QTest::newRow("expense: first") << "expense" << kToday << QStringList() << "Z20240315010001";
    }

    void formats()
    {
        QFETCH(QString, name);
        QFETCH(QDate, today);
        QFETCH(QStringList, previous);
        QFETCH(QString, expected);
        if (name == QLatin1String("orderLine") && !previous.isEmpty() && cy::test::engineUnderTest() == cy::Engine::Postgres)
            QSKIP("on a server the order line number comes from its sequence (orderLineNumbersOnAServer)");
        TestDb t(Seed::Schema);
        const SeriesUnderTest &s = series().value(name);
        insertValues(t.db(), s, previous);
        FixedClock clock(QDateTime(today, QTime(9, 30)));
        Numbering n(t.db(), clock);
        QCOMPARE(s.draw(n), expected);
    }

    void operatorPart_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("part");
        QTest::newRow("001") << "001" << "01";
        QTest::newRow("longer") << "1234" << "23";
        QTest::newRow("two characters") << "12" << "02";
        QTest::newRow("one character") << "7" << "00";
    }

    void stockTakeOperatorPart()
    {
        const std::pair<const char *, const char *> cases[] = {{"3", "03"}, {"003", "03"}, {"123", "123"}, {"0123", "123"},
                                                               {"00", "00"}, {"A12", "12"}, {"", "00"}};
        for (const auto &[number, part] : cases)
            QCOMPARE(Numbering::stockTakeOperatorPart(QString::fromLatin1(number)), QString::fromLatin1(part));
    }

    void operatorPart()
    {
        QFETCH(QString, number);
        QFETCH(QString, part);
        QCOMPARE(Numbering::operatorPart(number), part);
    }

    void shortOperatorNumbersKeepTheRunningNumberInPlace()
    {
        TestDb t(Seed::Schema);
        FixedClock clock(QDateTime(kToday, QTime(9, 0)));
        Numbering n(t.db(), clock);
        for (const QString &op : {QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("001")}) {
            const QString number = n.nextStockInNumber(op);
            QCOMPARE(number.size(), 16);
            insertValues(t.db(), series().value("stockIn"), {number});
        }
        QCOMPARE(n.nextStockInNumber("001"), QStringLiteral("2024031501000004"));
    }

    void mealNumberRestartsEachDay()
    {
        TestDb t(Seed::Schema);
        const QDate monday(2024, 3, 18), tuesday(2024, 3, 19);
        FixedClock clock(QDateTime(tuesday, QTime(11, 0)));
        Numbering n(t.db(), clock);
        QCOMPARE(n.nextMealNumber(monday), QStringLiteral("0001"));
        insertBill(t.db(), "ZD20240318000001", monday, "0001");
        insertBill(t.db(), "ZD20240318000002", monday, "0002");
        QCOMPARE(n.nextMealNumber(monday), QStringLiteral("0003"));
        QCOMPARE(n.nextMealNumber(tuesday), QStringLiteral("0001"));
        QCOMPARE(n.nextMealNumber(), QStringLiteral("0001")); // today from the clock
        insertBill(t.db(), "ZD20240319000003", tuesday, "0001");
        QCOMPARE(n.nextMealNumber(), QStringLiteral("0002"));
        QCOMPARE(n.nextMealNumber(monday), QStringLiteral("0003"));
    }

    // A series that runs out, or whose last value has no number where it should, refuses with a
    // message naming it instead of producing a duplicate or malformed number.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("message");
        QTest::newRow("dish runs out") << "dish" << "9999" << "菜品编号已用完，无法生成新的编号。";
        QTest::newRow("printer runs out") << "printer" << "DY999" << "打印机编号已用完，无法生成新的编号。";
        QTest::newRow("expense runs out") << "expense" << "Z20240101059999" << "支出单号已用完，无法生成新的单号。";
        QTest::newRow("warehouse runs out") << "warehouse" << "20240101999" << "仓库编号已用完，无法生成新的编号。";
        QTest::newRow("bill: letters") << "bill" << "ZD2024030100A012"
                                       << "最后一个结账单号“ZD2024030100A012”的序号部分不是数字，无法生成新的单号。";
        QTest::newRow("table: too short") << "table" << "20240101" << "最后一个餐台编号“20240101”的序号部分不是数字，无法生成新的编号。";
        QTest::newRow("order line: not a number") << "orderLine" << "A01 0001"
                                                  << "最后一个点菜流水号“A01 0001”的序号部分不是数字，无法生成新的流水号。";
    }

    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, last);
        QFETCH(QString, message);
        if (name == QLatin1String("orderLine") && cy::test::engineUnderTest() == cy::Engine::Postgres)
            QSKIP("on a server the order line number comes from its sequence (orderLineNumbersOnAServer)");
        TestDb t(Seed::Schema);
        const SeriesUnderTest &s = series().value(name);
        insertValues(t.db(), s, {last});
        FixedClock clock;
        Numbering n(t.db(), clock);
        try {
            s.draw(n);
            QFAIL("no refusal");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), message);
        }
    }

    // On a server the order line number runs on from its sequence, whatever the lines hold (so
    // that tills ordering at once never read the same newest line), and wraps after 9999.
    void orderLineNumbersOnAServer()
    {
        if (cy::test::engineUnderTest() != cy::Engine::Postgres)
            QSKIP("a file reads the last line");
        TestDb t(Seed::Schema);
        FixedClock clock;
        Numbering n(t.db(), clock);
        insertValues(t.db(), series().value("orderLine"), {"0500A010001", "A01 0001"});
        const int first = n.nextOrderLinePrefix().toInt();
        QCOMPARE(n.nextOrderLinePrefix().toInt(), first % 9999 + 1);
        t->query(QStringLiteral("select setval('%1', 9998)").arg(cy::schema::OrderLineSequence));
        QCOMPARE(n.nextOrderLinePrefix(), QStringLiteral("9999"));
        QCOMPARE(n.nextOrderLinePrefix(), QStringLiteral("0001"));
    }

    // The 10 000th bill of a day is called out as 0001 again, and the bill goes in; a last meal
    // number that is not a number is still refused.
    void mealNumberWrapsWithinTheDay()
    {
        TestDb t(Seed::Schema);
        FixedClock clock;
        Numbering n(t.db(), clock);
        insertBill(t.db(), "ZD20240315000001", clock.today(), "0001");
        insertBill(t.db(), "ZD20240315000002", clock.today(), "9999");
        QCOMPARE(n.nextMealNumber(), QStringLiteral("0001"));
        insertBill(t.db(), "ZD20240315000003", clock.today(), "0001");
        QCOMPARE(n.nextMealNumber(), QStringLiteral("0002"));
        insertBill(t.db(), "ZD20240315000004", clock.today(), "12a");
        QVERIFY_THROWS_EXCEPTION(UserError, n.nextMealNumber());
    }

    // Two tills settle at the same moment, each drawing the bill number inside the transaction
    // that inserts it: both bills go in, with different numbers.
    void twoTillsDrawDifferentBillNumbers()
    {
        TestDb t(Seed::Schema);
        FixedClock clock;
        insertBill(t.db(), "ZD20240314000041");
        const QString first = QStringLiteral("ZD20240315000042");
        QString second;
        if (t->isSqlite()) {
            // The write transaction of the second till can only begin once the first has committed.
            {
                Transaction tx(t.db());
                QCOMPARE(Numbering(t.db(), clock).nextBillNumber(), first);
                insertBill(t.db(), first);
                tx.commit();
            }
            auto other = t.openSecond();
            Transaction tx(*other);
            second = Numbering(*other, clock).nextBillNumber();
            insertBill(*other, second);
            tx.commit();
        } else {
            Transaction tx(t.db());
            QCOMPARE(Numbering(t.db(), clock).nextBillNumber(), first);
            insertBill(t.db(), first);
            // The second till works on its own thread and connection; it must wait for the first.
            QString failure;
            std::unique_ptr<QThread> till(QThread::create([&] {
                try {
                    // As a settlement does: the write runs again when the server refuses it.
                    auto other = t.openSecond();
                    other->transaction([&] {
                        second = Numbering(*other, clock).nextBillNumber();
                        insertBill(*other, second);
                    });
                } catch (const std::exception &e) {
                    failure = QString::fromUtf8(e.what());
                }
            }));
            till->start();
            // Commit only once the second till is seen waiting. With the series lock it waits
            // before reading the last number; without it, it would draw the same number and then
            // fail on the unique index.
            // Only sessions that this connection blocks count, whatever else runs on the server.
            auto blocked = [&](const QString &lockType) {
                return Rows::toInt64(t->scalar("select count(*) from pg_locks where granted = false and locktype like :k "
                                               "and pg_backend_pid() = any(pg_blocking_pids(pid))",
                                               {{"k", lockType}}));
            };
            QDeadlineTimer deadline(30000);
            while (blocked(QStringLiteral("%")) == 0 && !deadline.hasExpired())
                QThread::msleep(10);
            const bool onSeriesLock = blocked(QStringLiteral("advisory")) == 1;
            tx.commit();
            QVERIFY(till->wait(30000));
            QVERIFY(onSeriesLock);
            QCOMPARE(failure, QString());
        }
        QCOMPARE(second, QStringLiteral("ZD20240315000043"));
        QCOMPARE(Rows::toInt64(t->scalar("select count(*) from jzjl")), qint64(3));
    }

    // The day's last meal number is found through an index, never by reading the bill history
    // (it runs inside every settlement while the series lock is held).
    void mealNumberReadsThroughAnIndex()
    {
        TestDb t(Seed::Schema);
        FixedClock clock;
        QString sql;
        {
            CountStatements seen(t.db());
            Numbering(t.db(), clock).nextMealNumber();
            for (const QString &s : std::as_const(seen.texts))
                if (s.contains(QStringLiteral("lch")))
                    sql = s;
        }
        QVERIFY(!sql.isEmpty());
        QStringList plan;
        if (t->isSqlite()) {
            Rows r = t->query(QStringLiteral("explain query plan ") + sql, {{"day", clock.today()}});
            while (r.next())
                plan << r.text(QStringLiteral("detail"));
        } else {
            // The test database is tiny; the planner must still be able to use the index.
            // The server cannot prepare an explain: the day goes in as a literal of the test's own.
            t->execScript(QStringLiteral("set enable_seqscan = off"));
            QSqlQuery q(t->connection());
            QVERIFY(q.exec(QStringLiteral("explain ") + QString(sql).replace(QStringLiteral(":day"), QStringLiteral("date '2024-03-15'"))));
            while (q.next())
                plan << q.value(0).toString();
        }
        const QString text = plan.join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("ix_jzjl_jzrq_id")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("TEMP B-TREE")) && !text.contains(QStringLiteral("Sort")), qPrintable(text));
    }
};

CY_TEST_MAIN(TestNumbering)
#include "tst_numbering.moc"
