// Payables and receivables as the finance services keep them: the lists, the open items and the
// debt, a settlement closing exactly the items ticked with its closed row, its record and its
// money, a discount, every refusal with nothing written, a failure at any statement leaving
// nothing written, two tills settling one supplier at once, and what `cygl check` finds.

#include "sales/salesfixture.h"
#include "sales/tills.h"

#include "fixtures/dues.h"
#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "office/bankaccountservice.h"
#include "office/payablesservice.h"
#include "office/receivablesservice.h"
#include "sales/checkoutservice.h"

#include "core/integritycheck.h"

#include <QTest>

using namespace cy;
using cy::test::Dues;
using cy::test::Floor;
using cy::test::Seed;

namespace {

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
    return *Decimal::parse(QString::fromLatin1(text));
}

const Settlement kCash{true, QString()};

// A fresh restaurant on 6 May 2024 (operator 001, all rights) with the payables of the fixture
// and the handler 003 "李会计".
struct Books : Floor
{
    Books(Seed seed = Seed::Pristine) : Floor(QStringLiteral("001"), seed), dues(db.db())
    {
        clock.set(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        db->exec(QStringLiteral("insert into yhb (BH, czyxm) values ('003', '李会计')"));
    }
    PayablesService payables() { return PayablesService(db.db(), clock, session); }
    ReceivablesService receivables() { return ReceivablesService(db.db(), clock, session); }
    QList<qint64> ids(const QList<OpenItem> &items)
    {
        QList<qint64> out;
        for (const OpenItem &i : items)
            out << i.id;
        return out;
    }
    QStringList open(const SettlementBook &book, const QString &party)
    {
        QStringList out;
        for (const OpenItem &i : book.openItems(party))
            out << i.number + QLatin1Char(' ') + i.amount.toString(2);
        return out;
    }
    // Rows of a table as text, to compare whole: amounts "0.00", flags 1/0.
    QStringList rows(const QString &sql)
    {
        static const QStringList amounts{"zje", "qkzje", "yszje", "bcjse", "bcjsye", "tadd", "tout", "xjye", "jk", "ck", "zhye", "gzje"};
        QStringList out;
        Rows r = db->query(sql);
        while (r.next()) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) {
                const QString name = r.columns().at(c).toLower();
                if (amounts.contains(name))
                    cells << (r.value(c).isNull() ? QStringLiteral("-") : r.decimal(c).toString(2));
                else if (name == QLatin1String("jszt") || name == QLatin1String("zt"))
                    cells << QString::number(int(r.toBool(c)));
                else
                    cells << r.text(c);
            }
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
    QString snapshot()
    {
        QStringList out;
        for (const char *t : {"yfhzb", "yfjsb", "yshzb", "yskjsb", "gzjl", "xjgl", "jckjl", "yhzh"})
            out << rows(QStringLiteral("select * from %1 order by 1").arg(QString::fromLatin1(t))).join(QLatin1Char('|'));
        return out.join(QStringLiteral("/"));
    }
    void clean()
    {
        const QStringList found = IntegrityCheck::run(db.db());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    Dues dues;
};

} // namespace

class TestPayables : public QObject
{
    Q_OBJECT

private slots:
    // Stock-ins of 300.00 and 200.00 and a return of 50.00: 450.00 owed; settling the 300.00 in
    // cash closes it alone, records 450/300/150 and pays the cash out; then a discount of the rest.
    void settleInCashThenDiscountTheRest()
    {
        Books b;
        const qint64 first = b.dues.stockIn("G01", "R1", "300.00");
        b.dues.stockIn("G01", "R2", "200.00");
        b.dues.goodsReturn("G01", "T1", "50.00");
        b.dues.stockIn("G02", "R9", "70.00"); // the other supplier of that name
        PayablesService p = b.payables();
        QCOMPARE(p.totals().size(), 2);
        QCOMPARE(p.totals().at(0).supplier, QStringLiteral("G01"));
        QCOMPARE(p.totals().at(0).amount, money("450.00"));
        QCOMPARE(p.totals().at(1).amount, money("70.00"));
        QCOMPARE(p.items(QStringLiteral(" 华联商贸 ")).size(), 4);
        QCOMPARE(p.items().size(), 4);

        p.settle(QStringLiteral("G01"), {first}, QStringLiteral("300"), QStringLiteral("003"), QStringLiteral("-"), kCash);
        QCOMPARE(b.open(p, QStringLiteral("G01")), (QStringList{QStringLiteral("R2 200.00"), QStringLiteral("T1 -50.00")}));
        QCOMPARE(p.debt(QStringLiteral("G01")), money("150.00"));
        QCOMPARE(b.rows(QStringLiteral("select fsrq, rkdh, ysdh, zje, zy, jbr, czr, jszt, zt from yfhzb where rkdh = '0000'")),
                 QStringList{QStringLiteral("2024-05-06 0000 0000 -300.00 应付结算- 003 001 1 0")});
        QCOMPARE(b.rows(QStringLiteral("select jsrq, ghs, qkzje, bcjse, bcjsye, czr, zy from yfjsb")),
                 QStringList{QStringLiteral("2024-05-06 G01 450.00 300.00 150.00 001 -")});
        QCOMPARE(b.rows(QStringLiteral("select szlx, tout, xjye, zy, jbr from xjgl")),
                 QStringList{QStringLiteral("7 300.00 -300.00 应付款结算 华联商贸 003")});
        QCOMPARE(b.payables().debt(QStringLiteral("G02")), money("70.00"));
        b.clean();

        QCOMPARE(refused([&] { p.discount(QStringLiteral("G01"), QStringLiteral("150.01"), QStringLiteral("003"), QString()); }),
                 QStringLiteral("优惠金额大于欠款金额。 @amount"));
        p.discount(QStringLiteral("G01"), QStringLiteral("150"), QStringLiteral("003"), QStringLiteral(" 尾款 "));
        QCOMPARE(p.debt(QStringLiteral("G01")), Decimal());
        QCOMPARE(b.open(p, QStringLiteral("G01")).size(), 2); // a discount closes nothing
        QCOMPARE(b.rows(QStringLiteral("select zje, zy, jszt from yfhzb where rkdh = '0000' order by ID")).last(),
                 QStringLiteral("-150.00 应付结算优惠 尾款 1"));
        QCOMPARE(b.count(QStringLiteral("select count(*) from xjgl")), qint64(1)); // and moves no money
        for (const auto &op : {std::function<void()>([&] { p.discount(QStringLiteral("G01"), QStringLiteral("1"), QStringLiteral("003"), QString()); }),
                               std::function<void()>([&] { p.settle(QStringLiteral("G01"), {}, QStringLiteral("1"), QStringLiteral("003"), QString(), kCash); })})
            QCOMPARE(refused(op), SettlementBook::noDebt());

        const QList<SettlementRecord> r = p.records(QStringLiteral("G01"), {QDate(2024, 5, 6), QDate(2024, 5, 6)});
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(1).party, QStringLiteral("华联商贸"));
        QCOMPARE(r.at(1).before, money("150.00"));
        QCOMPARE(r.at(1).after, Decimal());
        QVERIFY(p.records(QStringLiteral("G01"), {QDate(2024, 5, 7), QDate(2024, 5, 31)}).isEmpty());
        QCOMPARE(p.supplierSettlements(QStringLiteral("G01")).size(), 2);
        b.clean();
    }

