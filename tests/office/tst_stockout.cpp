// Stock-outs and returns as StockOutService, ReturnService and StockLedger keep them: the stock,
// the documents, the return's own rows and the supplier's debt after each save, delete and
// modify; the picker's and the editor's stock tests; the refusals with nothing written; a failure
// at any statement leaving everything as before; two tills at once; what `cygl check` finds.

#include "sales/salesfixture.h"
#include "sales/tills.h"

#include "fixtures/settings.h"
#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "office/returnservice.h"
#include "office/stockinservice.h"
#include "office/stockledger.h"
#include "office/stockoutservice.h"
#include "office/stockpickservice.h"

#include "core/errors.h"
#include "core/integritycheck.h"
#include "core/operatorservice.h"
#include "core/rights.h"

#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

// Drives StockOutService, ReturnService and the StockPickService picker through a Store fixture
// that builds a new service on every call and receives goods as paid stock-ins, so the supplier
// starts with no debt. Stock-outs and returns both land in ckzb and ckjl, marked ckfl 1 and 2. A
// return also writes thzb, cgth and payable rows, and both kinds are loaded, modified and deleted
// through StockOutService. The tests compare the stock as price/quantity/amount, the stored rows
// and the supplier's debt after each step, and snapshot over eight tables together with
// failEachStatement shows that refusals and failed statements write nothing.
const QString kDry = QStringLiteral("干货仓库");
const QString kDryCode = QStringLiteral("20240315001");
const QString kCold = QStringLiteral("冷藏仓库");
const QString kColdCode = QStringLiteral("20240315002");
const QString kSupplier = QStringLiteral("杭州饮品批发有限公司");
const QString kSupplierCode = QStringLiteral("202403150001");
const QString kCola = QStringLiteral("20240315000001");  // 百事可乐, 碳酸饮料
const QString kFanta = QStringLiteral("20240315000002"); // 芬达橙味, 碳酸饮料
const QString kBeer = QStringLiteral("20240315000004");  // 青岛啤酒, 酒水

struct Store : Floor
{
    // in, out and ret build a new service on every call, and the lines one call picks are still
    // there for the next call to save.
    StockInService in() { return StockInService(db.db(), clock, session); }
    StockOutService out() { return StockOutService(db.db(), clock, session); }
    ReturnService ret() { return ReturnService(db.db(), clock, session); }

    // Receives as paid, so no payable is booked and the debt holds only what returns add; the
    // warehouse is passed by name, while stock rows are looked up by code.
    void receive(const QString &goods, const char *price, const char *quantity, const QString &warehouse = kDry)
    {
        in().addLine(goods, QString::fromLatin1(price), QString::fromLatin1(quantity));
        in().save({in().previewNumber(), QStringLiteral("-"), kSupplier, clock.today(), warehouse, true, QStringLiteral("系统管理员"),
                   QStringLiteral("-")});
    }
    StockOutHeader outHeader()
    {
        // A valid stock-out header: number, reference Y-9, department, date, receiver and remark.
        return {out().previewNumber(), QStringLiteral("Y-9"), QStringLiteral("厨房"), clock.today(), QStringLiteral("张丽"),
                QStringLiteral("午市备料")};
    }
    ReturnHeader returnHeader()
    {
        // The return header names the supplier, which the save turns into its code, and carries
        // the reference R-1.
        return {ret().previewNumber(), kSupplier, QStringLiteral("R-1"), clock.today(), QStringLiteral("系统管理员"),
                QStringLiteral("包装破损")};
    }
    QString issue(const QString &goods, const char *quantity, const QString &warehouse = kDryCode)
    {
        // Picks one line from the stock row at that warehouse code and saves it as a whole
        // document.
        out().pickLine(warehouse, goods, QString::fromLatin1(quantity));
        return out().save(outHeader());
    }
    QString giveBack(const QString &goods, const char *quantity, const QString &warehouse = kDryCode)
    {
        ret().pickLine(warehouse, goods, QString::fromLatin1(quantity));
        return ret().save(returnHeader());
    }
    QString stock(const QString &goods, const QString &warehouse = kDryCode)
    {
        const std::optional<StockRow> r = StockLedger(db.db()).row(warehouse, goods);
        if (!r)
            return QStringLiteral("none");
        return r->price.toPlainString() + QLatin1Char('/') + r->quantity.toPlainString() + QLatin1Char('/') + r->amount.toPlainString();
    }
    // What the supplier is owed: the sum of its payable rows.
    QString debt()
    {
        // coalesce turns an empty sum into 0, so a supplier without payables reads 0.00; rows are
        // matched by supplier code, not by name.
        return Rows::toDecimal(db->scalar(QStringLiteral("select coalesce(sum(zje), 0) from yfhzb where khmc = :s"), {{"s", kSupplierCode}}))
            .toString(2);
    }
    QStringList payables(const QString &number)
    {
        QStringList out;
        // Payables of one document in insertion order, so last() is the latest reversal.
        Rows r = db->query(QStringLiteral("select khmc, ysdh, zje, zy, jbr, czr from yfhzb where rkdh = :n order by ID"), {{"n", number}});
        while (r.next())
            out << QStringList{r.text(0), r.text(1), r.decimal(2).toString(2), r.text(3), r.text(4), r.text(5)}.join(' ');
        return out;
    }
    QString snapshot()
    {
        QStringList out;
        // The working tables ckjl_tmp and cgth_tmp are included, so a refusal that added or
        // dropped a working line shows as well.
        for (const char *t : {"kcb", "ckzb", "ckjl", "thzb", "cgth", "yfhzb", "ckjl_tmp", "cgth_tmp"}) {
            Rows r = db->query(QStringLiteral("select * from %1 order by ID").arg(QString::fromLatin1(t)));
            while (r.next())
                for (int c = 0; c < r.columnCount(); ++c)
                    out << r.text(c);
            out << QStringLiteral("/");
        }
        return out.join(QLatin1Char('|'));
    }
    void clean() { QCOMPARE(IntegrityCheck::run(db.db()), QStringList()); }
    // Stock-outs and returns both load as IssueDocument through StockOutService; the optional is
    // dereferenced without a check.
    IssueDocument load(const QString &number) { return *out().loadDocument(number); }
};

