// The wage sheet, its posting as one payment, the profit of a period and the finance summary as
// the finance window's services compute them: the rows each operation writes, every refusal with
// nothing written, two tills posting the same month, the figures against sums worked out by hand,
// and what `cygl check` reads of the wage payments.

#include "sales/salesfixture.h"
#include "sales/tills.h"

#include "fixtures/testmain.h"

#include "office/bankaccountservice.h"
#include "office/financereports.h"
#include "office/financesummaryservice.h"
#include "office/wageservice.h"

#include "core/cashledger.h"
#include "core/errors.h"
#include "core/integritycheck.h"

#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::Seed;

namespace {

// Runs f and turns a refusal into comparable text: a FieldError gives its message, " @" and the
// field it names, so one string checks both; a UserError gives its message alone. An empty string
// means f returned without refusing. Any other exception passes through to fail the test.
QString refused(const std::function<void()> &f)
{
    try {
        f();
    } catch (const FieldError &e) {
        return e.text() + QStringLiteral(" @") + e.field();
    } catch (const UserError &e) {
        return e.text();
    }
    return QString();
}

Decimal money(const char *text)
{
    // The parse result is dereferenced unchecked, so only literals known to parse may be passed.
    return *Decimal::parse(QString::fromLatin1(text));
}

QVariant m(const char *text)
{
    // Wraps the amount for binding as a query parameter, as the fixture's direct inserts do.
    return QVariant::fromValue(money(text));
}

// A fresh restaurant on 6 May 2024 with operator 001 (all rights, job title 经理), two more
// operators and two employees, one of whom shares an operator's name.
struct Payroll : Floor
{
    Payroll() : Floor(QStringLiteral("001"), Seed::Pristine)
    {
        // The clock is pinned to 10:00 on 6 May 2024, so dates written by a posting and "the
        // current month" in the profit rows are fixed.
        clock.set(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        db->exec(QStringLiteral("update yhb set zw = '经理' where BH = '001'"));
        // Operator 003 has the same name as employee 0002 added below; peopleTreeAndLookup relies
        // on that clash.
        db->exec(QStringLiteral("insert into yhb (BH, czyxm, zw) values ('002', '王收银', '收银员'), ('003', '李会计', '经理')"));
        db->exec(QStringLiteral("insert into ygxx (fwybh, fwyxm) values ('0001', '张三'), ('0002', '李会计')"));
    }
    // Each call builds a new service on the shared database, clock and session, so a later logIn
    // affects every service made after it.
    WageService wages() { return WageService(db.db(), clock, session); }
    FinanceSummaryService figures() { return FinanceSummaryService(db.db(), clock, session); }
    // A valid May 2024 row for employee 0001: basic and gross 3000, 26 days, every other amount
    // and count "0". Tests vary name, net and department here, or overwrite one field afterwards
    // to make it invalid.
    WageEntry entry(const char *name, const char *net, const char *department = "服务员")
    {
        WageEntry e;
        e.month = QDate(2024, 5, 1);
        e.number = QStringLiteral("0001");
        e.name = QString::fromUtf8(name);
        e.department = QString::fromUtf8(department);
        e.basic = QStringLiteral("3000");
        e.reward = e.overtime = e.allowance = e.hours = e.fines = e.deductions = e.absences = e.lates = QStringLiteral("0");
        e.gross = QStringLiteral("3000");
        e.days = QStringLiteral("26");
        e.net = QString::fromLatin1(net);
        return e;
    }
    QList<qint64> ids(const QList<WageRow> &rows)
    {
        QList<qint64> out;
        for (const WageRow &r : rows)
            out << r.id;
        return out;
    }
    WagePosting posting(const QList<WageRow> &rows, const char *shown)
    {
        // Fields in order: the row ids, the month "202405", the total shown to the user, typed
        // false and the remark "五月", which appears in the cash row's summary as "工资入账 五月".
        return {ids(rows), QStringLiteral("202405"), money(shown), false, QStringLiteral("五月")};
    }
    // Every column of every row of the wage sheet, payment, cash, bank movement and bank account
    // tables, ordered by ID, with "/" closing each table. Two equal snapshots mean an operation
    // wrote nothing to any of them.
    QString snapshot()
    {
        QStringList out;
        for (const char *t : {"yggzb", "gzbb", "xjgl", "jckjl", "yhzh"}) {
            Rows r = db->query(QStringLiteral("select * from %1 order by ID").arg(QString::fromLatin1(t)));
            while (r.next())
                for (int c = 0; c < r.columnCount(); ++c)
                    out << r.text(c);
            out << QStringLiteral("/");
        }
        return out.join(QLatin1Char('|'));
    }
    QStringList payments()
    {
        QStringList out;
        Rows r = db->query(QStringLiteral("select fsrq, gzje, fszh, bz from gzbb order by ID"));
        // One line per payment row: ISO date, amount to two places, payment way, remark.
        while (r.next())
            out << QStringLiteral("%1 %2 %3 %4").arg(r.date(0).toString(Qt::ISODate), r.decimal(1).toString(2), r.text(2), r.text(3));
        return out;
    }
    void bill(QDate day, const char *charged, const char *cash, const char *bank, const char *credit, const char *card,
              const QVariant &voucher)
    {
        // The bill id is "ZD" plus the row count before the insert (ZD0, ZD1, …), which stays
        // unique while bills are only added. The voucher is a QVariant so a test can bind a null.
        db->exec(QStringLiteral("insert into jzjl (jzid, jzrq, js_xj, ssje, js_yhk, js_xyk, js_czk, js_djq) "
                                "values (:id, :d, :xj, :ss, :yhk, :xyk, :czk, :djq)"),
                 {{"id", QStringLiteral("ZD%1").arg(count(QStringLiteral("select count(*) from jzjl")))},
                  {"d", day}, {"xj", m(charged)}, {"ss", m(cash)}, {"yhk", m(bank)}, {"xyk", m(credit)}, {"czk", m(card)},
                  {"djq", voucher}});
    }
};

} // namespace

class TestWages : public QObject
{
    Q_OBJECT

private slots:
    // A row as saved, loaded and modified: numbers as numbers, the tick kept, the person and the
    // maker untouched by a modification; a delete needs the name.
    void sheetRowsAreSavedModifiedAndDeleted()
    {
        Payroll p;
        // 3000 + 500 + 200 + 100 gives 3800; one non-numeric part gives no proposal at all.
        QCOMPARE(WageService::grossProposal(QStringLiteral("3000"), QStringLiteral("500"), QStringLiteral("200"), QStringLiteral("100")),
                 std::optional<Decimal>(Decimal(3800)));
        QCOMPARE(WageService::grossProposal(QStringLiteral("3000"), QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("0")),
                 std::nullopt);

        // The surrounding spaces are trimmed on save: the loaded name is "张三".
        WageEntry e = p.entry(" 张三 ", "3500.00");
        e.reward = QStringLiteral("500");
        e.days = QString(); // an empty count is 0
        e.fines = QStringLiteral("12.5");
        e.paid = true;
        const qint64 id = p.wages().save(e);
        std::optional<WageRow> r = p.wages().load(id);
        QVERIFY(r);
        // The month is stored as yyyyMM, whatever day of the month the entry carries.
        QCOMPARE(r->month, QStringLiteral("202405"));
        QCOMPARE(r->name, QStringLiteral("张三"));
        QCOMPARE(r->maker, p.session.op().name);
        QCOMPARE(r->reward, Decimal(500));
        // The empty days text is stored as a zero Decimal, not refused.
        QCOMPARE(r->days, Decimal());
        QCOMPARE(r->fines, money("12.5"));
        QCOMPARE(r->net, Decimal(3500));
        QVERIFY(r->paid);
        QVERIFY(!r->posted);

        WageEntry changed = p.entry("别人", "3600", "厨师");
        changed.month = QDate(2024, 6, 15);
        changed.paid = true;
        changed.lates = QStringLiteral("2");
        // The new name and department are ignored: the row keeps 张三 and 服务员. Month, net, lates and
        // the tick are taken from the changed entry.
        p.wages().modify(id, changed);
        r = p.wages().load(id);
        QCOMPARE(r->month, QStringLiteral("202406"));
        QCOMPARE(r->name, QStringLiteral("张三"));
        QCOMPARE(r->department, QStringLiteral("服务员"));
        QCOMPARE(r->net, Decimal(3600));
        QCOMPARE(r->lates, Decimal(2));
        QVERIFY(r->paid);
        // Any date in June selects the row now moved to 202406; filtering by another name finds
        // nothing.
        QCOMPARE(p.wages().list(QDate(2024, 6, 1)).size(), 1);
        QCOMPARE(p.wages().list(QDate(2024, 6, 1), QStringLiteral("李会计")).size(), 0);

        // A blank name refuses the delete. The real name deletes the row, and then a modification
        // of the same id is refused as already deleted.
        QCOMPARE(refused([&] { p.wages().remove(id, QStringLiteral("  ")); }), QStringLiteral("请选择员工记录。"));
        QCOMPARE(refused([&] { p.wages().remove(id, QStringLiteral("张三")); }), QString());
        QCOMPARE(refused([&] { p.wages().modify(id, changed); }), QStringLiteral("该记录已被删除，请刷新后重试。"));
        QCOMPARE(p.count(QStringLiteral("select count(*) from yggzb")), qint64(0));
    }

