// Checkout: the checks before it starts, the bill of a table or group, discount and round-off,
// and the three settlements with every row they write, including two tills at once and a
// failure half way.

#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"
#include "salesfixture.h"

#include "sales/checkoutservice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"
#include "sales/tableoperationsservice.h"

#include "core/errors.h"
#include "core/integritycheck.h"
#include "core/password.h"
#include "core/rightsstore.h"
#include "core/switches.h"

#include <QMutex>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using namespace cy;
using cy::test::CountStatements;
using cy::test::FailStatement;
using cy::test::Floor;
using cy::test::refusal;

namespace {

Decimal dec(const char *text)
{
    // Dereferences the parse result unchecked, so callers pass only well-formed decimal literals.
    return *Decimal::parse(QString::fromLatin1(text));
}

Payment cash(const Bill &bill, const char *tendered)
{
    // The settlement equals the amount due, so the payment claims no adjustment; settle refuses a
    // settlement that differs from what the adjustment gives. Apart from cash and the customer
    // name, every payment field keeps its default.
    Payment p;
    p.settlement = bill.amountDue;
    p.cash = dec(tendered);
    p.customerName = QStringLiteral("普通客户");
    return p;
}


// A table whose bill comes to exactly 50.00: two of 干煸四季豆 at 24 and one 米饭 at 2.
void orderFifty(Floor &f, const QString &table)
{
    OrderingService o(f.db.db(), f.clock, f.session);
    o.orderDish(table, QStringLiteral("0015"));
    o.orderDish(table, QStringLiteral("0015"));
    // Together with the two 0015 orders this makes 24 × 2 + 2 = 50.00.
    o.orderDish(table, QStringLiteral("0025"));
}

} // namespace

class TestCheckout : public QObject
{
    Q_OBJECT

private slots:
    void checksBeforeStarting()
    {
        Floor f;
        CheckoutService s(f.db.db(), f.clock, f.session);
        // Status 4 is what a settled table shows in ordinarySettlement; such a table is refused
        // with the same words as one never opened.
        cy::test::setTableStatus(f.db.db(), QStringLiteral("A09"), QStringLiteral("4"));
        QCOMPARE(refusal([&] { s.checkCanStart(QStringLiteral("A01")); }), QStringLiteral("该餐台还未开单，请重新选台。"));
        QCOMPARE(refusal([&] { s.checkCanStart(QStringLiteral("A09")); }), QStringLiteral("该餐台还未开单，请重新选台。"));
        QCOMPARE(refusal([&] { s.checkCanStart(QStringLiteral("B03")); }), QStringLiteral("该餐台客人未到，请重新选台。"));
        QCOMPARE(refusal([&] { s.checkCanStart(QStringLiteral("A05")); }), QStringLiteral("该餐台还有菜单没有上菜确认，请确认。"));
        QCOMPARE(refusal([&] { s.checkCanStart(QStringLiteral("A02")); }), QString());
        // A single table with unconfirmed lines may be settled; a group may not.
        f.db->exec(QStringLiteral("update dcqrjl set sc_qr = :n where ct_th = 'A02'"), {{"n", false}});
        QCOMPARE(refusal([&] { s.checkCanStart(QStringLiteral("A02")); }), QString());
        // Opens C01 with C02 linked, then leaves an unconfirmed line on C02. Asking for the main
        // table C01 is refused with the group wording.
        OpeningService(f.db.db(), f.clock, f.session).open({QStringLiteral("C01"), QStringLiteral("4"), QStringLiteral("0"), QString(), QString(), QString(), {QStringLiteral("C02")}});
        OrderingService(f.db.db(), f.clock, f.session).orderDish(QStringLiteral("C02"), QStringLiteral("0001"));
        f.db->exec(QStringLiteral("update dcqrjl set sc_qr = :n where ct_th = 'C02'"), {{"n", false}});
        QCOMPARE(refusal([&] { s.checkCanStart(QStringLiteral("C01")); }), QStringLiteral("该餐台或关联餐台还有菜单没有上菜确认，请确认。"));
        // The takeout table is refused with the single-table wording, unlike A02 above with its
        // unconfirmed lines.
        QCOMPARE(refusal([&] { s.checkCanStart(OrderingService::takeout()); }), QStringLiteral("该餐台还有菜单没有上菜确认，请确认。"));
        // Without the right nothing starts.
        cy::test::setRight(f.db.db(), QStringLiteral("001"), QStringLiteral("sy_jz"), false);
        QCOMPARE(refusal([&] { s.checkCanStart(QStringLiteral("A02")); }), QStringLiteral("你没有该项操作的权限。"));
    }

    void billOfATableAndOfAGroup()
    {
        Floor f;
        CheckoutService s(f.db.db(), f.clock, f.session);
        // The bill number is ZD, the fixed clock's date and a six-digit sequence; prepare only
        // previews it, as twoTillsOneTable shows.
        const Bill a02 = s.prepare(QStringLiteral("A02"));
        QVERIFY(!a02.group);
        QVERIFY(a02.complete);
        QCOMPARE(a02.lines.size(), 4);
        QCOMPARE(a02.amountDueText(), QStringLiteral("138.00"));
        QCOMPARE(a02.waiter, QStringLiteral("王芳"));
        QCOMPARE(a02.billNumber, QStringLiteral("ZD20240315000001"));
        QCOMPARE(a02.mealNumber, QStringLiteral("0001"));
        QCOMPARE(a02.cashier, QStringLiteral("系统管理员"));

        // All gifts: nothing to charge.
        f.db->exec(QStringLiteral("update dcqrjl set sfzs = :y, hj = 0 where ct_th = 'C03'"), {{"y", true}});
        QVERIFY(!s.prepare(QStringLiteral("C03")).complete);

        OpeningService(f.db.db(), f.clock, f.session).open({QStringLiteral("C01"), QStringLiteral("4"), QStringLiteral("0"), QString(), QString(), QString(), {QStringLiteral("C02"), QStringLiteral("B02")}});
        OrderingService o(f.db.db(), f.clock, f.session);
        o.orderDish(QStringLiteral("C02"), QStringLiteral("0001")); // 12
        o.orderDish(QStringLiteral("C01"), QStringLiteral("0002")); // 16
        o.orderDish(QStringLiteral("B02"), QStringLiteral("0003")); // 32
        // B02's only line is repriced to 60.5, so the group totals 12 + 16 + 60.5 = 88.5. Its text
        // is not padded to two decimals, whereas A02 gives 138.00.
        f.db->exec(QStringLiteral("update dcqrjl set cd_jg = :p, hj = :p where ct_th = 'B02'"), {{"p", QVariant::fromValue(dec("60.5"))}});
        const Bill group = s.prepare(QStringLiteral("C02"));
        QVERIFY(group.group);
        QCOMPARE(group.mainTable, QStringLiteral("C01"));
        // The main table comes first, then B02 before C02, although they were opened as C02, B02.
        // The lines run in table order, B02, C01, C02, with the main table not first.
        QCOMPARE(group.groupTables, (QStringList{"C01", "B02", "C02"}));
        QStringList order;
        for (const OrderLine &l : group.lines)
            order << l.table;
        QCOMPARE(order, (QStringList{"B02", "C01", "C02"}));
        QCOMPARE(group.amountDueText(), QStringLiteral("88.5"));
    }

