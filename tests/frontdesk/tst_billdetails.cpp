// The bill details window: a single table and a joined group (tree, lines by table, the same view
// from a member table), the footer, the colours of selected and gift rows, and printing the
// provisional bill: its lines and total, the printer it goes to, no paper, and failures told.

#include "fixtures/scriptedmessages.h"
#include "fixtures/settings.h"
#include "fixtures/testmain.h"

#include "frontdesk/tformzdxq.h"

#include "core/apppaths.h"
#include "core/lookups.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/session.h"
#include "print/recordingprintdevice.h"
#include "widgets/appcontext.h"
#include "sales/checkoutservice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"
#include "sales/tablemapservice.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace cy;
using cy::test::ScriptedMessages;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// Column indices into the grid model, matching the positions of the twelve header titles checked
// in singleTable; the same numbers address footer cells through footerText.
enum { ColTable = 0, ColName = 2, ColPrice = 4, ColAmount = 8, ColGift = 10 };

// The demonstration restaurant at 18:30 with a program folder for dyj.ini, and a printer setup
// the tests choose: the installed printers and how the printer fails. Documents printed are kept.
struct Desk
{
    // The clock is fixed so the printed date line is predictable, and paths is rooted in the
    // temporary directory, so the dyj.ini written by setPaper goes away with it.
    Desk() : db(Seed::Demo), clock(QDateTime(QDate(2024, 3, 15), QTime(18, 30))), paths(dir.path())
    {
        // The lookup result is dereferenced directly, so the seeded data must contain operator
        // 001.
        session.setOperator(*OperatorService(db.db()).findByNumber(QStringLiteral("001")));
        // The factory is handed over once, but it reads installed and endFailure each time it
        // makes a device, so a test may change those fields after construction and before
        // printing, as printerAndOutcome does.
        ctx.setPrintDevices(printers());
    }

    // Tests call this before constructing the window; the two footers reappear near the end of the
    // printed bill, as tableWithoutLines checks. A failing QVERIFY here returns only from this
    // helper, though the failure is still recorded.
    void setPaper(const QString &paper)
    {
        BillSettings s;
        s.footer1 = QStringLiteral("谢谢惠顾");
        s.footer2 = QStringLiteral("欢迎再来");
        s.paper = paper;
        QVERIFY(s.write(paths.file(QStringLiteral("text/dyj.ini"))));
    }

    // Adds a bill printer row naming the given printer under the fixed code DY901; the name is
    // bound as a parameter.
    void registerBillPrinter(const QString &name)
    {
        db->exec(QStringLiteral("insert into dyjgl (pbh, pmc, pfl, pid, dylb) values ('DY901', :n, '前台结账单', 0, 1)"),
                 {{"n", name}});
    }

    // The lambda captures this, so Desk must outlive the window and every device made. devicesMade
    // counts each call, which lets paperThatPrintsNothing prove that no device was even requested.
    PrintDeviceFactory printers()
    {
        return [this] {
            ++devicesMade;
            // Kept copies its recorded documents into Desk::documents only when it is destroyed,
            // so documents fills once printing has released the device.
            auto device = std::make_unique<Kept>(documents);
            device->setPrinters(installed, 0);
            device->setEndFailure(endFailure);
            return device;
        };
    }

    // The joined group C01 with B02 and C02, with lines entered across the tables; the second
    // line of C02 is a gift (amount 0).
    void openGroup()
    {
        // Ten guests, no minimum charge, and C02 and B02 joined to the main table C01.
        OpeningRequest r;
        r.table = QStringLiteral("C01");
        r.guests = QStringLiteral("10");
        r.minimumCharge = QStringLiteral("0");
        r.associated = {QStringLiteral("C02"), QStringLiteral("B02")};
        OpeningService(db.db(), clock, session).open(r);
        OrderingService ordering(db.db(), clock, session);
        // Five dishes entered across the tables, with C02 first. The window later lists them as
        // B02, C01, C01, C02, C02, so C02's second dish, 0009, becomes row 4.
        const QList<std::pair<const char *, const char *>> ordered = {
            {"C02", "0001"}, {"C01", "0003"}, {"B02", "0011"}, {"C02", "0009"}, {"C01", "0007"}};
        for (const auto &[table, dish] : ordered)
            ordering.orderDish(QString::fromLatin1(table), QString::fromLatin1(dish));
        // Marks that row a gift directly in the database after ordering: sfzs set true and hj
        // zeroed, which is what the gift checks on row 4 read.
        db->exec(QStringLiteral("update dcqrjl set sfzs = :t, hj = 0 where ct_th = 'C02' and cd_bh = '0009'"),
                 {{"t", true}});
    }

