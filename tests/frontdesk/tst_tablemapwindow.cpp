// The table map driven as a cashier would: tabs, clicking tables in each status, the menu and
// ordering, quantities, the pop-up menu, filters and searches, takeout, fast-food mode, themes
// and closing.

#include "fixtures/scriptedmessages.h"
#include "fixtures/testmain.h"

#include "frontdesk/tqtyyform.h"
#include "frontdesk/txfkd.h"

#include "core/apppaths.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/operatorservice.h"
#include "core/session.h"
#include "core/switches.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace cy;
using cy::test::ScriptedMessages;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// A till on the demonstration restaurant at a fixed time, logged in as the given operator.
struct Till
{
    explicit Till(const QString &op = QStringLiteral("001"))
        : clock(QDateTime(QDate(2024, 3, 15), QTime(12, 30))), paths(dir.path())
    {
        QDir().mkpath(paths.text());
        session.setOperator(*OperatorService(db.db()).findByNumber(op));
    }
    Tqtyyform &window()
    {
        if (!w) {
            w = std::make_unique<Tqtyyform>(db.db(), clock, session, messages, paths);
            w->resize(1366, 768);
            w->show();
            w->start();
        }
        return *w;
    }
    template<typename T>
    T *find(const QString &name) { return window().findChild<T *>(name); }
    QString text(const char *label) { return find<QLabel>(QString::fromLatin1(label))->text(); }
    QString status(const QString &table) { return Lookups(db.db()).tableStatus(table); }
    QList<QToolButton *> tableButtons()
    {
        QList<QToolButton *> out;
        for (QToolButton *b : find<QWidget>(QStringLiteral("tableCanvas"))->findChildren<QToolButton *>())
            out << b;
        return out;
    }
    QStringList lineNames()
    {
        QStringList out;
        auto *grid = find<QTableWidget>(QStringLiteral("lines"));
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, 0)->text();
        return out;
    }
    QAction *menuItem(const char *name)
    {
        return window().tableMenu()->findChild<QAction *>(QString::fromLatin1(name));
    }

    QTemporaryDir dir;
    TestDb db{Seed::Demo};
    FixedClock clock;
    AppPaths paths;
    Session session;
    ScriptedMessages messages;
    std::unique_ptr<Tqtyyform> w;
};

} // namespace

