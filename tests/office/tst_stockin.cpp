// Stock-in documents as StockInService and StockLedger keep them: the stock, the documents, the
// purchase ledger and the supplier payables after each save, delete and modify; the refusals with
// nothing written; a failure at any statement leaving everything as before; two tills at once;
// and what `cygl check` finds wrong.

#include "sales/salesfixture.h"
#include "sales/tills.h"

#include "fixtures/settings.h"
#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "office/stockinservice.h"
#include "office/stockledger.h"

#include "core/errors.h"
#include "core/integritycheck.h"
#include "core/rights.h"

#include <QTest>

using namespace cy;
using cy::test::Floor;

namespace {

// Drives StockInService through a Store fixture that builds a new service on every call, and reads
// the results back through StockLedger rows and direct queries on kcb, rkzb, rkjl, wlzmb, yfhzb
// and sprk_tmp. The working lines stay in the database between calls, so one call can add lines
// and a later call can save them. Each test saves, deletes or modifies documents and then compares
// the stock as price/quantity/amount, the stored header and line rows, and the payables in
// insertion order. snapshot and failEachStatement show that a refusal or a failed statement
// changes none of those tables, and clean expects IntegrityCheck to find nothing after each step.
const QString kDry = QStringLiteral("干货仓库");         // 20240315001
const QString kDryCode = QStringLiteral("20240315001");
const QString kSupplier = QStringLiteral("杭州饮品批发有限公司"); // 202403150001
const QString kCola = QStringLiteral("20240315000001");   // 百事可乐 1.80
const QString kFanta = QStringLiteral("20240315000002");  // 芬达橙味 1.70
const QString kBeer = QStringLiteral("20240315000004");   // 青岛啤酒 4.50

// Parses a literal such as "1.00" and dereferences the optional without a check, so it suits only
// the well-formed constants these tests write.
Decimal money(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Runs f and returns the text of the UserError it throws, or an empty string when f completes; any
// other exception, a DbError included, passes through to the test.
QString refused(const std::function<void()> &f)
{
    try {
        f();
    } catch (const UserError &e) {
        return e.text();
    }
    return QString();
}

// Each call to in() builds a fresh StockInService over the same database, clock and session, so a
// logIn between calls changes the operator the next service works for.
struct Store : Floor
{
    StockInService in() { return StockInService(db.db(), clock, session); }
    // A valid header: the number previewNumber offers, with the supplier, warehouse and handler
    // given by name and the date taken from the fixture clock; the refusal tests spoil one or two
    // fields of it.
    StockInHeader header(bool paid = false)
    {
        return {in().previewNumber(), QStringLiteral("Y-1"), kSupplier, clock.today(), kDry, paid, QStringLiteral("系统管理员"),
                QStringLiteral("月初进货")};
    }
    // Receives the goods at the prices and quantities given, as one document.
    QString receive(const QList<std::tuple<QString, const char *, const char *>> &lines, bool paid = false)
    {
        // Each tuple holds goods, price and quantity as typed text; the lines go to the operator's
        // working lines, and the save turns them into one document.
        for (const auto &[g, p, q] : lines)
            in().addLine(g, QString::fromLatin1(p), QString::fromLatin1(q));
        return in().save(header(paid));
    }
    // jj / sl / hj of a stock row, or "none".
    QString stock(const QString &goods, const QString &warehouse = kDryCode)
    {
        // The plain forms drop trailing zeros, so a price of 2.00, a quantity of 10 and an amount
        // of 20.00 read "2/10/20".
        const std::optional<StockRow> r = StockLedger(db.db()).row(warehouse, goods);
        if (!r)
            return QStringLiteral("none");
        return r->price.toPlainString() + QLatin1Char('/') + r->quantity.toPlainString() + QLatin1Char('/') + r->amount.toPlainString();
    }
    QStringList payables()
    {
        QStringList out;
        // One string per payable row in insertion order: supplier code, document number,
        // reference, total with two decimals, remark and two staff numbers, so a test can compare
        // the whole series, reversal rows included.
        Rows r = db->query(QStringLiteral("select khmc, rkdh, ysdh, zje, zy, jbr, czr from yfhzb order by ID"));
        while (r.next())
            out << QStringList{r.text(0), r.text(1), r.text(2), r.decimal(3).toString(2), r.text(4), r.text(5), r.text(6)}.join(' ');
        return out;
    }
    // Every table a stock-in touches, to see that a refusal or a failure wrote nothing.
    QString snapshot()
    {
        QStringList out;
        // The "/" after each table stops a row that moved from one table to the next from looking
        // unchanged.
        for (const char *t : {"kcb", "rkzb", "rkjl", "wlzmb", "yfhzb", "sprk_tmp"}) {
            Rows r = db->query(QStringLiteral("select * from %1 order by ID").arg(QString::fromLatin1(t)));
            while (r.next())
                for (int c = 0; c < r.columnCount(); ++c)
                    out << r.text(c);
            out << QStringLiteral("/");
        }
        return out.join(QLatin1Char('|'));
    }
    // IntegrityCheck returns one text per problem it finds, so an empty list is the only pass.
    void clean() { QCOMPARE(IntegrityCheck::run(db.db()), QStringList()); }
    // Dereferences without a check, so it is only for numbers known to be stored.
    StockInDocument load(const QString &number) { return *in().loadDocument(number); }
};

// Runs op with a failure at its first, second, … statement until it goes through; each failed
// run must leave the snapshot as it was.
void failEachStatement(Store &s, const std::function<void()> &op)
{
    const QString before = s.snapshot();
    // n counts up until op completes without a DbError; the cap of 200 ends an operation that
    // keeps failing, and QVERIFY2 then returns from this helper with the test marked failed.
    for (int n = 1;; ++n) {
        QVERIFY2(n < 200, "the operation never went through");
        bool failed = false;
        {
            // fail lives only inside this block, so it is gone before snapshot runs its own
            // queries.
            cy::test::FailStatement fail(s.db.db(), n);
            try {
                op();
            } catch (const DbError &) {
                failed = true;
            }
        }
        // A run that went through keeps its writes and ends the search; the caller then checks
        // what it wrote.
        if (!failed)
            return;
        // Every failed run must have rolled back all of op's earlier statements, which the
        // unchanged snapshot shows.
        QCOMPARE(s.snapshot(), before);
    }
}

} // namespace

// In the fixture data operator 001 holds the stock-in right and 002 holds it only where a test
// grants it with setRight.
class TestStockIn : public QObject
{
    Q_OBJECT

private slots:
    // The walk of a new user: two stock-ins of one goods, the second deleted, then a one-line
    // document modified; the stock, documents and payables after each step.
    void receiveDeleteModify()
    {
        Store s;
        // On an empty stock, 10 at 2.00 makes the row 2/10/20.
        const QString first = s.receive({{kCola, "2.00", "10"}});
        QCOMPARE(first, QStringLiteral("2024031501000001"));
        QCOMPARE(s.stock(kCola), QStringLiteral("2/10/20"));
        // A second receipt of 10 at 3.00 takes the later price and adds quantity and amount: price
        // 3, quantity 20, amount 20 + 30 = 50.
        const QString second = s.receive({{kCola, "3.00", "10"}});
        QVERIFY(first != second);
        QCOMPARE(s.stock(kCola), QStringLiteral("3/20/50"));
        // The stored header holds codes where the saved header held names: the warehouse name
        // becomes kDryCode, the supplier name its code and the handler name staff number 001,
        // which is also cgy; jszt is 0 because the document is unpaid.
        Rows h = s.db->query(QStringLiteral("select ysdh, rkrq, ck, rkzje, ghs, jszt, jbr, cgy, bz from rkzb where rkdh = :n"), {{"n", second}});
        QVERIFY(h.first());
        QCOMPARE((QStringList{h.text(0), h.dateTime(1).toString(QStringLiteral("yyyy-MM-dd HH:mm")), h.text(2), h.decimal(3).toString(2),
                              h.text(4), h.toBool(5) ? "1" : "0", h.text(6), h.text(7), h.text(8)}),
                 (QStringList{"Y-1", "2024-03-15 18:30", kDryCode, "30.00", "202403150001", "0", "001", "001", "月初进货"}));
        // Exactly one line row of quantity 10 and amount 30 belongs to the second document.
        QCOMPARE(s.count(QStringLiteral("select count(*) from rkjl where rkdh = :n and sl = :q and hj = :a"),
                         {{"n", second}, {"q", QVariant::fromValue(Decimal(10))}, {"a", QVariant::fromValue(Decimal(30))}}),
                 qint64(1));
        // Each document wrote one wlzmb row keyed by supplier code and carrying the warehouse
        // name, so two documents give 2.
        QCOMPARE(s.count(QStringLiteral("select count(*) from wlzmb where ghsbh = '202403150001' and cgxm = :c and jbr = '001'"), {{"c", kDry}}),
                 qint64(2));
        // An unpaid save books its total as a positive payable: 20.00 for the first document and
        // 30.00 for the second.
        QCOMPARE(s.payables(), (QStringList{"202403150001 " + first + " Y-1 20.00 月初进货 001 001",
                                            "202403150001 " + second + " Y-1 30.00 月初进货 001 001"}));
        // The save empties the operator's working lines.
        QCOMPARE(s.count(QStringLiteral("select count(*) from sprk_tmp")), qint64(0));
        s.clean();

        // Deleting the second document takes out 10 and 30.00, which leaves quantity 10 and amount
        // 20, and the price comes back as 20 / 10 = 2 rather than staying at the later 3.
        s.in().deleteDocument(s.load(second));
        QCOMPARE(s.stock(kCola), QStringLiteral("2/10/20"));
        QCOMPARE(s.count(QStringLiteral("select count(*) from rkzb where rkdh = :n"), {{"n", second}}), qint64(0));
        QCOMPARE(s.count(QStringLiteral("select count(*) from rkjl where rkdh = :n"), {{"n", second}}), qint64(0));
        // Deleting an unpaid document appends a row of minus its total and keeps the original
        // payable.
        QCOMPARE(s.payables().last(), "202403150001 " + second + " Y-1 -30.00 未结算入库单删除 001 001");
        s.clean();

        // 10 at 3.00 on a stock of 20 / 50.00, modified to 5 at 4.00.
        const QString third = s.receive({{kCola, "3.00", "10"}});
        // The stock is back at 20 / 50.00, as after the second receipt.
        QCOMPARE(s.stock(kCola), QStringLiteral("3/20/50"));
        StockInDocument d = s.load(third);
        QList<StockInLine> lines = d.lines;
        lines[0].price = Decimal(4);
        lines[0].quantity = Decimal(5);
        // The modify takes the old line out (50 - 30 = 20, quantity 10) and books 5 × 4 = 20,
        // giving amount 40 and quantity 15; the price becomes 40 / 15, whereas a save keeps the
        // line price.
        s.in().modifyDocument(d, QDate(2024, 3, 14), QStringLiteral("20.00"), lines);
        QCOMPARE(s.stock(kCola), (Decimal(40) / Decimal(15)).toPlainString() + QStringLiteral("/15/40"));
        // The payable row is the new total less the old one: 20 - 30 = -10.00.
        QCOMPARE(s.payables().last(), "202403150001 " + third + " Y-1 -10.00 入库单修改 001 001");
        // The stored document now carries the new date, a total of 20 and one line of amount 20.
        const StockInDocument after = s.load(third);
        QCOMPARE(after.total, Decimal(20));
        QCOMPARE(after.date.date(), QDate(2024, 3, 14));
        QCOMPARE(after.lines.size(), 1);
        QCOMPARE(after.lines[0].amount, Decimal(20));
        s.clean();

        // The old document as loaded before the modification is refused, and so is a second delete.
        QCOMPARE(refused([&] { s.in().deleteDocument(d); }), StockInService::changedMeanwhile());
        // Deleting the current version takes out 5 and 20.00 and restores 2/10/20, with price 20 /
        // 10.
        s.in().deleteDocument(after);
        // A document that is already deleted is refused with the same text as one that was
        // changed.
        QCOMPARE(refused([&] { s.in().deleteDocument(after); }), StockInService::changedMeanwhile());
        QCOMPARE(s.stock(kCola), QStringLiteral("2/10/20"));
        s.clean();
    }

