// The stock-in page, its goods picker, the record window and the document editor as the manager
// drives them: lines picked one by one and by category, the page's refusals, a save, the voucher
// printed, a document modified through the line editor and deleted, the detail query exported.

#include "fixtures/scriptedmessages.h"
#include "fixtures/testmain.h"
#include "fixtures/uihelpers.h"

#include "backoffice/warehouse/stockinpage.h"
#include "backoffice/warehouse/tckglform.h"
#include "backoffice/warehouse/tckrkdjl.h"
#include "backoffice/warehouse/tform107.h"
#include "backoffice/warehouse/tformspxz.h"
#include "backoffice/warehouse/trkdxgform.h"
#include "office/stockinservice.h"
#include "office/stockledger.h"
#include "report/report.h"
#include "report/reportoutput.h"
#include "widgets/appcontext.h"
#include "widgets/categorytree.h"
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
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::click;
using cy::test::onModal;
using cy::test::ScriptedMessages;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// Goods codes from the Demo seed. kBeer is the goods that the picker later finds by the short name
// QDPJ.
const QString kCola = QStringLiteral("20240315000001");
const QString kBeer = QStringLiteral("20240315000004");

template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

// Sets the text directly, without key events. QVERIFY2 only ends this helper, so the calling test
// continues after a missing field is recorded.
void type(QWidget *w, const char *field, const QString &text)
{
    auto *e = child<QLineEdit>(w, field);
    QVERIFY2(e, field);
    e->setText(text);
}

// Saves a picture of a window when CYGL_TEST_SHOTS names a folder.
void shot(QWidget *w, const char *name)
{
    // Does nothing unless the variable is set, and does not create the folder it names.
    const QString dir = qEnvironmentVariable("CYGL_TEST_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

struct Office
{
    // Gives the temporary folder that paths is rooted in a reports directory holding a copy of
    // every .json layout, so that printing can find rkd and rkhz.
    Office()
    {
        session.setOperator(*OperatorService(db.db()).findByNumber(QStringLiteral("001")));
        QDir(folder.path()).mkpath(QStringLiteral("reports"));
        for (const QString &f : QDir(QStringLiteral(QYCY_REPORTS_DIR)).entryList({QStringLiteral("*.json")}))
            QFile::copy(QStringLiteral(QYCY_REPORTS_DIR "/") + f, folder.filePath(QStringLiteral("reports/") + f));
    }
    // Each call returns a separate StockInService value. receive adds the line through one value
    // and saves through others, so the pending lines live in state that these values share.
    StockInService service() { return ctx.service<StockInService>(); }
    // Saves one line as a whole document under the previewed number in 干货仓库, and returns what save
    // gives back.
    QString receive(const QString &goods, const char *price, const char *quantity, bool paid = false)
    {
        service().addLine(goods, QString::fromLatin1(price), QString::fromLatin1(quantity));
        return service().save({service().previewNumber(), QStringLiteral("-"), QStringLiteral("杭州饮品批发有限公司"), clock.today(),
                               QStringLiteral("干货仓库"), paid, QStringLiteral("系统管理员"), QStringLiteral("-")});
    }
    // Formats the ledger row of warehouse 20240315001 as price/quantity/amount, or gives none when
    // the goods has no row there.
    QString stock(const QString &goods)
    {
        const std::optional<StockRow> r = StockLedger(db.db()).row(QStringLiteral("20240315001"), goods);
        return r ? r->price.toPlainString() + QLatin1Char('/') + r->quantity.toPlainString() + QLatin1Char('/') + r->amount.toPlainString()
                 : QStringLiteral("none");
    }

    TestDb db{Seed::Demo};
    // The fixed date 2024-03-15 is the date that the document numbers in these tests begin with.
    FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(12, 30))};
    Session session{Program::BackOffice};
    ScriptedMessages messages;
    QTemporaryDir folder;
    AppPaths paths{folder.path()};
    AppContext ctx{db.db(), clock, session, messages, paths};
};

} // namespace

