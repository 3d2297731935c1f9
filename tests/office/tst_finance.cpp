// The cash and bank accounts, the cash journal and the other income and expenses as the finance
// window's services keep them: the rows each operation writes (accounts, movements, cash rows with
// their running balance), every refusal with nothing written, a failure at any statement leaving
// nothing written, the journal's periods and handlers, and the business rules `cygl check` reads.

#include "sales/salesfixture.h"
#include "sales/tills.h"

#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "office/bankaccountservice.h"
#include "office/cashjournalservice.h"
#include "core/errors.h"
#include "office/financereports.h"
#include "office/incomeexpenseservice.h"

#include "core/cashledger.h"
#include "core/integritycheck.h"

#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::Seed;

namespace {

// A refusal as text plus the field it names ("" for a plain refusal), or "" when it went through.
QString refused(const std::function<void()> &f)
{
    // Runs f and turns its outcome into text. A FieldError is caught before any other UserError so
    // that its field name can be added. Any other exception, such as the DbError that the failure
    // loops below expect, is not caught here and leaves the function.
    try {
        f();
    } catch (const FieldError &e) {
        // This gives text, " @" and the field, for example "账户名称和金额不能为空 @accountName", which is
        // the form every bad-case table in this file expects.
        return e.text() + QStringLiteral(" @") + e.field();
    } catch (const UserError &e) {
        return e.text();
    }
    // An empty string means f returned without throwing, so callers compare against QString() to
    // assert that an operation went through.
    return QString();
}

Decimal money(const char *text)
{
    // The parse result is dereferenced directly. Every caller in this file passes a literal amount
    // such as "400.00" or "0.01".
    return *Decimal::parse(QString::fromLatin1(text));
}

// A fresh restaurant (operator 001, all rights) on 6 May 2024, with the operator 003 "李会计" who
// handles money.
struct Books : Floor
{
    // Operator 001 is the session's operator, so movement rows record 001 as czr. The handler
    // columns instead carry whatever handler number each test passes.
    Books() : Floor(QStringLiteral("001"), Seed::Pristine)
    {
        // Every expected date "2024-05-06" and every number starting S20240506 or Z20240506
        // depends on this fixed clock. Tests that need other days reset it first.
        clock.set(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        // Handler 003 needs a row in yhb. Without it, the journal could not show "李会计" for 003; it
        // shows an unknown number such as 009 as it stands.
        db->exec(QStringLiteral("insert into yhb (BH, czyxm) values ('003', '李会计')"));
    }
    // Each call builds a new service over the same database, clock and session. A session operator
    // changed later, as in operatorsWithoutTheRightAreRefused, applies to every service made after
    // the change.
    BankAccountService accounts() { return BankAccountService(db.db(), clock, session); }
    IncomeExpenseService ledger() { return IncomeExpenseService(db.db(), clock, session); }
    CashJournalService journal() { return CashJournalService(db.db(), session); }
    Decimal dec(const QString &sql, const Params &p = {}) { return Rows::toDecimal(db->scalar(sql, p)); }
    Decimal balance(const QString &account)
    {
        return dec(QStringLiteral("select zje from yhzh where zhmc = :m"), {{"m", account}});
    }
    // A cash row as other writers leave it (the member top-ups), through the ledger.
    void cash(CashLedger::Direction d, const char *amount)
    {
        // Posts a cash row with handler "001" inside a transaction. This stands in for rows that
        // other writers leave, so that the account and journal code meet a journal that is not
        // empty.
        db->transaction([&] { CashLedger(db.db(), clock).postCash(d, money(amount), QStringLiteral("001"), QStringLiteral("x"), QStringLiteral("9"), QStringLiteral("001")); });
    }
    // Everything the finance tables hold, to see that a refusal or a failure wrote nothing.
    QString snapshot()
    {
        // Gathers every column of every row of the five finance tables in ID order, with "/"
        // between tables. Any row that is added, changed or removed alters the string, so equal
        // snapshots mean nothing was written.
        QStringList out;
        for (const char *t : {"yhzh", "jckjl", "xjgl", "cwsr", "cwzc"}) {
            Rows r = db->query(QStringLiteral("select * from %1 order by ID").arg(QString::fromLatin1(t)));
            while (r.next())
                for (int c = 0; c < r.columnCount(); ++c)
                    out << r.text(c);
            out << QStringLiteral("/");
        }
        return out.join(QLatin1Char('|'));
    }
    QStringList movementRows()
    {
        QStringList out;
        // The columns are account, money in, money out, note, account balance after the movement,
        // handler, operator and date. For example, "现金 100.00 0.00 备用金 400.00 003 001 2024-05-06"
        // is a 100 deposit taking the cash account to 400.
        Rows r = db->query(QStringLiteral("select zhmc, jk, ck, zy, zhye, jbr, czr, rq from jckjl order by ID"));
        while (r.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(r.text(0), r.decimal(1).toString(2), r.decimal(2).toString(2), r.text(3), r.decimal(4).toString(2),
                            r.text(5), r.text(6), r.date(7).toString(Qt::ISODate));
        return out;
    }
    QStringList cashRows()
    {
        QStringList out;
        // The columns are type code, money in, money out, running balance, summary, handler and
        // date. A null in or out is shown as "-", so the text shows which side a row was written
        // on.
        Rows r = db->query(QStringLiteral("select szlx, tadd, tout, xjye, zy, jbr, tdate from xjgl order by ID"));
        while (r.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(r.text(0), r.value(1).isNull() ? QStringLiteral("-") : r.decimal(1).toString(2),
                            r.value(2).isNull() ? QStringLiteral("-") : r.decimal(2).toString(2), r.decimal(3).toString(2), r.text(4),
                            r.text(5), r.date(6).toString(Qt::ISODate));
        return out;
    }
};

} // namespace

class TestFinance : public QObject
{
    Q_OBJECT

private slots:
    // Opening "现金银行" makes the cash account once and sets it to the journal's balance; a
    // deposit into it writes its movement and the cash row with the running balance.
    void cashAccountFollowsTheJournal()
    {
        // Lets the two calls to refreshCashAccount show that repeating it adds no second account.
        Books b;
        b.accounts().refreshCashAccount();
        b.accounts().refreshCashAccount();
        QCOMPARE(b.count(QStringLiteral("select count(*) from yhzh")), qint64(1));
        QCOMPARE(b.dec(QStringLiteral("select zje from yhzh where zhmc = '现金' and bz = '现金统计'")), Decimal());

        // These leave the journal at 500 − 200 = 300 before the deposit. The cash account was
        // refreshed only while the journal was empty.
        b.cash(CashLedger::Direction::In, "500.00");
        b.cash(CashLedger::Direction::Out, "200.00");
        // The deposit's cash row balance is 300 + 100 = 400. Its summary joins "现金进款", the amount
        // as typed ("100") and the note trimmed of its spaces. The movement row shows the same
        // trimmed note.
        b.accounts().deposit({QStringLiteral("现金"), QStringLiteral("100"), QStringLiteral("003"), QStringLiteral(" 备用金 ")});
        QCOMPARE(b.cashRows().last(), QStringLiteral("0 100.00 - 400.00 现金进款100 备用金 003 2024-05-06"));
        QCOMPARE(b.movementRows(), QStringList{QStringLiteral("现金 100.00 0.00 备用金 400.00 003 001 2024-05-06")});
        b.accounts().refreshCashAccount();
        QCOMPARE(b.balance(QStringLiteral("现金")), money("400.00"));

        // Withdrawing 40.5 writes a row of type 8 with 400 − 40.50 = 359.50. With no note, the
        // summary has no trailing space. The account balance follows without a refresh.
        b.accounts().withdraw({QStringLiteral("现金"), QStringLiteral("40.5"), QStringLiteral("003"), QString()});
        QCOMPARE(b.cashRows().last(), QStringLiteral("8 - 40.50 359.50 现金出款40.5 003 2024-05-06"));
        QCOMPARE(b.balance(QStringLiteral("现金")), money("359.50"));
        QCOMPARE(CashLedger(b.db.db(), b.clock).cashBalance(), money("359.50"));
        // An empty list means the check found no rule broken by the rows written above.
        QCOMPARE(IntegrityCheck::run(b.db.db()), QStringList());
    }

    void accountsAreMadeAndDeletedOnlyAtZero()
    {
        Books b;
        b.accounts().refreshCashAccount();
        // The name is saved trimmed, which is why the balance lookup on the next line uses "工行"
        // without spaces.
        QCOMPARE(refused([&] { b.accounts().create(QStringLiteral(" 工行 "), QStringLiteral("1000.00"), QStringLiteral("基本户")); }), QString());
        QCOMPARE(b.balance(QStringLiteral("工行")), money("1000.00"));
        QCOMPARE(b.count(QStringLiteral("select count(*) from jckjl")), qint64(0)); // an opening balance has no movement

        // Taken after the one valid account exists, so that the refusals below and the raw insert
        // of 建行, once deleted again, must all leave exactly this state.
        const QString before = b.snapshot();
        // Both a blank name and a name made only of spaces count as empty. "." counts as an empty
        // amount. A duplicate name is refused, and that includes the cash account's name "现金".
        const struct
        {
            QString name, amount, expected;
        } bad[] = {
            {QString(), QStringLiteral("1"), QStringLiteral("账户名称和金额不能为空 @accountName")},
            {QStringLiteral("农行"), QString(), QStringLiteral("账户名称和金额不能为空 @openingAmount")},
            {QStringLiteral("   "), QStringLiteral("1"), QStringLiteral("账户名称和金额不能为空 @accountName")},
            {QStringLiteral("农行"), QStringLiteral("."), QStringLiteral("账户名称和金额不能为空 @openingAmount")},
            {QStringLiteral("工行"), QStringLiteral("5"), QStringLiteral("不能保存相同的银行户名称。 @accountName")},
            {QStringLiteral("现金"), QStringLiteral("5"), QStringLiteral("不能保存相同的银行户名称。 @accountName")},
        };
        for (const auto &c : bad)
            QCOMPARE(refused([&] { b.accounts().create(c.name, c.amount, QString()); }), c.expected);
        // Another till's account of the same name, saved past the check: the unique index refuses.
        {
            // A second connection inserts 建行 directly, without going through the service. The
            // block closes that connection before the create below runs.
            auto second = b.db.openSecond();
            second->exec(QStringLiteral("insert into yhzh (zhmc, zje) values ('建行', 0)"));
        }
        QCOMPARE(refused([&] { b.accounts().create(QStringLiteral("建行"), QStringLiteral("1"), QString()); }),
                 QStringLiteral("不能保存相同的银行户名称。 @accountName"));
        // Removes the row added by the second connection, so that the snapshot can be compared
        // with the one taken before the refusals.
        b.db->exec(QStringLiteral("delete from yhzh where zhmc = '建行'"));
        QCOMPARE(b.snapshot(), before);

        // 0.01 is the smallest non-zero balance, so the removal right after it must be refused.
        b.accounts().create(QStringLiteral("农行"), QStringLiteral("0.01"), QString());
        const auto idOf = [&](const char *name) {
            return Rows::toInt64(b.db->scalar(QStringLiteral("select ID from yhzh where zhmc = :m"), {{"m", QString::fromUtf8(name)}}));
        };
        const qint64 farm = idOf("农行");
        QCOMPARE(refused([&] { b.accounts().remove(farm); }), QStringLiteral("账户余额不为零，不能删除。"));
        // Withdrawing the whole 0.01 leaves the balance at zero. Removal then goes through, and a
        // second removal of the same ID reports that the row is already deleted rather than
        // succeeding twice.
        b.accounts().withdraw({QStringLiteral("农行"), QStringLiteral("0.01"), QStringLiteral("003"), QString()});
        QCOMPARE(refused([&] { b.accounts().remove(farm); }), QString());
        QCOMPARE(refused([&] { b.accounts().remove(farm); }), QStringLiteral("该记录已被删除，请刷新后重试。"));
        QCOMPARE(b.count(QStringLiteral("select count(*) from jckjl where zhmc = '农行'")), qint64(1)); // its movements stay
        // A new account of the old name starts from its opening balance: the check does not chain
        // its balance to the old account's last movement.
        b.accounts().create(QStringLiteral("农行"), QStringLiteral("300"), QString());
        // Takes the new account from 300 to 320. The check must chain this from the new opening
        // balance and not from the deleted account's movement.
        b.accounts().deposit({QStringLiteral("农行"), QStringLiteral("20"), QStringLiteral("003"), QString()});
        QCOMPARE(IntegrityCheck::run(b.db.db()), QStringList());
    }

    void transferMovesBothSidesOrNothing()
    {
        Books b;
        // After the 100 cash row, the second refresh sets the cash account to 100. That is the
        // balance the transfer below starts from.
        b.accounts().refreshCashAccount();
        b.cash(CashLedger::Direction::In, "100.00");
        b.accounts().refreshCashAccount();
        b.accounts().create(QStringLiteral("工行"), QStringLiteral("1000.00"), QString());

        const QString before = b.snapshot();
        // A "0.00" amount is refused like an empty one, and a missing handler is reported on the
        // amount field. An account name that does not exist (建行) gives a refusal with no field.
        const struct
        {
            QString from, to, amount, handler, expected;
        } bad[] = {
            {QString(), QStringLiteral("工行"), QStringLiteral("1"), QStringLiteral("003"), QStringLiteral("转出账户和转入账户不能为空。 @fromAccount")},
            {QStringLiteral("现金"), QString(), QStringLiteral("1"), QStringLiteral("003"), QStringLiteral("转出账户和转入账户不能为空。 @toAccount")},
            {QStringLiteral("现金"), QStringLiteral("工行"), QString(), QStringLiteral("003"), QStringLiteral("金额和经办人不能为空。 @amount")},
            {QStringLiteral("现金"), QStringLiteral("工行"), QStringLiteral("."), QStringLiteral("003"), QStringLiteral("金额和经办人不能为空。 @amount")},
            {QStringLiteral("现金"), QStringLiteral("工行"), QStringLiteral("0.00"), QStringLiteral("003"), QStringLiteral("金额和经办人不能为空。 @amount")},
            {QStringLiteral("现金"), QStringLiteral("工行"), QStringLiteral("5"), QString(), QStringLiteral("金额和经办人不能为空。 @amount")},
            {QStringLiteral("工行"), QStringLiteral("工行"), QStringLiteral("5"), QStringLiteral("003"), QStringLiteral("转出和转入不能为同一账户。 @toAccount")},
            {QStringLiteral("现金"), QStringLiteral("建行"), QStringLiteral("5"), QStringLiteral("003"), QStringLiteral("请选择银行账户。")},
        };
        for (const auto &c : bad)
            QCOMPARE(refused([&] { b.accounts().transfer({c.from, c.to, c.amount, c.handler, QString()}); }), c.expected);
        QCOMPARE(b.snapshot(), before);

        // A failure at any statement of the transfer leaves nothing written; then it goes through.
        const MoneyTransfer t{QStringLiteral("现金"), QStringLiteral("工行"), QStringLiteral("50"), QStringLiteral("003"), QStringLiteral("存款")};
        // Each round arms a failure at the n-th statement. A round that throws DbError must leave
        // the snapshot unchanged. The first round that throws nothing is the real transfer, which
        // ends the loop. The cap of 40 turns an endless loop into a failed test.
        for (int n = 1;; ++n) {
            QVERIFY2(n < 40, "the transfer never went through");
            bool failed = false;
            {
                // The inner block ends fail's lifetime before the snapshot reads the tables.
                cy::test::FailStatement fail(b.db.db(), n);
                try {
                    b.accounts().transfer(t);
                } catch (const DbError &) {
                    failed = true;
                }
            }
            if (!failed)
                break;
            QCOMPARE(b.snapshot(), before);
        }
        // Cash to bank writes one cash row with 50 out and a balance of 100 − 50 = 50. Its summary
        // is "现金转银行", the amount as typed and the bank's name.
        QCOMPARE(b.cashRows().last(), QStringLiteral("0 - 50.00 50.00 现金转银行50工行 003 2024-05-06"));
        // Both sides get a movement with the note "存款": 工行 in 50 to 1050, and 现金 out 50 to 50. The
        // bank side is written first.
        QCOMPARE(b.movementRows(), (QStringList{QStringLiteral("工行 50.00 0.00 存款 1050.00 003 001 2024-05-06"),
                                                 QStringLiteral("现金 0.00 50.00 存款 50.00 003 001 2024-05-06")}));
        QCOMPARE(b.balance(QStringLiteral("工行")), money("1050.00"));
        QCOMPARE(b.balance(QStringLiteral("现金")), money("50.00"));

        // Bank to cash writes a cash row of type 8 with 20 in, 50 + 20 = 70. 工行 goes down to 1050
        // − 20 = 1030.
        b.accounts().transfer({QStringLiteral("工行"), QStringLiteral("现金"), QStringLiteral("20"), QStringLiteral("003"), QString()});
        QCOMPARE(b.cashRows().last(), QStringLiteral("8 20.00 - 70.00 银行转现金20工行 003 2024-05-06"));
        QCOMPARE(b.balance(QStringLiteral("工行")), money("1030.00"));
        QCOMPARE(IntegrityCheck::run(b.db.db()), QStringList());
    }

    void depositRefusalsAndAnAccountGoneMeanwhile()
    {
        Books b;
        b.accounts().create(QStringLiteral("工行"), QStringLiteral("10"), QString());
        const QString before = b.snapshot();
        const struct
        {
            QString account, amount, handler, expected;
        } bad[] = {
            {QString(), QStringLiteral("1"), QStringLiteral("003"), QStringLiteral("进款账户不能为空。 @account")},
            {QStringLiteral("工行"), QStringLiteral("."), QStringLiteral("003"), QStringLiteral("金额不能为空。 @amount")},
            {QStringLiteral("工行"), QStringLiteral("0"), QStringLiteral("003"), QStringLiteral("金额不能为空。 @amount")},
            {QStringLiteral("工行"), QStringLiteral("1"), QString(), QStringLiteral("经办人不能为空。 @handler")},
            // Deleted by another program after it was chosen.
            {QStringLiteral("建行"), QStringLiteral("1"), QStringLiteral("003"), QStringLiteral("请选择银行账户。")},
        };
        // Each bad case is tried on both deposit and withdraw. They share their refusals, and
        // neither may write anything.
        for (const auto &c : bad) {
            QCOMPARE(refused([&] { b.accounts().deposit({c.account, c.amount, c.handler, QString()}); }), c.expected);
            QCOMPARE(refused([&] { b.accounts().withdraw({c.account, c.amount, c.handler, QString()}); }), c.expected);
        }
        QCOMPARE(b.snapshot(), before);
    }

    void incomeAndExpenseWriteTheirCashRow()
    {
        Books b;
        // The number takes its date from the clock (6 May), not from the entry's own date (4 May).
        QCOMPARE(b.ledger().previewNumber(LedgerKind::Income), QStringLiteral("S20240506010001"));
        const NewLedgerEntry income{QDate(2024, 5, 4), QStringLiteral(" 房租 "), QStringLiteral("130"), QStringLiteral("张三"),
                                    QStringLiteral("003"), QStringLiteral("五月")};
        // A failure at any statement of the save leaves nothing written.
        const QString before = b.snapshot();
        for (int n = 1;; ++n) {
            QVERIFY2(n < 30, "the save never went through");
            bool failed = false;
            {
                cy::test::FailStatement fail(b.db.db(), n);
                try {
                    // The number is checked in every round that does not throw. Because the
                    // successful save still gets S20240506010001, the failed rounds did not use up
                    // a number.
                    QCOMPARE(b.ledger().save(LedgerKind::Income, income), QStringLiteral("S20240506010001"));
                } catch (const DbError &) {
                    failed = true;
                }
            }
            if (!failed)
                break;
            QCOMPARE(b.snapshot(), before);
        }
        // The income row has type 1 and 130 in, with a balance of 130 because the journal was
        // empty. It is dated by the entry's own date, 2024-05-04, and its summary carries the
        // ledger number.
        QCOMPARE(b.cashRows(), QStringList{QStringLiteral("1 130.00 - 130.00 现金收入 S20240506010001 003 2024-05-04")});
        // The item " 房租 " was stored trimmed.
        QCOMPARE(b.ledger().entries(LedgerKind::Income).first().item, QStringLiteral("房租"));

        const NewLedgerEntry expense{QDate(2024, 5, 6), QStringLiteral("水电"), QStringLiteral("30"), QStringLiteral("供电局"),
                                     QStringLiteral("003"), QString()};
        // Expenses have their own Z series, so the first expense also ends in 010001.
        QCOMPARE(b.ledger().save(LedgerKind::Expense, expense), QStringLiteral("Z20240506010001"));
        // The expense row has type 4 and 30 out: 130 − 30 = 100.
        QCOMPARE(b.cashRows().last(), QStringLiteral("4 - 30.00 100.00 费用支出 Z20240506010001 003 2024-05-06"));
        // Only expense items are listed, so the income item 房租 is not among them.
        QCOMPARE(b.ledger().items(LedgerKind::Expense), QStringList{QStringLiteral("水电")});
        QCOMPARE(IntegrityCheck::run(b.db.db()), QStringList());

        const QString saved = b.snapshot();
        // The item refusal names the kind: 收入 for income and 支出 for expense. A missing counterpart
        // and a missing handler each name their own field.
        const struct
        {
            LedgerKind kind;
            NewLedgerEntry entry;
            QString expected;
        } bad[] = {
            {LedgerKind::Income, {{}, QString(), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("003"), {}}, QStringLiteral("收入项目不能为空。 @item")},
            {LedgerKind::Expense, {{}, QStringLiteral("  "), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("003"), {}}, QStringLiteral("支出项目不能为空。 @item")},
            {LedgerKind::Expense, {{}, QStringLiteral("x"), QString(), QStringLiteral("a"), QStringLiteral("003"), {}}, QStringLiteral("金额不能为空。 @amount")},
            {LedgerKind::Income, {{}, QStringLiteral("x"), QStringLiteral("."), QStringLiteral("a"), QStringLiteral("003"), {}}, QStringLiteral("金额不能为空。 @amount")},
            {LedgerKind::Income, {{}, QStringLiteral("x"), QStringLiteral("1"), QString(), QStringLiteral("003"), {}}, QStringLiteral("往来方不能为空。 @counterpart")},
            {LedgerKind::Expense, {{}, QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("a"), QString(), {}}, QStringLiteral("经办人不能为空。 @handler")},
        };
        for (const auto &c : bad)
            QCOMPARE(refused([&] { b.ledger().save(c.kind, c.entry); }), c.expected);
        QCOMPARE(b.snapshot(), saved);
    }

    // The journal of a period (both days whole), of everyone or one handler, in entry order,
    // with rows of an operator who is gone still listed under the number.
    void journalByPeriodAndHandler()
    {
        Books b;
        // Sets the clock to 9:00 on day d, then posts a cash row of the given amount in for the
        // given handler. The order of the calls is the entry order.
        const auto at = [&](QDate d, const char *amount, const char *handler) {
            b.clock.set(QDateTime(d, QTime(9, 0)));
            b.db->transaction([&] {
                CashLedger(b.db.db(), b.clock).postCash(CashLedger::Direction::In, money(amount), QString::fromLatin1(handler), QStringLiteral("x"),
                                                        QStringLiteral("9"), QStringLiteral("001"));
            });
        };
        // Amounts 1, 2, 4 and 8 make each running balance unique: 1, 3, 7, 15 in entry order.
        at(QDate(2024, 4, 30), "1", "003");
        at(QDate(2024, 5, 6), "2", "001");
        at(QDate(2024, 5, 1), "4", "003"); // back-dated rows come in entry order
        at(QDate(2024, 5, 6), "8", "009"); // no such operator
        const auto amounts = [](const QList<JournalRow> &rows) {
            QStringList out;
            for (const JournalRow &r : rows)
                out << r.in->toString(0) + QLatin1Char('/') + r.balance->toString(0) + QLatin1Char('/') + r.handler;
            return out;
        };
        const CashJournalService j = b.journal();
        // Rows are listed in entry order, not date order. 003 shows as 李会计, 001 as 系统管理员, and 009,
        // having no operator, as its number.
        QCOMPARE(amounts(j.journal({CashJournalService::firstDay(), QDate(2024, 5, 6)})),
                 (QStringList{QStringLiteral("1/1/李会计"), QStringLiteral("2/3/系统管理员"), QStringLiteral("4/7/李会计"),
                              QStringLiteral("8/15/009")}));
        // The 30 April row drops out, but the balances stay 3, 7, 15. The running balance is not
        // restarted at the start of the period.
        QCOMPARE(amounts(j.journal({QDate(2024, 5, 1), QDate(2024, 5, 31)})),
                 (QStringList{QStringLiteral("2/3/系统管理员"), QStringLiteral("4/7/李会计"), QStringLiteral("8/15/009")}));
        // Filtering by handler keeps the rows' own balances, 1 and 7, rather than summing only
        // 003's amounts.
        QCOMPARE(amounts(j.journal({QDate(2024, 4, 30), QDate(2024, 5, 5)}, QStringLiteral("003"))),
                 (QStringList{QStringLiteral("1/1/李会计"), QStringLiteral("4/7/李会计")}));
        // A period of a single day includes that whole day.
        QCOMPARE(amounts(j.journal({QDate(2024, 5, 6), QDate(2024, 5, 6)}, QStringLiteral("009"))), QStringList{QStringLiteral("8/15/009")});
        const ReportTable t = journalReport(j.journal({QDate(2024, 5, 1), QDate(2024, 5, 31)}));
        // The footer totals money in over the period, 2 + 4 + 8 = 14.00, and money out, 0.00.
        QCOMPARE(t.footer().mid(0, 3), (QStringList{QStringLiteral("合计："), QStringLiteral("14.00"), QStringLiteral("0.00")}));
    }

    // Two tills writing cash rows and bank movements at the same moment, round after round: every
    // running balance stays the sum of the rows before it, and both bank balances stay exact.
    void twoTillsAtOnce()
    {
        Books b;
        b.accounts().refreshCashAccount();
        b.accounts().create(QStringLiteral("工行"), QStringLiteral("1000"), QString());
        b.accounts().create(QStringLiteral("农行"), QStringLiteral("1000"), QString());
        // Two tills open their own connections on the same database configuration, and each round
        // runs one job on each.
        cy::test::Tills tills(b.db.config());
        // Wraps a job so that a finished run, a refusal's text or any other exception's message is
        // recorded in the Outcome instead of escaping the till.
        const auto job = [&](std::function<void(Database &)> f) {
            return [f](Database &db, cy::test::Outcome &out) {
                try {
                    f(db);
                    out.done = true;
                } catch (const UserError &e) {
                    out.refusal = e.text();
                } catch (const std::exception &e) {
                    out.failure = QString::fromUtf8(e.what());
                }
            };
        };
        const NewLedgerEntry entry{QDate(2024, 5, 6), QStringLiteral("杂项"), QStringLiteral("1.25"), QStringLiteral("甲"),
                                   QStringLiteral("003"), QString()};
        const int rounds = 20;
        // Till a saves an income on even rounds and an expense on odd ones, then moves 3 from 工行
        // to 农行. Till c deposits 2 into cash, then moves 1 back.
        for (int i = 0; i < rounds; ++i) {
            const auto [a, c] = tills.run(
                job([&](Database &db) {
                    IncomeExpenseService(db, b.clock, b.session).save(i % 2 ? LedgerKind::Expense : LedgerKind::Income, entry);
                    BankAccountService(db, b.clock, b.session).transfer({QStringLiteral("工行"), QStringLiteral("农行"), QStringLiteral("3"), QStringLiteral("003"), QString()});
                }),
                job([&](Database &db) {
                    BankAccountService s(db, b.clock, b.session);
                    s.deposit({QStringLiteral("现金"), QStringLiteral("2"), QStringLiteral("003"), QString()});
                    s.transfer({QStringLiteral("农行"), QStringLiteral("工行"), QStringLiteral("1"), QStringLiteral("003"), QString()});
                }));
            // Both tills must finish every round. On failure, the message shows whatever failure
            // or refusal text each one recorded.
            QVERIFY2(a.done && c.done, qPrintable(a.failure + a.refusal + c.failure + c.refusal));
            QCOMPARE(IntegrityCheck::run(b.db.db()), QStringList());
        }
        // Each round writes two cash rows, the ledger save and the cash deposit. Transfers between
        // the two banks write none.
        QCOMPARE(b.count(QStringLiteral("select count(*) from xjgl")), qint64(2 * rounds));
        // Per round, 工行 loses 3 and regains 1, so it ends at 1000 − 2 × 20 = 960. 农行 ends at 1040.
        QCOMPARE(b.balance(QStringLiteral("工行")), Decimal(1000 - 2 * rounds));
        QCOMPARE(b.balance(QStringLiteral("农行")), Decimal(1000 + 2 * rounds));
        // The deposits give 2 × 20 = 40. The ten incomes and ten expenses of 1.25 cancel out.
        QCOMPARE(CashLedger(b.db.db(), b.clock).cashBalance(), Decimal(2 * rounds));
    }

    void operatorsWithoutTheRightAreRefused()
    {
        Books b;
        // The new operator row holds only a number and a name. Services built after the next line
        // run as 004.
        b.db->exec(QStringLiteral("insert into yhb (BH, czyxm) values ('004', '前台')"));
        b.session.setOperator(*OperatorService(b.db.db()).findByNumber(QStringLiteral("004")));
        const QString noRight = QStringLiteral("你没有该项操作的权限。");
        QCOMPARE(refused([&] { b.accounts().refreshCashAccount(); }), noRight);
        QCOMPARE(refused([&] { b.journal().journal({QDate(2024, 5, 1), QDate(2024, 5, 6)}); }), noRight);
        QCOMPARE(refused([&] { b.ledger().previewNumber(LedgerKind::Expense); }), noRight);
    }

    // What `cygl check` finds wrong in the cash journal, the bank accounts and the income and
    // expenses; a row without a running balance and a balance back at 0 are passed over.
    void checkFindsBrokenBalances()
    {
        Books b;
        b.cash(CashLedger::Direction::In, "10");
        // A raw cash row of 5 in, with no running balance, is one the check passes over for its
        // balance. Its amount still counts in the cumulative sum.
        b.db->exec(QStringLiteral("insert into xjgl (tdate, tadd) values (:d, :a)"), {{"d", QDate(2024, 5, 6)}, {"a", QVariant::fromValue(money("5"))}});
        b.cash(CashLedger::Direction::Out, "3");
        b.accounts().create(QStringLiteral("工行"), QStringLiteral("100"), QString());
        b.accounts().deposit({QStringLiteral("工行"), QStringLiteral("20"), QStringLiteral("003"), QString()});
        b.ledger().save(LedgerKind::Income, {QDate(2024, 5, 6), QStringLiteral("房租"), QStringLiteral("7"), QStringLiteral("张三"), QStringLiteral("003"), {}});
        QCOMPARE(IntegrityCheck::run(b.db.db()), QStringList());

        // Sets the outflow row's balance to 7.00, while 10 + 5 − 3 = 12. This is the first
        // finding.
        b.db->exec(QStringLiteral("update xjgl set xjye = :v where tout is not null"), {{"v", QVariant::fromValue(money("7"))}});
        // 工行 should hold 100 + 20 = 120, and it is set to 119. The raw movement below, 1 out with
        // a balance of 118, breaks both the movement chain and the last-balance rule.
        b.db->exec(QStringLiteral("update yhzh set zje = :v where zhmc = '工行'"), {{"v", QVariant::fromValue(money("119"))}});
        b.db->exec(QStringLiteral("insert into jckjl (zhmc, jk, ck, zhye) values ('工行', :a, :b, :c)"),
                   {{"a", QVariant::fromValue(Decimal())}, {"b", QVariant::fromValue(money("1"))}, {"c", QVariant::fromValue(money("118"))}});
        // An expense with no cash row gives the "0 条" finding. Changing the income amount to 8
        // leaves its cash row at 7.
        b.db->exec(QStringLiteral("insert into cwzc (czbh, zcxm, je) values ('Z1', 'x', :a)"), {{"a", QVariant::fromValue(money("5"))}});
        b.db->exec(QStringLiteral("update cwsr set je = :v"), {{"v", QVariant::fromValue(money("8"))}});
        const QStringList found = IntegrityCheck::run(b.db.db());
        // One finding each from the cash journal, the movement chain, the account balance, the
        // expense and the income.
        QCOMPARE(found.size(), 5);
        QVERIFY2(found.at(0).contains(QStringLiteral("现金余额 7.00 与累计收支 12.00 不符")), qPrintable(found.join('\n')));
        QVERIFY2(found.filter(QStringLiteral("账户 工行 的收支记录")).size() == 1, qPrintable(found.join('\n')));
        QVERIFY2(found.filter(QStringLiteral("账户 工行 的余额 119.00 与最后一条收支记录的余额 118.00 不符")).size() == 1,
                 qPrintable(found.join('\n')));
        QVERIFY2(found.filter(QStringLiteral("费用支出 Z1 有 0 条现金日记账记录")).size() == 1, qPrintable(found.join('\n')));
        QVERIFY2(found.filter(QStringLiteral("其它收入 S20240506010001 的金额 8.00 与现金日记账的 7.00 不符")).size() == 1,
                 qPrintable(found.join('\n')));
    }
};

CY_TEST_MAIN(TestFinance)
#include "tst_finance.moc"
