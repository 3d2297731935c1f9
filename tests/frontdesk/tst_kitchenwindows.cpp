// The kitchen and the settings as a cashier reaches them from the map: "下 单" and what it says,
// claims a stopped till left behind (at "下 单" and at start), "知 会" and its window, the
// system-functions window with its place and guards, the printer settings window, and the two
// button-look windows whose sizes the map then uses.

#include "fixtures/kitchenprinters.h"
#include "fixtures/testmain.h"
#include "fixtures/till.h"
#include "fixtures/uihelpers.h"

#include "frontdesk/tformcdwg.h"
#include "frontdesk/tformctwgsz.h"
#include "frontdesk/tformxtgn.h"
#include "frontdesk/tformzhdy.h"
#include "ui/tprintset.h"
#include "frontdesk/tqtyyform.h"

#include "core/database.h"
#include "print/billsettings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

using namespace cy;
using namespace cy::test;

namespace {

const QString kNoRight = QStringLiteral("你没有该项操作的权限。");
const QString kKitchen = KitchenPrinters::kitchen();
const QString kBar = KitchenPrinters::bar();

// The demonstration's till with its kitchen printers and the 58 mm paper.
struct KitchenTill : Till
{
    explicit KitchenTill(const QString &op = QStringLiteral("001")) : Till(op)
    {
        BillSettings s;
        s.paper = QStringLiteral("58");
        s.write(paths.text() + QStringLiteral("/dyj.ini"));
    }
    // The map, started after the printers are given, as the program does at login.
    Tqtyyform &window()
    {
        if (!w) {
            w = std::make_unique<Tqtyyform>(ctx);
            w->setPrintDevices(printers.devices());
            w->resize(1366, 768);
            w->show();
            w->start();
        }
        return *w;
    }
    qint64 unplaced(const QString &table)
    {
        return count(QStringLiteral("select count(*) from dcqrjl where ct_th = :th and sfxd = false"), {{"th", table}});
    }
    // A claim left behind three minutes ago by a till that stopped: the lines marked, the
    // journal rows kept.
    void strandedClaim(const QString &table)
    {
        db->exec(QStringLiteral("insert into xdfsjl (ct_th, pmc, dcid, ddid, fssj, czy) "
                                "select ct_th, '厨房打印机', ID, ddid, :t, '收银员' from dcqrjl where ct_th = :th"),
                 {{"t", clock.now().addSecs(-180)}, {"th", table}});
    }
    void clickIn(QWidget *window, const char *name) { click(window, name); }

