// Members: registering and editing, top-ups and refunds in cash or to a bank account, points
// exchanges, the lists and the export, on a demonstration restaurant (members 8001 刘洋 with 500.00
// stored and 120 points, 8003 周杰 with nothing stored).

#include "salesfixture.h"

#include "fixtures/spreadsheetreader.h"
#include "fixtures/testmain.h"

#include "sales/memberservice.h"

#include "core/cashledger.h"
#include "core/password.h"
#include "core/pinyin.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

// Fails every statement that contains a text, as a failure halfway through an operation.
class FailOn : public StatementObserver
{
public:
    // Registers itself as the database's statement observer on construction and clears it in the
    // destructor, so the simulated failure lasts exactly as long as the object. Only a reference
    // to the Database is kept, so the Database must outlive it.
    FailOn(Database &db, const QString &text) : m_db(db), m_text(text) { db.setObserver(this); }
    ~FailOn() override { m_db.setObserver(nullptr); }
    void beforeStatement(const QString &sql) override
    {
        // The match is a plain substring test on the SQL text. "insert into hycz" therefore fires
        // on any statement containing it. The throw happens before the statement runs, so the
        // operation stops at that point and its transaction has to undo what came earlier.
        if (sql.contains(m_text))
            throw DbError(QStringLiteral("数据库操作失败"), QStringLiteral("simulated failure"));
    }

private:
    // Borrowed, not owned; used only to unregister in the destructor.
    Database &m_db;
    QString m_text;
};

// A Floor fixture with a member service and a cash ledger built on its database, clock and
// session. What the service writes, the helpers below read back from the same connection.
struct Desk : Floor
{
    MemberService members{db.db(), clock, session};
    CashLedger ledger{db.db(), clock};

    // Reads one scalar and converts it with Rows::toDecimal. Parameters default to none for
    // queries that need no binding.
    Decimal money(const QString &sql, const Params &p = {}) { return Rows::toDecimal(db->scalar(sql, p)); }
    Decimal stored(const QString &card = QStringLiteral("8001"))
    {
        return money(QStringLiteral("select hy_kje from hyzl where hy_bh = :bh"), {{"bh", card}});
    }
    // The card's paid-in total. topUpInCash expects it to grow by the amount paid (1000), not by
    // the amount credited (1100).
    Decimal paidIn(const QString &card = QStringLiteral("8001"))
    {
        return money(QStringLiteral("select hy_ljsc from hyzl where hy_bh = :bh"), {{"bh", card}});
    }
    // A cash journal holding `balance`, as a deposit left it.
    void cashOnHand(Decimal balance)
    {
        // tadd and xjye get the same value, so on an empty journal the running balance equals the
        // sum. For example, 500 here plus a 1000 cash top-up gives the 1500 that topUpInCash reads
        // back.
        db->exec(QStringLiteral("insert into xjgl (tdate, tadd, xjye, jbr, zy, szlx, czr) values (:d, :a, :a, '001', '现金进款', '0', '001')"),
                 {{"d", clock.today()}, {"a", QVariant::fromValue(balance)}});
    }
    void bank(const QString &name, Decimal balance)
    {
        // Adds a bank account row with its balance in zje; the bank top-up and refund tests move
        // this figure.
        db->exec(QStringLiteral("insert into yhzh (zhmc, zje, bz) values (:m, :z, '')"),
                 {{"m", name}, {"z", QVariant::fromValue(balance)}});
    }
    // Everything a top-up may touch, to show that a refused one wrote nothing.
    QString snapshot()
    {
        // Counts and sums over the cash journal, the bank journal, top-up records, exchange
        // records, card money, paid-in totals, points and bank balances. They are joined with '/'
        // so one string comparison shows whether anything at all was written.
        QStringList out;
        for (const char *sql : {"select count(*) from xjgl", "select count(*) from jckjl", "select count(*) from hycz",
                                "select sum(hy_kje) from hyzl", "select sum(hy_ljsc) from hyzl", "select sum(zje) from yhzh",
                                "select count(*) from hyjfdh", "select sum(hy_dqjf) from hyzl"})
            out << db->scalar(QString::fromLatin1(sql)).toString();
        return out.join(QLatin1Char('/'));
    }
    // The remark "春节活动" is fixed here; topUpInCash and listsAndSearch look for it in the top-up
    // record and the list. A default Settlement means cash, as the topUpRefusals data notes.
    TopUpRequest request(const QString &paid, const QString &credited, Settlement s = {}, const QString &card = QStringLiteral("8001"))
    {
        return {card, paid, credited, QStringLiteral("春节活动"), s};
    }
};

} // namespace