    void badEntriesWriteNothing_data()
    {
        // Each row names one field of the entry, the bad text put into it and the expected
        // "message @field" refusal.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "name" << " " << "员工姓名不能为空。 @name";
        QTest::newRow("department") << "department" << "" << "员工部门不能为空。 @department";
        QTest::newRow("basic empty") << "basic" << "" << "基本工资不能为空。 @basic";
        QTest::newRow("gross empty") << "gross" << " " << "应发工资不能为空。 @gross";
        QTest::newRow("net empty") << "net" << "" << "实发工资不能为空。 @net";
        QTest::newRow("basic") << "basic" << "." << "基本工资必须是数字。 @basic";
        QTest::newRow("reward") << "reward" << "1.2.3" << "奖励工资必须是数字。 @reward";
        QTest::newRow("allowance") << "allowance" << "x" << "补助必须是数字。 @allowance";
        QTest::newRow("days") << "days" << "二十" << "出勤天数必须是数字。 @days";
        QTest::newRow("hours") << "hours" << "3h" << "加班计时必须是数字。 @hours";
        QTest::newRow("fines") << "fines" << "." << "罚款必须是数字。 @fines";
        QTest::newRow("absences") << "absences" << "一" << "旷工次数必须是数字。 @absences";
        QTest::newRow("lates") << "lates" << "a" << "迟到次数必须是数字。 @lates";
        QTest::newRow("net") << "net" << "1e" << "实发工资必须是数字。 @net";
    }
    void badEntriesWriteNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Payroll p;
        // A valid row is saved first so the modify below has a real target, and the snapshot is
        // taken after it.
        const qint64 id = p.wages().save(p.entry("张三", "100"));
        const QString before = p.snapshot();
        WageEntry e = p.entry("张三", "100");
        // Maps each data row's field name to the entry member it overwrites; every name used in
        // the data rows is a key here.
        QHash<QString, QString *> fields{{"name", &e.name},   {"department", &e.department}, {"basic", &e.basic},
                                         {"gross", &e.gross}, {"net", &e.net},               {"reward", &e.reward},
                                         {"allowance", &e.allowance}, {"days", &e.days},     {"hours", &e.hours},
                                         {"fines", &e.fines}, {"absences", &e.absences},     {"lates", &e.lates}};
        *fields.value(field) = text;
        // Save and modify must refuse with the same text, and neither may change any of the
        // snapshot's tables.
        QCOMPARE(refused([&] { p.wages().save(e); }), expected);
        QCOMPARE(refused([&] { p.wages().modify(id, e); }), expected);
        QCOMPARE(p.snapshot(), before);
    }