// Fails the first, second, … statement of op in turn until a run completes, and after each failed
// run checks that the eight tables are as before; n is capped at 200.
void failEachStatement(Store &s, const std::function<void()> &op)
{
    const QString before = s.snapshot();
    for (int n = 1;; ++n) {
        QVERIFY2(n < 200, "the operation never went through");
        bool failed = false;
        {
            // fail lives only in this block, so snapshot's queries run after it is gone.
            cy::test::FailStatement fail(s.db.db(), n);
            try {
                op();
            } catch (const DbError &) {
                failed = true;
            }
        }
        if (!failed)
            return;
        QCOMPARE(s.snapshot(), before);
    }
}

// Takes the lines by value and returns a copy with one quantity changed, which leaves the loaded
// document untouched for later use as the stale version.
QList<IssueLine> withQuantity(QList<IssueLine> lines, int row, qint64 quantity)
{
    lines[row].quantity = Decimal::fromUnits(quantity);
    return lines;
}

} // namespace

class TestStockOut : public QObject
{
    Q_OBJECT

private slots:
    // A new user's stock-out: the picker's stock test, the save, the deletion restoring the
    // amount as price × quantity even after the amount drifted, and the documents on the way.
    void issueAndDelete()
    {
        Store s;
        s.receive(kCola, "2.00", "10");
        // 11 against a stock of 10 is refused at pick time, while 10, the whole stock, passes.
        QCOMPARE(refusal([&] { s.out().pickLine(kDryCode, kCola, QStringLiteral("11")); }), QStringLiteral("您输入的数量超出库存，请重新录入"));
        s.out().pickLine(kDryCode, kCola, QStringLiteral("10"));
        s.out().deleteLine(s.out().workingLines().first().id);
        // The working line takes its price, 2, from the stock row, its amount is 2 × 4 = 8, and
        // the warehouse is kept by code.
        s.out().pickLine(kDryCode, kCola, QStringLiteral("4"));
        const IssueWorkLine line = s.out().workingLines().first();
        QCOMPARE(line.price, Decimal(2));
        QCOMPARE(line.amount, Decimal(8));
        QCOMPARE(line.warehouse, kDryCode);
        // The stock goes from 2/10/20 to 2/6/12.
        const QString n = s.out().save(s.outHeader());
        QCOMPARE(n, QStringLiteral("2024031501000001"));
        QCOMPARE(s.stock(kCola), QStringLiteral("2/6/12"));
        // ckfl 1 marks a stock-out; cgy is operator 001 and lhr is the receiver name as given.
        Rows h = s.db->query(QStringLiteral("select ysdh, ckzje, lhbm, lhr, cgy, ckfl, bz from ckzb where ckdh = :n"), {{"n", n}});
        QVERIFY(h.first());
        QCOMPARE((QStringList{h.text(0), h.decimal(1).toString(2), h.text(2), h.text(3), h.text(4), h.text(5), h.text(6)}),
                 (QStringList{"Y-9", "8.00", "厨房", "张丽", "001", "1", "午市备料"}));
        QCOMPARE(s.count(QStringLiteral("select count(*) from ckjl where ckdh = :n and ckfl = '1' and ssck = :w and sl = :q"),
                         {{"n", n}, {"w", kDryCode}, {"q", QVariant::fromValue(Decimal(4))}}),
                 qint64(1));
        QCOMPARE(s.count(QStringLiteral("select count(*) from ckjl_tmp")), qint64(0));
        // A stock-out books no payable.
        QCOMPARE(s.count(QStringLiteral("select count(*) from yfhzb where rkdh = :n"), {{"n", n}}), qint64(0));
        s.clean();

        // With the amount drifted to 11, the deletion gives back 4 and sets the amount to 2 × 10 =
        // 20, not 11 + 8.
        s.db->exec(QStringLiteral("update kcb set hj = :h"), {{"h", QVariant::fromValue(Decimal(11))}});
        s.out().deleteDocument(s.load(n), s.clock.today());
        QCOMPARE(s.stock(kCola), QStringLiteral("2/10/20"));
        QCOMPARE(s.count(QStringLiteral("select count(*) from ckzb")), qint64(0));
        QCOMPARE(s.count(QStringLiteral("select count(*) from ckjl")), qint64(0));
        s.clean();
    }

