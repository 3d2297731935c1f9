// The table map driven as a cashier would: tabs, clicking tables in each state, the menu and
// ordering, quantities and sorting, the pop-up menu, filters and searches, takeout, fast-food
// mode, another till's changes, themes and closing.

#include "fixtures/testmain.h"
#include "fixtures/till.h"
#include "fixtures/uihelpers.h"

#include "frontdesk/orderpanel.h"
#include "frontdesk/tformxtgn.h"
#include "frontdesk/tqtyyform.h"
#include "frontdesk/txfkd.h"
#include "widgets/footerrow.h"
#include "widgets/helpwindow.h"

#include "core/database.h"
#include "core/lookups.h"
#include "core/switches.h"
#include "sales/checkoutservice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"
#include "sales/tableoperationsservice.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QFile>
#include <QTableView>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace cy;
using namespace cy::test;

Q_DECLARE_METATYPE(cy::FrontDesk::Mode)

namespace {

// The shared till with its table map open on a 1366 × 768 screen.
struct MapTill : Till
{
    using Till::Till;
    Tqtyyform &window()
    {
        if (!w) {
            w = std::make_unique<Tqtyyform>(ctx);
            w->resize(1366, 768);
            w->show();
            w->start();
        }
        return *w;
    }
    template<typename T>
    T *find(const QString &name) { return window().findChild<T *>(name); }
    QString text(const char *label) { return find<QLabel>(QString::fromLatin1(label))->text(); }
    QList<QToolButton *> tableButtons()
    {
        return find<QWidget>(QStringLiteral("tableCanvas"))->findChildren<QToolButton *>();
    }
    // A column of the order list as it shows.
    QStringList lines(int column = 0)
    {
        auto *grid = find<QTableView>(QStringLiteral("lines"));
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, column).data().toString();
        return out;
    }
    QString footer(int column) { return find<FooterRow>(QStringLiteral("linesFooter"))->text(column); }
    QAction *menuItem(const char *name)
    {
        return window().tableMenu()->findChild<QAction *>(QString::fromLatin1(name));
    }

    std::unique_ptr<Tqtyyform> w;
};

} // namespace

class TestTableMapWindow : public QObject
{
    Q_OBJECT

private slots:
    void mapTabsAndCounts()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        QCOMPARE(w.mode(), Tqtyyform::Mode::Tables);
        QCOMPARE(t.tableButtons().size(), demo::tables);
        auto *tabs = t.find<QTabBar>(QStringLiteral("tabs"));
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(0), QStringLiteral("全部"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("包间"));
        QCOMPARE(t.text("count0"), QString::number(demo::idleTables));
        QCOMPARE(t.text("count3"), QStringLiteral("3"));
        QCOMPARE(t.text("countTotal"), QString::number(demo::tables));
        QCOMPARE(t.text("roomType"), QString());

