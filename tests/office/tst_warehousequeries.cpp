// The stock query and the warehouse summaries against figures worked out by hand on a small set
// of documents: the amounts put right when the page opens (and nothing written when they are
// right), the zero and negative rows, the warehouse, keyword and category lists, the totals
// grouped by price, the delete of rows at 0; 出入库汇总 (a goods received in one warehouse and
// issued from another on one row), 入库累总 and 出库累总 with their conditions, the supplier
// accounts and one supplier's detail; two tills running summaries of different periods at once.

#include "sales/salesfixture.h"
#include "sales/tills.h"

#include "fixtures/settings.h"
#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "office/menusetupservice.h"
#include "office/payablesservice.h"
#include "office/returnservice.h"
#include "office/stockinservice.h"
#include "office/stockoutservice.h"
#include "office/stockqueryservice.h"
#include "office/warehousesummaryservice.h"

#include "core/errors.h"
#include "core/integritycheck.h"
#include "core/rights.h"

#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

const QString kDry = QStringLiteral("干货仓库");
const QString kDryCode = QStringLiteral("20240315001");
const QString kCold = QStringLiteral("冷藏仓库");
const QString kColdCode = QStringLiteral("20240315002");
const QString kSupplier = QStringLiteral("杭州饮品批发有限公司");
const QString kSupplierCode = QStringLiteral("202403150001");
const QString kCola = QStringLiteral("20240315000001");
const QString kFanta = QStringLiteral("20240315000002");
const QString kBeer = QStringLiteral("20240315000004");
const QDate kDay1(2024, 3, 14);
const QDate kDay2(2024, 3, 15);

struct Store : Floor
{
    StockInService in() { return StockInService(db.db(), clock, session); }
    StockQueryService query() { return StockQueryService(db.db(), session); }
    WarehouseSummaryService summary() { return WarehouseSummaryService(db.db(), session); }

    void on(const QDate &day) { clock.set(QDateTime(day, QTime(15, 0))); }
    void receive(const QString &goods, const char *price, const char *quantity, const QString &warehouse = kDry, bool paid = true)
    {
        in().addLine(goods, QString::fromLatin1(price), QString::fromLatin1(quantity));
        in().save({in().previewNumber(), QStringLiteral("-"), kSupplier, clock.today(), warehouse, paid, QStringLiteral("系统管理员"),
                   QStringLiteral("-")});
    }
    void issue(const QString &goods, const char *quantity, const QString &warehouse = kDryCode)
    {
        StockOutService o(db.db(), clock, session);
        o.pickLine(warehouse, goods, QString::fromLatin1(quantity));
        o.save({o.previewNumber(), QStringLiteral("-"), QStringLiteral("厨房"), clock.today(), QStringLiteral("张丽"), QStringLiteral("-")});
    }
    void giveBack(const QString &goods, const char *quantity, const QString &warehouse)
    {
        ReturnService r(db.db(), clock, session);
        r.pickLine(warehouse, goods, QString::fromLatin1(quantity));
        r.save({r.previewNumber(), kSupplier, QStringLiteral("-"), clock.today(), QStringLiteral("系统管理员"), QStringLiteral("-")});
    }
    // The day-1 and day-2 documents of the summaries.
    void documents()
    {
        on(kDay1);
        receive(kCola, "2", "5");
        receive(kCola, "2", "6", kCold);
        receive(kFanta, "1", "3");
        on(kDay2);
        receive(kCola, "2", "10");
        receive(kBeer, "3", "4", kCold, false);
        issue(kCola, "2", kColdCode);
        issue(kFanta, "1");
        giveBack(kBeer, "1", kColdCode);
        PayablesService(db.db(), clock, session).discount(kSupplierCode, QStringLiteral("5"), QStringLiteral("001"), QStringLiteral("-"));
    }
};

// A table's rows as text, cells joined by spaces, empty cells as "-".
QStringList texts(const ReportTable &t, const QList<int> &columns = {})
{
    QStringList out;
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columns.size(); ++c)
            if (columns.isEmpty() || columns.contains(c)) {
                const QString s = ReportTable::display(t.rows.value(r, c), t.columns.at(c).kind);
                cells << (s.isEmpty() ? QStringLiteral("-") : s);
            }
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace

class TestWarehouseQueries : public QObject
{
    Q_OBJECT

private slots:
    // 10 at 2.00, then 10 at 3.00: the row holds 3.00, 20, 50.00; opening the page makes it 60.00
    // and an opening with nothing to put right writes nothing.
    void openingPutsAmountsRight()
    {
        Store s;
        s.receive(kCola, "2.00", "10");
        s.receive(kCola, "3.00", "10");
        QCOMPARE(texts(s.query().inWarehouse(kDryCode), {6, 7, 8}), QStringList{"3.00 20 50.00"});
        QCOMPARE(s.query().refreshAmounts(), 1);
        QCOMPARE(texts(s.query().inWarehouse(kDryCode), {6, 7, 8}), QStringList{"3.00 20 60.00"});
        cy::test::CountStatements writes(s.db.db()); // reads only
        QCOMPARE(s.query().refreshAmounts(), 0);
        for (const QString &sql : writes.texts)
            QVERIFY2(sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive), qPrintable(sql));
    }

    void lists()
    {
        Store s;
        s.receive(kCola, "2", "5");
        s.receive(kCola, "3", "4", kCold);
        s.receive(kBeer, "3", "2");
        s.receive(kFanta, "1", "1");
        s.issue(kBeer, "2");
        s.issue(kFanta, "1");
        s.db->exec(QStringLiteral("update kcb set sl = :q, hj = :q where spbh = :g"), {{"q", QVariant::fromValue(Decimal(-1))}, {"g", kFanta}});
        StockQueryService q = s.query();
        // 全部: one goods at two prices is two rows; the empty and negative rows are there too.
        QCOMPARE(texts(q.totals(), {1, 6, 7, 8}),
                 (QStringList{kCola + " 2.00 5 10.00", kCola + " 3.00 4 12.00", kFanta + " 1.00 -1 -1.00", kBeer + " 3.00 0 0.00"}));
        QCOMPARE(texts(q.zero(), {0, 1}), QStringList{kDry + " " + kBeer});
        QCOMPARE(texts(q.negative(), {0, 1}), QStringList{kDry + " " + kFanta});
        QCOMPARE(texts(q.inWarehouse(kDryCode), {1}), (QStringList{kCola, kFanta}));
        QCOMPARE(texts(q.search(StockQueryService::By::ShortName, QStringLiteral("BSKL")), {0}), (QStringList{kDry, kCold}));
        QCOMPARE(q.search(StockQueryService::By::Name, QStringLiteral("'%")).rows.size(), 0);
        QCOMPARE(q.search(StockQueryService::By::Number, kBeer).rows.size(), 0); // rows at 0 are left out
        const qint64 drinks = Rows::toInt64(s.db->scalar(QStringLiteral("select spflbh from spb where spbh = :g"), {{"g", kBeer}}));
        QCOMPARE(texts(q.ofCategories({drinks}), {1}), QStringList{kBeer});
        const ReportTable all = q.totals();
        QCOMPARE(all.footer().at(7), QStringLiteral("8"));
        QCOMPARE(all.footer().at(8), QStringLiteral("21.00"));

        QCOMPARE(refusal([&] { q.inWarehouse(QString()); }), QStringLiteral("请先选择仓库。"));
        QCOMPARE(refusal([&] { q.search(StockQueryService::By::Name, QString()); }), QStringLiteral("请先输入关键字。"));
        QCOMPARE(refusal([&] { q.deleteZeroStock(kCola, Decimal(5)); }), QStringLiteral("该货品还有库存不能删除。"));
        q.deleteZeroStock(kBeer, Decimal());
        QCOMPARE(q.zero().rows.size(), 0);
        QCOMPARE(refusal([&] { q.deleteZeroStock(kBeer, Decimal()); }), MenuSetupService::deletedMeanwhile());
        s.logIn(QStringLiteral("002"));
        QCOMPARE(refusal([&] { s.query().totals(); }), QStringLiteral("你没有该项操作的权限。"));
        QCOMPARE(refusal([&] { s.summary().accounts(); }), QStringLiteral("你没有该项操作的权限。"));
    }

    // The figures worked out by hand for day 2: cola received 10 in the dry warehouse and issued 2
    // from the cold one, its stock now 15 + 4; beer received 4 and returned 1; fanta, issued but not
    // received that day, is not on the flows.
    void summariesByHand()
    {
        Store s;
        s.documents();
        WarehouseSummaryService w = s.summary();
        const DayPeriod day2{kDay2, kDay2};
        const ReportTable flows = w.flows(day2);
        QCOMPARE(texts(flows, {0, 6, 7, 8, 9, 10, 11}),
                 (QStringList{kCola + " 10 20.00 2 4.00 19 38.00", kBeer + " 4 12.00 1 3.00 3 9.00"}));
        QCOMPARE(flows.footer(), (QStringList{"合计：", "2", "", "", "", "", "14", "32.00", "3", "7.00", "22", "47.00"}));
        QCOMPARE(texts(w.flows(day2, WarehouseSummaryService::FlowBy::Name, QStringLiteral("啤酒")), {0}), QStringList{kBeer});
        QCOMPARE(texts(w.flows(day2, WarehouseSummaryService::FlowBy::Brand, QStringLiteral("'")), {0}), QStringList());
        QCOMPARE(texts(w.flows({kDay1, kDay2}), {0, 6, 8}), (QStringList{kCola + " 21 2", kFanta + " 3 1", kBeer + " 4 1"}));

        // The price shown is the goods' purchase price now (百事可乐 1.80, 青岛啤酒 4.50).
        QCOMPARE(texts(w.received(day2), {0, 4, 5, 6}), (QStringList{kCola + " 1.80 10 20.00", kBeer + " 4.50 4 12.00"}));
        QCOMPARE(texts(w.received(day2, WarehouseSummaryService::ReceiptBy::Supplier, kSupplierCode), {0}), (QStringList{kCola, kBeer}));
        QCOMPARE(texts(w.received(day2, WarehouseSummaryService::ReceiptBy::Handler, QStringLiteral("002")), {0}), QStringList());
        QCOMPARE(texts(w.received(day2, WarehouseSummaryService::ReceiptBy::Keeper, QStringLiteral("001")), {0}), (QStringList{kCola, kBeer}));
        QCOMPARE(texts(w.issued(day2), {0, 5, 6}), (QStringList{kCola + " 2 4.00", kFanta + " 1 1.00", kBeer + " 1 3.00"}));
        QCOMPARE(texts(w.issued(day2, WarehouseSummaryService::IssueBy::Department, QStringLiteral("厨房")), {0}), (QStringList{kCola, kFanta}));
        QCOMPARE(texts(w.issued(day2, WarehouseSummaryService::IssueBy::Receiver, QStringLiteral("张丽")), {0}), (QStringList{kCola, kFanta}));
        QCOMPARE(refusal([&] { w.received(day2, WarehouseSummaryService::ReceiptBy::Chosen); }), QStringLiteral("请选择查询条件。"));
        QCOMPARE(refusal([&] { w.issued(day2, WarehouseSummaryService::IssueBy::Chosen); }), QStringLiteral("请选择查询条件。"));

        // All time: stock-ins 10 + 12 + 3 + 20 + 12; owed 12 − 3 − 5 (the one unpaid stock-in, the
        // return, the discount); returned 3.
        QCOMPARE(texts(w.accounts()), QStringList{kSupplier + " 57.00 4.00 3.00"});
        QCOMPARE(texts(w.supplierDetail(day2, kSupplierCode), {0, 6, 7, 8, 9}), (QStringList{kCola + " 10 20.00 - -", kBeer + " 4 12.00 1 3.00"}));
        QCOMPARE(texts(w.supplierDetail({kDay1, kDay1}, kSupplierCode), {0, 6, 8}), (QStringList{kCola + " 11 -", kFanta + " 3 -"}));
        QCOMPARE(w.supplierDetail(day2, QStringLiteral("' or 1=1 --")).rows.size(), 0);
    }

    // Two tills run 出入库汇总 of different periods at the same moment: each gets its own figures.
    void twoTillsOwnFigures()
    {
        Store s;
        s.documents();
        const QStringList day1 = texts(s.summary().flows({kDay1, kDay1}));
        const QStringList day2 = texts(s.summary().flows({kDay2, kDay2}));
        QVERIFY(day1 != day2);
        cy::test::Tills tills(s.db.config());
        for (int i = 0; i < cy::test::rounds(); ++i) {
            QStringList a1, b2;
            const auto [a, b] = tills.run(
                [&](Database &db, cy::test::Outcome &) { a1 = texts(WarehouseSummaryService::unattended(db).flows({kDay1, kDay1})); },
                [&](Database &db, cy::test::Outcome &) { b2 = texts(WarehouseSummaryService::unattended(db).flows({kDay2, kDay2})); });
            QVERIFY2(a.done && b.done, qPrintable(a.failure + b.failure));
            QCOMPARE(a1, day1);
            QCOMPARE(b2, day2);
        }
    }
};

CY_TEST_MAIN(TestWarehouseQueries)
#include "tst_warehousequeries.moc"