    // The line editor compares with the document as stored: 4 → 9 on a stock of 6 passes, 4 → 11
    // does not, and edits of +2 one after the other stop where the stock ends.
    void editorStockTest()
    {
        Store s;
        s.receive(kCola, "2.00", "10");
        // After issuing 4 the stock is 6, so the stored 4 plus 6 makes 10 the most the edited line
        // may ask for.
        const QString n = s.issue(kCola, "4");
        const IssueDocument d = s.load(n);
        // check passes the stored document, the edited lines and the goods; an empty string means
        // the edit passes.
        const auto check = [&](qint64 q) { return refusal([&] { s.out().checkStock(d, withQuantity(d.lines, 0, q), kDryCode, kCola); }); };
        QCOMPARE(check(9), QString());
        QCOMPARE(check(11), QStringLiteral("您输入的数量超出库存。"));
        QStringList steps;
        // Each edit is measured against the stored document, not the previous edit: 6, 8 and 10
        // pass and 12 fails.
        for (qint64 q = 6; q <= 12; q += 2)
            steps << check(q);
        QCOMPARE(steps, (QStringList{QString(), QString(), QString(), QStringLiteral("您输入的数量超出库存。")}));

        // The same goods on two lines counts both.
        QList<IssueLine> two = d.lines;
        // The duplicate keeps 4 and the second line gets 7, so 11 in all exceeds 10.
        two << two.first();
        QCOMPARE(refusal([&] { s.out().checkStock(d, withQuantity(two, 1, 7), kDryCode, kCola); }), QStringLiteral("您输入的数量超出库存。"));

        // Modifying to 9 leaves 10 - 9 = 1 in stock, amount 2, and the total is 18 = 9 × 2.
        s.out().modifyDocument(d, d.date.date(), QStringLiteral("18"), QStringLiteral("改为九"), withQuantity(d.lines, 0, 9));
        QCOMPARE(s.stock(kCola), QStringLiteral("2/1/2"));
        const IssueDocument after = s.load(n);
        QCOMPARE(after.total, Decimal(18));
        QCOMPARE(after.remark, QStringLiteral("改为九"));
        QCOMPARE(after.lines.first().amount, Decimal(18));
        s.clean();
        // The document as loaded before is refused now, and so is a second delete.
        QCOMPARE(refusal([&] { s.out().deleteDocument(d, s.clock.today()); }), StockOutService::changedMeanwhile());
        // Deleting the current version restores 2/10/20, and a second delete is refused as
        // changed.
        s.out().deleteDocument(after, s.clock.today());
        QCOMPARE(refusal([&] { s.out().deleteDocument(after, s.clock.today()); }), StockOutService::changedMeanwhile());
        QCOMPARE(s.stock(kCola), QStringLiteral("2/10/20"));
        s.clean();
    }

