// Ordering dishes for tables and takeout, the quantity buttons and the serving confirmation.

#include "fixtures/testmain.h"
#include "salesfixture.h"

#include "sales/dishoperationsservice.h"
#include "sales/orderingservice.h"
#include "sales/tablemapservice.h"
#include "sales/tableoperationsservice.h"

#include "core/errors.h"

#include <QRegularExpression>
#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

// Three-argument form of refusal: it orders the dish and returns the text of the UserError it
// throws, or an empty string when the order went through. Any other exception passes on to the
// test. Calls that pass a lambda resolve to cy::test::refusal instead.
QString refusal(OrderingService &s, const QString &table, const QString &dish)
{
    try {
        s.orderDish(table, dish);
    } catch (const UserError &e) {
        return e.text();
    }
    return QString();
}

} // namespace

// Each private slot is a separate Qt Test case, and each builds its own Floor, so no database
// state carries over from one case to the next.
class TestOrdering : public QObject
{
    Q_OBJECT

private slots:
    void firstDishOpensTheTable()
    {
        Floor f;
        OrderingService s(f.db.db(), f.clock, f.session);
        // The table is passed padded with spaces. Every later query matches ct_th = 'A01', so
        // these checks pass only if orderDish trims the table before storing it.
        const qint64 id = s.orderDish(QStringLiteral(" A01 "), QStringLiteral("0007"));
        // Status "3" together with the single ktjl row checked below is what marks A01 as opened
        // by this first dish.
        QCOMPARE(f.status(QStringLiteral("A01")), QStringLiteral("3"));
        Rows k = f.db->query(QStringLiteral("select * from ktjl where ct_th = 'A01'"));
        QVERIFY(k.first());
        QCOMPARE(k.text(QStringLiteral("bz")), QStringLiteral("直接开台"));
        QCOMPARE(k.toBool(QStringLiteral("sfgl")), false);
        QCOMPARE(k.toBool(QStringLiteral("sfzt")), true);
        QCOMPARE(k.text(QStringLiteral("glth")), QString());
        QVERIFY(k.isNull(QStringLiteral("jcrs")));
        QCOMPARE(k.text(QStringLiteral("fw_lx")), QStringLiteral("大厅"));

        Rows l = f.db->query(QStringLiteral("select * from dcqrjl where ID = :id"), {{"id", id}});
        QVERIFY(l.first());
        // The line number is four digits, then the table A01, then the dish 0007, then a fixed
        // tail. Only its shape is checked, so the leading digits may differ between runs.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}A01000724-03-15-1830$")).match(l.text(QStringLiteral("ddid"))).hasMatch(),
                 qPrintable(l.text(QStringLiteral("ddid"))));
        QCOMPARE(l.text(QStringLiteral("cd_mc")), QStringLiteral("宫保鸡丁"));
        QCOMPARE(l.decimal(QStringLiteral("cd_sl")), Decimal(1));
        // One portion of 0007 costs 38. The two-till test below gets 114 from the same dish at
        // quantity 3.
        QCOMPARE(l.decimal(QStringLiteral("hj")), Decimal(38));
        QCOMPARE(l.toBool(QStringLiteral("sc_qr")), true);
        QCOMPARE(l.toBool(QStringLiteral("sfxd")), false);
        QCOMPARE(l.text(QStringLiteral("gkyq")), QStringLiteral("-"));
        QCOMPARE(l.text(QStringLiteral("fwymc")), QStringLiteral("张丽"));

