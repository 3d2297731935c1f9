// The serving-confirmation window: the lines it lists, ticking them one by one and all at once,
// and confirming the ticked ones; and the back office's copy that cannot confirm.

#include "fixtures/testmain.h"
#include "fixtures/till.h"

#include "ui/tformddjl.h"

#include "sales/diningtables.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace cy;

namespace {

// A02 of the demonstration restaurant has four lines, dishes 0007, 0009, 0029 and 0035 in that
// order. Here 0029 and 0035 are not yet confirmed as served, and the hurry window has ticked 0007.
struct Table : test::Till
{
    // The till opens at 18:30 as operator 001 and prepares A02's four lines before any window
    // reads them.
    Table() : test::Till(QStringLiteral("001"), QTime(18, 30))
    {
        // 0029 and 0035 are marked as not yet confirmed.
        db->exec(QStringLiteral("update dcqrjl set sc_qr = :f where ct_th = 'A02' and cd_bh in ('0029', '0035')"),
                 {{"f", false}});
        // Ticks 0007, a line that is already confirmed.
        db->exec(QStringLiteral("update dcqrjl set zt = :t where ct_th = 'A02' and cd_bh = '0007'"), {{"t", true}});
    }
    // Dish codes of the table's lines with the given tick.
    QStringList ticked(bool on = true)
    {
        // Gives the dish codes whose tick equals on, in ID order, which is the lines' order.
        // ticked(false) therefore gives the unticked lines.
        Rows r = db->query(QStringLiteral("select cd_bh from dcqrjl where ct_th = 'A02' and zt = :v order by ID"),
                           {{"v", on}});
        QStringList out;
        while (r.next())
            out << r.text(0);
        return out;
    }
    QStringList confirmed()
    {
        // Gives the dish codes already confirmed as served, in ID order.
        Rows r = db->query(QStringLiteral("select cd_bh from dcqrjl where ct_th = 'A02' and sc_qr = :t order by ID"),
                           {{"t", true}});
        QStringList out;
        while (r.next())
            out << r.text(0);
        return out;
    }
};

// Clicks the centre of the row's column-3 cell. The window must be exposed first, or visualRect
// gives no usable place to click.
void clickRow(TFormddjl &w, int row)
{
    auto *grid = w.findChild<QTableView *>(QStringLiteral("grid"));
    const QRect cell = grid->visualRect(grid->model()->index(row, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Looks an action up by object name among the popup menu's children.
QAction *action(TFormddjl &w, const char *name)
{
    return w.popupMenu()->findChild<QAction *>(QLatin1String(name));
}

} // namespace

class TestServingConfirmation : public QObject
{
    Q_OBJECT

private slots:
    void showsTheLinesWithTheirSums()
    {
        Table t;
        // false makes this the cashier's copy; backOfficeCopyOnlyTicks passes true.
        TFormddjl w(t.ctx, QStringLiteral("A02"), false);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("已消费的点单记录"));
        QCOMPARE(w.size(), QSize(952, 545));
        // Showing unticks the confirmed line the hurry window ticked.
        QCOMPARE(t.ticked(), QStringList());
        QCOMPARE(w.lines().size(), 4);
        Decimal amount;
        // Sums the line amounts, which the footer's column 9 shows to two decimals.
        for (const OrderLine &l : w.lines())
            amount += l.amount;
        QCOMPARE(w.footerText(0), QStringLiteral("合计："));
        QCOMPARE(w.footerText(3), QStringLiteral("4"));
        QCOMPARE(w.footerText(6), QStringLiteral("8"));
        QCOMPARE(w.footerText(9), amount.toString(2));

        auto *grid = w.findChild<QTableView *>(QStringLiteral("grid"));
        const QAbstractItemModel *m = grid->model();
        QCOMPARE(m->headerData(12, Qt::Horizontal).toString(), QStringLiteral("退菜理由"));
        QCOMPARE(m->index(0, 5).data().toString(), w.lines()[0].price.toString(2));
        // Column 2's check box shows whether a line is confirmed, not its tick. Row 0 (0007) is
        // checked though no line is ticked.
        QCOMPARE(m->index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m->index(2, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Confirmed lines are written in blue, the others in black.
        QCOMPARE(m->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QCOMPARE(m->index(2, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    }

    void clickingTicksOnlyUnconfirmedLines()
    {
        Table t;
        TFormddjl w(t.ctx, QStringLiteral("A02"), false);
        w.show();
        // Waits for the window to be exposed so that the clicks land in the viewport.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Row 2 is 0029, which is unconfirmed; clicking it ticks the line both in the database and
        // in the window.
        clickRow(w, 2);
        QCOMPARE(t.ticked(), QStringList{QStringLiteral("0029")});
        QVERIFY(w.lines()[2].ticked);
        clickRow(w, 0); // confirmed: only refreshes
        QCOMPARE(t.ticked(), QStringList{QStringLiteral("0029")});
        // A second click on the same row unticks it again.
        clickRow(w, 2);
        QCOMPARE(t.ticked(), QStringList());
        QVERIFY(t.messages.shown.isEmpty());
    }

    void tickingAllAtOnce()
    {
        Table t;
        TFormddjl w(t.ctx, QStringLiteral("A02"), false);
        w.show();
        auto *all = w.findChild<QCheckBox *>(QStringLiteral("selectAll"));
        all->setChecked(true);
        QCOMPARE(t.ticked(), (QStringList{"0029", "0035"}));
        QVERIFY(w.lines()[3].ticked);
        all->setChecked(false);
        QCOMPARE(t.ticked(), QStringList());
        // The menu actions tick and untick exactly as the check box does.
        action(w, "tickAllAction")->trigger();
        QCOMPARE(t.ticked(), (QStringList{"0029", "0035"}));
        action(w, "tickNoneAction")->trigger();
        QCOMPARE(t.ticked(), QStringList());

        // 刷新 unticks confirmed lines again, whoever ticked them.
        t.db->exec(QStringLiteral("update dcqrjl set zt = :t where ct_th = 'A02'"), {{"t", true}});
        // After every line was ticked, a refresh drops the ticks on 0007 and 0009.
        action(w, "refreshAction")->trigger();
        QCOMPARE(t.ticked(), (QStringList{"0029", "0035"}));
    }

    void confirmingTheTickedLines()
    {
        Table t;
        TFormddjl w(t.ctx, QStringLiteral("A02"), false);
        // The spy is connected before the window is shown, so no emission is missed.
        QSignalSpy changed(&w, &TFormddjl::changed);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Row 3 is 0035; only it is ticked when confirm is clicked.
        clickRow(w, 3);
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("confirm")), Qt::LeftButton);

        QVERIFY(t.messages.shown.isEmpty());
        QCOMPARE(changed.count(), 1);
        // 0035 joins the two lines confirmed before it; 0029 was not ticked and stays unconfirmed.
        QCOMPARE(t.confirmed(), (QStringList{"0007", "0009", "0035"}));
        QCOMPARE(t.ticked(), QStringList()); // the confirmed line is unticked again
        Rows served = t.db->query(QStringLiteral("select sc_sj from dcqrjl where cd_bh = '0035' and ct_th = 'A02'"));
        QVERIFY(served.first());
        // The time served is the till's clock at the moment of confirming.
        QCOMPARE(served.dateTime(0), t.clock.now());
        // xdjl gets a single row, for the newly confirmed 0035 with cd_sl 3; lines confirmed
        // earlier are not written again.
        Rows x = t.db->query(QStringLiteral("select ct_th, cd_bh, cd_sl from xdjl"));
        QCOMPARE(x.count(), 1);
        QVERIFY(x.first());
        QCOMPARE(x.text(0), QStringLiteral("A02"));
        QCOMPARE(x.text(1), QStringLiteral("0035"));
        QCOMPARE(x.decimal(2), Decimal(3));
        // The window's own line is updated as well and turns blue.
        QVERIFY(w.lines()[3].confirmed);
        QCOMPARE(w.findChild<QTableView *>(QStringLiteral("grid"))->model()->index(3, 3).data(Qt::ForegroundRole)
                     .value<QColor>(),
                 QColor(Qt::blue));
    }

    void confirmingNothingTickedStillMarksTheTable()
    {
        Table t;
        // A05 has no lines, so the footer count is "0".
        TFormddjl w(t.ctx, QStringLiteral("A05"), false);
        QSignalSpy changed(&w, &TFormddjl::changed);
        w.show();
        QCOMPARE(w.lines().size(), 0);
        QCOMPARE(w.footerText(3), QStringLiteral("0"));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("confirm")), Qt::LeftButton);
        // Even with nothing ticked, confirming emits changed once, writes no xdjl row and sets A05
        // to Ordering.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Rows::toInt64(t.db->scalar(QStringLiteral("select count(*) from xdjl"))), 0);
        QCOMPARE(DiningTables(t.db.db()).state(QStringLiteral("A05")), TableState::Ordering);
    }

    void backOfficeCopyOnlyTicks()
    {
        Table t;
        // true gives the back office copy, which has no select-all and no confirm, only exit.
        TFormddjl w(t.ctx, QStringLiteral("A02"), true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.findChild<QCheckBox *>(QStringLiteral("selectAll")));
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("confirm")));
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("exit")));
        const QAbstractItemModel *m = w.findChild<QTableView *>(QStringLiteral("grid"))->model();
        // Prices here use toPlainString and show no decimal point, while the cashier's copy shows
        // two decimals.
        QCOMPARE(m->index(0, 5).data().toString(), w.lines()[0].price.toPlainString());
        QVERIFY(!m->index(0, 5).data().toString().contains(QLatin1Char('.')));
        // The tick shows in the window only: the cashier's confirmation and hurry tickets act on
        // every ticked line, so the hurry window's tick on 0007 stays and 0029 stays unticked.
        clickRow(w, 2);
        QVERIFY(w.lines()[2].ticked);
        QVERIFY(!w.lines()[0].ticked);
        QCOMPARE(t.ticked(), QStringList{QStringLiteral("0007")});
        // Exit hides the window; the confirmed lines are still the two from before.
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("exit")), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(t.confirmed(), (QStringList{"0007", "0009"}));
    }
};

CY_TEST_MAIN(TestServingConfirmation)
#include "tst_servingconfirmation.moc"
