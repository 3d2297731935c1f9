// The table and dish operations as a cashier reaches them from the map: the buttons'
// preconditions, the four table-number windows with their keypad and lists, 退 台 and the pop-up
// cancel of a group, the return, gift (with approval), price and hurry windows, and the two
// phrase-list windows.

#include "fixtures/kitchenprinters.h"
#include "fixtures/testmain.h"
#include "fixtures/till.h"
#include "fixtures/uihelpers.h"

#include "frontdesk/tformbt.h"
#include "frontdesk/tformccd.h"
#include "frontdesk/tformft.h"
#include "frontdesk/tformghqx.h"
#include "frontdesk/tformht.h"
#include "frontdesk/tformydkd.h"
#include "frontdesk/tformzt.h"
#include "frontdesk/tqtyyform.h"
#include "frontdesk/ttcgl.h"
#include "frontdesk/ttcyyform.h"
#include "frontdesk/txgdj.h"
#include "frontdesk/tzhnrform.h"

#include "widgets/keypad.h"

#include "sales/tableoperationsservice.h"

#include "core/database.h"
#include "print/billsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace cy;
using namespace cy::test;

namespace {

struct MapTill : Till
{
    explicit MapTill(const QString &op = QStringLiteral("001")) : Till(op)
    {
        BillSettings s;
        s.paper = QStringLiteral("58");
        s.write(paths.text() + QStringLiteral("/dyj.ini"));
    }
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
    QString record(const QString &table)
    {
        const QList<QStringList> r = db->texts(QStringLiteral("select glth from ktjl where ct_th = :th and sfgl = true"), {{"th", table}});
        return r.isEmpty() ? QStringLiteral("-") : r.first().value(0);
    }
    qint64 lines(const QString &table)
    {
        return count(QStringLiteral("select count(*) from dcqrjl where ct_th = :th"), {{"th", table}});
    }
    Decimal column(qint64 line, const char *name)
    {
        return Rows::toDecimal(db->scalar(QStringLiteral("select %1 from dcqrjl where ID = :id").arg(QLatin1String(name)), {{"id", line}}));
    }
    KitchenPrinters printers;
    std::unique_ptr<Tqtyyform> w;
};

void key(QWidget *window, const char *name)
{
    click(window->findChild<Keypad *>(), name);
}

} // namespace

