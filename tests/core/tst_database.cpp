// The data module on the engine under test: conversions, named parameters, the transaction
// guard, engine errors, date ranges, and what happens with a missing or broken database.

#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <QDir>
#include <QThread>
#include <QDeadlineTimer>
#include <QTest>

using namespace cy;
using cy::test::CountStatements;
using cy::test::FailStatement;
using cy::test::TestDb;

namespace {

// The insert that most tests use to add one order line: eleven columns, each filled from the named
// parameter of the same position in the Params that line() builds.
const QString kInsertLine = QStringLiteral(
    "insert into dcqrjl (ddid, ct_th, cd_bh, cd_mc, cd_jg, cd_sl, sc_qr, js_sl, hj, sc_sj, sfzs) "
    "values (:id, :th, :bh, :mc, :jg, :sl, :qr, :js, :hj, :sj, :zs)");

// Builds the parameters for one order line with a fixed dish code, name and time. The total is
// price times quantity, or a zero Decimal for a gift: price 38.8 and quantity 2 give 77.6, which
// reads back as "77.60".
Params line(const QString &id, const QString &th, Decimal price, Decimal qty, bool gift = false)
{
    // Keys are given without the leading colon; the parameter test shows a key with the colon is
    // accepted as well.
    return {{"id", id},
            {"th", th},
            {"bh", QStringLiteral("0001")},
            {"mc", QStringLiteral("宫保鸡丁")},
            {"jg", QVariant::fromValue(price)},
            {"sl", QVariant::fromValue(qty)},
            {"qr", true},
            {"js", QVariant::fromValue(Decimal(1))},
            {"hj", QVariant::fromValue(gift ? Decimal() : price * qty)},
            {"sj", QDateTime(QDate(2024, 3, 15), QTime(18, 30, 5))},
            {"zs", gift}};
}

// Counts the rows of a table. The name is formatted into the text rather than bound, and toInt64
// accepts whatever kind each engine returns for count(*).
int count(Database &db, const QString &table)
{
    return int(Rows::toInt64(db.scalar(QStringLiteral("select count(*) from %1").arg(table))));
}

} // namespace