    // A return: stored twice, the stock lowered, the supplier's debt lowered by its total; then
    // modified and deleted, the return's own rows and the debt following each step. The supplier
    // is renamed on the way: the debt still reaches it.
    void returnModifyDelete()
    {
        Store s;
        s.receive(kCola, "2.00", "10");
        // Paid receipts leave the debt at 0.00.
        QCOMPARE(s.debt(), QStringLiteral("0.00"));
        // Returning 3 at 2 lowers the stock to 7/14 and the debt by 6.
        const QString n = s.giveBack(kCola, "3");
        QCOMPARE(s.stock(kCola), QStringLiteral("2/7/14"));
        // A return's ckzb row has ckfl 2, the supplier name in lhbm and the operator number in
        // lhr.
        Rows h = s.db->query(QStringLiteral("select ckzje, lhbm, lhr, ckfl, ysdh from ckzb where ckdh = :n"), {{"n", n}});
        QVERIFY(h.first());
        QCOMPARE((QStringList{h.decimal(0).toString(2), h.text(1), h.text(2), h.text(3), h.text(4)}),
                 (QStringList{"6.00", kSupplier, "001", "2", "R-1"}));
        // thzb keeps the supplier by code, with jszt 0.
        Rows t = s.db->query(QStringLiteral("select thzje, ghs, jbr, cgy, jszt, bz from thzb where thdh = :n"), {{"n", n}});
        QVERIFY(t.first());
        QCOMPARE((QStringList{t.decimal(0).toString(2), t.text(1), t.text(2), t.text(3), t.toBool(4) ? "1" : "0", t.text(5)}),
                 (QStringList{"6.00", kSupplierCode, "001", "001", "0", "包装破损"}));
        QCOMPARE(s.count(QStringLiteral("select count(*) from ckjl where ckdh = :n and ckfl = '2'"), {{"n", n}}), qint64(1));
        QCOMPARE(s.count(QStringLiteral("select count(*) from cgth where thdh = :n and sl = :q"), {{"n", n}, {"q", QVariant::fromValue(Decimal(3))}}),
                 qint64(1));
        // The return books its total as a negative payable.
        QCOMPARE(s.payables(n), QStringList{kSupplierCode + " R-1 -6.00 包装破损 001 001"});
        QCOMPARE(s.debt(), QStringLiteral("-6.00"));
        s.clean();

        // Renaming the supplier keeps its code, and the payables below are still found by code.
        s.db->exec(QStringLiteral("update ghs set ghsmc = '杭州饮品公司' where ghsbh = :s"), {{"s", kSupplierCode}});
        const IssueDocument d = s.load(n);
        QCOMPARE(d.kind, IssueKind::Return);
        // Returns are modified through StockOutService too: going from 3 to 2 gives back 1, so the
        // stock becomes 8/16 and the total 4.
        s.out().modifyDocument(d, d.date.date(), QStringLiteral("4"), d.remark, withQuantity(d.lines, 0, 2));
        QCOMPARE(s.stock(kCola), QStringLiteral("2/8/16"));
        QCOMPARE(Rows::toDecimal(s.db->scalar(QStringLiteral("select thzje from thzb where thdh = :n"), {{"n", n}})), Decimal(4));
        QCOMPARE(s.count(QStringLiteral("select count(*) from cgth where thdh = :n and sl = :q and hj = :a"),
                         {{"n", n}, {"q", QVariant::fromValue(Decimal(2))}, {"a", QVariant::fromValue(Decimal(4))}}),
                 qint64(1));
        // The payable row is the new total less the old one, taken as payables: -4 - (-6) = 2.00,
        // so the debt becomes -4.00.
        QCOMPARE(s.payables(n).last(), kSupplierCode + " R-1 2.00 采购退货冲抵应付款 001 001");
        QCOMPARE(s.debt(), QStringLiteral("-4.00"));
        s.clean();

        // Deleting books +4.00 against the remaining -4.00 and removes the thzb and cgth rows.
        s.out().deleteDocument(s.load(n), s.clock.today());
        QCOMPARE(s.stock(kCola), QStringLiteral("2/10/20"));
        QCOMPARE(s.count(QStringLiteral("select count(*) from thzb")), qint64(0));
        QCOMPARE(s.count(QStringLiteral("select count(*) from cgth")), qint64(0));
        QCOMPARE(s.payables(n).last(), kSupplierCode + " R-1 4.00 采购退货单删除 001 001");
        QCOMPARE(s.debt(), QStringLiteral("0.00"));
        s.clean();
    }

