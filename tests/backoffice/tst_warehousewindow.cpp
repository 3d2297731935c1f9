// The warehouse window as the manager drives it: the page buttons and their rights, the category
// tree and its window, the goods page with its pickers and short names, the warehouse and
// supplier pages, the name lookups of the document pages, and what two back offices adding at
// once get.

#include "fixtures/scriptedmessages.h"
#include "fixtures/testmain.h"
#include "fixtures/uihelpers.h"

#include "backoffice/warehouse/goodspage.h"
#include "backoffice/warehouse/supplierpage.h"
#include "backoffice/warehouse/tckglform.h"
#include "backoffice/warehouse/tformflcx.h"
#include "backoffice/warehouse/tformspfl.h"
#include "backoffice/warehouse/warehouselookups.h"
#include "backoffice/warehouse/warehousepage.h"
#include "office/goodscategoryservice.h"
#include "office/warehousemasterservice.h"
#include "widgets/appcontext.h"
#include "widgets/categorytree.h"
#include "widgets/inputdialog.h"
#include "widgets/spreadsheetexport.h"

#include "core/apppaths.h"
#include "core/errors.h"
#include "core/integritycheck.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::click;
using cy::test::focusAfterClicking;
using cy::test::onModal;
using cy::test::ScriptedMessages;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// Builds a back-office session for the operator with number `op`; the lookup result is
// dereferenced unchecked, so the number must exist in the seeded operators, as "001" and "002" do
// in the demonstration data.
Session loggedIn(Database &db, const QString &op)
{
    Session s{Program::BackOffice};
    s.setOperator(*OperatorService(db).findByNumber(op));
    return s;
}

// One back office on the demonstration database, logged in as `op`, with the warehouse window.
struct Office
{
    // The constructor's `session` initializer replaces the member's default one, so the window
    // sees the logged-in operator. Members are built in declaration order, and `ctx` holds `db`,
    // `clock`, `session`, `messages` and `paths`, all declared above it; `window` is built last
    // from `ctx`. Moving a member below one that uses it would hand out an unbuilt object.
    explicit Office(TestDb &database, const QString &op = QStringLiteral("001"))
        : db(database), session(loggedIn(db.db(), op)), window(ctx)
    {
    }
    // Runs a one-value query and converts it to a 64-bit integer; the tests use it both for counts
    // and for single IDs.
    qint64 count(const QString &sql, const Params &p = {}) { return Rows::toInt64(db->scalar(sql, p)); }
    QString text(const QString &sql, const Params &p = {}) { return db->scalar(sql, p).toString(); }
    // Looks a category up by its exact name, converted from UTF-8 so that Chinese literals can be
    // passed as plain C strings.
    qint64 categoryId(const char *name)
    {
        return count(QStringLiteral("select ID from spflb where flmc = :n"), {{"n", QString::fromUtf8(name)}});
    }
    // Each call asks the context for a service bound to this office's database, clock and session,
    // so its rights checks follow the logged-in operator.
    WarehouseMasterService service() { return ctx.service<WarehouseMasterService>(); }

    TestDb &db;
    // A fixed clock at 15 March 2024 is why every drawn number in these tests is expected to start
    // with 20240315.
    FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(12, 30))};
    Session session{Program::BackOffice};
    ScriptedMessages messages;
    // The temporary folder is the application folder; it holds no start picture, which the first
    // test relies on.
    QTemporaryDir folder;
    AppPaths paths{folder.path()};
    AppContext ctx{db.db(), clock, session, messages, paths};
    Tckglform window;
};

// Finds a descendant widget by object name; it returns null when nothing matches, and callers
// dereference the result directly, so a renamed widget makes the test crash rather than fail.
template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

// Sets the text programmatically, which in Qt emits textChanged but not textEdited; code that
// reacts only to user edits is not triggered by this.
void type(QWidget *page, const char *field, const QString &text)
{
    child<QLineEdit>(page, field)->setText(text);
}

QString fieldText(QWidget *page, const char *field)
{
    return child<QLineEdit>(page, field)->text();
}

// Fills every goods field with a valid value; the category as chosen in the picker.
void fillGoods(GoodsPage *page, const QString &name)
{
    // The name goes first so that later steps deriving the short name from it see the intended
    // text.
    type(page, "name", name);
    // The short name is preset to X, so any other value read back later shows it was rewritten on
    // focus.
    type(page, "shortName", QStringLiteral("X"));
    // Only the text of the category is set; its ID is not picked here.
    type(page, "category", QStringLiteral("碳酸饮料"));
    type(page, "brand", QStringLiteral("可口可乐"));
    type(page, "spec", QStringLiteral("330ml"));
    type(page, "unit", QStringLiteral("罐"));
    type(page, "price", QStringLiteral("2.5"));
    type(page, "origin", QStringLiteral("上海"));
    type(page, "location", QStringLiteral("A-01"));
    type(page, "remark", QStringLiteral("-"));
}

// Same order as the `opened` pages in pagesFollowTheRights, which pairs them by index; its loop
// bound of 9 equals this array's length.
const char *const kButtons[] = {"pageStockIn", "pageReturns", "pageStockOut", "pageStockQuery", "pageStockTake",
                                "pageGoods",   "pageSuppliers", "pageAccounts", "pageWarehouses"};

} // namespace