    void discountAndRoundOff()
    {
        Floor f;
        CheckoutService s(f.db.db(), f.clock, f.session);
        Bill bill = s.prepare(QStringLiteral("A02")); // 138.00, of which 30.00 beer that allows no discount
        const Adjustment none = CheckoutService::noAdjustment(bill);
        QCOMPARE(none.settlement(), bill.amountDue);
        // With the all-items flag the 30.00 of beer is discounted too: 138 × 0.8 = 110.40, a
        // concession of 27.60.
        const Adjustment all = s.discount(bill, 80, true, none);
        QCOMPARE(all.settlement().toString(), QStringLiteral("110.40"));
        QCOMPARE(all.concession().toString(), QStringLiteral("27.60"));
        QCOMPARE(all.discountRate(), Decimal(80));
        // The last one wins: a round-off starts again from the amount due.
        const Adjustment off = s.roundOff(bill, dec("0.5"));
        QCOMPARE(off.settlement().toString(), QStringLiteral("137.50"));
        QCOMPARE(off.concession().toString(), QStringLiteral("0.50"));
        QCOMPARE(off.discountRate(), Decimal());
        // Rate 0 on every item changes nothing; on the discountable dishes it gives them away.
        QCOMPARE(s.discount(bill, 0, true, off).settlement().toString(), QStringLiteral("137.50"));
        // Without the flag only the 108.00 of discountable dishes is discounted: at 0 all 108 is
        // conceded and 30 is left. At 90, 108 × 0.9 + 30 = 127.20.
        const Adjustment some = s.discount(bill, 0, false, none);
        QCOMPARE(some.concession().toString(), QStringLiteral("108.00"));
        QCOMPARE(some.settlement().toString(), QStringLiteral("30.00"));
        QCOMPARE(s.discount(bill, 90, false, none).settlement().toString(), QStringLiteral("127.20"));

        // The cashier 002 may go down to 90 % and round off up to 5.00; an approval by the manager
        // covers more; an operator the house does not know may do nothing.
        Floor cashierFloor(QStringLiteral("002"));
        CheckoutService cashier(f.db.db(), f.clock, cashierFloor.session);
        QCOMPARE(refusal([&] { cashier.discount(bill, 80, true, none); }), QStringLiteral("你输入的折率超出权限，请重新录入。"));
        QCOMPARE(refusal([&] { cashier.discount(bill, 90, true, none); }), QString());
        QCOMPARE(refusal([&] { cashier.roundOff(bill, dec("5.01")); }), QStringLiteral("你输入的抹零金额超出权限，请重新录入。"));
        QCOMPARE(refusal([&] { cashier.roundOff(bill, dec("5")); }), QString());
        // Approval takes number, name and password and yields an optional approver. Passed as the
        // last argument, it lifts the cashier's 90 % limit, and authorisedBy names 001.
        const auto manager = OperatorService(f.db.db()).approve(QStringLiteral("001"), QStringLiteral("系统管理员"), QStringLiteral("947"));
        QVERIFY(manager);
        QCOMPARE(cashier.discount(bill, 80, true, none, manager).authorisedBy(), QStringLiteral("001"));
        Session stranger{Program::FrontDesk};
        Operator nobody;
        nobody.number = QStringLiteral("999");
        nobody.name = QStringLiteral("路人");
        stranger.setOperator(nobody);
        // An operator number the house does not know is refused with its own wording, before any
        // limit is looked at.
        QCOMPARE(refusal([&] { CheckoutService(f.db.db(), f.clock, stranger).roundOff(bill, dec("1")); }), QStringLiteral("你无此操作权限。"));
        // Without the switch there is no discount at all.
        f.db->exec(QStringLiteral("update xmcs set xs = :n where xmbh = 'zkgn'"), {{"n", false}});
        QCOMPARE(refusal([&] { s.discount(bill, 90, true, none); }), QStringLiteral("收银结账时不允许折扣操作。"));
    }