    void refusalsWriteNothing()
    {
        Store s;
        s.receive(kCola, "2.00", "10");
        // One working line each for the stock-out and the return, so the header checks are
        // reached.
        s.out().pickLine(kDryCode, kCola, QStringLiteral("1"));
        s.ret().pickLine(kDryCode, kCola, QStringLiteral("1"));
        const QString before = s.snapshot();
        const struct
        {
            QString warehouse, goods, quantity, expected;
        } picks[] = {
            {kDryCode, "", "1", "请选择货品信息。"},
            {kDryCode, "-", "1", "请选择货品信息。"},
            {kColdCode, kCola, "1", "请选择货品信息。"},
            {kDryCode, kCola, "", "数量不能为空。"},
            {kDryCode, kCola, "1.5", "数量必须是大于0的整数。"},
            {kDryCode, kCola, "0", "数量必须是大于0的整数。"},
            {kDryCode, kCola, "11", "您输入的数量超出库存，请重新录入"},
        };
        // The same pick checks hold for both kinds: kCola has no stock row in kColdCode, so that
        // pick is treated like an unknown goods, and 11 exceeds the stock of 10.
        for (const auto &c : picks) {
            QCOMPARE(refusal([&] { s.out().pickLine(c.warehouse, c.goods, c.quantity); }), c.expected);
            QCOMPARE(refusal([&] { s.ret().pickLine(c.warehouse, c.goods, c.quantity); }), c.expected);
        }

        const struct
        {
            std::function<void(StockOutHeader &)> change;
            QString expected;
        } outs[] = {
            {[](StockOutHeader &x) { x.department = QStringLiteral(" "); x.number.clear(); }, "部门名称不能为空。"},
            {[](StockOutHeader &x) { x.number = QStringLiteral(" "); x.receiver.clear(); }, "出库单号不能为空。"},
            {[](StockOutHeader &x) { x.receiver = QStringLiteral(" "); }, "邻料人不能为空。"},
        };
        // Two spoiled fields pin down the order of the checks: department before number, number
        // before receiver.
        for (const auto &c : outs) {
            StockOutHeader x = s.outHeader();
            c.change(x);
            QCOMPARE(refusal([&] { s.out().save(x); }), c.expected);
        }
        const struct
        {
            std::function<void(ReturnHeader &)> change;
            QString expected;
        } returns[] = {
            {[](ReturnHeader &x) { x.supplier = QStringLiteral(" "); x.number.clear(); }, "供货商名称不能为空。"},
            {[](ReturnHeader &x) { x.number = QStringLiteral(" "); x.handler.clear(); }, "出库单号不能为空。"},
            {[](ReturnHeader &x) { x.handler = QStringLiteral(" "); }, "经办人不能为空。"},
            {[](ReturnHeader &x) { x.supplier = QStringLiteral("已改名公司"); }, "该供货商已不存在，请重新选择。"},
            {[](ReturnHeader &x) { x.handler = QStringLiteral("离职员工"); }, "该经办人已不存在，请重新选择。"},
        };
        // For returns the supplier comes before the number and the number before the handler;
        // names that no longer exist have their own text.
        for (const auto &c : returns) {
            ReturnHeader x = s.returnHeader();
            c.change(x);
            QCOMPARE(refusal([&] { s.ret().save(x); }), c.expected);
        }
        // A stock row deleted after its line was picked.
        s.db->exec(QStringLiteral("update kcb set ssck = 'gone'"));
        QCOMPARE(refusal([&] { s.out().save(s.outHeader()); }), StockLedger::missingRow());
        QCOMPARE(refusal([&] { s.ret().save(s.returnHeader()); }), StockLedger::missingRow());
        s.db->exec(QStringLiteral("update kcb set ssck = :w"), {{"w", kDryCode}});
        QCOMPARE(s.snapshot(), before);

        s.out().deleteLine(s.out().workingLines().first().id);
        s.ret().deleteLine(s.ret().workingLines().first().id);
        // With no working lines left, both saves report the goods text.
        QCOMPARE(refusal([&] { s.out().save(s.outHeader()); }), QStringLiteral("请选择货品信息。"));
        QCOMPARE(refusal([&] { s.ret().save(s.returnHeader()); }), QStringLiteral("请选择货品信息。"));

        const QString n = s.issue(kCola, "1");
        const IssueDocument d = s.load(n);
        QList<IssueLine> blank = d.lines;
        blank[0].unit.clear();
        // A blank unit is refused as incomplete, and an empty total gets the empty-total text.
        QCOMPARE(refusal([&] { s.out().modifyDocument(d, d.date.date(), QStringLiteral("2"), d.remark, blank); }), QStringLiteral("请输入完整的信息。"));
        QCOMPARE(refusal([&] { s.out().modifyDocument(d, d.date.date(), QString(), d.remark, d.lines); }), QStringLiteral("合计不能为空。"));

        // Operator 002 has neither right; with ck_ll alone a return's editor stays closed.
        s.logIn(QStringLiteral("002"));
        // Without either right, 002 cannot even list working lines.
        QCOMPARE(refusal([&] { s.out().workingLines(); }), QStringLiteral("你没有该项操作的权限。"));
        QCOMPARE(refusal([&] { s.ret().workingLines(); }), QStringLiteral("你没有该项操作的权限。"));
        // With only the stock-out right, 002 can load the stock-out n but is refused the return r
        // that 001 makes.
        cy::test::setRight(s.db.db(), QStringLiteral("002"), rights::StockOut, true);
        s.logIn(QStringLiteral("001"));
        const QString r = s.giveBack(kCola, "1");
        s.logIn(QStringLiteral("002"));
        QCOMPARE(refusal([&] { s.out().loadDocument(r); }), QStringLiteral("你没有该项操作的权限。"));
        QVERIFY(s.out().loadDocument(n));
    }