class TestStockInWindow : public QObject
{
    Q_OBJECT

private slots:
    void receiveThroughThePage()
    {
        Office o;
        Tckglform window(o.ctx);
        window.show();
        QVERIFY(window.openPage(Tckglform::StockIn));
        StockInPage *page = window.stockInPage();
        // No stock-in exists yet, so the page proposes the first number of the day. A save moves
        // it on to ...0002.
        QCOMPARE(child<QLineEdit>(page, "number")->text(), QStringLiteral("2024031501000001"));
        QCOMPARE(child<QLineEdit>(page, "sourceNumber")->text(), QStringLiteral("-"));
        QCOMPARE(child<QComboBox>(page, "warehouse")->currentText(), QStringLiteral("干货仓库"));

        // A category clicked, then all its goods at the batch quantity.
        onModal<Tformspxz>([&](Tformspxz *picker) {
            auto *tree = child<CategoryTree>(picker, "categories");
            QVERIFY(tree->findByName(QStringLiteral("碳酸饮料")));
            picker->showCategory(tree->currentId());
            QCOMPARE(picker->listed().size(), 3);
            type(picker, "batchQuantity", QStringLiteral("1.5"));
            picker->addAll();
            QCOMPARE(o.messages.texts().last(), StockInService::wholeQuantity());
            type(picker, "batchQuantity", QStringLiteral("2"));
            shot(picker, "picker");
            picker->addAll();
        });
        click(page, "chooseGoods");
        // One goods found by its short name, with the picker's checks on the way.
        onModal<Tformspxz>([&](Tformspxz *picker) {
            picker->add();
            QCOMPARE(o.messages.texts().last(), QStringLiteral("请选择货品信息。"));
            type(picker, "keyword", QStringLiteral("QDPJ"));
            picker->search();
            QCOMPARE(picker->listed().size(), 1);
            picker->choose(0);
            // Choosing the goods fills in its stored purchase price.
            QCOMPARE(child<QLineEdit>(picker, "price")->text(), QStringLiteral("4.50"));
            type(picker, "price", QString());
            picker->add();
            QCOMPARE(o.messages.texts().last(), QStringLiteral("进价不能为空。"));
            type(picker, "price", QStringLiteral("4.5"));
            type(picker, "quantity", QStringLiteral("0"));
            picker->add();
            // A quantity of 0 gets the same refusal as the fractional batch quantity.
            QCOMPARE(o.messages.texts().last(), StockInService::wholeQuantity());
            type(picker, "quantity", QStringLiteral("10"));
            picker->add();
        });
        click(page, "chooseGoods");
        // Three lines come from the category and one from the short-name search.
        QCOMPARE(page->lines().rows().size(), 4);

        o.messages.clear();
        click(page, "save");
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("供货商名称不能为空。")});
        type(page, "supplier", QStringLiteral("杭州饮品批发有限公司"));
        type(page, "handler", QStringLiteral("系统管理员"));
        shot(&window, "page");
        o.messages.clear();
        // A successful save empties the lines and proposes the next number.
        click(page, "save");
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("保存成功。")});
        QCOMPARE(page->lines().rows().size(), 0);
        QCOMPARE(child<QLineEdit>(page, "number")->text(), QStringLiteral("2024031501000002"));
        // The stored document total is compared in Decimal's raw form.
        QCOMPARE(Rows::toDecimal(o.db->scalar(QStringLiteral("select rkzje from rkzb"))), Decimal::fromRaw(566000));
        // 4.5 × 10 = 45.
        QCOMPARE(o.stock(kBeer), QStringLiteral("4.5/10/45"));
        QCOMPARE(IntegrityCheck::run(o.db.db()), QStringList());
    }

    void recordsPrintModifyAndDelete()
    {
        Office o;
        // Two one-line documents (cola 2 × 10, beer 3 × 10), then a third with two lines (cola 3 ×
        // 10, beer 2 × 5) and source number Y-9.
        o.receive(kCola, "2", "10");
        const QString n = o.receive(kBeer, "3", "10");
        o.service().addLine(kCola, QStringLiteral("3"), QStringLiteral("10"));
        o.service().addLine(kBeer, QStringLiteral("2"), QStringLiteral("5"));
        const QString two = o.service().save({o.service().previewNumber(), QStringLiteral("Y-9"), QStringLiteral("杭州饮品批发有限公司"),
                                              o.clock.today(), QStringLiteral("干货仓库"), false, QStringLiteral("系统管理员"), QStringLiteral("-")});
        Tckrkdjl records(o.ctx);
        records.show();
        QString pdf = o.folder.filePath(QStringLiteral("rkd.pdf"));
        QString layout;
        // Printing is redirected to record the layout name and write a PDF instead of showing the
        // report. QVERIFY2 here only leaves the lambda.
        records.setReportShower([&](report::Report &r) {
            layout = r.layout().name;
            QString error;
            QVERIFY2(report::exportPdf(r, pdf, &error), qPrintable(error));
        });
        click(records, "print");
        QCOMPARE(o.messages.texts().last(), QStringLiteral("请先选择入库单号。"));
        click(records, "query");
        // After the query the line list holds the lines of all three documents (1 + 1 + 2).
        // showDocument(2) narrows it to the two-line document.
        QCOMPARE(records.documents()->rowCount(), 3);
        QCOMPARE(records.lines().rows.size(), 4);
        records.showDocument(2);
        QCOMPARE(records.lines().rows.size(), 2);
        shot(&records, "records");
        click(records, "print");
        QCOMPARE(layout, QStringLiteral("rkd"));
        QVERIFY(QFileInfo(pdf).size() > 0);
        if (const QString dir = qEnvironmentVariable("CYGL_TEST_SHOTS"); !dir.isEmpty())
            QFile::copy(pdf, dir + QStringLiteral("/rkd.pdf"));

        // Modify: the first line to 5 at 4.00, the second removed.
        onModal<TForm107>([&](TForm107 *editor) {
            QCOMPARE(editor->grid()->rowCount(), 2);
            QVERIFY(editor->grid()->isColumnHidden(8));
            click(editor, "modifyMode");
            editor->removeRow(1);
            editor->removeRow(0); // the last line stays
            QCOMPARE(editor->grid()->rowCount(), 1);
            // The line editor is armed here and opens with editRow(0) below, on the one line left.
            onModal<Trkdxgform>([&](Trkdxgform *line) {
                type(line, "price", QStringLiteral("."));
                line->confirm();
                QCOMPARE(o.messages.texts().last(), QStringLiteral("数量和进价不能为空。"));
                type(line, "price", QStringLiteral("4"));
                type(line, "quantity", QStringLiteral("5"));
                line->confirm();
            });
            editor->grid()->setCurrentCell(0, 0);
            editor->editRow(0);
            // 4 × 5 = 20.00.
            QCOMPARE(child<QLineEdit>(editor, "total")->text(), QStringLiteral("20.00"));
            shot(editor, "editor");
            // Queues a yes for the confirmation question that confirm asks.
            o.messages.answers.enqueue(true);
            editor->confirm();
        });
        click(records, "deleteDocument");
        QCOMPARE(o.messages.texts().last(), QStringLiteral("操作成功。"));
        QCOMPARE(records.documents()->rowCount(), 0);
        // Cola holds 10 from document one plus the edited 5, so 15 units worth 20 + 20 = 40. Its
        // price stays the exact quotient of 40 by 15.
        QCOMPARE(o.stock(kCola), (Decimal(40) / Decimal(15)).toPlainString() + QStringLiteral("/15/40"));
        // Beer keeps document two's 10 units worth 30, because the third document's beer line was
        // removed.
        QCOMPARE(o.stock(kBeer), QStringLiteral("2/10/30"));

        // Delete the second document through the editor.
        click(records, "query");
        records.showDocument(1);
        onModal<TForm107>([&](TForm107 *editor) {
            o.messages.answers.enqueue(true);
            click(editor, "deleteDocument");
        });
        click(records, "deleteDocument");
        // Deleting document two takes beer to 0 units and 0 amount.
        QCOMPARE(o.stock(kBeer), QStringLiteral("2/0/0"));
        QCOMPARE(o.messages.texts().last(), QStringLiteral("操作成功。"));
        QCOMPARE(IntegrityCheck::run(o.db.db()), QStringList());
        Q_UNUSED(n);
        Q_UNUSED(two);

        // Tab 2: the lines of one goods, exported.
        child<QCheckBox>(&records, "byGoods")->setChecked(true);
        // Cola's lines come from document one and the edited document three: 20 + 20 gives the
        // footer's 40.00 in column 9.
        type(&records, "byGoodsText", kCola);
        click(records, "queryDetails");
        QCOMPARE(records.details().rows.size(), 2);
        QCOMPARE(records.details().footer().at(9), QStringLiteral("40.00"));
        const QString file = o.folder.filePath(QStringLiteral("mx.xlsx"));
        // The file chooser is replaced so that export writes to a known path without a dialog.
        records.exporter().setFileChooser([&] { return file; });
        click(records, "exportDetails");
        QVERIFY(QFileInfo::exists(file));
        click(records, "printDetails");
        // printDetails goes through the same shower, which overwrites the PDF and layout name that
        // rkd left behind.
        QCOMPARE(layout, QStringLiteral("rkhz"));
        if (const QString dir = qEnvironmentVariable("CYGL_TEST_SHOTS"); !dir.isEmpty())
            QFile::copy(pdf, dir + QStringLiteral("/rkhz.pdf"));
    }
};

CY_TEST_MAIN(TestStockInWindow)
#include "tst_stockinwindow.moc"