// Qt Test runs every private slot as a test, and a slot ending in _data supplies the rows its
// partner fetches with QFETCH. Tests that need a database make their own TestDb, so no test sees
// another's rows.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    // The engines' and libraries' own texts an operator meets, each told in Chinese (what
    // happened, what to do), the original kept after it for the technician.
    void engineTextsInChinese_data()
    {
        // The raw text as an engine or library reports it, and the one sentence explainEngineText
        // must give for it.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("a table missing") << "no such table: ctdw" << "数据库中没有数据表 ctdw：它不是本系统完整的数据库。请用备份恢复，或请技术人员检查。";
        // The server's text runs over a newline and a tab, so it is recognised by the text it
        // begins with, not by an exact match of the whole.
        QTest::newRow("no server") << "could not connect to server: Connection refused\n\tIs the server running on host"
                                   << "连接不上数据库服务器：服务器没有运行，或地址、端口不对。请启动数据库服务器，或检查 database.ini 中的地址和端口。";
        // The database name is lifted out of the quoted engine text and placed inside the
        // sentence.
        QTest::newRow("no such database") << "FATAL:  database \"cygl\" does not exist"
                                          << "数据库服务器上没有名为 cygl 的数据库。请检查 database.ini 中的数据库名（name）。";
        QTest::newRow("file cannot be opened") << "unable to open database file"
                                               << "无法打开数据库文件：文件不存在、没有读写权限，或它所在的文件夹不能写入。请检查文件和文件夹的权限。";
        QTest::newRow("a text file") << "file is not a database" << "该文件不是数据库文件。";
        // A spreadsheet library's error is explained too, so the explainer is not limited to
        // database engines.
        QTest::newRow("spreadsheet library") << "[ERROR] workbook_close(): Error creating 'a.xlsx'. System error = No such file"
                                             << "无法写入文件：文件夹不存在、没有写入权限，或文件正被其他程序打开。请换一个位置，或关闭该文件后再试。";
        // Text that matches none of the known cases still gets a sentence, the general one, rather
        // than nothing.
        QTest::newRow("anything else") << "XX000: something odd" << "数据库报告了错误。请把详细信息告诉技术人员。";
    }
    // Checks the explainer alone, then how DbError joins the parts: the message, a newline, the
    // explanation, then the engine text as details that messagePart and detailsPart split apart
    // again.
    void engineTextsInChinese()
    {
        QFETCH(QString, engine);
        QFETCH(QString, sentence);
        QCOMPARE(explainEngineText(engine), sentence);
        // The message here has nothing to do with the engine text; the explanation is appended
        // whatever the message says.
        const DbError e(QStringLiteral("无法打开数据库文件：/x/cygl.asp"), engine);
        QCOMPARE(messagePart(e.text()), QStringLiteral("无法打开数据库文件：/x/cygl.asp\n") + sentence);
        // The details keep the engine text with surrounding whitespace trimmed, the tab and
        // newline inside it included.
        QCOMPARE(detailsPart(e.text()), engine.trimmed());
        // Without engine text, text() is the message alone, with no explanation line added.
        QCOMPARE(DbError(QStringLiteral("数据库没有打开")).text(), QStringLiteral("数据库没有打开"));
    }

    // Writes one line and reads it back by column position, by name in any case, and as empty
    // values for columns the insert left out.
    void valuesReadBackByNameAndPosition()
    {
        TestDb t;
        Database &db = t.db();
        // The price is parsed from text so it is exact, not passed through a double; the result is
        // dereferenced because the text is known to parse.
        db.exec(kInsertLine, line(QStringLiteral("0001A010001"), QStringLiteral("A01"), *Decimal::parse("38.8"), Decimal(2)));
        Rows r = db.query(QStringLiteral("select * from dcqrjl"));
        QCOMPARE(r.count(), 1);
        QVERIFY(r.next());
        // The positions the quantity, gift and price operations address.
        QCOMPARE(r.decimal(7), *Decimal::parse("38.8"));
        QCOMPARE(r.decimal(8), Decimal(2));
        QCOMPARE(r.decimal(11), Decimal(1));
        // 38.8 times 2, stored by line() as the total, prints with two decimal places.
        QCOMPARE(r.decimal(12).toString(), QStringLiteral("77.60"));
        QCOMPARE(r.toBool(19), false);
        // Names in any case; yes/no as yes/no on both engines.
        QCOMPARE(r.text(QStringLiteral("CT_TH")), QStringLiteral("A01"));
        QCOMPARE(r.text(QStringLiteral("cd_mc")), QStringLiteral("宫保鸡丁"));
        QCOMPARE(r.toBool(QStringLiteral("sc_qr")), true);
        // sfxd was never given in the insert; it reads as false, not as an error.
        QCOMPARE(r.toBool(QStringLiteral("sfxd")), false); // not given: no
        QCOMPARE(r.dateTime(QStringLiteral("sc_sj")), QDateTime(QDate(2024, 3, 15), QTime(18, 30, 5)));
        QVERIFY(r.toInt64(QStringLiteral("ID")) > 0);
        // Empty values read as empty text or zero.
        QCOMPARE(r.text(QStringLiteral("gkyq")), QString());
        QCOMPARE(r.toInt(QStringLiteral("tc_sl")), 0);
        QCOMPARE(r.decimal(QStringLiteral("tc_sl")), Decimal());
        QVERIFY(!r.dateTime(QStringLiteral("fwymc")).isValid());
        QVERIFY(!r.next());
        // After next() has run past the last row, reading a value throws a DbError rather than
        // returning an empty value.
        QVERIFY_THROWS_EXCEPTION(DbError, r.value(QStringLiteral("cd_jg")));
        // first() moves back to the first row even after the end was reached, which shows Rows can
        // be walked again.
        QVERIFY(r.first());
        QVERIFY_THROWS_EXCEPTION(DbError, r.value(QStringLiteral("no_such_column")));
    }

    // On a server the program reads values as the Qt driver made them (callers and reports rely
    // on these kinds), and a null text stays null while an empty one stays empty text.
    void serverValuesKeepTheirKinds()
    {
        // Only meaningful on a server; on the embedded engine the test is skipped.
        TestDb t;
        Database &db = t.db();
        if (db.isSqlite())
            QSKIP("the kinds a server's columns read as");
        // The numeric cast reads as the text "4.50", which keeps its two decimal places. The
        // parameter p is a null QString and q an empty one; they must come back null and empty
        // respectively.
        Rows r = db.query(QStringLiteral("select true as b, 2::int4 as i, 3::int8 as l, 4.50::numeric as n, 1.5::float8 as f, "
                                         "date '2024-03-15' as d, timestamp '2024-03-15 18:30:05' as ts, 'x'::text as s, "
                                         "null::text as nt, null::int8 as nl, null::boolean as nb, '\\x00ff'::bytea as by, "
                                         ":p as p, :q as q"),
                          {{"p", QString()}, {"q", QStringLiteral("")}});
        QVERIFY(r.first());
        // Each case holds a column, the QMetaType id its value must carry, and the value it must
        // equal.
        const struct
        {
            const char *column;
            int kind;
            QVariant value;
        } cases[] = {
            {"b", QMetaType::Bool, true},
            {"i", QMetaType::Int, 2},
            {"l", QMetaType::LongLong, qlonglong(3)},
            {"n", QMetaType::QString, QStringLiteral("4.50")},
            {"f", QMetaType::Double, 1.5},
            {"d", QMetaType::QDate, QDate(2024, 3, 15)},
            {"ts", QMetaType::QDateTime, QDateTime(QDate(2024, 3, 15), QTime(18, 30, 5))},
            {"s", QMetaType::QString, QStringLiteral("x")},
            {"by", QMetaType::QByteArray, QByteArray("\x00\xff", 2)},
            {"q", QMetaType::QString, QStringLiteral("")},
        };
        for (const auto &c : cases) {
            const QVariant v = r.value(QString::fromLatin1(c.column));
            // The type is checked as well as the value, since QVariant equality alone could accept
            // a value converted to another kind.
            QVERIFY2(v.typeId() == c.kind && v == c.value, c.column);
            QVERIFY2(!v.isNull(), c.column);
        }
        for (const char *column : {"nt", "nl", "nb", "p"})
            QVERIFY2(r.value(QString::fromLatin1(column)).isNull(), column);
        // Null values still carry their column's type, not an untyped null.
        QCOMPARE(r.value(QStringLiteral("nl")).typeId(), int(QMetaType::LongLong));
        QCOMPARE(r.value(QStringLiteral("nb")).typeId(), int(QMetaType::Bool));
        // A real is bound the driver's own way, and still reads back.
        QCOMPARE(db.scalar(QStringLiteral("select :r::float8"), {{"r", 1.25}}).toDouble(), 1.25);
    }

    // A name read as the statement spells it answers what any spelling answers: the first column
    // of that name in any case. The embedded engine keeps each statement with its column names;
    // they follow the statement when the table under it changes.
    void columnNamesOfKeptStatements()
    {
        TestDb t;
        Database &db = t.db();
        // Aa and aA differ only in case; every spelling of either name must return the first
        // column, 1.
        Rows cased = db.query(QStringLiteral("select 1 as Aa, 2 as aA, 3 as b"));
        QVERIFY(cased.first());
        for (const char *name : {"Aa", "aA", "AA", "aa"})
            QCOMPARE(cased.toInt(QString::fromLatin1(name)), 1);
        QCOMPARE(cased.toInt(QStringLiteral("B")), 3);
        // The rest concerns statements the embedded engine keeps, so it runs only there.
        if (cy::test::engineUnderTest() != Engine::Sqlite)
            return;
        db.execScript(QStringLiteral("create table scratch (a integer)"));
        db.exec(QStringLiteral("insert into scratch (a) values (7)"));
        const QString all = QStringLiteral("select * from scratch");
        // The first run of the select * keeps the statement with a single column, a.
        QCOMPARE(db.query(all).columns(), QStringList{QStringLiteral("a")});
        db.execScript(QStringLiteral("alter table scratch add column added integer"));
        Rows r = db.query(all);
        // After a column is added, the same text must report both columns, not the list kept from
        // before.
        QCOMPARE(r.columns(), (QStringList{QStringLiteral("a"), QStringLiteral("added")}));
        QVERIFY(r.first());
        QCOMPARE(r.toInt(QStringLiteral("a")), 7);
        // The row written before the column was added reads null in it.
        QVERIFY(r.isNull(QStringLiteral("added")));
    }

    // Times and dates are bound as their text, exactly as Qt writes them; an invalid one as empty.
    void timesBoundAsTheirText_data()
    {
        // Each value to bind, and the exact text the engine must hold for it.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        const auto at = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)); };
        // The expected text is Qt's own formatting without milliseconds, so the 23:59:59.999 case
        // must be stored as 23:59:59. The years 999 and 10000 check that digits are neither padded
        // nor cut other than as Qt writes them.
        for (const QDateTime &t : {at(2024, 3, 15, 18, 30, 5), at(2024, 1, 1, 0, 0, 0), at(2024, 12, 31, 23, 59, 59, 999),
                                   at(999, 5, 6, 7, 8, 9), at(10000, 1, 2, 3, 4, 5)})
            QTest::newRow(qPrintable(t.toString(Qt::ISODateWithMs))) << QVariant(t) << t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QTest::newRow("a date") << QVariant(QDate(2024, 2, 29)) << QStringLiteral("2024-02-29");
        // An invalid time expects a null QString, and the read value must then be null, not merely
        // empty.
        QTest::newRow("an invalid time") << QVariant(QDateTime()) << QString();
    }
    void timesBoundAsTheirText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        TestDb t;
        // The cast to varchar returns what was bound as plain text on both engines.
        const QVariant read = t.db().scalar(QStringLiteral("select cast(:t as varchar(30))"), {{"t", value}});
        QCOMPARE(read.isNull(), text.isNull());
        QCOMPARE(Rows::toText(read), text);
    }

    // Stored times read back as the ISO reader reads them, the odd ones included.
    void timesReadFromTheirText_data()
    {
        // Each stored text and the time Rows::toDateTime must make of it, an invalid QDateTime
        // where there is no such time.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("time");
        const QDateTime evening(QDate(2024, 3, 15), QTime(18, 30, 5));
        QTest::newRow("as stored") << "2024-03-15 18:30:05" << evening;
        QTest::newRow("spaces around") << " 2024-03-15 18:30:05 " << evening;
        QTest::newRow("ISO") << "2024-03-15T18:30:05" << evening;
        // 24:00:00 is the end of the day, which turns into midnight at the start of the next day.
        QTest::newRow("end of the day") << "2024-03-15 24:00:00" << QDateTime(QDate(2024, 3, 16), QTime(0, 0));
        QTest::newRow("no such day") << "2024-02-30 10:00:00" << QDateTime();
        // A bare date reads as that day at midnight.
        QTest::newRow("a date") << "2024-03-15" << QDateTime(QDate(2024, 3, 15), QTime(0, 0));
    }
    void timesReadFromTheirText()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, time);
        QCOMPARE(Rows::toDateTime(QVariant(text)), time);
    }

    // Reads rows forward with next(), jumps back to the last one, and checks an empty result and
    // an empty scalar.
    void rowsWalkForwardAndReachTheLast()
    {
        TestDb t;
        Database &db = t.db();
        // The ids are padded to four digits with zeros, so 1 becomes "0001" and text order matches
        // insertion order.
        for (int i = 1; i <= 3; ++i)
            db.exec(kInsertLine, line(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("A01"), Decimal(i), Decimal(1)));
        Rows r = db.query(QStringLiteral("select ddid from dcqrjl order by ID asc"));
        QCOMPARE(r.count(), 3);
        QStringList seen;
        while (r.next())
            seen << r.text(0);
        QCOMPARE(seen, (QStringList{"0001", "0002", "0003"}));
        // last() works after next() has already run past the end.
        QVERIFY(r.last());
        QCOMPARE(r.text(QStringLiteral("ddid")), QStringLiteral("0003"));
        Rows none = db.query(QStringLiteral("select ddid from dcqrjl where ct_th = :th"), {{"th", QStringLiteral("B09")}});
        QVERIFY(none.isEmpty());
        // On an empty result last() and next() both return false instead of throwing.
        QVERIFY(!none.last());
        QVERIFY(!none.next());
        // A scalar whose query finds no row returns a null QVariant.
        QVERIFY(db.scalar(QStringLiteral("select ddid from dcqrjl where ct_th = 'none'")).isNull());
    }

    // Three hundred lines of 0.01 must add to exactly 3.00, which a sum through doubles is not
    // guaranteed to give. The gift line's total is zero, so its price of 50 adds nothing.
    void sumsOfMoneyStayExact()
    {
        TestDb t;
        Database &db = t.db();
        // A single transaction around the three hundred and one inserts; the sum is read after
        // commit.
        Transaction tx(db);
        for (int i = 0; i < 300; ++i)
            db.exec(kInsertLine, line(QStringLiteral("L%1").arg(i), QStringLiteral("A01"), *Decimal::parse("0.01"), Decimal(1)));
        db.exec(kInsertLine, line(QStringLiteral("G"), QStringLiteral("A01"), Decimal(50), Decimal(1), true));
        tx.commit();
        Rows r = db.query(QStringLiteral("select sum(hj) as zje from dcqrjl where ct_th = :th"), {{"th", QStringLiteral("A01")}});
        QVERIFY(r.first());
        QCOMPARE(r.decimal(QStringLiteral("zje")).toString(), QStringLiteral("3.00"));
        // A sum over no rows is empty and reads as zero.
        Rows e = db.query(QStringLiteral("select sum(hj) as zje from dcqrjl where ct_th = :th"), {{"th", QStringLiteral("X")}});
        QVERIFY(e.first());
        QCOMPARE(e.decimal(QStringLiteral("zje")), Decimal());
        // An empty sum reads as empty text, while decimal() reads it as zero.
        QCOMPARE(e.text(QStringLiteral("zje")), QString());
    }

    // A text holding quotes and SQL is stored and matched as plain data; only the row written with
    // it is found.
    void parametersAreDataNeverSql()
    {
        TestDb t;
        Database &db = t.db();
        const QString tricky = QStringLiteral("A01' or '1'='1");
        db.exec(kInsertLine, line(QStringLiteral("1"), QStringLiteral("A01"), Decimal(1), Decimal(1)));
        db.exec(kInsertLine, line(QStringLiteral("2"), tricky, Decimal(1), Decimal(1)));
        // Were the text spliced into the statement, the condition would match both rows; the count
        // of 1 shows it was bound.
        Rows r = db.query(QStringLiteral("select ct_th from dcqrjl where ct_th = :th"), {{"th", tricky}});
        QCOMPARE(r.count(), 1);
        QVERIFY(r.first());
        QCOMPARE(r.text(0), tricky);
        // The same parameter twice in one statement, and the same text with other parameters.
        QCOMPARE(db.query(QStringLiteral("select ddid from dcqrjl where ct_th = :th or ddid = :th"), {{"th", QStringLiteral("A01")}}).count(), 1);
        // The key ":th", with its colon, binds the same parameter as "th".
        QCOMPARE(db.query(QStringLiteral("select ddid from dcqrjl where ct_th = :th"), {{":th", QStringLiteral("A01")}}).count(), 1);
        // exec returns the number of rows changed, here the single A01 row.
        QCOMPARE(db.exec(QStringLiteral("update dcqrjl set cd_sl = cd_sl + :one where ct_th = :th"),
                         {{"one", QVariant::fromValue(Decimal(1))}, {"th", QStringLiteral("A01")}}),
                 1);
        // cd_sl was 1 from line(); after adding 1 it reads 2.
        QCOMPARE(Rows::toDecimal(db.scalar(QStringLiteral("select cd_sl from dcqrjl where ddid = '1'"))), Decimal(2));
        // A pattern search binds the text with its wildcards around it.
        QCOMPARE(db.query(QStringLiteral("select ddid from dcqrjl where cd_mc like :p"), {{"p", QStringLiteral("%鸡%")}}).count(), 2);
    }

    // A Transaction that goes out of scope without commit rolls back; nested guards share one
    // transaction whose outcome depends on every guard.
    void transactionGuard()
    {
        TestDb t;
        Database &db = t.db();
        {
            Transaction tx(db);
            db.exec(kInsertLine, line(QStringLiteral("1"), QStringLiteral("A01"), Decimal(1), Decimal(1)));
        } // left without commit
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 0);
        // Leaving the scope also ends the transaction, not just the row.
        QVERIFY(!db.inTransaction());
        {
            Transaction tx(db);
            db.exec(kInsertLine, line(QStringLiteral("1"), QStringLiteral("A01"), Decimal(1), Decimal(1)));
            tx.commit();
        }
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 1);

        // An inner guard joins the outer one; leaving it uncommitted dooms the whole transaction.
        {
            Transaction outer(db);
            db.exec(kInsertLine, line(QStringLiteral("2"), QStringLiteral("A01"), Decimal(1), Decimal(1)));
            {
                Transaction inner(db);
                db.exec(kInsertLine, line(QStringLiteral("3"), QStringLiteral("A01"), Decimal(1), Decimal(1)));
            }
            // The inner guard left without commit, so the outer commit throws and all three
            // inserts are rolled back.
            QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
        }
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 1);
        {
            Transaction outer(db);
            {
                Transaction inner(db);
                db.exec(kInsertLine, line(QStringLiteral("4"), QStringLiteral("A01"), Decimal(1), Decimal(1)));
                inner.commit();
            }
            // Committing the inner guard does not commit anything yet; the transaction stays open
            // until the outer guard commits.
            QVERIFY(db.inTransaction());
            outer.commit();
        }
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 2);
    }

    // With three inserts the statements are begin, then the inserts as numbers 2 to 4, then commit
    // as number 5.
    void failureHalfwayLeavesNothing_data()
    {
        QTest::addColumn<int>("failAt");
        // The first statement is the transaction's begin.
        QTest::newRow("second insert") << 3;
        QTest::newRow("third insert") << 4;
        QTest::newRow("at commit") << 5;
    }
    // Whichever statement fails, DbError reaches the caller, the transaction is gone and none of
    // the three rows remain.
    void failureHalfwayLeavesNothing()
    {
        QFETCH(int, failAt);
        TestDb t;
        Database &db = t.db();
        bool failed = false;
        {
            // The FailStatement lives only in this block, so the insert after it runs normally.
            FailStatement fail(db, failAt);
            try {
                Transaction tx(db);
                for (int i = 0; i < 3; ++i)
                    db.exec(kInsertLine, line(QString::number(i), QStringLiteral("A01"), Decimal(1), Decimal(1)));
                tx.commit();
            } catch (const DbError &) {
                failed = true;
            }
        }
        QVERIFY(failed);
        QVERIFY(!db.inTransaction());
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 0);
        // The connection goes on working afterwards.
        db.exec(kInsertLine, line(QStringLiteral("9"), QStringLiteral("A01"), Decimal(1), Decimal(1)));
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 1);
    }

    // An engine error keeps the engine's own wording, which names the missing table, and is not
    // taken for a unique violation.
    void engineErrorsCarryTheEngineText()
    {
        TestDb t;
        Database &db = t.db();
        try {
            db.query(QStringLiteral("select * from no_such_table"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.engineText().contains(QStringLiteral("no_such_table")), qPrintable(e.engineText()));
            QVERIFY(!e.isUniqueViolation());
        }
        // A failed statement inside a transaction: the guard rolls back and the connection recovers.
        try {
            Transaction tx(db);
            db.exec(kInsertLine, line(QStringLiteral("1"), QStringLiteral("A01"), Decimal(1), Decimal(1)));
            // This update fails after an insert succeeded; the guard's rollback must undo that
            // insert too.
            db.exec(QStringLiteral("update no_such_table set a = 1"));
            tx.commit();
        } catch (const DbError &) {
        }
        // The count reads 0 and itself runs without error, showing the connection recovered after
        // the failed transaction.
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 0);
    }

    // The fast row reader: the same values as query(), also inside a transaction; an engine error
    // or a reader that stops early leaves the connection usable.
    void eachRowReadsWhatQueryReads()
    {
        // The second line is a gift of price 3, so its total is zero; its name is then set to
        // null.
        TestDb t;
        Database &db = t.db();
        db.exec(kInsertLine, line(QStringLiteral("1"), QStringLiteral("A01"), Decimal(12), Decimal(2)));
        db.exec(kInsertLine, line(QStringLiteral("2"), QStringLiteral("B02"), Decimal(3), Decimal(1), true));
        db.exec(QStringLiteral("update dcqrjl set cd_mc = null where ddid = '2'"));
        // A parameter used twice, and a quoted text that looks like one.
        const QString sql = QStringLiteral("select ddid, cd_mc, hj, sc_sj, ':th', sfzs from dcqrjl where ct_th = :th or ddid = :id or ddid = :th "
                                           "order by ddid");
        const Params params{{"th", QStringLiteral("A01")}, {"id", QStringLiteral("2")}};
        QStringList seen;
        // The callback gets one TextRow per row, in order, reading each column as text, raw bytes
        // or a null test.
        db.eachRow(sql, params, [&](const Database::TextRow &r) {
            QCOMPARE(r.columns(), 6);
            seen << QStringList{r.text(0), r.text(1), QString::fromUtf8(r.bytes(2)), r.text(3).left(19), r.text(4), r.text(5),
                                r.isNull(1) ? QStringLiteral("null") : QStringLiteral("set")}
                        .join(QLatin1Char('|'));
        });
        // The total is read through bytes() as the column's raw text, here 240000 for a total of
        // 24, not as the decimal's text. The time is cut to 19 characters, and a null name reads
        // as empty text yet isNull().
        QCOMPARE(seen, (QStringList{QStringLiteral("1|宫保鸡丁|240000|2024-03-15 18:30:05|:th|0|set"),
                                    QStringLiteral("2||0|2024-03-15 18:30:05|:th|1|null")}));

        try {
            // A bad column raises DbError carrying the engine text, as query() does.
            db.eachRow(QStringLiteral("select no_such_column from dcqrjl"), {}, [](const Database::TextRow &) {});
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.engineText().contains(QStringLiteral("no_such_column")), qPrintable(e.engineText()));
        }
        // An exception of a type unrelated to DbError, thrown from the callback to stop early.
        struct Stop
        {
        };
        int rows = 0;
        try {
            db.eachRow(QStringLiteral("select ddid from dcqrjl"), {}, [&](const Database::TextRow &) {
                ++rows;
                throw Stop();
            });
        } catch (const Stop &) {
        }
        // The reader stopped after the first of two rows, and the count that follows shows the
        // connection is still usable.
        QCOMPARE(rows, 1);
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 2);

        // Inside a transaction it sees the transaction's own rows.
        db.transaction([&] {
            db.exec(kInsertLine, line(QStringLiteral("3"), QStringLiteral("C03"), Decimal(1), Decimal(1)));
            QStringList ids;
            // The reader sees row 3, which is not yet committed, because it runs on the
            // transaction's own connection.
            db.eachRow(QStringLiteral("select ddid from dcqrjl order by ddid"), {}, [&](const Database::TextRow &r) { ids << r.text(0); });
            QCOMPARE(ids, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
            // A reader that stops early inside a transaction leaves the transaction usable.
            try {
                db.eachRow(QStringLiteral("select ddid from dcqrjl"), {}, [&](const Database::TextRow &) { throw Stop(); });
            } catch (const Stop &) {
            }
            // This insert succeeds after the early stop, so the transaction is still usable.
            db.exec(kInsertLine, line(QStringLiteral("4"), QStringLiteral("D04"), Decimal(1), Decimal(1)));
        });
        // All four rows are present, so the stopped reader did not spoil the commit.
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 4);
    }

    // The bill number is unique, so a second bill with the same jzid is a unique violation.
    void generatedNumbersAreUnique()
    {
        TestDb t;
        Database &db = t.db();
        const QString insertBill = QStringLiteral("insert into jzjl (jzid, ct_th, jzsj, jzrq, lch) values (:id, :th, :sj, :rq, :lch)");
        const QDateTime at(QDate(2024, 3, 15), QTime(19, 0));
        db.exec(insertBill, {{"id", QStringLiteral("ZD20240315000001")}, {"th", QStringLiteral("A01")}, {"sj", at}, {"rq", at.date()}, {"lch", QStringLiteral("0001")}});
        try {
            db.exec(insertBill, {{"id", QStringLiteral("ZD20240315000001")}, {"th", QStringLiteral("A02")}, {"sj", at}, {"rq", at.date()}, {"lch", QStringLiteral("0002")}});
            QFAIL("a bill number was accepted twice");
        } catch (const DbError &e) {
            // On failure the message shows the text and the engine's native code, to see which
            // code was not recognised.
            QVERIFY2(e.isUniqueViolation(), qPrintable(e.text() + QStringLiteral(" code ") + e.nativeCode()));
        }
        // The meal number is called out at the counter, not a key: after 9999 bills in a day it
        // starts again, so it may repeat within a day.
        db.exec(insertBill, {{"id", QStringLiteral("ZD20240315000002")}, {"th", QStringLiteral("A02")}, {"sj", at}, {"rq", at.date()}, {"lch", QStringLiteral("0001")}});
        QCOMPARE(count(db, QStringLiteral("jzjl")), 2);
    }

    // Six bills around the edges of March, filtered by time, by date and by equal date.
    void dateRangesCompareAsTime()
    {
        TestDb t;
        Database &db = t.db();
        // The :id parameter fills both jzid and lch.
        const QString insertBill = QStringLiteral("insert into jzjl (jzid, jzsj, jzrq, lch) values (:id, :sj, :rq, :id)");
        const QList<QDateTime> times = {
            QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
            QDateTime(QDate(2024, 3, 9), QTime(9, 5)),        QDateTime(QDate(2024, 3, 10), QTime(10, 0)),
            QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), QDateTime(QDate(2024, 4, 1), QTime(0, 0)),
        };
        int n = 0;
        for (const QDateTime &at : times)
            db.exec(insertBill, {{"id", QString::number(++n)}, {"sj", at}, {"rq", at.date()}});
        // March by time of day, by date, and by date column against a date.
        QCOMPARE(db.query(QStringLiteral("select jzid from jzjl where jzsj >= :a and jzsj < :b"),
                          {{"a", QDateTime(QDate(2024, 3, 1), QTime(0, 0))}, {"b", QDateTime(QDate(2024, 4, 1), QTime(0, 0))}})
                     .count(),
                 4);
        // Inclusive dates from 1 to 31 March take the same four bills.
        QCOMPARE(db.query(QStringLiteral("select jzid from jzjl where jzrq >= :a and jzrq <= :b"),
                          {{"a", QDate(2024, 3, 1)}, {"b", QDate(2024, 3, 31)}})
                     .count(),
                 4);
        QCOMPARE(db.query(QStringLiteral("select jzid from jzjl where jzrq = :d"), {{"d", QDate(2024, 3, 9)}}).count(), 1);
        Rows latest = db.query(QStringLiteral("select max(jzsj) as m from jzjl"));
        QVERIFY(latest.first());
        // The latest time is 1 April 00:00, the last one inserted.
        QCOMPARE(latest.dateTime(0), times.last());
        Rows ordered = db.query(QStringLiteral("select jzid from jzjl order by jzsj desc"));
        QVERIFY(ordered.first());
        // Ordered by time descending, bill 6 comes first.
        QCOMPARE(ordered.text(0), QStringLiteral("6"));
    }

    // Until commit, a second connection sees none of the open transaction's rows; after it, it
    // sees the row.
    void secondConnectionSeesCommittedWork()
    {
        TestDb t;
        auto other = t.openSecond();
        Transaction tx(t.db());
        t->exec(kInsertLine, line(QStringLiteral("1"), QStringLiteral("A01"), Decimal(1), Decimal(1)));
        QCOMPARE(count(*other, QStringLiteral("dcqrjl")), 0);
        tx.commit();
        QCOMPARE(count(*other, QStringLiteral("dcqrjl")), 1);
    }

    // insert() returns the id the engine gave the new row; a later insert gets a larger one.
    void insertReturnsTheNewId()
    {
        TestDb t;
        qint64 a = t->insert(QStringLiteral("insert into gkyq (nr) values (:nr)"), {{"nr", QStringLiteral("少辣")}});
        qint64 b = t->insert(QStringLiteral("insert into gkyq (nr) values (:nr)"), {{"nr", QStringLiteral("加急")}});
        QVERIFY(b > a);
        Rows r = t->query(QStringLiteral("select nr from gkyq order by ID asc"));
        QVERIFY(r.last());
        QCOMPARE(r.text(0), QStringLiteral("加急"));
    }

    // A write refused because another till's transaction overlapped it runs again, invisibly;
    // one that never gets through ends with a clear message and nothing written; a refusal of
    // the operation itself is never run again.
    void overlappingWritesRunAgain()
    {
        TestDb t;
        Database &db = t.db();
        int runs = 0;
        int serial = 0;
        auto insertOne = [&] {
            ++runs;
            db.exec(kInsertLine, line(QString::number(++serial), QStringLiteral("A01"), Decimal(1), Decimal(1)));
        };
        {
            // Code 40001 is a serialization failure; the failed insert makes the transaction run
            // the lambda a second time, which writes one row.
            FailStatement fail(db, 2, QStringLiteral("40001")); // the insert after begin, once
            db.transaction(insertOne);
        }
        QCOMPARE(runs, 2);
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 1);

        // An observer that makes every commit fail with a deadlock, so no attempt ever succeeds.
        struct Deadlocks : StatementObserver
        {
            void beforeStatement(const QString &sql) override
            {
                // The observer sees each statement's text before it runs, commit included as a
                // plain statement.
                if (sql == QLatin1String("commit"))
                    throw DbError(QStringLiteral("数据库操作失败"), QStringLiteral("deadlock detected"), QStringLiteral("40P01"));
            }
        } always;
        runs = 0;
        db.setObserver(&always);
        try {
            db.transaction(insertOne);
            QFAIL("a write that always deadlocks went through");
        } catch (const DbError &e) {
            QCOMPARE(e.text(), QStringLiteral("其他收银台正在同时修改相同的数据，请稍后重试。"));
        }
        db.setObserver(nullptr);
        // The lambda ran exactly kAttempts times before the transaction gave up, and none of those
        // attempts left a row.
        QCOMPARE(runs, Database::kAttempts);
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 1);

        runs = 0;
        // A UserError from inside the lambda passes out unchanged, is not retried, and rolls back
        // the insert made before it.
        QVERIFY_THROWS_EXCEPTION(UserError, db.transaction([&] {
            insertOne();
            throw UserError(QStringLiteral("该餐台已占用，请重新选台。"));
        }));
        QCOMPARE(runs, 1);
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 1);
        // Text the engines cannot keep never reaches them.
        QVERIFY_THROWS_EXCEPTION(UserError, db.exec(kInsertLine, line(QStringLiteral("a\0b"), QStringLiteral("A01"), Decimal(1), Decimal(1))));
    }

    // The server ended the connection (a restart, an administrator): the next read or write
    // reconnects by itself; while the server refuses connections the till reads one clear message
    // and nothing is written; afterwards it works again without a restart.
    void lostConnectionReconnects()
    {
        // Only a server connection can be cut, so the test runs only on Postgres.
        if (cy::test::engineUnderTest() != Engine::Postgres)
            QSKIP("a file has no connection to lose");
        TestDb t;
        Database &db = t.db();
        // A second connection to the server's postgres database, used to end the test connection
        // and to block new connections.
        auto admin = std::make_unique<Database>(cy::test::serverConfig(QStringLiteral("postgres")));
        admin->openRaw(false);
        // Ends the test connection's backend, then polls every 10 ms for up to 10 s until the
        // server no longer lists that process, so the next statement meets a closed connection.
        auto cut = [&] {
            const QVariant pid = db.scalar(QStringLiteral("select pg_backend_pid()"));
            admin->query(QStringLiteral("select pg_terminate_backend(:pid)"), {{"pid", pid}});
            QDeadlineTimer deadline(10000);
            while (Rows::toInt64(admin->scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = :pid"), {{"pid", pid}})) > 0
                   && !deadline.hasExpired())
                QThread::msleep(10);
        };
        cut();
        // A read right after the cut reconnects and succeeds.
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 0);
        cut();
        // A write in a transaction right after a cut also reconnects and commits.
        db.transaction([&] { db.exec(kInsertLine, line(QStringLiteral("1"), QStringLiteral("A01"), Decimal(1), Decimal(1))); });
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 1);

        const QString name = t.config().name;
        // The database name is formatted into the statement, which takes no parameters for it; new
        // connections are refused from now on.
        admin->execScript(QStringLiteral("alter database %1 allow_connections false").arg(name));
        cut();
        const QString lost = QStringLiteral("与数据库服务器的连接已断开，请稍后重试。");
        // Two attempts, to show each one ends with the same message while the server keeps
        // refusing.
        for (int i = 0; i < 2; ++i) {
            try {
                db.transaction([&] { db.exec(kInsertLine, line(QStringLiteral("2"), QStringLiteral("A01"), Decimal(1), Decimal(1))); });
                QFAIL("wrote without a connection");
            } catch (const DbError &e) {
                QCOMPARE(e.text(), lost);
            }
        }
        admin->execScript(QStringLiteral("alter database %1 allow_connections true").arg(name));
        // Once connections are allowed again, a read and then a write succeed on the same Database
        // object.
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 1);
        db.transaction([&] { db.exec(kInsertLine, line(QStringLiteral("2"), QStringLiteral("A01"), Decimal(1), Decimal(1))); });
        QCOMPARE(count(db, QStringLiteral("dcqrjl")), 2);
    }

    // Each case: whether a file exists, its bytes, and the words the error must contain.
    void badFilesAreReportedAndNeverCreated_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << false << QByteArray() << QStringLiteral("数据库文件不存在");
        QTest::newRow("zero bytes") << true << QByteArray() << QStringLiteral("不是本系统的数据库");
        QTest::newRow("corrupt") << true << QByteArray(4096, 'x') << QStringLiteral("数据库文件已损坏或不是数据库");
        // Only the engine's format text, without the rest of a database file.
        QTest::newRow("truncated header") << true << QByteArray("SQLite format 3") << QStringLiteral("数据库文件已损坏或不是数据库");
    }
    // Opening a missing or broken file must fail with a message naming the file, leave it exactly
    // as it was, and create nothing beside it.
    void badFilesAreReportedAndNeverCreated()
    {
        if (cy::test::engineUnderTest() != Engine::Sqlite)
            QSKIP("database files are a matter of the embedded engine");
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cygl.asp"));
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        Database db(DbConfig::sqlite(path));
        try {
            db.open();
            QFAIL("a bad database file was opened");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(expected), qPrintable(e.text()));
            QVERIFY2(e.text().contains(path), qPrintable(e.text()));
        }
        // A failed open leaves the Database closed.
        QVERIFY(!db.isOpen());
        // A missing file is not created by the attempt to open it.
        QCOMPARE(QFile::exists(path), exists);
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content); // left exactly as it was
        }
        // The folder holds only the file it held before, so no journal or log files were left
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), exists ? 1 : 0); // no log files beside it
    }

    // A valid database without this system's tables is refused with the message used for a foreign
    // database, and its bytes stay the same.
    void foreignDatabaseIsRefused()
    {
        if (cy::test::engineUnderTest() != Engine::Sqlite)
            QSKIP("checked on the embedded engine");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.asp"));
        {
            Database raw(DbConfig::sqlite(path));
            // openRaw(true) opens the file without the system's checks, creating it; the scope
            // closes it before the bytes are taken.
            raw.openRaw(true);
            // Another program's file, in the ordinary rollback-journal mode.
            raw.execScript(QStringLiteral("pragma journal_mode = delete"));
            raw.execScript(QStringLiteral("create table something (a integer)"));
        }
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        Database db(DbConfig::sqlite(path));
        try {
            db.open();
            QFAIL("a database without our schema was opened");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("不是本系统的数据库")), qPrintable(e.text()));
        }
        // Refused before anything was written: not even switched to the write-ahead log.
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    // A server address where nothing listens must fail to open with a message that names the host
    // and port.
    void unreachableServerIsNamed()
    {
        DbConfig c = cy::test::serverConfig(QStringLiteral("cygl"));
        c.host = QStringLiteral("127.0.0.1");
        c.port = 1; // nothing listens there
        Database db(c);
        try {
            db.open();
            QFAIL("connected to nothing");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("无法连接数据库服务器 127.0.0.1:1")), qPrintable(e.text()));
        }
    }
};

CY_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