    // Every refusal, in its order, writes nothing; a stock-in and its deletion owe nothing.
    void refusalsWriteNothing()
    {
        Books b;
        b.dues.stockIn("G03", "R1", "80.00");
        b.dues.deletion("G03", "R1", "80.00");
        const qint64 open = b.dues.stockIn("G01", "R2", "10.00");
        const QString before = b.snapshot();
        PayablesService p = b.payables();
        const QString g01 = QStringLiteral("G01");
        const struct
        {
            QString party, amount, handler, remark;
            bool discount;
            QString expected;
        } bad[] = {
            {QStringLiteral("G03"), QStringLiteral("1"), QStringLiteral("003"), {}, false, SettlementBook::noDebt()},
            {QStringLiteral("G03"), QStringLiteral("1"), QStringLiteral("003"), {}, true, SettlementBook::noDebt()},
            {QStringLiteral("G09"), QStringLiteral("1"), QStringLiteral("003"), {}, false, SettlementBook::noDebt()},
            {g01, QStringLiteral("0"), QStringLiteral("003"), {}, false, QStringLiteral("请输入结算金额。 @amount")},
            {g01, QString(), QStringLiteral("003"), {}, false, QStringLiteral("请输入结算金额。 @amount")},
            {g01, QStringLiteral("."), QStringLiteral("003"), {}, true, QStringLiteral("请输入优惠金额。 @amount")},
            {g01, QStringLiteral("0.00"), QStringLiteral("003"), {}, true, QStringLiteral("请输入优惠金额。 @amount")},
            {g01, QStringLiteral("5"), QStringLiteral(" "), {}, false, QStringLiteral("经办人不能为空。 @handler")},
            {g01, QStringLiteral("5"), QString(), {}, true, QStringLiteral("经办人不能为空。 @handler")},
            {g01, QStringLiteral("5"), QStringLiteral("003"), QString(60, QLatin1Char('x')), false, QStringLiteral("备注太长，最多 50 个字。 @remark")},
        };
        for (const auto &c : bad)
            QCOMPARE(refused([&] {
                         if (c.discount)
                             p.discount(c.party, c.amount, c.handler, c.remark);
                         else
                             p.settle(c.party, {open}, c.amount, c.handler, c.remark, kCash);
                     }),
                     c.expected);
        // An account gone between choosing it and settling.
        QCOMPARE(refused([&] { p.settle(g01, {open}, QStringLiteral("10"), QStringLiteral("003"), QString(), {false, QStringLiteral("工行")}); }),
                 QStringLiteral("请选择银行账户。"));
        // An item closed (or gone) meanwhile: nothing closes, nothing is written.
        const qint64 other = b.dues.stockIn("G01", "R3", "5.00");
        b.db->exec(QStringLiteral("update yfhzb set jszt = :t where ID = :id"), {{"t", true}, {"id", other}});
        const QString closed = b.snapshot();
        for (const QList<qint64> &ticked : {QList<qint64>{open, other}, QList<qint64>{open, 99999}})
            QCOMPARE(refused([&] { p.settle(g01, ticked, QStringLiteral("10"), QStringLiteral("003"), QString(), kCash); }),
                     QStringLiteral("欠款记录已经改变，请重新查询。"));
        // An item of another supplier is not this one's to close.
        const qint64 g03 = Rows::toInt64(b.db->scalar(QStringLiteral("select min(ID) from yfhzb where khmc = 'G03'")));
        QCOMPARE(refused([&] { p.settle(g01, {g03}, QStringLiteral("10"), QStringLiteral("003"), QString(), kCash); }),
                 QStringLiteral("欠款记录已经改变，请重新查询。"));
        QCOMPARE(b.snapshot(), closed);
        b.db->exec(QStringLiteral("delete from yfhzb where ID = :id"), {{"id", other}});
        b.db->exec(QStringLiteral("delete from rkzb where rkdh = 'R3'"));
        b.db->exec(QStringLiteral("delete from rkjl where rkdh = 'R3'"));
        b.dues.stock("P1", Decimal(-1), -cy::test::Dues::amount("5.00"));
        QCOMPARE(b.snapshot(), before);

        // Nothing ticked and an amount typed by hand: the debt falls, no item closes.
        p.settle(g01, {}, QStringLiteral("4"), QStringLiteral("003"), QString(), kCash);
        QCOMPARE(p.debt(g01), money("6.00"));
        QCOMPARE(b.open(p, g01), QStringList{QStringLiteral("R2 10.00")});
        b.clean();
    }