    // The tree: job titles with their operators, "服务员" with the employees, each group's names
    // in reverse order of reading; a name is an employee before it is an operator.
    void peopleTreeAndLookup()
    {
        Payroll p;
        QStringList shown;
        for (const PeopleGroup &g : p.wages().peopleTree())
            shown << g.title + QLatin1Char(':') + g.names.join(QLatin1Char(','));
        // A first "员工列表:" group with no names heads the tree. In 经理, operator 003 comes before 001
        // because names are listed in reverse reading order. 李会计 appears both under 经理 and under
        // 服务员.
        QCOMPARE(shown, QStringList({QStringLiteral("员工列表:"), QStringLiteral("收银员:王收银"),
                                     QStringLiteral("经理:李会计,") + p.session.op().name, QStringLiteral("服务员:李会计,张三")}));
        // The lookup trims the name. 李会计 is both employee 0002 and operator 003, and the employee
        // wins, with department 服务员.
        const std::optional<WagePerson> both = p.wages().findPerson(QStringLiteral(" 李会计 "));
        QVERIFY(both);
        QCOMPARE(both->number, QStringLiteral("0002"));
        QCOMPARE(both->department, QStringLiteral("服务员"));
        // A name that is only an operator gives the operator number 002 and the job title 收银员 as
        // department.
        const std::optional<WagePerson> op = p.wages().findPerson(QStringLiteral("王收银"));
        QCOMPARE(op->number, QStringLiteral("002"));
        QCOMPARE(op->department, QStringLiteral("收银员"));
        QVERIFY(!p.wages().findPerson(QStringLiteral("无名")));
        // Operators come first, then employees, and the duplicate name is kept twice.
        QCOMPARE(p.wages().nameChoices(), QStringList({p.session.op().name, QStringLiteral("王收银"), QStringLiteral("李会计"),
                                                       QStringLiteral("张三"), QStringLiteral("李会计")}));
    }

