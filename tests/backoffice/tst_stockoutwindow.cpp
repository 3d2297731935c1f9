// The stock-out and return pages, the stock picker, the stock-out record window with its editor
// and line editor, and the return query as the manager drives them: lines picked by warehouse,
// keyword and category with the picker's refusals, the pages' refusals and saves, vouchers and
// detail lists printed, a stock-out modified through the line editor (tested against the stored
// document) and a return deleted, the picker serving a stock-take.

#include "fixtures/scriptedmessages.h"
#include "fixtures/testmain.h"
#include "fixtures/uihelpers.h"

#include "backoffice/warehouse/returnpage.h"
#include "backoffice/warehouse/stockoutpage.h"
#include "backoffice/warehouse/tcformkccx.h"
#include "backoffice/warehouse/tckckdcx.h"
#include "backoffice/warehouse/tckglform.h"
#include "backoffice/warehouse/tdjxgform.h"
#include "backoffice/warehouse/tform108.h"
#include "backoffice/warehouse/tthcxform.h"
#include "office/returnservice.h"
#include "office/stockinservice.h"
#include "office/stockledger.h"
#include "office/stockoutservice.h"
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
#include <QProcess>
#include <QRadioButton>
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

// kDryCode and kColdCode are warehouse codes, used by stock and pickLine. receive takes the
// warehouse's name instead.
const QString kDryCode = QStringLiteral("20240315001");
const QString kColdCode = QStringLiteral("20240315002");
const QString kSupplier = QStringLiteral("杭州饮品批发有限公司");
const QString kCola = QStringLiteral("20240315000001");
const QString kBeer = QStringLiteral("20240315000004");

template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

void type(QWidget *w, const char *field, const QString &text)
{
    auto *e = child<QLineEdit>(w, field);
    QVERIFY2(e, field);
    e->setText(text);
}

// Saves a picture of a window when CYGL_TEST_SHOTS names a folder.
void shot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("CYGL_TEST_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

struct Office
{
    Office()
    {
        session.setOperator(*OperatorService(db.db()).findByNumber(QStringLiteral("001")));
        QDir(folder.path()).mkpath(QStringLiteral("reports"));
        for (const QString &f : QDir(QStringLiteral(QYCY_REPORTS_DIR)).entryList({QStringLiteral("*.json")}))
            QFile::copy(QStringLiteral(QYCY_REPORTS_DIR "/") + f, folder.filePath(QStringLiteral("reports/") + f));
    }
    // Saves a one-line, paid stock-in under the previewed number in the named warehouse.
    void receive(const QString &goods, const char *price, const char *quantity, const QString &warehouse = QStringLiteral("干货仓库"))
    {
        StockInService in = ctx.service<StockInService>();
        in.addLine(goods, QString::fromLatin1(price), QString::fromLatin1(quantity));
        in.save({in.previewNumber(), QStringLiteral("-"), kSupplier, clock.today(), warehouse, true, QStringLiteral("系统管理员"),
                 QStringLiteral("-")});
    }
    QString stock(const QString &goods, const QString &warehouse = kDryCode)
    {
        const std::optional<StockRow> r = StockLedger(db.db()).row(warehouse, goods);
        return r ? r->price.toPlainString() + QLatin1Char('/') + r->quantity.toPlainString() + QLatin1Char('/') + r->amount.toPlainString()
                 : QStringLiteral("none");
    }
    // The texts of a report written to a PDF, for a look at what it prints.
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
        // waitForFinished also returns false when the program cannot start, which is why that case
        // is reported as missing.
        if (!text.waitForFinished())
            return QStringLiteral("pdftotext missing");
        // pdftotext gives some characters as their radical forms: back to the characters.
        QString out = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        out.replace(QChar(0x2ED8), QChar(0x9752)); // 青
        out.replace(QChar(0x2ED4), QChar(0x95E8)); // 门
        return out;
    }

    TestDb db{Seed::Demo};
    FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(12, 30))};
    Session session{Program::BackOffice};
    ScriptedMessages messages;
    QTemporaryDir folder;
    AppPaths paths{folder.path()};
    AppContext ctx{db.db(), clock, session, messages, paths};
};

} // namespace

