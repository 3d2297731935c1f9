// What a person types is checked at the door of every front-desk service: a text longer than its
// column is refused naming the field, an amount or a quantity outside what a restaurant reaches
// is refused naming the field (the two inputs that ended the front desk among them), a number of
// diners follows one rule everywhere, and an overflow deep inside a service is a refusal, never
// the end of the program. In every case nothing is written.

#include "salesfixture.h"

#include "fixtures/testmain.h"

#include "sales/checkoutservice.h"
#include "sales/dishoperationsservice.h"
#include "sales/memberservice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"
#include "sales/printersettingsservice.h"
#include "sales/reservationservice.h"

#include "core/cashledger.h"
#include "core/decimal.h"
#include "core/switches.h"

#include <QTest>
#include <functional>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

const QString kLong = QString(51, QChar(0x5B57)); // 51 characters, one more than a column keeps

// Everything a refusal must leave as it was: the rows the front desk writes, and the tables'
// states and money.
QString fingerprint(Floor &f)
{
    // Builds one string that changes if anything the front desk could write changes. It records
    // the row count of each listed table, then each table's number and state from ctdw, the listed
    // columns of every hyzl row, and the listed columns of every dcqrjl row, all joined by '|'.
    QStringList out;
    // Each name is put into a count query, so a refusal that inserts or deletes a row in any of
    // these tables shows up as a changed count.
    for (const char *t : {"hyzl", "hycz", "hyjfdh", "xjgl", "jckjl", "ktjl", "ctydgl", "khydjl", "dcqrjl", "gktcjl", "jzjl",
                          "xfjl", "gzjl", "yshzb", "dyjgl", "gkyq", "gktcyy"})
        out << QString::number(f.count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))));
    // Rows are read in a fixed order (ct_th, then ID) so two fingerprints of the same data compare
    // equal.
    Rows r = f.db->query(QStringLiteral("select ct_th, ct_zt from ctdw order by ct_th"));
    while (r.next())
        out << r.text(0) + r.text(1);
    // Only these member columns are compared; together with the count of hyzl, a saved field or a
    // changed balance or points value alters the string.
    Rows m = f.db->query(QStringLiteral("select hy_bh, hy_xm, hy_kje, hy_dqjf, hy_ljsc from hyzl order by ID"));
    while (m.next())
        out << m.text(0) + m.text(1) + m.text(2) + m.text(3) + m.text(4);
    Rows l = f.db->query(QStringLiteral("select ID, cd_jg, cd_sl, hj, tcly from dcqrjl order by ID"));
    while (l.next())
        out << l.text(0) + l.text(1) + l.text(2) + l.text(3) + l.text(4);
    return out.join(QLatin1Char('|'));
}

// One refused input. The name labels a fingerprint mismatch, run performs the call that must be
// refused, and message is the exact refusal text expected.
struct Case
{
    const char *name;
    std::function<void(Floor &)> run;
    QString message;
};

// Returns the lowest order-line ID on the given table; the cases use A02's first line as their
// order line.
qint64 lineOf(Floor &f, const QString &table)
{
    return Rows::toInt64(f.db->scalar(QStringLiteral("select min(ID) from dcqrjl where ct_th = :th"), {{"th", table}}));
}

// Dereferences the lookup of member 8001 directly, so it relies on the fixture floor holding that
// member.
MemberRecord member(Floor &f)
{
    return *MemberService(f.db.db(), f.clock, f.session).find(QStringLiteral("8001"));
}

// Paid and credited amounts are separate arguments so each of their range checks can be reached on
// its own; the settlement is left default.
TopUpRequest topUp(const QString &paid, const QString &credited, const QString &remark = QString())
{
    return {QStringLiteral("8001"), paid, credited, remark, Settlement{}};
}

// Pays exactly the amount due in cash, so in a payment case only the field the case changes is out
// of line.
Payment paying(const Bill &bill)
{
    Payment p;
    p.settlement = bill.amountDue;
    p.cash = bill.amountDue;
    p.customerName = QStringLiteral("普通客户");
    return p;
}

// Opens A01 with the given guests and a minimum charge of "0" unless a case overrides it; the
// other texts and the ticked list stay empty.
OpeningRequest opening(const QString &guests, const QString &minimum = QStringLiteral("0"))
{
    return {QStringLiteral("A01"), guests, minimum, QString(), QString(), QString(), {}};
}