class TestWarehouseWindow : public QObject
{
    Q_OBJECT

private slots:
    // 001 opens every page; 002 is refused at every button and the page stays; the services
    // refuse 002 as well, whoever calls them.
    void pagesFollowTheRights()
    {
        // Each test seeds its own demonstration database, so counts such as 21 goods, 2 warehouses
        // and 3 suppliers hold at the start of every test.
        TestDb db(Seed::Demo);
        Office manager(db);
        QCOMPARE(manager.window.windowTitle(), QStringLiteral("仓库管理"));
        QCOMPARE(manager.window.currentPage(), Tckglform::Start);
        QCOMPARE(child<QLabel>(&manager.window, "operatorCaption")->text(), QStringLiteral("操作人："));
        QCOMPARE(child<QLabel>(&manager.window, "operator")->text(), manager.session.op().name);
        // No text/ckgl.bmp in the folder: an empty page and no message.
        QVERIFY(child<QLabel>(&manager.window, "startPicture")->pixmap().isNull());
        const Tckglform::Page opened[] = {Tckglform::StockIn,    Tckglform::Returns,   Tckglform::StockOut,
                                          Tckglform::StockQuery, Tckglform::StockTake, Tckglform::Goods,
                                          Tckglform::Suppliers,  Tckglform::Accounts,  Tckglform::Warehouses};
        // Clicks each button in turn and expects its page; the pages stay loaded, so the row
        // counts below are read after all of them were opened.
        for (int i = 0; i < 9; ++i) {
            click(manager.window, kButtons[i]);
            QCOMPARE(manager.window.currentPage(), opened[i]);
        }
        QVERIFY(manager.messages.texts().isEmpty());
        QCOMPARE(manager.window.goodsPage()->rows().size(), 21);
        QCOMPARE(manager.window.warehousePage()->rows().size(), 2);
        QCOMPARE(manager.window.supplierPage()->rows().size(), 3);
        // The exit button on a page returns the window to the start page.
        click(manager.window.warehousePage(), "exit");
        QCOMPARE(manager.window.currentPage(), Tckglform::Start);

        // The cashier shares the same database, so it sees the same two warehouses as the manager.
        Office cashier(db, QStringLiteral("002"));
        for (const char *button : kButtons) {
            click(cashier.window, button);
            QCOMPARE(cashier.window.currentPage(), Tckglform::Start);
        }
        // Nine buttons give exactly nine copies of the refusal, one for each click.
        QCOMPARE(cashier.messages.texts(), QStringList(9, QStringLiteral("你没有该项操作的权限。")));
        // Refusal is checked in the services too, not only at the buttons: each of these calls
        // throws for 002.
        QVERIFY_THROWS_EXCEPTION(UserError, cashier.service().goods());
        QVERIFY_THROWS_EXCEPTION(UserError, cashier.service().deleteWarehouse(QStringLiteral("20240315001")));
        QVERIFY_THROWS_EXCEPTION(UserError, cashier.service().supplierNames(NameLookupFor::StockIn));
        QVERIFY_THROWS_EXCEPTION(UserError, cashier.ctx.service<GoodsCategoryService>().addChild(0, QStringLiteral("新")));
        // Still two warehouses after the refused delete.
        QCOMPARE(cashier.count(QStringLiteral("select count(*) from ckb")), 2);
    }

