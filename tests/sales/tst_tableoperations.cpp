// Table operations (transfer, change, merge, split, the 退 台 button and the pop-up cancel) and
// dish operations (return, gift, price change, hurry ticks, the phrase lists) on the
// demonstration restaurant: what each writes, what each refuses, and that a refused or failed
// operation leaves nothing written.

#include "salesfixture.h"

#include "fixtures/kitchenprinters.h"
#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "sales/billprinter.h"
#include "sales/dishoperationsservice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"
#include "sales/tablemapservice.h"
#include "sales/tableoperationsservice.h"

#include "core/integritycheck.h"
#include "core/switches.h"

#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using namespace cy::test;

namespace {

// Exercises the table and dish services against the demonstration floor, one fresh Ops fixture per
// test, each service built anew on every call over the fixture's database. A refused call is
// caught by the refusal helper, and its text is compared word for word with the constants here or
// with the data rows. Most tests take snapshot() before the call and compare it afterwards, so a
// refusal or a forced database failure must leave the tracked rows exactly as they were. Tests
// that succeed read single columns back and end with IntegrityCheck over the whole database.
const QString kStateChanged = QStringLiteral("餐台 %1 的状态已经改变，请重新选择。");
const QString kLineGone = QStringLiteral("该点菜记录已不存在，请重新选择。");
const QString kLineChanged = QStringLiteral("该点菜记录已经改变，请重新选择。");
const QString kOverCap = QStringLiteral("你赠送的金额超出权限，请重新录入。");

// Fixture over Floor; the string is handed to Floor, and tests pass the operator they act as,
// "001" by default or "002" where limits matter.
struct Ops : Floor
{
    explicit Ops(const QString &op = QStringLiteral("001")) : Floor(op) {}
    // A new service per call, so tests never carry service objects across steps; only the rows
    // carry state.
    TableOperationsService tables() { return TableOperationsService(db.db(), clock, session); }
    DishOperationsService dishes() { return DishOperationsService(db.db(), clock, session); }
    // The table map takes no session, unlike the two operation services.
    TableMapService map() { return TableMapService(db.db(), clock); }

    // Every row of the tables the operations write, as text: equal before and after means
    // nothing was written.
    QString snapshot()
    {
        // Only these columns are compared: a change to any other dcqrjl column, such as sfxd, tcly
        // or zsczy, does not show in the snapshot.
        QStringList out;
        // Each query orders by its key, so two snapshots of the same rows always give the same
        // text.
        for (const char *sql : {"select ct_th, ct_zt from ctdw order by ct_th",
                                "select ct_th, sfgl, sfzt, glth from ktjl order by ct_th",
                                "select ID, ct_th, cd_jg, cd_sl, tc_sl, js_sl, hj, sfzs, zt from dcqrjl order by ID",
                                "select ct_th, ddid from xdjl order by ID", "select * from gktcjl order by ID"})
            for (const QStringList &row : db->texts(QString::fromLatin1(sql)))
                out << row.join(QLatin1Char('|'));
        // Rows are joined with '|' and lines with newlines, so one string comparison covers all
        // five queries at once.
        return out.join(QLatin1Char('\n'));
    }
    QString record(const QString &table)
    {
        // Gives "sfgl/sfzt/glth" for the table's open-table row: the tests expect "1/1/A02" for a
        // group's main table, "1/0/A02" for a member and "0/1/" for a plain table.
        const QList<QStringList> r =
            db->texts(QStringLiteral("select sfgl, sfzt, glth from ktjl where ct_th = :th"), {{"th", table}});
        // "-" when the table has no ktjl row at all, which no real record can produce.
        return r.isEmpty() ? QStringLiteral("-") : r.first().join(QLatin1Char('/'));
    }
    qint64 firstLine(const QString &table)
    {
        // The lowest ID of the table's lines, the line most tests rewrite with lineAt.
        return Rows::toInt64(db->scalar(QStringLiteral("select min(ID) from dcqrjl where ct_th = :th"), {{"th", table}}));
    }
    qint64 lines(const QString &table)
    {
        // count comes from Floor and takes the same named-parameter list as the other queries.
        return count(QStringLiteral("select count(*) from dcqrjl where ct_th = :th"), {{"th", table}});
    }
    // A line of the table set to this price and quantity, not yet placed.
    qint64 lineAt(const QString &table, const QString &price, const QString &quantity)
    {
        // Overwrites the table's first line rather than adding one, so the table's line count is
        // unchanged.
        const qint64 id = firstLine(table);
        // Dereferenced without a check: callers pass only well-formed numbers.
        const Decimal p = *Decimal::parse(price), q = *Decimal::parse(quantity);
        // js_sl follows cd_sl, tc_sl is cleared and the line is neither a gift nor placed; hj is
        // the product, so "12" and "3" give 36, the base of the return rows below.
        db->exec(QStringLiteral("update dcqrjl set cd_jg = :p, cd_sl = :q, js_sl = :q2, hj = :hj, tc_sl = 0, sfzs = false, "
                                "sfxd = false where ID = :id"),
                 {{"p", QVariant::fromValue(p)},
                  {"q", QVariant::fromValue(q)},
                  {"q2", QVariant::fromValue(q)},
                  {"hj", QVariant::fromValue(p * q)},
                  {"id", id}});
        return id;
    }
    QString column(qint64 line, const QString &col)
    {
        // Empty text when the line is gone, since value(0) on an empty list yields a default; the
        // column name is pasted into the SQL, so only test constants may go in.
        return db->texts(QStringLiteral("select %1 from dcqrjl where ID = :id").arg(col), {{"id", line}}).value(0).value(0);
    }
    Decimal decimal(qint64 line, const QString &col)
    {
        return Rows::toDecimal(db->scalar(QStringLiteral("select %1 from dcqrjl where ID = :id").arg(col), {{"id", line}}));
    }
    void checkIntegrity()
    {
        // An empty list passes; otherwise the message lists every broken rule, one per line.
        const QStringList broken = IntegrityCheck::run(db.db());
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }
    // Every line of the table gets its placed-order row.
    void placeAll(const QString &table)
    {
        // Copies ddid, ct_th and cd_bh for each line; it does not touch sfxd on dcqrjl.
        db->exec(QStringLiteral("insert into xdjl (ddid, ct_th, cd_bh) select ddid, ct_th, cd_bh from dcqrjl where ct_th = :th"),
                 {{"th", table}});
    }
    // Joins B01 and C03 to A02 (A02 main).
    void group()
    {
        // The first argument is the main table, the list its new members.
        tables().merge(QStringLiteral("A02"), {QStringLiteral("B01"), QStringLiteral("C03")});
    }
};

} // namespace