    // Lines: the total is the fen-rounded sum of exact amounts; the same goods twice adds to one
    // row at the later price; a paid document writes no payable, nor does its deletion; the other
    // operator's lines stay.
    void linesTotalsAndPaidDocuments()
    {
        Store s;
        // 002 gets the right only so it can add a working line of its own, which 001's save must
        // leave alone.
        cy::test::setRight(s.db.db(), QStringLiteral("002"), rights::StockIn, true);
        // t is the same Store as s, so logIn on t switches the one session both names share.
        Store &t = s;
        // Three lines of 0.333 × 1 have exact amounts that sum to 0.999.
        for (int i = 0; i < 3; ++i)
            t.in().addLine(kFanta, QStringLiteral("0.333"), QStringLiteral("1"));
        {
            // Operator 002's line is not part of 001's document.
            t.logIn(QStringLiteral("002"));
            t.in().addLine(kBeer, QStringLiteral("4.5"), QStringLiteral("2"));
            // Working lines are kept per operator: 002 sees only its own line here, and 001 sees
            // its three below.
            QCOMPARE(t.in().workingLines().size(), 1);
            t.logIn(QStringLiteral("001"));
        }
        QCOMPARE(t.in().workingLines().size(), 3);
        const QString n = t.in().save(t.header(true));
        // The document total is 0.999 rounded to fen, which is 1.00, while the stock below keeps
        // the exact 0.999.
        QCOMPARE(t.load(n).total, money("1.00"));
        QCOMPARE(t.stock(kFanta), QStringLiteral("0.333/3/0.999"));
        // A paid document books no payable.
        QCOMPARE(t.payables(), QStringList());
        // 002's working line is still there after 001's save.
        QCOMPARE(t.count(QStringLiteral("select count(*) from sprk_tmp where czy = '002'")), qint64(1));
        t.in().deleteDocument(t.load(n));
        QCOMPARE(t.payables(), QStringList());
        // The deletion takes all 3 back; the stock row stays with quantity 0 and amount 0 and
        // keeps the price 0.333.
        QCOMPARE(t.stock(kFanta), QStringLiteral("0.333/0/0"));
        t.clean();

        // The same goods on two lines of one document: 2 × 4 + 2.5 × 6 = 8 + 15 = 23 over a
        // quantity of 10, at the later price 2.5, all in one kcb row.
        t.receive({{kCola, "2", "4"}, {kCola, "2.5", "6"}});
        QCOMPARE(t.stock(kCola), QStringLiteral("2.5/10/23"));
        QCOMPARE(t.count(QStringLiteral("select count(*) from kcb where spbh = :g"), {{"g", kCola}}), qint64(1));

        // The batch: one line per goods at its purchase price.
        t.in().addLines({kCola, kFanta}, QStringLiteral("3"));
        // Each batch line takes the goods' own purchase price: 1.80 for kCola, and 1.70 × 3 = 5.10
        // for kFanta.
        const QList<StockInWorkLine> batch = t.in().workingLines();
        QCOMPARE(batch.size(), 2);
        QCOMPARE(batch[0].price, money("1.80"));
        QCOMPARE(batch[1].amount, money("5.10"));
        t.clean();
    }