class TestTableMapWindow : public QObject
{
    Q_OBJECT

private slots:
    void mapTabsAndCounts()
    {
        Till t;
        Tqtyyform &w = t.window();
        QCOMPARE(w.mode(), Tqtyyform::Mode::Tables);
        QCOMPARE(t.tableButtons().size(), 24);
        auto *tabs = t.find<QTabBar>(QStringLiteral("tabs"));
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(0), QStringLiteral("全部"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("包间"));
        QCOMPARE(t.text("count0"), QStringLiteral("19"));
        QCOMPARE(t.text("count3"), QStringLiteral("3"));
        QCOMPARE(t.text("countTotal"), QStringLiteral("24"));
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

    void clickingTablesInEachStatus()
    {
        Till t;
        Tqtyyform &w = t.window();
        // '3': only made current, with its lines and facts.
        w.clickTable(QStringLiteral("A02"));
        QCOMPARE(w.mode(), Tqtyyform::Mode::Tables);
        QCOMPARE(w.currentTable(), QStringLiteral("A02"));
        QCOMPARE(t.lineNames().size(), 4);
        QCOMPARE(t.text("infoTable"), QStringLiteral("T-A02"));
        QCOMPARE(t.text("infoGuests"), QStringLiteral("3 人"));
        QCOMPARE(t.text("infoUsed"), QStringLiteral("1小时15分钟"));
        QCOMPARE(t.find<QLabel>(QStringLiteral("linesCaption"))->text(), QStringLiteral("台号：A02  消费明细"));
        // '4': cleared at once, without a question.
        Lookups(t.db.db()).setStatus(QStringLiteral("A09"), QStringLiteral("4"));
        w.clickTable(QStringLiteral("A09"));
        QCOMPARE(t.status(QStringLiteral("A09")), QStringLiteral("0"));
        QVERIFY(t.messages.shown.isEmpty());
        // '2': straight to ordering.
        w.clickTable(QStringLiteral("A05"));
        QCOMPARE(w.mode(), Tqtyyform::Mode::Menu);
        QCOMPARE(t.find<QTabBar>(QStringLiteral("tabs"))->tabText(1), QStringLiteral("凉菜"));
        QVERIFY(t.find<QWidget>(QStringLiteral("dish0007")));
    }

    void openingAnIdleTableByClicking()
    {
        Till t;
        Tqtyyform &w = t.window();
        QTimer::singleShot(0, [] {
            auto *opening = qobject_cast<Txfkd *>(QApplication::activeModalWidget());
            QVERIFY(opening);
            QTest::mouseClick(opening->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
        });
        w.clickTable(QStringLiteral("A01"));
        QCOMPARE(t.status(QStringLiteral("A01")), QStringLiteral("2"));
        QCOMPARE(t.text("count2"), QStringLiteral("2"));
        QCOMPARE(t.text("infoGuests"), QStringLiteral("4 人"));
    }

    void refusalsWithoutRights()
    {
        Till t(QStringLiteral("002"));
        t.db->exec(QStringLiteral("update passxm set qx = :n where BH = '002'"), {{"n", false}});
        Tqtyyform &w = t.window();
        w.clickTable(QStringLiteral("A01"));
        w.clickTable(QStringLiteral("B03")); // reserved
        QVERIFY(!w.enterMenuMode());
        QCOMPARE(t.messages.texts(), QStringList(3, QStringLiteral("你没有该项操作的权限。")));
        QCOMPARE(t.status(QStringLiteral("A01")), QStringLiteral("0"));
        QCOMPARE(w.mode(), Tqtyyform::Mode::Tables);
    }

    void orderingAndQuantities()
    {
        Till t;
        Tqtyyform &w = t.window();
        // Ordering before any table is chosen is refused.
        w.enterMenuMode();
        QTest::mouseClick(t.find<QWidget>(QStringLiteral("dish0007")), Qt::LeftButton);
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("请先选择台号再进行点单。")});

        w.clickTable(QStringLiteral("A05"));
        QTest::mouseClick(t.find<QWidget>(QStringLiteral("dish0007")), Qt::LeftButton);
        QTest::mouseClick(t.find<QWidget>(QStringLiteral("dish0035")), Qt::LeftButton);
        QCOMPARE(t.lineNames(), (QStringList{QStringLiteral("宫保鸡丁"), QStringLiteral("青岛啤酒")}));
        QCOMPARE(t.status(QStringLiteral("A05")), QStringLiteral("3"));
        QCOMPARE(t.text("infoAmount"), QStringLiteral("48.00 元"));
        // The new line is the selected one; the quantity buttons act on it.
        QTest::mouseClick(t.find<QPushButton>(QStringLiteral("raise")), Qt::LeftButton);
        QTest::mouseClick(t.find<QPushButton>(QStringLiteral("raise")), Qt::LeftButton);
        auto *footer = t.find<QTableWidget>(QStringLiteral("linesFooter"));
        QCOMPARE(footer->item(0, 2)->text(), QStringLiteral("4"));
        QCOMPARE(footer->item(0, 3)->text(), QStringLiteral("68.00"));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(t.find<QPushButton>(QStringLiteral("lower")), Qt::LeftButton);
        QCOMPARE(t.lineNames(), QStringList{QStringLiteral("宫保鸡丁")});
        QCOMPARE(footer->item(0, 3)->text(), QStringLiteral("38.00"));
        QCOMPARE(t.messages.shown.size(), 1);
    }

    void dishSearchAndTabs()
    {
        Till t;
        Tqtyyform &w = t.window();
        w.clickTable(QStringLiteral("A05"));
        auto dishes = [&] { return t.find<QWidget>(QStringLiteral("dishArea"))->findChildren<QAbstractButton *>().size(); };
        QCOMPARE(dishes(), 40);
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
        QCOMPARE(dishes(), 39);
        w.selectTab(0);
        QCOMPARE(dishes(), 40);
    }