    class Kept : public RecordingPrintDevice
    {
    public:
        // Holds a reference into Desk, so a Kept must not outlive the Desk that made it.
        explicit Kept(QList<RecordedDocument> &out) : m_out(out) {}
        ~Kept() override { m_out += documents(); }

    private:
        QList<RecordedDocument> &m_out;
    };

    TestDb db;
    FixedClock clock;
    Session session{Program::FrontDesk};
    ScriptedMessages messages;
    QTemporaryDir dir;
    AppPaths paths;
    // Two printers by default; with no registered bill printer the first one receives the
    // document, as in the "first installed" row.
    QStringList installed = {QStringLiteral("Office A4"), QStringLiteral("XP-58")};
    // Passed to each device as its end failure; printerAndOutcome sets it to make the print end
    // with that text.
    QString endFailure;
    QList<RecordedDocument> documents;
    int devicesMade = 0;
    // Initialised from db, clock, session, messages and paths, so it has to stay declared after
    // all of them, because members are constructed in declaration order.
    AppContext ctx{db.db(), clock, session, messages, paths};
};

// Reads the display text of every row in one grid column, so comparisons see formatted values such
// as "0.00" rather than raw numbers.
QStringList column(const TFormzdxq &w, int col)
{
    auto *grid = w.findChild<QTableView *>(QStringLiteral("grid"));
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, col).data().toString();
    return out;
}

// Flattens groupTree into each top-level text followed by its children indented by two spaces. A
// "+" is added to each child when its root is collapsed, so an expected list without "+" also
// asserts that the root is expanded.
QStringList treeTexts(const TFormzdxq &w)
{
    auto *tree = w.findChild<QTreeWidget *>(QStringLiteral("groupTree"));
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = tree->topLevelItem(i);
        out << root->text(0);
        for (int c = 0; c < root->childCount(); ++c)
            out << QStringLiteral("  ") + root->child(c)->text(0) + (root->isExpanded() ? QString() : QStringLiteral("+"));
    }
    return out;
}

// Finds the button by object name and clicks it; the slot runs before this returns, so assertions
// can follow at once.
void click(QWidget &w, const char *button)
{
    w.findChild<QPushButton *>(QLatin1String(button))->click();
}

} // namespace

class TestBillDetails : public QObject
{
    Q_OBJECT

private slots:
    void singleTable()
    {
        Desk d;
        // The table is passed with surrounding spaces; the label check below shows the window
        // trims it to A02.
        TFormzdxq w(d.ctx, QStringLiteral(" A02 "));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("账单详情"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("tableLabel"))->text(), QStringLiteral("A02"));
        QVERIFY(!w.isGroup());
        QVERIFY(!w.findChild<QWidget *>(QStringLiteral("groupPanel"))->isVisible());