class TestStockOutWindow : public QObject
{
    Q_OBJECT

private slots:
    void issueThroughThePage()
    {
        Office o;
        // Dry holds 10 cola and 6 beer. The 3 cold cola are issued at once, leaving an empty stock
        // row in the cold warehouse, and this earlier stock-out is why the page proposes ...0002.
        o.receive(kCola, "2", "10");
        o.receive(kBeer, "4.5", "6");
        o.receive(kCola, "2", "3", QStringLiteral("冷藏仓库"));
        o.ctx.service<StockOutService>().pickLine(kColdCode, kCola, QStringLiteral("3"));
        o.ctx.service<StockOutService>().save({QStringLiteral("x"), QStringLiteral("-"), QStringLiteral("吧台"), o.clock.today(),
                                              QStringLiteral("王芳"), QStringLiteral("-")});
        Tckglform window(o.ctx);
        window.show();
        QVERIFY(window.openPage(Tckglform::StockOut));
        StockOutPage *page = window.stockOutPage();
        QCOMPARE(child<QLineEdit>(page, "number")->text(), QStringLiteral("2024031501000002"));
        QCOMPARE(child<QComboBox>(page, "department")->currentText(), QStringLiteral("厨房"));
        // The stock-out page hides column 4 of its lines grid.
        QVERIFY(page->lines().view()->isColumnHidden(4));

        // Walks the picker through warehouse, keyword and category searches and its quantity
        // refusals, then adds 10 cola from dry.
        onModal<TcFormkccx>([&](TcFormkccx *picker) {
            QCOMPARE(child<QLabel>(picker, "quantityLabel")->text(), QStringLiteral("出库数量"));
            QCOMPARE(picker->listed().size(), 3); // every stock row, the empty one too
            picker->search();                     // 仓库： 干货仓库, rows at 0 hidden
            QCOMPARE(picker->listed().size(), 2);
            // The cold warehouse's only row is at 0, and search hides such rows, so nothing is
            // listed.
            picker->chooseWarehouse(1);
            QCOMPARE(picker->listed().size(), 0);
            child<QRadioButton>(picker, "byCondition")->setChecked(true);
            picker->search();
            QCOMPARE(o.messages.texts().last(), QStringLiteral("请先输入关键字。"));
            type(picker, "keyword", QStringLiteral("KL"));
            // The keyword KL matches one stock row across the warehouses.
            picker->search(); // every warehouse
            QCOMPARE(picker->listed().size(), 1);
            auto *tree = child<CategoryTree>(picker, "categories");
            QVERIFY(tree->findByName(QStringLiteral("饮料")));
            picker->showCategory(tree->currentId());
            QCOMPARE(picker->listed().size(), 3);
            picker->add();
            QCOMPARE(o.messages.texts().last(), QStringLiteral("请选择货品信息。"));
            picker->choose(0); // cola in 干货仓库
            QCOMPARE(child<QLineEdit>(picker, "price")->text(), QStringLiteral("2"));
            QCOMPARE(child<QLabel>(picker, "goodsUnit")->text(), QStringLiteral("罐"));
            const struct
            {
                const char *quantity;
                QString expected;
            } refused[] = {{"", "数量不能为空。"}, {"0", "数量必须是大于0的整数。"}, {"1.5", "数量必须是大于0的整数。"},
                           {"11", "您输入的数量超出库存，请重新录入"}};
            for (const auto &c : refused) {
                type(picker, "quantity", QString::fromLatin1(c.quantity));
                picker->add();
                QCOMPARE(o.messages.texts().last(), c.expected);
                QVERIFY(picker->isVisible());
            }
            type(picker, "quantity", QStringLiteral("10"));
            shot(picker, "stockpicker");
            picker->add();
        });
        click(page, "chooseGoods");
        QCOMPARE(page->lines().rows().size(), 1);
        // 10 × 2 = 20.
        QCOMPARE(page->lines().rows().first().amount, Decimal(20));

        o.messages.clear();
        click(page, "save");
        // The receiver is the field that the save checks here, before any supplier or handler.
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("邻料人不能为空。")});
        type(page, "receiver", QStringLiteral("张丽"));
        shot(&window, "stockoutpage");
        o.messages.clear();
        click(page, "save");
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("保存成功。")});
        QCOMPARE(page->lines().rows().size(), 0);
        QCOMPARE(child<QLineEdit>(page, "number")->text(), QStringLiteral("2024031501000003"));
        // All 10 dry cola were issued, leaving 0 units and 0 amount at price 2.
        QCOMPARE(o.stock(kCola), QStringLiteral("2/0/0"));
        QCOMPARE(IntegrityCheck::run(o.db.db()), QStringList());
    }

    void recordsEditorAndVoucher()
    {
        Office o;
        o.receive(kCola, "2", "10");
        o.receive(kBeer, "4.5", "6");
        StockOutService out = o.ctx.service<StockOutService>();
        // Issuing 4 cola and 2 beer leaves cola at 6 × 2 = 12. The document totals 4 × 2 + 2 × 4.5
        // = 17.00, printed in figures and in words.
        out.pickLine(kDryCode, kCola, QStringLiteral("4"));
        out.pickLine(kDryCode, kBeer, QStringLiteral("2"));
        const QString n = out.save({out.previewNumber(), QStringLiteral("Y-7"), QStringLiteral("厨房"), o.clock.today(), QStringLiteral("张丽"),
                                    QStringLiteral("午市")});
        QCOMPARE(o.stock(kCola), QStringLiteral("2/6/12"));

        Tckckdcx records(o.ctx);
        records.show();
        QString layout;
        QString text;
        records.setReportShower([&](report::Report &r) {
            layout = r.layout().name;
            text = o.printed(r, layout);
        });
        // Both actions need a chosen document first.
        for (const char *button : {"print", "deleteDocument"}) {
            click(records, button);
            QCOMPARE(o.messages.texts().last(), QStringLiteral("请先选择出库单号。"));
        }
        click(records, "query");
        QCOMPARE(records.documents()->rowCount(), 1);
        QCOMPARE(records.documents()->item(0, 1)->text(), QStringLiteral("厨房"));
        QCOMPARE(records.lines().rows.size(), 2);
        records.showDocument(0);
        shot(&records, "stockoutrecords");
        click(records, "print");
        QCOMPARE(layout, QStringLiteral("ckd"));
        // The expected texts are normalized the same way as printed's output, so both sides
        // compare in the NFKC form.
        for (const char *printed : {"青樾餐厅（示范店）", "出库单号：2024031501000001", "领货部门：厨房", "原始单号：Y-7", "出库数量",
                                    "壹拾柒元整", "17.00", "备注：午市", "邻料人：张丽", "库管员：系统管理员"})
            QVERIFY2(text.contains(QString::fromUtf8(printed).normalized(QString::NormalizationForm_KC)),
                     qPrintable(QString::fromUtf8(printed) + QStringLiteral("\n") + text));

        // Modify: the cola line 4 → 11 is refused (stock 6 + 4), 4 → 9 passes; the beer line goes.
        onModal<TForm108>([&](TForm108 *editor) {
            // A stock-out document opens in the editor as 领料单. The return test sees 退货单 instead.
            QCOMPARE(child<QLineEdit>(editor, "kind")->text(), QStringLiteral("领料单"));
            QCOMPARE(editor->grid()->rowCount(), 2);
            QVERIFY(editor->grid()->isColumnHidden(12));
            click(editor, "modifyMode");
            editor->removeRow(1);
            // Removing the beer line leaves the cola total at 4 × 2 = 8.
            QCOMPARE(child<QLineEdit>(editor, "total")->text(), QStringLiteral("8"));
            onModal<Tdjxgform>([&](Tdjxgform *line) {
                type(line, "quantity", QString());
                line->confirm();
                QCOMPARE(o.messages.texts().last(), QStringLiteral("数量和售价不能为空。"));
                type(line, "quantity", QStringLiteral("11"));
                line->confirm();
                // The line editor stays open after the refusal.
                QCOMPARE(o.messages.texts().last(), QStringLiteral("您输入的数量超出库存。"));
                QVERIFY(line->isVisible());
                type(line, "quantity", QStringLiteral("9"));
                shot(line, "lineeditor");
                line->confirm();
            });
            editor->grid()->setCurrentCell(0, 0);
            editor->editRow(0);
            // 9 × 2 = 18.
            QCOMPARE(child<QLineEdit>(editor, "total")->text(), QStringLiteral("18"));
            type(editor, "remark", QStringLiteral("改单"));
            shot(editor, "stockouteditor");
            o.messages.answers.enqueue(true);
            editor->confirm();
        });
        click(records, "deleteDocument");
        QCOMPARE(o.messages.texts().last(), QStringLiteral("操作成功。"));
        QCOMPARE(records.documents()->rowCount(), 0);
        // Cola 10 − 9 leaves 1 unit worth 2, and the removed beer line gives back its 2 units: 6 ×
        // 4.5 = 27.
        QCOMPARE(o.stock(kCola), QStringLiteral("2/1/2"));
        QCOMPARE(o.stock(kBeer), QStringLiteral("4.5/6/27"));
        QCOMPARE(IntegrityCheck::run(o.db.db()), QStringList());

        // Tab 2: the lines of 厨房 by this operator, printed and exported.
        child<QCheckBox>(&records, "byDepartment")->setChecked(true);
        child<QCheckBox>(&records, "byKeeper")->setChecked(true);
        click(records, "queryDetails");
        // The only line for 厨房 by this keeper is the edited cola line: 9 units worth 18.00, shown
        // in footer column 8.
        QCOMPARE(records.details().rows.size(), 1);
        QCOMPARE(records.details().footer().at(8), QStringLiteral("18.00"));
        click(records, "printDetails");
        QCOMPARE(layout, QStringLiteral("ckhz"));
        QVERIFY2(text.contains(QStringLiteral("数量:9")) && text.contains(QStringLiteral("18.00")), qPrintable(text));
        const QString file = o.folder.filePath(QStringLiteral("ck.xlsx"));
        records.exporter().setFileChooser([&] { return file; });
        click(records, "exportDetails");
        QVERIFY(QFileInfo::exists(file));
        Q_UNUSED(n);
    }

    void returnThroughThePage()
    {
        Office o;
        o.receive(kCola, "2", "10");
        Tckglform window(o.ctx);
        window.show();
        QVERIFY(window.openPage(Tckglform::Returns));
        ReturnPage *page = window.returnPage();
        // The return page hides column 6 of its lines grid.
        QVERIFY(page->lines().view()->isColumnHidden(6));
        // The default search lists the dry cola first, and 3 of them are returned.
        onModal<TcFormkccx>([&](TcFormkccx *picker) {
            picker->search();
            picker->choose(0);
            type(picker, "quantity", QStringLiteral("3"));
            picker->add();
        });
        click(page, "chooseGoods");
        QCOMPARE(page->lines().rows().size(), 1);
        o.messages.clear();
        click(page, "save");
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("供货商名称不能为空。")});
        type(page, "supplier", kSupplier);
        type(page, "handler", QStringLiteral("系统管理员"));
        type(page, "remark", QStringLiteral("破损"));
        shot(&window, "returnpage");
        o.messages.clear();
        click(page, "save");
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("保存成功。")});
        // The supplier, handler and remark stay for the next return.
        QCOMPARE(child<QLineEdit>(page, "supplier")->text(), kSupplier);
        QCOMPARE(child<QLineEdit>(page, "remark")->text(), QStringLiteral("破损"));
        // 10 − 3 leaves 7 × 2 = 14.
        QCOMPARE(o.stock(kCola), QStringLiteral("2/7/14"));

        Tthcxform query(o.ctx);
        query.show();
        QString layout, text;
        query.setReportShower([&](report::Report &r) {
            layout = r.layout().name;
            text = o.printed(r, QStringLiteral("ckhz-returns"));
        });
        click(query, "query");
        QCOMPARE(query.returns()->rowCount(), 1);
        QCOMPARE(query.returns()->item(0, 1)->text(), kSupplier);
        query.showReturn(0);
        QCOMPARE(query.lines().rows.size(), 1);
        shot(&query, "returnquery");
        click(query, "print");
        QCOMPARE(layout, QStringLiteral("ckhz"));
        // Returns print through the ckhz layout. The 6.00 is 3 × 2.
        QVERIFY2(text.contains(QStringLiteral("出库日期")) && text.contains(QStringLiteral("6.00")), qPrintable(text));
        click(query, "leave");
        // leave empties the list of returns.
        QCOMPARE(query.returns()->rowCount(), 0);

        // The return deleted through the stock-out record window's editor.
        Tckckdcx records(o.ctx);
        click(records, "query");
        records.showDocument(0);
        onModal<TForm108>([&](TForm108 *editor) {
            QCOMPARE(child<QLineEdit>(editor, "kind")->text(), QStringLiteral("退货单"));
            o.messages.answers.enqueue(true);
            click(editor, "deleteDocument");
        });
        click(records, "deleteDocument");
        QCOMPARE(o.messages.texts().last(), QStringLiteral("操作成功。"));
        // Deleting the return puts the 3 cola back: 10 × 2 = 20.
        QCOMPARE(o.stock(kCola), QStringLiteral("2/10/20"));
        QCOMPARE(IntegrityCheck::run(o.db.db()), QStringList());
    }

    // For a stock-take the picker asks for 盘点数量, takes 0, skips the stock test and hands the row
    // to its page.
    void pickerForAStockTake()
    {
        Office o;
        o.receive(kCola, "2", "10");
        TcFormkccx picker(o.ctx, PickFor::StockTake);
        QString taken;
        // In stock-take mode the picker hands the chosen row and the typed text to this taker
        // instead of adding a line.
        picker.setCountTaker([&](const StockPick &row, const QString &quantity) { taken = row.goods + QLatin1Char('/') + quantity; });
        QCOMPARE(child<QLabel>(&picker, "quantityLabel")->text(), QStringLiteral("盘点数量"));
        picker.choose(0);
        type(&picker, "quantity", QString());
        picker.add();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("数量不能为空。"));
        // Unlike stock-out, 0 is accepted for a stock-take.
        type(&picker, "quantity", QStringLiteral("0"));
        picker.add();
        QCOMPARE(taken, kCola + QStringLiteral("/0"));
        // 25 is over the 10 in stock and is still taken. The quantity typed before choose(0)
        // survives the choice.
        type(&picker, "quantity", QStringLiteral("25"));
        picker.choose(0);
        picker.add();
        QCOMPARE(taken, kCola + QStringLiteral("/25"));
    }
};

CY_TEST_MAIN(TestStockOutWindow)
#include "tst_stockoutwindow.moc"