    // A failure at any statement of a bank settlement leaves nothing written; then it goes through.
    void failureAtAnyStatementWritesNothing()
    {
        Books b;
        const qint64 item = b.dues.stockIn("G01", "R1", "120.00");
        BankAccountService(b.db.db(), b.clock, b.session).create(QStringLiteral("工行"), QStringLiteral("1000"), QString());
        const QString before = b.snapshot();
        for (int n = 1;; ++n) {
            QVERIFY2(n < 40, "the settlement never went through");
            bool failed = false;
            {
                cy::test::FailStatement fail(b.db.db(), n);
                try {
                    b.payables().settle(QStringLiteral("G01"), {item}, QStringLiteral("120"), QStringLiteral("003"), QStringLiteral("-"),
                                        {false, QStringLiteral("工行")});
                } catch (const DbError &) {
                    failed = true;
                }
            }
            if (!failed)
                break;
            QCOMPARE(b.snapshot(), before);
        }
        QCOMPARE(b.rows(QStringLiteral("select zhmc, ck, zy, zhye, jbr from jckjl")),
                 QStringList{QStringLiteral("工行 120.00 应付货款结算华联商贸 880.00 003")});
        QCOMPARE(b.count(QStringLiteral("select count(*) from xjgl")), qint64(0));
        b.clean();
    }