    // Two rows of a month posted in cash: one cash row of type "5" for their total, both rows
    // posted, the payment row; a second posting, an empty list and a changed row are refused.
    void postingInCash()
    {
        Payroll p;
        p.wages().save(p.entry("张三", "3500.00"));
        p.wages().save(p.entry("李会计", "2800.00"));
        const QList<WageRow> rows = p.wages().list(QDate(2024, 5, 20));
        QCOMPARE(rows.size(), 2);

        // An empty id list is refused before anything else is checked.
        QCOMPARE(refused([&] { p.wages().post({{}, QStringLiteral("202405"), Decimal(), false, QString()}, {}); }),
                 QStringLiteral("没有工资记录，不能入账。"));
        // The sheet sums to 3500 + 2800 = 6300, so a shown total of 6200 is refused as a changed
        // sheet, and no row gets posted.
        QCOMPARE(refused([&] { p.wages().post(p.posting(rows, "6200.00"), {}); }), QStringLiteral("工资记录已经改变，请重新查询。"));
        QCOMPARE(p.count(QStringLiteral("select count(*) from yggzb where sfrz = true")), qint64(0));

        // The posting returns the amount posted, 6300.
        QCOMPARE(p.wages().post(p.posting(rows, "6300.00"), {}), Decimal(6300));
        QCOMPARE(p.count(QStringLiteral("select count(*) from yggzb where sfrz = true")), qint64(2));
        // The cash row: type "5", 6300 out, the summary with the remark, operator 001 and the
        // clock's date.
        Rows cash = p.db->query(QStringLiteral("select szlx, tout, zy, jbr, czr, tdate from xjgl"));
        QVERIFY(cash.first());
        QCOMPARE(cash.count(), 1);
        QCOMPARE(cash.text(0), QStringLiteral("5"));
        QCOMPARE(cash.decimal(1), Decimal(6300));
        QCOMPARE(cash.text(2), QStringLiteral("工资入账 五月"));
        QCOMPARE(cash.text(3), QStringLiteral("001"));
        QCOMPARE(cash.date(5), QDate(2024, 5, 6));
        // Payment way "1" marks cash; the remark is "发放工资" plus the month.
        QCOMPARE(p.payments(), QStringList{QStringLiteral("2024-05-06 6300.00 1 发放工资202405")});
        QCOMPARE(IntegrityCheck::run(p.db.db()), QStringList());

        const QString before = p.snapshot();
        // Posting the same rows again is refused once any of them is posted.
        QCOMPARE(refused([&] { p.wages().post(p.posting(rows, "6300.00"), {}); }), QStringLiteral("下列工资表中有已入账记录，不能再次入账。"));
        // A row deleted since the list was read.
        p.wages().save(p.entry("张三", "1"));
        const QList<WageRow> again = p.wages().list(QDate(2024, 5, 1));
        // mid(2) takes the rows after the two already posted, which leaves the one row just saved.
        // It is then deleted behind the service's back, so the posting must fail its check of the
        // sheet.
        const QList<WageRow> fresh = again.mid(2);
        p.db->exec(QStringLiteral("delete from yggzb where ID = :id"), {{"id", fresh.first().id}});
        QCOMPARE(refused([&] { p.wages().post(p.posting(fresh, "1.00"), {}); }), QStringLiteral("工资记录已经改变，请重新查询。"));
        // Any unposted rows are cleared, so the tables can be compared with the snapshot taken
        // after the first posting. Neither refusal may have written anything.
        p.db->exec(QStringLiteral("delete from yggzb where sfrz = false"));
        QCOMPARE(p.snapshot(), before);
    }