    // Every refusal from the line checks, the header checks and the document editor must leave the
    // six tables as they were.
    void refusalsWriteNothing()
    {
        Store s;
        // One valid working line, so that the header checks below are reached at all.
        s.in().addLine(kCola, QStringLiteral("2"), QStringLiteral("1"));
        const QString before = s.snapshot();
        const struct
        {
            QString goods, price, quantity, expected;
        } picks[] = {
            {QString(), "2", "1", "请选择货品信息。"},
            {"-", "2", "1", "请选择货品信息。"},
            {"NOPE", "2", "1", "请选择货品信息。"},
            {kCola, "", "1", "进价不能为空。"},
            {kCola, "2", "", "数量不能为空。"},
            {kCola, "2", "1.5", "数量必须是大于0的整数。"},
            {kCola, "2", "0", "数量必须是大于0的整数。"},
        };
        // A blank, "-" or unknown goods number gets one and the same text, and a quantity must be
        // a whole number above 0, so 1.5 and 0 are refused alike.
        for (const auto &c : picks)
            QCOMPARE(refused([&] { s.in().addLine(c.goods, c.price, c.quantity); }), c.expected);
        // An empty batch has its own text, and a fractional batch quantity gets the same text as a
        // single line.
        QCOMPARE(refused([&] { s.in().addLines({}, QStringLiteral("1")); }), QStringLiteral("请先查询后再批量导入。"));
        QCOMPARE(refused([&] { s.in().addLines({kCola}, QStringLiteral("2.5")); }), QStringLiteral("数量必须是大于0的整数。"));

        StockInHeader h = s.header();
        const struct
        {
            std::function<void(StockInHeader &)> change;
            QString expected;
        } headers[] = {
            {[](StockInHeader &x) { x.supplier = QStringLiteral(" "); x.number.clear(); }, "供货商名称不能为空。"},
            {[](StockInHeader &x) { x.number = QStringLiteral(" "); x.warehouse.clear(); }, "入库单号不能为空。"},
            {[](StockInHeader &x) { x.warehouse.clear(); x.handler.clear(); }, "仓库名称不能为空。"},
            {[](StockInHeader &x) { x.handler = QStringLiteral(" "); }, "经办人不能为空。"},
            {[](StockInHeader &x) { x.supplier = QStringLiteral("已改名公司"); }, "该供货商已不存在，请重新选择。"},
            {[](StockInHeader &x) { x.warehouse = QStringLiteral("旧仓库"); }, "该仓库已不存在，请重新选择。"},
            {[](StockInHeader &x) { x.handler = QStringLiteral("离职员工"); }, "该经办人已不存在，请重新选择。"},
        };
        // Most cases spoil two fields to pin down the order of the checks: supplier before number,
        // number before warehouse, warehouse before handler. A value of spaces counts as empty,
        // and a name that no longer exists has its own text.
        for (const auto &c : headers) {
            StockInHeader x = h;
            c.change(x);
            QCOMPARE(refused([&] { s.in().save(x); }), c.expected);
        }
        // None of the refusals above wrote anything.
        QCOMPARE(s.snapshot(), before);
        s.in().deleteLine(s.in().workingLines().first().id);
        // With the only working line deleted, the save reports the goods text rather than any
        // header error.
        QCOMPARE(refused([&] { s.in().save(h); }), QStringLiteral("请选择货品信息。"));

        const QString n = s.receive({{kCola, "2", "1"}});
        const StockInDocument d = s.load(n);
        QList<StockInLine> blank = d.lines;
        blank[0].unit.clear();
        // A line with a blank unit is refused as incomplete, and a total that is empty or not a
        // number gets the empty-total text.
        QCOMPARE(refused([&] { s.in().modifyDocument(d, d.date.date(), QStringLiteral("2"), blank); }), QStringLiteral("请输入完整的信息。"));
        QCOMPARE(refused([&] { s.in().modifyDocument(d, d.date.date(), QStringLiteral(""), d.lines); }), QStringLiteral("合计不能为空。"));
        QCOMPARE(refused([&] { s.in().modifyDocument(d, d.date.date(), QStringLiteral("x"), d.lines); }), QStringLiteral("合计不能为空。"));

        // 002 has no stock-in right in this test, so it is refused even the delete of a valid
        // document.
        s.logIn(QStringLiteral("002"));
        QCOMPARE(refused([&] { s.in().deleteDocument(d); }), QStringLiteral("你没有该项操作的权限。"));
    }