class TestMembers : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin down the short-name rules by example. Han characters become capital initials
    // ("张三" → "ZS"). A pure Latin name stays as it is. A name starting with a letter or digit
    // keeps its full text with the initials appended ("A可乐" → "A可乐KL"). A name ending with a
    // letter stays unchanged. Empty input gives empty output.
    void shortNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chinese") << QStringLiteral("张三") << QStringLiteral("ZS");
        QTest::newRow("latin") << QStringLiteral("Tom") << QStringLiteral("Tom");
        QTest::newRow("four") << QStringLiteral("可口可乐") << QStringLiteral("KKKL");
        QTest::newRow("letter first") << QStringLiteral("A可乐") << QStringLiteral("A可乐KL");
        QTest::newRow("second level") << QStringLiteral("干煸四季豆") << QStringLiteral("GBSJD");
        QTest::newRow("digit first") << QStringLiteral("7喜") << QStringLiteral("7喜X");
        QTest::newRow("letter last") << QStringLiteral("可乐Z") << QStringLiteral("可乐Z");
        QTest::newRow("empty") << QString() << QString();
    }
    void shortNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(pinyin::shortName(name), expected);
    }

    // A new member gets a serial, today's registration date, 1 for a zero "兑比" and a null card
    // number when none was typed; a second save updates the same row.
    void saveNewMember()
    {
        Desk d;
        MemberRecord m;
        // The spaces around the typed card number are trimmed before saving, as the check on
        // cardNumber below shows.
        m.cardNumber = QStringLiteral(" 9001 ");
        m.name = QStringLiteral("张三");
        m.initials = MemberService::initials(m.name);
        m.points = Decimal(10);
        m.birthday = QDate(1990, 5, 1);
        const MemberRecord s = d.members.save(m);
        QVERIFY(s.id > 0);
        QCOMPARE(s.cardNumber, QStringLiteral("9001"));
        QCOMPARE(s.initials, QStringLiteral("ZS"));
        QCOMPARE(s.perPoint, Decimal(1));
        QCOMPARE(s.registered, d.clock.today());
        QCOMPARE(s.birthday, QDate(1990, 5, 1));
        QCOMPARE(s.serial, QStringLiteral("20240315000005")); // four demonstration members before it
        QCOMPARE(s.points, Decimal(10));
        // The grid's list reads the same member as the single read does.
        MemberRecord again = s;
        again.discount = true;
        again.password = QStringLiteral("123");
        // The password is written only when passwordChanged is set; without the flag, the "123"
        // would be ignored.
        again.passwordChanged = true;
        again.validUntil = QDate(2026, 1, 31);
        const MemberRecord u = d.members.save(again);
        // The newly saved member is expected last in the list, so this relies on the list's
        // ordering.
        const MemberRecord l = d.members.list().constLast();
        QCOMPARE(MemberService::memberTexts(l), MemberService::memberTexts(u));
        QCOMPARE(l.birthday, QDate(1990, 5, 1));
        QCOMPARE(l.validUntil, QDate(2026, 1, 31));
        QVERIFY(l.discount && !l.autoPoints);
        QCOMPARE(l.perPoint, Decimal(1));
        // The card password is kept only as a hash that never leaves the service.
        QVERIFY(l.hasPassword && l.password.isEmpty());
        const QString stored = d.db->scalar(QStringLiteral("select hymm from hyzl where ID = :id"), {{"id", u.id}}).toString();
        QVERIFY(stored != QStringLiteral("123") && password::verify(QStringLiteral("123"), stored));
        // A save that leaves the password alone keeps it; an empty new one removes it.
        MemberRecord kept = l;
        kept.remark = QStringLiteral("x");
        d.members.save(kept);
        QCOMPARE(d.db->scalar(QStringLiteral("select hymm from hyzl where ID = :id"), {{"id", u.id}}).toString(), stored);
        // With the flag set and an empty password, the save clears the password, and hasPassword
        // in the returned record turns false.
        kept.passwordChanged = true;
        QVERIFY(!d.members.save(kept).hasPassword);
        // pointsLoaded keeps the points as they were read. Save writes only the difference between
        // points and pointsLoaded, which saveKeepsWhatCheckoutChanged depends on.
        QCOMPARE(l.pointsLoaded, Decimal(10));

        MemberRecord noCard;
        noCard.name = QStringLiteral("Tom");
        const MemberRecord t = d.members.save(noCard);
        // A blank card number is stored as SQL null, not as an empty string. This is why two
        // card-less members can both be saved.
        QVERIFY(d.db->scalar(QStringLiteral("select hy_bh from hyzl where ID = :id"), {{"id", t.id}}).isNull());
        MemberRecord another = noCard;
        another.name = QStringLiteral("Ann");
        d.members.save(another); // two members without a card number do not collide

        MemberRecord edit = s;
        edit.phone = QStringLiteral("13800000000");
        d.members.save(edit);
        // Saving an edit of s must not insert again: only one row has card 9001.
        QCOMPARE(d.count(QStringLiteral("select count(*) from hyzl where hy_bh = '9001'")), qint64(1));
        QCOMPARE(d.members.find(QStringLiteral("9001"))->phone, QStringLiteral("13800000000"));
    }

    // An edit made while a checkout added points and charged the card keeps both: the form
    // writes only the change it made to the points and never the money columns.
    void saveKeepsWhatCheckoutChanged()
    {
        Desk d;
        MemberRecord m = *d.members.find(QStringLiteral("8001"));
        // The points and money columns hold amounts times 10000. This adds 30 points and takes
        // 100.00 off the card behind the form's back.
        d.db->exec(QStringLiteral("update hyzl set hy_dqjf = hy_dqjf + 30 * 10000, hy_kje = hy_kje - 100 * 10000 where hy_bh = '8001'"));
        m.points = m.points + Decimal(5); // the cashier corrects the points by hand
        m.remark = QStringLiteral("改了备注");
        d.members.save(m);
        const MemberRecord after = *d.members.find(QStringLiteral("8001"));
        // 120 read, 30 added by the checkout, then 5 more by hand (125 − 120) gives 155. The stale
        // record's 500 stored value is not written back, so 400 remains.
        QCOMPARE(after.points, Decimal(155));
        QCOMPARE(after.storedValue, Decimal(400));
        QCOMPARE(after.remark, QStringLiteral("改了备注"));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("duplicate card") << QStringLiteral("8002") << QStringLiteral("张三")
                                        << QStringLiteral("会员卡号不能重复，请重新录入。") << QStringLiteral("card");
        QTest::newRow("no name") << QStringLiteral("9009") << QStringLiteral("  ") << QStringLiteral("会员姓名不能为空。")
                                 << QStringLiteral("name");
    }
    void saveRefusals()
    {
        QFETCH(QString, card);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, field);
        Desk d;
        // Each refusal is tried twice: once as a new record (id 0) and once as an edit of 8001.
        // Both the insert and update paths must refuse with the same text and field.
        for (qint64 id : {qint64(0), d.members.find(QStringLiteral("8001"))->id}) {
            MemberRecord m = id ? *d.members.find(QStringLiteral("8001")) : MemberRecord();
            m.cardNumber = card;
            m.name = name;
            try {
                d.members.save(m);
                QFAIL("saved");
            } catch (const FieldError &e) {
                QCOMPARE(e.text(), message);
                QCOMPARE(e.field(), field);
            }
        }
        // Nothing was inserted, since the four demonstration members are still the only rows, and
        // the failed edit left 8001's name alone.
        QCOMPARE(d.count(QStringLiteral("select count(*) from hyzl")), qint64(4));
        QCOMPARE(d.members.find(QStringLiteral("8001"))->name, QStringLiteral("刘洋"));
    }

    void remove()
    {
        Desk d;
        const qint64 withMoney = d.members.find(QStringLiteral("8001"))->id;
        // 8001 still has stored value and is refused; 8003 has none and is removed.
        QCOMPARE(refusal([&] { d.members.remove(withMoney); }), QStringLiteral("该会员卡内还有储值，不能删除。"));
        QVERIFY(d.members.find(QStringLiteral("8001")));
        d.members.remove(d.members.find(QStringLiteral("8003"))->id);
        QVERIFY(!d.members.find(QStringLiteral("8003")));
    }

    // 1000.00 paid, 1100.00 credited, in cash with 500.00 on hand.
    void topUpInCash()
    {
        Desk d;
        d.cashOnHand(Decimal(500));
        const TopUpResult r = d.members.topUp(d.request(QStringLiteral("1000.00"), QStringLiteral("1100.00")));
        // 500.00 stored plus 1100.00 credited gives 1600.00, both in the result and on the card.
        QCOMPARE(r.balance, Decimal(1600));
        QCOMPARE(d.stored(), Decimal(1600));
        QCOMPARE(d.paidIn(), Decimal(1500));
        // The newest cash journal row: 1000 taken in, no amount out, and a running balance of 500
        // + 1000 = 1500.
        Rows x = d.db->query(QStringLiteral("select tadd, tout, xjye, jbr, zy, szlx, czr, tdate from xjgl order by ID desc limit 1"));
        QVERIFY(x.first());
        QCOMPARE(x.decimal(0), Decimal(1000));
        QVERIFY(x.value(1).isNull());
        QCOMPARE(x.decimal(2), Decimal(1500));
        QCOMPARE(x.text(3), QStringLiteral("001"));
        QCOMPARE(x.text(4), QStringLiteral("会员储值 刘洋"));
        QCOMPARE(x.text(5), QStringLiteral("9"));
        QCOMPARE(x.text(6), QStringLiteral("001"));
        QCOMPARE(x.date(7), d.clock.today());
        Rows h = d.db->query(QStringLiteral("select hy_bh, hy_xm, hy_czrq, hy_bccz, hy_czye, jbr, bz from hycz"));
        QVERIFY(h.first());
        QCOMPARE(h.text(0), QStringLiteral("8001"));
        QCOMPARE(h.text(1), QStringLiteral("刘洋"));
        QCOMPARE(h.decimal(3), Decimal(1100));
        QCOMPARE(h.decimal(4), Decimal(1600));
        QCOMPARE(h.text(5), d.session.op().name);
        QCOMPARE(h.text(6), QStringLiteral("春节活动"));
        // A cash top-up writes nothing to the bank journal.
        QCOMPARE(d.count(QStringLiteral("select count(*) from jckjl")), qint64(0));
    }

    // The recorded balance is the card's, read after the credit: a checkout that charged the card
    // after the page showed it counts.
    void topUpRecordsTheCardsBalance()
    {
        Desk d;
        d.db->exec(QStringLiteral("update hyzl set hy_kje = 200 * 10000 where hy_bh = '8001'")); // a checkout took 300
        d.members.topUp(d.request(QStringLiteral("100"), QStringLiteral("100")));
        // 200 left on the card plus the 100 credited gives 300. The balance is read from the card
        // after the credit, not from the 500 the page had shown.
        QCOMPARE(d.money(QStringLiteral("select hy_czye from hycz")), Decimal(300));
    }

    void topUpToBank()
    {
        Desk d;
        d.bank(QStringLiteral("工商银行"), Decimal(2000));
        d.bank(QStringLiteral("现金"), Decimal(77));
        // The account named "现金" is left out of the bank account list, so only the real bank is
        // offered.
        QCOMPARE(d.ledger.bankAccounts(), QStringList{QStringLiteral("工商银行")});
        d.members.topUp(d.request(QStringLiteral("1000"), QStringLiteral("1100"), {false, QStringLiteral("工商银行")}));
        // 2000 plus the 1000 paid in. The card gets the 1100 credited, as the check at the end
        // shows (500 + 1100 = 1600).
        QCOMPARE(d.money(QStringLiteral("select zje from yhzh where zhmc = '工商银行'")), Decimal(3000));
        Rows j = d.db->query(QStringLiteral("select zhmc, jk, ck, zy, zhye, jbr, czr, rq from jckjl"));
        QVERIFY(j.first());
        QCOMPARE(j.count(), 1);
        QCOMPARE(j.decimal(1), Decimal(1000));
        QCOMPARE(j.decimal(2), Decimal());
        // Unlike the cash journal's summary, this one has no space before the member's name.
        QCOMPARE(j.text(3), QStringLiteral("会员储值刘洋"));
        QCOMPARE(j.decimal(4), Decimal(3000));
        QCOMPARE(j.text(5), QStringLiteral("001"));
        QCOMPARE(j.text(6), QStringLiteral("001"));
        // A bank top-up writes no cash journal row.
        QCOMPARE(d.count(QStringLiteral("select count(*) from xjgl")), qint64(0));
        QCOMPARE(d.stored(), Decimal(1600));
    }

    void topUpRefusals_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("credited");
        QTest::addColumn<QString>("account"); // empty: cash; "-": the bank with no account
        QTest::addColumn<QString>("message");
        const QString bad = QStringLiteral("充值金额不正确，请重新录入。");
        const QString badCredit = QStringLiteral("相当于储值不正确，请重新录入。");
        // A paid amount of only spaces counts as empty.
        QTest::newRow("paid empty") << "8001" << " " << "100" << "" << QStringLiteral("充值金额不能为空。");
        QTest::newRow("credited empty") << "8001" << "100" << "" << "" << QStringLiteral("相当于储值不能为空。");
        QTest::newRow("dot") << "8001" << "." << "100" << "" << bad;
        QTest::newRow("negative") << "8001" << "-5" << "100" << "" << bad;
        QTest::newRow("credited dot") << "8001" << "100" << "." << "" << badCredit;
        // A paid amount of 0 passes its own check, so the credited 0 is what is refused. A refund
        // may therefore pay nothing back while taking value off the card.
        QTest::newRow("credited zero") << "8001" << "0" << "0" << "" << badCredit;
        QTest::newRow("unknown card") << "7777" << "100" << "100" << "" << QStringLiteral("没有该会员，请重新录入。");
        QTest::newRow("empty card") << "" << "100" << "100" << "" << QStringLiteral("没有该会员，请重新录入。");
        QTest::newRow("no account") << "8001" << "100" << "100" << "-" << QStringLiteral("请选择银行账户。");
        // A named account that does not exist gets the same message as no account at all.
        QTest::newRow("account gone") << "8001" << "100" << "100" << "农业银行" << QStringLiteral("请选择银行账户。");
    }
    void topUpRefusals()
    {
        QFETCH(QString, card);
        QFETCH(QString, paid);
        QFETCH(QString, credited);
        QFETCH(QString, account);
        QFETCH(QString, message);
        Desk d;
        d.cashOnHand(Decimal(500));
        d.bank(QStringLiteral("工商银行"), Decimal(2000));
        Settlement s;
        if (!account.isEmpty())
            s = {false, account == QLatin1String("-") ? QString() : account};
        const QString before = d.snapshot();
        // The same request goes to both topUp and refund, and both must refuse with the same text,
        // so they share the same validation.
        QCOMPARE(refusal([&] { d.members.topUp(d.request(paid, credited, s, card)); }), message);
        QCOMPARE(refusal([&] { d.members.refund(d.request(paid, credited, s, card)); }), message);
        QCOMPARE(d.snapshot(), before);
    }

    // A failure after the card was credited and the cash booked takes everything back.
    void failedTopUpWritesNothing()
    {
        Desk d;
        d.cashOnHand(Decimal(500));
        const QString before = d.snapshot();
        {
            // The block ends the FailOn's life, which restores the observer before the snapshot is
            // compared.
            FailOn fail(d.db.db(), QStringLiteral("insert into hycz"));
            QVERIFY_THROWS_EXCEPTION(DbError, d.members.topUp(d.request(QStringLiteral("100"), QStringLiteral("100"))));
        }
        QCOMPARE(d.snapshot(), before);
    }

    void refundInCash()
    {
        Desk d;
        d.cashOnHand(Decimal(800));
        // The paid-in total is set to 50.00 so the refund of 100 paid back would push it below
        // zero.
        d.db->exec(QStringLiteral("update hyzl set hy_ljsc = 50 * 10000 where hy_bh = '8001'"));
        // 100 is paid out in cash and 120 is taken off the card: 500 − 120 = 380.
        const TopUpResult r = d.members.refund(d.request(QStringLiteral("100"), QStringLiteral("120")));
        QCOMPARE(r.balance, Decimal(380));
        QCOMPARE(d.stored(), Decimal(380));
        QCOMPARE(d.paidIn(), Decimal()); // 50 paid in, 100 paid back: never below 0
        Rows x = d.db->query(QStringLiteral("select tadd, tout, xjye, jbr, zy, szlx from xjgl order by ID desc limit 1"));
        QVERIFY(x.first());
        QVERIFY(x.value(0).isNull());
        QCOMPARE(x.decimal(1), Decimal(100));
        // 800 on hand minus the 100 paid out.
        QCOMPARE(x.decimal(2), Decimal(700));
        QCOMPARE(x.text(3), QStringLiteral("001"));
        QCOMPARE(x.text(4), QStringLiteral("会员充值退还 8001 100.00"));
        QCOMPARE(x.text(5), QStringLiteral("10"));
        // The top-up record stores a refund as a negative credit next to the card's new balance.
        QCOMPARE(d.money(QStringLiteral("select hy_bccz from hycz")), Decimal(-120));
        QCOMPARE(d.money(QStringLiteral("select hy_czye from hycz")), Decimal(380));

        const QString before = d.snapshot();
        // 380.01 exceeds the 380 left on the card, so the refund is refused even with nothing paid
        // out, and nothing changes.
        QCOMPARE(refusal([&] { d.members.refund(d.request(QStringLiteral("0"), QStringLiteral("380.01"))); }),
                 QStringLiteral("退还金额不能大于储值余额。"));
        QCOMPARE(d.snapshot(), before);
    }

    void refundToBank()
    {
        Desk d;
        d.bank(QStringLiteral("工商银行"), Decimal(2000));
        d.members.refund(d.request(QStringLiteral("300"), QStringLiteral("300"), {false, QStringLiteral("工商银行")}));
        // 2000 − 300 on the account and 500 − 300 on the card; the bank journal row shows the
        // withdrawal and the account's new balance.
        QCOMPARE(d.money(QStringLiteral("select zje from yhzh where zhmc = '工商银行'")), Decimal(1700));
        QCOMPARE(d.money(QStringLiteral("select ck from jckjl")), Decimal(300));
        QCOMPARE(d.money(QStringLiteral("select zhye from jckjl")), Decimal(1700));
        QCOMPARE(d.stored(), Decimal(200));
    }

    void exchangePoints_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("message");
        // 150 exceeds the 120 points the demonstration member holds.
        QTest::newRow("more than held") << "8001" << "150" << QStringLiteral("兑换积分不能大于会员积分。");
        QTest::newRow("empty") << "8001" << "" << QStringLiteral("兑换积分不能为空。");
        QTest::newRow("text") << "8001" << "abc" << QStringLiteral("兑换积分不正确，请重新录入。");
        QTest::newRow("negative") << "8001" << "-5" << QStringLiteral("兑换积分不正确，请重新录入。");
        QTest::newRow("zero") << "8001" << "0" << QStringLiteral("兑换积分不正确，请重新录入。");
        QTest::newRow("no member chosen") << "" << "10" << QStringLiteral("没有该会员，请重新录入。");
        QTest::newRow("unknown member") << "7777" << "10" << QStringLiteral("没有该会员，请重新录入。");
    }
    void exchangePoints()
    {
        QFETCH(QString, card);
        QFETCH(QString, points);
        QFETCH(QString, message);
        Desk d;
        const QString before = d.snapshot();
        QCOMPARE(refusal([&] { d.members.exchangePoints(card, points, QString()); }), message);
        QCOMPARE(d.snapshot(), before);
    }

    void exchangeWithinThePoints()
    {
        Desk d;
        d.db->exec(QStringLiteral("update hyzl set hy_dqjf = 100 * 10000 where hy_bh = '8001'"));
        // Exchanging 50 of 100 returns the 50 points that remain.
        QCOMPARE(d.members.exchangePoints(QStringLiteral("8001"), QStringLiteral("50"), QStringLiteral("换杯子")), Decimal(50));
        QCOMPARE(d.members.find(QStringLiteral("8001"))->points, Decimal(50));
        Rows h = d.db->query(QStringLiteral("select dhrq, kh, hymc, dhjf, czy, bz from hyjfdh"));
        QVERIFY(h.first());
        QCOMPARE(h.count(), 1);
        QCOMPARE(h.text(1), QStringLiteral("8001"));
        QCOMPARE(h.text(2), QStringLiteral("刘洋"));
        QCOMPARE(h.decimal(3), Decimal(50));
        QCOMPARE(h.text(4), d.session.op().name);
        QCOMPARE(h.text(5), QStringLiteral("换杯子"));
    }

    // Every writer of the journal keeps the last row's balance equal to the two sums, so the
    // ledger reads the last row; a last row without a balance falls back to the sums.
    void cashBalanceFollowsTheSums()
    {
        Desk d;
        d.cashOnHand(Decimal(500));
        // The posting is wrapped in a transaction here, like the service's own writes to the
        // journal.
        d.db->transaction([&] {
            d.ledger.postCash(CashLedger::Direction::Out, Decimal(120), QStringLiteral("001"), QStringLiteral("现金出款"),
                              QStringLiteral("8"), QStringLiteral("001"));
        });
        d.members.topUp(d.request(QStringLiteral("300"), QStringLiteral("300")));
        d.members.refund(d.request(QStringLiteral("50"), QStringLiteral("50")));
        // 500 − 120 + 300 − 50 = 630, read both from the last row's balance and from the sums.
        QCOMPARE(d.ledger.cashBalance(), Decimal(630));
        QCOMPARE(d.ledger.cashBalanceBySums(), Decimal(630));
        // This row has 70 taken in and no xjye, so cashBalance must fall back to the sums: 630 +
        // 70 = 700.
        d.db->exec(QStringLiteral("insert into xjgl (tdate, tadd, jbr, szlx) values (:d, 70 * 10000, '001', '1')"),
                   {{"d", d.clock.today()}});
        QCOMPARE(d.ledger.cashBalance(), Decimal(700));
        // A ledger built fresh gives the same figure, so the result does not depend on state held
        // in the first ledger.
        QCOMPARE(CashLedger(d.db.db(), d.clock).cashBalance(), d.ledger.cashBalanceBySums());
    }

    void listsAndSearch()
    {
        Desk d;
        d.members.topUp(d.request(QStringLiteral("100"), QStringLiteral("120")));
        const QList<QStringList> topUps = d.members.topUps();
        QCOMPARE(topUps.size(), 1);
        // 100 paid and 120 credited leaves 500 + 120 = 620. Amounts come back as text with two
        // decimals.
        QCOMPARE(topUps[0], (QStringList{QStringLiteral("8001"), QStringLiteral("刘洋"), QStringLiteral("2024-03-15"),
                                         QStringLiteral("120.00"), QStringLiteral("620.00"), d.session.op().name,
                                         QStringLiteral("春节活动")}));
        // The top-up header's seven entries match the seven values in each top-up row.
        QCOMPARE(MemberService::topUpColumns().size(), 7);
        QCOMPARE(MemberService::memberBillColumns().size(), 12);
        QCOMPARE(MemberService::memberColumns().size(), 15);
        // Only the first bill is marked as a member's bill (sfhy true); the second one must not
        // appear in memberBills.
        d.db->exec(QStringLiteral("insert into jzjl (jzid, ct_th, xfhj, jsfs, js_xj, js_czk, ssje, gkmc, syy, jzrq, sfhy) "
                                  "values ('ZD1', 'A01', 500000, '0', 500000, 200000, 300000, '8001', '管理员', :d, :y)"),
                   {{"d", d.clock.today()}, {"y", true}});
        d.db->exec(QStringLiteral("insert into jzjl (jzid, ct_th, xfhj, jsfs, sfhy) values ('ZD2', 'A02', 10000, '0', :n)"),
                   {{"n", false}});
        const QList<QStringList> bills = d.members.memberBills();
        QCOMPARE(bills.size(), 1);
        QCOMPARE(bills[0].value(0), QStringLiteral("8001"));
        // The eighth column shows the raw 200000 in js_czk as 20.00.
        QCOMPARE(bills[0].value(7), QStringLiteral("20.00"));

        const QList<MemberRecord> all = d.members.list();
        QCOMPARE(all.size(), 4);
        int hits = 0;
        for (const MemberRecord &m : all)
            hits += MemberService::matches(MemberService::memberTexts(m), QStringLiteral("ly")) ? 1 : 0; // 刘洋's LY
        QCOMPARE(hits, 1);
        // An empty search text matches every row.
        QVERIFY(MemberService::matches({QStringLiteral("abc")}, QString()));
    }

    void exportFileName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare") << "/tmp/文件命名" << "/tmp/文件命名.xlsx";
        // A name ending in .xls, in any case, just gets an "x" added with its case kept. A name
        // ending in .xlsx is left alone, and anything else gets ".xlsx" appended.
        QTest::newRow("xls") << "/tmp/a.XLS" << "/tmp/a.XLSx";
        QTest::newRow("xlsx") << "/tmp/a.xlsx" << "/tmp/a.xlsx";
        QTest::newRow("other") << "/tmp/a.csv" << "/tmp/a.csv.xlsx";
    }
    void exportFileName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(MemberService::exportFileName(chosen), written);
    }

    // The workbook is read back by a program that has nothing to do with the one that wrote it.
    void exportMembers()
    {
        Desk d;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("会员.xlsx"));
        MemberService::exportMembers(file, d.members.list());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An .xlsx workbook is a zip archive, which begins with the bytes "PK".
        QCOMPARE(f.read(2), QByteArray("PK"));
        QStringList lines;
        QString why;
        QVERIFY2(test::readSpreadsheet(file, &lines, &why), qPrintable(why));
        // One header line plus the four demonstration members.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].startsWith(QStringLiteral("会员卡号,会员姓名,姓名简拼")));
        QVERIFY2(lines[1].startsWith(QStringLiteral("8001,刘洋,LY")), qPrintable(lines[1]));
        // Amounts are numbers shown with two decimals.
        QVERIFY2(lines[1].contains(QStringLiteral(",500.00,")), qPrintable(lines[1]));
        // A directory that does not exist makes the export refuse with a message starting
        // "无法写入文件：". Only those seven characters are compared.
        QCOMPARE(refusal([&] { MemberService::exportMembers(dir.filePath(QStringLiteral("no/such/x.xlsx")), {}); }).left(7),
                 QStringLiteral("无法写入文件："));
    }

    // The back office's member page needs "xt_hy"; the front desk's window needs no right. Which
    // program it is, the session says.
    void backOfficeNeedsTheRight()
    {
        Desk d;
        // Takes the "xt_hy" right away from operator 001.
        d.db->exec(QStringLiteral("update passxm set qx = :no where BH = '001' and xmbh = 'xt_hy'"), {{"no", false}});
        QCOMPARE(d.members.list().size(), 4);
        d.members.topUp(d.request(QStringLiteral("1"), QStringLiteral("1")));
        // From here the session says the back office is running, and the same calls now need the
        // right.
        d.workIn(Program::BackOffice);
        QCOMPARE(refusal([&] { d.members.list(); }), QStringLiteral("你没有该项操作的权限。"));
        QCOMPARE(refusal([&] { d.members.topUp(d.request(QStringLiteral("1"), QStringLiteral("1"))); }),
                 QStringLiteral("你没有该项操作的权限。"));
        // Only the top-up made at the front desk was recorded; the refused back-office one wrote
        // nothing.
        QCOMPARE(d.count(QStringLiteral("select count(*) from hycz")), qint64(1));
    }
};

CY_TEST_MAIN(TestMembers)
#include "tst_members.moc"