    // Through a bank account: its movement and the payment way "2"; an account that does not
    // exist leaves nothing written. A typed amount is posted as typed.
    void postingThroughABank()
    {
        Payroll p;
        // The account 工行 opens with 10000, the balance the bank movement below is checked against.
        BankAccountService(p.db.db(), p.clock, p.session).create(QStringLiteral("工行"), QStringLiteral("10000"), QString());
        p.wages().save(p.entry("张三", "3500"));
        const QList<WageRow> rows = p.wages().list(QDate(2024, 5, 1));
        const QString before = p.snapshot();
        // 农行 was never created, so the posting is refused and the snapshot stays the same.
        QCOMPARE(refused([&] { p.wages().post(p.posting(rows, "3500"), {false, QStringLiteral("农行")}); }),
                 QStringLiteral("请选择银行账户。"));
        QCOMPARE(p.snapshot(), before);

        // With typed set, the shown 3000 is posted as entered, although the sheet sums to 3500,
        // and no changed-sheet refusal follows.
        WagePosting typed = p.posting(rows, "3000");
        typed.typed = true;
        p.wages().post(typed, {false, QStringLiteral("工行")});
        // A bank posting writes no cash row.
        QCOMPARE(p.count(QStringLiteral("select count(*) from xjgl")), qint64(0));
        Rows mv = p.db->query(QStringLiteral("select zhmc, ck, zy, zhye from jckjl"));
        QVERIFY(mv.first());
        QCOMPARE(mv.decimal(1), Decimal(3000));
        QCOMPARE(mv.text(2), QStringLiteral("发放工资202405"));
        // The account balance after the payment: 10000 − 3000 = 7000.
        QCOMPARE(mv.decimal(3), Decimal(7000));
        QCOMPARE(p.payments(), QStringList{QStringLiteral("2024-05-06 3000.00 2 发放工资202405")});
        QCOMPARE(IntegrityCheck::run(p.db.db()), QStringList());
    }

    // Two programs post the same month at once: one posting, one cash row.
    void twoTillsPostTheSameMonth()
    {
        Payroll p;
        // Tills runs the two jobs against the same database through separate Database objects and
        // reports each job's outcome: done, refusal or failure.
        cy::test::Tills tills(p.db.config());
        const int rounds = 10;
        for (int i = 0; i < rounds; ++i) {
            p.wages().save(p.entry("张三", "100"));
            p.wages().save(p.entry("李会计", "50"));
            // Earlier rounds' rows stay in May, so mid(2 * i) keeps only the two rows saved in
            // this round.
            const QList<WageRow> rows = p.wages().list(QDate(2024, 5, 1)).mid(2 * i);
            const WagePosting posting = p.posting(rows, "150");
            const auto job = [&](Database &db, cy::test::Outcome &out) {
                WageService(db, p.clock, p.session).post(posting, {});
                out.done = true;
            };
            const auto [a, b] = tills.run(job, job);
            QVERIFY2(a.failure.isEmpty() && b.failure.isEmpty(), qPrintable(a.failure + b.failure));
            // Exactly one posting succeeds. Since the successful job's refusal is empty, joining
            // both refusals gives the other job's "already posted" text alone.
            QCOMPARE(int(a.done) + int(b.done), 1);
            QCOMPARE(a.refusal + b.refusal, QStringLiteral("下列工资表中有已入账记录，不能再次入账。"));
            QCOMPARE(IntegrityCheck::run(p.db.db()), QStringList());
        }
        QCOMPARE(p.count(QStringLiteral("select count(*) from xjgl")), qint64(rounds));
        QCOMPARE(p.count(QStringLiteral("select count(*) from gzbb")), qint64(rounds));
        // Ten rounds of 100 + 50 paid in cash leave a cash balance of −150 × 10 = −1500.
        QCOMPARE(CashLedger(p.db.db(), p.clock).cashBalance(), Decimal(-150 * rounds));
    }