class TestTableOperationsWindows : public QObject
{
    Q_OBJECT

private slots:
    // 转 台: nothing without a line; refusals keep the window open; the line moves and the list
    // shows what is left.
    void transferWindow()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        QVERIFY(w.run(Command::Transfer)); // no table: nothing opens
        w.clickTable(demo::A02.number);
        bool shown = false;
        onModal<TFormzt>([&](TFormzt *z) {
            shown = true;
            QCOMPARE(z->windowTitle(), QStringLiteral("转台"));
            click(z, "ok");
            QCOMPARE(t.messages.last(), QStringLiteral("转单到的台号不能为空。"));
            z->field()->setText(QStringLiteral("A05"));
            click(z, "ok");
            QCOMPARE(t.messages.last(), QStringLiteral("您选择的台号还没有上台，请重新选择。"));
            QVERIFY(z->isVisible());
            QCOMPARE(z->focusWidget(), z->field());
            // The keypad has the letters of the house's table numbers beside the digits.
            z->field()->clear();
            for (const char *k : {"keyC", "key0", "key3"})
                key(z, k);
            QVERIFY(!z->findChild<QPushButton *>(QStringLiteral("keyD")));
            QCOMPARE(z->field()->text(), QStringLiteral("C03"));
            click(z, "ok");
        });
        w.run(Command::Transfer);
        QVERIFY(shown);
        QCOMPARE(t.lines(demo::A02.number), qint64(3));
        QCOMPARE(t.lines(demo::C03.number), qint64(4));
        QCOMPARE(w.desk().lines().size(), 3);
    }

    // 换 台: the target becomes the current table with the party's lines.
    void changeWindow()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.clickTable(demo::A02.number);
        onModal<TFormht>([&](TFormht *h) {
            QCOMPARE(h->windowTitle(), QStringLiteral("换台"));
            h->field()->setText(QStringLiteral("A05"));
            click(h, "ok");
            QCOMPARE(t.messages.last(), QStringLiteral("您选择的台号正在使用，请选空台。"));
            key(h, "keyClear");
            QVERIFY(h->field()->text().isEmpty());
            h->field()->setText(QStringLiteral("A01"));
            click(h, "ok");
        });
        w.run(Command::ChangeTable);
        QCOMPARE(w.currentTable(), QStringLiteral("A01"));
        QCOMPARE(t.status(QStringLiteral("A01")), QStringLiteral("3"));
        QCOMPARE(t.status(demo::A02.number), QStringLiteral("0"));
        QCOMPARE(w.desk().lines().size(), demo::A02.lines);
    }

    // 并 台 and 分 台: typing a candidate ticks and copies it; the select button copies the
    // ticked; the split tree lists the group; splitting the last member dissolves it.
    void mergeAndSplitWindows()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        // A reserved table opens its booking's window; left unopened, the table stays current.
        onModal<TFormydkd>([&](TFormydkd *o) { o->reject(); });
        w.clickTable(demo::reservedTable);
        w.run(Command::MergeTables);
        QCOMPARE(t.messages.last(), QStringLiteral("该餐台还未开单，不能并台。"));
        w.clickTable(demo::A05.number);
        w.run(Command::SplitTable);
        QCOMPARE(t.messages.last(), QStringLiteral("该餐台没有关联台号，请重新选择。"));

        w.clickTable(demo::A02.number);
        onModal<TFormbt>([&](TFormbt *b) {
            QCOMPARE(b->windowTitle(), QStringLiteral("并台操作 主台："));
            QCOMPARE(b->candidates()->count(), 3); // A05, B01, C03
            b->field()->setText(QStringLiteral("B01"));
            QVERIFY(b->field()->text().isEmpty());
            QCOMPARE(b->chosen()->count(), 1);
            b->candidates()->item(2)->setCheckState(Qt::Checked); // C03
            click(b, "select");
            QCOMPARE(b->chosen()->count(), 2);
            QCOMPARE(b->chosen()->item(1)->text(), QStringLiteral("C03"));
            QCOMPARE(b->chosen()->item(1)->checkState(), Qt::Checked);
            click(b, "ok");
        });
        w.run(Command::MergeTables);
        for (const QString &table : {demo::A02.number, demo::B01.number, demo::C03.number})
            QCOMPARE(t.record(table), demo::A02.number);
        onModal<TFormbt>([&](TFormbt *b) {
            QCOMPARE(b->windowTitle(), QStringLiteral("并台操作 主台：A02"));
            click(b, "ok"); // nothing chosen: closes without writing
        });
        w.run(Command::MergeTables);

        onModal<TFormft>([&](TFormft *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("分台管理"));
            QTreeWidgetItem *root = f->tree()->topLevelItem(0);
            QCOMPARE(root->text(0), demo::A02.number);
            QCOMPARE(root->childCount(), 2);
            QVERIFY(root->isExpanded());
            f->tree()->setCurrentItem(root);
            click(f, "select"); // the main table stays
            QCOMPARE(f->chosen()->count(), 0);
            f->field()->setText(QStringLiteral("B01"));
            QCOMPARE(f->chosen()->count(), 1);
            QCOMPARE(root->childCount(), 1);
            f->tree()->setCurrentItem(root->child(0));
            click(f, "select");
            click(f, "ok");
        });
        w.run(Command::SplitTable);
        for (const QString &table : {demo::A02.number, demo::B01.number, demo::C03.number})
            QCOMPARE(t.record(table), QStringLiteral("-"));
    }

    // A table another till joined elsewhere while the merge window was open: the merge is
    // refused naming it, nothing is written, and the window closes.
    void mergeOfATableTakenMeanwhile()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.clickTable(demo::A02.number);
        bool closed = false;
        onModal<TFormbt>([&](TFormbt *b) {
            b->field()->setText(QStringLiteral("C03"));
            std::unique_ptr<Database> other = t.db.openSecond();
            TableOperationsService(*other, t.clock, t.session).merge(demo::B01.number, {demo::C03.number});
            click(b, "ok");
            closed = !b->isVisible();
        });
        w.run(Command::MergeTables);
        QVERIFY(closed);
        QCOMPARE(t.messages.last(), QStringLiteral("餐台 C03 的状态已经改变，请重新选择。"));
        QCOMPARE(t.record(demo::A02.number), QStringLiteral("-"));
        QCOMPARE(t.record(demo::C03.number), demo::B01.number);
    }

    // 退 台 asks first and drops the whole group; the pop-up cancel refuses a main table with
    // members.
    void cancelButtonAndPopup()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.desk().tableOperations().merge(demo::A05.number, {demo::C03.number});
        w.clickTable(demo::A05.number);
        t.messages.answers.enqueue(true);
        w.tableMenu()->findChild<QAction *>(QStringLiteral("menuCancel"))->trigger();
        QCOMPARE(t.messages.last(), QStringLiteral("该餐台是关联主台，请先分台。"));
        QCOMPARE(t.status(demo::A05.number), QStringLiteral("2"));

        t.messages.answers.enqueue(false);
        w.run(Command::DropOrder);
        QCOMPARE(t.messages.last(), QStringLiteral("将要取消本次点单记录，您确认要退台吗?"));
        QCOMPARE(t.status(demo::C03.number), QStringLiteral("3"));
        t.messages.answers.enqueue(true);
        w.run(Command::DropOrder);
        QCOMPARE(t.status(demo::A05.number), QStringLiteral("0"));
        QCOMPARE(t.status(demo::C03.number), QStringLiteral("0"));
        QCOMPARE(t.lines(demo::C03.number), qint64(0));
        QVERIFY(w.desk().lines().isEmpty());
    }

    // 退 菜: the total follows the quantity typed; a wrong quantity is refused with the focus on
    // it; a picked reason is copied; the return is written.
    void returnWindow()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.clickTable(demo::A02.number); // 青岛啤酒 3 × 10.00 selected
        const qint64 line = w.selectedLine();
        bool shown = false;
        onModal<Ttcgl>([&](Ttcgl *r) {
            shown = true;
            QCOMPARE(r->windowTitle(), QStringLiteral("退菜管理"));
            QCOMPARE(r->findChild<QLabel *>(QStringLiteral("price"))->text(), QStringLiteral("10.00"));
            QCOMPARE(r->quantityField()->text(), QStringLiteral("1"));
            QCOMPARE(r->totalText(), QStringLiteral("10.00"));
            r->quantityField()->setText(QStringLiteral("4"));
            QCOMPARE(r->totalText(), QStringLiteral("40.00"));
            click(r, "ok");
            QCOMPARE(t.messages.last(), QStringLiteral("退菜数量不正确，请重新录入。"));
            QCOMPARE(r->focusWidget(), r->quantityField());
            r->quantityField()->setText(QStringLiteral("2"));
            QCOMPARE(r->reasons()->count(), 4);
            r->reasons()->itemClicked(r->reasons()->item(2));
            QCOMPARE(r->reasonField()->text(), QStringLiteral("点错了"));
            click(r, "ok");
        });
        w.run(Command::ReturnDish);
        QVERIFY(shown);
        QCOMPARE(t.column(line, "cd_sl"), Decimal(1));
        QCOMPARE(t.column(line, "hj"), Decimal(10));
        QCOMPARE(Rows::toDecimal(t.db->scalar(QStringLiteral("select tc_hj from gktcjl"))), Decimal(20));
        QCOMPARE(w.desk().selectedOrderLine()->quantity, Decimal(1));
    }

    // 赠送 by operator 002 (ceiling 30.00): the beer (30.00) at once; a dearer line after the
    // message and the approval of operator 001.
    void giftWithApproval()
    {
        MapTill t(QStringLiteral("002"));
        Tqtyyform &w = t.window();
        w.clickTable(demo::A02.number);
        const qint64 beer = w.selectedLine();
        w.run(Command::Gift);
        QCOMPARE(t.column(beer, "hj"), Decimal());
        QVERIFY(w.desk().selectedOrderLine()->gift);

        w.clickTable(demo::B01.number);
        const qint64 dear = Rows::toInt64(
            t.db->scalar(QStringLiteral("select min(ID) from dcqrjl where ct_th = 'B01' and hj > :c"), {{"c", QVariant::fromValue(Decimal(30))}}));
        w.desk().selectLine(dear);
        bool shown = false;
        onModal<TFormghqx>([&](TFormghqx *a) {
            shown = true;
            QCOMPARE(t.messages.last(), QStringLiteral("你赠送的金额超出权限，请重新录入。"));
            a->numberField()->setText(QStringLiteral("001"));
            a->passwordField()->setText(QStringLiteral("947"));
            click(a, "ok");
        });
        w.run(Command::Gift);
        QVERIFY(shown);
        QCOMPARE(t.column(dear, "hj"), Decimal());
    }

    // The windows of the dish and table operations that take typed fields: a refusal about a
    // field keeps the window open with the focus on that field, and the line is left as it was.
    // The line is A02's beer (3 × 10.00).
    void refusalsFocusTheirField_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("reprice: no price") << "reprice" << "price" << "" << "价格不能为空。";
        QTest::newRow("reprice: price not a number") << "reprice" << "price" << "8..5" << "价格不正确，请重新录入。";
        QTest::newRow("reprice: no quantity") << "reprice" << "quantity" << " " << "数量不能为空。";
        QTest::newRow("reprice: quantity not a number") << "reprice" << "quantity" << "x" << "数量不正确，请重新录入。";
        QTest::newRow("return: more than ordered") << "return" << "quantity" << "4" << "退菜数量不正确，请重新录入。";
        QTest::newRow("return: nothing") << "return" << "quantity" << "0" << "退菜数量不正确，请重新录入。";
        QTest::newRow("transfer: no table") << "transfer" << "table" << "" << "转单到的台号不能为空。";
        QTest::newRow("change: no table") << "change" << "table" << "" << "更换到的台号不能为空。";
    }
    void refusalsFocusTheirField()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        MapTill t;
        Tqtyyform &w = t.window();
        w.clickTable(demo::A02.number);
        const qint64 line = w.selectedLine();
        if (window == QLatin1String("reprice")) { // a line not yet placed may be repriced
            t.db->exec(QStringLiteral("update dcqrjl set sfxd = false where ID = :id"), {{"id", line}});
            w.desk().reload();
        }
        const OrderLine shown = *w.desk().selectedOrderLine();
        const qint64 lines = t.lines(demo::A02.number);
        std::unique_ptr<QDialog> d;
        if (window == QLatin1String("reprice"))
            d = std::make_unique<Txgdj>(t.ctx, w.desk(), shown, &w);
        else if (window == QLatin1String("return"))
            d = std::make_unique<Ttcgl>(t.ctx, w.desk(), shown, &w);
        else if (window == QLatin1String("transfer"))
            d = std::make_unique<TFormzt>(t.ctx, w.desk(), &w);
        else
            d = std::make_unique<TFormht>(t.ctx, w.desk(), QString(), &w);
        d->findChild<QLineEdit *>(field)->setText(value);
        t.messages.clear();

        const QString focused = focusAfterClicking(d.get(), "ok");
        QCOMPARE(t.messages.texts(), QStringList{message});
        QVERIFY(d->isVisible());
        QCOMPARE(focused, field);
        QCOMPARE(t.column(line, "cd_sl"), Decimal(3));
        QCOMPARE(t.column(line, "hj"), Decimal(30));
        QCOMPARE(t.lines(demo::A02.number), lines);
    }

    // 改 价: the right first; the keypad types into the field last focused; bad text is refused
    // with the focus on its field.
    void priceWindow()
    {
        MapTill t(QStringLiteral("002"));
        Tqtyyform &w = t.window();
        w.clickTable(demo::A02.number);
        const qint64 line = w.selectedLine();
        t.db->exec(QStringLiteral("update dcqrjl set sfxd = false where ID = :id"), {{"id", line}});
        w.desk().reload();
        onModal<Txgdj>([&](Txgdj *x) {
            QCOMPARE(x->windowTitle(), QStringLiteral("修改价格"));
            QVERIFY(QTest::qWaitForWindowActive(x)); // focus moves only in the active window
            QCOMPARE(x->priceField()->text(), QStringLiteral("10.00"));
            QCOMPARE(x->quantityField()->text(), QStringLiteral("3"));
            QCOMPARE(x->findChild<QLabel *>(QStringLiteral("dishCode"))->text(), QStringLiteral("0035"));
            x->priceField()->setText(QStringLiteral("8..5"));
            click(x, "ok");
            QCOMPARE(t.messages.last(), QStringLiteral("价格不正确，请重新录入。"));
            QCOMPARE(x->focusWidget(), x->priceField());
            key(x, "keyClear");
            for (const char *k : {"key9", "keyDot", "key5"})
                key(x, k);
            x->quantityField()->setFocus();
            key(x, "keyClear");
            key(x, "key2");
            QCOMPARE(x->priceField()->text(), QStringLiteral("9.5"));
            QCOMPARE(x->quantityField()->text(), QStringLiteral("2"));
            click(x, "ok");
        });
        w.run(Command::Reprice);
        QCOMPARE(t.column(line, "cd_jg"), *Decimal::parse(QStringLiteral("9.5")));
        QCOMPARE(t.column(line, "hj"), Decimal(19));

        // Below 002's floor of 90 %: approved as such a discount by operator 001.
        bool approved = false;
        onModal<Txgdj>([&](Txgdj *x) {
            x->priceField()->setText(QStringLiteral("5"));
            onModal<TFormghqx>([&](TFormghqx *a) {
                approved = true;
                QCOMPARE(a->kind(), TFormghqx::Kind::Discount);
                QCOMPARE(t.messages.last(), QStringLiteral("你输入的折率超出权限，请重新录入。"));
                a->numberField()->setText(QStringLiteral("001"));
                a->passwordField()->setText(QStringLiteral("947"));
                click(a, "ok");
            });
            click(x, "ok");
        });
        w.run(Command::Reprice);
        QVERIFY(approved);
        QCOMPARE(t.column(line, "cd_jg"), Decimal(5));

        t.db->exec(QStringLiteral("update passxm set qx = false where BH = '002' and xmbh = 'sy_gj'"));
        w.run(Command::Reprice);
        QCOMPARE(t.messages.last(), QStringLiteral("你没有该项操作的权限。"));
    }

    // ▲ on a gift beyond the ceiling of the one who gave it asks for approval; ▼ on a placed line
    // is a return through the return window (a gift too), and the kitchen gets its cancel ticket.
    void quantityButtonsOnGiftsAndPlacedLines()
    {
        MapTill t(QStringLiteral("002"));
        Tqtyyform &w = t.window();
        w.clickTable(demo::A02.number);
        const qint64 beer = w.selectedLine(); // 3 bottles at 10.00, placed
        t.db->exec(QStringLiteral("update dcqrjl set sfxd = false where ID = :id"), {{"id", beer}});
        w.desk().reload();
        w.run(Command::Gift); // 30.00: within 002's ceiling
        bool asked = false;
        onModal<TFormghqx>([&](TFormghqx *a) {
            asked = true;
            QCOMPARE(a->kind(), TFormghqx::Kind::Gift);
            a->numberField()->setText(QStringLiteral("001"));
            a->passwordField()->setText(QStringLiteral("947"));
            click(a, "ok");
        });
        w.run(Command::RaiseQuantity);
        QVERIFY(asked);
        QCOMPARE(t.column(beer, "cd_sl"), Decimal(4));
        QCOMPARE(t.column(beer, "hj"), Decimal());

        t.db->exec(QStringLiteral("update dcqrjl set sfxd = true where ID = :id"), {{"id", beer}});
        w.desk().reload();
        bool returned = false;
        onModal<Ttcgl>([&](Ttcgl *r) {
            returned = true;
            QCOMPARE(r->quantityField()->text(), QStringLiteral("1"));
            r->reasonField()->setText(QStringLiteral("点错了"));
            click(r, "ok");
        });
        w.run(Command::LowerQuantity);
        QVERIFY(returned);
        QCOMPARE(t.column(beer, "cd_sl"), Decimal(3));
        QCOMPARE(t.column(beer, "tc_sl"), Decimal(1));
        QCOMPARE(Rows::toText(t.db->scalar(QStringLiteral("select tc_yy from gktcjl where ddid = (select ddid from dcqrjl where ID = :id)"),
                                           {{"id", beer}})),
                 QStringLiteral("点错了"));
    }

    // 催 菜: a click on any cell flips the tick; the footer counts; 确定 prints and stays open.
    void hurryWindow()
    {
        MapTill t;
        Tqtyyform &w = t.window();
        w.clickTable(demo::A02.number);
        bool shown = false;
        onModal<TFormccd>([&](TFormccd *c) {
            shown = true;
            QCOMPARE(c->windowTitle(), QStringLiteral("催菜单"));
            QCOMPARE(c->footerText(1), QStringLiteral("合计："));
            QCOMPARE(c->footerText(2), QStringLiteral("4"));
            c->toggle(0);
            QVERIFY(w.desk().lines().first().ticked);
            c->toggle(0);
            QVERIFY(!w.desk().lines().first().ticked);
            c->toggle(0);
            click(c, "ok");
            QVERIFY(c->isVisible());
            click(c, "cancel");
        });
        w.run(Command::Hurry);
        QVERIFY(shown);
        QCOMPARE(t.printers.printed().size(), 1);
        QVERIFY(t.printers.printed().first().lines().contains(QStringLiteral("<<<<<<< 催菜单 >>>>>>>")));
        QCOMPARE(t.count(QStringLiteral("select count(*) from dcqrjl where zt = true")), qint64(1));
    }

    // The phrase lists from 更多: add, refuse a duplicate, delete.
    void phraseWindows()
    {
        MapTill t;
        Ttcyyform reasons(t.ctx);
        QCOMPARE(reasons.windowTitle(), QStringLiteral("退菜原因设置"));
        QCOMPARE(reasons.grid()->rowCount(), 4);
        QCOMPARE(reasons.grid()->horizontalHeaderItem(1)->text(), QStringLiteral("内容"));
        reasons.textField()->setText(QStringLiteral(" 点错了 "));
        click(reasons, "ok");
        QCOMPARE(t.messages.last(), QStringLiteral("退菜原因已存在，请重新录入。"));
        reasons.textField()->setText(QStringLiteral("太咸"));
        click(reasons, "ok");
        QCOMPARE(reasons.grid()->rowCount(), 5);
        QCOMPARE(reasons.grid()->item(4, 1)->text(), QStringLiteral("太咸"));
        reasons.grid()->selectRow(0);
        click(reasons, "delete");
        QCOMPARE(reasons.grid()->rowCount(), 4);
        QCOMPARE(t.count(QStringLiteral("select count(*) from gktcyy where nr = '上菜太慢'")), qint64(0));

        // 退菜原因 under 更多 opens the same window.
        bool opened = false;
        onModal<Ttcyyform>([&](Ttcyyform *r) {
            opened = true;
            QCOMPARE(r->grid()->rowCount(), 4);
            click(r, "cancel");
        });
        t.window().run(Command::ReturnReasons);
        QVERIFY(opened);

        Tzhnrform requests(t.ctx);
        QCOMPARE(requests.windowTitle(), QStringLiteral("顾客要求内容设置"));
        requests.textField()->setText(QStringLiteral("少辣"));
        click(requests, "ok");
        QCOMPARE(t.messages.last(), QStringLiteral("顾客要求已存在，请重新录入。"));
    }
};

CY_TEST_MAIN(TestTableOperationsWindows)
#include "tst_tableoperationswindows.moc"