// Books A01 for today from 20:00 to 20:30, taking the date from the floor's clock so it matches
// the services' own day.
BookingRequest booking(const Floor &f, const QString &guests)
{
    return {QStringLiteral("A01"), {},   QStringLiteral("刘女士"), QStringLiteral("13900001234"), guests, QStringLiteral("标准"),
            QStringLiteral("晚上"),    QDateTime(f.clock.today(), QTime(20, 0)), QDateTime(f.clock.today(), QTime(20, 30))};
}

// Each case gets a fresh Floor, so no case sees another's writes. The fingerprint is taken before
// the run, the refusal text must equal the case's message exactly, and the case name is shown if
// the fingerprint changed.
void runCases(const QList<Case> &cases)
{
    for (const Case &c : cases) {
        Floor f;
        const QString before = fingerprint(f);
        QCOMPARE(refusal([&] { c.run(f); }), c.message);
        QVERIFY2(fingerprint(f) == before, c.name);
    }
}

} // namespace

class TestInputChecks : public QObject
{
    Q_OBJECT

private slots:
    // Each text a front-desk service writes, one character too long.
    void overlongTexts()
    {
        // Takes a plain function pointer, which the captureless setter lambdas below convert to.
        // The member is loaded, the one field is changed, and the record is saved.
        const auto memberWith = [](void (*set)(MemberRecord &)) {
            return [set](Floor &f) {
                MemberRecord m = member(f);
                set(m);
                MemberService(f.db.db(), f.clock, f.session).save(m);
            };
        };
        // Builds the expected refusal from the field's name; the 50-character limit is one less
        // than the length of kLong.
        const auto tooLong = [](const char *field) { return QStringLiteral("%1太长，最多 50 个字。").arg(QString::fromUtf8(field)); };
        QList<Case> cases = {
            {"member card", memberWith([](MemberRecord &m) { m.cardNumber = kLong; }), tooLong("会员卡号")},
            {"member name", memberWith([](MemberRecord &m) { m.name = kLong; }), tooLong("姓名")},
            {"member initials", memberWith([](MemberRecord &m) { m.initials = kLong; }), tooLong("简拼")},
            {"member sex", memberWith([](MemberRecord &m) { m.sex = kLong; }), tooLong("性别")},
            {"member phone", memberWith([](MemberRecord &m) { m.phone = kLong; }), tooLong("电话")},
            {"member level", memberWith([](MemberRecord &m) { m.level = kLong; }), tooLong("会员等级")},
            {"member status", memberWith([](MemberRecord &m) { m.status = kLong; }), tooLong("会员状态")},
            {"member card type", memberWith([](MemberRecord &m) { m.cardType = kLong; }), tooLong("卡类型")},
            {"member inner code", memberWith([](MemberRecord &m) { m.innerCode = kLong; }), tooLong("卡内码")},
            {"member remark", memberWith([](MemberRecord &m) { m.remark = kLong; }), tooLong("备注")},
            {"member password", memberWith([](MemberRecord &m) { m.password = kLong; }), tooLong("卡密码")},
            {"new member name",
             [](Floor &f) {
                 // A new record with nothing else filled in and a 5000-character name is still
                 // refused for its name.
                 MemberRecord m;
                 m.name = QString(5000, QLatin1Char('n'));
                 MemberService(f.db.db(), f.clock, f.session).save(m);
             },
             tooLong("姓名")},
            {"top-up remark", [](Floor &f) { MemberService(f.db.db(), f.clock, f.session).topUp(topUp("100", "100", kLong)); },
             tooLong("备注")},
            {"refund remark", [](Floor &f) { MemberService(f.db.db(), f.clock, f.session).refund(topUp("10", "10", kLong)); },
             tooLong("备注")},
            {"points remark",
             [](Floor &f) { MemberService(f.db.db(), f.clock, f.session).exchangePoints(QStringLiteral("8001"), QStringLiteral("10"), kLong); },
             tooLong("备注")},
            {"opening waiter",
             [](Floor &f) {
                 // Two guests is a valid count, so only the waiter text can cause the refusal.
                 OpeningRequest r = opening(QStringLiteral("2"));
                 r.waiter = kLong;
                 OpeningService(f.db.db(), f.clock, f.session).open(r);
             },
             tooLong("服务员")},
            {"opening standard",
             [](Floor &f) {
                 OpeningRequest r = opening(QStringLiteral("2"));
                 r.chargingStandard = kLong;
                 OpeningService(f.db.db(), f.clock, f.session).open(r);
             },
             tooLong("计费标准")},
            {"booking name",
             [](Floor &f) {
                 BookingRequest b = booking(f, QStringLiteral("4"));
                 b.name = kLong;
                 ReservationService(f.db.db(), f.clock, f.session).book(b);
             },
             tooLong("顾客姓名")},
            {"booking phone",
             [](Floor &f) {
                 BookingRequest b = booking(f, QStringLiteral("4"));
                 b.phone = kLong;
                 ReservationService(f.db.db(), f.clock, f.session).book(b);
             },
             tooLong("联系电话")},
            {"booking standard",
             [](Floor &f) {
                 BookingRequest b = booking(f, QStringLiteral("4"));
                 b.standard = kLong;
                 ReservationService(f.db.db(), f.clock, f.session).book(b);
             },
             tooLong("订餐标准")},
            {"booking period",
             [](Floor &f) {
                 BookingRequest b = booking(f, QStringLiteral("4"));
                 b.period = kLong;
                 ReservationService(f.db.db(), f.clock, f.session).book(b);
             },
             tooLong("就餐时段")},
            {"return reason",
             [](Floor &f) {
                 // Returns one of A02's first line with a valid quantity, so only the reason can
                 // cause the refusal.
                 DishOperationsService(f.db.db(), f.clock, f.session).returnDish(lineOf(f, QStringLiteral("A02")), QStringLiteral("1"), kLong);
             },
             tooLong("退菜原因")},
            {"return reason phrase", [](Floor &f) { PhraseList(f.db.db(), PhraseList::Kind::ReturnReasons).add(kLong); }, tooLong("内容")},
            {"customer request phrase", [](Floor &f) { PhraseList(f.db.db(), PhraseList::Kind::CustomerRequests).add(kLong); },
             tooLong("内容")},
            {"customer name",
             [](Floor &f) {
                 // The bill for A02 is prepared first and the payment built from it. Only the
                 // customer name is then made too long.
                 CheckoutService c(f.db.db(), f.clock, f.session);
                 const Bill bill = c.prepare(QStringLiteral("A02"));
                 Payment p = paying(bill);
                 p.customerName = kLong;
                 c.settle(bill, p);
             },
             tooLong("客户姓名")},
            {"credit contact",
             [](Floor &f) {
                 CheckoutService c(f.db.db(), f.clock, f.session);
                 const Bill bill = c.prepare(QStringLiteral("A02"));
                 // The contact passed in is the too-long text; the payment itself pays the bill
                 // exactly.
                 c.settleOnCredit(bill, paying(bill), kLong, true);
             },
             tooLong("联系方式")},
            {"credit member number",
             [](Floor &f) {
                 CheckoutService c(f.db.db(), f.clock, f.session);
                 const Bill bill = c.prepare(QStringLiteral("A02"));
                 Payment p = paying(bill);
                 // Marks the credit as a member's and gives the overlong number, with an empty
                 // contact.
                 p.member = true;
                 p.memberNumber = kLong;
                 c.settleOnCredit(bill, p, QString(), false);
             },
             tooLong("会员编号")},
            {"printer connection",
             [](Floor &f) {
                 // The fifth value of the printer entry is the one refused as the connection text;
                 // the others are ordinary.
                 PrinterSettingsService(f.db.db(), f.clock, f.session)
                     .add({QStringLiteral("前台"), 1, QStringLiteral("新打印机"), 0, kLong, QString()});
             },
             tooLong("打印机连接方式")},
        };
        // Credit settlements need their switch.
        for (Case &c : cases) {
            // Every case is wrapped, not only the credit ones: the wrapper turns the Credit switch
            // on in the fresh Floor and then runs the original call.
            auto run = c.run;
            c.run = [run](Floor &f) {
                cy::test::setSwitch(f.db.db(), switches::Credit, true);
                run(f);
            };
        }
        runCases(cases);
    }

