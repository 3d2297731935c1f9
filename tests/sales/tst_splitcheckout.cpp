// Splitting a table's bill: parts settled by dishes (a line split in two among them), equal shares
// paid one by one and recorded at once, the lines frozen while shares run, cancelling and
// refunding shares, the handover's count of shares, and two tills splitting and changing one
// table at once.

#include "tills.h"

#include "fixtures/testmain.h"

#include "sales/checkoutservice.h"
#include "sales/dishoperationsservice.h"
#include "sales/handoverservice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"
#include "sales/splitcheckout.h"
#include "sales/tablemapservice.h"
#include "sales/tableoperationsservice.h"

#include "core/errors.h"
#include "core/integritycheck.h"

#include <QTest>

using namespace cy;
namespace demo = cy::test::demo;
using cy::test::Floor;
using cy::test::Outcome;
using cy::test::refusal;
using cy::test::rounds;

namespace {

Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

Payment cashFor(Decimal amount)
{
    Payment p;
    p.settlement = amount;
    p.cash = amount;
    p.customerName = QStringLiteral("普通客户");
    return p;
}

Payment cash(const Bill &bill)
{
    return cashFor(bill.amountDue);
}

QStringList integrity(Database &db)
{
    return IntegrityCheck::run(db);
}

// A table whose bill is exactly 100.00: two 宫保鸡丁 at 38, two beers at 10, two bowls of rice.
void orderHundred(Floor &f, const QString &table)
{
    OrderingService o(f.db.db(), f.clock, f.session);
    for (const char *dish : {"0007", "0007", "0035", "0035", "0025", "0025"})
        o.orderDish(table, QString::fromLatin1(dish));
}

} // namespace