    // A failure at any statement of save, delete and modify leaves everything as before.
    void failuresLeaveNothingWritten()
    {
        Store s;
        // Gives kBeer a stock of 4/5/20 before the document under test.
        s.receive({{kBeer, "4", "5"}});
        s.in().addLine(kCola, QStringLiteral("2"), QStringLiteral("10"));
        s.in().addLine(kBeer, QStringLiteral("5"), QStringLiteral("5"));
        // n is set only by the run that goes through.
        QString n;
        // kCola at 2 × 10 and kBeer at 5 × 5 join the stock, so kBeer becomes 20 + 25 = 45 over
        // 10, at the later price 5.
        failEachStatement(s, [&] { n = s.in().save(s.header()); });
        QCOMPARE(s.stock(kBeer), QStringLiteral("5/10/45"));
        const StockInDocument d = s.load(n);
        QList<StockInLine> lines = d.lines;
        lines.removeFirst();
        lines[0].quantity = Decimal(2);
        // The modify drops the kCola line and keeps kBeer at 2 × 5 = 10, the new total. kBeer goes
        // to 45 - 25 + 10 = 30 over 7, and kCola to quantity 0 with its row kept.
        failEachStatement(s, [&] { s.in().modifyDocument(d, d.date.date(), QStringLiteral("10"), lines); });
        QCOMPARE(s.stock(kCola), QStringLiteral("2/0/0"));
        // The document is reloaded inside op on every attempt; the deletion takes 10 out of kBeer,
        // leaving 30 - 10 = 20 over 5, at price 4.
        failEachStatement(s, [&] { s.in().deleteDocument(s.load(n)); });
        QCOMPARE(s.stock(kBeer), QStringLiteral("4/5/20"));
        s.clean();
    }