        auto *grid = w.findChild<QTableView *>(QStringLiteral("grid"));
        QStringList titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"台号", "菜单编号", "菜单名称", "单位", "单价", "消费数量", "退菜数量", "计数",
                                      "合计", "服务员", "赠送", "是否下单"}));
        // The seeded A02 has four lines, so every row names A02 and the footer count under the
        // name column is 4.
        QCOMPARE(column(w, ColTable), QStringList(4, QStringLiteral("A02")));
        // The expected footer total is summed from the window's own lines and formatted with two
        // decimals, not taken from a fixed figure.
        Decimal sum;
        for (const OrderLine &l : w.lines())
            sum += l.amount;
        QCOMPARE(w.footerText(ColTable), QStringLiteral("合计："));
        QCOMPARE(w.footerText(ColName), QStringLiteral("4"));
        QCOMPARE(w.footerText(ColAmount), sum.toString(2));
        // Only the first price is checked; it is displayed with two decimals.
        QVERIFY(column(w, ColPrice).first().endsWith(QStringLiteral(".00")));
    }

    void tableWithoutLines()
    {
        Desk d;
        d.setPaper(QStringLiteral("58"));
        // A05 has no lines, and the window is never shown; printing still works on the hidden
        // window.
        TFormzdxq w(d.ctx, QStringLiteral("A05"));
        QVERIFY(w.lines().isEmpty());
        QCOMPARE(w.footerText(ColTable), QStringLiteral("合计："));
        QCOMPARE(w.footerText(ColName), QStringLiteral("0"));
        QCOMPARE(w.footerText(ColAmount), QStringLiteral("0.00"));
        click(w, "print");
        QCOMPARE(d.documents.size(), 1);
        const QStringList printed = d.documents.first().lines();
        // Sixteen printed lines for an empty bill. The nine header lines sit at indices 0 to 8,
        // with index 4 blank. The two rules are at 9 and 10, the total and two footers at 11 to
        // 13, and the closing line at 15. Index 14 is not checked.
        QCOMPARE(printed.size(), 16);
        QCOMPARE(printed.mid(0, 9), QStringList({"青樾餐厅（示范店）", "账单：", "餐台号：A05", "日 期：2024/3/15 18:30:00", "",
                                                 "菜名", "单价", "数量", "小计"}));
        QCOMPARE(printed.at(9), printed.at(10)); // the two rules, with no row between them
        QCOMPARE(printed.mid(11, 3), QStringList({"合计:0.00元", "谢谢惠顾", "欢迎再来"}));
        QCOMPARE(printed.last(), QStringLiteral("欢迎光临！"));
        // A successful print shows no message.
        QVERIFY(d.messages.shown.isEmpty());
    }

    void joinedGroup_data()
    {
        QTest::addColumn<QString>("openedFrom");
        // The same group, opened from its main table and from a member, must give the same view.
        QTest::newRow("main table") << "C01";
        QTest::newRow("member table") << "C02";
    }

    void joinedGroup()
    {
        QFETCH(QString, openedFrom);
        Desk d;
        d.openGroup();
        d.setPaper(QStringLiteral("80"));
        TFormzdxq w(d.ctx, openedFrom);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.isGroup());
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("groupPanel"))->isVisible());
        // The members are read B02 then C02 (the opening writes the ticked tables last first);
        // each is put first, so the one read last heads the list.
        QCOMPARE(TableMapService(d.db.db(), d.clock).group(openedFrom)->members, QStringList({"B02", "C02"}));
        QCOMPARE(treeTexts(w), QStringList({"C01主台", "  C02", "  B02"}));
        // Rows are grouped by table, not kept in entry order; C02's dish was entered first, yet
        // the B02 line leads.
        QCOMPARE(column(w, ColTable), QStringList({"B02", "C01", "C01", "C02", "C02"}));
        QCOMPARE(column(w, ColAmount).at(4), QStringLiteral("0.00"));
        QCOMPARE(w.lines().at(4).gift, true);
        // The expected total adds price times quantity for each non-gift line, so the gift is left
        // out by its flag and not by its zeroed amount.
        Decimal paid;
        for (const OrderLine &l : w.lines())
            if (!l.gift)
                paid += l.price * l.quantity;
        QCOMPARE(w.total(), paid);
        QCOMPARE(w.footerText(ColAmount), paid.toString(2));
        // The footer count still includes the gift, giving five lines.
        QCOMPARE(w.footerText(ColName), QStringLiteral("5"));

        // The provisional bill lists the same lines in the same order, the gift at 0.00, and
        // the total without it; the top bar's table is the one printed.
        click(w, "print");
        QCOMPARE(d.documents.size(), 1);
        const QStringList printed = d.documents.first().lines();
        // Index 2 names the table the window was opened with, so opening from C02 prints C02 even
        // though C01 is the main table.
        QCOMPARE(printed.at(2), QStringLiteral("餐台号：") + openedFrom);
        // Skips the header and the rule after it. Each line then takes four entries: name, price,
        // quantity and amount, so line i starts at firstRow + 4i. In tableWithoutLines, with no
        // rows, the same formula gives 10, the second rule itself.
        const int firstRow = int(printed.indexOf(QStringLiteral("小计"))) + 2;
        for (int i = 0; i < 5; ++i) {
            const OrderLine &l = w.lines().at(i);
            QCOMPARE(printed.mid(firstRow + 4 * i, 4),
                     QStringList({l.dishName, l.price.toString(2), l.quantity.toPlainString(), l.amount.toString(2)}));
        }
        QCOMPARE(printed.at(firstRow + 4 * 4 + 3), QStringLiteral("0.00"));
        // The five lines fill firstRow to firstRow + 19, the closing rule sits at + 20, and the
        // total at + 21.
        QCOMPARE(printed.at(firstRow + 21), QStringLiteral("合计:") + paid.toString(2) + QStringLiteral("元"));
        // The 80 mm provisional bill uses the 80 mm roll and prints the rows in 宋体 12: every
        // amount whole in its column.
        const DrawnText dish = d.documents.first().texts.at(firstRow);
        QCOMPARE(dish.font.pointSize, 12);
        // A separate device used only to measure: 203 dots per inch and a page 80 mm wide,
        // qRound(80 * 203 / 25.4) = qRound(639.37) = 639 dots.
        RecordingPrintDevice measure;
        measure.setResolution(203, 203);
        measure.setPageWidth(qRound(80 * 203 / 25.4));
        // Every clipped text that starts right of the left edge is measured in its own font and
        // must fit its clip width; a failure names the text that did not fit.
        for (const DrawnText &t : d.documents.first().texts)
            if (t.clipped && t.clip.x() > 0) {
                measure.setFont(t.font);
                QVERIFY2(measure.textWidth(t.text) <= t.clip.width(), qPrintable(t.text));
            }
    }

    void rowColours()
    {
        Desk d;
        d.openGroup();
        TFormzdxq w(d.ctx, QStringLiteral("C01"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *grid = w.findChild<QTableView *>(QStringLiteral("grid"));
        // Grabs the viewport and samples the pixel two in from the top-left of the row's column-3
        // cell, so the painted background is read, not model data.
        const auto background = [&](int row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 3));
            return grid->viewport()->grab().toImage().pixelColor(cell.left() + 2, cell.top() + 2);
        };
        const QColor plain = background(0);
        // Row 0 is an ordinary line, so neither the gift red nor the selection cyan may appear
        // there; this keeps the later comparisons meaningful.
        QVERIFY(plain != QColor(Qt::red) && plain != QColor(0, 255, 255));
        QCOMPARE(background(4), QColor(Qt::red)); // the gift
        grid->selectRow(1);
        QCOMPARE(background(1), QColor(0, 255, 255));
        // Selecting the gift row keeps it red, so the gift colour wins over selection. Row 1 loses
        // its selection and goes back to the plain colour.
        grid->selectRow(4);
        QCOMPARE(background(4), QColor(Qt::red));
        QCOMPARE(background(1), plain);

        auto *footer = w.findChild<QWidget *>(QStringLiteral("footer"));
        // The footer is sampled at its horizontal middle, three pixels down.
        QCOMPARE(footer->grab().toImage().pixelColor(footer->width() / 2, 3), QColor(Qt::yellow));
    }

    void printerAndOutcome_data()
    {
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("endFailure");
        QTest::addColumn<QString>("printedOn");
        QTest::addColumn<QString>("told");
        const QStringList two = {QStringLiteral("Office A4"), QStringLiteral("XP-58")};
        // Columns: the registered bill printer (empty for none), the installed printers, the end
        // failure, the printer expected to receive the document (empty for none) and the single
        // message expected (empty for none).
        QTest::newRow("first installed") << "" << two << "" << "Office A4" << "";
        QTest::newRow("registered bill printer") << "XP-58" << two << "" << "XP-58" << "";
        QTest::newRow("registered, not installed")
            << "XP-80" << two << "" << "" << QStringLiteral("账单没有打印出来：结账单打印机“XP-80”没有安装，请在打印机设置中登记已安装的打印机。");
        QTest::newRow("no printer") << "" << QStringList() << "" << "" << QStringLiteral("账单没有打印出来：没有安装打印机。");
        // When ending fails, the document is still recorded on the first printer, and the failure
        // text is carried into the message.
        QTest::newRow("printer error") << "" << two << QStringLiteral("打印机脱机") << "Office A4"
                                       << QStringLiteral("账单没有打印出来：打印机脱机");
    }

    void printerAndOutcome()
    {
        QFETCH(QString, registered);
        QFETCH(QStringList, installed);
        QFETCH(QString, endFailure);
        QFETCH(QString, printedOn);
        QFETCH(QString, told);
        Desk d;
        d.setPaper(QStringLiteral("58"));
        if (!registered.isEmpty())
            d.registerBillPrinter(registered);
        // Changed after Desk is built but before printing; the factory reads them when it makes
        // the device.
        d.installed = installed;
        d.endFailure = endFailure;
        TFormzdxq w(d.ctx, QStringLiteral("A02"));
        click(w, "print");
        // Where nothing should print, no document may reach Desk::documents at all.
        QCOMPARE(d.documents.size(), printedOn.isEmpty() ? 0 : 1);
        if (!printedOn.isEmpty())
            QCOMPARE(d.documents.first().printer, printedOn);
        QCOMPARE(d.messages.texts(), told.isEmpty() ? QStringList() : QStringList{told});
    }

    void paperThatPrintsNothing_data()
    {
        QTest::addColumn<QString>("paper");
        // A paper value of "pos" in one row, and no dyj.ini at all in the other.
        QTest::newRow("pos") << "pos";
        QTest::newRow("no file") << "";
    }

    void paperThatPrintsNothing()
    {
        QFETCH(QString, paper);
        Desk d;
        if (!paper.isEmpty())
            d.setPaper(paper);
        TFormzdxq w(d.ctx, QStringLiteral("A02"));
        click(w, "print");
        // Neither case requests a device, and nothing is shown to the cashier.
        QCOMPARE(d.devicesMade, 0);
        QVERIFY(d.messages.shown.isEmpty());
    }

    // A table just settled (not cleared) shows the bill it was settled with; "打印" prints that
    // bill again, with every part that paid it, as a bill that did not come out the first time.
    void settledBillPrintsAgain()
    {
        Desk d;
        d.setPaper(QStringLiteral("58"));
        CheckoutService checkout(d.db.db(), d.clock, d.session);
        // Prepares A02 and settles it jointly: 100 by bank card and the rest of the amount due in
        // cash, so the reprint must show both payment lines.
        const Bill bill = checkout.prepare(QStringLiteral("A02"));
        Payment p;
        p.settlement = bill.amountDue;
        p.joint = true;
        p.bankCard = Decimal(100);
        p.cash = bill.amountDue - Decimal(100);
        p.customerName = QStringLiteral("普通客户");
        const SettledBill settled = checkout.settle(bill, p);
        TFormzdxq w(d.ctx, QStringLiteral("A02"));
        QVERIFY(w.settledBill());
        QCOMPARE(w.settledBill()->billNumber, settled.billNumber);
        // The window shows the settled bill's lines and amount due, not the table's open lines.
        QCOMPARE(w.lines().size(), bill.lines.size());
        QCOMPARE(w.footerText(ColAmount), bill.amountDue.toString(2));
        click(w, "print");
        QCOMPARE(d.documents.size(), 1);
        const QStringList printed = d.documents.first().lines();
        QVERIFY(printed.contains(QStringLiteral("======结账单======")));
        QVERIFY(printed.contains(QStringLiteral("领餐号：") + settled.mealNumber + QStringLiteral("  餐台号：A02")));
        QVERIFY(printed.contains(QStringLiteral("银行卡:100.00元")));
        QVERIFY(printed.contains(QStringLiteral("现金:") + p.cash.toString() + QStringLiteral("元")));
        // Once the table is cleared, there is nothing to show.
        cy::test::setTableStatus(d.db.db(), QStringLiteral("A02"), QStringLiteral("0"));
        TFormzdxq cleared(d.ctx, QStringLiteral("A02"));
        QVERIFY(!cleared.settledBill());
        QVERIFY(cleared.lines().isEmpty());
    }

    void exitCloses()
    {
        Desk d;
        TFormzdxq w(d.ctx, QStringLiteral("A02"));
        w.show();
        click(w, "exit");
        QVERIFY(!w.isVisible());
        // Leaving by exit changes no data: the four A02 lines are still in dcqrjl.
        QCOMPARE(d.db->scalar(QStringLiteral("select count(*) from dcqrjl where ct_th = 'A02'")).toInt(), 4);
    }
};

CY_TEST_MAIN(TestBillDetails)
#include "tst_billdetails.moc"
