// The stock-take, stock query and summaries pages as the manager drives them. Stock-take: a goods
// number typed (its count opened at once), a goods picked through the stock picker, a line
// counted, changed and deleted, the page's refusals, a save with and without the tick box, the
// record tab's lists with 修正库存 enabled only for pending records, the built-in report printed
// and the records exported. Stock query: the amounts put right on opening, the choices, zero and
// negative rows, the delete, the print. Summaries: each tab's query, refusal and print.

#include "fixtures/scriptedmessages.h"
#include "fixtures/testmain.h"
#include "fixtures/uihelpers.h"

#include "backoffice/warehouse/stockquerypage.h"
#include "backoffice/warehouse/stocktakepage.h"
#include "backoffice/warehouse/warehousesummarypage.h"
#include "backoffice/warehouse/tcformkccx.h"
#include "backoffice/warehouse/tckglform.h"
#include "backoffice/warehouse/tpdslxgform.h"
#include "office/returnservice.h"
#include "office/stockinservice.h"
#include "office/stockoutservice.h"
#include "office/stockledger.h"
#include "report/report.h"
#include "report/reportoutput.h"
#include "widgets/appcontext.h"
#include "widgets/spreadsheetexport.h"

#include "core/apppaths.h"
#include "core/integritycheck.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::click;
using cy::test::onModal;
using cy::test::ScriptedMessages;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// Warehouse codes, used where the ledger and the stock-out and return services want a code.
// receive() takes the warehouse's display name instead, so kColdCode pairs with the 冷藏仓库 stock
// received by name.
const QString kDryCode = QStringLiteral("20240315001");
const QString kColdCode = QStringLiteral("20240315002");
const QString kSupplier = QStringLiteral("杭州饮品批发有限公司");
// Goods numbers. Every test stocks them through receive() before it opens a page, so the pages
// find ledger rows for them.
const QString kCola = QStringLiteral("20240315000001");
const QString kBeer = QStringLiteral("20240315000004");

// Returns null when no descendant has that object name and type. type() checks for this; the other
// callers dereference directly, so a renamed widget crashes the test instead of failing it.
template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

// If the field is absent, QVERIFY2 records a failure and returns from this helper only. setText
// does not run the page's own actions, so tests call addTyped or search themselves afterwards.
void type(QWidget *w, const char *field, const QString &text)
{
    auto *e = child<QLineEdit>(w, field);
    QVERIFY2(e, field);
    e->setText(text);
}

// Screenshots are written only when CYGL_TEST_SHOTS names a directory. When it is unset or empty
// this is a no-op, so ordinary runs leave no files behind.
void shot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("CYGL_TEST_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Answers the quantity editor with a count once it opens.
void countWith(const QString &counted)
{
    // The editor is modal, so this handler must be registered before the call that opens it, such
    // as addTyped. The count is captured by value because the handler runs after countWith has
    // returned.
    onModal<Tpdslxgform>([counted](Tpdslxgform *editor) {
        editor->findChild<QLineEdit *>(QStringLiteral("quantity"))->setText(counted);
        // confirm() is the path that accepts the count. The editor stays open if the text is
        // refused, as the non-numeric case below shows.
        editor->confirm();
    });
}

// A demo-seeded database, a fixed clock, a back-office session and a temporary folder, all tied
// together in ctx for the pages and services under test.
struct Office
{
    // The members are built in declaration order before this body runs, so db and session already
    // exist. The body copies every *.json layout from QYCY_REPORTS_DIR into a reports subfolder of
    // the folder that paths is rooted at.
    Office()
    {
        // The optional from findByNumber is dereferenced unchecked, so the demo seed must contain
        // operator 001.
        session.setOperator(*OperatorService(db.db()).findByNumber(QStringLiteral("001")));
        QDir(folder.path()).mkpath(QStringLiteral("reports"));
        for (const QString &f : QDir(QStringLiteral(QYCY_REPORTS_DIR)).entryList({QStringLiteral("*.json")}))
            QFile::copy(QStringLiteral(QYCY_REPORTS_DIR "/") + f, folder.filePath(QStringLiteral("reports/") + f));
    }
    // Saves a one-line stock-in through the service, using its preview number, kSupplier and
    // today's date. The warehouse is given by name and defaults to the dry one.
    void receive(const QString &goods, const char *price, const char *quantity, const QString &warehouse = QStringLiteral("干货仓库"))
    {
        StockInService in = ctx.service<StockInService>();
        in.addLine(goods, QString::fromLatin1(price), QString::fromLatin1(quantity));
        in.save({in.previewNumber(), QStringLiteral("-"), kSupplier, clock.today(), warehouse, true, QStringLiteral("系统管理员"),
                 QStringLiteral("-")});
    }
    // Renders the ledger row as price/quantity/amount, or "none" when no row exists. For example,
    // 10 received at 2.00 gives "2/10/20".
    QString stock(const QString &goods, const QString &warehouse = kDryCode)
    {
        const std::optional<StockRow> r = StockLedger(db.db()).row(warehouse, goods);
        return r ? r->price.toPlainString() + QLatin1Char('/') + r->quantity.toPlainString() + QLatin1Char('/') + r->amount.toPlainString()
                 : QStringLiteral("none");
    }
    // Exports to a PDF in the temporary folder, then extracts its text with pdftotext -layout.
    // NFKC folds full-width forms, so plain digits and ASCII match. On an export failure the error
    // text is returned, so the caller's contains checks fail and show it.
    QString printed(report::Report &r, const QString &name)
    {
        const QString pdf = folder.filePath(name + QStringLiteral(".pdf"));
        QString error;
        if (!report::exportPdf(r, pdf, &error))
            return error;
        if (const QString dir = qEnvironmentVariable("CYGL_TEST_SHOTS"); !dir.isEmpty())
            QFile::copy(pdf, dir + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // waitForFinished also returns false when the process cannot start, so a missing tool is
        // reported rather than yielding empty text.
        if (!text.waitForFinished())
            return QStringLiteral("pdftotext missing");
        return QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }

    // Declaration order matters here: ctx comes last and takes every member above it, and folder
    // must exist before paths is built from its path.
    TestDb db{Seed::Demo};
    // The fixed time makes record numbers and printed periods repeatable across runs.
    FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(12, 30))};
    Session session{Program::BackOffice};
    ScriptedMessages messages;
    QTemporaryDir folder;
    AppPaths paths{folder.path()};
    AppContext ctx{db.db(), clock, session, messages, paths};
};

} // namespace