    // A failure at any statement of a save, delete and modify of either kind leaves everything
    // as before.
    void failuresLeaveNothingWritten()
    {
        Store s;
        // Stocks of kCola 2/10/20 and kBeer 3/10/30.
        s.receive(kCola, "2", "10");
        s.receive(kBeer, "3", "10");
        s.out().pickLine(kDryCode, kCola, QStringLiteral("2"));
        s.out().pickLine(kDryCode, kBeer, QStringLiteral("3"));
        QString n;
        // Issuing 2 kCola and 3 kBeer leaves kBeer at 3/7/21; n is set only by the run that goes
        // through.
        failEachStatement(s, [&] { n = s.out().save(s.outHeader()); });
        QCOMPARE(s.stock(kBeer), QStringLiteral("3/7/21"));
        IssueDocument d = s.load(n);
        // Row 1 is the kBeer line, in pick order. Going from 3 to 1 gives back 2, so kBeer becomes
        // 3/9/27 and the total 2 × 2 + 1 × 3 = 7.
        failEachStatement(s, [&] { s.out().modifyDocument(d, d.date.date(), QStringLiteral("7"), d.remark, withQuantity(d.lines, 1, 1)); });
        QCOMPARE(s.stock(kBeer), QStringLiteral("3/9/27"));
        // The document is reloaded inside op on every attempt, and the deletion returns kCola to
        // 2/10/20.
        failEachStatement(s, [&] { s.out().deleteDocument(s.load(n), s.clock.today()); });
        QCOMPARE(s.stock(kCola), QStringLiteral("2/10/20"));

        s.ret().pickLine(kDryCode, kCola, QStringLiteral("2"));
        s.ret().pickLine(kDryCode, kBeer, QStringLiteral("1"));
        // A return of 2 kCola and 1 kBeer totals 2 × 2 + 1 × 3 = 7, so the debt is -7.00.
        failEachStatement(s, [&] { n = s.ret().save(s.returnHeader()); });
        QCOMPARE(s.debt(), QStringLiteral("-7.00"));
        d = s.load(n);
        // Row 0, kCola, going from 2 to 1 makes the total 1 × 2 + 1 × 3 = 5, so the debt is -5.00.
        failEachStatement(s, [&] { s.out().modifyDocument(d, d.date.date(), QStringLiteral("5"), d.remark, withQuantity(d.lines, 0, 1)); });
        QCOMPARE(s.debt(), QStringLiteral("-5.00"));
        // The deletion cancels the remaining -5.00.
        failEachStatement(s, [&] { s.out().deleteDocument(s.load(n), s.clock.today()); });
        QCOMPARE(s.debt(), QStringLiteral("0.00"));
        QCOMPARE(s.stock(kCola), QStringLiteral("2/10/20"));
        s.clean();
    }