        w.selectTab(2);
        QCOMPARE(t.tableButtons().size(), 6);
        QCOMPARE(t.text("roomType"), QStringLiteral("包间"));
        QCOMPARE(t.text("roomTotal"), QStringLiteral("6"));
        QCOMPARE(t.text("roomIdle"), QStringLiteral("4"));
        QCOMPARE(t.text("roomReserved"), QStringLiteral("1"));
        // Back from the menu, the last room-type tab is shown again.
        w.enterMenuMode();
        w.selectTables();
        QCOMPARE(tabs->currentIndex(), 2);
        QCOMPARE(t.tableButtons().size(), 6);
    }

    // What a click on a table does, by its state; none of these asks anything.
    void clickingATable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("state");
        QTest::addColumn<Tqtyyform::Mode>("mode");
        QTest::addColumn<QString>("stateAfter");
        QTest::newRow("上台: only made current") << demo::A02.number << demo::A02.state << Tqtyyform::Mode::Tables << "3";
        QTest::newRow("未清: cleared at once") << "A09" << "4" << Tqtyyform::Mode::Tables << "0";
        QTest::newRow("占用: straight to ordering") << demo::A05.number << demo::A05.state << Tqtyyform::Mode::Menu << "2";
    }
    void clickingATable()
    {
        QFETCH(QString, table);
        QFETCH(QString, state);
        QFETCH(Tqtyyform::Mode, mode);
        QFETCH(QString, stateAfter);
        MapTill t;
        cy::test::setTableStatus(t.db.db(), table, state);
        Tqtyyform &w = t.window();
        w.clickTable(table);
        QCOMPARE(w.currentTable(), table);
        QCOMPARE(w.mode(), mode);
        QCOMPARE(t.status(table), stateAfter);
        QVERIFY(t.messages.shown.isEmpty());
    }

    void clickedTableShowsItsLinesAndFacts()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.clickTable(demo::A02.number);
        QCOMPARE(t.lines().size(), demo::A02.lines);
        QCOMPARE(t.footer(3), demo::A02.due);
        QCOMPARE(t.text("linesCaption"), QStringLiteral("台号：A02  消费明细"));
        QCOMPARE(t.text("infoTable"), QStringLiteral("T-A02"));
        QCOMPARE(t.text("infoGuests"), QStringLiteral("3 人"));
        QCOMPARE(t.text("infoUsed"), QStringLiteral("1小时15分钟"));
        // The menu shows after a click on an open table, with the categories as tabs.
        w.clickTable(demo::A05.number);
        QCOMPARE(t.find<QTabBar>(QStringLiteral("tabs"))->tabText(1), QStringLiteral("凉菜"));
        QVERIFY(t.find<QWidget>(QStringLiteral("dish0007")));
    }

    void openingAnIdleTableByClicking()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        onModal<Txfkd>([](Txfkd *opening) { click(opening, "ok"); });
        w.clickTable(QStringLiteral("A01"));
        QCOMPARE(t.status(QStringLiteral("A01")), QStringLiteral("2"));
        QCOMPARE(t.text("count2"), QStringLiteral("2"));
        QCOMPARE(t.text("infoGuests"), QStringLiteral("4 人"));
        // Nothing ordered yet: nothing spent, rather than a blank.
        QCOMPARE(t.text("infoAmount"), QStringLiteral("0"));
    }

    void refusalsWithoutRights()
    {
        MapTill t(QStringLiteral("002"));
        t.db->exec(QStringLiteral("update passxm set qx = :n where BH = '002'"), {{"n", false}});
        Tqtyyform &w = t.window();
        w.clickTable(QStringLiteral("A01"));
        w.clickTable(demo::reservedTable);
        QVERIFY(!w.enterMenuMode());
        QCOMPARE(t.messages.texts(), QStringList(3, QStringLiteral("你没有该项操作的权限。")));
        QCOMPARE(t.status(QStringLiteral("A01")), QStringLiteral("0"));
        QCOMPARE(w.mode(), Tqtyyform::Mode::Tables);
    }

    void orderingAndQuantities()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        // Ordering before any table is chosen is refused.
        w.enterMenuMode();
        click(&w, "dish0007");
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("请先选择台号再进行点单。")});

        w.clickTable(demo::A05.number);
        click(&w, "dish0007");
        click(&w, "dish0035");
        QCOMPARE(t.lines(), (QStringList{QStringLiteral("宫保鸡丁"), QStringLiteral("青岛啤酒")}));
        QCOMPARE(t.status(demo::A05.number), QStringLiteral("3"));
        QCOMPARE(t.text("infoAmount"), QStringLiteral("48.00 元"));
        // The new line is the selected one; the quantity buttons act on it.
        click(&w, "raise");
        click(&w, "raise");
        QCOMPARE(t.footer(2), QStringLiteral("4"));
        QCOMPARE(t.footer(3), QStringLiteral("68.00"));
        for (int i = 0; i < 3; ++i)
            click(&w, "lower");
        QCOMPARE(t.lines(), QStringList{QStringLiteral("宫保鸡丁")});
        QCOMPARE(t.footer(3), QStringLiteral("38.00"));
        QCOMPARE(t.messages.shown.size(), 1);
    }

    // A click on a column title sorts by its value, a second click turns the order round, and
    // the selected line stays selected wherever it moves.
    void sortingTheLines()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.clickTable(demo::B01.number);
        QCOMPARE(t.lines().size(), demo::B01.lines);
        const qint64 last = w.selectedLine();
        QHeaderView *titles = t.find<QTableView>(QStringLiteral("lines"))->horizontalHeader();
        const QStringList byAmount = {"12.00", "32.00", "48.00", "52.00", "58.00", "60.00", "88.00"};
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(3) + 5, 5));
        QCOMPARE(t.lines(3), byAmount);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(3) + 5, 5));
        QStringList descending = byAmount;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(t.lines(3), descending);
        QCOMPARE(w.selectedLine(), last);
        auto *grid = t.find<QTableView>(QStringLiteral("lines"));
        QCOMPARE(grid->model()->index(grid->selectionModel()->selectedRows().value(0).row(), 0).data().toString(),
                 QStringLiteral("青岛啤酒"));
        click(&w, "raise");
        QCOMPARE(t.footer(2), QStringLiteral("13"));
    }

    void dishSearchAndTabs()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.clickTable(demo::A05.number);
        auto dishes = [&] { return t.find<QWidget>(QStringLiteral("dishArea"))->findChildren<QAbstractButton *>().size(); };
        QCOMPARE(dishes(), demo::dishes);
        w.selectTab(6); // 酒水
        QCOMPARE(dishes(), 6);
        // Typed on the full keyboard in lower case, matched against the upper-case initials.
        t.find<QLineEdit>(QStringLiteral("dishSearch"))->setText(QStringLiteral("gbjd"));
        QCOMPARE(dishes(), 1);
        QVERIFY(t.find<QWidget>(QStringLiteral("dish0007")));
        QCOMPARE(t.find<QTabBar>(QStringLiteral("tabs"))->count(), 1);
        t.find<QLineEdit>(QStringLiteral("dishSearch"))->setText(QStringLiteral("003"));
        QCOMPARE(dishes(), 11); // 0003 and 0030..0039
        // A disabled dish is on the 全部 tab only.
        t.db->exec(QStringLiteral("update cdxm set ty = :y where cd_bh = '0001'"), {{"y", true}});
        w.enterMenuMode();
        QCOMPARE(dishes(), demo::dishes - 1);
        w.selectTab(0);
        QCOMPARE(dishes(), demo::dishes);
    }

    void popupMenuAndCancelling()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.showStatus(TableState::Occupied);
        QCOMPARE(t.tableButtons().size(), 1);
        QCOMPARE(t.tableButtons().first()->size(), QSize(80, 80));
        w.clickTable(demo::A05.number);
        w.selectTables();
        // The items are enabled by the table's state; the whole table is the front desk's.
        QVERIFY(t.menuItem("menuCancel")->isEnabled());
        QVERIFY(!t.menuItem("menuOpen")->isEnabled());
        // Items a finger can hit.
        QMenu *menu = w.tableMenu();
        menu->popup(QPoint(100, 100));
        QVERIFY(menu->actionGeometry(t.menuItem("menuCancel")).height() >= 38);
        menu->hide();
        // No at the first question keeps the table.
        t.messages.answers << false;
        t.menuItem("menuCancel")->trigger();
        QCOMPARE(t.status(demo::A05.number), QStringLiteral("2"));
        t.messages.answers << true;
        t.menuItem("menuCancel")->trigger();
        QCOMPARE(t.status(demo::A05.number), QStringLiteral("0"));
        QCOMPARE(t.messages.texts(), QStringList(2, QStringLiteral("确认要退台吗？")));
        QCOMPARE(t.count(QStringLiteral("select count(*) from ktjl where ct_th = 'A05'")), qint64(0));
        // The cancelled table's guests and opening time are gone from the information panel.
        QCOMPARE(t.text("infoGuests"), QStringLiteral("0"));
        QCOMPARE(t.text("infoOpened"), QStringLiteral("-"));

        // A table with lines asks once more.
        w.clickTable(demo::C03.number);
        QVERIFY(!t.menuItem("menuCancel")->isEnabled()); // '3' is not cancelled from this menu
        t.messages.clear();
        cy::test::setTableStatus(t.db.db(), demo::C03.number, QStringLiteral("2"));
        t.messages.answers << true << true;
        t.menuItem("menuCancel")->trigger();
        QCOMPARE(t.messages.texts().last(), QStringLiteral("该台有菜单没有确认要退台吗？"));
        QCOMPARE(t.status(demo::C03.number), QStringLiteral("0"));
        QVERIFY(!t.messages.unexpectedQuestion);

        // Without a current table every item is off.
        MapTill fresh;
        for (QAction *a : fresh.window().tableMenu()->actions())
            QVERIFY(!a->isEnabled());
    }

    // 退 台 of C03 (dishes on it, yellow): the button loses its yellow with its dishes.
    void cancelledTableIsNoLongerYellow()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        QToolButton *c03 = nullptr;
        for (QToolButton *b : t.tableButtons())
            if (b->text() == demo::C03.number)
                c03 = b;
        QVERIFY(c03);
        QVERIFY(c03->property("yellow").toBool());
        w.clickTable(demo::C03.number);
        t.messages.answers << true;
        w.run(Command::DropOrder);
        w.refreshDisplay();
        QCOMPARE(t.status(demo::C03.number), QStringLiteral("0"));
        QVERIFY(!c03->property("yellow").toBool());
    }

    // The system functions stay over the map only: they step aside for the menu and come back
    // with the map. "帮 助" shows the help in a window of the program.
    void functionsOverTheMapAndHelpInAWindow()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.run(Command::More);
        QVERIFY(TFormxtgn::current() && TFormxtgn::current()->isVisible());
        w.enterMenuMode();
        QVERIFY(!TFormxtgn::current()->isVisible());
        w.selectTables();
        QVERIFY(TFormxtgn::current()->isVisible());
        TFormxtgn::current()->close();

        w.run(Command::Help);
        QVERIFY(t.messages.last().startsWith(QStringLiteral("无法打开帮助文件：")));
        QFile help(t.paths.file(QStringLiteral("help.html")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write(QStringLiteral("<html><body><h1>青樾餐饮 使用帮助</h1></body></html>").toUtf8());
        help.close();
        w.run(Command::Help);
        QVERIFY(HelpWindow::current() && HelpWindow::current()->isVisible());
        QVERIFY(HelpWindow::current()->browser()->toPlainText().contains(QStringLiteral("使用帮助")));
        HelpWindow::current()->close();
    }

    // A line already sent to the kitchen is marked in the order list; a new one is not.
    void sentLinesAreMarked()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.clickTable(demo::A02.number);
        t.db->exec(QStringLiteral("update dcqrjl set sfxd = (ID = (select min(ID) from dcqrjl where ct_th = 'A02')) "
                                  "where ct_th = 'A02'"));
        w.desk().reload();
        auto *grid = t.find<QTableView>(QStringLiteral("lines"));
        grid->clearSelection();
        const auto background = [&](int row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 1));
            return grid->viewport()->grab().toImage().pixelColor(cell.left() + 2, cell.top() + 2);
        };
        QCOMPARE(background(0), OrderPanel::sentBackground());
        QVERIFY(background(1) != OrderPanel::sentBackground());
    }

    void filtersAndSearch()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.showStatus(TableState::Ordering);
        QCOMPARE(t.tableButtons().size(), 3);
        w.showStatus(TableState::Settled);
        QCOMPARE(t.tableButtons().size(), 0);
        w.searchTables(QStringLiteral(" B0 "));
        QCOMPARE(t.tableButtons().size(), 6);
        QCOMPARE(t.find<QTabBar>(QStringLiteral("tabs"))->currentIndex(), 0);
        w.showAllTables();
        QCOMPARE(t.tableButtons().size(), demo::tables);
    }

    void takeoutAndFastFoodMode()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.startTakeout();
        QCOMPARE(w.mode(), Tqtyyform::Mode::Takeout);
        QCOMPARE(t.text("infoTable"), QStringLiteral("外卖"));
        click(&w, "dish0036");
        QCOMPARE(t.lines(), QStringList{QStringLiteral("可口可乐")});
        QCOMPARE(t.count(QStringLiteral("select count(*) from dcqrjl where ct_th = :th"), {{"th", QStringLiteral("外卖")}}),
                 qint64(1));
        // Clicking a table leaves takeout.
        w.clickTable(demo::A02.number);
        QCOMPARE(w.mode(), Tqtyyform::Mode::Menu);

        MapTill fast;
        cy::test::setSwitch(fast.db.db(), QStringLiteral("fastmode"), true);
        Tqtyyform &f = fast.window();
        QCOMPARE(f.mode(), Tqtyyform::Mode::Takeout);
        QVERIFY(!fast.find<QPushButton>(QStringLiteral("selectTables"))->isEnabled());
        QVERIFY(!fast.find<QWidget>(QStringLiteral("status"))->isVisible());
    }

    // The joined tables' tree takes room from the map, so the lines keep their titles whole.
    void joinedTablesKeepTheLinesReadable()
    {
        MapTill t;
        OpeningRequest r;
        r.table = QStringLiteral("C01");
        r.guests = QStringLiteral("4");
        r.minimumCharge = QStringLiteral("0");
        r.associated = {QStringLiteral("C02")};
        OpeningService(t.db.db(), t.clock, t.session).open(r);
        Tqtyyform &w = t.window();
        auto *titles = t.find<QTableView>(QStringLiteral("lines"))->horizontalHeader();
        const int alone = titles->sectionSize(0);
        w.clickTable(QStringLiteral("C01"));
        QVERIFY(t.find<QTreeWidget>(QStringLiteral("group"))->isVisible());
        QCOMPARE(titles->sectionSize(0), alone);
        QVERIFY(titles->sectionSize(0) > titles->fontMetrics().horizontalAdvance(QStringLiteral("商品名称")));
        w.refreshDisplay();
        QVERIFY(!t.find<QTreeWidget>(QStringLiteral("group"))->isVisible());
    }

    // Another till opens a table: the map shows it within a second, without any click here.
    void anotherTillsChangeShowsAtOnce()
    {
        MapTill t;
        t.window();
        t.openOnAnotherTill(QStringLiteral("A01"));
        QTRY_COMPARE_WITH_TIMEOUT(t.text("count2"), QStringLiteral("2"), 2500);
        QTRY_VERIFY_WITH_TIMEOUT(t.find<QToolButton>(QStringLiteral("bh")
                                                     + Rows::toText(t.db->scalar(QStringLiteral("select ct_bh from ctdw where ct_th = 'A01'"))))
                                     ->toolTip()
                                     .endsWith(QStringLiteral("占用")),
                                 2500);
    }

    // What another till does shows here without a click: the current table's lines and facts, the
    // room type's counts, a table added in the back office, and the yellow of a table with dishes
    // on it, which comes and goes with that state.
    void anotherTillsChangesShowEverywhere()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.selectTab(1); // 大厅: A01 to A12
        w.clickTable(demo::A02.number);
        QCOMPARE(t.lines().size(), demo::A02.lines);
        QCOMPARE(t.text("roomIdle"), QStringLiteral("10"));
        const auto button = [&](const QString &table) {
            return t.find<QToolButton>(QStringLiteral("bh")
                                       + Rows::toText(t.db->scalar(QStringLiteral("select ct_bh from ctdw where ct_th = :th"),
                                                                   {{"th", table}})));
        };
        QVERIFY(!button(QStringLiteral("A03"))->property("yellow").toBool());

        const std::unique_ptr<Database> other = t.db.openSecond();
        OrderingService ordering(*other, t.clock, t.session);
        ordering.orderDish(demo::A02.number, QStringLiteral("0007"));
        ordering.orderDish(demo::A02.number, QStringLiteral("0007"));
        ordering.orderDish(QStringLiteral("A03"), QStringLiteral("0036"));
        other->exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_zt, ct_lx) select '2099', 'A13', '0', ct_lx from ctdw "
                                   "where ct_th = 'A01'"));
        QTRY_COMPARE_WITH_TIMEOUT(t.lines().size(), demo::A02.lines + 2, 2500);
        QCOMPARE(t.footer(3), QStringLiteral("214.00"));
        QTRY_COMPARE_WITH_TIMEOUT(t.text("infoAmount"), QStringLiteral("214.00 元"), 2500);
        QTRY_VERIFY_WITH_TIMEOUT(button(QStringLiteral("A13")), 2500);
        QCOMPARE(t.tableButtons().size(), 13);
        QCOMPARE(t.text("roomTotal"), QStringLiteral("13"));
        QCOMPARE(t.text("roomIdle"), QStringLiteral("10")); // A03 taken, A13 added
        QVERIFY(button(QStringLiteral("A03"))->property("yellow").toBool());

        // A03 settled on the other till: no longer yellow.
        CheckoutService checkout(*other, t.clock, t.session);
        const Bill bill = checkout.prepare(QStringLiteral("A03"));
        Payment p;
        p.settlement = bill.amountDue;
        p.cash = bill.amountDue;
        p.customerName = QStringLiteral("普通客户");
        checkout.settle(bill, p);
        QTRY_VERIFY_WITH_TIMEOUT(!button(QStringLiteral("A03"))->property("yellow").toBool(), 2500);
        QVERIFY(button(QStringLiteral("A03"))->toolTip().endsWith(QStringLiteral("未清")));
    }

    // 退 台 drops exactly what the question was about: a dish another till ordered for a member
    // table while the question was open makes it refuse, and nothing is dropped.
    void dropOrderRefusesWhatItWasNotAskedAbout()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        TableOperationsService(t.db.db(), t.clock, t.session).merge(demo::A02.number, {QStringLiteral("C03")});
        w.clickTable(demo::A02.number);
        const qint64 before = t.count(QStringLiteral("select count(*) from dcqrjl"));
        t.messages.answers.enqueue(true);
        t.messages.whileAsking = [&](const QString &) {
            // Meanwhile another till orders for the member table.
            const std::unique_ptr<Database> other = t.db.openSecond();
            OrderingService(*other, t.clock, t.session).orderDish(QStringLiteral("C03"), QStringLiteral("0007"));
        };
        click(&w, "cancelTable");
        t.messages.whileAsking = nullptr;
        QCOMPARE(t.messages.last(), QStringLiteral("该餐台刚刚点了菜，请重新退台。"));
        QCOMPARE(t.count(QStringLiteral("select count(*) from dcqrjl")), before + 1);
        QCOMPARE(t.status(QStringLiteral("C03")), QStringLiteral("3"));
    }

    void themeIsKept()
    {
        MapTill t;
        t.window().setTheme(3);
        QSettings ini(t.paths.text() + QStringLiteral("/jmsz.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("jmsz/jm")).toInt(), 3);
    }

    void closingAsksAndOffersABackup()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        t.messages.answers << false;
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        t.messages.answers << true << false;
        QVERIFY(w.close());
        const QStringList asked = t.messages.texts();
        QCOMPARE(asked.first(), QStringLiteral("您确认要退出本系统吗?"));
        if (t.db->isSqlite())
            QCOMPARE(asked.last(), QStringLiteral("是否备份当前数据库文件?"));
        else
            QCOMPARE(asked.size(), 2); // a server database is not copied from a till
        QVERIFY(!t.messages.unexpectedQuestion);
    }
};

CY_TEST_MAIN(TestTableMapWindow)
#include "tst_tablemapwindow.moc"