class TestStockWindows : public QObject
{
    Q_OBJECT

private slots:
    // Stock 10 at 2.00 counted 8 by typing its number: the count opens at once, the save with the
    // tick sets 8 and 16.00 and returns to the start page; the record tab lists it as a shortage
    // and prints it.
    void typedCountSavedAndPrinted()
    {
        // Cola goes in as 10 at 2.00 and beer as 5 at 3.00, both into the default dry warehouse.
        Office o;
        o.receive(kCola, "2.00", "10");
        o.receive(kBeer, "3.00", "5");
        Tckglform window(o.ctx);
        window.show();
        QVERIFY(window.openPage(Tckglform::StockTake));
        StockTakePage *page = window.stockTakePage();
        // The label already shows the next record number before any save, and the apply tick
        // starts checked.
        QCOMPARE(child<QLabel>(page, "number")->text(), QStringLiteral("2024031501000001"));
        QCOMPARE(child<QLineEdit>(page, "warehouse")->text(), QStringLiteral("干货仓库"));
        QVERIFY(child<QCheckBox>(page, "apply")->isChecked());

        // The bad inputs, nothing written.
        o.messages.clear();
        // With no line selected, changeCount is refused. An unknown code is refused and its field
        // is cleared; both messages arrive in order and nothing is written.
        page->changeCount();
        type(page, "code", QStringLiteral("nope"));
        page->addTyped();
        QCOMPARE(o.messages.texts(), (QStringList{"请先点选入库单号。", "没有该条码的货品记录。"}));
        QCOMPARE(child<QLineEdit>(page, "code")->text(), QString());
        // A save with no lines is refused, and the page stays in place.
        click(page, "save");
        QCOMPARE(o.messages.texts().last(), QStringLiteral("没有盘点记录，不能保存。"));
        QCOMPARE(window.currentPage(), Tckglform::StockTake);

        // Registered before addTyped, because typing a known number opens the count editor at
        // once.
        countWith(QStringLiteral("8"));
        type(page, "code", kCola);
        page->addTyped();
        QCOMPARE(page->lines().rows().size(), 1);
        const StockTakeLine line = page->lines().rows().first();
        // The difference is the count minus the stock: 8 - 10 = -2.
        QCOMPARE(line.difference, std::optional<Decimal>(Decimal(-2)));
        // The same goods again opens the same line; a count that is not a number is refused there.
        onModal<Tpdslxgform>([&](Tpdslxgform *editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("修改盘点数量"));
            QCOMPARE(child<QLabel>(editor, "barcode")->text(), kCola);
            QCOMPARE(child<QLineEdit>(editor, "quantity")->text(), QStringLiteral("8"));
            type(editor, "quantity", QStringLiteral("-1"));
            editor->confirm();
            QCOMPARE(o.messages.texts().last(), QStringLiteral("盘点数量必须是数字。"));
            QVERIFY(editor->isVisible());
            shot(editor, "tpdslxgform");
            editor->reject();
        });
        type(page, "code", kCola);
        page->addTyped();
        QCOMPARE(page->lines().rows().size(), 1);
        QCOMPARE(page->lines().rows().first().counted, std::optional<Decimal>(Decimal(8)));