    // A save sends a fixed number of statements plus two per line, whatever the stock holds.
    void statementsPerLine()
    {
        Store s;
        const auto saveCounting = [&](int lines) {
            // Lines alternate kBeer and kCola, so three lines hold kBeer twice.
            for (int i = 0; i < lines; ++i)
                s.in().addLine(i % 2 ? kCola : kBeer, QStringLiteral("1"), QStringLiteral("1"));
            // The header is built before counting starts, so the queries previewNumber sends stay
            // out of the count.
            const StockInHeader h = s.header();
            cy::test::CountStatements count(s.db.db());
            s.in().save(h);
            return count.count;
        };
        const int one = saveCounting(1);
        const int three = saveCounting(3);
        // Going from one line to three adds 4 statements, which is two per line.
        QCOMPARE(three - one, 4);
        // A second save of three lines costs the same as the first, although every stock row now
        // exists.
        QCOMPARE(saveCounting(3), three);
    }

    // Two tills save stock-ins of the same ten new goods at once, round after round: the stock is
    // the exact sum, every document has its own number, no save fails.
    void twoTillsReceiveTheSameGoods()
    {
        Store s;
        cy::test::Tills tills(s.db.config());
        QStringList goods;
        Rows r = s.db->query(QStringLiteral("select spbh from spb order by spbh limit 10"));
        while (r.next())
            goods << r.text(0);
        const int rounds = cy::test::rounds();
        // job returns the till's work for one operator; op is copied into the inner lambda because
        // job's parameter is gone by the time the till runs it.
        const auto job = [&](const QString &op) {
            return [&, op](Database &db, cy::test::Outcome &out) {
                // Each till builds its own Session and service over its own Database, so the two
                // saves share only the rows in the database.
                Session session(Program::BackOffice);
                session.setOperator(*OperatorService(db).findByNumber(op));
                StockInService in(db, s.clock, session);
                for (const QString &g : goods)
                    in.addLine(g, QStringLiteral("1.25"), QStringLiteral("3"));
                // Each till previews its number for itself, and the two saved numbers must still
                // differ, as checked below.
                out.bill = in.save({in.previewNumber(), QStringLiteral("-"), kSupplier, s.clock.today(), kDry, false,
                                    QStringLiteral("系统管理员"), QStringLiteral("-")});
            };
        };
        // 002 needs the stock-in right to serve as the second till's operator.
        cy::test::setRight(s.db.db(), QStringLiteral("002"), rights::StockIn, true);
        for (int i = 0; i < rounds; ++i) {
            const auto [a, b] = tills.run(job(QStringLiteral("001")), job(QStringLiteral("002")));
            // failure holds any unexpected error and refusal holds a UserError text; both tills
            // must finish with done set and no failure, and IntegrityCheck runs after every round.
            QVERIFY2(a.failure.isEmpty() && b.failure.isEmpty(), qPrintable(a.failure + b.failure));
            s.clean();
            QVERIFY2(a.done && b.done, qPrintable(a.refusal + b.refusal));
            QVERIFY(a.bill != b.bill);
        }
        for (const QString &g : goods)
            QCOMPARE(s.stock(g), QStringLiteral("1.25/%1/%2").arg(6 * rounds).arg(Decimal::fromRaw(75000 * rounds).toPlainString()));
        QCOMPARE(s.count(QStringLiteral("select count(*) from sprk_tmp")), qint64(0));
        // Each till saved its own operator's ten lines, never the other's.
        QCOMPARE(s.count(QStringLiteral("select count(*) from rkzb z where (select count(*) from rkjl a where a.rkdh = z.rkdh) <> 10")),
                 qint64(0));
        // Documents of both operators are present.
        QCOMPARE(s.count(QStringLiteral("select count(distinct cgy) from rkzb")), qint64(2));
    }