    // The inputs that once ended the front desk, and the rest of what is typed as an amount or a
    // quantity, outside its range.
    void amountsOutOfRange()
    {
        // Reads the line's current price and quantity and passes them as the old values beside the
        // new typed ones.
        const auto reprice = [](const char *price, const char *quantity) {
            return [price, quantity](Floor &f) {
                const qint64 line = lineOf(f, QStringLiteral("A02"));
                Rows r = f.db->query(QStringLiteral("select cd_jg, cd_sl from dcqrjl where ID = :id"), {{"id", line}});
                r.first();
                DishOperationsService(f.db.db(), f.clock, f.session)
                    .reprice(line, QString::fromLatin1(price), QString::fromLatin1(quantity), r.decimal(0), r.decimal(1));
            };
        };
        // Same pattern as memberWith: prepare A02's bill, pay it exactly, let the setter spoil one
        // field, then settle.
        const auto paymentWith = [](void (*set)(Payment &)) {
            return [set](Floor &f) {
                CheckoutService c(f.db.db(), f.clock, f.session);
                const Bill bill = c.prepare(QStringLiteral("A02"));
                Payment p = paying(bill);
                set(p);
                c.settle(bill, p);
            };
        };
        // Every bound is exclusive. In the first case both price and quantity are out of range,
        // and the message names the price, so the price is checked first. The quantity 100000 case
        // shows the bound itself is refused.
        const QList<Case> cases = {
            {"price 900000000000 × 100000", reprice("900000000000", "100000"), "单价超出范围，应小于 10000000。"},
            {"price 10 × 99999999999999", reprice("10", "99999999999999"), "数量超出范围，应小于 100000。"},
            {"quantity 100000", reprice("10", "100000"), "数量超出范围，应小于 100000。"},
            {"top-up 922337203685000",
             [](Floor &f) { MemberService(f.db.db(), f.clock, f.session).topUp(topUp("922337203685000", "922337203685000")); },
             "充值金额超出范围，应小于 10000000。"},
            {"top-up credited 10000000",
             [](Floor &f) { MemberService(f.db.db(), f.clock, f.session).topUp(topUp("100", "10000000")); },
             "相当于储值超出范围，应小于 10000000。"},
            {"return quantity",
             [](Floor &f) {
                 DishOperationsService(f.db.db(), f.clock, f.session)
                     .returnDish(lineOf(f, QStringLiteral("A02")), QStringLiteral("100000"), QString());
             },
             "退菜数量超出范围，应小于 100000。"},
            {"minimum charge",
             [](Floor &f) { OpeningService(f.db.db(), f.clock, f.session).open(opening(QStringLiteral("2"), QStringLiteral("10000000"))); },
             "最低消费超出范围，应小于 10000000。"},
            {"cash", paymentWith([](Payment &p) { p.cash = Decimal::fromUnits(922337203685); }), "实收现金超出范围，应小于 10000000。"},
            {"voucher",
             paymentWith([](Payment &p) {
                 // The voucher is set to exactly the bound, 10000000 units, with joint payment
                 // turned on.
                 p.joint = true;
                 p.voucher = Decimal::fromUnits(10000000);
             }),
             "代金卷超出范围，应小于 10000000。"},
            {"round-off",
             [](Floor &f) {
                 CheckoutService c(f.db.db(), f.clock, f.session);
                 c.roundOff(c.prepare(QStringLiteral("A02")), Decimal::fromUnits(900000000000));
             },
             "抹零金额超出范围，应小于 10000000。"},
        };
        // After the refusals, a fresh floor checks the accepted side of the same bounds.
        runCases(cases);
        // Just inside the ranges the price change goes through (on a line not yet sent, which
        // changes in place).
        Floor f;
        // Marks A02's first line as not yet sent, so the reprice changes that same row and lineOf
        // still finds it.
        f.db->exec(QStringLiteral("update dcqrjl set sfxd = false where ID = :id"), {{"id", lineOf(f, QStringLiteral("A02"))}});
        // Both values sit just below their bounds: 9999999.99 under 10000000, and 99999 under
        // 100000.
        reprice("9999999.99", "99999")(f);
        // The line total is the product: 9999999.99 × 99999 = 999999999000 − 9999999.99 =
        // 999989999000.01.
        QCOMPARE(Rows::toDecimal(f.db->scalar(QStringLiteral("select hj from dcqrjl where ID = :id"), {{"id", lineOf(f, QStringLiteral("A02"))}})),
                 *Decimal::parse("999989999000.01"));
    }