        // A line through the picker, then deleted.
        page->setPickerHook([&](TcFormkccx &picker) {
            QCOMPARE(child<QLabel>(&picker, "quantityLabel")->text(), QStringLiteral("盘点数量"));
            const QList<StockPick> &rows = picker.listed();
            for (int r = 0; r < rows.size(); ++r)
                if (rows.at(r).goods == kBeer)
                    picker.choose(r);
            type(&picker, "quantity", QStringLiteral("6"));
            picker.add();
        });
        page->pickGoods();
        QCOMPARE(page->lines().rows().size(), 2);
        QCOMPARE(page->lines().rows().last().difference, std::optional<Decimal>(Decimal(1)));
        shot(&window, "stocktakepage");
        // Row 1 is the beer line. The queued true answers the delete confirmation.
        page->lines().select(1);
        o.messages.answers.enqueue(true);
        page->deleteLine();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("您确认要删除该记录吗?"));
        QCOMPARE(page->lines().rows().size(), 1);

        o.messages.clear();
        // With the tick, cola's stock becomes 8 at 2.00, an amount of 16. Beer's line was deleted,
        // so beer stays at 3/5/15.
        click(page, "save");
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("保存成功。")});
        QCOMPARE(window.currentPage(), Tckglform::Start);
        QCOMPARE(o.stock(kCola), QStringLiteral("2/8/16"));
        QCOMPARE(o.stock(kBeer), QStringLiteral("3/5/15"));

        // The save returned to the start page, so the stock-take page is reopened before its
        // record tab is used.
        QVERIFY(window.openPage(Tckglform::StockTake));
        // Only cola's shortfall is listed. 修正库存 stays disabled because this record was already
        // applied.
        page->showShortages();
        QCOMPARE(page->records().rows.size(), 1);
        QVERIFY(!child<QPushButton>(page, "applyPending")->isEnabled());
        QCOMPARE(child<QLabel>(page, "recordFooter")->text(), QStringLiteral("合计：    1    盈亏 -2"));
        QString text;
        // The shower replaces on-screen display, so the report is captured and its PDF text
        // checked instead.
        page->setReportShower([&](report::Report &r) {
            QCOMPARE(r.layout().name, QStringLiteral("ckpdjl"));
            text = o.printed(r, QStringLiteral("ckpdjl"));
        });
        page->print();
        for (const char *t : {"仓库盘点记录", "打印日期", "盘点日期", "误差数量", "盘点仓库", "合计", "可乐", "干货仓库", "-2"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
        // The chooser returns a fixed path, so no file dialog opens during the export.
        page->exporter().setFileChooser([&] { return o.folder.filePath(QStringLiteral("pd.xlsx")); });
        page->exportRecords();
        QVERIFY(QFile::exists(o.folder.filePath(QStringLiteral("pd.xlsx"))));
        // An empty list from IntegrityCheck means it found no problems after all the writes.
        QCOMPARE(IntegrityCheck::run(o.db.db()), QStringList());
    }

    // Without the tick the stock waits; 未修正库存记录 finds it and enables 修正库存, which applies it.
    void pendingAppliedFromTheRecords()
    {
        Office o;
        o.receive(kCola, "2.00", "10");
        Tckglform window(o.ctx);
        window.show();
        QVERIFY(window.openPage(Tckglform::StockTake));
        StockTakePage *page = window.stockTakePage();
        // 仓库： shows its list when entered; the choice comes back to the field.
        page->showWarehouseList();
        QCOMPARE(child<QStackedWidget>(page, "warehouseSwap")->currentWidget(), static_cast<QWidget *>(child<QComboBox>(page, "warehouseList")));
        page->chooseWarehouse(1);
        QCOMPARE(child<QLineEdit>(page, "warehouse")->text(), QStringLiteral("冷藏仓库"));
        type(page, "code", kCola);
        page->addTyped();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("没有该条码的货品记录。"));
        // Back to the dry warehouse, where cola's 10 can be counted as 8.
        page->chooseWarehouse(0);
        countWith(QStringLiteral("8"));
        type(page, "code", kCola);
        page->addTyped();
        // Unticked, the save records the count but leaves the stock at 2/10/20.
        child<QCheckBox>(page, "apply")->setChecked(false);
        click(page, "save");
        QCOMPARE(o.stock(kCola), QStringLiteral("2/10/20"));

        QVERIFY(window.openPage(Tckglform::StockTake));
        // The single entry is the record just saved. showNumber lists it, but the apply button is
        // enabled only after showPending.
        auto *numbers = child<QComboBox>(page, "numbers");
        QCOMPARE(numbers->count(), 1);
        page->showNumber(0);
        QCOMPARE(page->records().rows.size(), 1);
        QVERIFY(!child<QPushButton>(page, "applyPending")->isEnabled());
        page->showPending();
        QVERIFY(child<QPushButton>(page, "applyPending")->isEnabled());
        shot(&window, "stocktakerecords");
        o.messages.clear();
        click(page, "applyPending");
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("操作成功。")});
        // Applying sets cola to 8 at 2.00, an amount of 16, then returns to the start page.
        QCOMPARE(o.stock(kCola), QStringLiteral("2/8/16"));
        QCOMPARE(window.currentPage(), Tckglform::Start);
        QCOMPARE(IntegrityCheck::run(o.db.db()), QStringList());
    }

    // Opening puts 3.00 × 20 right (60.00); the choices and their refusals; 零库存 and 负库存; 删除 of
    // goods with stock refused and of goods at 0 done; 打印 through kcbb.
    void stockQueryPage()
    {
        Office o;
        // Two receipts of 10 at 2.00 and at 3.00 leave price 3, quantity 20 and amount 2×10 + 3×10
        // = 50. Beer is received and then fully issued, ending at 0.
        o.receive(kCola, "2.00", "10");
        o.receive(kCola, "3.00", "10");
        o.receive(kBeer, "4.50", "2", QStringLiteral("冷藏仓库"));
        StockOutService out = o.ctx.service<StockOutService>();
        out.pickLine(kColdCode, kBeer, QStringLiteral("2"));
        out.save({out.previewNumber(), QStringLiteral("-"), QStringLiteral("厨房"), o.clock.today(), QStringLiteral("张丽"), QStringLiteral("-")});
        QCOMPARE(o.stock(kCola), QStringLiteral("3/20/50"));
        Tckglform window(o.ctx);
        window.show();
        QVERIFY(window.openPage(Tckglform::StockQuery));
        StockQueryPage *page = window.stockQueryPage();
        // Opening the page recomputes the amount as price × quantity: 3 × 20 = 60.
        QCOMPARE(o.stock(kCola), QStringLiteral("3/20/60"));
        QCOMPARE(page->table().rows.size(), 2);
        // Beer's zero row is among the two rows but adds nothing to the 20 and the 60.00.
        QCOMPARE(child<QLabel>(page, "stockFooter")->text(), QStringLiteral("合计：    2    数量 20    合计 60.00"));
        shot(&window, "stockquerypage");

        o.messages.clear();
        child<QRadioButton>(page, "byCondition")->setChecked(true);
        page->search();
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("请先输入关键字。")});
        // This keyword search lists nothing. showZero then lists the one zero row, beer in the
        // cold warehouse, and showNegative finds none.
        type(page, "keyword", QStringLiteral("QDPJ"));
        page->search();
        QCOMPARE(page->table().rows.size(), 0); // at 0
        page->showZero();
        QCOMPARE(page->table().rows.size(), 1);
        QCOMPARE(page->table().rows.value(0, 0).toString(), QStringLiteral("冷藏仓库"));
        page->showNegative();
        QCOMPARE(page->table().rows.size(), 0);
        child<QRadioButton>(page, "byWarehouse")->setChecked(true);
        // Warehouse 0 lists cola alone. Deleting it is refused because 20 are in stock.
        page->chooseWarehouse(0);
        QCOMPARE(page->table().rows.size(), 1);
        page->grid()->selectRow(0);
        page->deleteZero();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("该货品还有库存不能删除。"));
        // After showZero, row 0 is beer at 0. Deleting it removes its ledger row, so stock()
        // reports "none".
        page->showZero();
        page->grid()->selectRow(0);
        page->deleteZero();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("删除成功，重新查询生效。"));
        QCOMPARE(o.stock(kBeer, kColdCode), QStringLiteral("none"));

        // Warehouse 0 is chosen again so that the printed report carries cola and its 60.00.
        page->chooseWarehouse(0);
        QString text;
        page->setReportShower([&](report::Report &r) {
            QCOMPARE(r.layout().name, QStringLiteral("kcbb"));
            text = o.printed(r, QStringLiteral("kcbb"));
        });
        page->print();
        for (const char *t : {"库存报表", "货品名称", "进价", "合计", "百事可乐", "60.00"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
        QCOMPARE(IntegrityCheck::run(o.db.db()), QStringList());
    }

    // Each summary tab: its query, its refusal without a condition, its print with the period.
    void summariesPage()
    {
        Office o;
        // There are two stock-ins, one per warehouse. One beer is then returned to the supplier,
        // worth 1 × 4.50.
        o.receive(kCola, "2.00", "10");
        o.receive(kBeer, "4.50", "4", QStringLiteral("冷藏仓库"));
        ReturnService r = o.ctx.service<ReturnService>();
        r.pickLine(kColdCode, kBeer, QStringLiteral("1"));
        r.save({r.previewNumber(), kSupplier, QStringLiteral("-"), o.clock.today(), QStringLiteral("系统管理员"), QStringLiteral("-")});
        Tckglform window(o.ctx);
        window.show();
        QVERIFY(window.openPage(Tckglform::Accounts));
        WarehouseSummaryPage *page = window.accountsPage();
        using P = WarehouseSummaryPage;
        // Flows and Received each list two rows, one per stock-in.
        page->search(P::Flows);
        QCOMPARE(page->table(P::Flows).rows.size(), 2);
        page->search(P::Received);
        QCOMPARE(page->table(P::Received).rows.size(), 2);
        o.messages.clear();
        // By condition with none chosen is refused. Condition 0 fills its values with the
        // supplier, and both receipts match it.
        child<QRadioButton>(page, "receivedByCondition")->setChecked(true);
        page->search(P::Received);
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("请选择查询条件。")});
        page->chooseCondition(P::Received, 0);
        QCOMPARE(child<QComboBox>(page, "receivedValues")->currentText(), kSupplier);
        page->search(P::Received);
        QCOMPARE(page->table(P::Received).rows.size(), 2);
        // Condition 2 on the Issued tab takes the operator, and its search lists one row.
        page->chooseCondition(P::Issued, 2);
        QCOMPARE(child<QComboBox>(page, "issuedValues")->currentText(), QStringLiteral("系统管理员"));
        page->search(P::Issued);
        QCOMPARE(page->table(P::Issued).rows.size(), 1);
        // Accounts lists one row by default and two by condition.
        page->search(P::Accounts);
        QCOMPARE(page->table(P::Accounts).rows.size(), 1);
        child<QRadioButton>(page, "accountsByCondition")->setChecked(true);
        page->search(P::Accounts);
        QCOMPARE(page->table(P::Accounts).rows.size(), 2);

        QStringList layouts;
        QStringList printed;
        page->setReportShower([&](report::Report &rep) {
            layouts << rep.layout().name;
            printed << o.printed(rep, rep.layout().name);
        });
        // Each tab prints once, in order. Accounts is then printed again with 全部, which uses a
        // fifth layout; its text carries the 4.50 return total.
        for (P::Tab tab : {P::Flows, P::Received, P::Issued, P::Accounts})
            page->print(tab);
        child<QRadioButton>(page, "accountsAll")->setChecked(true);
        page->search(P::Accounts);
        page->print(P::Accounts);
        QCOMPARE(layouts, (QStringList{"crkhzb", "rklzb", "cklzb", "wlzmbb", "wlzmba"}));
        QVERIFY2(printed.at(0).contains(QStringLiteral("出入库汇总表")) && printed.at(0).contains(QStringLiteral("2024-03-15")), qPrintable(printed.at(0)));
        QVERIFY2(printed.at(4).contains(QStringLiteral("退货总额")) && printed.at(4).contains(QStringLiteral("4.50")), qPrintable(printed.at(4)));
        // This call relies on the Tab values matching the tab indices.
        page->tabs()->setCurrentIndex(P::Accounts);
        shot(&window, "summariespage");
    }
};

// The .moc include after this is needed because the Q_OBJECT class is declared in this .cpp.
CY_TEST_MAIN(TestStockWindows)
#include "tst_stockwindows.moc"