    // A save sends a fixed number of statements and a fixed number per line.
    void statementsPerLine()
    {
        Store s;
        // Stocks of 1000 keep every pick within the stock.
        s.receive(kCola, "1", "1000");
        s.receive(kBeer, "1", "1000");
        const auto counting = [&](bool isReturn, int lines) {
            for (int i = 0; i < lines; ++i) {
                const QString g = i % 2 ? kCola : kBeer;
                isReturn ? s.ret().pickLine(kDryCode, g, QStringLiteral("1")) : s.out().pickLine(kDryCode, g, QStringLiteral("1"));
            }
            // Both headers are built before counting starts, so the preview-number queries stay
            // out of the count.
            const StockOutHeader o = s.outHeader();
            const ReturnHeader r = s.returnHeader();
            cy::test::CountStatements count(s.db.db());
            isReturn ? s.ret().save(r) : s.out().save(o);
            return count.count;
        };
        for (bool isReturn : {false, true}) {
            const int one = counting(isReturn, 1);
            const int three = counting(isReturn, 3);
            // Each extra line costs two statements on a stock-out and three on a return, and a
            // repeat of three lines costs the same as the first.
            QCOMPARE(three - one, isReturn ? 6 : 4);
            QCOMPARE(counting(isReturn, 3), three);
        }
    }

    // Two tills: one saves stock-outs and the other returns of the same goods from one warehouse,
    // each round; one series of numbers, no failure, the stock as the movements say. Then both delete the same
    // return at once: one goes through, the other is told.
    void twoTills()
    {
        Store s;
        cy::test::Tills tills(s.db.config());
        cy::test::setRight(s.db.db(), QStringLiteral("002"), rights::StockOut, true);
        cy::test::setRight(s.db.db(), QStringLiteral("002"), rights::SupplierReturns, true);
        const int rounds = cy::test::rounds();
        // Each round issues 3 kBeer and 2 kCola and returns 1 of each, so 10 per round is enough
        // for every round.
        s.receive(kCola, "2", QByteArray::number(10 * rounds).constData());
        s.receive(kBeer, "3", QByteArray::number(10 * rounds).constData());
        // Builds a Session for operator op on the till's own Database.
        const auto session = [&](Database &db, const QString &op) {
            Session x(Program::BackOffice);
            x.setOperator(*OperatorService(db).findByNumber(op));
            return x;
        };
        for (int i = 0; i < rounds; ++i) {
            // Till a saves a stock-out and till b a return, both as operator 001, of the same two
            // goods from kDryCode.
            const auto [a, b] = tills.run(
                [&](Database &db, cy::test::Outcome &out) {
                    const Session me = session(db, QStringLiteral("001"));
                    StockOutService o(db, s.clock, me);
                    o.pickLine(kDryCode, kBeer, QStringLiteral("3"));
                    o.pickLine(kDryCode, kCola, QStringLiteral("2"));
                    out.bill = o.save({o.previewNumber(), QStringLiteral("-"), QStringLiteral("厨房"), s.clock.today(), QStringLiteral("张丽"),
                                       QStringLiteral("-")});
                },
                [&](Database &db, cy::test::Outcome &out) {
                    const Session me = session(db, QStringLiteral("001"));
                    ReturnService r(db, s.clock, me);
                    r.pickLine(kDryCode, kCola, QStringLiteral("1"));
                    r.pickLine(kDryCode, kBeer, QStringLiteral("1"));
                    out.bill = r.save({r.previewNumber(), kSupplier, QStringLiteral("-"), s.clock.today(), QStringLiteral("系统管理员"),
                                       QStringLiteral("-")});
                });
            QVERIFY2(a.failure.isEmpty() && b.failure.isEmpty(), qPrintable(a.failure + b.failure));
            s.clean();
            QVERIFY2(a.done && b.done, qPrintable(a.refusal + " | " + b.refusal));
            QVERIFY(a.bill != b.bill);
        }
        // Stock-outs and returns share one series of numbers in ckzb, and no number appears twice.
        QCOMPARE(s.count(QStringLiteral("select count(distinct ckdh) from ckzb")), s.count(QStringLiteral("select count(*) from ckzb")));

        for (int i = 0; i < rounds; ++i) {
            // Each round makes a return of 1 kCola at 2 and has both tills delete the same loaded
            // document.
            const QString n = s.giveBack(kCola, "1");
            const IssueDocument d = s.load(n);
            const auto [a, b] = tills.run(
                [&](Database &db, cy::test::Outcome &) { StockOutService(db, s.clock, s.session).deleteDocument(d, s.clock.today()); },
                [&](Database &db, cy::test::Outcome &) { StockOutService(db, s.clock, s.session).deleteDocument(d, s.clock.today()); });
            QVERIFY2(a.failure.isEmpty() && b.failure.isEmpty(), qPrintable(a.failure + b.failure));
            s.clean();
            QVERIFY2(a.done != b.done, qPrintable(a.refusal + " | " + b.refusal));
            QCOMPARE((a.done ? b : a).refusal, StockOutService::changedMeanwhile());
        }
        // Each round of the first loop returned 1 × 2 + 1 × 3 = 5, and the second loop's returns
        // were all deleted, so the debt is -5 × rounds.
        QCOMPARE(s.debt(), QStringLiteral("%1.00").arg(-rounds * 5));
    }