    // One till deletes a document while the other modifies it: exactly one goes through.
    void deleteWhileModifying()
    {
        Store s;
        cy::test::Tills tills(s.db.config());
        for (int i = 0; i < cy::test::rounds(); ++i) {
            // Each round makes a new document of kCola at 2 × 10 and kBeer at 3 × 4.
            const QString n = s.receive({{kCola, "2", "10"}, {kBeer, "3", "4"}});
            const StockInDocument d = s.load(n);
            QList<StockInLine> lines = d.lines;
            // The modify sets kCola to 7, so the total is 7 × 2 + 4 × 3 = 26.
            lines[0].quantity = Decimal(7);
            // Both tills act as 001 on the same loaded d, and whichever comes second must see the
            // change and be refused.
            const auto [a, b] = tills.run(
                [&](Database &db, cy::test::Outcome &) { StockInService(db, s.clock, s.session).deleteDocument(d); },
                [&](Database &db, cy::test::Outcome &) { StockInService(db, s.clock, s.session).modifyDocument(d, d.date.date(), QStringLiteral("26"), lines); });
            QVERIFY2(a.failure.isEmpty() && b.failure.isEmpty(), qPrintable(a.failure + b.failure));
            s.clean();
            QVERIFY2(a.done != b.done, qPrintable(a.refusal + " | " + b.refusal));
            // The loser gets changedMeanwhile whether it ran the delete or the modify.
            QCOMPARE((a.done ? b : a).refusal, StockInService::changedMeanwhile());
        }
    }