        // The same dish again: a second line with its own number; no second open record.
        const qint64 again = s.orderDish(QStringLiteral("A01"), QStringLiteral("0007"));
        QVERIFY(again != id);
        // Two distinct ddid values for A01 prove that the second order did not raise the first
        // line's quantity.
        QCOMPARE(f.count(QStringLiteral("select count(distinct ddid) from dcqrjl where ct_th = 'A01'")), qint64(2));
        QCOMPARE(f.count(QStringLiteral("select count(*) from ktjl where ct_th = 'A01'")), qint64(1));
    }

    void takeout()
    {
        Floor f;
        OrderingService s(f.db.db(), f.clock, f.session);
        f.db->exec(QStringLiteral("update cdxm set ty = :y where cd_bh = '0040'"), {{"y", true}});
        s.orderDish(OrderingService::takeout(), QStringLiteral("0040")); // disabled, but takeout may sell it
        s.orderDish(OrderingService::takeout(), QStringLiteral("0001"));
        Rows k = f.db->query(QStringLiteral("select * from ktjl where ct_th = :th"), {{"th", OrderingService::takeout()}});
        // Both takeout dishes share one ktjl record. The second order reuses the record the first
        // one opened.
        QCOMPARE(k.count(), 1);
        QVERIFY(k.first());
        QCOMPARE(k.text(QStringLiteral("bz")), QStringLiteral("外卖"));
        QCOMPARE(k.text(QStringLiteral("fw_lx")), QStringLiteral("-"));
        // zdxf must equal a default Decimal on a takeout record.
        QCOMPARE(k.decimal(QStringLiteral("zdxf")), Decimal());
        Rows l = f.db->query(QStringLiteral("select fwsbh from dcqrjl where ct_th = :th"), {{"th", OrderingService::takeout()}});
        QCOMPARE(l.count(), 2);
        QVERIFY(l.first());
        // Only the first fwsbh is checked; the query has no order by, so the row it reads depends
        // on the database.
        QCOMPARE(l.text(0), QStringLiteral("01"));
        QCOMPARE(TableMapService(f.db.db(), f.clock).counts().total, 24); // no table changed
    }

    void refusals()
    {
        Floor f;
        OrderingService s(f.db.db(), f.clock, f.session);
        f.db->exec(QStringLiteral("update cdxm set gq = :y where cd_bh = '0002'"), {{"y", true}});
        f.db->exec(QStringLiteral("update cdxm set ty = :y where cd_bh = '0003'"), {{"y", true}});
        // A09 is put in status "4" so that the case below can check the message for a settled
        // table.
        cy::test::setTableStatus(f.db.db(), QStringLiteral("A09"), QStringLiteral("4"));
        // The table is read with fromUtf8 because some rows hold Chinese table names. The dish is
        // read with fromLatin1 since dish numbers are digits. The 外卖 row shows that a gq-flagged
        // dish is refused for that table name as well.
        const struct
        {
            const char *table;
            const char *dish;
            const char *message;
        } cases[] = {
            {"", "0001", "请先选择台号再进行点单。"},
            {"A01", "0002", "该菜单已沽清，暂不能出售。"},
            {"外卖", "0002", "该菜单已沽清，暂不能出售。"},
            {"A01", "0003", "该菜单已停用，暂不能出售。"},
            {"A01", "9999", "没有该菜品，请重新选择。"},
            {"B03", "0001", "该餐台客人未到，请重新选台。"},
            {"A09", "0001", "该餐台已结账，请重新选台。"},
            {"Z99", "0001", "该餐台不存在，请重新选台。"},
        };
        for (const auto &c : cases)
            QCOMPARE(refusal(s, QString::fromUtf8(c.table), QString::fromLatin1(c.dish)), QString::fromUtf8(c.message));
        // These counts are the ones expected after all eight refusals. A case that got through
        // would have added a line, and for an idle table an open record too. A09 keeping status
        // "4" shows a refused order changes no status.
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl")), qint64(14));
        QCOMPARE(f.count(QStringLiteral("select count(*) from ktjl")), qint64(4));
        QCOMPARE(f.status(QStringLiteral("A09")), QStringLiteral("4"));

        // Without the ordering right nothing is ordered, whoever calls.
        f.db->exec(QStringLiteral("update passxm set qx = :n where BH = '001' and xmbh = 'sy_dd'"), {{"n", false}});
        QCOMPARE(refusal(s, QStringLiteral("A01"), QStringLiteral("0001")), QStringLiteral("你没有该项操作的权限。"));
    }

    // An order for guests the cashier saw at a table never opens it again once they have gone:
    // moved by 换 台 (the new table is named, also when new guests sit at the old one), or the
    // table cancelled. A table seen idle is opened on the spot as before.
    void orderForGuestsWhoHaveGone()
    {
        Floor f;
        OrderingService s(f.db.db(), f.clock, f.session);
        TableOperationsService ops(f.db.db(), f.clock, f.session);
        // The Seen values are taken before the tables change, as a till would hold them while
        // showing the map.
        const OrderingService::Seen a02{TableMapService::openRecordOf(f.db.db(), QStringLiteral("A02"))};
        const OrderingService::Seen a05{TableMapService::openRecordOf(f.db.db(), QStringLiteral("A05"))};
        // A nonzero record means both tables had an open record when they were seen.
        QVERIFY(a02.record != 0 && a05.record != 0);
        const qint64 lines = f.count(QStringLiteral("select count(*) from dcqrjl"));
        ops.change(QStringLiteral("A02"), QStringLiteral("A06"));
        QCOMPARE(refusal([&] { s.orderDish(QStringLiteral("A02"), QStringLiteral("0001"), a02); }),
                 QStringLiteral("该餐台的客人已换到 A06，请重新选台。"));
        // The move leaves A02 at status "0", and the refused order does not reopen it.
        QCOMPARE(f.status(QStringLiteral("A02")), QStringLiteral("0"));
        ops.cancel(QStringLiteral("A05"), {});
        QCOMPARE(refusal([&] { s.orderDish(QStringLiteral("A05"), QStringLiteral("0001"), a05); }),
                 QStringLiteral("该餐台已经空闲，请重新选台。"));
        QCOMPARE(f.status(QStringLiteral("A05")), QStringLiteral("0"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl")), lines);
        // New guests at the old table: the order is still for the ones who moved.
        s.orderDish(QStringLiteral("A02"), QStringLiteral("0001"), OrderingService::Seen{});
        // After that, A02 has a record that differs from a02.record, so the moved guests' order is
        // still refused there.
        QCOMPARE(refusal([&] { s.orderDish(QStringLiteral("A02"), QStringLiteral("0001"), a02); }),
                 QStringLiteral("该餐台的客人已换到 A06，请重新选台。"));
        // The guests' own table takes the order.
        s.orderDish(QStringLiteral("A06"), QStringLiteral("0001"), a02);
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where ct_th = 'A06'")), qint64(5));
    }

    void quantities()
    {
        Floor f;
        OrderingService s(f.db.db(), f.clock, f.session);
        // A price with cents makes the totals exact: 3 × 12.35 = 37.05 and 2 × 12.35 = 24.70. Both
        // are compared as text so the two decimals are checked.
        f.db->exec(QStringLiteral("update cdxm set cd_dj = :p where cd_bh = '0001'"), {{"p", QVariant::fromValue(*Decimal::parse("12.35"))}});
        const qint64 id = s.orderDish(QStringLiteral("A01"), QStringLiteral("0001"));
        // Returns (-1, -1) once the line is gone, so a removed line shows up as quantity -1.
        auto line = [&] {
            Rows r = f.db->query(QStringLiteral("select cd_sl, hj from dcqrjl where ID = :id"), {{"id", id}});
            return r.first() ? std::make_pair(r.decimal(0), r.decimal(1)) : std::make_pair(Decimal(-1), Decimal(-1));
        };
        s.raiseQuantity(id);
        s.raiseQuantity(id);
        QCOMPARE(line().first, Decimal(3));
        QCOMPARE(line().second.toString(), QStringLiteral("37.05"));
        // lowerQuantity returns false while the line remains and true only when it deletes it.
        QVERIFY(!s.lowerQuantity(id));
        QCOMPARE(line().first, Decimal(2));
        QCOMPARE(line().second.toString(), QStringLiteral("24.70"));

        // A gift keeps its amount at 0 whatever its quantity.
        f.db->exec(QStringLiteral("update dcqrjl set sfzs = :y, hj = 0 where ID = :id"), {{"y", true}, {"id", id}});
        s.raiseQuantity(id);
        QCOMPARE(line(), std::make_pair(Decimal(3), Decimal()));
        QVERIFY(!s.lowerQuantity(id));
        QVERIFY(!s.lowerQuantity(id));
        QCOMPARE(line(), std::make_pair(Decimal(1), Decimal()));
        // The line's id is gone after this call, so both quantity buttons throw UserError on it
        // below.
        QVERIFY(s.lowerQuantity(id)); // at 1, one press removes the line
        QCOMPARE(line().first, Decimal(-1));
        QVERIFY_THROWS_EXCEPTION(UserError, s.raiseQuantity(id));
        QVERIFY_THROWS_EXCEPTION(UserError, s.lowerQuantity(id));
    }

    // Two connections raise the same line. Both raises count: 1 + 1 + 1 = 3 and 3 × 38 = 114, so
    // neither till's update overwrites the other's.
    void quantityChangesFromTwoTillsBothCount()
    {
        Floor f;
        OrderingService mine(f.db.db(), f.clock, f.session);
        const qint64 id = mine.orderDish(QStringLiteral("A01"), QStringLiteral("0007"));
        // openSecond gives a second connection to the same database, which plays the other till.
        auto other = f.db.openSecond();
        OrderingService theirs(*other, f.clock, f.session);
        mine.raiseQuantity(id);
        theirs.raiseQuantity(id);
        Rows r = f.db->query(QStringLiteral("select cd_sl, hj from dcqrjl where ID = :id"), {{"id", id}});
        QVERIFY(r.first());
        QCOMPARE(r.decimal(0), Decimal(3));
        QCOMPARE(r.decimal(1), Decimal(114));
    }

    // A gift grows only within the ceiling of the operator who gave it away (002: 30.00), or with
    // the approval of one whose ceiling covers the new value; on a second till as on the first.
    void giftGrowsWithinTheGiversCeiling()
    {
        // The Floor is built with operator 002, whose gift ceiling the comment above gives as
        // 30.00.
        Floor f("002");
        OrderingService s(f.db.db(), f.clock, f.session);
        const qint64 id = s.orderDish(QStringLiteral("A01"), QStringLiteral("0035")); // 青岛啤酒, 10.00
        DishOperationsService(f.db.db(), f.clock, f.session).giveAway(id);
        auto quantity = [&] {
            return Rows::toDecimal(f.db->scalar(QStringLiteral("select cd_sl from dcqrjl where ID = :id"), {{"id", id}}));
        };
        s.raiseQuantity(id);
        auto other = f.db.openSecond();
        OrderingService(*other, f.clock, f.session).raiseQuantity(id); // 3 bottles, 30.00: still within
        QCOMPARE(quantity(), Decimal(3));
        const QString overCap = QStringLiteral("你赠送的金额超出权限，请重新录入。");
        // A fourth bottle would make the gift worth 40.00. From this till that throws
        // ApprovalNeeded; from the second till the same raise yields the over-ceiling text.
        QVERIFY_THROWS_EXCEPTION(ApprovalNeeded, s.raiseQuantity(id));
        QCOMPARE(cy::test::refusal([&] { OrderingService(*other, f.clock, f.session).raiseQuantity(id); }), overCap);
        // The manager at the till does not widen the cashier's gift without approving it.
        Session manager{Program::FrontDesk};
        manager.setOperator(*OperatorService(f.db.db()).findByNumber(QStringLiteral("001")));
        // The manager's own session still gets ApprovalNeeded, so the ceiling applied is the
        // giver's, not the caller's. The quantity stays 3.
        QVERIFY_THROWS_EXCEPTION(ApprovalNeeded, OrderingService(f.db.db(), f.clock, manager).raiseQuantity(id));
        QCOMPARE(quantity(), Decimal(3));
        // An approver whose ceiling is too low is refused outright; 001's 1000.00 covers 40.00.
        const auto self = OperatorService(f.db.db()).approve("002", QStringLiteral("收银员小李"), "123");
        // An approval from 002 itself is refused with the ceiling text, because 40.00 exceeds its
        // 30.00.
        QCOMPARE(cy::test::refusal([&] { s.raiseQuantity(id, self); }), overCap);
        const auto approval = OperatorService(f.db.db()).approve("001", QStringLiteral("系统管理员"), "947");
        // 001's approval covers 40.00, so the line reaches 4 bottles. hj stays at the default
        // Decimal because the line is still a gift.
        s.raiseQuantity(id, approval);
        QCOMPARE(quantity(), Decimal(4));
        QCOMPARE(Rows::toDecimal(f.db->scalar(QStringLiteral("select hj from dcqrjl where ID = :id"), {{"id", id}})), Decimal());
        // Lowering a gift needs nothing.
        QVERIFY(!s.lowerQuantity(id));
        QCOMPARE(quantity(), Decimal(3));
    }

    // A placed line keeps what the kitchen has: ▲ adds a new unplaced line of the same dish with
    // its price, flags and request; ▼ on it is a return (refused here); the new line is free.
    void placedLineGrowsByANewLine()
    {
        Floor f;
        OrderingService s(f.db.db(), f.clock, f.session);
        const qint64 id = s.orderDish(QStringLiteral("A01"), QStringLiteral("0035"));
        s.raiseQuantity(id);
        s.raiseQuantity(id);
        // The line is marked placed at price 9 with the request 冰镇. The amount is set to 27 = 3 ×
        // 9 so that it agrees with the quantity.
        f.db->exec(QStringLiteral("update dcqrjl set sfxd = true, gkyq = '冰镇', cd_jg = :p, hj = :hj where ID = :id"),
                   {{"p", QVariant::fromValue(Decimal(9))}, {"hj", QVariant::fromValue(Decimal(27))}, {"id", id}});
        f.clock.advanceSecs(60);
        // A raise on a placed line returns the id of a new line and leaves the placed line at 3.
        const qint64 extra = s.raiseQuantity(id);
        QVERIFY(extra != id);
        Rows r = f.db->query(QStringLiteral("select ID, cd_bh, cd_jg, cd_sl, js_sl, hj, sfxd, gkyq, sc_qr, sfzs, ddid "
                                            "from dcqrjl where ct_th = 'A01' order by ID"));
        QCOMPARE(r.count(), 2);
        QVERIFY(r.first());
        QCOMPARE(r.decimal(3), Decimal(3)); // the placed line as the kitchen has it
        const QString placedDdid = r.text(10);
        QVERIFY(r.next());
        QCOMPARE(Rows::toInt64(r.value(0)), extra);
        QCOMPARE(r.text(1), QStringLiteral("0035"));
        // The new line takes 9 from the placed line, not the dish's 10.00 list price. It starts
        // unplaced at quantity 1, with amount 9, sc_qr set, no gift flag and its own ddid.
        QCOMPARE(r.decimal(2), Decimal(9));
        QCOMPARE(r.decimal(3), Decimal(1));
        QCOMPARE(r.decimal(4), Decimal(1));
        QCOMPARE(r.decimal(5), Decimal(9));
        QVERIFY(!r.toBool(6));
        QCOMPARE(r.text(7), QStringLiteral("冰镇"));
        QVERIFY(r.toBool(8));
        QVERIFY(!r.toBool(9));
        QVERIFY(r.text(10) != placedDdid);

        auto rows = [&] {
            QStringList out;
            for (const QStringList &row : f.db->texts(QStringLiteral("select cd_sl, hj, sfxd from dcqrjl order by ID")))
                out << row.join(QLatin1Char('|'));
            return out;
        };
        const QStringList before = rows();
        // ReturnNeeded leaves every row unchanged; the snapshot compares quantity, amount and
        // placed flag for all lines.
        QVERIFY_THROWS_EXCEPTION(ReturnNeeded, s.lowerQuantity(id));
        QCOMPARE(rows(), before);
        s.raiseQuantity(extra); // the unplaced line grows itself
        QVERIFY(!s.lowerQuantity(extra));
        // Raised to 2, lowered to 1 (false), then removed (true), so only the placed line is left
        // at A01.
        QVERIFY(s.lowerQuantity(extra));
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where ct_th = 'A01'")), qint64(1));
    }

    // Tick state is zt and confirmation is sc_qr. confirmServing copies the ticked lines into xdjl
    // and stamps sc_sj.
    void servingConfirmation()
    {
        Floor f;
        OrderingService s(f.db.db(), f.clock, f.session);
        Database &db = f.db.db();
        // Two lines of C03 wait for confirmation; the third is confirmed but ticked by a hurry.
        db.exec(QStringLiteral("update dcqrjl set sc_qr = :n where ct_th = 'C03' and cd_bh in ('0008', '0017')"), {{"n", false}});
        db.exec(QStringLiteral("update dcqrjl set zt = :y where ct_th = 'C03' and cd_bh = '0031'"), {{"y", true}});
        // untickConfirmed clears the tick on 0031 because that line is already confirmed.
        s.untickConfirmed(QStringLiteral("C03"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where zt = true")), qint64(0));

        // Nothing ticked: nothing confirmed, nothing copied.
        s.confirmServing(QStringLiteral("C03"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from xdjl")), qint64(0));

        // Ticks only the two unconfirmed lines, 0008 and 0017.
        s.tickUnconfirmed(QStringLiteral("C03"), true);
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where zt = true")), qint64(2));
        const QString ddid = f.db->scalar(QStringLiteral("select ddid from dcqrjl where ct_th = 'C03' and cd_bh = '0017'")).toString();
        // toggleTick takes a ddid; on the ticked 0017 it removes the tick, leaving only 0008
        // ticked.
        s.toggleTick(ddid);
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where zt = true")), qint64(1));
        const QString confirmedDdid = f.db->scalar(QStringLiteral("select ddid from dcqrjl where ct_th = 'C03' and cd_bh = '0031'")).toString();
        s.toggleTick(confirmedDdid); // a confirmed line cannot be ticked
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where zt = true")), qint64(1));

        // The clock moves on so that sc_sj equal to now proves the time is stamped at
        // confirmation.
        f.clock.advanceSecs(600);
        s.confirmServing(QStringLiteral("C03"));
        Rows done = db.query(QStringLiteral("select sc_qr, sc_sj from dcqrjl where ct_th = 'C03' and cd_bh = '0008'"));
        QVERIFY(done.first());
        QVERIFY(done.toBool(0));
        QCOMPARE(done.dateTime(1), f.clock.now());
        QCOMPARE(f.count(QStringLiteral("select count(*) from xdjl where ct_th = 'C03' and cd_bh = '0008'")), qint64(1));
        QCOMPARE(f.count(QStringLiteral("select count(*) from xdjl")), qint64(1));
        // 0017, unticked, is the one line still unconfirmed in the whole table.
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where sc_qr = false")), qint64(1));
        // The newly confirmed 0008 is the line whose tick is cleared here.
        s.untickConfirmed(QStringLiteral("C03"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where zt = true")), qint64(0));
    }
};

CY_TEST_MAIN(TestOrdering)
#include "tst_ordering.moc"
