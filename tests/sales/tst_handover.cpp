// The shift handover: where a shift starts, the cash it should hand in, the summary of exactly
// its bills, the passwords and amounts that stop it, and a handover that writes both rows or none.

#include "salesfixture.h"

#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "sales/checkoutservice.h"
#include "sales/handoverservice.h"
#include "sales/memberservice.h"

#include "core/numbering.h"

#include <QTest>
#include <atomic>
#include <thread>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

const QString kAdmin = QStringLiteral("系统管理员"); // password 947
const QString kCashier = QStringLiteral("收银员小李"); // password 123

QDateTime at(int day, int h, int m = 0, int s = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(h, m, s));
}

Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// A settled bill of `cashier` at `when`: kind "0" ordinary, "1" credit, "2" free. Ordinary bills
// keep `amount` in cash unless `card` moves part of it to the bank card.
void bill(Floor &f, const QString &cashier, const QDateTime &when, const char *kind, const char *amount,
          const char *card = "0", const char *roundOff = "0", const char *invoice = "0")
{
    static int n = 0;
    const Decimal a = dec(amount);
    const Decimal c = dec(card);
    const bool ordinary = QLatin1String(kind) == QLatin1String("0");
    auto v = [](Decimal d) { return QVariant::fromValue(d); };
    f.db->exec(QStringLiteral("insert into jzjl (jzid, ct_th, xfhj, jsfs, xf_ml, js_xj, js_yhk, js_czk, js_djq, js_xyk, "
                              "ssje, syy, fpje, jzsj, jzrq, lch) values (:id, 'A01', :xfhj, :jsfs, :ml, :xj, :yhk, 0, 0, 0, "
                              ":ssje, :syy, :fp, :t, :d, :lch)"),
               {{"id", QStringLiteral("T%1").arg(++n)},
                {"xfhj", v(a + dec(roundOff))},
                {"jsfs", QString::fromLatin1(kind)},
                {"ml", v(dec(roundOff))},
                {"xj", v(a)},
                {"yhk", v(ordinary ? c : Decimal())},
                {"ssje", v(ordinary ? a - c : Decimal())},
                {"syy", cashier},
                {"fp", v(dec(invoice))},
                {"t", when},
                {"d", when.date()},
                {"lch", QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'))}});
}

HandoverRequest request(const QString &outgoing = kCashier, const QString &incoming = kAdmin)
{
    HandoverRequest r;
    r.outgoing = outgoing;
    r.outgoingPassword = outgoing == kCashier ? QStringLiteral("123") : QStringLiteral("947");
    r.incoming = incoming;
    r.incomingPassword = incoming == kCashier ? QStringLiteral("123") : QStringLiteral("947");
    r.drawerCash = QStringLiteral("500");
    r.takings = QStringLiteral("300");
    r.remarks = QStringLiteral("零钱够");
    return r;
}

// The sums of a summary row, read back from jbbb.
ShiftSums summaryRow(Floor &f, int row)
{
    Rows r = f.db->query(QStringLiteral("select * from jbbb order by ID asc"));
    if (!r.seek(row))
        return {};
    ShiftSums s;
    s.xfhj = r.decimal(QStringLiteral("xfhj"));
    s.mlhj = r.decimal(QStringLiteral("mlhj"));
    s.jsje = r.decimal(QStringLiteral("jsje"));
    s.fpje = r.decimal(QStringLiteral("fpje"));
    s.gzje = r.decimal(QStringLiteral("gzje"));
    s.mdje = r.decimal(QStringLiteral("mdje"));
    s.jsyhk = r.decimal(QStringLiteral("jsyhk"));
    s.jsczk = r.decimal(QStringLiteral("jsczk"));
    s.jsdjq = r.decimal(QStringLiteral("jsdjq"));
    s.jsxyk = r.decimal(QStringLiteral("jsxyk"));
    s.ssje = r.decimal(QStringLiteral("ssje"));
    return s;
}

// Fails the statement that writes the summary, after the log row went in.
class FailSummary : public StatementObserver
{
public:
    explicit FailSummary(Database &db) : m_db(db) { db.setObserver(this); }
    ~FailSummary() override { m_db.setObserver(nullptr); }
    void beforeStatement(const QString &sql) override
    {
        if (sql.startsWith(QLatin1String("insert into jbbb")))
            throw DbError(QStringLiteral("数据库操作失败"), QStringLiteral("disk I/O error"));
    }

private:
    Database &m_db;
};

// A clock that notes, each time it is read, how many statements had been sent by then.
class WatchedClock : public Clock
{
public:
    WatchedClock(const Clock &inner, const test::CountStatements &watch) : m_inner(inner), m_watch(watch) {}
    QDateTime now() const override
    {
        readAfter << m_watch.count;
        return m_inner.now();
    }
    mutable QList<int> readAfter;

private:
    const Clock &m_inner;
    const test::CountStatements &m_watch;
};

} // namespace

class TestHandover : public QObject
{
    Q_OBJECT

private slots:
    void expectedCashIsTheShiftsOrdinaryCash()
    {
        Floor f;
        f.clock.set(at(15, 18, 30));
        bill(f, kCashier, at(15, 9), "0", "500");
        bill(f, kCashier, at(15, 12), "0", "300");
        bill(f, kCashier, at(15, 13), "0", "100", "100"); // all on the bank card
        bill(f, kCashier, at(15, 14), "1", "70");         // credit
        bill(f, kCashier, at(15, 15), "2", "40");         // free
        bill(f, kAdmin, at(15, 16), "0", "999");          // another cashier
        bill(f, kCashier, at(14, 23, 59, 59), "0", "50"); // yesterday
        HandoverService h(f.db.db(), f.clock);
        QCOMPARE(h.shiftStart(kCashier), at(15, 0));
        QCOMPARE(h.expectedCash(kCashier).toString(), QStringLiteral("800.00"));
        QCOMPARE(h.expectedCash(QStringLiteral("nobody")).toString(), QStringLiteral("0.00"));
    }

    // Cash the cashier took for members' top-ups and paid out for refunds in the shift is in the
    // drawer too: in the expected cash, on lines of its own, and in the summary. Bank top-ups,
    // other operators' and yesterday's are not.
    void memberCashOfTheShift()
    {
        Floor f("002");
        auto topUp = [&](const QDateTime &when, const QString &number, const char *paid, bool cash, bool refund) {
            f.clock.set(when);
            Session s{Program::FrontDesk};
            s.setOperator(*OperatorService(f.db.db()).findByNumber(number));
            MemberService m(f.db.db(), f.clock, s);
            TopUpRequest q{QStringLiteral("8001"), QString::fromLatin1(paid), QString::fromLatin1(paid), QString(),
                           Settlement{cash, cash ? QString() : QStringLiteral("工商银行")}};
            if (refund)
                m.refund(q);
            else
                m.topUp(q);
        };
        f.db->exec(QStringLiteral("insert into yhzh (zhmc, zje) values ('工商银行', 0)"));
        topUp(at(14, 20), "002", "70", true, false);   // yesterday
        topUp(at(15, 10), "002", "200", true, false);
        topUp(at(15, 10, 30), "002", "90", false, false); // to the bank
        topUp(at(15, 11), "001", "40", true, false);   // another operator
        topUp(at(15, 12), "002", "50", true, true);    // a refund in cash
        bill(f, kCashier, at(15, 13), "0", "113.5");
        f.clock.set(at(15, 18));
        HandoverService h(f.db.db(), f.clock);
        const ShiftCash cash = h.cashOfShift(kCashier, QStringLiteral("002"));
        QCOMPARE(cash.bills, dec("113.5"));
        QCOMPARE(cash.topUps, Decimal(200));
        QCOMPARE(cash.refunds, Decimal(50));
        QCOMPARE(cash.total(), dec("263.5"));
        HandoverRequest r = request();
        r.outgoingNumber = QStringLiteral("002");
        r.expectedShown = dec("113.5"); // what a window without the members' cash showed
        QVERIFY_THROWS_EXCEPTION(ExpectedCashChanged, h.handOver(r));
        r.expectedShown = cash.total();
        h.handOver(r);
        Rows sum = f.db->query(QStringLiteral("select ssje, czxj, tkxj from jbbb"));
        QVERIFY(sum.first());
        QCOMPARE(sum.decimal(0), dec("113.5"));
        QCOMPARE(sum.decimal(1), Decimal(200));
        QCOMPARE(sum.decimal(2), Decimal(50));
        // The next shift starts from nothing, and counts the next top-up.
        topUp(at(15, 19), "002", "30", true, false);
        QCOMPARE(h.cashOfShift(kCashier, QStringLiteral("002")).total(), Decimal(30));
    }

    void shiftStartsAtTheLaterOfTakeOverAndLastSummary()
    {
        Floor f;
        f.clock.set(at(15, 20));
        HandoverService h(f.db.db(), f.clock);
        f.db->exec(QStringLiteral("insert into jbjl (jbr, jiebr, jbsj) values (:a, :b, :t)"),
                   {{"a", kAdmin}, {"b", kCashier}, {"t", at(15, 14)}});
        QCOMPARE(h.shiftStart(kCashier), at(15, 14));
        QCOMPARE(h.shiftStart(kAdmin), at(15, 0)); // handing over is no take-over
        f.db->exec(QStringLiteral("insert into jbbb (syy, kssj, jzsj, jbsj, jbr) values (:a, :k, :t, :t, :b)"),
                   {{"a", kCashier}, {"b", kAdmin}, {"k", at(15, 14)}, {"t", at(15, 16)}});
        QCOMPARE(h.shiftStart(kCashier), at(15, 16));
        f.db->exec(QStringLiteral("insert into jbjl (jbr, jiebr, jbsj) values (:a, :b, :t)"),
                   {{"a", kAdmin}, {"b", kCashier}, {"t", at(15, 17)}});
        QCOMPARE(h.shiftStart(kCashier), at(15, 17));
    }

    void handoverWritesTheLogAndTheSummaryOfExactlyTheShift()
    {
        Floor f;
        // Took over at 14:00: bills before that belong to the shift before, one in that very
        // second to this one (a shift holds its start and ends before its handover's time).
        f.db->exec(QStringLiteral("insert into jbjl (jbr, jiebr, jbsj) values (:a, :b, :t)"),
                   {{"a", kAdmin}, {"b", kCashier}, {"t", at(15, 14)}});
        bill(f, kCashier, at(15, 13), "0", "1000");
        bill(f, kCashier, at(15, 14), "0", "1000");
        bill(f, kCashier, at(15, 14, 0, 1), "0", "500", "0", "0.5", "500");
        bill(f, kCashier, at(15, 15), "0", "350.25", "50.25");
        bill(f, kCashier, at(15, 16), "1", "88.8");
        bill(f, kCashier, at(15, 17), "2", "12", "0", "0.3");
        bill(f, kAdmin, at(15, 17), "0", "77");
        bill(f, kCashier, at(15, 18, 30), "0", "0.01"); // in the handover's second: in, the handover a second later
        f.clock.set(at(15, 18, 30));

        HandoverService h(f.db.db(), f.clock);
        HandoverRequest r = request();
        r.expectedShown = dec("1800.01");
        const HandoverDone done = h.handOver(r);
        QCOMPARE(done.at, at(15, 18, 30, 1));
        QCOMPARE(done.shiftStart, at(15, 14));
        QCOMPARE(done.sums.bills, 6);

        Rows log = f.db->query(QStringLiteral("select * from jbjl where jbr = :a"), {{"a", kCashier}});
        QVERIFY(log.first());
        QCOMPARE(log.text(QStringLiteral("jiebr")), kAdmin);
        QCOMPARE(log.decimal(QStringLiteral("qxje")), Decimal(500));
        QCOMPARE(log.decimal(QStringLiteral("sjje")), Decimal(300));
        QCOMPARE(log.dateTime(QStringLiteral("jbsj")), at(15, 18, 30, 1));
        QCOMPARE(log.text(QStringLiteral("bz")), QStringLiteral("零钱够"));

        Rows sum = f.db->query(QStringLiteral("select * from jbbb"));
        QCOMPARE(sum.count(), 1);
        QVERIFY(sum.first());
        QCOMPARE(sum.text(QStringLiteral("syy")), kCashier);
        QCOMPARE(sum.text(QStringLiteral("jbr")), kAdmin);
        QCOMPARE(sum.dateTime(QStringLiteral("kssj")), at(15, 14));
        QCOMPARE(sum.dateTime(QStringLiteral("jzsj")), at(15, 18, 30, 1));
        QCOMPARE(sum.dateTime(QStringLiteral("jbsj")), at(15, 18, 30, 1));
        QCOMPARE(sum.text(QStringLiteral("bz")), QStringLiteral("零钱够"));

        // Every sum against the bills themselves.
        ShiftSums want;
        want.xfhj = dec("1000") + dec("500.5") + dec("350.25") + dec("88.8") + dec("12.3") + dec("0.01");
        want.mlhj = dec("0.8");
        want.jsje = dec("1000") + dec("500") + dec("350.25") + dec("88.8") + dec("12") + dec("0.01");
        want.fpje = dec("500");
        want.gzje = dec("88.8");
        want.mdje = dec("12");
        want.jsyhk = dec("50.25");
        want.ssje = dec("1800.01");
        QCOMPARE(summaryRow(f, 0), want);
        Rows check = f.db->query(QStringLiteral("select sum(xfhj), sum(js_xj) from jzjl where syy = :s and jzsj >= :a and jzsj < :b"),
                                 {{"s", kCashier}, {"a", at(15, 14)}, {"b", at(15, 18, 30, 1)}});
        QVERIFY(check.first());
        QCOMPARE(check.decimal(0), want.xfhj);
        QCOMPARE(check.decimal(1), want.jsje);
    }

    // A bill from a till whose clock runs ahead is not left for the next shift: the handover
    // ends after it, and the next settlement of the cashier is stamped after that.
    void billAheadOfTheClockMovesTheHandoverTime()
    {
        Floor f(QStringLiteral("002"));
        f.clock.set(at(15, 18, 30));
        bill(f, kCashier, at(15, 18, 32), "0", "60");
        HandoverService h(f.db.db(), f.clock);
        QCOMPARE(h.expectedCash(kCashier), Decimal(60));
        const HandoverDone done = h.handOver(request());
        QCOMPARE(done.at, at(15, 18, 32, 1));
        QCOMPARE(done.sums.ssje, Decimal(60));
        QCOMPARE(Rows::toDateTime(f.db->scalar(QStringLiteral("select jbsj from jbjl"))), at(15, 18, 32, 1));
        QCOMPARE(CheckoutService(f.db.db(), f.clock, f.session).settlementTime(), at(15, 18, 32, 2));
        QCOMPARE(h.expectedCash(kCashier), Decimal());
    }

    void consecutiveShiftsCoverEveryBillOnce()
    {
        Floor f;
        // The evening shift crosses midnight: a take-over at 20:00 the day before.
        f.db->exec(QStringLiteral("insert into jbjl (jbr, jiebr, jbsj) values (:a, :b, :t)"),
                   {{"a", kAdmin}, {"b", kCashier}, {"t", at(14, 20)}});
        bill(f, kCashier, at(14, 22), "0", "10");
        bill(f, kCashier, at(15, 1), "0", "20");
        bill(f, kCashier, at(15, 8), "0", "40");
        f.clock.set(at(15, 8));
        HandoverService h(f.db.db(), f.clock);
        QCOMPARE(h.expectedCash(kCashier), Decimal(70));
        h.handOver(request(kCashier, kCashier)); // hands over to himself

        // Later the same day: only the bills after the first handover, which a bill in its very
        // second moved to 08:00:01.
        bill(f, kCashier, at(15, 8, 0, 1), "0", "100");
        bill(f, kCashier, at(15, 12), "0", "200");
        f.clock.set(at(15, 13));
        QCOMPARE(h.shiftStart(kCashier), at(15, 8, 0, 1));
        QCOMPARE(h.expectedCash(kCashier), Decimal(300));
        const HandoverDone second = h.handOver(request());
        QCOMPARE(second.shiftStart, at(15, 8, 0, 1));

        QCOMPARE(summaryRow(f, 0).ssje, Decimal(70));
        QCOMPARE(summaryRow(f, 1).ssje, Decimal(300));
        QCOMPARE(f.count(QStringLiteral("select sum(ssje) from jbbb")), f.count(QStringLiteral("select sum(ssje) from jzjl")));
    }

    void quietShiftWritesZeros()
    {
        Floor f;
        bill(f, kAdmin, at(15, 12), "0", "99");
        HandoverService h(f.db.db(), f.clock);
        HandoverRequest r = request();
        r.drawerCash.clear();
        r.takings = QStringLiteral(" ");
        r.expectedShown = Decimal();
        const HandoverDone done = h.handOver(r);
        QCOMPARE(done.sums, ShiftSums());
        QCOMPARE(summaryRow(f, 0), ShiftSums());
        QCOMPARE(f.count(QStringLiteral("select count(*) from jbbb")), qint64(1));
        QCOMPARE(f.count(QStringLiteral("select qxje + sjje from jbjl")), qint64(0));
    }

    void badInputWritesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString out = QStringLiteral("交班人的身份不能确认！");
        const QString in = QStringLiteral("接班人的身份不能确认！");
        const QString cash = QStringLiteral("钱箱金额不正确，请重新录入。");
        const QString takings = QStringLiteral("营业收款不正确，请重新录入。");
        QTest::newRow("wrong outgoing password") << "outgoingPassword" << "947" << out << "outgoingPassword";
        QTest::newRow("empty outgoing password") << "outgoingPassword" << "" << out << "outgoingPassword";
        QTest::newRow("quoted password") << "outgoingPassword" << "' or '1'='1" << out << "outgoingPassword";
        QTest::newRow("wrong incoming password") << "incomingPassword" << "123" << in << "incomingPassword";
        QTest::newRow("no incoming operator") << "incoming" << "" << in << "incomingPassword";
        QTest::newRow("unknown incoming operator") << "incoming" << "张三" << in << "incomingPassword";
        QTest::newRow("drawer cash not a number") << "drawerCash" << "12元" << cash << "drawerCash";
        QTest::newRow("drawer cash negative") << "drawerCash" << "-0.01" << cash << "drawerCash";
        QTest::newRow("takings not a number") << "takings" << "1.2.3" << takings << "takings";
        QTest::newRow("takings negative") << "takings" << "-5" << takings << "takings";
    }
    void badInputWritesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Floor f;
        bill(f, kCashier, at(15, 12), "0", "99");
        HandoverRequest r = request();
        if (field == QLatin1String("outgoingPassword"))
            r.outgoingPassword = value;
        else if (field == QLatin1String("incomingPassword"))
            r.incomingPassword = value;
        else if (field == QLatin1String("incoming"))
            r.incoming = value;
        else if (field == QLatin1String("drawerCash"))
            r.drawerCash = value;
        else
            r.takings = value;
        try {
            HandoverService(f.db.db(), f.clock).handOver(r);
            QFAIL("the handover went through");
        } catch (const FieldError &e) {
            QCOMPARE(e.text(), message);
            QCOMPARE(e.field(), focus);
            // An operator not confirmed is told as a warning.
            QCOMPARE(dynamic_cast<const NotConfirmed *>(&e) != nullptr, focus.endsWith(QLatin1String("Password")));
        }
        QCOMPARE(f.count(QStringLiteral("select count(*) from jbjl")), qint64(0));
        QCOMPARE(f.count(QStringLiteral("select count(*) from jbbb")), qint64(0));
    }

    void changedExpectedCashWritesNothing()
    {
        Floor f;
        bill(f, kCashier, at(15, 12), "0", "500");
        HandoverService h(f.db.db(), f.clock);
        HandoverRequest r = request();
        r.expectedShown = h.expectedCash(kCashier);
        bill(f, kCashier, at(15, 12, 1), "0", "300"); // settled while the window was open
        try {
            h.handOver(r);
            QFAIL("the handover went through");
        } catch (const ExpectedCashChanged &e) {
            QCOMPARE(e.text(), QStringLiteral("应收营业款现金已经变化，请重新核对。"));
            QCOMPARE(e.figure(), Decimal(800));
        }
        QCOMPARE(f.count(QStringLiteral("select count(*) from jbjl")), qint64(0));
        QCOMPARE(f.count(QStringLiteral("select count(*) from jbbb")), qint64(0));
    }

    void failedSummaryTakesTheLogRowBack()
    {
        Floor f;
        bill(f, kCashier, at(15, 12), "0", "500");
        HandoverService h(f.db.db(), f.clock);
        {
            FailSummary fail(f.db.db());
            QVERIFY_THROWS_EXCEPTION(DbError, h.handOver(request()));
        }
        QCOMPARE(f.count(QStringLiteral("select count(*) from jbjl")), qint64(0));
        QCOMPARE(f.count(QStringLiteral("select count(*) from jbbb")), qint64(0));
        // and the same handover goes through once the fault is gone
        h.handOver(request());
        QCOMPARE(f.count(QStringLiteral("select count(*) from jbbb")), qint64(1));
    }

    void handoverStatementsDoNotGrowWithTheBills()
    {
        Floor f;
        HandoverService h(f.db.db(), f.clock);
        int statements[2] = {0, 0};
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 1 + round * 20; ++i)
                bill(f, kCashier, f.clock.now().addSecs(i + 1), "0", "1");
            f.clock.advanceSecs(3600);
            test::CountStatements count(f.db.db());
            h.handOver(request());
            statements[round] = count.count;
        }
        QCOMPARE(statements[1], statements[0]);
        QCOMPARE(summaryRow(f, 1).ssje, Decimal(21));
    }

    // A settlement reads its time after drawing its number (under the bill series' lock), and
    // never stamps a bill into a shift its cashier has handed over already.
    void settlementStampsAfterItsNumberAndAfterTheLastSummary()
    {
        Floor f(QStringLiteral("002"));
        HandoverService(f.db.db(), f.clock).handOver(request());
        QCOMPARE(f.count(QStringLiteral("select count(*) from jbbb")), qint64(1));

        test::CountStatements watch(f.db.db());
        WatchedClock clock(f.clock, watch);
        CheckoutService s(f.db.db(), clock, f.session);
        const Bill b = s.prepare(QStringLiteral("A02"));
        Payment p;
        p.settlement = b.amountDue;
        p.cash = b.amountDue;
        p.customerName = QStringLiteral("普通客户");
        watch.texts.clear();
        watch.count = 0;
        clock.readAfter.clear();
        const SettledBill done = s.settle(b, p);

        const int number = int(watch.texts.indexOf(QStringLiteral("select jzid from jzjl order by ID desc limit 1")));
        int insert = -1;
        for (int i = 0; i < watch.texts.size() && insert < 0; ++i)
            if (watch.texts.at(i).startsWith(QLatin1String("insert into jzjl")))
                insert = i;
        QVERIFY(number >= 0 && insert > number);
        // The last reading of the clock before the bill is written is the bill's time.
        int lastRead = -1;
        for (int read : std::as_const(clock.readAfter))
            if (read <= insert)
                lastRead = read;
        QVERIFY2(lastRead > number, "the bill's time was read before its number was drawn");
        // The handover took this very second: the bill goes to the next shift.
        QCOMPARE(done.at, f.clock.now().addSecs(1));
        f.clock.advanceSecs(60);
        QCOMPARE(HandoverService(f.db.db(), f.clock).expectedCash(kCashier), b.amountDue);
    }

    // Two tills of one cashier: one settles bill after bill while the other hands the shift over
    // again and again, on the real clock. Every bill must land in exactly one summary.
    void settlementsDuringHandoversLandInOneSummaryEach()
    {
        Floor f(QStringLiteral("002"));
        const DbConfig config = f.db.config();
        std::atomic<bool> settling{true};
        std::atomic<int> settled{0};
        std::atomic<int> handovers{0};
        QStringList failures;
        std::thread till([&] {
            Database db(config);
            db.open();
            SystemClock clock;
            CheckoutService checkout(db, clock, f.session);
            try {
                // Until several handovers fell among the settlements.
                for (int i = 0; i < 2000 && (i < 100 || handovers < 4); ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    db.transaction([&] {
                        const QString number = Numbering(db, clock).nextBillNumber();
                        const QDateTime when = checkout.settlementTime();
                        db.exec(QStringLiteral("insert into jzjl (jzid, jsfs, xfhj, js_xj, ssje, syy, jzsj, jzrq) "
                                               "values (:id, '0', 10000, 10000, 10000, :syy, :t, :d)"),
                                {{"id", number}, {"syy", kCashier}, {"t", when}, {"d", when.date()}});
                    });
                    ++settled;
                }
            } catch (const std::exception &e) {
                failures << QString::fromUtf8(e.what());
            }
            settling = false;
        });
        SystemClock clock;
        HandoverService h(f.db.db(), clock);
        while (settling) {
            h.handOver(request(kCashier, kCashier));
            ++handovers;
            QTest::qWait(20);
        }
        till.join();
        h.handOver(request(kCashier, kCashier));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QVERIFY(handovers > 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from jzjl")), qint64(settled));
        // Each bill is in exactly one summary's range, and the summaries add up to the bills.
        QCOMPARE(f.count(QStringLiteral("select count(*) from jzjl j where (select count(*) from jbbb b where b.syy = j.syy "
                                        "and j.jzsj >= b.kssj and j.jzsj < b.jzsj) <> 1")),
                 qint64(0));
        QCOMPARE(f.count(QStringLiteral("select sum(ssje) from jbbb")), f.count(QStringLiteral("select sum(ssje) from jzjl")));
    }
};

CY_TEST_MAIN(TestHandover)
#include "tst_handover.moc"