    // Whatever a caller passes, a bill is never settled below what an authorised operator allowed
    // as the settlement finds it: a settlement amount lowered by hand, an approval whose
    // approver's limit was lowered since, no approval where one is needed; nothing is written.
    void noCallSettlesBelowWhatWasAllowed()
    {
        Floor f(QStringLiteral("002")); // a cashier: 90 % at the least
        CheckoutService s(f.db.db(), f.clock, f.session);
        const Bill bill = s.prepare(QStringLiteral("A02"));
        // Only the settlement is lowered, with no adjustment behind it, so it disagrees with the
        // bill and is refused.
        Payment lowered = cash(bill, "200");
        lowered.settlement = dec("100");
        QCOMPARE(refusal([&] { s.settle(bill, lowered); }), QStringLiteral("结算金额与账单不符，请重新结账。"));

        const auto manager = OperatorService(f.db.db()).approve(QStringLiteral("001"), QStringLiteral("系统管理员"), QStringLiteral("947"));
        // Approved by 001, half of 138 is 69.
        const Adjustment half = s.discount(bill, 50, true, CheckoutService::noAdjustment(bill), manager);
        QCOMPARE(half.settlement(), Decimal(69));
        // 001's limit is raised to 60 % after the approval; both settle and settleOnCredit check
        // the approver's limit again and refuse the 50 %.
        f.db->exec(QStringLiteral("update yhb set dzdx = :d where BH = '001'"), {{"d", QVariant::fromValue(Decimal(60))}});
        Payment approved = cash(bill, "200");
        approved.adjustment = half;
        approved.settlement = half.settlement();
        QCOMPARE(refusal([&] { s.settle(bill, approved); }), QStringLiteral("你输入的折率超出权限，请重新录入。"));
        QCOMPARE(refusal([&] { s.settleOnCredit(bill, approved, QString(), false); }), QStringLiteral("你输入的折率超出权限，请重新录入。"));

        // A wrong password yields no approval at all.
        QVERIFY(!OperatorService(f.db.db()).approve(QStringLiteral("001"), QStringLiteral("系统管理员"), QStringLiteral("000")));
        QCOMPARE(refusal([&] { s.discount(bill, 50, true, CheckoutService::noAdjustment(bill)); }),
                 QStringLiteral("你输入的折率超出权限，请重新录入。"));
        // A free settlement needs an approver holding its right, and the switch.
        QCOMPARE(refusal([&] {
                     OperatorService(f.db.db()).approve(QStringLiteral("002"), QStringLiteral("收银员小李"), QStringLiteral("123"),
                                                        ApprovalPurpose::FreeOfCharge);
                 }),
                 QStringLiteral("你没有该项操作的权限。"));
        // With mdmode off, approval for a free settlement still succeeds; it is settleFree that
        // refuses.
        f.db->exec(QStringLiteral("update xmcs set xs = :n where xmbh = 'mdmode'"), {{"n", false}});
        const auto free = OperatorService(f.db.db()).approve(QStringLiteral("001"), QStringLiteral("系统管理员"),
                                                             QStringLiteral("947"), ApprovalPurpose::FreeOfCharge);
        QVERIFY(free);
        QCOMPARE(refusal([&] { s.settleFree(bill, cash(bill, "0"), *free); }), QStringLiteral("收银结账时不允许免单操作。"));

        // None of the refusals above wrote a bill, and A02 is still in status 3.
        QCOMPARE(f.count(QStringLiteral("select count(*) from jzjl")), qint64(0));
        QCOMPARE(f.status(QStringLiteral("A02")), QStringLiteral("3"));
    }

    void ordinarySettlement()
    {
        Floor f;
        CheckoutService s(f.db.db(), f.clock, f.session);
        // The gift removes 138 − 116 = 22.00 from A02's amount due.
        f.db->exec(QStringLiteral("update dcqrjl set sfzs = :y, hj = 0 where ct_th = 'A02' and cd_bh = '0009'"), {{"y", true}});
        OrderingService(f.db.db(), f.clock, f.session).confirmServing(QStringLiteral("A02"));
        // A row in xdjl for A02, so the test can show at the end that settlement clears it too.
        f.db->exec(QStringLiteral("insert into xdjl (ddid, ct_th) values ('x', 'A02')"));
        const Bill bill = s.prepare(QStringLiteral("A02"));
        QCOMPARE(bill.amountDue, Decimal(116));
        Payment p = cash(bill, "200");
        p.invoice = true;
        p.invoiceAmount = Decimal(116);
        const SettledBill done = s.settle(bill, p);
        QCOMPARE(done.billNumber, QStringLiteral("ZD20240315000001"));

        Rows j = f.db->query(QStringLiteral("select * from jzjl"));
        QCOMPARE(j.count(), 1);
        QVERIFY(j.first());
        QCOMPARE(j.text(QStringLiteral("ct_th")), QStringLiteral("A02"));
        // jsfs 0 marks an ordinary settlement; credit writes 1 and free writes 2 in the tests
        // below.
        QCOMPARE(j.text(QStringLiteral("jsfs")), QStringLiteral("0"));
        QCOMPARE(j.decimal(QStringLiteral("xfhj")), Decimal(116));
        QCOMPARE(j.decimal(QStringLiteral("js_xj")), Decimal(116));
        // Tendered 200, yet 116 is stored: the change is not kept.
        QCOMPARE(j.decimal(QStringLiteral("ssje")), Decimal(116)); // the cash the house keeps
        QCOMPARE(j.decimal(QStringLiteral("fpje")), Decimal(116));
        QCOMPARE(j.text(QStringLiteral("syy")), QStringLiteral("系统管理员"));
        QCOMPARE(j.text(QStringLiteral("lch")), QStringLiteral("0001"));
        QCOMPARE(j.date(QStringLiteral("jzrq")), QDate(2024, 3, 15));
        QCOMPARE(j.dateTime(QStringLiteral("jzsj")), f.clock.now());
        QCOMPARE(j.toBool(QStringLiteral("sfhy")), false);

        Rows x = f.db->query(QStringLiteral("select * from xfjl order by ID"));
        QCOMPARE(x.count(), 4);
        while (x.next()) {
            QCOMPARE(x.text(QStringLiteral("jzid")), done.billNumber);
            QCOMPARE(x.text(QStringLiteral("fwybh")), QStringLiteral("02"));
            QCOMPARE(x.text(QStringLiteral("fwymc")), QStringLiteral("王芳"));
            QCOMPARE(x.decimal(QStringLiteral("xfhj")), x.decimal(QStringLiteral("cd_dj")) * x.decimal(QStringLiteral("jf_sl")));
            QCOMPARE(x.toBool(QStringLiteral("sfzs")), x.text(QStringLiteral("cd_bh")) == QLatin1String("0009"));
        }
        // After settlement the table shows status 4, and its order, opening and xdjl rows are
        // gone.
        QCOMPARE(f.status(QStringLiteral("A02")), QStringLiteral("4"));
        for (const char *t : {"dcqrjl", "ktjl", "xdjl"})
            QCOMPARE(f.count(QStringLiteral("select count(*) from %1 where ct_th = 'A02'").arg(QString::fromLatin1(t))), qint64(0));

        // The next bill of the day gets the next numbers.
        const SettledBill second = s.settle(s.prepare(QStringLiteral("C03")), cash(s.prepare(QStringLiteral("C03")), "500"));
        QCOMPARE(second.billNumber, QStringLiteral("ZD20240315000002"));
        QCOMPARE(second.mealNumber, QStringLiteral("0002"));
    }