    // An amount that overflows inside a service (a cash journal that some other program left at
    // the largest amount there is) is refused; the program goes on and nothing is written.
    void overflowInsideAServiceIsARefusal()
    {
        Floor f;
        // Puts a cash-journal row for today whose two amounts are one raw step below the largest
        // qint64. Adding a 100 top-up to it cannot fit.
        f.db->exec(QStringLiteral("insert into xjgl (tdate, tadd, xjye) values (:d, :a, :a)"),
                   {{"d", f.clock.today()}, {"a", QVariant::fromValue(Decimal::fromRaw(std::numeric_limits<qint64>::max() - 1))}});
        // The fingerprint is taken after the planted row, so that row is part of what must stay
        // unchanged.
        const QString before = fingerprint(f);
        // The refusal here carries a general message naming no field, unlike the typed-input
        // checks.
        QCOMPARE(refusal([&] { MemberService(f.db.db(), f.clock, f.session).topUp(topUp("100", "100")); }),
                 QStringLiteral("金额超出范围。"));
        QCOMPARE(fingerprint(f), before);
    }

    // One rule for the number of diners wherever it is typed: a whole number from 1 to 999.
    void dinersFollowOneRule_data()
    {
        QTest::addColumn<QString>("guests");
        QTest::addColumn<QString>("message");
        // Out-of-range whole numbers, including the largest int and a negative, share one message.
        // A fraction and an empty text get the not-a-whole-number message.
        QTest::newRow("0") << "0" << "就餐人数必须是 1 到 999 之间的整数。";
        QTest::newRow("1000") << "1000" << "就餐人数必须是 1 到 999 之间的整数。";
        QTest::newRow("2147483647") << "2147483647" << "就餐人数必须是 1 到 999 之间的整数。";
        QTest::newRow("-1") << "-1" << "就餐人数必须是 1 到 999 之间的整数。";
        QTest::newRow("2.5") << "2.5" << "就餐人数必须是整数。";
        QTest::newRow("empty") << "" << "就餐人数必须是整数。";
        // An empty message means the input is accepted; refusal then returns an empty text.
        QTest::newRow("999") << "999" << "";
        QTest::newRow("1") << "1" << "";
    }
    void dinersFollowOneRule()
    {
        QFETCH(QString, guests);
        QFETCH(QString, message);
        Floor f;
        ReservationService bookings(f.db.db(), f.clock, f.session);
        // The same typed count is tried through opening and through booking, and must give the
        // same outcome.
        QCOMPARE(refusal([&] { OpeningService(f.db.db(), f.clock, f.session).open(opening(guests)); }), message);
        QCOMPARE(refusal([&] { bookings.book(booking(f, guests)); }), message);
        // Seating a booking's guests (booked for 4 by the demonstration's B03 booking).
        const qint64 id = Rows::toInt64(f.db->scalar(QStringLiteral("select min(ID) from ctydgl where ct_th = 'B03'")));
        QCOMPARE(refusal([&] { bookings.openFromBooking({id, guests, QStringLiteral("0"), QString(), QString(), QString(), {}}); }),
                 message);
        // When the count was accepted, seating the booking leaves B03 in state "2"; when refused,
        // B03 is still "1".
        QCOMPARE(f.status(QStringLiteral("B03")), message.isEmpty() ? QStringLiteral("2") : QStringLiteral("1"));
    }