// Each slot builds its own fixture, so the tests share no state and may run in any order.
class TestTableOperations : public QObject
{
    Q_OBJECT

private slots:
    // Transfer:

    void transferRefusals_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("refusal");
        // A target of a single space is refused as empty, so the service trims before checking.
        QTest::newRow("empty") << " " << "转单到的台号不能为空。";
        // A05 has a status but no lines, and is refused exactly like an idle table or one that
        // does not exist.
        QTest::newRow("occupied, nothing ordered") << "A05" << "您选择的台号还没有上台，请重新选择。";
        QTest::newRow("idle") << "A01" << "您选择的台号还没有上台，请重新选择。";
        QTest::newRow("no such table") << "Z99" << "您选择的台号还没有上台，请重新选择。";
    }
    void transferRefusals()
    {
        QFETCH(QString, target);
        QFETCH(QString, refusal);
        Ops f;
        const QString before = f.snapshot();
        // A02's first line is the one sent; every row must refuse before anything is written.
        QCOMPARE(cy::test::refusal([&] { f.tables().transfer(f.firstLine("A02"), "A02", target); }), refusal);
        QCOMPARE(f.snapshot(), before);
    }

    void transferMovesOneLine()
    {
        Ops f;
        // Placed-order rows first, so the test can show that they do not follow the line.
        f.placeAll("A02");
        const qint64 line = f.firstLine("A02");
        // The padded target is trimmed: the line lands on C03.
        f.tables().transfer(line, "A02", " C03 ");
        QCOMPARE(f.column(line, "ct_th"), QStringLiteral("C03"));
        // A02 had 4 lines and C03 3: one line moves, giving 3 and 4.
        QCOMPARE(f.lines("A02"), qint64(3));
        QCOMPARE(f.lines("C03"), qint64(4));
        // A02 keeps its status while it still has lines.
        QCOMPARE(f.status("A02"), QStringLiteral("3"));
        // Its placed-order row stays with the old table.
        QCOMPARE(f.count("select count(*) from xdjl where ct_th = 'A02'"), qint64(4));
        // The same line again from A02: no longer there.
        QCOMPARE(refusal([&] { f.tables().transfer(line, "A02", "B01"); }), kLineGone);
        // The refused second transfer did not move the line back.
        QCOMPARE(f.column(line, "ct_th"), QStringLiteral("C03"));
    }

    // Change:

    void changeRefusals_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("seen");
        QTest::addColumn<QString>("refusal");
        // Rows with an empty seen value reach the target checks; only the last row has a seen
        // status that differs.
        QTest::newRow("empty") << "" << "" << "更换到的台号不能为空。";
        QTest::newRow("occupied") << "A05" << "" << "您选择的台号正在使用，请选空台。";
        QTest::newRow("reserved") << "B03" << "" << "您选择的台号正在使用，请选空台。";
        // The table itself and an unknown code get the same refusal as an occupied target.
        QTest::newRow("itself") << "A02" << "" << "您选择的台号正在使用，请选空台。";
        QTest::newRow("no such table") << "Z99" << "" << "您选择的台号正在使用，请选空台。";
        // "2" is not A02's status here; changeMovesTheTable passes "3", which matches.
        QTest::newRow("source no longer as seen") << "A01" << "2" << kStateChanged.arg("A02");
    }
    void changeRefusals()
    {
        QFETCH(QString, target);
        QFETCH(QString, seen);
        QFETCH(QString, refusal);
        Ops f;
        const QString before = f.snapshot();
        QCOMPARE(cy::test::refusal([&] { f.tables().change("A02", target, seen); }), refusal);
        QCOMPARE(f.snapshot(), before);
    }

    void changeMovesTheTable()
    {
        Ops f;
        // The padded target is trimmed; "3" is the status the window saw on A02.
        f.tables().change("A02", " A01 ", "3");
        QCOMPARE(f.status("A01"), QStringLiteral("3"));
        QCOMPARE(f.status("A02"), QStringLiteral("0"));
        QCOMPARE(f.lines("A01"), qint64(4));
        QCOMPARE(f.lines("A02"), qint64(0));
        // The open-table row moves rather than being copied: none stays on A02.
        QCOMPARE(f.count("select count(*) from ktjl where ct_th = 'A02'"), qint64(0));
        // jcrs travels with the record, so the value read on A01 is the one A02 had.
        QCOMPARE(f.count("select jcrs from ktjl where ct_th = 'A01'"), qint64(3));
        f.checkIntegrity();
    }

    // A group's main table takes its group along; a member keeps its main table.
    void changeInAGroup()
    {
        Ops f;
        f.group();
        // Changing the main table repoints every member: the three ktjl rows now carry glth A03,
        // and none still carry A02.
        f.tables().change("A02", "A03");
        QCOMPARE(f.record("A03"), QStringLiteral("1/1/A03"));
        QCOMPARE(f.count("select count(*) from ktjl where glth = 'A03' and sfgl = true"), qint64(3));
        QCOMPARE(f.count("select count(*) from ktjl where glth = 'A02'"), qint64(0));
        // Changing a member moves only that table; it stays in the group under A03.
        f.tables().change("B01", "A04");
        QCOMPARE(f.record("A04"), QStringLiteral("1/0/A03"));
        // B01's 7 lines all go to A04, and B01 returns to status "0".
        QCOMPARE(f.lines("A04"), qint64(7));
        QCOMPARE(f.status("B01"), QStringLiteral("0"));
        // The group seen from C03 lists members without the main table, in code order.
        QCOMPARE(f.map().group("C03")->members, (QStringList{"A04", "C03"}));
        f.checkIntegrity();
    }

    // A failure at any statement inside change or merge leaves nothing written.
    void failureInsideLeavesNothing_data()
    {
        QTest::addColumn<bool>("merge");
        QTest::newRow("change of a main table") << false;
        QTest::newRow("merge") << true;
    }
    void failureInsideLeavesNothing()
    {
        QFETCH(bool, merge);
        Ops f;
        // The change case is grouped first, so a change of a main table also rewrites its members.
        if (!merge)
            f.group();
        auto run = [&] {
            if (merge)
                f.tables().merge("A02", {"B01", "C03", "A05"});
            else
                f.tables().change("A02", "A03");
        };
        // The count of statements the call sends, found on a separate floor so that f is never
        // touched.
        int statements = 0;
        {
            // Counted on a copy that is thrown away: a fresh floor of the same state.
            Ops probe;
            if (!merge)
                probe.group();
            CountStatements count(probe.db.db());
            if (merge)
                probe.tables().merge("A02", {"B01", "C03", "A05"});
            else
                probe.tables().change("A02", "A03");
            statements = count.count;
        }
        // More than three statements, so the loop below really fails the call part-way through.
        QVERIFY(statements > 3);
        const QString before = f.snapshot();
        // Each pass fails a different statement of the call on the same fixture; the snapshot must
        // match after each, so no statement before the failing one may stay written.
        for (int n = 1; n < statements; ++n) {
            // Lives only for this pass: the next iteration fails a later statement.
            FailStatement fail(f.db.db(), n);
            QVERIFY_THROWS_EXCEPTION(DbError, run());
            QCOMPARE(f.snapshot(), before);
        }
    }

    // Change and merge send set-based statements: as many for a group with 30 times the lines.
    void statementsDoNotGrowWithLines()
    {
        QList<int> counts;
        for (int copies : {1, 30}) {
            Ops f;
            const qint64 last = f.count(QStringLiteral("select max(ID) from dcqrjl"));
            // 29 extra passes for the copy of 30; each pass copies only rows up to last, so the
            // table grows by the original lines each time, not doubling.
            for (int i = 1; i < copies; ++i)
                f.db->exec(QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_bh, cd_jg, cd_sl, hj) select ddid || :n, ct_th, "
                                          "cd_bh, cd_jg, cd_sl, hj from dcqrjl where ct_th in ('A02', 'B01', 'C03') and ID <= :last"),
                           {{"n", QStringLiteral("/%1").arg(i)}, {"last", last}});
            // A02 has 4 lines to start with: 4 with one copy, 120 with thirty.
            QCOMPARE(f.lines("A02"), qint64(4 * copies));
            // Counting starts after the copies, so only the group and the change are counted.
            CountStatements count(f.db.db());
            f.group();
            f.tables().change("A02", "A03");
            counts << count.count;
        }
        // Equal counts prove that the work is done in set statements rather than line by line.
        QCOMPARE(counts[0], counts[1]);
    }

    // Merge:

    void mergeIntoAPlainTableAndIntoAGroup()
    {
        Ops f;
        // A02's candidates before any grouping.
        QCOMPARE(f.tables().mergeCandidates("A02"), (QStringList{"A05", "B01", "C03"}));
        f.group();
        QCOMPARE(f.record("A02"), QStringLiteral("1/1/A02"));
        QCOMPARE(f.record("B01"), QStringLiteral("1/0/A02"));
        QCOMPARE(f.record("C03"), QStringLiteral("1/0/A02"));
        // Joined tables are no candidates, whatever their status; nor is the table itself.
        QCOMPARE(f.tables().mergeCandidates("A05"), QStringList());
        QCOMPARE(f.tables().groupMain("C03"), QStringLiteral("A02"));
        // Merging into a member joins its group.
        f.tables().merge("C03", {"A05"});
        QCOMPARE(f.record("A05"), QStringLiteral("1/0/A02"));
        QCOMPARE(f.record("C03"), QStringLiteral("1/0/A02"));
        f.checkIntegrity();
    }

    void mergeRefusals()
    {
        Ops f;
        const QString before = f.snapshot();
        // Nothing chosen: no group of one.
        f.tables().merge("A02", {});
        // Blank codes and the table itself are dropped, which leaves nothing to merge.
        f.tables().merge("A02", {" ", "A02"});
        QCOMPARE(f.snapshot(), before);
        // A table without an open-table record heads no group.
        for (const char *t : {"B03", "A01", "外卖"}) {
            // checkCanMerge and merge give the same refusal for the three tables that have no
            // open-table row.
            QCOMPARE(refusal([&] { f.tables().checkCanMerge(QString::fromUtf8(t)); }), QStringLiteral("该餐台还未开单，不能并台。"));
            QCOMPARE(refusal([&] { f.tables().merge(QString::fromUtf8(t), {"A05"}); }), QStringLiteral("该餐台还未开单，不能并台。"));
        }
        // A chosen table that is no longer what the window offered refuses the whole merge.
        f.tables().merge("B01", {"C03"});
        const QString grouped = f.snapshot();
        // C03 is already joined, so the whole merge is refused and A05 is not joined either.
        QCOMPARE(refusal([&] { f.tables().merge("A02", {"A05", "C03"}); }), kStateChanged.arg("C03"));
        // An idle table gets the state-changed refusal, naming it, rather than the no-opening
        // refusal.
        QCOMPARE(refusal([&] { f.tables().merge("A02", {"A01"}); }), kStateChanged.arg("A01"));
        QCOMPARE(f.snapshot(), grouped);
    }

    // Split:

    void splitOneMemberThenTheLast()
    {
        Ops f;
        // Empty for a table in no group.
        QVERIFY(!f.tables().splitMembers("A02"));
        f.group();
        // Asked from a member, the group still reports A02 as main and both members.
        const auto group = f.tables().splitMembers("B01");
        QVERIFY(group);
        QCOMPARE(group->main, QStringLiteral("A02"));
        QCOMPARE(group->members, (QStringList{"B01", "C03"}));
        // The first argument is the table the window was opened on.
        f.tables().split("A02", {"B01"});
        QCOMPARE(f.record("B01"), QStringLiteral("0/1/"));
        // A02 stays main while C03 is still joined.
        QCOMPARE(f.record("A02"), QStringLiteral("1/1/A02"));
        QCOMPARE(f.lines("B01"), qint64(7)); // a split table keeps its lines
        // A member split by another till meanwhile: the window's list is stale.
        QCOMPARE(refusal([&] { f.tables().split("A02", {"B01"}); }), QStringLiteral("关联台号已经改变，请重新分台。"));
        // Splitting the last member also makes the main table plain: both read "0/1/".
        f.tables().split("C03", {"C03"});
        QCOMPARE(f.record("C03"), QStringLiteral("0/1/"));
        QCOMPARE(f.record("A02"), QStringLiteral("0/1/"));
        QVERIFY(!f.tables().splitMembers("A02"));
        f.checkIntegrity();
    }

    // Cancel:

    void cancelButtonDropsTheGroup()
    {
        Ops f;
        f.placeAll("B01");
        f.group();
        // A member another till settled stays settled.
        QStringList cancelled = f.tables().cancel("C03", f.tables().cancelLines("C03"));
        // The order of the returned codes is not asserted, so it is sorted first.
        cancelled.sort();
        QCOMPARE(cancelled, (QStringList{"A02", "B01", "C03"}));
        for (const char *t : {"A02", "B01", "C03"}) {
            const QString th = QString::fromLatin1(t);
            QCOMPARE(f.status(th), QStringLiteral("0"));
            for (const char *rows : {"xdjl", "dcqrjl", "ktjl"})
                QCOMPARE(f.count(QStringLiteral("select count(*) from %1 where ct_th = :th").arg(QString::fromLatin1(rows)), {{"th", th}}),
                         qint64(0));
        }
        QCOMPARE(f.status("A05"), QStringLiteral("2"));
        // A single table; a table a till settled keeps its status.
        f.tables().cancel("A05", {});
        QCOMPARE(f.status("A05"), QStringLiteral("0"));
        // A status set on A07 directly; after the cancel it is still "4".
        cy::test::setTableStatus(f.db.db(), "A07", "4");
        f.tables().cancel("A07", {});
        QCOMPARE(f.status("A07"), QStringLiteral("4"));
        f.checkIntegrity();
    }

    // The lines the kitchen already had are returns: a record each (reason 退台, the whole quantity
    // left, by the cancelling operator), and they come back for the cancel tickets; lines never
    // placed and lines returned to 0 leave no record.
    void cancelRecordsTheReturnsOfPlacedLines()
    {
        Ops f;
        // 12 × 3, the line whose return is expected.
        const qint64 first = f.lineAt("A02", "12", "3");
        // A02 must have a second line, one that is not placed, for the test to mean anything.
        const qint64 last = Rows::toInt64(f.db->scalar(QStringLiteral("select max(ID) from dcqrjl where ct_th = 'A02'")));
        QVERIFY(last != first);
        f.db->exec(QStringLiteral("update dcqrjl set sfxd = true where ID = :id"), {{"id", first}});
        f.db->exec(QStringLiteral("update dcqrjl set sfxd = false where ct_th = 'A02' and ID <> :id"), {{"id", first}});
        // C03's lines are placed but returned down to 0, so they leave no record.
        f.db->exec(QStringLiteral("update dcqrjl set sfxd = true, cd_sl = 0 where ct_th = 'C03'"));
        f.tables().merge("A02", {"C03"});
        QList<TableOperationsService::Returned> returned;
        // The return record carries the operator who cancels, not the one who ordered.
        f.logIn(QStringLiteral("002"));
        // Cancelling through member C03 still reports the return under A02, where the line is.
        f.tables().cancel("C03", f.tables().cancelLines("C03"), &returned);
        QCOMPARE(returned.size(), 1);
        QCOMPARE(returned.first().table, QStringLiteral("A02"));
        QCOMPARE(returned.first().dishes.size(), 1);
        // Only the dish code, the first column, is used.
        const QString dish = f.db->texts(QStringLiteral("select cd_bh, cd_mc from gktcjl")).value(0).value(0);
        QCOMPARE(returned.first().dishes.first().dishCode, dish);
        QCOMPARE(returned.first().dishes.first().quantity, Decimal(3));
        Rows rec = f.db->query(QStringLiteral("select ct_th, cd_dj, tc_sl, tc_hj, tc_yy, czybh, ycsj from gktcjl"));
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.first());
        QCOMPARE(rec.text(0), QStringLiteral("A02"));
        QCOMPARE(rec.decimal(1), Decimal(12));
        QCOMPARE(rec.decimal(2), Decimal(3));
        // tc_hj is the whole remaining quantity at the line's price: 3 × 12 = 36.
        QCOMPARE(rec.decimal(3), Decimal(36));
        QCOMPARE(rec.text(4), QStringLiteral("退台"));
        QCOMPARE(rec.text(5), QStringLiteral("002"));
        // The record time is the fixture's clock, not the wall clock.
        QCOMPARE(rec.dateTime(6), f.clock.now());
        f.checkIntegrity();
    }

    // The lines asked about are exactly the lines dropped: a dish ordered on a member table since
    // the question, a quantity changed, a line gone, refuse the whole cancel and write nothing.
    void cancelButtonClaimsTheLinesAskedAbout()
    {
        Ops f;
        // Lines not yet sent, so the quantity buttons change them in place.
        f.db->exec(QStringLiteral("update dcqrjl set sfxd = false"));
        f.group(); // A02 main, B01 and C03 members
        const QList<OrderLine> asked = f.tables().cancelLines("A02");
        // The question covers every line of the main table and its two members.
        QCOMPARE(asked.size(), qsizetype(f.lines("A02") + f.lines("B01") + f.lines("C03")));
        const QString before = f.snapshot();
        OrderingService ordering(f.db.db(), f.clock, f.session);
        const auto refused = [&] {
            QCOMPARE(refusal([&] { f.tables().cancel("A02", asked); }), QStringLiteral("该餐台刚刚点了菜，请重新退台。"));
        };
        // Another till orders a dish for a member table.
        const qint64 added = ordering.orderDish(QStringLiteral("C03"), QStringLiteral("0001"));
        const QString withAdded = f.snapshot();
        refused();
        QCOMPARE(f.snapshot(), withAdded);
        // Lowering a quantity of one removes the line: the snapshot is back to before, dcqrjl rows
        // included.
        ordering.lowerQuantity(added);
        QCOMPARE(f.snapshot(), before);
        // A quantity raised, then a line gone.
        ordering.raiseQuantity(asked.first().id);
        refused();
        ordering.lowerQuantity(asked.first().id);
        QCOMPARE(f.snapshot(), before);
        // A line that was asked about, deleted directly.
        f.db->exec(QStringLiteral("delete from dcqrjl where ID = :id"), {{"id", asked.last().id}});
        refused();
        // As asked, the whole group goes.
        const QList<OrderLine> now = f.tables().cancelLines("B01");
        QStringList cancelled = f.tables().cancel("B01", now);
        cancelled.sort();
        QCOMPARE(cancelled, (QStringList{"A02", "B01", "C03"}));
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where ct_th in ('A02', 'B01', 'C03')")), qint64(0));
        f.checkIntegrity();
    }

    void popupCancelInAGroup()
    {
        Ops f;
        // A05 becomes main and C03 its member.
        f.tables().merge("A05", {"C03"}); // A05 main, C03 member
        const QString before = f.snapshot();
        // The second argument is the number of lines the cashier was asked about.
        QCOMPARE(refusal([&] { f.map().cancelTable("A05", 0); }), QStringLiteral("该餐台是关联主台，请先分台。"));
        // Lines the cashier was not asked about, or more than asked about, are never dropped.
        QVERIFY_THROWS_EXCEPTION(LinesChanged, f.map().cancelTable("C03", 0));
        QCOMPARE(f.snapshot(), before);
        // The last member cancelled, the main table is plain again.
        f.map().cancelTable("C03", 3);
        QCOMPARE(f.status("C03"), QStringLiteral("0"));
        QCOMPARE(f.record("A05"), QStringLiteral("0/1/"));
        f.map().cancelTable("A05", 0);
        QCOMPARE(f.status("A05"), QStringLiteral("0"));
        f.checkIntegrity();
    }

    // Dish operations:

    void returnDish_data()
    {
        QTest::addColumn<QString>("returned");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("returnAmount");
        // From the 12 × 3 line: returning 1 leaves 2, so hj is 24 and the return is worth 12.
        QTest::newRow("1 of 3") << "1" << "2" << "24" << "12";
        QTest::newRow("2 of 3") << "2" << "1" << "12" << "24";
        QTest::newRow("all 3") << "3" << "0" << "0" << "36";
        // Fractions count: 0.5 returned leaves 2.5, so hj is 30 and the return is worth 0.5 × 12 =
        // 6.
        QTest::newRow("half a portion") << "0.5" << "2.5" << "30" << "6";
    }
    void returnDish()
    {
        QFETCH(QString, returned);
        QFETCH(QString, quantity);
        QFETCH(QString, amount);
        QFETCH(QString, returnAmount);
        Ops f("002");
        const qint64 line = f.lineAt("A02", "12", "3");
        // The reason is stored trimmed on the line and on the return record.
        f.dishes().returnDish(line, returned, QStringLiteral("  口味不对 "));
        QCOMPARE(f.decimal(line, "cd_sl"), *Decimal::parse(quantity));
        QCOMPARE(f.decimal(line, "tc_sl"), *Decimal::parse(returned));
        QCOMPARE(f.decimal(line, "hj"), *Decimal::parse(amount));
        QCOMPARE(f.column(line, "tcly"), QStringLiteral("口味不对"));
        // The join picks the line by ID only, so the single row proves that gktcjl holds exactly
        // one record.
        Rows rec = f.db->query(QStringLiteral("select g.ddid, g.ct_th, g.cd_dj, g.tc_sl, g.tc_hj, g.tc_yy, g.fwybh, g.czybh, "
                                              "g.ycsj, d.ddid, d.fwsbh from gktcjl g, dcqrjl d where d.ID = :id"),
                               {{"id", line}});
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.first());
        // The record's ddid is the line's own.
        QCOMPARE(rec.text(0), rec.text(9));
        QCOMPARE(rec.text(1), QStringLiteral("A02"));
        QCOMPARE(rec.decimal(2), Decimal(12)); // the line's exact price
        QCOMPARE(rec.decimal(3), *Decimal::parse(returned));
        QCOMPARE(rec.decimal(4), *Decimal::parse(returnAmount));
        QCOMPARE(rec.text(5), QStringLiteral("口味不对"));
        // fwybh on the record equals the line's fwsbh.
        QCOMPARE(rec.text(6), rec.text(10));
        QCOMPARE(rec.text(7), QStringLiteral("002"));
        QCOMPARE(rec.dateTime(8), f.clock.now());
    }

    void returnRefusals_data()
    {
        QTest::addColumn<QString>("returned");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-1";
        // More than the 3 on the line.
        QTest::newRow("above the line") << "4";
        QTest::newRow("not a number") << "两";
        QTest::newRow("empty") << "";
    }
    void returnRefusals()
    {
        QFETCH(QString, returned);
        Ops f;
        const qint64 line = f.lineAt("A02", "12", "3");
        const QString before = f.snapshot();
        // Every row fails as a FieldError on "quantity" with the same text.
        try {
            f.dishes().returnDish(line, returned, QString());
            QFAIL("returned");
        } catch (const FieldError &e) {
            QCOMPARE(e.text(), QStringLiteral("退菜数量不正确，请重新录入。"));
            QCOMPARE(e.field(), QStringLiteral("quantity"));
        }
        // A gift is not returned.
        f.db->exec(QStringLiteral("update dcqrjl set sfzs = true, hj = 0 where ID = :id"), {{"id", line}});
        const QString gift = f.snapshot();
        // A gift line reads as a changed line.
        QCOMPARE(refusal([&] { f.dishes().returnDish(line, "1", QString()); }), kLineChanged);
        QCOMPARE(f.snapshot(), gift);
        // Shows the update itself changed the snapshot, so the equal comparison above is not
        // empty.
        QVERIFY(before != gift);
    }

    // Operator 002 may give away 30.00; beyond it another operator approves within their own cap.
    void giftWithinTheCeiling()
    {
        Ops f("002");
        // 30 × 1, exactly 002's ceiling, is given away without approval.
        const qint64 line = f.lineAt("A02", "30", "1");
        f.dishes().giveAway(line);
        QVERIFY(Rows::toBool(f.db->scalar(QStringLiteral("select sfzs from dcqrjl where ID = :id"), {{"id", line}})));
        QCOMPARE(f.decimal(line, "hj"), Decimal());

        const qint64 over = f.lineAt("B01", "30.01", "1");
        // 30.01 is above the ceiling: the call throws ApprovalNeeded, which the refusal helper
        // reports as kOverCap.
        QVERIFY_THROWS_EXCEPTION(ApprovalNeeded, f.dishes().giveAway(over));
        QCOMPARE(refusal([&] { f.dishes().giveAway(over); }), kOverCap);
        QCOMPARE(f.decimal(over, "hj"), *Decimal::parse("30.01"));
        // The approver's ceiling decides; 002 cannot approve its own excess.
        const auto self = OperatorService(f.db.db()).approve("002", QStringLiteral("收银员小李"), "123");
        QVERIFY(self);
        // An approval by the same operator is judged against that operator's own ceiling and
        // refused.
        QCOMPARE(refusal([&] { f.dishes().giveAway(over, self); }), kOverCap);
        const auto manager = OperatorService(f.db.db()).approve("001", QStringLiteral("系统管理员"), "947");
        QVERIFY(manager);
        // Approved by 001, the gift goes through and hj drops to 0.
        f.dishes().giveAway(over, manager);
        QCOMPARE(f.decimal(over, "hj"), Decimal());

        // The switch is asked by the service too.
        cy::test::setSwitch(f.db.db(), "zscz", false);
        const qint64 third = f.lineAt("C03", "1", "1");
        QCOMPARE(refusal([&] { f.dishes().giveAway(third); }), QStringLiteral("你没有该项操作的权限。"));
        // With the switch off, even a line that does not exist gets the no-right refusal, so the
        // switch is checked before the line is looked up.
        QCOMPARE(refusal([&] { f.dishes().giveAway(999999); }), QStringLiteral("你没有该项操作的权限。"));
        cy::test::setSwitch(f.db.db(), "zscz", true);
        // Switch on again, the missing line is refused as gone.
        QCOMPARE(refusal([&] { f.dishes().giveAway(999999); }), kLineGone);
    }

    void reprice()
    {
        Ops f;
        const qint64 line = f.lineAt("A02", "12", "3");
        // The last two arguments are the price and quantity the window showed; 8.5 × 2 gives hj
        // 17, and js_sl follows the new quantity.
        f.dishes().reprice(line, " 8.5 ", "2", Decimal(12), Decimal(3));
        QCOMPARE(f.decimal(line, "cd_jg"), *Decimal::parse("8.5"));
        QCOMPARE(f.decimal(line, "cd_sl"), Decimal(2));
        QCOMPARE(f.decimal(line, "js_sl"), Decimal(2));
        QCOMPARE(f.decimal(line, "hj"), Decimal(17));
        // A price of 0 gives the line away: the price is kept, as a gift line keeps it.
        f.dishes().reprice(line, "0", "2", *Decimal::parse("8.5"), Decimal(2));
        QCOMPARE(f.decimal(line, "hj"), Decimal());
        QCOMPARE(f.decimal(line, "cd_jg"), *Decimal::parse("8.5"));
        QVERIFY(Rows::toBool(f.db->scalar(QStringLiteral("select sfzs from dcqrjl where ID = :id"), {{"id", line}})));
        // zsczy records the operator who gave the line away, 001 by default.
        QCOMPARE(f.column(line, "zsczy"), QStringLiteral("001"));
    }

    // 002 may lower a price to 90 % of the menu's and give away 30.00: a lower price, or a price of
    // 0 on more, is approved like the discount or the gift it is.
    void repriceWithinTheOperatorsLimits_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("refusal"); // without approval; empty: allowed
        QTest::addColumn<bool>("managerMay");
        // With the menu price at 20, the floor is 18; 17.99 and 0.01 fall below it.
        const QString floor = QStringLiteral("你输入的折率超出权限，请重新录入。");
        QTest::newRow("higher") << "25" << "2" << "" << true;
        QTest::newRow("at the floor") << "18" << "2" << "" << true;
        QTest::newRow("below the floor") << "17.99" << "2" << floor << true;
        QTest::newRow("a fen") << "0.01" << "2" << floor << true;
        // Free for 1 costs 20, within the 30.00 ceiling; free for 2 costs 40, beyond it.
        QTest::newRow("free within the gift ceiling") << "0" << "1" << "" << true;
        QTest::newRow("free beyond it") << "0" << "2" << kOverCap << true;
        // 60 × 20 = 1200, which the manager may not approve either.
        QTest::newRow("free beyond any ceiling") << "0" << "60" << kOverCap << false;
    }
    void repriceWithinTheOperatorsLimits()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, refusal);
        QFETCH(bool, managerMay);
        Ops f("002");
        const qint64 line = f.lineAt("A02", "20", "1");
        // The menu price of the line's dish is set to 20, so the floor is computed from 20.
        f.db->exec(QStringLiteral("update cdxm set cd_dj = :p where cd_bh = (select cd_bh from dcqrjl where ID = :id)"),
                   {{"p", QVariant::fromValue(Decimal(20))}, {"id", line}});
        const QString before = f.snapshot();
        // An allowed row only checks that the new quantity is stored.
        if (refusal.isEmpty()) {
            f.dishes().reprice(line, price, quantity, Decimal(20), Decimal(1));
            QCOMPARE(f.decimal(line, "cd_sl"), *Decimal::parse(quantity));
            return;
        }
        // The refused rows throw ApprovalNeeded and write nothing.
        QVERIFY_THROWS_EXCEPTION(ApprovalNeeded, f.dishes().reprice(line, price, quantity, Decimal(20), Decimal(1)));
        QCOMPARE(cy::test::refusal([&] { f.dishes().reprice(line, price, quantity, Decimal(20), Decimal(1)); }), refusal);
        QCOMPARE(f.snapshot(), before);
        const auto self = OperatorService(f.db.db()).approve("002", QStringLiteral("收银员小李"), "123");
        // Self-approval gives the same refusal as none.
        QCOMPARE(cy::test::refusal([&] { f.dishes().reprice(line, price, quantity, Decimal(20), Decimal(1), self); }), refusal);
        const auto manager = OperatorService(f.db.db()).approve("001", QStringLiteral("系统管理员"), "947");
        const QString managerRefusal =
            cy::test::refusal([&] { f.dishes().reprice(line, price, quantity, Decimal(20), Decimal(1), manager); });
        // An empty text means the manager's approval let the call through.
        QCOMPARE(managerRefusal, managerMay ? QString() : refusal);
        if (managerMay)
            QCOMPARE(f.decimal(line, "cd_sl"), *Decimal::parse(quantity));
    }

    // A placed line keeps what the kitchen has: a higher quantity goes on a new unplaced line at
    // the new price; a lower one is a return.
    void repricePlacedLine()
    {
        Ops f;
        const qint64 line = f.lineAt("A02", "12", "3");
        // The line counts as placed once sfxd is set.
        f.db->exec(QStringLiteral("update dcqrjl set sfxd = true where ID = :id"), {{"id", line}});
        const QString before = f.snapshot();
        // Lowering a placed line from 3 to 2 throws ReturnNeeded and writes nothing.
        QVERIFY_THROWS_EXCEPTION(ReturnNeeded, f.dishes().reprice(line, "12", "2", Decimal(12), Decimal(3)));
        QCOMPARE(f.snapshot(), before);
        // Raising 3 to 5 at 10: the placed line keeps 3 at the new price (hj 30), and a new line
        // holds the other 2 (hj 20).
        const qint64 extra = f.dishes().reprice(line, "10", "5", Decimal(12), Decimal(3));
        QVERIFY(extra != line);
        QCOMPARE(f.decimal(line, "cd_sl"), Decimal(3));
        QCOMPARE(f.decimal(line, "cd_jg"), Decimal(10));
        QCOMPARE(f.decimal(line, "hj"), Decimal(30));
        QCOMPARE(f.decimal(extra, "cd_sl"), Decimal(2));
        QCOMPARE(f.decimal(extra, "cd_jg"), Decimal(10));
        QCOMPARE(f.decimal(extra, "hj"), Decimal(20));
        QCOMPARE(f.column(extra, "cd_bh"), f.column(line, "cd_bh"));
        // The new line is not placed, so it still goes to the kitchen.
        QVERIFY(!Rows::toBool(f.db->scalar(QStringLiteral("select sfxd from dcqrjl where ID = :id"), {{"id", extra}})));
    }

    void repriceRefusals_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("field"); // 0 quantity, 1 price, -1 none
        QTest::newRow("empty price") << " " << "2" << "价格不能为空。" << 1;
        QTest::newRow("empty quantity") << "8" << "" << "数量不能为空。" << 0;
        QTest::newRow("two points") << "8..5" << "2" << "价格不正确，请重新录入。" << 1;
        QTest::newRow("negative price") << "-2" << "2" << "价格不正确，请重新录入。" << 1;
        QTest::newRow("negative quantity") << "8" << "-2" << "数量不正确，请重新录入。" << 0;
        QTest::newRow("zero quantity") << "8" << "0" << "数量不正确，请重新录入。" << 0;
        QTest::newRow("words") << "八" << "2" << "价格不正确，请重新录入。" << 1;
    }
    void repriceRefusals()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, refusal);
        QFETCH(int, field);
        Ops f;
        const qint64 line = f.lineAt("A02", "12", "3");
        const QString before = f.snapshot();
        try {
            f.dishes().reprice(line, price, quantity, Decimal(12), Decimal(3));
            QFAIL("repriced");
        } catch (const FieldError &e) {
            QCOMPARE(e.text(), refusal);
            // The field code maps 0 to "quantity" and any other value to "price".
            QCOMPARE(e.field(), field == 0 ? QStringLiteral("quantity") : QStringLiteral("price"));
        }
        QCOMPARE(f.snapshot(), before);
    }

    // The price and quantity the window showed must still be the line's; a gift is not re-priced;
    // the right and the switch are asked by the service.
    void repriceOnlyWhatWasSeen()
    {
        Ops f("002");
        const qint64 line = f.lineAt("A02", "12", "3");
        // The shown quantity of 2 differs from the line's 3.
        QCOMPARE(refusal([&] { f.dishes().reprice(line, "8", "2", Decimal(12), Decimal(2)); }), kLineChanged);
        // The shown price of 11 differs from the line's 12.
        QCOMPARE(refusal([&] { f.dishes().reprice(line, "8", "2", Decimal(11), Decimal(3)); }), kLineChanged);
        f.db->exec(QStringLiteral("update dcqrjl set sfzs = true where ID = :id"), {{"id", line}});
        // A gift line, even with the price and quantity shown, is refused.
        QCOMPARE(refusal([&] { f.dishes().reprice(line, "8", "2", Decimal(12), Decimal(3)); }), kLineChanged);
        QCOMPARE(refusal([&] { f.dishes().reprice(999999, "8", "2", Decimal(12), Decimal(3)); }), kLineGone);
        // None of the refused calls changed the price.
        QCOMPARE(f.decimal(line, "cd_jg"), Decimal(12));

        const qint64 other = f.lineAt("B01", "12", "3");
        // Switch off: no right, whatever the operator's own rights.
        cy::test::setSwitch(f.db.db(), "updj", false);
        QCOMPARE(refusal([&] { f.dishes().reprice(other, "8", "2", Decimal(12), Decimal(3)); }), QStringLiteral("你没有该项操作的权限。"));
        cy::test::setSwitch(f.db.db(), "updj", true);
        // Switch back on, but operator 002's right for this item is taken away: the same refusal.
        f.db->exec(QStringLiteral("update passxm set qx = false where BH = '002' and xmbh = 'sy_gj'"));
        QCOMPARE(refusal([&] { f.dishes().reprice(other, "8", "2", Decimal(12), Decimal(3)); }), QStringLiteral("你没有该项操作的权限。"));
        QCOMPARE(f.decimal(other, "cd_jg"), Decimal(12));
    }

    // The hurry ticket lists the ticked lines on their kitchen printers; the ticks stay.
    void hurryTicket()
    {
        Ops f;
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("dyj.ini"));
        BillSettings paper;
        paper.paper = QStringLiteral("80");
        // The bill settings go to a temporary ini that the kitchen service reads.
        QVERIFY(paper.write(ini));
        // Records what each kitchen printer is sent instead of printing.
        KitchenPrinters printers;
        KitchenTicketService kitchen(f.db.db(), f.clock, f.session, ini, printers.devices());
        const QList<OrderLine> lines = f.map().orderLines("A02"); // 宫保鸡丁 … 青岛啤酒
        f.dishes().setTick(lines.first().id, true);
        f.dishes().setTick(lines.last().id, true);
        f.dishes().setTick(lines.last().id, false);
        // Ticked, cleared and ticked again: only the last state counts.
        f.dishes().setTick(lines.last().id, true);
        const QString before = f.snapshot();
        // hurry is static and works through the kitchen service passed to it.
        const KitchenReport report = DishOperationsService::hurry(kitchen, "A02");
        // An empty report text means no printer failed.
        QVERIFY2(report.text().isEmpty(), qPrintable(report.text()));
        QStringList dishes;
        for (const RecordedDocument &d : printers.printed()) {
            QVERIFY(d.lines().contains(QStringLiteral("<<<<<<< 催菜单 >>>>>>>")));
            // Dishes are gathered over every printer, since the two lines may go to different
            // ones.
            dishes += KitchenPrinters::dishes(d);
        }
        dishes.sort();
        QCOMPARE(dishes, (QStringList{lines.first().dishName, lines.last().dishName}));
        // The hurry ticket writes none of the rows the snapshot tracks.
        QCOMPARE(f.snapshot(), before);
        QCOMPARE(refusal([&] { f.dishes().setTick(999999, true); }), kLineGone);
    }

    void phraseLists_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("duplicate");
        QTest::newRow("return reasons") << int(PhraseList::Kind::ReturnReasons) << "点错了" << "退菜原因已存在，请重新录入。";
        QTest::newRow("customer requests") << int(PhraseList::Kind::CustomerRequests) << "少辣" << "顾客要求已存在，请重新录入。";
    }
    void phraseLists()
    {
        QFETCH(int, kind);
        QFETCH(QString, existing);
        QFETCH(QString, duplicate);
        Ops f;
        PhraseList list(f.db.db(), PhraseList::Kind(kind));
        const qsizetype n = list.list().size();
        // The existing phrase padded with spaces is still a duplicate, so the text is trimmed
        // before the check.
        QCOMPARE(refusal([&] { list.add(QStringLiteral(" ") + existing + QStringLiteral(" ")); }), duplicate);
        QCOMPARE(refusal([&] { list.add(QStringLiteral("  ")); }), QStringLiteral("内容不能为空。"));
        // Neither refused add wrote a row.
        QCOMPARE(list.list().size(), n);
        list.add(QStringLiteral(" 太咸 "));
        // The new phrase is stored trimmed and listed last.
        QCOMPARE(list.list().last().text, QStringLiteral("太咸"));
        // The unique index refuses a second row even past the check, with the same text.
        const QString table = kind == int(PhraseList::Kind::ReturnReasons) ? QStringLiteral("gktcyy") : QStringLiteral("gkyq");
        // The same text inserted directly still fails, this time with a DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, f.db->exec(QStringLiteral("insert into %1 (nr) values ('太咸')").arg(table)));
        // Removal is by id; the list is back to its first size.
        list.remove(list.list().last().id);
        QCOMPARE(list.list().size(), n);
    }
};

CY_TEST_MAIN(TestTableOperations)
#include "tst_tableoperations.moc"