    // Top-level categories in ID order, each parent's newest child first, a category whose
    // parent is missing at the top level, images by children and expansion, the subtree.
    void categoryTreeShape()
    {
        CategoryTree tree;
        // Rows are (ID, name, parent ID); parent 0 marks a top-level node, and parent 99 is absent
        // from the list.
        tree.load({{1, QStringLiteral("饮料"), 0},
                   {2, QStringLiteral("肉类"), 0},
                   {5, QStringLiteral("孤儿"), 99},
                   {3, QStringLiteral("碳酸饮料"), 1},
                   {4, QStringLiteral("酒水"), 1},
                   {6, QStringLiteral("啤酒"), 4}});
        // IDs 1 and 2 plus orphan 5 give three top-level nodes, the orphan last.
        QCOMPARE(tree.topLevelItemCount(), 3);
        QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("饮料"));
        QCOMPARE(tree.topLevelItem(1)->text(0), QStringLiteral("肉类"));
        QCOMPARE(tree.topLevelItem(2)->text(0), QStringLiteral("孤儿"));
        // Under 饮料, child 4 (酒水) comes before child 3 (碳酸饮料), the higher ID first.
        QCOMPARE(tree.node(1)->child(0)->text(0), QStringLiteral("酒水"));
        QCOMPARE(tree.node(1)->child(1)->text(0), QStringLiteral("碳酸饮料"));
        // Depth first in display order: 1, then its first child 4 and that child's child 6, then
        // 3.
        QCOMPARE(tree.subtreeIds(1), (QList<qint64>{1, 4, 6, 3}));
        QCOMPARE(tree.subtreeIds(2), QList<qint64>{2});
        QVERIFY(tree.hasChildren(4) && !tree.hasChildren(3));
        tree.node(1)->setExpanded(false);
        // A node with children shows image 0 while collapsed and 2 while expanded; a leaf such as
        // 3 shows 1.
        QCOMPARE(CategoryTree::image(tree.node(1)), 0);
        tree.node(1)->setExpanded(true);
        QCOMPARE(CategoryTree::image(tree.node(1)), 2);
        QCOMPARE(CategoryTree::image(tree.node(3)), 1);
        // Finding by an exact name also makes that node current, hence ID 6; a partial name such
        // as 啤 finds nothing.
        QVERIFY(tree.findByName(QStringLiteral("啤酒")));
        QCOMPARE(tree.currentId(), 6);
        QVERIFY(!tree.findByName(QStringLiteral("啤")));
    }

    // The category window: a three-level tree built with both buttons and the menu, renamed in
    // place and by 修 改, found, and deleted leaf and branch while no goods are below.
    void categoryWindow()
    {
        TestDb db(Seed::Demo);
        Office o(db);
        TFormspfl w(o.ctx);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("商品分类设置"));
        // Six category rows in the demonstration data; every add below raises this count by one.
        QCOMPARE(w.records().rows().size(), 6);
        QCOMPARE(w.records().exporter().defaultName(), QStringLiteral("文件命名"));

        QVERIFY(w.tree()->select(o.categoryId("饮料")));
        type(&w, "categoryName", QStringLiteral("果汁"));
        // The new child goes under the selected node and becomes the current node, which is why
        // the menu below nests under 果汁.
        click(w, "addChild");
        const qint64 juice = o.categoryId("果汁");
        QCOMPARE(o.count(QStringLiteral("select flid from spflb where ID = :i"), {{"i", juice}}), o.categoryId("饮料"));
        QCOMPARE(w.tree()->currentId(), juice);
        // The menu asks for the name, then runs the button of its caption.
        onModal<InputDialog>([](InputDialog *d) {
            QCOMPARE(d->findChild<QLabel *>(QStringLiteral("prompt"))->text(), QStringLiteral("输入分类名称"));
            d->findChild<QLineEdit *>(QStringLiteral("edit"))->setText(QStringLiteral("橙汁"));
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
        });
        // The menu's child entry adds under the current node (果汁) with the name typed in the
        // dialog.
        w.treeMenu()->findChild<QAction *>(QStringLiteral("menuChild"))->trigger();
        const qint64 orange = o.categoryId("橙汁");
        QCOMPARE(o.count(QStringLiteral("select flid from spflb where ID = :i"), {{"i", orange}}), juice);
        type(&w, "categoryName", QStringLiteral("苹果汁"));
        // After the menu, the current node is 橙汁, so a sibling of it is added under 果汁 as well.
        click(w, "addSibling");
        QCOMPARE(o.count(QStringLiteral("select flid from spflb where ID = :i"), {{"i", o.categoryId("苹果汁")}}), juice);
        // 6 seeded rows plus 果汁, 橙汁 and 苹果汁 give 9.
        QCOMPARE(w.records().rows().size(), 9);

        // In place: the node's text edited.
        w.tree()->node(orange)->setText(0, QStringLiteral("鲜橙汁"));
        // QTRY_COMPARE polls, because the write caused by editing the node's text is not finished
        // when setText returns.
        QTRY_COMPARE(o.text(QStringLiteral("select flmc from spflb where ID = :i"), {{"i", orange}}), QStringLiteral("鲜橙汁"));
        QTRY_COMPARE(w.tree()->node(orange)->text(0), QStringLiteral("鲜橙汁"));

        // The refusals of empty and unknown names.
        type(&w, "categoryName", QString());
        // With an empty name field each of the three buttons produces one message, giving the
        // first three expected texts in this order.
        for (const char *button : {"addChild", "find", "rename"})
            click(w, button);
        type(&w, "categoryName", QStringLiteral("没有的"));
        click(w, "find");
        // The 添加 refusal and the find/rename refusals use different wording for the same empty
        // field.
        QCOMPARE(o.messages.texts(), (QStringList{QStringLiteral("分类名称不能为空。"), QStringLiteral("请录入分类名称。"),
                                                  QStringLiteral("请录入分类名称。"), QStringLiteral("没有该分类名称。")}));
        o.messages.clear();
        type(&w, "categoryName", QStringLiteral("酒水"));
        // A successful find selects the node, and rename then acts on that selection.
        click(w, "find");
        QCOMPARE(w.tree()->currentId(), o.categoryId("酒水"));
        type(&w, "categoryName", QStringLiteral("酒类"));
        click(w, "rename");
        QCOMPARE(o.text(QStringLiteral("select flmc from spflb where ID = :i"), {{"i", o.categoryId("酒类")}}), QStringLiteral("酒类"));

        // 饮料 has no goods of its own, but 碳酸饮料 below it has: nothing goes.
        QVERIFY(w.tree()->select(o.categoryId("饮料")));
        // The goods check covers the whole subtree, not only the selected node, so the branch and
        // its children all stay.
        click(w, "remove");
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("该分类有商品信息，不能删除。")});
        QCOMPARE(o.count(QStringLiteral("select count(*) from spflb")), 9);
        // A leaf, then a branch with the rest of its subtree.
        QVERIFY(w.tree()->select(orange));
        // A leaf with no goods goes alone: 9 becomes 8.
        click(w, "remove");
        QCOMPARE(o.count(QStringLiteral("select count(*) from spflb")), 8);
        QVERIFY(w.tree()->select(juice));
        // Removing 果汁 takes its remaining child 苹果汁 with it, so 8 becomes 6.
        click(w, "remove");
        QCOMPARE(o.count(QStringLiteral("select count(*) from spflb")), 6);
        QCOMPARE(o.count(QStringLiteral("select count(*) from spflb where flmc in ('果汁', '苹果汁')")), 0);
        QCOMPARE(w.records().rows().size(), 6);
    }

    // The short name is made from the name when its field gets the focus, per character as the
    // dishes have it.
    void shortNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        // Each Chinese character becomes an upper-case initial: 可口可乐 gives KKKL.
        QTest::newRow("可口可乐") << QStringLiteral("可口可乐") << QStringLiteral("KKKL");
        QTest::newRow("雪碧") << QStringLiteral("雪碧") << QStringLiteral("XB");
        // Latin letters are kept as they are.
        QTest::newRow("COLA") << QStringLiteral("COLA") << QStringLiteral("COLA");
        // The mixed and digit cases below are expected exactly as listed; each differs from the
        // preset X, so the field was rewritten.
        QTest::newRow("可乐Z") << QStringLiteral("可乐Z") << QStringLiteral("可乐Z");
        QTest::newRow("7喜") << QStringLiteral("7喜") << QStringLiteral("7喜X");
    }
    void shortNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        TestDb db(Seed::Demo);
        Office o(db);
        // The window must be active for focus changes to take effect, which the short-name
        // derivation depends on.
        o.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&o.window));
        QVERIFY(o.window.openPage(Tckglform::Goods));
        GoodsPage *page = o.window.goodsPage();
        fillGoods(page, name);
        // Focusing the name first ensures the short-name field actually gains focus on the next
        // call, even if it had it before.
        child<QLineEdit>(page, "name")->setFocus();
        child<QLineEdit>(page, "shortName")->setFocus();
        QCOMPARE(fieldText(page, "shortName"), shortName);
        click(page, "save");
        // The saved row keeps the derived short name, not the X that fillGoods typed.
        QCOMPARE(o.text(QStringLiteral("select spjp from spb where spmc = :n"), {{"n", name}}), shortName);
    }

    // 编号's preview, the save that draws its own number, the row as stored, a loaded row that
    // only 修改 may change, the refusals in the page's order with the focus on their field.
    void goodsPage()
    {
        TestDb db(Seed::Demo);
        Office o(db);
        o.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&o.window));
        QVERIFY(o.window.openPage(Tckglform::Goods));
        GoodsPage *page = o.window.goodsPage();
        QCOMPARE(page->records().exporter().defaultName(), QStringLiteral("文件命名"));
        // The page shows a previewed number on opening: the fixed date followed by six digits.
        const QString preview = fieldText(page, "number");
        QVERIFY2(QRegularExpression(QStringLiteral("^20240315\\d{6}$")).match(preview).hasMatch(), qPrintable(preview));
        QVERIFY(child<QLineEdit>(page, "number")->isReadOnly());

        // Another back office takes the previewed number meanwhile.
        GoodsInput other;
        // With `drawn` set, the service accepts the given number, and here it returns the preview
        // unchanged.
        other.drawn = true;
        other.number = preview;
        other.category = QStringLiteral("肉类");
        other.name = QStringLiteral("牛肉");
        other.shortName = QStringLiteral("NR");
        other.brand = other.spec = other.unit = other.origin = other.location = other.remark = QStringLiteral("x");
        other.price = QStringLiteral("1");
        QCOMPARE(o.service().addGoods(other), preview);

        fillGoods(page, QStringLiteral("可口可乐"));
        // Saving draws a fresh number rather than reusing the preview, so it is not refused even
        // though the preview is already taken.
        click(page, "save");
        const QString saved = fieldText(page, "number");
        QVERIFY(saved != preview);
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("保存成功。")});
        Rows r = db->query(QStringLiteral("select spflbh, spmc, spjp, pp, gg, jldw, jj, cd, hw, bz from spb where spbh = :b"),
                           {{"b", saved}});
        QVERIFY(r.next());
        // The goods row stores the category's ID as text, not its name.
        QCOMPARE(r.text(0), QString::number(o.categoryId("碳酸饮料")));
        QCOMPARE((QStringList{r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)}),
                 (QStringList{QStringLiteral("可口可乐"), QStringLiteral("X"), QStringLiteral("可口可乐"), QStringLiteral("330ml"),
                              QStringLiteral("罐")}));
        // The typed price 2.5 is expected as raw value 25000.
        QCOMPARE(r.decimal(6), Decimal::fromRaw(25000));
        QCOMPARE((QStringList{r.text(7), r.text(8), r.text(9)}),
                 (QStringList{QStringLiteral("上海"), QStringLiteral("A-01"), QStringLiteral("-")}));
        // 21 seeded goods plus the other office's and this page's make 23.
        QCOMPARE(page->rows().size(), 23);

        // A row loaded from the grid: 保存 is refused, 修改 changes it.
        o.messages.clear();
        // The newly saved goods is the last row of the grid.
        const int row = int(page->rows().size()) - 1;
        QCOMPARE(page->rows()[row].number, saved);
        page->loadRow(row);
        QCOMPARE(fieldText(page, "category"), QStringLiteral("碳酸饮料"));
        // A loaded row's number already exists, so 保存 gives the duplicate message and 修改 is the
        // way to change it.
        click(page, "save");
        type(page, "price", QStringLiteral("3"));
        click(page, "modify");
        QCOMPARE(o.messages.texts(), (QStringList{QStringLiteral("商品的编号重复，不能保存，只能修改。"), QStringLiteral("修改成功。")}));
        Rows price = db->query(QStringLiteral("select jj from spb where spbh = :b"), {{"b", saved}});
        QVERIFY(price.next());
        QCOMPARE(price.decimal(0), Decimal(3));
        // Still 23: the modify changed the row in place.
        QCOMPARE(o.count(QStringLiteral("select count(*) from spb")), 23);

        // Each field emptied in turn: its message, the focus on it, nothing written.
        const std::tuple<const char *, const char *, const char *> empties[] = {
            {"name", "", "商品名称不能为空。"},         {"category", "", "商品分类不能为空。"},
            {"category", "没有这个分类", "商品分类不能为空。"}, {"shortName", "", "商品简拼不能为空。"},
            {"brand", "", "商品品牌不能为空。"},        {"spec", " ", "商品规格不能为空。"},
            {"unit", "", "商品计量单位不能为空。"},     {"price", "", "商品进价不能为空。"},
            {"price", "abc", "商品进价不能为空。"},     {"price", "-1", "商品进价不能为空。"},
            {"origin", "", "商品产地不能为空。"},       {"location", "", "商品货位不能为空。"},
            {"remark", "", "商品备注不能为空。"}};
        for (const auto &[field, value, message] : empties) {
            // Each pass starts from a newly drawn number and all-valid fields, so only the field
            // under test can fail.
            page->drawNumber();
            fillGoods(page, QStringLiteral("雪碧"));
            type(page, field, QString::fromUtf8(value));
            // setText does not emit textEdited, so it is emitted by hand to act like typing in the
            // category field; a typed category name with no pick is refused.
            if (QByteArray(field) == "category")
                child<QLineEdit>(page, "category")->textEdited(QString::fromUtf8(value));
            o.messages.clear();
            // The check stops at the first bad field and moves the focus to it; the helper returns
            // the focused widget's object name.
            QCOMPARE(focusAfterClicking(page, "save"), QString::fromLatin1(field));
            QCOMPARE(o.messages.texts(), QStringList{QString::fromUtf8(message)});
        }
        // None of the refused saves wrote a row.
        QCOMPARE(o.count(QStringLiteral("select count(*) from spb")), 23);

        // Searching by short name; quotes and % are ordinary characters.
        o.messages.clear();
        // The search matches the short-name field; the new goods has short name X, so only one row
        // has KL in it.
        QVERIFY(page->records().search(QStringLiteral("KL")));
        QCOMPARE(page->rows().size(), 1); // 百事可乐 BSKL (the new goods' short name is X)
        // Quote, percent and underscore are matched literally, and an injection-shaped keyword
        // finds nothing and raises no message.
        for (const char *keyword : {"'", "%", "_", "KL' or '1'='1"}) {
            QVERIFY(page->records().search(QString::fromUtf8(keyword)));
            QCOMPARE(page->rows().size(), 0);
        }
        QVERIFY(o.messages.texts().isEmpty());
        // Refresh keeps the current search, so the grid stays empty; showAll clears it back to 23
        // rows.
        click(page, "refresh");
        QCOMPARE(page->rows().size(), 0);
        QVERIFY(page->records().showAll());
        QCOMPARE(page->rows().size(), 23);
    }

    // The category picker: a branch is refused and empties the field, a leaf is taken with its
    // ID (two categories may share a name); the value lookups list every distinct value.
    void goodsPickers()
    {
        TestDb db(Seed::Demo);
        Office o(db);
        o.window.show();
        QVERIFY(o.window.openPage(Tckglform::Goods));
        GoodsPage *page = o.window.goodsPage();
        // A second 酒水, under 肉类: the picked one is kept, not the first of that name.
        const qint64 second = o.ctx.service<GoodsCategoryService>().addChild(o.categoryId("肉类"), QStringLiteral("酒水"));
        type(page, "category", QStringLiteral("旧的"));
        onModal<TFormflcx>([&](TFormflcx *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("分类查询"));
            // Choosing a branch is refused and leaves the picker open, so the leaf can be chosen
            // in the same dialog.
            f->choose(o.categoryId("饮料"));
            QVERIFY(f->isVisible());
            f->choose(second);
        });
        // The picker result replaces the earlier text 旧的 with the leaf's name and keeps its ID.
        page->chooseCategory();
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("请选择最小分类名称。")});
        QCOMPARE(fieldText(page, "category"), QStringLiteral("酒水"));
        QCOMPARE(page->categoryId(), QString::number(second));
        fillGoods(page, QStringLiteral("黄酒"));
        // setText does not emit textEdited, so retyping the same name leaves the picked ID in
        // place, and the save below uses the second 酒水.
        type(page, "category", QStringLiteral("酒水"));
        click(page, "save");
        QCOMPARE(o.text(QStringLiteral("select spflbh from spb where spmc = '黄酒'")), QString::number(second));

        // The button's place: 170 right of and 52 below it.
        auto *unitButton = child<QPushButton>(page, "unitQuery");
        // The lookup opens at the button's global position moved 170 right and 52 down.
        onModal<GoodsValueLookup>([&](GoodsValueLookup *l) {
            QCOMPARE(l->windowTitle(), QStringLiteral("单位查询"));
            QCOMPARE(l->pos(), o.window.mapToGlobal(unitButton->mapTo(&o.window, QPoint(0, 0))) + QPoint(170, 52));
            QStringList values;
            for (int i = 0; i < l->list()->count(); ++i)
                values << l->list()->item(i)->text();
            // Each distinct unit in the goods table appears once.
            QCOMPARE(values, (QStringList{QStringLiteral("千克"), QStringLiteral("瓶"), QStringLiteral("罐"), QStringLiteral("袋")}));
            // Choosing an entry closes the lookup and writes its text into the unit field.
            l->choose(int(values.indexOf(QStringLiteral("袋"))));
        });
        click(page, "unitQuery");
        QCOMPARE(fieldText(page, "unit"), QStringLiteral("袋"));
        onModal<GoodsValueLookup>([](GoodsValueLookup *l) {
            QCOMPARE(l->windowTitle(), QStringLiteral("品牌查询"));
            // Cancelling leaves the brand field as fillGoods set it.
            l->reject();
        });
        click(page, "brandQuery");
        QCOMPARE(fieldText(page, "brand"), QStringLiteral("可口可乐"));
    }

    // Goods, a warehouse or a supplier that stock or documents name stay; unused ones go after
    // the question, and No keeps them.
    void deletesKeepWhatIsUsed()
    {
        TestDb db(Seed::Demo);
        Office o(db);
        o.window.show();
        const QString goods = o.text(QStringLiteral("select spbh from spb where spmc = '青岛啤酒'"));
        const QString unused = o.text(QStringLiteral("select spbh from spb where spmc = '花椒'"));
        const QString store = o.text(QStringLiteral("select ckbh from ckb where ckmc = '干货仓库'"));
        const QString supplier = o.text(QStringLiteral("select ghsbh from ghs order by ID"));
        // A stock row of 青岛啤酒 in 干货仓库 makes that goods and that warehouse count as used.
        db->exec(QStringLiteral("insert into kcb (ssck, spbh, spflbh, jldw, jj, sl, hj) values (:c, :s, '', '瓶', 0, 1, 0)"),
                 {{"c", store}, {"s", goods}});
        // A stock-in document naming the warehouse and the first supplier by ID makes that
        // supplier count as used as well.
        db->exec(QStringLiteral("insert into rkzb (rkdh, rkrq, ck, rkzje, ghs, jszt, jbr, cgy, bz) "
                                "values ('R1', :d, :c, 0, :g, false, '001', '001', '')"),
                 {{"d", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}, {"c", store}, {"g", supplier}});

        QVERIFY(o.window.openPage(Tckglform::Goods));
        GoodsPage *goodsPage = o.window.goodsPage();
        // Used goods; unused goods, first answered No, then Yes; then the same number again.
        const std::pair<QString, bool> deletes[] = {{goods, true}, {unused, false}, {unused, true}, {unused, true}};
        for (const auto &[number, yes] : deletes) {
            type(goodsPage, "number", number);
            o.messages.answers.enqueue(yes);
            // The question comes before the usage check, so used goods still get the question
            // first.
            click(goodsPage, "remove");
        }
        const QString ask = QStringLiteral("确认要删除该记录吗？");
        // The last remove of an already deleted number is asked about, then reported as gone
        // rather than failing silently.
        QCOMPARE(o.messages.texts(), (QStringList{ask, QStringLiteral("该商品已有库存或单据记录，不能删除。"), ask, ask, ask,
                                                  QStringLiteral("该记录已被删除，请刷新后重试。")}));
        QCOMPARE(o.count(QStringLiteral("select count(*) from spb where spbh = :b"), {{"b", goods}}), 1);
        QCOMPARE(o.count(QStringLiteral("select count(*) from spb where spbh = :b"), {{"b", unused}}), 0);

        o.messages.clear();
        QVERIFY(o.window.openPage(Tckglform::Warehouses));
        WarehousePage *stores = o.window.warehousePage();
        // The size is read on each pass; after a delete the grid shrinks, so the loop ends after
        // the two seeded rows.
        for (int r = 0; r < stores->rows().size(); ++r) {
            stores->loadRow(r);
            o.messages.answers.enqueue(true);
            click(stores, "remove");
        }
        QCOMPARE(o.messages.texts(), (QStringList{QStringLiteral("确认要删除该记录吗？"), QStringLiteral("该仓库已有库存或单据记录，不能删除。"),
                                                  QStringLiteral("确认要删除该记录吗？")}));
        // Only the unused warehouse went.
        QCOMPARE(o.count(QStringLiteral("select count(*) from ckb")), 1);

        o.messages.clear();
        QVERIFY(o.window.openPage(Tckglform::Suppliers));
        SupplierPage *suppliers = o.window.supplierPage();
        // Row 0 is the supplier the inserted document names, so it is refused even after Yes.
        suppliers->loadRow(0);
        o.messages.answers.enqueue(true);
        click(suppliers, "remove");
        suppliers->loadRow(1);
        // Answering No to the unused supplier keeps all three suppliers.
        o.messages.answers.enqueue(false);
        click(suppliers, "remove");
        QCOMPARE(o.messages.texts(), (QStringList{QStringLiteral("确认要删除该记录吗？"), QStringLiteral("该供货商已有单据或往来账目，不能删除。"),
                                                  QStringLiteral("确认要删除该记录吗？")}));
        QCOMPARE(o.count(QStringLiteral("select count(*) from ghs")), 3);
    }

    // Names once per warehouse, on 保存 and on 修改; 修改 and 删除 with none selected; no
    // message on success.
    void warehousePage()
    {
        TestDb db(Seed::Demo);
        Office o(db);
        o.window.show();
        QVERIFY(o.window.openPage(Tckglform::Warehouses));
        WarehousePage *page = o.window.warehousePage();
        // With no warehouse loaded, selected() returns this fixed text.
        QCOMPARE(page->selected(), QStringLiteral("ckid"));
        QCOMPARE(page->records().exporter().defaultName(), QStringLiteral("文件命名"));
        // Modify and delete with nothing selected give two different messages.
        click(page, "modify");
        click(page, "remove");
        // A name of spaces counts as empty.
        type(page, "name", QStringLiteral("  "));
        click(page, "save");
        type(page, "name", QStringLiteral("干货仓库"));
        // The keeper is checked before the name's uniqueness: 干货仓库 exists, yet the missing keeper
        // is reported first.
        click(page, "save");
        type(page, "keeper", QStringLiteral("王五"));
        click(page, "save");
        QCOMPARE(o.messages.texts(), (QStringList{QStringLiteral("请选择仓库再修改。"), QStringLiteral("请选择仓库。"),
                                                  QStringLiteral("仓库名称不能为空。"), QStringLiteral("仓管员姓名不能为空。"),
                                                  QStringLiteral("仓库名称已存在。")}));
        o.messages.clear();
        type(page, "name", QStringLiteral("调料仓库"));
        click(page, "save");
        // A successful save shows no message on this page.
        QVERIFY(o.messages.texts().isEmpty());
        QCOMPARE(page->rows().size(), 3);
        const QString number = o.text(QStringLiteral("select ckbh from ckb where ckmc = '调料仓库'"));
        // Warehouse numbers are the date followed by three digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^20240315\\d{3}$")).match(number).hasMatch(), qPrintable(number));

        // The new warehouse is the third row of the grid.
        page->loadRow(2);
        QCOMPARE(page->selected(), number);
        type(page, "name", QStringLiteral("冷藏仓库"));
        click(page, "modify");
        // Renaming to another warehouse's name is refused on 修改 as well.
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("仓库名称已存在。")});
        type(page, "name", QStringLiteral("调味品仓库"));
        type(page, "phone", QStringLiteral("123"));
        click(page, "modify");
        // Still one message: the successful modify added none.
        QCOMPARE(o.messages.texts().size(), 1);
        QCOMPARE(o.text(QStringLiteral("select ckmc from ckb where ckbh = :b"), {{"b", number}}), QStringLiteral("调味品仓库"));
        QCOMPARE(o.text(QStringLiteral("select lxdh from ckb where ckbh = :b"), {{"b", number}}), QStringLiteral("123"));
    }

    // 编号, the save that draws the number, the two texts of an empty phone, a loaded number
    // that may not be added again, the search.
    void supplierPage()
    {
        TestDb db(Seed::Demo);
        Office o(db);
        o.window.show();
        QVERIFY(o.window.openPage(Tckglform::Suppliers));
        SupplierPage *page = o.window.supplierPage();
        // Supplier numbers are the date followed by four digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^20240315\\d{4}$")).match(fieldText(page, "number")).hasMatch(),
                 qPrintable(fieldText(page, "number")));
        type(page, "name", QStringLiteral("钱塘水产"));
        type(page, "head", QStringLiteral("赵六"));
        // Saving with no phone gives the first message; the save after filling the phone succeeds.
        click(page, "save");
        type(page, "phone", QStringLiteral("0571-1"));
        click(page, "save");
        QCOMPARE(o.messages.texts(), (QStringList{QStringLiteral("联系电话不能为空。"), QStringLiteral("保存成功。")}));
        QCOMPARE(o.count(QStringLiteral("select count(*) from ghs where ghsmc = '钱塘水产'")), 1);

        o.messages.clear();
        page->loadRow(0);
        // Row 0's number already exists, so 保存 is refused and only 修改 may change it.
        click(page, "save");
        type(page, "phone", QString());
        // An empty phone on 修改 gives a different message from the one on 保存.
        click(page, "modify");
        type(page, "phone", QStringLiteral("0571-2"));
        click(page, "modify");
        QCOMPARE(o.messages.texts(), (QStringList{QStringLiteral("供货商的编号重复，不能保存，只能修改。"),
                                                  QStringLiteral("供货商联系电话不能为空。"), QStringLiteral("修改成功。")}));
        // The first supplier by ID now holds the new phone, confirming row 0 is that supplier.
        QCOMPARE(o.text(QStringLiteral("select lxdh from ghs order by ID")), QStringLiteral("0571-2"));

        QVERIFY(page->records().search(QStringLiteral("蔬菜")));
        QCOMPARE(page->rows().size(), 1);
        // The wildcard and quote are taken literally and match no supplier.
        QVERIFY(page->records().search(QStringLiteral("%'")));
        QCOMPARE(page->rows().size(), 0);
        click(page, "exit");
        QCOMPARE(o.window.currentPage(), Tckglform::Start);
    }

    // The document pages' lookups: suppliers by name, operators or employees by the kind, each
    // filtered while typing; the name double-clicked is handed back.
    void nameLookups()
    {
        TestDb db(Seed::Demo);
        Office o(db);
        auto names = [](NamePickList *l) {
            QStringList out;
            for (int i = 0; i < l->list()->count(); ++i)
                out << l->list()->item(i)->text();
            return out;
        };
        // Built for the stock-in pages with no parent widget; it lists all three demonstration
        // suppliers until a keyword is typed.
        TFormghscx suppliers(o.ctx, NameLookupFor::StockIn, nullptr);
        QCOMPARE(suppliers.windowTitle(), QStringLiteral("供货商查询"));
        QCOMPARE(names(&suppliers).size(), 3);
        // Setting the keyword re-filters the list at once, without a button.
        suppliers.keyword()->setText(QStringLiteral("肉"));
        QCOMPARE(names(&suppliers), QStringList{QStringLiteral("西湖肉类加工厂")});
        suppliers.keyword()->setText(QStringLiteral("'%"));
        QCOMPARE(names(&suppliers), QStringList());
        suppliers.keyword()->setText(QStringLiteral("肉"));
        // choose takes an index into the filtered list, so 0 is the one supplier left.
        suppliers.choose(0);
        QCOMPARE(suppliers.chosen(), QStringLiteral("西湖肉类加工厂"));

        // The kind decides the source: stock-in lists operators, including the one logged in, and
        // stock-out lists the distinct non-empty employee names.
        TFormygcx forStockIn(o.ctx, NameLookupFor::StockIn, nullptr);
        TFormygcx forStockOut(o.ctx, NameLookupFor::StockOut, nullptr);
        QCOMPARE(forStockIn.windowTitle(), QStringLiteral("经办人查询"));
        QVERIFY(names(&forStockIn).contains(o.session.op().name));
        QCOMPARE(qint64(names(&forStockOut).size()), o.count(QStringLiteral("select count(distinct fwyxm) from ygxx where fwyxm <> ''")));
        const QString employee = names(&forStockOut).first();
        forStockOut.keyword()->setText(employee.left(1));
        QVERIFY(names(&forStockOut).contains(employee));
        // The employee's name is not among the operators, so the stock-in list filtered by it does
        // not contain it.
        forStockIn.keyword()->setText(employee);
        QVERIFY(!names(&forStockIn).contains(employee));
    }

    // Two back offices: both press 编号 and save new goods → two numbers; both save a warehouse
    // of one name → one is refused.
    void twoBackOffices()
    {
        TestDb db(Seed::Demo);
        Office first(db);
        // A second connection to the same database stands for another back office; it shares the
        // first office's clock, so both draw numbers for the same date.
        std::unique_ptr<Database> secondDb = db.openSecond();
        Session second = loggedIn(*secondDb, QStringLiteral("001"));
        WarehouseMasterService other(*secondDb, first.clock, second);

        QVERIFY(first.window.openPage(Tckglform::Goods));
        GoodsInput in;
        in.drawn = true;
        // Both offices preview the same next number before either saves.
        in.number = other.previewGoodsNumber();
        QCOMPARE(in.number, fieldText(first.window.goodsPage(), "number"));
        in.category = QStringLiteral("肉类");
        in.name = in.shortName = in.brand = in.spec = in.unit = in.origin = in.location = in.remark = QStringLiteral("甲");
        in.price = QStringLiteral("0");
        fillGoods(first.window.goodsPage(), QStringLiteral("乙"));
        // The other office saves first under the previewed number, and the page's save then draws
        // a different one.
        const QString theirs = other.addGoods(in);
        click(first.window.goodsPage(), "save");
        const QString ours = fieldText(first.window.goodsPage(), "number");
        QVERIFY(theirs != ours);
        // 21 seeded goods plus these two, each under its own number.
        QCOMPARE(first.count(QStringLiteral("select count(distinct spbh) from spb")), 23);

        WarehouseRecord w;
        w.name = QStringLiteral("新仓库");
        w.keeper = QStringLiteral("甲");
        // The other office adds the warehouse first, so this page's save of the same name is
        // refused and only one row exists.
        other.addWarehouse(w);
        QVERIFY(first.window.openPage(Tckglform::Warehouses));
        type(first.window.warehousePage(), "name", w.name);
        type(first.window.warehousePage(), "keeper", w.keeper);
        first.messages.clear();
        click(first.window.warehousePage(), "save");
        QCOMPARE(first.messages.texts(), QStringList{QStringLiteral("仓库名称已存在。")});
        QCOMPARE(first.count(QStringLiteral("select count(*) from ckb where ckmc = '新仓库'")), 1);
    }

    // cygl check: goods of a missing category, a category of a missing parent.
    void checkFindsLostCategories()
    {
        TestDb db(Seed::Demo);
        // The seeded demonstration data passes the check with no lines.
        QVERIFY(IntegrityCheck::run(db.db()).isEmpty());
        // Points 花椒 at a category ID that does not exist.
        db->exec(QStringLiteral("update spb set spflbh = '999999' where spmc = '花椒'"));
        // Adds a category whose parent ID does not exist.
        db->exec(QStringLiteral("insert into spflb (flmc, flid) values ('孤儿', 999998)"));
        const QStringList lines = IntegrityCheck::run(db.db());
        // One line per problem; the goods line comes before the category line.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(QStringLiteral("花椒")) && lines[0].contains(QStringLiteral("999999")), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QStringLiteral("孤儿")) && lines[1].contains(QStringLiteral("999998")), qPrintable(lines[1]));
    }
};

CY_TEST_MAIN(TestWarehouseWindow)
#include "tst_warehousewindow.moc"