    // Seating a booking opens only the booking's own tables: a ticked table of no part of it is
    // refused, and nothing opens.
    void seatingOnlyTheBookingsTables()
    {
        Floor f;
        ReservationService bookings(f.db.db(), f.clock, f.session);
        // The booking is made for A01 with A03 ticked as well; A04 is never part of it.
        BookingRequest b = booking(f, QStringLiteral("6"));
        b.ticked = {QStringLiteral("A03")};
        bookings.book(b);
        // The booking is found by its A01 row.
        const qint64 id = Rows::toInt64(f.db->scalar(QStringLiteral("select ID from ctydgl where ct_th = 'A01'")));
        const QString before = fingerprint(f);
        // Asking to seat A03 and A04 together is refused naming A04. The fingerprint check after
        // it shows A03 did not open either.
        QCOMPARE(refusal([&] {
                     bookings.openFromBooking({id, QStringLiteral("6"), QStringLiteral("0"), QString(), QString(), QString(),
                                               {QStringLiteral("A03"), QStringLiteral("A04")}});
                 }),
                 QStringLiteral("餐台 A04 不是该预订的餐台。"));
        QCOMPARE(fingerprint(f), before);
        // Seating only A03, which belongs to the booking, goes through: A03 reads "2" and A04
        // stays "0".
        bookings.openFromBooking({id, QStringLiteral("6"), QStringLiteral("0"), QString(), QString(), QString(), {QStringLiteral("A03")}});
        QCOMPARE(f.status(QStringLiteral("A03")), QStringLiteral("2"));
        QCOMPARE(f.status(QStringLiteral("A04")), QStringLiteral("0"));
    }
};

CY_TEST_MAIN(TestInputChecks)
#include "tst_inputchecks.moc"
