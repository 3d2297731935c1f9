// The settings window's menu page driven as the manager would: the category panel and grid, the
// dish grid with its filters, the add and modify windows (short name, margin, new unit, picture,
// manual code, set-up after a save), selling out and withdrawing, the production departments
// with their printers, and the menu list printed from what the grid showed last.

#include "fixtures/scriptedmessages.h"
#include "fixtures/testmain.h"
#include "fixtures/uihelpers.h"

#include "backoffice/tcdxgform.h"
#include "backoffice/menusetuppage.h"
#include "backoffice/tformxtsz.h"
#include "backoffice/tformzzbm.h"
#include "backoffice/txtcdtj.h"
#include "report/report.h"
#include "report/reportoutput.h"
#include "widgets/appcontext.h"

#include "core/apppaths.h"
#include "core/operatorservice.h"
#include "core/session.h"
#include "print/recordingprintdevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::ScriptedMessages;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// Looks a widget up by object name among all descendants of w, since findChild searches
// recursively by default. It returns null when no name matches, so a misspelled name fails at the
// first use of the pointer rather than in a comparison.
template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

// Reads the model's display text rather than the stored value, so checks see the grid's
// formatting, such as "12.00" for a price.
QString cellText(QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Gives an empty string when no widget has application focus, so a focus comparison fails cleanly
// instead of dereferencing null.
QString focused()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Chooses a combo entry by its visible text. Setting the index alone does not emit activated,
// which Qt sends only for user choices, so it is emitted by hand to run the same slots a click
// would.
void pick(QWidget *window, const char *list, const QString &text)
{
    auto *combo = child<QComboBox>(window, list);
    const int i = combo->findText(text);
    // On a missing entry QVERIFY2 records the failure and returns from this helper only; the
    // caller carries on.
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// The demonstration restaurant with the manager logged in and the menu page open; the program
// folder is a temporary one holding the shipped report layouts.
struct MenuPage
{
    // Members are built in declaration order, not in the order of this list. So db already exists
    // when loggedIn() runs, and window is built last, from ctx. The default initializer written on
    // session is ignored because this list sets it.
    MenuPage()
        : clock(QDateTime(QDate(2024, 3, 15), QTime(12, 30))), session(loggedIn()),
          window(ctx)
    {
        // The layout is copied into the temporary folder, so printMenuList can delete it without
        // touching the shipped file.
        QDir(folder.path()).mkpath(QStringLiteral("reports"));
        QFile::copy(QStringLiteral(QYCY_REPORTS_DIR "/cdlb.json"), folder.filePath(QStringLiteral("reports/cdlb.json")));
        // The context gets its print devices from this factory, so nothing reaches a real printer;
        // each device it makes reports the same two printer names.
        ctx.setPrintDevices([] {
            auto d = std::make_unique<RecordingPrintDevice>();
            d->setPrinters({QStringLiteral("厨房打印机"), QStringLiteral("CUPS-PDF")});
            return d;
        });
        window.show();
        window.openPage(TFormxtsz::Menu);
    }
    // Dereferences the lookup result directly, so it relies on the demo seed holding operator
    // "001".
    Session loggedIn()
    {
        Session s{Program::BackOffice};
        s.setOperator(*OperatorService(db.db()).findByNumber(QStringLiteral("001")));
        return s;
    }
    // These run one scalar query with optional bound parameters and convert the single result to a
    // number or to text.
    qint64 count(const QString &sql, const Params &p = {}) { return Rows::toInt64(db->scalar(sql, p)); }
    QString text(const QString &sql, const Params &p = {}) { return Rows::toText(db->scalar(sql, p)); }
    // Searches the page's current dish list, so the result is -1 when the active filter hides the
    // code. Tests look the row up again after each change instead of keeping an index.
    int dishRow(const QString &code)
    {
        for (int r = 0; r < page().dishRows().size(); ++r)
            if (page().dishRows()[r].code == code)
                return r;
        return -1;
    }
    // Dereferenced without a check; valid only because the constructor has already opened the menu
    // page.
    MenuSetupPage &page() { return *window.menuPage(); }

    // Declaration order here is also construction order: ctx is built from the members above it,
    // and window from ctx.
    TestDb db{Seed::Demo};
    FixedClock clock;
    Session session{Program::BackOffice};
    ScriptedMessages messages;
    QTemporaryDir folder;
    AppPaths paths{folder.path()};
    AppContext ctx{db.db(), clock, session, messages, paths};
    TFormxtsz window;
};

// A picture file of the given size and format in the folder.
QString pictureFile(const QTemporaryDir &dir, const QString &name, const char *format)
{
    // The size and colour are fixed whatever the name; the format argument, not the file suffix,
    // picks the encoder, so "dish.bmp" with "BMP" is a real bitmap. A failed save is not checked
    // and the path is returned anyway.
    QImage img(320, 200, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString path = dir.filePath(name);
    img.save(path, format);
    return path;
}

} // namespace

// Every slot builds its own MenuPage, so each test gets a fresh seeded database, folder and
// message log, and the slots may run in any order.
class TestMenuPage : public QObject
{
    Q_OBJECT

private slots:
    // Opening the page fills both grids; a category click filters the dishes and "刷新" brings
    // all back; what is shown decides what "打印" prints.
    void gridsAndFilters()
    {
        MenuPage p;
        QCOMPARE(p.window.currentPage(), TFormxtsz::Menu);
        MenuSetupPage &w = p.page();
        // The first argument of menuFooterText picks the grid: false for categories, true for
        // dishes. Column 0 holds the label and column 1 the count, which is 6 categories and 40
        // dishes from the seed.
        QCOMPARE(w.categoryRows().size(), 6);
        QCOMPARE(w.menuFooterText(false, 0), QStringLiteral("合计："));
        QCOMPARE(w.menuFooterText(false, 1), QStringLiteral("6"));
        auto *grid = child<QTableView>(&w, "dishGrid");
        // The later checks show what some columns hold: 3 is the category name, 5 the price, and 9
        // and 10 the two flags that selling out and withdrawing set.
        QCOMPARE(grid->model()->columnCount(), 14);
        QCOMPARE(grid->model()->rowCount(), 40);
        QCOMPARE(w.menuFooterText(true, 0), QStringLiteral("合计"));
        QCOMPARE(w.menuFooterText(true, 1), QStringLiteral("40"));
        QCOMPARE(cellText(grid, 0, 5), QStringLiteral("12.00"));
        QCOMPARE(cellText(grid, 0, 3), QStringLiteral("凉菜"));
        // The edit panel stays hidden until add or modify opens it.
        QVERIFY(child<QGroupBox>(&w, "categoryPanel")->isHidden());

        // Clicking category row 5 narrows the grid to six dishes and records a Category filter.
        // Refresh resets both the rows and the filter, and the print test relies on that filter.
        w.categoryClicked(5);
        QCOMPARE(w.dishRows().size(), 6);
        QCOMPARE(w.menuListFilter().kind, MenuListFilter::Kind::Category);
        test::click(w, "refreshDishes");
        QCOMPARE(w.dishRows().size(), 40);
        QCOMPARE(w.menuListFilter().kind, MenuListFilter::Kind::All);

        // The handler is set up before the click because the click opens the keyword dialog
        // modally; it types the keyword and accepts.
        test::onModal<QDialog>([](QDialog *ask) {
            QCOMPARE(ask->windowTitle(), QStringLiteral("关键字查询"));
            ask->findChild<QLineEdit *>(QStringLiteral("edit"))->setText(QStringLiteral("鸡"));
            ask->accept();
        });
        test::click(w, "findDish");
        QCOMPARE(w.dishRows().size(), 4);
        QCOMPARE(w.menuListFilter().value, QStringLiteral("鸡"));
        // A string full of quotes and SQL syntax finds nothing and raises no message, so the
        // keyword is matched as literal text.
        w.searchDishes(QStringLiteral("%' or 1=1 --"));
        QVERIFY(w.dishRows().isEmpty());
        QVERIFY(p.messages.texts().isEmpty());
    }

    // The category panel: add with a colour, refusals keep the panel open on the field, modify
    // refuses another category's name; delete refuses a category with dishes.
    void categoryPanel()
    {
        MenuPage p;
        MenuSetupPage &w = p.page();
        auto *panel = child<QGroupBox>(&w, "categoryPanel");
        // Waiting for activation makes the focus checks below read this window rather than an
        // empty name.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        test::click(w, "addCategory");
        QVERIFY(panel->isVisible());
        QCOMPARE(child<QLabel>(&w, "categoryMode")->text(), QStringLiteral("添加模式"));
        QCOMPARE(focused(), QStringLiteral("categoryCode"));
        child<QLineEdit>(&w, "categoryCode")->setText(QStringLiteral("07"));
        child<QLineEdit>(&w, "categoryName")->setText(QStringLiteral("热菜"));
        // A name already used by another category is refused. The panel stays open and focus moves
        // to the name field, while the code typed earlier is kept.
        test::click(w, "confirmCategory");
        QCOMPARE(p.messages.last(), QStringLiteral("录入的分类名称重复请重新编号。"));
        QVERIFY(panel->isVisible());
        QCOMPARE(focused(), QStringLiteral("categoryName"));

        child<QLineEdit>(&w, "categoryName")->setText(QStringLiteral("甜品"));
        child<QCheckBox>(&w, "categoryPurchased")->setChecked(true);
        // The colour 0x11, 0x22, 0x33 is stored as "$00332211": a zero byte, then blue, green and
        // red, as the query after the save shows.
        w.setCategoryColour(QColor(0x11, 0x22, 0x33));
        test::click(w, "confirmCategory");
        QCOMPARE(p.messages.last(), QStringLiteral("保存成功。"));
        QVERIFY(panel->isHidden());
        QCOMPARE(w.categoryRows().size(), 7);
        QCOMPARE(p.text(QStringLiteral("select ysfl from cdfl where cdfl_bh = '07'")), QStringLiteral("$00332211"));

        // Modify: the double-clicked row, code fixed; a standard colour is stored by its name.
        w.categoryDoubleClicked(6);
        // Modify acts on the last double-clicked row, here the category just added. Its code field
        // is disabled, so only the name and colour can change.
        test::click(w, "modifyCategory");
        QCOMPARE(child<QLabel>(&w, "categoryMode")->text(), QStringLiteral("修改模式"));
        QVERIFY(!child<QLineEdit>(&w, "categoryCode")->isEnabled());
        QCOMPARE(focused(), QStringLiteral("categoryName"));
        // The colour button shows the stored text of the current colour.
        QCOMPARE(child<QPushButton>(&w, "categoryColour")->text(), QStringLiteral("$00332211"));
        child<QLineEdit>(&w, "categoryName")->setText(QStringLiteral("凉菜"));
        test::click(w, "confirmCategory");
        QCOMPARE(p.messages.last(), QStringLiteral("录入的分类名称重复请重新编号。"));
        child<QLineEdit>(&w, "categoryName")->setText(QStringLiteral("甜点"));
        // A standard colour is stored by name ("clRed") instead of in the hex form.
        w.setCategoryColour(Qt::red);
        test::click(w, "confirmCategory");
        QCOMPARE(p.messages.last(), QStringLiteral("修改成功。"));
        QCOMPARE(p.text(QStringLiteral("select ysfl from cdfl where cdfl_bh = '07'")), QStringLiteral("clRed"));

        // Delete acts on the grid's current row, not on the double-clicked one. Row 0 has dishes
        // and is refused; row 6, the empty category just added, is removed, bringing the count
        // back to six.
        auto *categories = child<QTableView>(&w, "categoryGrid");
        categories->setCurrentIndex(categories->model()->index(0, 0));
        test::click(w, "deleteCategory");
        QCOMPARE(p.messages.last(), QStringLiteral("该分类名称已使用不能删除。"));
        categories->setCurrentIndex(categories->model()->index(6, 0));
        test::click(w, "deleteCategory");
        QCOMPARE(p.messages.last(), QStringLiteral("删除成功。"));
        QCOMPARE(w.categoryRows().size(), 6);
    }

    // "菜单添加": the next code, Enter moving on, the short name built on entering its field, the
    // margin following the cost only, a new unit, a picture, and the set-up after a save.
    void addDishWindow()
    {
        MenuPage p;
        QTemporaryDir pictures;
        // The window is built directly and saves pictures under the program folder's "images". Its
        // code 0041 follows the forty seeded dishes and stays locked until manual code is ticked.
        Txtcdtj w(p.ctx, p.folder.filePath(QStringLiteral("images")));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("菜单添加"));
        auto *code = child<QLineEdit>(&w, "code");
        QCOMPARE(code->text(), QStringLiteral("0041"));
        QVERIFY(!code->isEnabled());

        // Picking a category moves focus on to the name field.
        pick(&w, "category", QStringLiteral("热菜"));
        QCOMPARE(focused(), QStringLiteral("name"));
        child<QLineEdit>(&w, "name")->setText(QStringLiteral("A可乐"));
        // Return moves focus to the short name, and entering that field builds it: "A可乐" gives
        // "A可乐KL", which is the name followed by two letters.
        QTest::keyClick(child<QLineEdit>(&w, "name"), Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("shortName"));
        QCOMPARE(child<QLineEdit>(&w, "shortName")->text(), QStringLiteral("A可乐KL"));

        // keyClicks is used so validators and edit signals fire as they do when typing. The margin
        // is price minus cost, 38.00 − 12.50 = 25.50. Changing the price to 40 afterwards leaves
        // 25.50 in place, because only a cost edit recomputes it.
        auto *price = child<QLineEdit>(&w, "price");
        price->selectAll();
        QTest::keyClicks(price, QStringLiteral("38.00"));
        auto *cost = child<QLineEdit>(&w, "cost");
        cost->selectAll();
        QTest::keyClicks(cost, QStringLiteral("12.50"));
        QCOMPARE(child<QLineEdit>(&w, "margin")->text(), QStringLiteral("25.50"));
        price->selectAll();
        QTest::keyClicks(price, QStringLiteral("40"));
        QCOMPARE(child<QLineEdit>(&w, "margin")->text(), QStringLiteral("25.50"));
        // The money fields take no more than 999 999.99.
        price->selectAll();
        // Eight digits are typed, but the validator takes no more than six before the point;
        // setText restores a valid price for the save below.
        QTest::keyClicks(price, QStringLiteral("12345678"));
        QVERIFY(price->text().size() <= 6);
        price->setText(QStringLiteral("38.00"));

        // The points field is shown only while commission is ticked; its value, 5, is stored with
        // the dish.
        auto *commission = child<QCheckBox>(&w, "commission");
        QVERIFY(child<QLineEdit>(&w, "commissionPoints")->isHidden());
        commission->setChecked(true);
        QVERIFY(child<QLineEdit>(&w, "commissionPoints")->isVisible());
        child<QLineEdit>(&w, "commissionPoints")->setText(QStringLiteral("5"));

        // Save checks the unit before the department, so each click reports only the first missing
        // field. Add unit swaps the unit list for a free-text field.
        test::click(w, "save");
        QCOMPARE(p.messages.last(), QStringLiteral("计价单位不能为空。"));
        test::click(w, "addUnit");
        QVERIFY(child<QLineEdit>(&w, "newUnit")->isVisible());
        QVERIFY(child<QComboBox>(&w, "unit")->isHidden());
        child<QLineEdit>(&w, "newUnit")->setText(QStringLiteral("小份"));
        test::click(w, "save");
        QCOMPARE(p.messages.last(), QStringLiteral("制作部门不能为空。"));
        pick(&w, "department", QStringLiteral("厨房"));

        // A missing file is refused with a message. The 320×200 bitmap is accepted, scaled to
        // 800×600, and written as JPEG under "images" with its suffix changed.
        QVERIFY(!w.choosePicture(pictures.filePath(QStringLiteral("none.jpg"))));
        QVERIFY(p.messages.last().startsWith(QStringLiteral("文件不是可以读取的图片：")));
        QVERIFY(w.choosePicture(pictureFile(pictures, QStringLiteral("dish.bmp"), "BMP")));
        QCOMPARE(w.picture().size(), QSize(800, 600));
        QVERIFY(QFile::exists(p.folder.filePath(QStringLiteral("images/dish.jpg"))));

        test::click(w, "save");
        QCOMPARE(p.messages.last(), QStringLiteral("保存成功。"));
        // The saved row keeps the category's code (02) rather than its name. It also holds the
        // typed unit, the short name, the commission points and the JPEG picture bytes, and the
        // new unit is added once to the unit table.
        Rows r = p.db->query(QStringLiteral("select cd_mc, fl_bh, cd_dw, jpmc, tcds, cd_tp, sftc from cdxm where cd_bh = '0041'"));
        QVERIFY(r.first());
        QCOMPARE(r.text(0), QStringLiteral("A可乐"));
        QCOMPARE(r.text(1), QStringLiteral("02"));
        QCOMPARE(r.text(2), QStringLiteral("小份"));
        QCOMPARE(r.text(3), QStringLiteral("A可乐KL"));
        QCOMPARE(r.decimal(4), Decimal(5));
        QCOMPARE(QImage::fromData(r.value(5).toByteArray(), "JPEG").size(), QSize(800, 600));
        QCOMPARE(p.count(QStringLiteral("select count(*) from cddw where dwmc = '小份'")), 1);

        // Set up again: the next code, the unit list back with the new unit, the rest kept.
        QCOMPARE(code->text(), QStringLiteral("0042"));
        // After a save the window sets up again: the code moves on to 0042, and the unit list
        // returns holding the new unit but with nothing chosen, so the next save fails on the
        // unit. The kept name then fails as a duplicate, with focus moved to the name.
        QVERIFY(child<QComboBox>(&w, "unit")->isVisibleTo(&w));
        QVERIFY(child<QComboBox>(&w, "unit")->findText(QStringLiteral("小份")) >= 0);
        QCOMPARE(child<QLineEdit>(&w, "name")->text(), QStringLiteral("A可乐"));
        test::click(w, "save");
        QCOMPARE(p.messages.last(), QStringLiteral("计价单位不能为空。"));
        pick(&w, "unit", QStringLiteral("份"));
        test::click(w, "save");
        QCOMPARE(p.messages.last(), QStringLiteral("输入的菜单名称重复。"));
        QCOMPARE(focused(), QStringLiteral("name"));

        // A typed code that is taken: refused, the code focused and selected.
        child<QLineEdit>(&w, "name")->setText(QStringLiteral("B可乐"));
        // Ticking manual code enables the code field. A taken code is refused, and its text is
        // left selected so that typing replaces it.
        child<QCheckBox>(&w, "manualCode")->setChecked(true);
        QVERIFY(code->isEnabled());
        code->setText(QStringLiteral("0007"));
        test::click(w, "save");
        QCOMPARE(p.messages.last(), QStringLiteral("菜单编号重复，请重新编号。"));
        QCOMPARE(focused(), QStringLiteral("code"));
        QCOMPARE(code->selectedText(), QStringLiteral("0007"));
        // B001 saves, and the field keeps it. The service still previews 0042, so a code outside
        // the numeric series does not move the generated sequence on.
        code->setText(QStringLiteral("B001"));
        test::click(w, "save");
        QCOMPARE(p.count(QStringLiteral("select count(*) from cdxm where cd_bh = 'B001'")), 1);
        // A typed code of another shape leaves the generated codes as they were.
        QCOMPARE(p.messages.last(), QStringLiteral("保存成功。"));
        QCOMPARE(code->text(), QStringLiteral("B001"));
        QCOMPARE(p.ctx.service<MenuSetupService>().previewDishCode(), QStringLiteral("0042"));
    }

    // "菜单修改": filled from the row, sold out and withdrawn set back here only; the page asks
    // before it sells out, withdraws or deletes, and refuses to delete a dish on a table's lines.
    void modifySellOutWithdraw()
    {
        MenuPage p;
        MenuSetupPage &w = p.page();
        auto *grid = child<QTableView>(&w, "dishGrid");
        // The current row is set again before each action, so every click acts on 0002 whatever
        // the last grid reload did with the selection.
        grid->setCurrentIndex(grid->model()->index(p.dishRow(QStringLiteral("0002")), 0));
        // Each queued answer replies to the next confirmation, and the question itself becomes the
        // last recorded message; after both confirmations, columns 9 and 10 read the same.
        p.messages.answers << true;
        test::click(w, "sellOutDish");
        QCOMPARE(p.messages.last(), QStringLiteral("确认要沽清该菜单吗？"));
        grid->setCurrentIndex(grid->model()->index(p.dishRow(QStringLiteral("0002")), 0));
        p.messages.answers << true;
        test::click(w, "withdrawDish");
        QCOMPARE(p.messages.last(), QStringLiteral("确认要停用该菜单吗？"));
        QCOMPARE(cellText(grid, p.dishRow(QStringLiteral("0002")), 9), QStringLiteral("是"));
        QCOMPARE(cellText(grid, p.dishRow(QStringLiteral("0002")), 10), QStringLiteral("是"));

        grid->setCurrentIndex(grid->model()->index(p.dishRow(QStringLiteral("0002")), 0));
        // The handler is registered before modifyDish because the modify window opens modally. It
        // starts loaded from the row with the code locked and sold out ticked, and clearing both
        // flags here is the only way to set them back.
        test::onModal<Tcdxgform>([&](Tcdxgform *m) {
            QCOMPARE(m->windowTitle(), QStringLiteral("菜单修改"));
            QCOMPARE(child<QLineEdit>(m, "code")->text(), QStringLiteral("0002"));
            QVERIFY(!child<QLineEdit>(m, "code")->isEnabled());
            QCOMPARE(child<QComboBox>(m, "department")->currentText(), QStringLiteral("厨房"));
            QVERIFY(child<QCheckBox>(m, "soldOut")->isChecked());
            child<QCheckBox>(m, "soldOut")->setChecked(false);
            child<QCheckBox>(m, "withdrawn")->setChecked(false);
            child<QLineEdit>(m, "price")->setText(QStringLiteral("17.50"));
            test::click(m, "save");
        });
        // After the save the grid shows the new price and both flags cleared.
        test::click(w, "modifyDish");
        QCOMPARE(p.messages.last(), QStringLiteral("保存成功。"));
        const int row = p.dishRow(QStringLiteral("0002"));
        QCOMPARE(cellText(grid, row, 5), QStringLiteral("17.50"));
        QCOMPARE(cellText(grid, row, 9), QStringLiteral("否"));
        QCOMPARE(cellText(grid, row, 10), QStringLiteral("否"));

        // No: nothing happens. Yes on a dish on A02's lines: refused.
        grid->setCurrentIndex(grid->model()->index(p.dishRow(QStringLiteral("0007")), 0));
        // A false answer stops the delete with no further message. The true answer reaches the
        // check for order lines, which refuses, so the dish count stays 40.
        p.messages.answers << false;
        test::click(w, "deleteDish");
        grid->setCurrentIndex(grid->model()->index(p.dishRow(QStringLiteral("0007")), 0));
        p.messages.answers << true;
        test::click(w, "deleteDish");
        QCOMPARE(p.messages.last(), QStringLiteral("该菜单已有点单记录，不能删除，可以停用。"));
        QCOMPARE(p.count(QStringLiteral("select count(*) from cdxm")), 40);
    }

    // "制作部门": the next code, manual codes, the printers stored by "保存", the notice for a
    // printer not registered for kitchen tickets, picking a row, and refusals.
    void departmentWindow()
    {
        MenuPage p;
        // The printer list is passed in directly. With two seeded departments the next code is
        // zz0003, and the printer area stays disabled until hasPrinter is ticked.
        TFormzzbm w(p.ctx, {QStringLiteral("厨房打印机"), QStringLiteral("CUPS-PDF")});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("制作部门"));
        QCOMPARE(child<QLineEdit>(&w, "code")->text(), QStringLiteral("zz0003"));
        QCOMPARE(w.rows().size(), 2);
        QCOMPARE(w.footerText(0), QStringLiteral("合计："));
        QVERIFY(!child<QGroupBox>(&w, "printerArea")->isEnabled());

        child<QLineEdit>(&w, "name")->setText(QStringLiteral("面点"));
        child<QCheckBox>(&w, "hasPrinter")->setChecked(true);
        QVERIFY(child<QGroupBox>(&w, "printerArea")->isEnabled());
        // With a printer ticked but no main printer chosen, the save is refused. The standby
        // printer is typed as free text that is not in the list.
        test::click(w, "save");
        QCOMPARE(p.messages.last(), QStringLiteral("请选择主打印机。"));
        pick(&w, "mainPrinter", QStringLiteral("CUPS-PDF"));
        child<QComboBox>(&w, "standbyPrinter")->setEditText(QStringLiteral("别的打印机"));
        test::click(w, "save");
        // The notice does not stop the save: both printer names are stored under zz0003, and the
        // code moves on to zz0004.
        QCOMPARE(p.messages.last(), QStringLiteral("该打印机还没有登记为后厨传菜单打印机，后厨单将不会打印。"));
        QCOMPARE(p.text(QStringLiteral("select dyja from zzbmb where bmbh = 'zz0003'")), QStringLiteral("CUPS-PDF"));
        QCOMPARE(p.text(QStringLiteral("select dyjb from zzbmb where bmbh = 'zz0003'")), QStringLiteral("别的打印机"));
        QCOMPARE(child<QLineEdit>(&w, "code")->text(), QStringLiteral("zz0004"));

        // Modify and remove need a picked row; without one each gives its prompt.
        test::click(w, "modify");
        QCOMPARE(p.messages.last(), QStringLiteral("请双击列表中的名称再修改。"));
        test::click(w, "remove");
        QCOMPARE(p.messages.last(), QStringLiteral("请双击列表中的名称再删除。"));

        // Manual code empties the code field and focuses it. Clearing the log first makes the
        // empty-check prove that a save without a printer raises no message at all.
        child<QCheckBox>(&w, "manualCode")->setChecked(true);
        QVERIFY(child<QLineEdit>(&w, "code")->text().isEmpty());
        QCOMPARE(focused(), QStringLiteral("code"));
        child<QLineEdit>(&w, "code")->setText(QStringLiteral("zz0100"));
        child<QLineEdit>(&w, "name")->setText(QStringLiteral("烧烤"));
        child<QCheckBox>(&w, "hasPrinter")->setChecked(false);
        p.messages.clear();
        test::click(w, "save");
        QVERIFY(p.messages.texts().isEmpty());
        QCOMPARE(p.count(QStringLiteral("select count(*) from zzbmb where bmbh = 'zz0100'")), 1);

        // A row picked: its fields; modify to a registered printer; a used department stays.
        w.rowClicked(0);
        // Clicking a row loads its name, printer flag and main printer. Removing the first
        // department is confirmed, then refused because dishes use it. Row 2 renamed to an
        // existing name is refused too.
        QCOMPARE(child<QLineEdit>(&w, "name")->text(), QStringLiteral("厨房"));
        QVERIFY(child<QCheckBox>(&w, "hasPrinter")->isChecked());
        QCOMPARE(child<QComboBox>(&w, "mainPrinter")->currentText(), QStringLiteral("厨房打印机"));
        p.messages.answers << true;
        test::click(w, "remove");
        QCOMPARE(p.messages.last(), QStringLiteral("该制作部门已被菜单使用，不能删除。"));
        w.rowClicked(2);
        child<QLineEdit>(&w, "name")->setText(QStringLiteral("吧台"));
        test::click(w, "modify");
        QCOMPARE(p.messages.last(), QStringLiteral("输入的部门名称已存在，请重新录入。"));
    }

    // A refusal naming a field puts the focus on that field in each window of the menu page.
    void refusalsFocusTheirField_data()
    {
        // Each row gives the window to drive, the refusal expected, and the widget that must then
        // hold focus.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("category without code") << "category" << "分类编号不能为空。" << "categoryCode";
        QTest::newRow("dish renamed to nothing") << "modify-dish" << "菜单名称不能为空。" << "name";
        QTest::newRow("dish with an empty new unit") << "new-unit" << "计价单位不能为空。" << "newUnit";
        QTest::newRow("department printer not chosen") << "department-printer" << "请选择主打印机。" << "mainPrinter";
        QTest::newRow("department code taken") << "department-code" << "部门编号不能重复，请重新录入。" << "code";
    }
    void refusalsFocusTheirField()
    {
        QFETCH(QString, where);
        QFETCH(QString, text);
        QFETCH(QString, field);
        MenuPage p;
        // setText skips key events, which is enough here because only the value the save reads
        // matters.
        auto type = [](QWidget *w, const char *name, const QString &value) { child<QLineEdit>(w, name)->setText(value); };
        // window owns the dialogs created below; the page branch uses a form owned by the fixture
        // and leaves window empty.
        std::unique_ptr<QDialog> window;
        QWidget *form = nullptr;
        if (where == QLatin1String("category")) {
            form = &p.page();
            // addCategory opens the panel with an empty code. The name is filled so the code is
            // the first field that fails.
            p.page().addCategory();
            type(form, "categoryName", QStringLiteral("甜品"));
        } else if (where == QLatin1String("modify-dish")) {
            // The first dish is loaded and its name set to a single space, and the expected
            // refusal shows that a blank name counts as empty.
            auto *w = new Tcdxgform(p.ctx, p.folder.filePath(QStringLiteral("images")));
            w->load(p.page().dishRows().value(0));
            type(w, "name", QStringLiteral(" "));
            window.reset(w);
        } else if (where == QLatin1String("new-unit")) {
            // addUnit leaves the new-unit field empty, so saving with a name fails on the unit.
            auto *w = new Txtcdtj(p.ctx, p.folder.filePath(QStringLiteral("images")));
            type(w, "name", QStringLiteral("新菜"));
            test::click(w, "addUnit");
            window.reset(w);
        } else {
            // Rows ending in "printer" tick hasPrinter without choosing a main printer. The others
            // type zz0001, which the expected refusal shows is already used.
            auto *w = new TFormzzbm(p.ctx, {QStringLiteral("CUPS-PDF")});
            type(w, "name", QStringLiteral("面点"));
            if (where.endsWith(QLatin1String("printer"))) {
                child<QCheckBox>(w, "hasPrinter")->setChecked(true);
            } else {
                child<QCheckBox>(w, "manualCode")->setChecked(true);
                type(w, "code", QStringLiteral("zz0001"));
            }
            window.reset(w);
        }
        if (window)
            form = window.get();
        // The button clicked depends on the form; the returned focus name is compared with the
        // expected field, and the refusal text with the last message.
        QCOMPARE(test::focusAfterClicking(form, where == QLatin1String("category") ? "confirmCategory" : "save"), field);
        QCOMPARE(p.messages.last(), text);
    }

    // "打印": the menu list of what the grid shows, printed as the preview would; a missing
    // layout file is said, not previewed empty.
    void printMenuList()
    {
        MenuPage p;
        MenuSetupPage &w = p.page();
        QStringList lines;
        int pages = 0;
        // The shower stands in for the preview: it prints the report to a local recording device
        // and keeps the first document's lines and page count.
        w.setReportShower([&](report::Report &r) {
            RecordingPrintDevice device;
            QString error;
            QVERIFY(report::printReport(r, device, &error));
            lines = device.documents().constFirst().lines();
            pages = device.documents().constFirst().pages;
        });
        // All forty dishes fill two pages with six subtotal lines, one for each category.
        test::click(w, "printMenu");
        QCOMPARE(pages, 2);
        QVERIFY(lines.contains(QStringLiteral("菜单列表")));
        QVERIFY(lines.contains(QStringLiteral("合计：40")));
        QCOMPARE(lines.filter(QStringLiteral("小计：")).size(), 6);

        // Printing follows the last filter: category row 5 gives one page of six dishes, and the
        // keyword search then gives four.
        w.categoryClicked(5);
        test::click(w, "printMenu");
        QCOMPARE(pages, 1);
        QVERIFY(lines.contains(QStringLiteral("酒水")));
        QVERIFY(lines.contains(QStringLiteral("合计：6")));

        w.searchDishes(QStringLiteral("鸡"));
        test::click(w, "printMenu");
        QVERIFY(lines.contains(QStringLiteral("合计：4")));

        // With the layout file gone the shower is never called, so lines stay empty, and the
        // message names the missing path.
        QFile::remove(p.folder.filePath(QStringLiteral("reports/cdlb.json")));
        lines.clear();
        test::click(w, "printMenu");
        QVERIFY(lines.isEmpty());
        QCOMPARE(p.messages.last(), QStringLiteral("报表模板文件不存在：") + p.folder.filePath(QStringLiteral("reports/cdlb.json")));
    }
};

CY_TEST_MAIN(TestMenuPage)
#include "tst_menupage.moc"