    // The lines behind an item: a stock-in's from rkjl, a return's from cgth, none at 0.
    void documentLinesOfAnItem()
    {
        Books b;
        b.dues.stockIn("G01", "D1", "30.00");
        b.dues.goodsReturn("G01", "D1", "12.00"); // a return may share the stock-in's number
        PayablesService p = b.payables();
        const QList<DocumentLine> in = p.documentLines(QStringLiteral(" D1 "), money("30"));
        QCOMPARE(in.size(), 1);
        QCOMPARE(in.at(0).name + in.at(0).brand + in.at(0).unit, QStringLiteral("可乐可口可乐箱"));
        QCOMPARE(in.at(0).amount, money("30.00"));
        const QList<DocumentLine> back = p.documentLines(QStringLiteral("D1"), money("-12"));
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(0).name, QStringLiteral("猪肉"));
        QCOMPARE(back.at(0).amount + back.at(1).amount, money("12.00"));
        QVERIFY(p.documentLines(QStringLiteral("D1"), Decimal()).isEmpty());
    }

    // A credit bill of the front desk settled through a bank account closes its receivable and
    // removes its credit record; a discount keeps the credit records.
    void receivableThroughTheBank()
    {
        Books b(Seed::Demo);
        CheckoutService checkout(b.db.db(), b.clock, b.session);
        for (const char *table : {"A02", "B01"}) {
            const Bill bill = checkout.prepare(QString::fromLatin1(table));
            Payment pay;
            pay.settlement = bill.amountDue;
            pay.customerName = QStringLiteral("华星公司");
            checkout.settleOnCredit(bill, pay, QStringLiteral("138'%_"), true);
        }
        BankAccountService(b.db.db(), b.clock, b.session).create(QStringLiteral("工行"), QStringLiteral("0"), QString());
        ReceivablesService r = b.receivables();
        const QString who = QStringLiteral("华星公司");
        const QList<OpenItem> items = r.openItems(who);
        QCOMPARE(items.size(), 2);
        const Decimal d = r.debt(who);
        const Decimal first = items.at(0).amount;

        r.settle(who, {items.at(0).id}, first.toPlainString(), QStringLiteral("003"), QStringLiteral("-"), {false, QStringLiteral("工行")});
        QCOMPARE(r.openItems(who).size(), 1);
        QCOMPARE(b.count(QStringLiteral("select count(*) from gzjl where jzid = :j"), {{"j", items.at(0).number}}), qint64(0));
        QCOMPARE(b.count(QStringLiteral("select count(*) from gzjl")), qint64(1));
        QCOMPARE(b.rows(QStringLiteral("select khmc, zy from yskjsb")), QStringList{QStringLiteral("华星公司 -")});
        QCOMPARE(Rows::toDecimal(b.db->scalar(QStringLiteral("select yszje from yskjsb"))), d);
        QCOMPARE(b.rows(QStringLiteral("select zhmc, jk, zy from jckjl")),
                 QStringList{QStringLiteral("工行 %1 应收款结算华星公司").arg(first.toString(2))});
        QCOMPARE(b.rows(QStringLiteral("select zje, zy from yshzb where xsdh = '0000'")),
                 QStringList{QStringLiteral("%1 应收结算-").arg((-first).toString(2))});

        r.discount(who, QStringLiteral("1"), QStringLiteral("003"), QString());
        QCOMPARE(b.count(QStringLiteral("select count(*) from gzjl")), qint64(1));
        QCOMPARE(r.debt(who), d - first - Decimal(1));
        QCOMPARE(r.records(QString(), {QDate(2024, 5, 6), QDate(2024, 5, 6)}).size(), 2);
        b.clean();

        // Cash in: type "3".
        r.settle(who, {}, QStringLiteral("2"), QStringLiteral("003"), QString(), kCash);
        QCOMPARE(b.rows(QStringLiteral("select szlx, tadd, zy from xjgl")), QStringList{QStringLiteral("3 2.00 应收款结算 华星公司")});
        b.clean();
    }

    void creditSearch_data()
    {
        QTest::addColumn<int>("condition");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("bills");
        const auto row = [](const char *name, CreditCondition c, const char *k, QStringList bills) {
            QTest::newRow(name) << int(c) << QString::fromUtf8(k) << bills;
        };
        row("all", CreditCondition::All, "whatever", {"Z1", "Z2", "Z3"});
        row("name as a whole", CreditCondition::CustomerName, "华星", {});
        row("name with a wildcard", CreditCondition::CustomerName, "华星%", {"Z1", "Z2"});
        row("a quote is a character", CreditCondition::CustomerName, "O'Neil", {"Z3"});
        row("phone", CreditCondition::Phone, "139%", {"Z2"});
        row("member", CreditCondition::MemberNumber, "8001", {"Z1"});
        row("bill", CreditCondition::BillNumber, "Z_", {"Z1", "Z2", "Z3"});
        row("amount 88.5", CreditCondition::Amount, "88.5", {"Z2"});
        row("amount not a number", CreditCondition::Amount, "abc", {});
        row("cashier", CreditCondition::Cashier, "张三", {"Z1", "Z3"});
        row("cashier is not like", CreditCondition::Cashier, "张%", {});
    }
    void creditSearch()
    {
        QFETCH(int, condition);
        QFETCH(QString, keyword);
        QFETCH(QStringList, bills);
        Books b;
        const auto credit = [&](const char *bill, const char *member, const char *name, const char *phone, const char *amount,
                                QDateTime at, const char *cashier) {
            b.db->exec(QStringLiteral("insert into gzjl (jzid, hybh, gkmc, lxdh, gzje, gzsj, syy) values (:a, :b, :c, :d, :e, :f, :g)"),
                       {{"a", QString::fromUtf8(bill)}, {"b", QString::fromUtf8(member)}, {"c", QString::fromUtf8(name)},
                        {"d", QString::fromUtf8(phone)}, {"e", QVariant::fromValue(money(amount))}, {"f", at}, {"g", QString::fromUtf8(cashier)}});
        };
        credit("Z1", "8001", "华星公司", "138", "100.00", QDateTime(QDate(2024, 5, 5), QTime(23, 59)), "张三");
        credit("Z2", "非会员", "华星商行", "139", "88.50", QDateTime(QDate(2024, 5, 6), QTime(0, 0)), "李四");
        credit("Z3", "非会员", "O'Neil", "无", "12.00", QDateTime(QDate(2024, 5, 7), QTime(0, 0)), "张三");
        QStringList found;
        for (const CreditRecord &c : b.receivables().credits(CreditCondition(condition), keyword))
            found << c.bill;
        QCOMPARE(found, bills);
        // 挂账时间: the records of the whole day.
        const QList<CreditRecord> day = b.receivables().credits(CreditCondition::Time, QString(), QDate(2024, 5, 6));
        QCOMPARE(day.size(), 1);
        QCOMPARE(day.at(0).bill, QStringLiteral("Z2"));
    }

    // Two tills settle one supplier at once: different items each close their own, with before
    // and after debts that chain; the same item closes once and the other till is told.
    void twoTillsSettleOneSupplier()
    {
        Books b;
        b.dues.stockIn("G01", "RB", "100.00"); // owed throughout, never ticked
        cy::test::Tills tills(b.db.config());
        const auto job = [&](qint64 item, const char *amount) {
            return [&b, item, amount](Database &db, cy::test::Outcome &out) {
                PayablesService(db, b.clock, b.session)
                    .settle(QStringLiteral("G01"), {item}, QString::fromLatin1(amount), QStringLiteral("003"), QString(), kCash);
                out.done = true;
            };
        };
        const auto round = [&](const cy::test::Outcome &one, const cy::test::Outcome &two) {
            QVERIFY2(one.failure.isEmpty() && two.failure.isEmpty(), qPrintable(one.failure + two.failure));
            b.clean();
        };
        for (int i = 0; i < cy::test::rounds(); ++i) {
            const QByteArray n = QByteArray::number(i);
            const qint64 x = b.dues.stockIn("G01", (QByteArray("RX") + n).constData(), "10.00");
            const qint64 y = b.dues.stockIn("G01", (QByteArray("RY") + n).constData(), "20.00");
            const auto [a, c] = tills.run(job(x, "10"), job(y, "20"));
            QVERIFY2(a.done && c.done, qPrintable(a.refusal + c.refusal + a.failure + c.failure));
            round(a, c);
            const qint64 z = b.dues.stockIn("G01", (QByteArray("RZ") + n).constData(), "5.00");
            const auto [d, e] = tills.run(job(z, "5"), job(z, "5"));
            round(d, e);
            QCOMPARE(int(d.done) + int(e.done), 1);
            QCOMPARE(d.done ? e.refusal : d.refusal, SettlementBook::changedMeanwhile());
        }
        QCOMPARE(b.payables().debt(QStringLiteral("G01")), Decimal(100));
        QCOMPARE(b.count(QStringLiteral("select count(*) from yfhzb where jszt = :f"), {{"f", false}}), qint64(1));
        // The two settlements of a round chain: the second's debt before is the first's after;
        // the third comes after a stock-in of 5.00.
        Rows r = b.db->query(QStringLiteral("select qkzje, bcjsye from yfjsb order by ID"));
        Decimal owed;
        int n = 0;
        while (r.next()) {
            if (n % 3 == 1)
                QCOMPARE(r.decimal(0), owed);
            if (n % 3 == 2)
                QCOMPARE(r.decimal(0), owed + Decimal(5));
            owed = r.decimal(1);
            ++n;
        }
        QCOMPARE(n, 3 * cy::test::rounds());
    }

    void operatorsWithoutTheRightAreRefused()
    {
        Books b;
        b.db->exec(QStringLiteral("insert into yhb (BH, czyxm) values ('004', '前台')"));
        b.logIn(QStringLiteral("004"));
        const QString noRight = QStringLiteral("你没有该项操作的权限。");
        QCOMPARE(refused([&] { b.payables().totals(); }), noRight);
        QCOMPARE(refused([&] { b.receivables().credits(CreditCondition::All); }), noRight);
        QCOMPARE(refused([&] { b.payables().settle(QStringLiteral("G01"), {}, QStringLiteral("1"), QStringLiteral("003"), QString(), kCash); }),
                 noRight);
    }

    // What `cygl check` finds: a record whose after is not before less the amount, and a row of
    // a settlement or discount left open. Open and closed rows of one document are fine.
    void checkFindsBrokenSettlements()
    {
        Books b;
        const qint64 item = b.dues.stockIn("G01", "R1", "100.00");
        b.payables().settle(QStringLiteral("G01"), {item}, QStringLiteral("100"), QStringLiteral("003"), QString(), kCash);
        b.dues.deletion("G01", "R1", "100.00"); // deleted after it was settled: an open row beside the closed one
        b.clean();
        b.db->exec(QStringLiteral("update yfjsb set bcjsye = :v"), {{"v", QVariant::fromValue(money("1"))}});
        b.db->exec(QStringLiteral("insert into yskjsb (jsrq, khmc, yszje, bcjse, bcjsye) values (:d, 'x', :a, :b, :c)"),
                   {{"d", QDate(2024, 5, 6)}, {"a", QVariant::fromValue(money("9"))}, {"b", QVariant::fromValue(money("4"))},
                    {"c", QVariant::fromValue(money("5"))}});
        b.db->exec(QStringLiteral("update yfhzb set jszt = :f where rkdh = '0000'"), {{"f", false}});
        b.db->exec(QStringLiteral("insert into yshzb (fsrq, khmc, xsdh, ysdh, zje) values (:d, 'x', '0000', '0000', :a)"),
                   {{"d", QDate(2024, 5, 6)}, {"a", QVariant::fromValue(money("-4"))}});
        const QStringList found = IntegrityCheck::run(b.db.db());
        QCOMPARE(found.size(), 3);
        QVERIFY2(found.filter(QStringLiteral("应付款结算记录")).size() == 1, qPrintable(found.join('\n')));
        QVERIFY2(found.filter(QStringLiteral("应付款记录")).size() == 1, qPrintable(found.join('\n')));
        QVERIFY2(found.filter(QStringLiteral("应收款记录")).size() == 1, qPrintable(found.join('\n')));
    }
};

CY_TEST_MAIN(TestPayables)
#include "tst_payables.moc"
