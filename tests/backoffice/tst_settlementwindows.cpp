// The finance page "应收应付" and its two settlement windows driven as the manager would: the
// payables lists with their detail lists, the credit list by condition with the bill lines, the
// ticks of a settlement window and the amount they propose, settling through the settlement-method
// window, a cancel that writes and shows nothing, the refusals, and two windows settling the same
// item.

#include "fixtures/dues.h"
#include "fixtures/scriptedmessages.h"
#include "fixtures/testmain.h"
#include "fixtures/uihelpers.h"

#include "backoffice/finance/settlementpage.h"
#include "backoffice/finance/tcwformyfk.h"
#include "backoffice/finance/tcwformysk.h"
#include "backoffice/finance/tformcwgl.h"
#include "widgets/amountedit.h"
#include "widgets/appcontext.h"
#include "widgets/tjsfsform.h"

#include "office/bankaccountservice.h"

#include "core/apppaths.h"
#include "core/integritycheck.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::click;
using cy::test::Dues;
using cy::test::onModal;
using cy::test::ScriptedMessages;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// Looks up a descendant widget by object name, searching recursively; it returns null when no
// child matches, and most callers dereference the result at once, so a renamed widget makes the
// test crash rather than fail.
template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

// Joins each model row into one string, with cells separated by single spaces, so expected rows
// can be written as whole lines. An empty cell still adds its separator, and a grid with no rows
// gives an empty list, which is what the "nothing listed" checks compare against.
QStringList rowsOf(QWidget *w, const char *grid)
{
    QAbstractItemModel *m = child<QTableView>(w, grid)->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

// Clicks a row the way a user would, so that the view's own click handling runs.
void clickRow(QWidget *w, const char *grid, int row)
{
    auto *view = child<QTableView>(w, grid);
    // QVERIFY2 only returns from this helper. A missing or hidden grid is recorded as a failure
    // under the grid's name, but the calling test carries on.
    QVERIFY2(view && view->isVisible(), grid);
    // Aims at the centre of the cell in column 1 of the row. visualRect only gives a usable
    // rectangle once the view has been laid out, which is why Books shows its window.
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Confirms the settlement-method window with cash, or with the bank account given.
void payBy(const QString &account = QString())
{
    // account is captured by value because the handler runs after payBy has returned: callers arm
    // it before the call that opens the settlement-method window.
    onModal<Tjsfsform>([account](Tjsfsform *f) {
        if (account.isEmpty()) {
            f->findChild<QRadioButton *>(QStringLiteral("cash"))->setChecked(true);
        } else {
            auto *list = f->findChild<QComboBox *>(QStringLiteral("accounts"));
            // findText gives -1 for an unknown account, and setCurrentIndex(-1) then leaves no
            // account chosen.
            list->setCurrentIndex(list->findText(account));
            f->findChild<QRadioButton *>(QStringLiteral("bank"))->setChecked(true);
        }
        // The choice only counts once ok is pressed inside the method window.
        click(f, "ok");
    });
}

// A fresh restaurant on 6 May 2024 with the payables of the fixture, the handler 003 "李会计"
// and the finance window of operator 001 open on "应收应付".
struct Books
{
    // The clock is fixed at 10:00 on 2024-05-06, the date that the settlement rows and the default
    // credit date are later compared with.
    Books() : clock(QDateTime(QDate(2024, 5, 6), QTime(10, 0)))
    {
        db->exec(QStringLiteral("insert into yhb (BH, czyxm) values ('003', '李会计')"));
        // The result of findByNumber is dereferenced without a check, so operator 001 must exist
        // in the Pristine seed.
        session.setOperator(*OperatorService(db.db()).findByNumber(QStringLiteral("001")));
        window = std::make_unique<TFormcwgl>(ctx);
        // The window is resized and shown because clickRow needs visible, laid-out grids, and the
        // receivables test checks which condition widgets are visible.
        window->resize(1200, 800);
        window->show();
        window->openPage(TFormcwgl::Receivables);
    }
    // Valid once openPage has created the page, which the constructor does.
    SettlementPage &page() { return *window->settlementPage(); }
    // Reads the single value of a query as text, for checks on the rows that a settlement writes.
    QString text(const QString &sql) { return Rows::toText(db->scalar(sql)); }
    // Runs the database integrity checks and returns one text per broken rule, so an empty list
    // means nothing is inconsistent.
    QStringList broken() { return IntegrityCheck::run(db.db()); }

    // Members are built in declaration order. db therefore comes before dues and ctx, and folder
    // comes before the paths rooted in it.
    TestDb db{Seed::Pristine};
    Dues dues{db.db()};
    FixedClock clock;
    Session session{Program::BackOffice};
    ScriptedMessages messages;
    QTemporaryDir folder;
    AppPaths paths{folder.path()};
    AppContext ctx{db.db(), clock, session, messages, paths};
    // Declared last, so it is destroyed first, before the context, session and database that it
    // was built on.
    std::unique_ptr<TFormcwgl> window;
};

} // namespace

class TestSettlementWindows : public QObject
{
    Q_OBJECT

private slots:
    // 汇总, a click showing the supplier's settlements, 明细 with a return's lines, 按供货商; then
    // 结算 on the supplier: tick the 300.00, settle in cash, and the lists show the new debt.
    void payablesTab()
    {
        Books b;
        // G01 owes 300.00 + 200.00 − 50.00 = 450.00, and G02 owes 70.00. The fixture gives both
        // suppliers the same name, so the totals list shows two rows named 华联商贸.
        b.dues.stockIn("G01", "R1", "300.00");
        b.dues.stockIn("G01", "R2", "200.00");
        b.dues.goodsReturn("G01", "T1", "50.00");
        b.dues.stockIn("G02", "R9", "70.00");
        SettlementPage &p = b.page();
        QCOMPARE(child<QLabel>(&p, "title")->text(), QStringLiteral("应收应付结算"));
        QCOMPARE(p.tabs()->tabText(0) + p.tabs()->tabText(1), QStringLiteral("应付款应收款"));
        QVERIFY(child<QRadioButton>(&p, "byTotals")->isChecked());
        // The totals list stays empty until 查询 is pressed.
        click(&p, "searchPayables");
        QCOMPARE(rowsOf(&p, "payableTotals"), (QStringList{QStringLiteral("华联商贸 450.00"), QStringLiteral("华联商贸 70.00")}));
        QCOMPARE(child<QTableView>(&p, "payableTotals")->model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignCenter));

        // Selecting a totals row sets the caption and lists that supplier's settlements, of which
        // there are none yet.
        clickRow(&p, "payableTotals", 0);
        QCOMPARE(child<QLabel>(&p, "payableCaption")->text(), QStringLiteral("华联商贸"));
        QCOMPARE(rowsOf(&p, "supplierSettlements"), QStringList());

        click(&p, "byItems"); // lists at once
        // Four rows: R1, R2 and T1 of G01, and R9 of G02.
        QCOMPARE(rowsOf(&p, "payableItems").size(), 4);
        clickRow(&p, "payableItems", 2); // the return
        // The return's two lines add up to 49.00 + 1.00 = 50.00, the amount it takes off the debt.
        QCOMPARE(rowsOf(&p, "documentLines"),
                 (QStringList{QStringLiteral("P2 猪肉 - - 斤 49.00 1.00 49.00"), QStringLiteral("P2 猪肉 - - 斤 1.00 1.00 1.00")}));
        clickRow(&p, "payableItems", 0);
        QCOMPARE(rowsOf(&p, "documentLines"), QStringList{QStringLiteral("P1 可乐 可口可乐 330ml 箱 300.00 1.00 300.00")});

        click(&p, "bySupplier"); // waits for 查询
        // No supplier by this name has dues in this test, so the search, with its padded keyword,
        // lists nothing.
        child<QLineEdit>(&p, "supplierName")->setText(QStringLiteral(" 城东蔬菜 "));
        click(&p, "searchPayables");
        QCOMPARE(rowsOf(&p, "payableItems"), QStringList());
        // The grid keeps its headers even with no rows.
        QCOMPARE(child<QTableView>(&p, "payableItems")->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("供货商"));

        click(&p, "byTotals");
        // Row 0, G01 with 450.00, must be selected before 结算 opens the settlement window.
        clickRow(&p, "payableTotals", 0);
        QString seen;
        // The window's fields are gathered into one string and compared after the window closes. A
        // failed QCOMPARE inside the handler would only leave the lambda.
        onModal<TcwFormyfk>([&](TcwFormyfk *w) {
            seen = w->windowTitle() + QLatin1Char('/') + child<QLabel>(w, "partyName")->text() + QLatin1Char('/')
                   + child<QLabel>(w, "debt")->text() + QLatin1Char('/') + child<QLineEdit>(w, "amount")->text() + QLatin1Char('/')
                   + child<QLineEdit>(w, "remark")->text() + QLatin1Char('/') + child<QComboBox>(w, "handler")->currentText();
            // Only G01's three items are offered: R1, R2 and the return T1.
            QCOMPARE(rowsOf(w, "itemGrid").size(), 3);
            clickRow(w, "itemGrid", 0);
            // Ticking R1 proposes its 300 as the amount, written without decimals. Before any tick
            // the field reads 0.
            QCOMPARE(child<QLineEdit>(w, "amount")->text(), QStringLiteral("300"));
            QCOMPARE(rowsOf(w, "itemGrid").at(0).left(1), QStringLiteral("√"));
            // Arms the cash choice before settle opens the method window.
            payBy();
            click(w, "settle");
        });
        // Opens the settlement window, and the handler above does its work inside it.
        click(&p, "settlePayable");
        // The handler defaults to 系统管理员 even though 李会计 was added as a handler.
        QCOMPARE(seen, QStringLiteral("应付货款结算/华联商贸/450.00/0/-/系统管理员"));
        QCOMPARE(b.messages.texts(), QStringList{QStringLiteral("操作成功。")});
        // 450.00 − 300.00 leaves 150.00 for G01, and G02's 70.00 is untouched.
        QCOMPARE(rowsOf(&p, "payableTotals"), (QStringList{QStringLiteral("华联商贸 150.00"), QStringLiteral("华联商贸 70.00")}));
        QCOMPARE(b.text(QStringLiteral("select zy from xjgl")), QStringLiteral("应付款结算 华联商贸"));
        QCOMPARE(b.broken(), QStringList());

        // The settlement now shows under the supplier.
        clickRow(&p, "payableTotals", 0);
        // The settlement row shows the date, the debt before (450.00), the amount paid (300.00),
        // the debt left (150.00), the operator (001) and the remark (-).
        QCOMPARE(rowsOf(&p, "supplierSettlements"), QStringList{QStringLiteral("2024-05-06 450.00 300.00 150.00 001 -")});
    }

    // The refusals keep the window open; 取消 in the method window closes it with nothing written
    // and nothing shown; a discount above the debt is refused, one equal to it leaves 0.00.
    void refusalsCancelAndDiscount()
    {
        Books b;
        b.dues.stockIn("G01", "R1", "300.00");
        // The stock-in and its deletion cancel out, so G03's debt is 0.00.
        b.dues.stockIn("G03", "D1", "30.00");
        b.dues.deletion("G03", "D1", "30.00");
        {
            // A settlement window can be built straight from a supplier code and name. load fills
            // it and reports success.
            TcwFormyfk w(b.ctx, QStringLiteral("G03"), QStringLiteral("城东蔬菜"));
            QVERIFY(w.load());
            QCOMPARE(child<QLabel>(&w, "debt")->text(), QStringLiteral("0.00"));
            w.toggle(0); // the stock-in and its deletion share the number
            QCOMPARE(w.tickedIds().size(), 2);
            QCOMPARE(child<QLineEdit>(&w, "amount")->text(), QStringLiteral("0"));
            // With a ticked total of zero, both buttons give the same refusal. Messages are
            // cleared first so that each check sees only this click's message.
            for (const char *button : {"settle", "discount"}) {
                b.messages.clear();
                click(&w, button);
                QCOMPARE(b.messages.texts(), QStringList{QStringLiteral("没有找到欠款记录请重新查询。")});
            }
            w.toggle(1);
            // After the second toggle the field reads 0.00, not the 0 written by the first tick.
            QCOMPARE(child<QLineEdit>(&w, "amount")->text(), QStringLiteral("0.00"));
        }
        // The G03 window's scope has closed, so a fresh window opens on G01, whose debt is 300.00.
        TcwFormyfk w(b.ctx, QStringLiteral("G01"), QStringLiteral("华联商贸"));
        QVERIFY(w.load());
        // Zero and empty amounts are refused for settle, a lone point is refused for discount, and
        // 300.01 is refused because it is a discount above the 300.00 debt.
        const struct
        {
            const char *amount;
            const char *button;
            const char *expected;
        } bad[] = {{"0", "settle", "请输入结算金额。"}, {"", "settle", "请输入结算金额。"}, {".", "discount", "请输入优惠金额。"},
                   {"300.01", "discount", "优惠金额大于欠款金额。"}};
        for (const auto &c : bad) {
            b.messages.clear();
            child<QLineEdit>(&w, "amount")->setText(QString::fromLatin1(c.amount));
            click(&w, c.button);
            QCOMPARE(b.messages.texts(), QStringList{QString::fromUtf8(c.expected)});
        }
        b.messages.clear();
        child<QLineEdit>(&w, "amount")->setText(QStringLiteral("10"));
        // The amount is valid here, so the only refusal left is the handler, which is emptied by
        // index -1. It is restored right after so that later steps can pass.
        child<QComboBox>(&w, "handler")->setCurrentIndex(-1);
        click(&w, "settle");
        QCOMPARE(b.messages.texts(), QStringList{QStringLiteral("经办人不能为空。")});
        child<QComboBox>(&w, "handler")->setCurrentIndex(0);

        b.messages.clear();
        // R1 is ticked so that settle gets past its checks and opens the method window, where the
        // handler presses cancel.
        w.toggle(0);
        onModal<Tjsfsform>([](Tjsfsform *f) { click(f, "cancel"); });
        w.settle();
        // Cancelling in the method window rejects the settlement window itself. It shows no
        // message, writes no yfjsb row and leaves no yfhzb row with jszt set.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(b.messages.texts(), QStringList());
        QCOMPARE(Rows::toInt64(b.db->scalar(QStringLiteral("select count(*) from yfjsb"))), qint64(0));
        QCOMPARE(Rows::toInt64(b.db->scalar(QStringLiteral("select count(*) from yfhzb where jszt = :t"), {{"t", true}})), qint64(0));

        // A discount equal to the 300 debt is accepted and leaves a balance of 0. The same window,
        // rejected a moment ago, now ends Accepted.
        child<QLineEdit>(&w, "amount")->setText(QStringLiteral("300"));
        w.discount();
        QCOMPARE(b.messages.texts(), QStringList{QStringLiteral("操作成功。")});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(b.text(QStringLiteral("select bcjsye from yfjsb")), QStringLiteral("0"));
        // A fresh window reloads from the database, so the zero debt is the stored one.
        TcwFormyfk again(b.ctx, QStringLiteral("G01"), QStringLiteral("华联商贸"));
        QVERIFY(again.load());
        QCOMPARE(child<QLabel>(&again, "debt")->text(), QStringLiteral("0.00"));
        QCOMPARE(rowsOf(&again, "itemGrid").size(), 1); // a discount closes nothing
        click(&again, "showRecords");
        // The record row shows the date, the supplier, the debt 300.00, the discount 300.00, the
        // balance 0.00 and the remark.
        QCOMPARE(rowsOf(&again, "recordGrid"), QStringList{QStringLiteral("2024-05-06 华联商贸 300.00 300.00 0.00 -")});
    }

    // Two windows on one supplier tick the same item: the first settles it, the second is told
    // and closes having written nothing.
    void twoWindowsTickTheSameItem()
    {
        Books b;
        b.dues.stockIn("G01", "R1", "300.00");
        b.dues.stockIn("G01", "R2", "200.00");
        TcwFormyfk first(b.ctx, QStringLiteral("G01"), QStringLiteral("华联商贸"));
        TcwFormyfk second(b.ctx, QStringLiteral("G01"), QStringLiteral("华联商贸"));
        // Both windows load before either settles, so each holds the same unsettled R1.
        QVERIFY(first.load() && second.load());
        first.toggle(0);
        second.toggle(0);
        // Each settle opens its own method window, so cash is armed once before each one.
        payBy();
        first.settle();
        payBy();
        second.settle();
        // The second window finds that R1 changed under it and is told to query again. It ends
        // Rejected, and only the first settlement's yfjsb row exists.
        QCOMPARE(b.messages.texts(), (QStringList{QStringLiteral("操作成功。"), QStringLiteral("欠款记录已经改变，请重新查询。")}));
        QCOMPARE(second.result(), int(QDialog::Rejected));
        QCOMPARE(Rows::toInt64(b.db->scalar(QStringLiteral("select count(*) from yfjsb"))), qint64(1));
        QCOMPARE(b.broken(), QStringList());
    }

    // 应收款: the condition's keyword or date, the credit list, a bill's lines, and 结算 through a
    // bank account closing the bill and removing its credit record.
    void receivablesTab()
    {
        Books b;
        b.dues.credit("ZD1", "华星公司", "120.00");
        // The apostrophe in this name is run through the keyword search below.
        b.dues.credit("ZD2", "O'Neil", "15.00");
        // The bank account 工行 is created so that the method window's account list can offer it.
        BankAccountService(b.db.db(), b.clock, b.session).create(QStringLiteral("工行"), QStringLiteral("0"), QString());
        SettlementPage &p = b.page();
        p.tabs()->setCurrentIndex(1);
        auto *condition = child<QComboBox>(&p, "condition");
        // No condition is chosen when the tab opens.
        QCOMPARE(condition->currentIndex(), -1);
        // The date field starts at the fixed clock's day.
        QCOMPARE(child<QDateEdit>(&p, "creditDate")->date(), QDate(2024, 5, 6));
        condition->setCurrentIndex(5); // 挂账时间
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
        // signal is emitted by hand to run the page's handler.
        emit condition->activated(5);
        QVERIFY(child<QDateEdit>(&p, "creditDate")->isVisible());
        QVERIFY(!child<QLineEdit>(&p, "keyword")->isVisible());
        // From 2024-05-04 both credits are listed. ZD2 is dated 2024-05-04 19:00.
        child<QDateEdit>(&p, "creditDate")->setDate(QDate(2024, 5, 4));
        click(&p, "searchCredits");
        QCOMPARE(rowsOf(&p, "creditGrid").size(), 2);

        condition->setCurrentIndex(2); // 顾客名称
        emit condition->activated(2);
        QVERIFY(child<QLineEdit>(&p, "keyword")->isVisible());
        child<QLineEdit>(&p, "keyword")->setText(QStringLiteral("O'Neil"));
        click(&p, "searchCredits");
        // The row shows the bill, 非会员, the name, 无, the amount, the time and 收银员.
        QCOMPARE(rowsOf(&p, "creditGrid"), QStringList{QStringLiteral("ZD2 非会员 O'Neil 无 15.00 2024-05-04 19:00:00 收银员")});
        child<QLineEdit>(&p, "keyword")->setText(QStringLiteral("华星公司"));
        click(&p, "searchCredits");
        clickRow(&p, "creditGrid", 0);
        QCOMPARE(child<QLabel>(&p, "creditCaption")->text(), QStringLiteral("华星公司"));
        QCOMPARE(rowsOf(&p, "billLines").size(), 2);

        // The receivables window settles the ticked bill through the bank account. payBy is armed
        // inside the handler, before its settle opens the method window.
        onModal<TcwFormysk>([&](TcwFormysk *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("应收款结算"));
            QCOMPARE(child<QLabel>(w, "debt")->text(), QStringLiteral("120.00"));
            clickRow(w, "itemGrid", 0);
            payBy(QStringLiteral("工行"));
            click(w, "settle");
        });
        click(&p, "settleReceivable");
        QCOMPARE(b.messages.texts(), QStringList{QStringLiteral("操作成功。")});
        QCOMPARE(rowsOf(&p, "creditGrid"), QStringList()); // its credit record is gone
        QCOMPARE(b.text(QStringLiteral("select zy from jckjl")), QStringLiteral("应收款结算华星公司"));
        QCOMPARE(b.text(QStringLiteral("select khmc from yskjsb")), QStringLiteral("华星公司"));
        QCOMPARE(b.broken(), QStringList());

        // 结算 with an empty list opens nothing.
        b.messages.clear();
        click(&p, "settleReceivable");
        // No refusal is shown either: the click does nothing at all.
        QCOMPARE(b.messages.texts(), QStringList());
    }
};

CY_TEST_MAIN(TestSettlementWindows)
#include "tst_settlementwindows.moc"
