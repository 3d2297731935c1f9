// Two tills on one member card at the same moment: a top-up and a checkout charging the card,
// two cash top-ups, two points exchanges. Every change reported done is in the card, the cash
// journal's running balance stays equal to its sums, and a refusal is one of the system's texts.

#include "salesfixture.h"
#include "tills.h"

#include "fixtures/testmain.h"

#include "sales/checkoutservice.h"
#include "sales/memberservice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"

#include "core/cashledger.h"
#include "core/integritycheck.h"

#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::Outcome;
using cy::test::rounds;
using cy::test::Tills;

namespace {

struct Race
{
    Floor f;
    Tills tills{f.db.config()};

    Database &db() { return f.db.db(); }
    MemberService members(Database &d) { return MemberService(d, f.clock, f.session); }
    Decimal money(const QString &sql) { return Rows::toDecimal(db().scalar(sql)); }
    Decimal stored() { return money(QStringLiteral("select hy_kje from hyzl where hy_bh = '8001'")); }
    TopUpRequest cash(const QString &amount)
    {
        return {QStringLiteral("8001"), amount, amount, QString(), {}};
    }
};

#define CHECK_ROUND(a, b)                                                                                              \
    do {                                                                                                               \
        QVERIFY2((a).failure.isEmpty(), qPrintable((a).failure));                                                      \
        QVERIFY2((b).failure.isEmpty(), qPrintable((b).failure));                                                      \
        const QStringList broken = IntegrityCheck::run(r.db());                                                        \
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));                                        \
    } while (false)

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
        const QString table = QStringLiteral("A03");
        for (int i = 0; i < rounds(); ++i) {
            r.db().transaction([&] {
                for (const char *rows : {"dcqrjl", "xdjl", "ktjl", "dclsjl"})
                    r.db().exec(QStringLiteral("delete from %1 where ct_th = :th").arg(QString::fromLatin1(rows)), {{"th", table}});
                r.db().exec(QStringLiteral("update ctdw set ct_zt = '0' where ct_th = :th"), {{"th", table}});
            });
            OpeningService(r.db(), r.f.clock, r.f.session).open({table, QStringLiteral("2"), QStringLiteral("0"), QString(), QString(), QString(), {}});
            OrderingService ordering(r.db(), r.f.clock, r.f.session);
            const qint64 line = ordering.orderDish(table, QStringLiteral("0025")); // 米饭 2.00
            for (int k = 1; k < 15; ++k)
                ordering.raiseQuantity(line);
            const Bill bill = CheckoutService(r.db(), r.f.clock, r.f.session).prepare(table);
            const Decimal before = r.stored();
            Payment p;
            p.settlement = bill.amountDue;
            p.customerName = QStringLiteral("刘洋");
            p.joint = true;
            p.member = true;
            p.memberNumber = QStringLiteral("8001");
            p.memberBalance = before;
            p.storedValue = bill.amountDue;
            auto [settle, topUp] = r.tills.run(
                [&](Database &d, Outcome &o) { o.bill = CheckoutService(d, r.f.clock, r.f.session).settle(bill, p).billNumber; },
                [&](Database &d, Outcome &) { r.members(d).topUp(r.cash(QStringLiteral("100"))); });
            CHECK_ROUND(settle, topUp);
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
            CHECK_ROUND(a, b);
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
            CHECK_ROUND(a, b);
            QVERIFY(a.done != b.done);
            QCOMPARE(a.done ? b.refusal : a.refusal, QStringLiteral("会员卡号不能重复，请重新录入。"));
            QCOMPARE(r.f.count(QStringLiteral("select count(*) from hyzl where hy_bh = :bh"), {{"bh", card}}), qint64(1));

            // Two new members without a card at once: both saved, each with a serial of its own.
            auto [c, d] = r.tills.run(save(QString(), QStringLiteral("丙")), save(QString(), QStringLiteral("丁")));
            CHECK_ROUND(c, d);
            QVERIFY2(c.done && d.done, qPrintable(c.refusal + d.refusal));
        }
        QCOMPARE(r.f.count(QStringLiteral("select count(*) from hyzl where hy_bh is null")), qint64(2 * rounds()));
    }

    // Two exchanges of 60 from 100 points: one goes through, the other is refused, 40 remain.
    void twoExchanges()
    {
        Race r;
        for (int i = 0; i < rounds(); ++i) {
            r.db().exec(QStringLiteral("update hyzl set hy_dqjf = 100 * 10000 where hy_bh = '8001'"));
            auto exchange = [&](Database &d, Outcome &) { r.members(d).exchangePoints(QStringLiteral("8001"), QStringLiteral("60"), QString()); };
            auto [a, b] = r.tills.run(exchange, exchange);
            CHECK_ROUND(a, b);
            QVERIFY(a.done != b.done);
            QCOMPARE(a.done ? b.refusal : a.refusal, QStringLiteral("兑换积分不能大于会员积分。"));
            QCOMPARE(r.money(QStringLiteral("select hy_dqjf from hyzl where hy_bh = '8001'")), Decimal(40));
        }
        QCOMPARE(r.f.count(QStringLiteral("select count(*) from hyjfdh")), qint64(rounds()));
    }
};

CY_TEST_MAIN(TestMemberRaces)
#include "tst_memberraces.moc"