    KitchenPrinters printers;
    std::unique_ptr<Tqtyyform> w;
};

void clickCell(QTableWidget *grid, int row, int column)
{
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestKitchenWindows : public QObject
{
    Q_OBJECT

private slots:
    // "下 单" on the map: every ticket went, so nothing is said; the second press has nothing to
    // send; a stopped kitchen printer is named with its dishes, which go at the next press.
    void placingFromTheMap()
    {
        KitchenTill t;
        Tqtyyform &w = t.window();
        w.run(Command::PlaceOrder); // before any table: nothing to send
        QCOMPARE(t.messages.last(), QStringLiteral("该台菜单已下单打印。"));
        t.messages.clear();

        w.clickTable(demo::A05.number);
        w.orderDish(QStringLiteral("0007"));
        w.orderDish(QStringLiteral("0035"));
        w.run(Command::PlaceOrder);
        QVERIFY2(t.messages.shown.isEmpty(), qPrintable(t.messages.texts().join('\n')));
        QCOMPARE(t.printers.printed().size(), 2);
        QCOMPARE(t.unplaced(demo::A05.number), qint64(0));
        QCOMPARE(t.count(QStringLiteral("select count(*) from xdfsjl")), qint64(0));
        w.run(Command::PlaceOrder);
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("该台菜单已下单打印。")});

        t.messages.clear();
        t.printers.states.insert(kKitchen, KitchenPrinters::stopped());
        w.orderDish(QStringLiteral("0001"));
        w.run(Command::PlaceOrder);
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("以下菜品没有送到厨房：\n厨房打印机（打印机已停止）：拍黄瓜\n"
                                                                "请检查打印机后再按“下 单”重新发送。")});
        QCOMPARE(t.unplaced(demo::A05.number), qint64(1));
        t.printers.states.clear();
        w.run(Command::PlaceOrder);
        QCOMPARE(KitchenPrinters::dishes(t.printers.printed().last()), QStringList{QStringLiteral("拍黄瓜")});
        QCOMPARE(t.unplaced(demo::A05.number), qint64(0));
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("已送厨房：1 个菜"));
    }

    // 退 台 of a table whose dishes the kitchen has: each kitchen printer gets a cancel ticket
    // "退菜" with its dishes, and each placed line a return record.
    void cancellingATableTellsTheKitchen()
    {
        KitchenTill t;
        Tqtyyform &w = t.window();
        w.clickTable(demo::A05.number);
        w.orderDish(QStringLiteral("0007"));
        w.orderDish(QStringLiteral("0035"));
        w.run(Command::PlaceOrder);
        t.printers.reset();
        w.orderDish(QStringLiteral("0001")); // not sent: nothing to take back from the kitchen
        t.messages.answers << true;
        w.run(Command::DropOrder);
        QCOMPARE(t.printers.printed().size(), 2);
        for (const RecordedDocument &d : t.printers.printed())
            QVERIFY(d.lines().contains(QStringLiteral("退菜")));
        QCOMPARE(KitchenPrinters::dishes(t.printers.on(kKitchen).value(0)), QStringList{QStringLiteral("宫保鸡丁")});
        QCOMPARE(KitchenPrinters::dishes(t.printers.on(kBar).value(0)), QStringList{QStringLiteral("青岛啤酒")});
        QCOMPARE(t.count(QStringLiteral("select count(*) from gktcjl where ct_th = :th and tc_yy = '退台'"), {{"th", demo::A05.number}}),
                 qint64(2));
        QCOMPARE(t.status(demo::A05.number), QStringLiteral("0"));
    }

    // In takeout "下 单" sends the takeout lines.
    void placingTakeout()
    {
        KitchenTill t;
        Tqtyyform &w = t.window();
        w.startTakeout();
        w.orderDish(QStringLiteral("0007"));
        w.run(Command::PlaceOrder);
        QVERIFY(t.messages.shown.isEmpty());
        QVERIFY(t.printers.on(kKitchen).value(0).lines().contains(QStringLiteral("餐台号：外卖")));
    }

    // A claim left behind is asked about at the table's next "下 单" (Yes: printed once) and at
    // start (No: the lines stay placed); the rows go either way.
    void strandedClaims()
    {
        KitchenTill t;
        Tqtyyform &w = t.window();
        w.clickTable(demo::A05.number);
        w.orderDish(QStringLiteral("0007"));
        t.db->exec(QStringLiteral("update dcqrjl set sfxd = true where ct_th = 'A05'"));
        t.strandedClaim(demo::A05.number);
        t.messages.answers.enqueue(true);
        w.run(Command::PlaceOrder);
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("以下菜品的传菜单可能没有打印：\nA05 厨房打印机：宫保鸡丁\n是否重新发送？")});
        QCOMPARE(t.printers.printed().size(), 1);
        QCOMPARE(t.unplaced(demo::A05.number), qint64(0));
        QCOMPARE(t.count(QStringLiteral("select count(*) from xdfsjl")), qint64(0));

        // A02's lines were claimed by a till that stopped; this one starts and is asked.
        KitchenTill later;
        later.strandedClaim(demo::A02.number);
        later.messages.answers.enqueue(false);
        later.window();
        QCOMPARE(later.messages.texts().size(), 1);
        QVERIFY(later.messages.texts().first().startsWith(QStringLiteral("以下菜品的传菜单可能没有打印：\nA02 厨房打印机：")));
        QVERIFY(later.printers.printed().isEmpty());
        QCOMPARE(later.unplaced(demo::A02.number), qint64(0));
        QCOMPARE(later.count(QStringLiteral("select count(*) from xdfsjl")), qint64(0));
    }

    // "知 会" opens only for a selected line of an open order list; the window shows the table
    // and the dish, copies a picked request, prints and stays open; empty text is refused.
    void noticeWindow()
    {
        KitchenTill t;
        Tqtyyform &w = t.window();
        QVERIFY(w.run(Command::Notice)); // no table, no list: nothing opens
        w.clickTable(demo::A02.number);  // its last line, 青岛啤酒, is selected
        bool shown = false;
        onModal<TFormzhdy>([&](TFormzhdy *n) {
            shown = true;
            QCOMPARE(n->windowTitle(), QStringLiteral("知会后厨内容"));
            QCOMPARE(n->size(), QSize(512, 345));
            QCOMPARE(n->findChild<QLabel *>(QStringLiteral("table"))->text(), QStringLiteral("餐台号：A02"));
            QCOMPARE(n->findChild<QLabel *>(QStringLiteral("dish"))->text(), QStringLiteral("青岛啤酒"));
            QCOMPARE(n->requests()->columnCount(), 2);
            click(n, "ok");
            QCOMPARE(t.messages.last(), QStringLiteral("知会内容不能为空。"));
            clickCell(n->requests(), 0, 1);
            QCOMPARE(n->textField()->text(), QStringLiteral("不要香菜"));
            click(n, "ok");
            QVERIFY(n->isVisible());
            click(n, "cancel");
        });
        w.run(Command::Notice);
        QVERIFY(shown);
        QCOMPARE(t.printers.printed().size(), 1);
        const RecordedDocument notice = t.printers.printed().first();
        QCOMPARE(notice.printer, kBar);
        QVERIFY(notice.lines().contains(QStringLiteral("[ 不要香菜 ]")));
    }

    // 更多 opens one system-functions window at the right edge of the left panel, 30 pixels
    // above the bottom of the screen; the printer buttons need "xt_dy".
    void systemFunctionsWindow()
    {
        KitchenTill t(QStringLiteral("002"));
        Tqtyyform &w = t.window();
        w.run(Command::More);
        TFormxtgn *functions = TFormxtgn::current();
        QVERIFY(functions && functions->isVisible());
        QCOMPARE(functions->windowTitle(), QStringLiteral("系统功能"));
        QCOMPARE(functions->findChildren<QPushButton *>().size(), 10);
        w.run(Command::More);
        QCOMPARE(TFormxtgn::current(), functions);
        QCOMPARE(w.findChildren<TFormxtgn *>().size(), 1);
        QWidget *left = w.findChild<QWidget *>(QStringLiteral("consumption"))->parentWidget();
        QCOMPARE(functions->frameGeometry().left(), left->mapToGlobal(QPoint(left->width(), 0)).x());
        QCOMPARE(functions->frameGeometry().bottom(), w.screen()->availableGeometry().bottom() - 30);

        click(functions, "billSettings");
        click(functions, "printers");
        QCOMPARE(t.messages.texts(), (QStringList{kNoRight, kNoRight}));
        // 打开钱箱 with the checkout right: the opening is recorded even when no drawer answers.
        click(functions, "openDrawer");
        QCOMPARE(t.messages.texts().last(), QStringLiteral("钱箱没有打开：结账单打印机不是网口打印机"));
        QCOMPARE(t.count(QStringLiteral("select count(*) from qxjl where czybh = '002'")), qint64(1));
        functions->close();
        QTRY_VERIFY(!TFormxtgn::current());
    }

    // The printer settings: a printer registered once, with its row in the grid; the test line
    // on the selected printer by name; a printer no longer installed is named; deleting asks.
    void printerSettingsWindow()
    {
        KitchenTill t;
        Tqtyyform &w = t.window();
        w.run(Command::More);
        bool shown = false;
        onModal<Tprintset>([&](Tprintset *p) {
            shown = true;
            QCOMPARE(p->windowTitle(), QStringLiteral("打印机设置"));
            QCOMPARE(p->useBox()->currentText(), QStringLiteral("前台结账单"));
            QCOMPARE(p->printerBox()->currentText(), KitchenPrinters::front()); // the default
            QCOMPARE(p->connectionBox()->currentIndex(), -1);
            QCOMPARE(p->grid()->rowCount(), 2);
            click(p, "save");
            QCOMPARE(t.messages.last(), QStringLiteral("打印机分类名称或可选打印机不能为空。"));
            p->categoryField()->setText(QStringLiteral("收银台"));
            p->connectionBox()->setCurrentIndex(2);
            click(p, "save");
            QCOMPARE(p->grid()->rowCount(), 3);
            QCOMPARE(p->grid()->item(2, 2)->text(), QStringLiteral("USB口"));
            click(p, "save");
            QCOMPARE(t.messages.last(), QStringLiteral("该打印机已存在于列表中。"));

            p->grid()->selectRow(2);
            click(p, "testPrint");
            QCOMPARE(t.printers.on(KitchenPrinters::front()).size(), 1);
            t.printers.installed.removeAll(kKitchen);
            p->grid()->selectRow(0);
            click(p, "testPrint");
            QCOMPARE(t.messages.last(), QStringLiteral("打印机 厨房打印机 没有安装。"));

            p->grid()->selectRow(2);
            t.messages.answers.enqueue(false);
            click(p, "remove");
            QCOMPARE(p->grid()->rowCount(), 3);
            t.messages.answers.enqueue(true);
            click(p, "remove");
            QCOMPARE(t.messages.last(), QStringLiteral("确认要删除该记录吗？"));
            QCOMPARE(p->grid()->rowCount(), 2);
            p->reject();
        });
        click(TFormxtgn::current(), "printers");
        QVERIFY(shown);
        Rows r = t.db->query(QStringLiteral("select pbh from dyjgl order by ID"));
        QCOMPARE(r.count(), 2);
    }

    // The two button-look windows: the arrows' steps and ranges; on an empty ctcdwg the first
    // save writes one whole row; the map and the menu use the new sizes when they build again.
    void buttonLookWindows()
    {
        KitchenTill t;
        t.db->exec(QStringLiteral("delete from ctcdwg"));
        Tqtyyform &w = t.window();
        w.run(Command::More);
        onModal<TFormctwgsz>([](TFormctwgsz *c) {
            QCOMPARE(c->widthBox()->value(), 100);
            QCOMPARE(c->heightBox()->value(), 80);
            QCOMPARE(c->widthBox()->singleStep(), 10);
            c->widthBox()->setValue(1000); // not taken
            QCOMPARE(c->widthBox()->value(), 400);
            c->widthBox()->setValue(130);
            c->heightBox()->setValue(90);
            click(c, "ok");
        });
        click(TFormxtgn::current(), "tableButtons");
        QCOMPARE(t.count(QStringLiteral("select count(*) from ctcdwg")), qint64(1));
        QCOMPARE(t.count(QStringLiteral("select cdls from ctcdwg")), qint64(6));
        w.showAllTables();
        const auto buttons = w.findChild<QWidget *>(QStringLiteral("tableCanvas"))->findChildren<QToolButton *>();
        QVERIFY(!buttons.isEmpty());
        QCOMPARE(buttons.first()->size(), QSize(130, 90));

        onModal<TFormcdwg>([](TFormcdwg *m) {
            QCOMPARE(m->columnsBox()->value(), 6);
            QCOMPARE(m->fontSizeBox()->value(), 12);
            QCOMPARE(m->colourBox()->currentText(), QStringLiteral("clBlue"));
            m->columnsBox()->setValue(0); // not taken
            QCOMPARE(m->columnsBox()->value(), 1);
            m->columnsBox()->setValue(3);
            m->colourBox()->setCurrentText(QStringLiteral("clRed"));
            click(m, "ok");
        });
        click(TFormxtgn::current(), "menuButtons");
        QCOMPARE(w.desk().display().dishColumns, 3);
        QCOMPARE(w.desk().display().dishColour, QStringLiteral("clRed"));
        QCOMPARE(t.count(QStringLiteral("select count(*) from ctcdwg")), qint64(1));
        QCOMPARE(t.count(QStringLiteral("select ctkd from ctcdwg")), qint64(130));
    }
};

CY_TEST_MAIN(TestKitchenWindows)
#include "tst_kitchenwindows.moc"