    void profitFigures_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // The four sums as Decimal text, in the order profitFrom takes them after the period.
        QTest::addColumn<QStringList>("sums"); // B O E W
        QTest::addColumn<QString>("expected"); // I X R M average rate
        const QStringList example{"10000.00", "500.00", "2000.00", "3000.00"};
        // Income 10000 + 500 = 10500, expenditure 2000 + 3000 = 5000, balance 5500. Over two
        // months the average is 5500 ÷ 2 = 2750, and the rate is 2750 ÷ 10500 ÷ 2 = 13.10%.
        QTest::newRow("two months") << QDate(2024, 1, 1) << QDate(2024, 3, 2) << example
                                    << "10500.00 5000.00 5500.00 2 2750.00 13.10%";
        // Periods of zero months give an average of 0 and a rate of 0%, whatever the balance.
        QTest::newRow("this month") << QDate(2024, 5, 1) << QDate(2024, 5, 6) << example << "10500.00 5000.00 5500.00 0 0 0%";
        QTest::newRow("30 days") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << example << "10500.00 5000.00 5500.00 0 0 0%";
        // One month: the average is the whole 5500, and the rate is 5500 ÷ 10500 = 52.38%.
        QTest::newRow("31 days") << QDate(2024, 1, 1) << QDate(2024, 2, 1) << example
                                 << "10500.00 5000.00 5500.00 1 5500.00 52.38%";
        // With no income the rate stays 0% while the average is negative: −10 ÷ 1.
        QTest::newRow("no income") << QDate(2024, 1, 1) << QDate(2024, 2, 1) << QStringList{"0", "0", "10", "0"}
                                   << "0.00 10.00 -10.00 1 -10.00 0%";
        // A period given backwards still counts two months, over zero sums.
        QTest::newRow("backwards") << QDate(2024, 3, 2) << QDate(2024, 1, 1) << QStringList{"0", "0", "0", "0"}
                                   << "0.00 0.00 0.00 2 0.00 0%";
        // Each sum is rounded to fen before adding: 100.00 + 0.00 gives an income of 100.00, not
        // 100.01. Three months give 100 ÷ 3 = 33.33 and 33.33 ÷ 100 ÷ 3 = 11.11%.
        QTest::newRow("fen first") << QDate(2024, 1, 1) << QDate(2024, 4, 2) << QStringList{"100.004", "0.004", "0", "0"}
                                   << "100.00 0.00 100.00 3 33.33 11.11%";
    }
    void profitFigures()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, sums);
        QFETCH(QString, expected);
        const auto d = [&](int i) { return *Decimal::parse(sums.at(i)); };
        const ProfitFigures f = FinanceSummaryService::profitFrom({first, last}, d(0), d(1), d(2), d(3));
        // The average and the rate come back as text, so they are passed to arg as they are.
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(f.income.toString(2), f.expenditure.toString(2), f.balance.toString(2))
                     .arg(f.months)
                     .arg(f.average, f.rate),
                 expected);
    }

    // The sums read for a period: a bill without vouchers counts, the period's last day counts
    // whole, another month's rows do not; the chart's months.
    void profitOfAPeriod()
    {
        Payroll p;
        // Sales count the amounts received, not js_xj, which is "0" here. Bill one gives 100 + 20.
        // Bill two gives 10 + 5 + 2.50 + a 1.00 voucher. That makes 138.50, with the null voucher
        // counting as nothing.
        p.bill(QDate(2024, 5, 1), "0", "100.00", "20.00", "0", "0", QVariant());
        p.bill(QDate(2024, 5, 6), "0", "10.00", "0", "5.00", "2.50", m("1.00"));
        // This bill falls the day before the period and must not count.
        p.bill(QDate(2024, 4, 30), "0", "999.00", "0", "0", "0", QVariant());
        p.db->exec(QStringLiteral("insert into cwsr (czbh, je, rq) values ('S1', :a, :d)"), {{"a", m("30")}, {"d", QDate(2024, 5, 6)}});
        p.db->exec(QStringLiteral("insert into cwzc (czbh, je, rq) values ('Z1', :a, :d)"), {{"a", m("40")}, {"d", QDate(2024, 5, 2)}});
        p.db->exec(QStringLiteral("insert into gzbb (fsrq, gzje, fszh) values (:d, :a, '1')"), {{"a", m("50")}, {"d", QDate(2024, 5, 3)}});
        p.db->exec(QStringLiteral("insert into lrl (ny, lr) values (:a, :b), (:c, :e)"),
                   {{"a", QDate(2024, 3, 31)}, {"b", m("100")}, {"c", QDate(2024, 4, 30)}, {"e", m("-20")}});
        const ProfitFigures f = p.figures().profit({QDate(2024, 5, 1), QDate(2024, 5, 6)});
        QCOMPARE(f.sales, money("138.50"));
        QCOMPARE(f.otherIncome, Decimal(30));
        QCOMPARE(f.expenses, Decimal(40));
        QCOMPARE(f.wages, Decimal(50));
        // 138.50 + 30 − 40 − 50 = 78.50.
        QCOMPARE(f.balance, money("78.50"));
        // A period of 2 to 5 May excludes both bills, which fall on the 1st and the 6th.
        QCOMPARE(p.figures().profit({QDate(2024, 5, 2), QDate(2024, 5, 5)}).sales, Decimal());
        QCOMPARE(p.figures().profit({QDate(2024, 5, 6), QDate(2024, 5, 1)}).income, Decimal());

        // The chart reads the stored month rows, keyed by the month's last day; April's −20 is the
        // second bar.
        const QList<MonthProfit> bars = p.figures().monthlyProfits({QDate(2024, 1, 1), QDate(2024, 4, 30)});
        QCOMPARE(bars.size(), 2);
        QCOMPARE(bars.at(1).month, QDate(2024, 4, 30));
        QCOMPARE(bars.at(1).profit, Decimal(-20));
    }

    // Each of the sixteen totals against the rows written by hand; the cash on hand is the
    // journal's even when the cash account was never refreshed; debts ignore the period.
    void summaryFigures()
    {
        Payroll p;
        p.bill(QDate(2024, 5, 1), "300.00", "200.00", "100.00", "0", "0", QVariant());
        // The fraction of a fen in 50.004 must not show in any total.
        p.bill(QDate(2024, 5, 6), "50.004", "50.00", "0", "0", "0", QVariant());
        p.bill(QDate(2024, 4, 1), "1000.00", "1000.00", "0", "0", "0", QVariant());
        CashLedger ledger(p.db.db(), p.clock);
        const auto cash = [&](CashLedger::Direction d, const char *amount, const char *type) {
            // Each cash posting runs in its own transaction. The type text and the direction
            // decide which totals it reaches, as the comments on each call note.
            p.db->transaction([&] { ledger.postCash(d, money(amount), QStringLiteral("001"), QStringLiteral("x"), QString::fromLatin1(type), QStringLiteral("001")); });
        };
        cash(CashLedger::Direction::In, "500", "0");  // a deposit: not other income
        cash(CashLedger::Direction::In, "70", "1");   // other income
        cash(CashLedger::Direction::Out, "20", "4");  // an expense
        cash(CashLedger::Direction::Out, "30", "7");  // a payable paid
        cash(CashLedger::Direction::Out, "100", "5"); // wages
        cash(CashLedger::Direction::Out, "10", "8");  // a withdrawal
        cash(CashLedger::Direction::Out, "40", "0");  // cash sent to a bank
        p.db->exec(QStringLiteral("insert into gzbb (fsrq, gzje, fszh) values (:d, :a, '1'), (:e, :b, '2')"),
                   {{"d", QDate(2024, 5, 6)}, {"a", m("100")}, {"e", QDate(2024, 5, 2)}, {"b", m("200")}});
        // The 现金 account row holds 1, while the cash journal below gives 570 in − 200 out = 370.
        // The expected 370 shows the journal is used. The banks give 1000 + 234.56 = 1234.56.
        p.db->exec(QStringLiteral("insert into yhzh (zhmc, zje) values ('现金', :a), ('工行', :b), ('农行', :c)"),
                   {{"a", m("1")}, {"b", m("1000")}, {"c", m("234.56")}});
        // The 80 receivable from 2020 still counts: 80 + 20 = 100, against payables of 300.
        p.db->exec(QStringLiteral("insert into yshzb (fsrq, zje) values (:d, :a), (:e, :b)"),
                   {{"d", QDate(2020, 1, 1)}, {"a", m("80")}, {"e", QDate(2024, 5, 3)}, {"b", m("20")}});
        p.db->exec(QStringLiteral("insert into yfhzb (fsrq, zje) values (:d, :a)"), {{"d", QDate(2019, 1, 1)}, {"a", m("300")}});

        const FinanceSummary s = p.figures().summary({QDate(2024, 5, 1), QDate(2024, 5, 6)});
        QStringList got;
        for (Decimal v : {s.aa, s.aa1, s.aa2, s.ff, s.ff1, s.ff2, s.ye, s.bb, s.bb1, s.bb2, s.dd, s.dd1, s.dd2, s.cc, s.cc1, s.cc2})
            got << v.toString(2);
        // In these figures each third value follows from the two before it: 350 + 70 = 420, 90 +
        // 300 = 390, 370 + 1234.56 = 1604.56, 100 − 300 = −200, 250 + 100 = 350. The seventh value
        // is 420 − 390 = 30.
        QCOMPARE(got.join(QLatin1Char(' ')),
                 QStringLiteral("350.00 70.00 420.00 90.00 300.00 390.00 30.00 370.00 1234.56 1604.56 100.00 300.00 -200.00 "
                                "250.00 100.00 350.00"));
        // The variables are keyed by the member's name and hold its value formatted to two places.
        QCOMPARE(summaryVariables(s).value(QStringLiteral("dd2")).toString(), QStringLiteral("-200.00"));
        QCOMPARE(summaryReport(s).rows.size(), 16);
        // A backwards period zeroes the period's totals, but debts ignore the period, so −200
        // remains.
        const FinanceSummary empty = p.figures().summary({QDate(2024, 5, 6), QDate(2024, 5, 1)});
        QCOMPARE(empty.aa2 + empty.ff2 + empty.cc2, Decimal());
        QCOMPARE(empty.dd2, Decimal(-200));
    }

    void operatorsWithoutTheRightAreRefused()
    {
        Payroll p;
        // Operator 002 was added without rights; logIn makes it the session operator for every
        // service built afterwards.
        p.logIn(QStringLiteral("002"));
        const QString noRight = QStringLiteral("你没有该项操作的权限。");
        QCOMPARE(refused([&] { p.wages().list(QDate(2024, 5, 1)); }), noRight);
        // An empty posting gets the rights refusal, not "no records", so rights are checked first.
        QCOMPARE(refused([&] { p.wages().post(p.posting({}, "0"), {}); }), noRight);
        QCOMPARE(refused([&] { p.figures().profit({QDate(2024, 5, 1), QDate(2024, 5, 6)}); }), noRight);
        QCOMPARE(refused([&] { p.figures().summary({QDate(2024, 5, 1), QDate(2024, 5, 6)}); }), noRight);
    }

    // A cash wage payment without its cash row, or a wage cash row without its payment.
    void checkFindsWagesWithoutTheirCash()
    {
        Payroll p;
        // A cash payment of 100 and a bank payment of 7 on the same day, and no cash rows at all.
        p.db->exec(QStringLiteral("insert into gzbb (fsrq, gzje, fszh) values (:d, :a, '1'), (:d, :b, '2')"),
                   {{"d", QDate(2024, 5, 6)}, {"a", m("100")}, {"b", m("7")}});
        const QStringList found = IntegrityCheck::run(p.db.db());
        // Only the cash payment is reported: one payment against zero wage cash rows. The bank
        // payment needs no cash row.
        QCOMPARE(found, QStringList{QStringLiteral("2024-05-06 现金发放工资 100.00 有 1 条，现金日记账的工资入账有 0 条。")});
    }
};

CY_TEST_MAIN(TestWages)
#include "tst_wages.moc"