class TestSplitCheckout : public QObject
{
    Q_OBJECT

private slots:
    // B01's seven lines in three parts, the first taking one of a line of several: three bills
    // whose lines and amounts sum exactly to the table's, and the table settled with the last.
    void byDishesInThreeParts()
    {
        Floor f;
        CheckoutService checkout(f.db.db(), f.clock, f.session);
        SplitCheckout split(f.db.db(), f.clock, f.session);
        const Bill whole = checkout.prepare(demo::B01.number);
        QCOMPARE(whole.lines.size(), 7);
        QVERIFY(SplitCheckout::canSplit(whole));
        QHash<QString, Decimal> ordered; // quantity per dish
        for (const OrderLine &l : whole.lines)
            ordered[l.dishCode] += l.quantity;
        int several = -1;
        for (int i = 0; i < whole.lines.size() && several < 0; ++i)
            if (whole.lines[i].quantity >= Decimal(3) && !whole.lines[i].gift)
                several = i;
        QVERIFY(several >= 0);
        const OrderLine split3 = whole.lines[several];
        QList<int> others;
        for (int i = 0; i < whole.lines.size(); ++i)
            if (i != several)
                others << i;

        // The first part: one line whole and one of the several.
        const Bill first = split.part(whole, {{whole.lines[others[0]].id, whole.lines[others[0]].quantity}, {split3.id, Decimal(1)}});
        QVERIFY(first.isPart());
        QCOMPARE(first.amountDue, whole.lines[others[0]].amount + split3.price);
        const SettledBill b1 = checkout.settle(first, cash(first));
        QCOMPARE(f.status(demo::B01.number), QStringLiteral("3"));
        // The rest of the line stays with everything it carried.
        Rows rest = f.db->query(QStringLiteral("select ddid, cd_jg, cd_sl, hj, sfxd, gkyq, ct_th from dcqrjl where ID = :id"), {{"id", split3.id}});
        QVERIFY(rest.first());
        QCOMPARE(rest.text(0), split3.ddid);
        QCOMPARE(rest.decimal(2), split3.quantity - Decimal(1));
        QCOMPARE(rest.decimal(3), split3.price * (split3.quantity - Decimal(1)));
        QCOMPARE(rest.toBool(4), split3.placed);

        // The second part, read afresh as the window reads it after a part: two lines and two more of the several.
        const Bill now = checkout.prepare(demo::B01.number);
        QCOMPARE(now.lines.size(), 6);
        const OrderLine &again = *std::find_if(now.lines.begin(), now.lines.end(), [&](const OrderLine &l) { return l.id == split3.id; });
        const Bill second = split.part(now, {{whole.lines[others[1]].id, whole.lines[others[1]].quantity},
                                             {whole.lines[others[2]].id, whole.lines[others[2]].quantity},
                                             {split3.id, again.quantity - Decimal(1) > Decimal() ? Decimal(1) : Decimal()}});
        const SettledBill b2 = checkout.settle(second, cash(second));

        // What is left is the table's ordinary bill: its part is the bill itself.
        const Bill left = checkout.prepare(demo::B01.number);
        QList<PartLine> all;
        for (const OrderLine &l : left.lines)
            all.append({l.id, l.quantity});
        const Bill last = split.part(left, all);
        QVERIFY(!last.isPart());
        const SettledBill b3 = checkout.settle(last, cash(last));
        QCOMPARE(f.status(demo::B01.number), QStringLiteral("4"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from ktjl where ct_th = 'B01'")), qint64(0));

        QStringList bills{b1.billNumber, b2.billNumber, b3.billNumber};
        bills.removeDuplicates();
        QCOMPARE(bills.size(), 3);
        QCOMPARE(Rows::toDecimal(f.db->scalar(QStringLiteral("select sum(js_xj) from jzjl where ct_th = 'B01'"))), whole.amountDue);
        QHash<QString, Decimal> billed;
        Rows x = f.db->query(QStringLiteral("select cd_bh, jf_sl from xfjl where ct_th = 'B01'"));
        while (x.next())
            billed[x.text(0)] += x.decimal(1);
        QCOMPARE(billed, ordered);
        QCOMPARE(f.count(QStringLiteral("select count(distinct lch) from jzjl where ct_th = 'B01'")), qint64(3));
        QVERIFY2(integrity(f.db.db()).isEmpty(), qPrintable(integrity(f.db.db()).join('\n')));
    }

    // A part that takes everything charged and leaves only a gift, one that takes nothing, a
    // quantity above the line's, takeout, and a line changed since the part was chosen.
    void partsRefused()
    {
        Floor f;
        CheckoutService checkout(f.db.db(), f.clock, f.session);
        SplitCheckout split(f.db.db(), f.clock, f.session);
        const Bill a02 = checkout.prepare(demo::A02.number);
        const OrderLine &l0 = a02.lines[0];
        QCOMPARE(refusal([&] { split.part(a02, {}); }), QStringLiteral("请选择要分出的菜品。"));
        QCOMPARE(refusal([&] { split.part(a02, {{l0.id, l0.quantity + Decimal(1)}}); }), QStringLiteral("分出数量必须大于 0 并小于该菜的数量。"));
        OrderingService(f.db.db(), f.clock, f.session).orderDish(OrderingService::takeout(), demo::rice);
        const Bill takeout = checkout.prepare(OrderingService::takeout());
        QCOMPARE(refusal([&] { split.part(takeout, {}); }), QStringLiteral("外卖单不能分单。"));
        QVERIFY(!SplitCheckout::canSplit(takeout));

        // Another till orders a dish after the part was chosen: the part is refused, nothing written.
        const Bill part = split.part(a02, {{l0.id, l0.quantity}});
        OrderingService(f.db.db(), f.clock, f.session).orderDish(demo::A02.number, demo::rice);
        const qint64 before = f.count(QStringLiteral("select count(*) from jzjl"));
        QVERIFY(refusal([&] { checkout.settle(part, cash(part)); }).contains(QStringLiteral("请重新打开结账")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from jzjl")), before);
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where ct_th = 'A02'")), qint64(5));
    }

    // The typed inputs: a share count of 0, 1, 21 or letters, a partial quantity of 0, below 0
    // or not below the line's.
    void badInput_data()
    {
        QTest::addColumn<QString>("shares");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("one") << "1" << "-1";
        QTest::newRow("too many / whole line") << "21" << "3";
        QTest::newRow("letters / more than the line") << "ab" << "4";
        QTest::newRow("empty / letters") << "" << "x";
    }
    void badInput()
    {
        QFETCH(QString, shares);
        QFETCH(QString, quantity);
        QCOMPARE(refusal([&] { SplitCheckout::shareCount(shares); }), QStringLiteral("分份数应为 2 到 20 之间的整数。"));
        OrderLine three;
        three.quantity = Decimal(3);
        QCOMPARE(refusal([&] { SplitCheckout::partialQuantity(quantity, three); }), QStringLiteral("分出数量必须大于 0 并小于该菜的数量。"));
        QCOMPARE(SplitCheckout::shareCount(QStringLiteral(" 20 ")), 20);
        QCOMPARE(SplitCheckout::partialQuantity(QStringLiteral("2"), three), Decimal(2));
    }

    void divideInWholeFen_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shares");
        QTest::newRow("100 in 3") << "100" << 3 << "33.34 33.33 33.33";
        QTest::newRow("0.05 in 3") << "0.05" << 3 << "0.02 0.02 0.01";
        QTest::newRow("even") << "90" << 2 << "45.00 45.00";
        QTest::newRow("99.99 in 20") << "99.99" << 20 << "5.00 5.00 5.00 5.00 5.00 5.00 5.00 5.00 5.00 5.00 5.00 5.00 5.00 5.00 5.00 5.00 5.00 5.00 5.00 4.99";
    }
    void divideInWholeFen()
    {
        QFETCH(QString, amount);
        QFETCH(int, count);
        QFETCH(QString, shares);
        QStringList out;
        for (Decimal d : SplitCheckout::divide(*Decimal::parse(amount), count))
            out << d.toString();
        QCOMPARE(out.join(' '), shares);
    }

    // ¥100.00 in three shares: each paid is recorded at once and is there again for a checkout
    // opened afresh (another till, or after the program stopped); meanwhile the table's lines are
    // frozen; the handover counts the shares taken; the last one writes the bill.
    void sharesPaidOneByOne()
    {
        Floor f;
        const QString table = demo::idle::A03;
        orderHundred(f, table);
        CheckoutService checkout(f.db.db(), f.clock, f.session);
        SplitCheckout split(f.db.db(), f.clock, f.session);
        const Bill bill = checkout.prepare(table);
        QCOMPARE(bill.amountDue, Decimal(100));
        SharePlan plan = split.startShares(bill, CheckoutService::noAdjustment(bill), 3);
        QCOMPARE(plan.count, 3);
        QCOMPARE(plan.shares[0].amount, dec("33.34"));
        QCOMPARE(plan.shares[2].amount, dec("33.33"));

        split.payShare(bill, 1, cashFor(dec("33.34")));
        Payment card = cashFor(dec("33.33"));
        card.cash = Decimal();
        card.joint = true;
        card.bankCard = dec("33.33");
        split.payShare(bill, 2, card);

        // The program stops here; a checkout opened again, on a connection of its own, reads what
        // was paid.
        Database reopened(f.db.config());
        reopened.open();
        const Bill reread = CheckoutService(reopened, f.clock, f.session).prepare(table);
        const SharePlan seen = SplitCheckout(reopened, f.clock, f.session).shares(reread);
        QVERIFY(seen.running);
        QCOMPARE(seen.paidCount(), 2);
        QCOMPARE(seen.nextToPay(), 3);
        QCOMPARE(seen.remaining(), dec("33.33"));
        QCOMPARE(seen.shares[1].bankCard, dec("33.33"));

        // Frozen: ordering, returning, repricing, moving, cancelling, settling whole or in parts.
        const qint64 line = reread.lines.first().id;
        OrderingService ordering(f.db.db(), f.clock, f.session);
        DishOperationsService dishes(f.db.db(), f.clock, f.session);
        TableOperationsService ops(f.db.db(), f.clock, f.session);
        const QString frozen = SplitCheckout::sharingRefusal();
        QCOMPARE(frozen, QStringLiteral("该餐台正在分份结账，请先完成或取消分份。"));
        QCOMPARE(refusal([&] { ordering.orderDish(table, demo::rice); }), frozen);
        QCOMPARE(refusal([&] { ordering.raiseQuantity(line); }), frozen);
        QCOMPARE(refusal([&] { dishes.returnDish(line, QStringLiteral("1"), QString()); }), frozen);
        QCOMPARE(refusal([&] { ops.transfer(line, table, demo::A02.number); }), frozen);
        QCOMPARE(refusal([&] { ops.change(table, demo::idle::A04); }), frozen);
        QCOMPARE(refusal([&] { ops.cancel(table, ops.cancelLines(table)); }), frozen);
        QCOMPARE(refusal([&] { checkout.settle(reread, cash(reread)); }), frozen);
        QCOMPARE(refusal([&] { split.cancelShares(reread); }), QStringLiteral("已有分份付款，不能取消分份。"));
        QCOMPARE(refusal([&] { split.payShare(reread, 2, cashFor(dec("33.33"))); }), QStringLiteral("第 2/3 份已经付款。"));
        QCOMPARE(refusal([&] { split.payShare(reread, 3, cashFor(dec("33.34"))); }), QStringLiteral("结算金额与账单不符，请重新结账。"));
        QVERIFY2(integrity(f.db.db()).isEmpty(), qPrintable(integrity(f.db.db()).join('\n')));

        // The handover of the shift that took two shares counts exactly those.
        const ShiftCash shift = HandoverService(f.db.db(), f.clock).cashOfShift(f.session.op().name, f.session.op().number);
        QCOMPARE(shift.bills, dec("33.34"));

        const SharePaid lastPaid = split.payShare(reread, 3, cashFor(dec("33.33")));
        QVERIFY(lastPaid.bill);
        QCOMPARE(f.status(table), QStringLiteral("4"));
        Rows b = f.db->query(QStringLiteral("select js_xj, ssje, js_yhk, xf_ml from jzjl where jzid = :id"), {{"id", lastPaid.bill->billNumber}});
        QVERIFY(b.first());
        QCOMPARE(b.decimal(0), Decimal(100));
        QCOMPARE(b.decimal(1), dec("66.67"));
        QCOMPARE(b.decimal(2), dec("33.33"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from ffjz where jzid is null")), qint64(0));
        QVERIFY2(integrity(f.db.db()).isEmpty(), qPrintable(integrity(f.db.db()).join('\n')));
        // The bill counts once: the shares' money, not the bill's again.
        const ShiftCash after = HandoverService(f.db.db(), f.clock).cashOfShift(f.session.op().name, f.session.op().number);
        QCOMPARE(after.bills, dec("66.67"));
    }

    // A discount on the whole is shared; a share refunded by an operator holding the right is to
    // pay again, with the refund on record; with none paid the shares can be cancelled and the
    // lines are free again.
    void discountRefundAndCancel()
    {
        Floor f(demo::cashier);
        const QString table = demo::idle::A03;
        orderHundred(f, table);
        CheckoutService checkout(f.db.db(), f.clock, f.session);
        SplitCheckout split(f.db.db(), f.clock, f.session);
        const Bill bill = checkout.prepare(table);
        const Adjustment ninety = checkout.discount(bill, 90, true, CheckoutService::noAdjustment(bill));
        const SharePlan plan = split.startShares(bill, ninety, 4);
        QCOMPARE(plan.amount, Decimal(90));
        QCOMPARE(plan.shares[3].amount, dec("22.50"));
        Payment member = cashFor(dec("22.50"));
        member.cash = Decimal();
        member.joint = true;
        member.member = true;
        member.memberNumber = demo::member;
        member.storedValue = dec("22.50");
        member.memberBalance = Decimal(500);
        split.payShare(bill, 1, member);
        QCOMPARE(f.count(QStringLiteral("select hy_kje from hyzl where hy_bh = :bh"), {{"bh", demo::member}}), qint64(4775000));

        // The cashier holds no right to refund; the manager approves it.
        const auto cashierOnly = OperatorService(f.db.db()).approve(demo::cashier, QStringLiteral("收银员小李"), QStringLiteral("123"));
        QVERIFY(cashierOnly);
        QCOMPARE(refusal([&] { split.refundShare(bill, 1, *cashierOnly); }), QStringLiteral("你没有该项操作的权限。"));
        const auto manager = OperatorService(f.db.db()).approve(demo::manager, QStringLiteral("系统管理员"), QStringLiteral("947"),
                                                                ApprovalPurpose::FreeOfCharge);
        QVERIFY(manager);
        const SharePlan refunded = split.refundShare(bill, 1, *manager);
        QCOMPARE(refunded.paidCount(), 0);
        QCOMPARE(f.count(QStringLiteral("select hy_kje from hyzl where hy_bh = :bh"), {{"bh", demo::member}}), qint64(5000000));
        QCOMPARE(f.count(QStringLiteral("select count(*) from ffjz where lx = '2'")), qint64(1));
        QCOMPARE(refusal([&] { split.refundShare(bill, 1, *manager); }), QStringLiteral("该份还没有付款，不能退款。"));

        split.cancelShares(bill);
        QVERIFY(!split.shares(bill).running);
        OrderingService(f.db.db(), f.clock, f.session).orderDish(table, demo::rice);
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where ct_th = :th"), {{"th", table}}), qint64(7));
        QVERIFY2(integrity(f.db.db()).isEmpty(), qPrintable(integrity(f.db.db()).join('\n')));
    }

    // Two tills: one settles a part of a table (or pays its shares), the other orders, returns or
    // moves a line of it, or settles another part. No line is billed twice or lost, and the data keeps every rule.
    void partAgainstChanges_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("order") << 0;
        QTest::newRow("return") << 1;
        QTest::newRow("move") << 2;
        QTest::newRow("shares against order") << 3;
        QTest::newRow("another part") << 4;
    }
    void partAgainstChanges()
    {
        QFETCH(int, change);
        test::Race r;
        Floor &f = r.f;
        const QString table = demo::idle::A06;
        const QString other = demo::A02.number;
        for (int round = 0; round < rounds(); ++round) {
            r.db().transaction([&] {
                for (const char *rows : {"dcqrjl", "xdjl", "ktjl"})
                    r.db().exec(QStringLiteral("delete from %1 where ct_th = :th").arg(QString::fromLatin1(rows)), {{"th", table}});
                r.db().exec(QStringLiteral("update ctdw set ct_zt = '0' where ct_th = :th"), {{"th", table}});
            });
            OrderingService o(r.db(), f.clock, f.session);
            const qint64 rice = o.orderDish(table, demo::rice);
            o.raiseQuantity(rice);
            o.raiseQuantity(rice);
            const qint64 beer = o.orderDish(table, QStringLiteral("0035"));
            const Bill whole = CheckoutService(r.db(), f.clock, f.session).prepare(table);
            const Decimal before = Rows::toDecimal(r.db().scalar(QStringLiteral("select sum(jf_sl) from xfjl")))
                                   + Rows::toDecimal(r.db().scalar(QStringLiteral("select sum(cd_sl) from dcqrjl")));
            auto settlePart = [&](Database &d, Outcome &out) {
                CheckoutService c(d, f.clock, f.session);
                SplitCheckout s(d, f.clock, f.session);
                if (change == 3) {
                    s.startShares(whole, CheckoutService::noAdjustment(whole), 2);
                    const SharePlan plan = s.shares(whole);
                    s.payShare(whole, 1, cashFor(plan.shares[0].amount));
                    out.bill = s.payShare(whole, 2, cashFor(plan.shares[1].amount)).bill->billNumber;
                    return;
                }
                const Bill part = s.part(whole, {{rice, Decimal(1)}});
                out.bill = c.settle(part, cash(part)).billNumber;
            };
            Decimal delta;
            auto changeLine = [&](Database &d, Outcome &out) {
                switch (change) {
                case 0:
                case 3: out.id = OrderingService(d, f.clock, f.session).orderDish(table, demo::rice); break;
                case 1: DishOperationsService(d, f.clock, f.session).returnDish(beer, QStringLiteral("1"), QString()); break;
                case 2: TableOperationsService(d, f.clock, f.session).transfer(beer, table, other); break;
                case 4: {
                    CheckoutService c(d, f.clock, f.session);
                    const Bill part = SplitCheckout(d, f.clock, f.session).part(whole, {{rice, Decimal(2)}, {beer, Decimal(1)}});
                    out.bill = c.settle(part, cash(part)).billNumber;
                    break;
                }
                }
            };
            auto [a, b] = r.tills.run(settlePart, changeLine);
            CHECK_ROUND(r, a, b);
            QVERIFY2(a.done || a.refusal.contains(QStringLiteral("请重新打开结账")) || a.refusal == SplitCheckout::sharingRefusal(),
                     qPrintable(a.refusal));
            if (b.done && (change == 0 || change == 3))
                delta = Decimal(1);
            if (b.done && change == 1)
                delta = Decimal(-1);
            // Every quantity is billed once or still on a table: nothing twice, nothing lost.
            const Decimal after = Rows::toDecimal(r.db().scalar(QStringLiteral("select sum(jf_sl) from xfjl")))
                                  + Rows::toDecimal(r.db().scalar(QStringLiteral("select sum(cd_sl) from dcqrjl")));
            QCOMPARE(after, before + delta);
            // Two parts of one table: the second finds the lines changed.
            if (change == 4)
                QVERIFY(!(a.done && b.done));
            // A till's shares left half way are dropped before the next round.
            SplitCheckout(r.db(), f.clock, f.session).cancelShares(whole);
        }
    }
};

CY_TEST_MAIN(TestSplitCheckout)
#include "tst_splitcheckout.moc"