    // What `cygl check` finds: a stock row apart from its stock-outs, a return without its own
    // rows, return lines without their header.
    void checkFindsBrokenDocuments()
    {
        Store s;
        s.receive(kCola, "2", "10");
        // The stock is now 10 - 4 - 1 = 5.
        const QString o = s.issue(kCola, "4");
        const QString r = s.giveBack(kCola, "1");
        s.clean();
        // The stock-out's ckjl row now says 3, so the movements give 10 - 3 - 1 = 6 against the
        // stock row's 5.
        s.db->exec(QStringLiteral("update ckjl set sl = :q where ckdh = :n"), {{"q", QVariant::fromValue(Decimal(3))}, {"n", o}});
        // Removing r's thzb row leaves a return without its own record and its cgth lines without
        // a header.
        s.db->exec(QStringLiteral("delete from thzb where thdh = :n"), {{"n", r}});
        // A cgth line for a document number X1 that has no header.
        s.db->exec(QStringLiteral("insert into cgth (thdh, spbh, sl, hj) values ('X1', :g, 1, 1)"), {{"g", kCola}});
        const QStringList found = IntegrityCheck::run(s.db.db());
        const QString all = found.join('\n');
        // The return without thzb also leaves its lines without a header and its payable without a
        // supplier to compare with.
        QVERIFY2(found.size() == 5, qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("商品 %1 的数量 5 与出入库记录的 6 不符").arg(kCola)), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("采购退货单 %1 没有退货单记录").arg(r)), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("退货明细的退货单 X1 不存在")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("退货明细的退货单 %1 不存在").arg(r)), qPrintable(all));
    }

    // The picker: the keyword search ignores the warehouse, the warehouse search hides rows at 0,
    // a category shows them; the brand list has one entry per goods.
    void pickerLists()
    {
        Store s;
        // kCola is stocked in both warehouses (5 dry, 3 cold), and kFanta is issued down to 0 in
        // the dry one.
        s.receive(kCola, "2", "5");
        s.receive(kCola, "2", "3", kCold);
        s.receive(kFanta, "1", "2");
        s.issue(kFanta, "2");
        StockPickService p(s.db.db(), s.session, PickFor::StockOut);
        // all lists every stock row, including the one at 0.
        QCOMPARE(p.all().size(), 3);
        // The warehouse search drops kFanta's row at 0 and leaves kCola.
        QCOMPARE(p.inWarehouse(kDryCode).size(), 1);
        // The short-name search returns both kCola rows, one per warehouse.
        QCOMPARE(p.search(StockPickService::By::ShortName, QStringLiteral("BSKL")).size(), 2);
        // A quote and a percent sign in the keyword give no rows and raise no error.
        QCOMPARE(p.search(StockPickService::By::Name, QStringLiteral("'%")).size(), 0);
        // ofBrand finds the two kCola rows.
        QCOMPARE(p.ofBrand(QStringLiteral("百事")).size(), 2);
        // kFanta's category also holds kCola, so all three rows show, the row at 0 included.
        const qint64 category = Rows::toInt64(s.db->scalar(QStringLiteral("select spflbh from spb where spbh = :g"), {{"g", kFanta}}));
        QCOMPARE(p.ofCategories({category}).size(), 3);
        // brands has one entry for each row of spb.
        QCOMPARE(p.brands().size(), qsizetype(s.count(QStringLiteral("select count(*) from spb"))));
        // An empty warehouse, keyword or brand is refused before any search runs.
        QCOMPARE(refusal([&] { p.inWarehouse(QString()); }), QStringLiteral("请先选择仓库。"));
        QCOMPARE(refusal([&] { p.search(StockPickService::By::Name, QString()); }), QStringLiteral("请先输入关键字。"));
        QCOMPARE(refusal([&] { p.ofBrand(QString()); }), QStringLiteral("请先选择品牌。"));
        // 002 lacks the stock-take right, so the stock-take picker refuses even all().
        s.logIn(QStringLiteral("002"));
        QCOMPARE(refusal([&] { StockPickService(s.db.db(), s.session, PickFor::StockTake).all(); }), QStringLiteral("你没有该项操作的权限。"));
    }
};

CY_TEST_MAIN(TestStockOut)
#include "tst_stockout.moc"