    // The lines are written several at a statement: a bill longer than one statement takes
    // keeps every line with its own values, in order.
    void aLongBillKeepsEveryLine()
    {
        Floor f;
        CheckoutService s(f.db.db(), f.clock, f.session);
        const qint64 before = f.count(QStringLiteral("select count(*) from dcqrjl where ct_th = 'A02'"));
        f.db.db().transaction([&] {
            for (int i = 1; i <= 230; ++i)
                f.db->exec(QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_flbh, cd_bh, cd_mc, cd_dw, cd_jg, cd_sl, tc_sl, sc_qr, "
                                          "js_sl, hj, fwymc, sfzs, tcly) select :id, ct_th, cd_flbh, cd_bh, cd_mc, cd_dw, :jg, :sl, tc_sl, "
                                          "sc_qr, :sl, :hj, fwymc, sfzs, :why from dcqrjl where ID = (select min(ID) from dcqrjl where ct_th = 'A02')"),
                           {{"id", QStringLiteral("long-%1").arg(i)},
                            {"jg", QVariant::fromValue(Decimal(i))},
                            {"sl", QVariant::fromValue(Decimal(2))},
                            {"hj", QVariant::fromValue(Decimal(2 * i))},
                            {"why", QStringLiteral("第%1行").arg(i)}});
        });
        const Bill bill = s.prepare(QStringLiteral("A02"));
        QCOMPARE(bill.lines.size(), before + 230);
        // Tenders exactly the amount due, taken from its own text.
        const SettledBill done = s.settle(bill, cash(bill, bill.amountDue.toString().toLatin1().constData()));
        QCOMPARE(Rows::toInt64(f.db->scalar(QStringLiteral("select count(*) from xfjl where jzid = :b"), {{"b", done.billNumber}})),
                 before + 230);
        // Reading back by tag in ID order and checking each value against its position shows no
        // line lost or given a neighbour's values across statement boundaries.
        Rows x = f.db->query(QStringLiteral("select cd_dj, jf_sl, xfhj, tcly from xfjl where tcly like '第%' order by ID"));
        int i = 0;
        while (x.next()) {
            ++i;
            QCOMPARE(x.text(3), QStringLiteral("第%1行").arg(i));
            QCOMPARE(x.decimal(0), Decimal(i));
            QCOMPARE(x.decimal(1), Decimal(2));
            QCOMPARE(x.decimal(2), Decimal(2 * i));
        }
        QCOMPARE(i, 230);
        // The sum over all of xfjl works only because this is the only bill written.
        QCOMPARE(Rows::toDecimal(f.db->scalar(QStringLiteral("select sum(xfhj) from xfjl"))), bill.amountDue);
    }

    // The database check compares every bill with its lines: a bill changed afterwards is named,
    // a fen of rounding is not.
    void theCheckNamesBillsThatDoNotAddUp_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("fault");
        QTest::addRow("sound") << QString() << QString();
        // The stored amounts move by ten-thousandths: +100 is one fen and is tolerated, while
        // +10000 turns 50.00 into 51.00 and is named.
        QTest::addRow("a fen of rounding") << QStringLiteral("update jzjl set xfhj = xfhj + 100") << QString();
        QTest::addRow("lines gone") << QStringLiteral("delete from xfjl") << QStringLiteral("结账单 %1 没有消费明细。");
        QTest::addRow("amount raised") << QStringLiteral("update jzjl set xfhj = xfhj + 10000")
                                       << QStringLiteral("结账单 %1 的金额 51.00 与明细合计 50.00 不符。");
        // Setting xf_ml to −200 makes the compared amount 49.98, two fen off, and that is named.
        QTest::addRow("concession lowered") << QStringLiteral("update jzjl set xf_ml = -200")
                                            << QStringLiteral("结账单 %1 的金额 49.98 与明细合计 50.00 不符。");
        // For a free bill (jsfs 2) an amount above its lines is named, and one below them, even 0,
        // is not.
        QTest::addRow("free bill above its lines") << QStringLiteral("update jzjl set jsfs = '2', xfhj = xfhj + 10000")
                                                   << QStringLiteral("结账单 %1 的金额 51.00 大于明细合计 50.00。");
        QTest::addRow("free bill below its lines") << QStringLiteral("update jzjl set jsfs = '2', xfhj = 0") << QString();
    }
    void theCheckNamesBillsThatDoNotAddUp()
    {
        QFETCH(QString, change);
        QFETCH(QString, fault);
        Floor f;
        orderFifty(f, QStringLiteral("B06"));
        CheckoutService s(f.db.db(), f.clock, f.session);
        const Bill bill = s.prepare(QStringLiteral("B06"));
        const SettledBill done = s.settle(bill, cash(bill, "50"));
        if (!change.isEmpty())
            f.db->exec(change);
        const QStringList faults = IntegrityCheck::run(f.db.db());
        QCOMPARE(faults, fault.isEmpty() ? QStringList() : QStringList{fault.arg(done.billNumber)});
    }

    void paymentsThatAreRefused_data()
    {
        QTest::addColumn<bool>("joint");
        QTest::addColumn<QString>("cashTendered");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("message");
        QTest::newRow("cash short") << false << "49.99" << "0" << "0" << "实收金额不足，请重新录入。";
        QTest::newRow("nothing tendered") << false << "0" << "0" << "0" << "实收金额不足，请重新录入。";
        // With a balance of 30, stored value of 30.01 is refused even though cash 20 + 30.01 would
        // cover the 50.
        QTest::newRow("stored value above the balance") << true << "20" << "30.01" << "30" << "储值卡结算金额不能大于实际储值金额，请重新录入。";
        QTest::newRow("stored value without a member") << true << "0" << "50" << "0" << "储值卡结算金额不能大于实际储值金额，请重新录入。";
        // Joint parts 10 + 30 = 40 fall short of 50.
        QTest::newRow("joint amounts short") << true << "10" << "30" << "30" << "实收金额不足，请重新录入。";
        // Stored value 60 on a 50 bill is refused with its own wording: a joint payment may not
        // exceed the settlement, even though cash may, giving change.
        QTest::newRow("card above the bill") << true << "0" << "60" << "100" << "结账金额不等于结算金额，请重新录入。";
        // Negative cash is refused outright, before any sum is made.
        QTest::newRow("negative cash") << false << "-5" << "0" << "0" << "付款金额不能为负数，请重新录入。";
    }
    void paymentsThatAreRefused()
    {
        QFETCH(bool, joint);
        QFETCH(QString, cashTendered);
        QFETCH(QString, stored);
        QFETCH(QString, balance);
        QFETCH(QString, message);
        Floor f;
        orderFifty(f, QStringLiteral("A01"));
        CheckoutService s(f.db.db(), f.clock, f.session);
        const Bill bill = s.prepare(QStringLiteral("A01"));
        Payment p = cash(bill, qPrintable(cashTendered));
        p.joint = joint;
        p.storedValue = *Decimal::parse(stored);
        p.memberBalance = *Decimal::parse(balance);
        QCOMPARE(refusal([&] { s.settle(bill, p); }), message);
        QCOMPARE(f.count(QStringLiteral("select count(*) from jzjl")), qint64(0));
        QCOMPARE(f.status(QStringLiteral("A01")), QStringLiteral("3"));
    }

    void memberPaysWithStoredValueAndEarnsPoints()
    {
        Floor f;
        orderFifty(f, QStringLiteral("A01"));
        f.db->exec(QStringLiteral("update hyzl set hy_kje = :b, hy_dqjf = 0, hy_xfzje = 0 where hy_bh = '8001'"), {{"b", QVariant::fromValue(Decimal(30))}});
        CheckoutService s(f.db.db(), f.clock, f.session);
        const Bill bill = s.prepare(QStringLiteral("A01"));
        // findMember trims the number, and an unknown number gives no member.
        const auto member = s.findMember(QStringLiteral(" 8001 "));
        QVERIFY(member);
        QCOMPARE(member->balance, Decimal(30));
        QVERIFY(!s.findMember(QStringLiteral("0000")));
        Payment p = cash(bill, "20");
        p.joint = true;
        p.member = true;
        p.memberNumber = member->number;
        p.customerName = member->name;
        p.memberBalance = member->balance;
        p.storedValue = Decimal(30);
        // Cash 20 + stored 30 = 50 exactly, so there is no change.
        QCOMPARE(p.change(), Decimal());
        s.settle(bill, p);
        Rows j = f.db->query(QStringLiteral("select ssje, js_czk, js_xj, sfhy, gkmc from jzjl"));
        QVERIFY(j.first());
        // ssje holds only the cash kept, 20. js_czk holds the stored value, 30, and js_xj the
        // settled 50.
        QCOMPARE(j.decimal(0), Decimal(20));
        QCOMPARE(j.decimal(1), Decimal(30));
        QCOMPARE(j.decimal(2), Decimal(50));
        QVERIFY(j.toBool(3));
        QCOMPARE(j.text(4), QStringLiteral("刘洋"));
        Rows m = f.db->query(QStringLiteral("select hy_kje, hy_dqjf, hy_xfzje from hyzl where hy_bh = '8001'"));
        QVERIFY(m.first());
        QCOMPARE(m.decimal(0), Decimal());
        // The balance drops 30 → 0 and the total spent rises by 50.
        QCOMPARE(m.decimal(1), Decimal(5)); // 50 / 10 per point
        QCOMPARE(m.decimal(2), Decimal(50));
    }

    // A card stopped or past its validity pays nothing and earns nothing, whatever the window
    // showed; a card with a password pays from its stored value only with it.
    void cardsThatMayNotPay_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("validDays"); // validity from today; 0 for none recorded
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("storedValue");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("stopped") << "不可用" << 30 << "" << "" << false << "该会员卡已停用。";
        QTest::newRow("stopped, stored value") << "不可用" << 30 << "" << "" << true << "该会员卡已停用。";
        QTest::newRow("expired yesterday") << "可用" << -1 << "" << "" << true << "该会员卡已过有效期。";
        QTest::newRow("valid through today") << "可用" << 0 << "" << "" << true << "";
        QTest::newRow("no validity recorded") << "可用" << 9999 << "" << "" << true << "";
        QTest::newRow("password typed") << "可用" << 30 << "2468" << "2468" << true << "";
        QTest::newRow("wrong password") << "可用" << 30 << "2468" << "1357" << true << "会员卡密码不正确，请重新录入。";
        QTest::newRow("password not asked without stored value") << "可用" << 30 << "2468" << "" << false << "";
    }
    void cardsThatMayNotPay()
    {
        QFETCH(QString, status);
        QFETCH(int, validDays);
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, storedValue);
        QFETCH(QString, refusal);
        Floor f;
        orderFifty(f, QStringLiteral("C06"));
        // 9999 stands for no validity recorded, stored as null; any other value is a date that
        // many days from the fixed today.
        const QVariant valid = validDays == 9999 ? QVariant() : QVariant(f.clock.today().addDays(validDays));
        f.db->exec(QStringLiteral("update hyzl set hy_zt = :zt, hy_dqrq = :dq, hymm = :mm, hy_kje = :kje, hy_dqjf = 0 "
                                  "where hy_bh = '8004'"),
                   {{"zt", status}, {"dq", valid}, {"mm", password.isEmpty() ? QString() : cy::password::hash(password)}, {"kje", QVariant::fromValue(Decimal(300))}});
        CheckoutService s(f.db.db(), f.clock, f.session);
        const auto member = s.findMember(QStringLiteral("8004"));
        QVERIFY(member);
        // findMember reports only the card-status refusals, the ones starting 该会员卡. A wrong
        // password is refused only at settle.
        QCOMPARE(member->refusal, refusal.startsWith(QStringLiteral("该会员卡")) ? refusal : QString());
        QCOMPARE(member->hasPassword, !password.isEmpty());
        const Bill bill = s.prepare(QStringLiteral("C06"));
        // With stored value the card pays the whole 50 and cash is 0; without it cash pays 50 and
        // the card is used only for points.
        Payment p = cash(bill, storedValue ? "0" : "50");
        p.member = true;
        p.memberNumber = QStringLiteral("8004");
        p.customerName = QStringLiteral("吴婷");
        p.memberBalance = Decimal(300); // as a window that did not look again would show it
        p.memberPassword = typed;
        if (storedValue) {
            p.joint = true;
            p.storedValue = Decimal(50);
        }
        QCOMPARE(cy::test::refusal([&] { s.settle(bill, p); }), refusal);
        const Decimal left = Rows::toDecimal(f.db->scalar(QStringLiteral("select hy_kje from hyzl where hy_bh = '8004'")));
        const Decimal points = Rows::toDecimal(f.db->scalar(QStringLiteral("select hy_dqjf from hyzl where hy_bh = '8004'")));
        if (refusal.isEmpty()) {
            // Paid from the card, 300 − 50 = 250 is left. Either way 50 at the member's rate earns
            // 5 points.
            QCOMPARE(left, Decimal(storedValue ? 250 : 300));
            QCOMPARE(points, Decimal(5));
        } else {
            // A refused card keeps its balance and earns nothing, and no bill is written.
            QCOMPARE(left, Decimal(300));
            QCOMPARE(points, Decimal());
            QCOMPARE(f.count(QStringLiteral("select count(*) from jzjl")), qint64(0));
        }
    }

    // The minimum charge counts only with the switch on: a bill below it gets the line
    // 最低消费补足 for the difference, in the amount due, and a consumption line of its own that
    // the reports sum as one item; a bill above it gets nothing; a switch turned since the bill
    // was read is another bill.
    void minimumChargeWithTheSwitch()
    {
        Floor f;
        orderFifty(f, QStringLiteral("B05"));
        f.db->exec(QStringLiteral("update ktjl set zdxf = :z where ct_th = 'B05'"), {{"z", QVariant::fromValue(Decimal(500))}});
        CheckoutService s(f.db.db(), f.clock, f.session);
        Bill bill = s.prepare(QStringLiteral("B05"));
        // With the switch off the 500 minimum is ignored and the bill is the 50 ordered.
        QCOMPARE(bill.amountDue, Decimal(50)); // off: as the house always billed
        QCOMPARE(bill.shownLines().size(), bill.lines.size());

        cy::test::setSwitch(f.db.db(), switches::MinimumCharge, true);
        const Bill stale = bill;
        bill = s.prepare(QStringLiteral("B05"));
        // With the switch on the top-up is 500 − 50 = 450 and is shown as the last line.
        QCOMPARE(bill.minimumTopUp, Decimal(450));
        QCOMPARE(bill.amountDue, Decimal(500));
        QCOMPARE(bill.shownLines().last().dishName, QStringLiteral("最低消费补足"));
        QCOMPARE(bill.shownLines().last().amount, Decimal(450));
        // The copy read before the switch is refused as if the order lines had changed, because
        // prepare now gives a different bill.
        QCOMPARE(refusal([&] { s.settle(stale, cash(stale, "50")); }),
                 QStringLiteral("该餐台的点菜记录已经改变（其他收银台刚刚点菜或修改），请重新打开结账。"));
        const SettledBill settled = s.settle(bill, cash(bill, "500"));
        QCOMPARE(Rows::toDecimal(f.db->scalar(QStringLiteral("select xfhj from jzjl where jzid = :id"), {{"id", settled.billNumber}})),
                 Decimal(500));
        Rows top = f.db->query(QStringLiteral("select cd_mc, cd_dj, jf_sl, xfhj, sfzs, cd_fl, cdfl_mc from xfjl "
                                              "where jzid = :id and cd_bh = 'ZDXF'"),
                               {{"id", settled.billNumber}});
        QCOMPARE(top.count(), 1);
        QVERIFY(top.first());
        QCOMPARE(top.text(0), QStringLiteral("最低消费补足"));
        // The top-up is written as quantity 450 at price 1, not a gift, under category ZDXF. The
        // integrity check accepts the bill with it counted.
        QCOMPARE(top.decimal(1), Decimal(1));
        QCOMPARE(top.decimal(2), Decimal(450));
        QCOMPARE(top.decimal(3), Decimal(450));
        QVERIFY(!top.toBool(4));
        QCOMPARE(top.text(5), QStringLiteral("ZDXF")); // a category of its own in the reports
        QCOMPARE(top.text(6), QStringLiteral("最低消费补足"));
        const QStringList broken = IntegrityCheck::run(f.db.db());
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));

        // Above the minimum: nothing added.
        orderFifty(f, QStringLiteral("B06"));
        // A minimum of 40 below the 50 ordered adds nothing.
        f.db->exec(QStringLiteral("update ktjl set zdxf = :z where ct_th = 'B06'"), {{"z", QVariant::fromValue(Decimal(40))}});
        const Bill above = s.prepare(QStringLiteral("B06"));
        QCOMPARE(above.minimumTopUp, Decimal());
        QCOMPARE(above.amountDue, Decimal(50));
    }

    void pointsAreWholeAndNeverFail_data()
    {
        QTest::addColumn<QString>("perPoint");
        QTest::addColumn<bool>("earns");
        QTest::addColumn<QString>("points");
        // 99.90 / 10 = 9.99 earns 9 points: fractions are dropped, not rounded.
        QTest::newRow("99.90 at 10") << "10" << true << "9";
        // An amount per point of 0 earns nothing, and the settlement still succeeds.
        QTest::newRow("no amount per point") << "0" << true << "0";
        QTest::newRow("does not earn") << "10" << false << "0";
    }
    void pointsAreWholeAndNeverFail()
    {
        QFETCH(QString, perPoint);
        QFETCH(bool, earns);
        QFETCH(QString, points);
        Floor f;
        f.db->exec(QStringLiteral("update hyzl set hy_dqjf = 0, jfdb = :d, sfjf = :e where hy_bh = '8002'"),
                   {{"d", QVariant::fromValue(*Decimal::parse(perPoint))}, {"e", earns}});
        CheckoutService s(f.db.db(), f.clock, f.session);
        const Bill bill = s.prepare(QStringLiteral("A02")); // 138.00
        Payment p;
        // Rounding 38.10 off 138.00 leaves 99.90, and 100 cash covers it.
        p.adjustment = s.roundOff(bill, dec("38.10"));
        p.settlement = p.adjustment.settlement();
        QCOMPARE(p.settlement.toString(), QStringLiteral("99.90"));
        p.cash = Decimal(100);
        p.member = true;
        p.memberNumber = QStringLiteral("8002");
        p.customerName = QStringLiteral("孙丽");
        s.settle(bill, p);
        QCOMPARE(Rows::toDecimal(f.db->scalar(QStringLiteral("select hy_dqjf from hyzl where hy_bh = '8002'"))), *Decimal::parse(points));
    }

    void creditSettlement()
    {
        Floor f;
        CheckoutService s(f.db.db(), f.clock, f.session);
        const Bill bill = s.prepare(QStringLiteral("A02"));
        Payment p;
        p.settlement = bill.amountDue;
        p.customerName = QStringLiteral("  ");
        // A name of spaces counts as empty.
        QCOMPARE(refusal([&] { s.settleOnCredit(bill, p, QString(), false); }), QStringLiteral("客户姓名不能为空。"));
        p.customerName = QStringLiteral("华星公司");
        // Cash is ignored on credit: ssje stays 0, while js_xj holds the 138 owed.
        p.cash = Decimal(500); // ignored on credit
        s.settleOnCredit(bill, p, QString(), false);
        Rows j = f.db->query(QStringLiteral("select jsfs, ssje, js_xj, gkmc from jzjl"));
        QVERIFY(j.first());
        QCOMPARE(j.text(0), QStringLiteral("1"));
        QCOMPARE(j.decimal(1), Decimal());
        QCOMPARE(j.decimal(2), Decimal(138));
        Rows g = f.db->query(QStringLiteral("select hybh, gkmc, lxdh, gzje, syy from gzjl"));
        QVERIFY(g.first());
        // A non-member customer is written as 非会员, and with no phone the contact is 无.
        QCOMPARE(g.text(0), QStringLiteral("非会员"));
        QCOMPARE(g.text(2), QStringLiteral("无"));
        QCOMPARE(g.decimal(3), Decimal(138));
        Rows y = f.db->query(QStringLiteral("select fsrq, khmc, xsdh, zje, zy, jbr, czr from yshzb"));
        QVERIFY(y.first());
        QCOMPARE(y.date(0), QDate(2024, 3, 15));
        // The receivable row's document number is the bill number, its summary is 挂账 plus the
        // customer, and its handler is the operator number 001.
        QCOMPARE(y.text(2), Rows::toText(f.db->scalar(QStringLiteral("select jzid from jzjl"))));
        QCOMPARE(y.text(4), QStringLiteral("挂账华星公司"));
        QCOMPARE(y.text(5), QStringLiteral("001"));
        QCOMPARE(f.status(QStringLiteral("A02")), QStringLiteral("4"));

        const Bill b01 = s.prepare(QStringLiteral("B01"));
        p.settlement = b01.amountDue;
        // With a phone number and the flag set, the phone is appended to the receivable summary.
        s.settleOnCredit(b01, p, QStringLiteral("13812345678"), true);
        QCOMPARE(Rows::toText(f.db->scalar(QStringLiteral("select zy from yshzb where xsdh <> :a"), {{"a", y.text(2)}})),
                 QStringLiteral("挂账华星公司13812345678"));
    }

    void freeSettlement()
    {
        Floor f;
        CheckoutService s(f.db.db(), f.clock, f.session);
        const Bill bill = s.prepare(QStringLiteral("C03"));
        Payment p;
        p.settlement = bill.amountDue;
        p.customerName = QStringLiteral("普通客户");
        const auto manager = OperatorService(f.db.db()).approve(QStringLiteral("001"), QStringLiteral("系统管理员"),
                                                                QStringLiteral("947"), ApprovalPurpose::FreeOfCharge);
        QVERIFY(manager);
        // The approver's right is looked at again when the bill is written.
        f.db->exec(QStringLiteral("update passxm set qx = :n where BH = '001' and xmbh = 'jzmd'"), {{"n", false}});
        QCOMPARE(refusal([&] { s.settleFree(bill, p, *manager); }), QStringLiteral("你没有该项操作的权限。"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from jzjl")), qint64(0));
        f.db->exec(QStringLiteral("update passxm set qx = :y where BH = '001' and xmbh = 'jzmd'"), {{"y", true}});
        s.settleFree(bill, p, *manager);
        QCOMPARE(Rows::toText(f.db->scalar(QStringLiteral("select jsfs from jzjl"))), QStringLiteral("2"));
        // All three written lines are gifts.
        QCOMPARE(f.count(QStringLiteral("select count(*) from xfjl where sfzs = false")), qint64(0));
        QCOMPARE(f.count(QStringLiteral("select count(*) from xfjl")), qint64(3));
    }

    void takeoutIsSettledOnce()
    {
        Floor f;
        OrderingService(f.db.db(), f.clock, f.session).orderDish(OrderingService::takeout(), QStringLiteral("0036"));
        CheckoutService s(f.db.db(), f.clock, f.session);
        const Bill bill = s.prepare(OrderingService::takeout());
        // One 0036 dish at 6.00.
        QCOMPARE(bill.amountDue, Decimal(6));
        s.settle(bill, cash(bill, "10"));
        // Settling removes the takeout table's opening row.
        QCOMPARE(f.count(QStringLiteral("select count(*) from ktjl where ct_th = :th"), {{"th", OrderingService::takeout()}}), qint64(0));
        // Settling the same prepared bill again is refused, and still only one bill exists.
        QCOMPARE(refusal([&] { s.settle(bill, cash(bill, "10")); }), QStringLiteral("外卖单已经结账，不能重复结账。"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from jzjl")), qint64(1));
    }

    void twoTillsOneTable()
    {
        Floor f;
        // A second connection to the same database stands for another till.
        auto other = f.db.openSecond();
        CheckoutService mine(f.db.db(), f.clock, f.session);
        CheckoutService theirs(*other, f.clock, f.session);
        const Bill seenHere = mine.prepare(QStringLiteral("A02"));
        const Bill seenThere = theirs.prepare(QStringLiteral("A02"));
        // Both previews show the same number because prepare reserves nothing; only the settlement
        // that wins takes it.
        QCOMPARE(seenHere.billNumber, seenThere.billNumber); // only a preview
        theirs.settle(seenThere, cash(seenThere, "200"));
        // The loser is refused by table name, and only one bill with A02's four lines is written.
        QCOMPARE(refusal([&] { mine.settle(seenHere, cash(seenHere, "200")); }), QStringLiteral("餐台 A02 已经结账，不能重复结账。"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from jzjl")), qint64(1));
        QCOMPARE(f.count(QStringLiteral("select count(*) from xfjl")), qint64(4));
    }

    // A table whose guests another till moved, or whose order it cancelled, was settled by
    // nobody: the refusal says where the guests went.
    void settlingATableMovedMeanwhile()
    {
        Floor f;
        CheckoutService c(f.db.db(), f.clock, f.session);
        const Bill a02 = c.prepare(QStringLiteral("A02"));
        const Bill b01 = c.prepare(QStringLiteral("B01"));
        TableOperationsService ops(f.db.db(), f.clock, f.session);
        // After the guests move to A06, the bill prepared for A02 is refused with the new table
        // named.
        ops.change(QStringLiteral("A02"), QStringLiteral("A06"));
        QCOMPARE(refusal([&] { c.settle(a02, cash(a02, "500")); }), QStringLiteral("该餐台的客人已换到 A06，请到新餐台结账。"));
        // Cancelling every line of B01 leaves it free, and its prepared bill is refused with that
        // reason.
        ops.cancel(QStringLiteral("B01"), ops.cancelLines(QStringLiteral("B01")));
        QCOMPARE(refusal([&] { c.settle(b01, cash(b01, "500")); }), QStringLiteral("该餐台已经空闲。"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from jzjl")), qint64(0));
        // At the new table the same guests settle.
        const Bill a06 = c.prepare(QStringLiteral("A06"));
        c.settle(a06, cash(a06, "500"));
        QCOMPARE(f.status(QStringLiteral("A06")), QStringLiteral("4"));
    }

    void twoTillsAtTheSameMoment()
    {
        // Two tills, each on its own connection and thread, press 结 账 for one table together.
        Floor f;
        const DbConfig config = f.db.config();
        const Session session = f.session;
        const QDateTime now = f.clock.now();
        // Each thread counts itself ready after preparing, then spins until both are ready, so
        // both settle calls start together.
        std::atomic<int> ready{0};
        std::atomic<int> settled{0};
        QStringList refusals;
        QMutex lock;
        auto till = [&] {
            // Each till has its own connection and its own clock fixed at the same moment.
            Database db(config);
            db.open();
            FixedClock clock(now);
            CheckoutService s(db, clock, session);
            const Bill bill = s.prepare(QStringLiteral("B01"));
            Payment p = cash(bill, "400");
            ++ready;
            while (ready < 2)
                QThread::yieldCurrentThread();
            try {
                s.settle(bill, p);
                ++settled;
            } catch (const UserError &e) {
                QMutexLocker l(&lock);
                refusals << e.text();
            } catch (const DbError &e) {
                QMutexLocker l(&lock);
                refusals << e.text();
            }
        };
        std::thread a(till);
        std::thread b(till);
        a.join();
        b.join();
        // Exactly one settles; the other gets the already-settled refusal, and only B01's seven
        // lines are written once.
        QCOMPARE(settled.load(), 1);
        QCOMPARE(refusals, QStringList{QStringLiteral("餐台 B01 已经结账，不能重复结账。")});
        QCOMPARE(f.count(QStringLiteral("select count(*) from jzjl")), qint64(1));
        QCOMPARE(f.count(QStringLiteral("select count(*) from xfjl")), qint64(7));
    }

    void linesOrderedMeanwhileAreNeverLost()
    {
        Floor f;
        CheckoutService s(f.db.db(), f.clock, f.session);
        const Bill bill = s.prepare(QStringLiteral("A02"));
        auto other = f.db.openSecond();
        // A dish ordered from another connection after prepare makes A02's bill stale.
        OrderingService(*other, f.clock, f.session).orderDish(QStringLiteral("A02"), QStringLiteral("0036"));
        const QString why = refusal([&] { s.settle(bill, cash(bill, "200")); });
        QVERIFY2(why.contains(QStringLiteral("请重新打开结账")), qPrintable(why));
        QCOMPARE(f.count(QStringLiteral("select count(*) from jzjl")), qint64(0));
        // The refused settlement leaves all five lines, four plus the new one, and the table in
        // status 3.
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where ct_th = 'A02'")), qint64(5));
        QCOMPARE(f.status(QStringLiteral("A02")), QStringLiteral("3"));
        // Opened again, the bill includes the new line.
        const Bill again = s.prepare(QStringLiteral("A02"));
        s.settle(again, cash(again, "200"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from xfjl")), qint64(5));
    }

    void failureHalfwayWritesNothing_data()
    {
        QTest::addColumn<int>("failAt");
        // Five rows make the 3rd, 6th, 9th, 12th or 15th statement of the settlement fail.
        for (int i : {3, 6, 9, 12, 15})
            QTest::addRow("statement %d", i) << i;
    }
    void failureHalfwayWritesNothing()
    {
        QFETCH(int, failAt);
        Floor f;
        CheckoutService s(f.db.db(), f.clock, f.session);
        const Bill bill = s.prepare(QStringLiteral("B01"));
        Payment p = cash(bill, "400");
        // A member with no stored value, so the settlement also writes to that member's record.
        p.member = true;
        p.memberNumber = QStringLiteral("8002");
        {
            // The failure applies only within this block; leaving the block lets the counts below
            // run normally.
            FailStatement fail(f.db.db(), failAt);
            QVERIFY_THROWS_EXCEPTION(DbError, s.settle(bill, p));
        }
        for (const char *t : {"jzjl", "xfjl"})
            QCOMPARE(f.count(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(t))), qint64(0));
        // The rollback left B01's seven lines, its opening row and status 3 in place, and member
        // 8002's total spent still at 8600.
        QCOMPARE(f.count(QStringLiteral("select count(*) from dcqrjl where ct_th = 'B01'")), qint64(7));
        QCOMPARE(f.count(QStringLiteral("select count(*) from ktjl where ct_th = 'B01'")), qint64(1));
        QCOMPARE(f.status(QStringLiteral("B01")), QStringLiteral("3"));
        QCOMPARE(Rows::toDecimal(f.db->scalar(QStringLiteral("select hy_xfzje from hyzl where hy_bh = '8002'"))), Decimal(8600));
    }
};

CY_TEST_MAIN(TestCheckout)
#include "tst_checkout.moc"