    // What `cygl check` finds: a stock row apart from its movements, a document without lines,
    // a payable that does not match its document.
    void checkFindsBrokenStockAndPayables()
    {
        Store s;
        const QString n = s.receive({{kCola, "2", "10"}});
        s.receive({{kBeer, "3", "1"}});
        // The baseline must be clean, so every finding below comes from the three edits.
        s.clean();
        // Three corruptions. kCola's stock is set to 9 against movements of 10. kBeer's line rows
        // are removed, which parts its stock from its movements (1 against 0) and leaves its
        // document without lines. A payable of 1 for n under another supplier code makes n's
        // payables 21.00 against 20.00 and sits under the wrong supplier: five findings in all.
        s.db->exec(QStringLiteral("update kcb set sl = :q where spbh = :g"), {{"q", QVariant::fromValue(Decimal(9))}, {"g", kCola}});
        s.db->exec(QStringLiteral("delete from rkjl where spbh = :g"), {{"g", kBeer}});
        s.db->exec(QStringLiteral("insert into yfhzb (khmc, rkdh, zje) values ('202403150002', :n, :z)"),
                   {{"n", n}, {"z", QVariant::fromValue(Decimal(1))}});
        const QStringList found = IntegrityCheck::run(s.db.db());
        const QString all = found.join('\n');
        QVERIFY2(found.size() == 5, qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("商品 %1 的数量 9 与出入库记录的 10 不符").arg(kCola)), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("商品 %1 的数量 1 与出入库记录的 0 不符").arg(kBeer)), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("没有明细")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("单号 %1 的应付款合计 21.00 与单据应有的 20.00 不符").arg(n)), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("记在供货商 202403150002 名下")), qPrintable(all));
    }

    // The ledger's other effects, for the stock-out and stock-take documents.
    void issuesAndCounts()
    {
        Store s;
        s.receive({{kCola, "2", "10"}});
        StockLedger l(s.db.db());
        // An issue line of 4 at 2.00, amount 8, from kDryCode; the two braced fields are left
        // empty.
        const StockLine four{kDryCode, kCola, {}, {}, Decimal(2), Decimal(4), Decimal(8)};
        // Each ledger call runs inside a transaction the test opens.
        s.db->transaction([&] { l.issue({four}); });
        // Issuing takes out quantity and amount: 10 - 4 and 20 - 8.
        QCOMPARE(s.stock(kCola), QStringLiteral("2/6/12"));
        // The amount is set to 11 so the next step can show that a reversal recomputes it.
        s.db->exec(QStringLiteral("update kcb set hj = :h"), {{"h", QVariant::fromValue(Decimal(11))}});
        s.db->transaction([&] { l.reverseIssue({four}); });
        // The reversal gives back 4 and sets the amount to price × quantity, 2 × 10 = 20, not 11 +
        // 8.
        QCOMPARE(s.stock(kCola), QStringLiteral("2/10/20"));
        StockLine nine = four;
        nine.quantity = Decimal(9);
        // reissue reverses the old lines and issues the new ones: 10 + 4 - 9 = 5, amount 2 × 5 =
        // 10.
        s.db->transaction([&] { l.reissue({four}, {nine}); });
        QCOMPARE(s.stock(kCola), QStringLiteral("2/5/10"));
        StockLine counted = four;
        counted.quantity = Decimal(-2);
        // A counted line of -2 lowers the quantity from 5 to 3, which makes the amount 6.
        s.db->transaction([&] { l.applyCount({counted}); });
        QCOMPARE(s.stock(kCola), QStringLiteral("2/3/6"));
        StockLine missing = four;
        missing.goods = kBeer;
        // kBeer has no stock row, so the issue is refused with missingRow and no row is created;
        // the refusal passes out through the transaction.
        QCOMPARE(refused([&] { s.db->transaction([&] { l.issue({missing}); }); }), StockLedger::missingRow());
        // With every amount set to 1, refreshAmounts rewrites the one row that is off from price ×
        // quantity and returns 1, and a second pass finds nothing to fix.
        s.db->exec(QStringLiteral("update kcb set hj = :h"), {{"h", QVariant::fromValue(Decimal(1))}});
        QCOMPARE(l.refreshAmounts(), 1);
        QCOMPARE(l.refreshAmounts(), 0);
        QCOMPARE(s.stock(kCola), QStringLiteral("2/3/6"));
    }
};

CY_TEST_MAIN(TestStockIn)
#include "tst_stockin.moc"