    void popupMenuAndCancelling()
    {
        Till t;
        Tqtyyform &w = t.window();
        w.showStatus(QStringLiteral("2"));
        QCOMPARE(t.tableButtons().size(), 1);
        QCOMPARE(t.tableButtons().first()->size(), QSize(80, 80));
        w.clickTable(QStringLiteral("A05"));
        w.selectTables();
        QVERIFY(t.menuItem("menuCancel")->isEnabled());
        QVERIFY(t.menuItem("menuOrder")->isEnabled());
        QVERIFY(t.menuItem("menuServing")->isEnabled());
        QVERIFY(!t.menuItem("menuOpen")->isEnabled());
        QVERIFY(!t.menuItem("menuCheckout")->isEnabled());
        // No at the first question keeps the table.
        t.messages.answers << false;
        t.menuItem("menuCancel")->trigger();
        QCOMPARE(t.status(QStringLiteral("A05")), QStringLiteral("2"));
        t.messages.answers << true;
        t.menuItem("menuCancel")->trigger();
        QCOMPARE(t.status(QStringLiteral("A05")), QStringLiteral("0"));
        QCOMPARE(t.messages.texts(), QStringList(2, QStringLiteral("确认要退台吗？")));
        QCOMPARE(Rows::toInt64(t.db->scalar(QStringLiteral("select count(*) from ktjl where ct_th = 'A05'"))), qint64(0));

        // A table with lines asks once more.
        w.clickTable(QStringLiteral("C03"));
        QVERIFY(!t.menuItem("menuCancel")->isEnabled()); // '3' is not cancelled from this menu
        t.messages.clear();
        Lookups(t.db.db()).setStatus(QStringLiteral("C03"), QStringLiteral("2"));
        t.messages.answers << true << true;
        t.menuItem("menuCancel")->trigger();
        QCOMPARE(t.messages.texts().last(), QStringLiteral("该台有菜单没有确认要退台吗？"));
        QCOMPARE(t.status(QStringLiteral("C03")), QStringLiteral("0"));
        QVERIFY(!t.messages.unexpectedQuestion);

        // Without a current table every item is off.
        Till fresh;
        for (QAction *a : fresh.window().tableMenu()->actions())
            QVERIFY(!a->isEnabled());
    }

    void filtersAndSearch()
    {
        Till t;
        Tqtyyform &w = t.window();
        w.showStatus(QStringLiteral("3"));
        QCOMPARE(t.tableButtons().size(), 3);
        w.showStatus(QStringLiteral("4"));
        QCOMPARE(t.tableButtons().size(), 0);
        w.searchTables(QStringLiteral(" B0 "));
        QCOMPARE(t.tableButtons().size(), 6);
        QCOMPARE(t.find<QTabBar>(QStringLiteral("tabs"))->currentIndex(), 0);
        w.showStatus(QString());
        QCOMPARE(t.tableButtons().size(), 24);
    }

    void takeoutAndFastFoodMode()
    {
        Till t;
        Tqtyyform &w = t.window();
        w.startTakeout();
        QCOMPARE(w.mode(), Tqtyyform::Mode::Menu);
        QCOMPARE(t.text("infoTable"), QStringLiteral("外卖"));
        QTest::mouseClick(t.find<QWidget>(QStringLiteral("dish0036")), Qt::LeftButton);
        QCOMPARE(t.lineNames(), QStringList{QStringLiteral("可口可乐")});
        QCOMPARE(Rows::toInt64(t.db->scalar(QStringLiteral("select count(*) from dcqrjl where ct_th = :th"), {{"th", QStringLiteral("外卖")}})), qint64(1));
        // Clicking a table leaves takeout.
        w.clickTable(QStringLiteral("A02"));
        QCOMPARE(t.session.takeout(), false);

        Till fast;
        Switches(fast.db.db()).write(QStringLiteral("fastmode"), QStringLiteral("kcms"), true);
        Tqtyyform &f = fast.window();
        QCOMPARE(f.mode(), Tqtyyform::Mode::Menu);
        QVERIFY(fast.session.takeout());
        QVERIFY(!fast.find<QPushButton>(QStringLiteral("selectTables"))->isEnabled());
        QVERIFY(!fast.find<QWidget>(QStringLiteral("status"))->isVisible());
    }

    void themeIsKept()
    {
        Till t;
        Tqtyyform &w = t.window();
        w.setTheme(3);
        QSettings ini(t.paths.text() + QStringLiteral("/jmsz.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("jmsz/jm")).toInt(), 3);
    }

    void closingAsksAndOffersABackup()
    {
        Till t;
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
