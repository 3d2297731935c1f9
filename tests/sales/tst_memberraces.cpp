// Two tills on one member card at the same moment: a top-up and a checkout charging the card,
// two cash top-ups, two points exchanges. Every change reported done is in the card, the cash
// journal's running balance stays equal to its sums, and a refusal is one of the system's texts.

#include "tills.h"

#include "fixtures/testmain.h"

#include "sales/checkoutservice.h"
#include "sales/memberservice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"

#include "core/cashledger.h"

#include <QTest>

using namespace cy;
namespace demo = cy::test::demo;
using cy::test::Outcome;
using cy::test::rounds;
using cy::test::Tills;

namespace {

struct Race : test::Race
{
    MemberService members(Database &d) { return MemberService(d, f.clock, f.session); }
    // A column of the demonstration member's card.
    Decimal card(const char *column)
    {
        return Rows::toDecimal(db().scalar(QStringLiteral("select %1 from hyzl where hy_bh = :bh").arg(QLatin1String(column)),
                                           {{"bh", demo::member}}));
    }
    Decimal stored() { return card("hy_kje"); }
    Decimal money(const QString &sql) { return Rows::toDecimal(db().scalar(sql)); }
    TopUpRequest cash(const QString &amount)
    {
        return {demo::member, amount, amount, QString(), {}};
    }
};

} // namespace

class TestMemberRaces : public QObject
{
    Q_OBJECT

private slots:
    // A top-up of 100 while a checkout pays a bill of 30 from the same card: the card ends with
    // both changes, and the top-up's record shows a balance the card really had.
    void topUpAndCheckout()
    {
        Race r;
        const QString table = demo::idle::A03;
        for (int i = 0; i < rounds(); ++i) {
            r.db().transaction([&] {
                for (const char *rows : {"dcqrjl", "xdjl", "ktjl", "dclsjl"})
                    r.db().exec(QStringLiteral("delete from %1 where ct_th = :th").arg(QString::fromLatin1(rows)), {{"th", table}});
                r.db().exec(QStringLiteral("update ctdw set ct_zt = '0' where ct_th = :th"), {{"th", table}});
            });
            OpeningService(r.db(), r.f.clock, r.f.session).open({table, QStringLiteral("2"), QStringLiteral("0"), QString(), QString(), QString(), {}});
            OrderingService ordering(r.db(), r.f.clock, r.f.session);
            const qint64 line = ordering.orderDish(table, demo::rice); // 米饭 2.00
            for (int k = 1; k < 15; ++k)
                ordering.raiseQuantity(line);
            const Bill bill = CheckoutService(r.db(), r.f.clock, r.f.session).prepare(table);
            const Decimal before = r.stored();
            Payment p;
            p.settlement = bill.amountDue;
            p.customerName = QStringLiteral("刘洋");
            p.joint = true;
            p.member = true;
            p.memberNumber = demo::member;
            p.memberBalance = before;
            p.storedValue = bill.amountDue;
            auto [settle, topUp] = r.tills.run(
                [&](Database &d, Outcome &o) { o.bill = CheckoutService(d, r.f.clock, r.f.session).settle(bill, p).billNumber; },
                [&](Database &d, Outcome &) { r.members(d).topUp(r.cash(QStringLiteral("100"))); });
            CHECK_ROUND(r, settle, topUp);
            QVERIFY2(settle.done && topUp.done, qPrintable(settle.refusal + topUp.refusal));
            QCOMPARE(r.stored(), before + Decimal(100) - Decimal(30));
            const Decimal recorded = r.money(QStringLiteral("select hy_czye from hycz order by ID desc limit 1"));
            QVERIFY(recorded == before + Decimal(100) || recorded == before + Decimal(70));
        }
    }

    // Two cash top-ups at once: both credited, and each journal row's balance is the sums up to it.
    void twoCashTopUps()
    {
        Race r;
        for (int i = 0; i < rounds(); ++i) {
            const Decimal before = r.stored();
            auto [a, b] = r.tills.run([&](Database &d, Outcome &) { r.members(d).topUp(r.cash(QStringLiteral("10"))); },
                                      [&](Database &d, Outcome &) { r.members(d).topUp(r.cash(QStringLiteral("25.50"))); });
            CHECK_ROUND(r, a, b);
            QVERIFY(a.done && b.done);
            QCOMPARE(r.stored(), before + Decimal(10) + Decimal::fromRaw(255000));
            CashLedger ledger(r.db(), r.f.clock);
            QCOMPARE(ledger.cashBalance(), ledger.cashBalanceBySums());
        }
        // Every row, not only the last: no two writers ever read the same balance.
        Rows x = r.db().query(QStringLiteral("select tadd, xjye from xjgl order by ID"));
        Decimal sum;
        while (x.next()) {
            sum += x.decimal(0);
            QCOMPARE(x.decimal(1), sum);
        }
    }

    // Two tills register the same new card number at once: one member is saved, the other till
    // is told the number is taken; the serials never collide.
    void sameCardTwice()
    {
        Race r;
        auto save = [&r](const QString &card, const QString &name) {
            return [&r, card, name](Database &d, Outcome &) {
                MemberRecord m;
                m.cardNumber = card;
                m.name = name;
                r.members(d).save(m);
            };
        };
        for (int i = 0; i < rounds(); ++i) {
            const QString card = QStringLiteral("95%1").arg(i, 3, 10, QLatin1Char('0'));
            auto [a, b] = r.tills.run(save(card, QStringLiteral("甲")), save(card, QStringLiteral("乙")));
            CHECK_ROUND(r, a, b);
            QVERIFY(a.done != b.done);
            QCOMPARE(a.done ? b.refusal : a.refusal, QStringLiteral("会员卡号不能重复，请重新录入。"));
            QCOMPARE(r.f.count(QStringLiteral("select count(*) from hyzl where hy_bh = :bh"), {{"bh", card}}), qint64(1));

            // Two new members without a card at once: both saved, each with a serial of its own.
            auto [c, d] = r.tills.run(save(QString(), QStringLiteral("丙")), save(QString(), QStringLiteral("丁")));
            CHECK_ROUND(r, c, d);
            QVERIFY2(c.done && d.done, qPrintable(c.refusal + d.refusal));
        }
        QCOMPARE(r.f.count(QStringLiteral("select count(*) from hyzl where hy_bh is null")), qint64(2 * rounds()));
    }

    // Two exchanges of 60 from 100 points: one goes through, the other is refused, 40 remain.
    void twoExchanges()
    {
        Race r;
        for (int i = 0; i < rounds(); ++i) {
            r.db().exec(QStringLiteral("update hyzl set hy_dqjf = 100 * 10000 where hy_bh = :bh"), {{"bh", demo::member}});
            auto exchange = [&](Database &d, Outcome &) { r.members(d).exchangePoints(demo::member, QStringLiteral("60"), QString()); };
            auto [a, b] = r.tills.run(exchange, exchange);
            CHECK_ROUND(r, a, b);
            QVERIFY(a.done != b.done);
            QCOMPARE(a.done ? b.refusal : a.refusal, QStringLiteral("兑换积分不能大于会员积分。"));
            QCOMPARE(r.card("hy_dqjf"), Decimal(40));
        }
        QCOMPARE(r.f.count(QStringLiteral("select count(*) from hyjfdh")), qint64(rounds()));
    }
};

CY_TEST_MAIN(TestMemberRaces)
#include "tst_memberraces.moc"
