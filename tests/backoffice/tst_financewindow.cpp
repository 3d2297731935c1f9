// The finance window driven as the manager would: the page buttons and their rights, the page
// "现金银行" with its dialogs (new account, transfer, deposit, withdrawal), the chosen account and
// the movement filter, the cash journal's periods and handler, the income and expense pages, the
// amount field's keys, and the three reports as printed.

#include "fixtures/scriptedmessages.h"
#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"
#include "fixtures/uihelpers.h"

#include "backoffice/finance/cashbankpage.h"
#include "backoffice/finance/cashjournalpage.h"
#include "backoffice/finance/incomeexpensepage.h"
#include "backoffice/finance/profitpage.h"
#include "backoffice/finance/summarypage.h"
#include "backoffice/finance/tcwformgzrz.h"
#include "backoffice/finance/wagespage.h"
#include "backoffice/finance/tckform.h"
#include "backoffice/finance/tcwformxmcx.h"
#include "backoffice/finance/tformcwgl.h"
#include "backoffice/finance/tjkform.h"
#include "backoffice/finance/txjyhzhform.h"
#include "backoffice/finance/tyhzzform.h"
#include "print/recordingprintdevice.h"
#include "report/report.h"
#include "report/reportoutput.h"
#include "widgets/amountedit.h"
#include "widgets/appcontext.h"
#include "widgets/footerrow.h"
#include "widgets/spreadsheetexport.h"
#include "widgets/tjsfsform.h"

#include "core/apppaths.h"
#include "core/cashledger.h"
#include "core/operatorservice.h"
#include "core/session.h"
#include "core/spreadsheet.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace cy;
using cy::test::click;
using cy::test::onModal;
using cy::test::ScriptedMessages;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// Finds a descendant by object name; the result is null when no descendant has that name.
template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

// Selects the item with that text and then emits activated by hand, because setCurrentIndex alone
// does not emit it and the windows react to activated.
void pick(QWidget *w, const char *list, const QString &text)
{
    auto *c = child<QComboBox>(w, list);
    // A missing list or missing text fails the test and returns from this helper before
    // setCurrentIndex is given −1.
    QVERIFY2(c && c->findText(text) >= 0, list);
    c->setCurrentIndex(c->findText(text));
    emit c->activated(c->currentIndex());
}

void type(QWidget *w, const char *field, const QString &text)
{
    // The text is set directly, so no key events and no returnPressed reach the field.
    auto *e = child<QLineEdit>(w, field);
    QVERIFY2(e, field);
    e->setText(text);
}

// A fresh restaurant on Monday 6 May 2024 with the handler 003 "李会计", and the finance window of
// operator 001.
struct Finance
{
    // The fixed clock stands at 10:00 on the fixture's day; cash() moves it for one posting and
    // then puts it back.
    explicit Finance(const QString &op = QStringLiteral("001")) : clock(QDateTime(QDate(2024, 5, 6), QTime(10, 0)))
    {
        // Operator 003 is the handler named in postings, and 004 is the operator refused every
        // page in pageButtonsNeedTheirRights.
        db->exec(QStringLiteral("insert into yhb (BH, czyxm) values ('003', '李会计')"));
        db->exec(QStringLiteral("insert into yhb (BH, czyxm) values ('004', '前台')"));
        // The result is dereferenced, so the operator number must exist among the seeded or just
        // inserted yhb rows.
        session.setOperator(*OperatorService(db.db()).findByNumber(op));
        QDir(folder.path()).mkpath(QStringLiteral("reports"));
        // Every *.json layout in the source tree is copied into reports/ under the temporary
        // folder that paths is built on.
        for (const QString &f : QDir(QStringLiteral(QYCY_REPORTS_DIR)).entryList({QStringLiteral("*.json")}))
            QFile::copy(QStringLiteral(QYCY_REPORTS_DIR "/") + f, folder.filePath(QStringLiteral("reports/") + f));
        window = std::make_unique<TFormcwgl>(ctx);
        // Showing a report is replaced by printing it to a RecordingPrintDevice. The lines of its
        // first document and the layout name are kept for the tests to compare.
        window->setReportShower([this](report::Report &r) {
            RecordingPrintDevice device;
            QString error;
            QVERIFY2(report::printReport(r, device, &error), qPrintable(error));
            printed = device.documents().constFirst().lines();
            layout = r.layout().name;
        });
        window->show();
    }
    // Switches the window to the 现金银行 page before handing that page out.
    CashBankPage &cashBank()
    {
        window->openPage(TFormcwgl::CashAndBank);
        return *window->cashBankPage();
    }
    QString cell(const char *grid, int row, int column)
    {
        // Reads a cell's display text, for example a balance as "500.00"; the grid must exist.
        return child<QTableView>(window.get(), grid)->model()->index(row, column).data().toString();
    }
    int rows(const char *grid) { return child<QTableView>(window.get(), grid)->model()->rowCount(); }
    // Collects one column over every row, in the model's row order.
    QStringList column(const char *grid, int c)
    {
        QStringList out;
        for (int r = 0; r < rows(grid); ++r)
            out << cell(grid, r, c);
        return out;
    }
    Decimal dec(const QString &sql) { return Rows::toDecimal(db->scalar(sql)); }
    // Posts an incoming cash amount at 9:00 on the given day inside a transaction. The clock is
    // then put back, so later postings carry the fixture's own day.
    void cash(const QDate &day, const char *amount, const char *handler)
    {
        clock.set(QDateTime(day, QTime(9, 0)));
        db->transaction([&] {
            // The amount text must parse, because the optional is dereferenced.
            CashLedger(db.db(), clock).postCash(CashLedger::Direction::In, *Decimal::parse(QString::fromLatin1(amount)),
                                                QString::fromLatin1(handler), QStringLiteral("x"), QStringLiteral("9"), QStringLiteral("001"));
        });
        clock.set(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    }

    // Members are constructed in declaration order, so ctx is built after the db, clock, session,
    // messages and paths it is given. paths in turn comes after folder, and the window is made
    // last, in the constructor body.
    TestDb db{Seed::Pristine};
    FixedClock clock;
    Session session{Program::BackOffice};
    ScriptedMessages messages;
    QTemporaryDir folder;
    AppPaths paths{folder.path()};
    AppContext ctx{db.db(), clock, session, messages, paths};
    std::unique_ptr<TFormcwgl> window;
    QStringList printed;
    QString layout;
};

} // namespace

class TestFinanceWindow : public QObject
{
    Q_OBJECT

private slots:
    // The settlement-method window the finance callers post by: it opens on the last confirmed
    // choice (cash at first), neither choice can be unmarked, and 取消 changes nothing.
    void settlementWindowKeepsTheLastChoice()
    {
        ScriptedMessages messages;
        const QStringList accounts{QStringLiteral("工行")};
        // Exactly one of the two exclusive buttons is checked, so not bank means cash.
        const auto marked = [](Tjsfsform *f) {
            return f->findChild<QRadioButton *>(QStringLiteral("bank"))->isChecked() ? QStringLiteral("bank") : QStringLiteral("cash");
        };
        const auto choose = [&](const std::function<void(Tjsfsform *)> &act) {
            // The actions are arranged before choose(), because its exec() does not return until
            // the window is closed.
            onModal<Tjsfsform>(act);
            return Tjsfsform::choose(nullptr, messages, accounts);
        };
        QString seen;
        std::optional<Settlement> s = choose([&](Tjsfsform *f) {
            seen = marked(f);
            auto *cash = f->findChild<QRadioButton *>(QStringLiteral("cash"));
            cash->click(); // clicking the marked choice leaves it marked
            QVERIFY(cash->isChecked());
            // Setting index 0 does not emit activated, so the bank choice is then checked by hand.
            f->findChild<QComboBox *>(QStringLiteral("accounts"))->setCurrentIndex(0);
            f->findChild<QRadioButton *>(QStringLiteral("bank"))->setChecked(true);
            click(f, "ok");
        });
        // Test slots run in declaration order and this one comes first, so no window has been
        // confirmed yet and the first one opens on cash.
        QCOMPARE(seen, QStringLiteral("cash"));
        QVERIFY(s && !s->cash && s->account == QStringLiteral("工行"));
        s = choose([&](Tjsfsform *f) {
            seen = marked(f);
            click(f, "cancel");
        });
        // The bank choice confirmed in the first window is where the next window starts.
        QCOMPARE(seen, QStringLiteral("bank"));
        QVERIFY(!s);
        s = choose([&](Tjsfsform *f) {
            seen = marked(f);
            f->findChild<QRadioButton *>(QStringLiteral("cash"))->setChecked(true);
            click(f, "ok");
        });
        QCOMPARE(seen, QStringLiteral("bank")); // the cancel cleared nothing
        QVERIFY(s && s->cash);
        // No message was shown at all, since the bank choice came with an account.
        QCOMPARE(messages.texts(), QStringList());
    }

    void pageButtonsNeedTheirRights()
    {
        // For this operator every page button is refused with the same message, and the window
        // stays on Start.
        Finance f(QStringLiteral("004")); // no finance rights
        QCOMPARE(f.window->windowTitle(), QStringLiteral("财务管理"));
        QCOMPARE(child<QLabel>(f.window.get(), "operator")->text(), QStringLiteral("操作员：前台"));
        for (const char *button : {"pageIncome", "pageExpenses", "pageCashAndBank", "pageReceivables", "pageWages",
                                   "pageCashJournal", "pageProfit", "pageSummary"}) {
            // The messages are cleared for each button, so each refusal is checked on its own.
            f.messages.clear();
            click(f.window.get(), button);
            QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("你没有该项操作的权限。")});
            QCOMPARE(f.window->currentPage(), TFormcwgl::Start);
        }
        // With the fixture's default operator 001 the journal page opens, and its leave button
        // returns to Start.
        Finance all;
        click(all.window.get(), "pageCashJournal");
        QCOMPARE(all.window->currentPage(), TFormcwgl::CashJournal);
        click(all.window->journalPage(), "leave");
        QCOMPARE(all.window->currentPage(), TFormcwgl::Start);
    }

    // 新建, 进款 into cash, 转账 to the bank, a click on an account, 删除 refused with a balance,
    // each through its dialog as the manager fills it in.
    void cashAndBankPage()
    {
        Finance f;
        // 500 is posted in cash before the page opens, so the single cash row shows 500.00.
        f.cash(QDate(2024, 5, 6), "500", "003");
        CashBankPage &p = f.cashBank();
        QCOMPARE(f.column("accountGrid", 0), QStringList{QStringLiteral("现金")});
        QCOMPARE(f.cell("accountGrid", 0, 1), QStringLiteral("500.00"));

        // The first ok, given without an opening amount, is refused and the dialog stays open. The
        // message is compared after newAccount() returns.
        onModal<Txjyhzhform>([](Txjyhzhform *d) {
            type(d, "accountName", QStringLiteral("工行"));
            click(d, "ok");
            QVERIFY(d->isVisible()); // no amount
            type(d, "openingAmount", QStringLiteral("1000.00"));
            click(d, "ok");
        });
        p.newAccount();
        // Only the refusal is recorded; the account created on the second ok adds no message.
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("账户名称和金额不能为空")});
        QCOMPARE(f.column("accountGrid", 0), (QStringList{QStringLiteral("现金"), QStringLiteral("工行")}));

        f.messages.clear();
        onModal<Tjkform>([](Tjkform *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("进款"));
            pick(d, "account", QStringLiteral("现金"));
            pick(d, "handler", QStringLiteral("李会计"));
            type(d, "amount", QStringLiteral("100"));
            click(d, "ok");
        });
        // The balance becomes 500 + 100 deposited = 600.00 in cash.
        click(&p, "deposit");
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("操作成功。")});
        QCOMPARE(f.cell("accountGrid", 0, 1), QStringLiteral("600.00"));

        onModal<Tyhzzform>([](Tyhzzform *d) {
            pick(d, "fromAccount", QStringLiteral("现金"));
            // Choosing the same account on both sides is refused inside the dialog, which stays
            // open until toAccount is changed.
            pick(d, "toAccount", QStringLiteral("现金"));
            type(d, "amount", QStringLiteral("50"));
            pick(d, "handler", QStringLiteral("李会计"));
            click(d, "ok");
            QVERIFY(d->isVisible());
            pick(d, "toAccount", QStringLiteral("工行"));
            click(d, "ok");
        });
        click(&p, "transfer");
        QCOMPARE(f.messages.last(), QStringLiteral("转出和转入不能为同一账户。"));
        // After the transfer of 50, cash is 600 − 50 = 550.00 and the bank is 1000 + 50 = 1050.00.
        QCOMPARE(f.column("accountGrid", 1), (QStringList{QStringLiteral("550.00"), QStringLiteral("1050.00")}));
        // There are three movement rows, and every one of them names 李会计 as handler.
        QCOMPARE(f.column("movementGrid", 1), (QStringList{QStringLiteral("现金"), QStringLiteral("工行"), QStringLiteral("现金")}));
        QCOMPARE(f.column("movementGrid", 6), QStringList(3, QStringLiteral("李会计")));

        // A click on the bank account: its name, balance and movements.
        p.accounts().select(1);
        // As a click would, the row is first marked in the view and then chooseAccount applies it.
        p.chooseAccount(1);
        QCOMPARE(child<QLabel>(&p, "chosenAccount")->text(), QStringLiteral("工行"));
        // The balance label drops the decimals, so 1050.00 is shown as 1050元.
        QCOMPARE(child<QLabel>(&p, "chosenBalance")->text(), QStringLiteral("1050元"));
        // The movement grid narrows to the bank account's single row.
        QCOMPARE(f.rows("movementGrid"), 1);
        // The keyword matches any column, in any case: the date of today lists all three.
        click(&p, "query");
        QVERIFY(child<QWidget>(&p, "queryBar")->isVisible());
        type(&p, "keyword", QStringLiteral("2024-05-06"));
        QCOMPARE(f.rows("movementGrid"), 3);

        f.messages.clear();
        // A yes answer to the confirmation means the refusal can only come from the nonzero
        // balance.
        f.messages.answers.enqueue(true);
        click(&p, "deleteAccount");
        QCOMPARE(f.messages.texts(),
                 (QStringList{QStringLiteral("您确认要删除该帐户吗?"), QStringLiteral("账户余额不为零，不能删除。")}));
        QCOMPARE(f.rows("accountGrid"), 2);

        // The replacement shower keeps only the printed lines and sets no layout name.
        f.window->setReportShower({});
        f.window->setReportShower([&](report::Report &r) {
            RecordingPrintDevice device;
            QString error;
            QVERIFY2(report::printReport(r, device, &error), qPrintable(error));
            f.printed = device.documents().constFirst().lines();
        });
        click(&p, "printAccounts");
        // 1600.00 is the two balances together: 550 + 1050.
        QVERIFY2(f.printed.contains(QStringLiteral("银行现金账目")) && f.printed.contains(QStringLiteral("1600.00")),
                 qPrintable(f.printed.join('|')));
        click(&p, "printMovements");
        QVERIFY2(f.printed.contains(QStringLiteral("银行现金进款出款记录")) && f.printed.contains(QStringLiteral("150.00")),
                 qPrintable(f.printed.join('|')));

        const QString book = f.folder.filePath(QStringLiteral("账户"));
        // The chooser returns a name without an extension, and the exporter writes it as .xlsx.
        p.accounts().exporter().setFileChooser([&] { return book; });
        click(&p, "exportAccounts");
        QVERIFY(QFile::exists(book + QStringLiteral(".xlsx")));
        click(&p, "leave");
        QCOMPARE(f.window->currentPage(), TFormcwgl::Start);
    }

    // The wage sheet as the manager keeps it: a person chosen in the tree, the gross pay proposed,
    // two rows saved and listed with their total, a row loaded and modified, a refusal focused on
    // its field, the month posted in cash and refused the second time, and the wage report.
    void wagesPage()
    {
        Finance f;
        f.db->exec(QStringLiteral("update yhb set zw = '会计' where BH = '003'"));
        // Two employees are added; 李会计 is also the name of operator 003.
        f.db->exec(QStringLiteral("insert into ygxx (fwybh, fwyxm) values ('0001', '张三'), ('0002', '李会计')"));
        click(f.window.get(), "pageWages");
        WagesPage &p = *f.window->wagesPage();
        QTreeWidget *tree = p.tree();
        // The last top-level group is taken as the waiters' group, which the next checks confirm.
        QTreeWidgetItem *waiters = tree->topLevelItem(tree->topLevelItemCount() - 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("员工列表"));
        QCOMPARE(waiters->text(0), QStringLiteral("服务员"));
        QCOMPARE(waiters->child(0)->text(0), QStringLiteral("李会计"));
        // Every count and deduction field starts at 0 on a fresh page.
        for (const char *field : {"reward", "overtime", "allowance", "hours", "fines", "deductions", "absences", "lates"})
            QCOMPARE(child<QLineEdit>(&p, field)->text(), QStringLiteral("0"));

        p.choosePerson(waiters->child(0)); // an operator who is also an employee
        QCOMPARE(child<QLineEdit>(&p, "name")->text(), QStringLiteral("李会计"));
        QCOMPARE(child<QLineEdit>(&p, "department")->text(), QStringLiteral("服务员"));
        type(&p, "basic", QStringLiteral("3000"));
        type(&p, "reward", QStringLiteral("500"));
        type(&p, "overtime", QStringLiteral("200"));
        type(&p, "allowance", QStringLiteral("100"));
        type(&p, "fines", QStringLiteral("50"));
        // Focus is given by a sent event rather than setFocus, so no window activation is needed;
        // entering gross proposes a value.
        QFocusEvent entering(QEvent::FocusIn);
        QApplication::sendEvent(child<QLineEdit>(&p, "gross"), &entering);
        // The proposed gross is 3000 basic + 500 reward + 200 overtime + 100 allowance − 50 fines
        // = 3800.
        QCOMPARE(child<QLineEdit>(&p, "gross")->text(), QStringLiteral("3800"));
        type(&p, "net", QStringLiteral("3500.00"));
        click(&p, "save");
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("保存成功。")});
        // The row is saved under employee number 0002, the one named 李会计.
        QCOMPARE(f.dec(QStringLiteral("select yfgz from yggzb where bh = '0002'")), Decimal(3800));

        // The second person, 张三, has only a net pay typed.
        p.choosePerson(waiters->child(1));
        type(&p, "net", QStringLiteral("2800.00"));
        click(&p, "save");
        QCOMPARE(f.column("wageGrid", 2), (QStringList{QStringLiteral("李会计"), QStringLiteral("张三")}));
        // This footer column sums the net pay typed for both people: 3500 + 2800 = 6300.00.
        QCOMPARE(child<FooterRow>(&p, "wageFooter")->text(8), QStringLiteral("6300.00"));

        f.messages.clear();
        type(&p, "department", QString());
        // The refusal moves focus to the emptied department field.
        QCOMPARE(cy::test::focusAfterClicking(&p, "save"), QStringLiteral("department"));
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("员工部门不能为空。")});

        p.loadRow(1);
        QCOMPARE(child<QLineEdit>(&p, "department")->text(), QStringLiteral("服务员"));
        // A loaded amount comes back without decimals, so 2800.00 shows as 2800.
        QCOMPARE(child<QLineEdit>(&p, "net")->text(), QStringLiteral("2800"));
        child<QCheckBox>(&p, "paid")->setChecked(true);
        // modify changes only the loaded row 1; row 0 stays unpaid.
        click(&p, "modify");
        p.loadRow(0);
        QVERIFY(!child<QCheckBox>(&p, "paid")->isChecked());
        p.loadRow(1);
        QVERIFY(child<QCheckBox>(&p, "paid")->isChecked());

        click(&p, "query");
        QVERIFY(child<QWidget>(&p, "queryBar")->isVisible());
        f.messages.clear();
        QString shownMonth, shownAmount;
        // Posting opens the month's window, and that window's ok opens the settlement choice. Both
        // windows are scripted before post is clicked, with the inner one set up before the outer
        // ok.
        onModal<Tcwformgzrz>([&](Tcwformgzrz *w) {
            shownMonth = child<QLabel>(w, "month")->text();
            shownAmount = child<QLineEdit>(w, "amount")->text();
            QVERIFY(child<QLineEdit>(w, "amount")->isReadOnly());
            onModal<Tjsfsform>([](Tjsfsform *t) {
                t->findChild<QRadioButton *>(QStringLiteral("cash"))->setChecked(true);
                click(t, "ok");
            });
            click(w, "ok");
        });
        click(&p, "post");
        QCOMPARE(shownMonth, QStringLiteral("202405"));
        QCOMPARE(shownAmount, QStringLiteral("6300.00"));
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("操作成功。")});
        // The month's net total of 6300 is paid out in cash.
        QCOMPARE(f.dec(QStringLiteral("select tout from xjgl where szlx = '5' and zy = '工资入账 备注：'")), Decimal(6300));
        QCOMPARE(f.db->scalar(QStringLiteral("select fszh from gzbb")).toString(), QStringLiteral("1"));

        f.messages.clear();
        click(&p, "search");
        // A second post of the same month is refused, because its rows are now posted.
        click(&p, "post");
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("下列工资表中有已入账记录，不能再次入账。")});
        f.messages.clear();
        // A month without any wage rows is refused with its own message.
        child<QDateEdit>(&p, "queryMonth")->setDate(QDate(2024, 6, 1));
        click(&p, "search");
        click(&p, "post");
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("没有工资记录，不能入账。")});

        child<QDateEdit>(&p, "queryMonth")->setDate(QDate(2024, 5, 1));
        click(&p, "search");
        click(&p, "print");
        // The wage report prints with the layout named gzbb.
        QCOMPARE(f.layout, QStringLiteral("gzbb"));
        QVERIFY2(f.printed.contains(QStringLiteral("工资报表")) && f.printed.contains(QStringLiteral("6300.00")) &&
                     f.printed.contains(QStringLiteral("制表人：")),
                 qPrintable(f.printed.join('|')));
    }

    // A cancelled settlement posts nothing and tells nothing; a typed amount that is not one is
    // refused in the window.
    void wagePostingCancelledOrTyped()
    {
        Finance f;
        // One unposted row of 100 is inserted directly for the month.
        f.db->exec(QStringLiteral("insert into yggzb (gzny, xm, sfgz, sfrz) values ('202405', '张三', :a, false)"),
                   {{"a", QVariant::fromValue(Decimal(100))}});
        click(f.window.get(), "pageWages");
        WagesPage &p = *f.window->wagesPage();
        click(&p, "search");
        onModal<Tcwformgzrz>([&](Tcwformgzrz *w) {
            // Cancelling the settlement choice ends the posting with no message and writes nothing
            // to gzbb.
            onModal<Tjsfsform>([](Tjsfsform *t) { click(t, "cancel"); });
            click(w, "ok");
        });
        click(&p, "post");
        QCOMPARE(f.messages.texts(), QStringList());
        QCOMPARE(f.db->scalar(QStringLiteral("select count(*) from gzbb")).toInt(), 0);

        onModal<Tcwformgzrz>([&](Tcwformgzrz *w) {
            click(w, "typeAmount");
            auto *amount = child<QLineEdit>(w, "amount");
            QVERIFY(!amount->isReadOnly());
            // A lone "." is not an amount: it is refused and the window stays open.
            amount->setText(QStringLiteral("."));
            click(w, "ok");
            QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("请输入结算金额。")});
            QVERIFY(w->isVisible());
            amount->setText(QStringLiteral("90"));
            onModal<Tjsfsform>([](Tjsfsform *t) {
                t->findChild<QRadioButton *>(QStringLiteral("cash"))->setChecked(true);
                click(t, "ok");
            });
            click(w, "ok");
        });
        click(&p, "post");
        // The typed 90, not the row total of 100, is what gets posted.
        QCOMPARE(f.dec(QStringLiteral("select gzje from gzbb")), Decimal(90));
    }

    // The profit of the default period (no whole month), of two months with the figures of the
    // example, and the chart of the posted months.
    void profitPage()
    {
        Finance f;
        const auto money = [](const char *t) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(t))); };
        f.db->exec(QStringLiteral("insert into jzjl (jzid, jzrq, ssje) values ('ZD1', :d, :a)"), {{"d", QDate(2024, 1, 10)}, {"a", money("10000")}});
        f.db->exec(QStringLiteral("insert into cwsr (czbh, je, rq) values ('S1', :a, :d)"), {{"a", money("500")}, {"d", QDate(2024, 2, 1)}});
        f.db->exec(QStringLiteral("insert into cwzc (czbh, je, rq) values ('Z1', :a, :d)"), {{"a", money("2000")}, {"d", QDate(2024, 2, 1)}});
        f.db->exec(QStringLiteral("insert into gzbb (fsrq, gzje) values (:d, :a)"), {{"a", money("3000")}, {"d", QDate(2024, 3, 2)}});
        f.db->exec(QStringLiteral("insert into lrl (ny, lr) values (:a, :b), (:c, :e)"),
                   {{"a", QDate(2024, 1, 31)}, {"b", money("9800")}, {"c", QDate(2024, 2, 29)}, {"e", money("-1500")}});
        click(f.window.get(), "pageProfit");
        ProfitPage &p = *f.window->profitPage();
        // The default period starts on the first day of the clock's month.
        QCOMPARE(child<QDateEdit>(&p, "from")->date(), QDate(2024, 5, 1));
        click(&p, "compute");
        // With nothing in the default period, every figure is zero and the rate is 0%.
        QCOMPARE(p.figure("sales"), QStringLiteral("0.00"));
        QCOMPARE(p.figure("months"), QStringLiteral("0"));
        QCOMPARE(p.figure("average"), QStringLiteral("0"));
        QCOMPARE(p.figure("rate"), QStringLiteral("0%"));

        child<QDateEdit>(&p, "from")->setDate(QDate(2024, 1, 1));
        child<QDateEdit>(&p, "to")->setDate(QDate(2024, 3, 2));
        click(&p, "compute");
        QStringList shown;
        for (const char *name : {"sales", "otherIncome", "incomeTotal", "expenses", "wages", "expenditureTotal", "balance", "months",
                                 "average", "rate"})
            shown << p.figure(name);
        // Worked through: income is 10000 + 500 = 10500 and expenditure 2000 + 3000 = 5000, so the
        // balance is 5500. The period holds 2 whole months, giving an average of 5500 / 2 =
        // 2750.00.
        QCOMPARE(shown.join(QLatin1Char(' ')),
                 QStringLiteral("10000.00 500.00 10500.00 2000.00 3000.00 5000.00 5500.00 2 2750.00 13.10%"));
        QCOMPARE(child<QLabel>(&p, "note")->text(), QStringLiteral("(利润率=当期余额/当期收入x100)"));
        const QList<QAbstractSeries *> series = p.chart()->chart()->series();
        QCOMPARE(series.size(), 1);
        auto *bars = qobject_cast<QBarSeries *>(series.first());
        QVERIFY(bars && bars->isLabelsVisible());
        // There are two bars, one for each posted lrl month, and the second one carries the loss
        // of −1500.
        QCOMPARE(bars->barSets().first()->count(), 2);
        QCOMPARE(bars->barSets().first()->at(1), -1500.0);
        QCOMPARE(p.chart()->chart()->title(), QStringLiteral("利润分析图表"));
    }

    // 打印 before any 查询 prints every total as 0.00; 查询 shows the totals, the cash on hand the
    // journal's, and 打印 prints them with the period.
    void summaryPage()
    {
        Finance f;
        f.cash(QDate(2024, 5, 2), "123.45", "003");
        click(f.window.get(), "pageSummary");
        SummaryPage &p = *f.window->summaryPage();
        click(&p, "print");
        QCOMPARE(f.layout, QStringLiteral("hzbb"));
        // Printing before any search gives 0.00 sixteen times in this layout, with the period
        // running from the month's first day to the clock's day.
        QVERIFY2(f.printed.contains(QStringLiteral("当期实际进账总额")) && f.printed.count(QStringLiteral("0.00")) == 16 &&
                     f.printed.contains(QStringLiteral("2024-05-01 - 2024-05-06")),
                 qPrintable(f.printed.join('|')));
        click(&p, "search");
        // Both bb and bb2 show the 123.45 posted in cash.
        QCOMPARE(p.figure("bb"), QStringLiteral("123.45"));
        QCOMPARE(p.figure("bb2"), QStringLiteral("123.45"));
        QCOMPARE(f.db->scalar(QStringLiteral("select count(*) from yhzh")).toInt(), 0); // 现金银行 never opened
        click(&p, "print");
        QVERIFY2(f.printed.contains(QStringLiteral("123.45")), qPrintable(f.printed.join('|')));
    }

    // A database failure inside a deposit is shown after "操作失败。", the dialog stays open and
    // nothing is written; confirmed again, it goes through.
    void failedDepositIsShown()
    {
        Finance f;
        CashBankPage &p = f.cashBank();
        onModal<Tjkform>([&f](Tjkform *d) {
            pick(d, "account", QStringLiteral("现金"));
            pick(d, "handler", QStringLiteral("李会计"));
            type(d, "amount", QStringLiteral("100"));
            {
                // The failure is scoped to the first ok only; the guard ends before the second ok.
                cy::test::FailStatement fail(f.db.db(), 4);
                click(d, "ok");
            }
            QVERIFY(d->isVisible());
            QVERIFY2(f.messages.last().startsWith(QStringLiteral("操作失败。\n")), qPrintable(f.messages.last()));
            // The failed deposit left no row in xjgl.
            QCOMPARE(Rows::toInt64(f.db->scalar(QStringLiteral("select count(*) from xjgl"))), qint64(0));
            click(d, "ok");
        });
        p.deposit();
        QCOMPARE(f.messages.last(), QStringLiteral("操作成功。"));
        // Only the second deposit, the one that went through, is counted.
        QCOMPARE(f.cell("accountGrid", 0, 1), QStringLiteral("100.00"));
    }

    void amountFieldKeys()
    {
        QWidget form;
        auto *amount = new AmountEdit(&form);
        auto *next = new QLineEdit(&form);
        amount->setNext(next);
        amount->setFormatsOnLeaving(true);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        amount->setFocus();
        // Typing drops the second point, the letters, the minus and the space, so "12.5.0a-x "
        // becomes 12.50.
        QTest::keyClicks(amount, QStringLiteral("12.5.0a-x "));
        QCOMPARE(amount->text(), QStringLiteral("12.50"));
        QTest::keyClick(amount, Qt::Key_Backspace);
        QCOMPARE(amount->text(), QStringLiteral("12.5"));
        // Return moves focus to the next field, and leaving pads the amount back to two decimals.
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), next);
        QCOMPARE(amount->text(), QStringLiteral("12.50"));
        amount->setFocus();
        amount->clear();
        next->setFocus();
        QCOMPARE(amount->text(), QString()); // an empty field stays empty
        // An empty field yields no amount.
        QVERIFY(!amount->amount());
    }

    void cashJournalPage()
    {
        Finance f;
        // Four postings of 1, 2, 4 and 8 on distinct days, so each period's rows can be told apart
        // by their amounts.
        f.cash(QDate(2024, 3, 31), "1", "003");
        f.cash(QDate(2024, 4, 10), "2", "001");
        f.cash(QDate(2024, 5, 5), "4", "003");
        f.cash(QDate(2024, 5, 6), "8", "003");
        click(f.window.get(), "pageCashJournal");
        CashJournalPage &p = *f.window->journalPage();
        const struct
        {
            const char *button;
            QStringList amounts;
        } spans[] = {
            {"all", {"1.00", "2.00", "4.00", "8.00"}},
            {"lastMonth", {"2.00"}},
            {"thisMonth", {"4.00", "8.00"}},
            {"yesterday", {"4.00"}},
            {"today", {"8.00"}},
        };
        // Each period button refills the grid by itself, with no search needed.
        for (const auto &s : spans) {
            click(&p, s.button);
            QCOMPARE(f.column("journalGrid", 1), s.amounts);
        }
        QCOMPARE(child<QDateEdit>(&p, "from")->date(), QDate(2024, 5, 6));
        click(&p, "all");
        QCOMPARE(child<QDateEdit>(&p, "from")->date(), QDate(1905, 3, 17));
        // The running balances are 1, 1 + 2 = 3, 3 + 4 = 7 and 7 + 8 = 15.
        QCOMPARE(f.column("journalGrid", 3), (QStringList{"1.00", "3.00", "7.00", "15.00"}));

        click(&p, "byDate");
        QVERIFY(child<QWidget>(&p, "dates")->isVisible());
        child<QDateEdit>(&p, "from")->setDate(QDate(2024, 3, 1));
        child<QDateEdit>(&p, "to")->setDate(QDate(2024, 5, 5));
        // Picking a handler checks byHandler by itself.
        pick(&p, "handler", QStringLiteral("李会计"));
        QVERIFY(child<QRadioButton>(&p, "byHandler")->isChecked());
        click(&p, "search");
        // Only 003's postings inside the dates remain, the 1 and the 4. The 2 was posted by 001,
        // and the 8 falls after the end date.
        QCOMPARE(f.column("journalGrid", 1), (QStringList{"1.00", "4.00"}));
        QCOMPARE(f.column("journalGrid", 4), QStringList(2, QStringLiteral("李会计")));

        // The export read back: the running balances and the footer's sums are numbers.
        const QString book = f.folder.filePath(QStringLiteral("日记账.xls"));
        p.records().exporter().setFileChooser([&] { return book; });
        click(&p, "export");
        QProcess unzip;
        // The export writes the name with an x appended; unzip reads that file's first sheet XML.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), book + QLatin1Char('x'), QStringLiteral("xl/worksheets/sheet1.xml")});
        // Without a working unzip, the test only checks that the file exists.
        if (unzip.waitForFinished(20000) && unzip.exitCode() == 0) {
            const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
            QVERIFY2(sheet.contains(QStringLiteral("<row r=\"4\"")) && sheet.contains(QStringLiteral("<v>7</v>"))
                         && sheet.contains(QStringLiteral("<v>5</v>")),
                     qPrintable(sheet));
        } else {
            QVERIFY(QFile::exists(book + QLatin1Char('x')));
        }

        click(&p, "print");
        // The cash journal prints with the layout named xjrjz, and 5.00 is the filtered sum of 1 +
        // 4.
        QCOMPARE(f.layout, QStringLiteral("xjrjz"));
        QVERIFY2(f.printed.contains(QStringLiteral("现金日记报表")) && f.printed.contains(QStringLiteral("2024-03-01 - 2024-05-05"))
                     && f.printed.contains(QStringLiteral("5.00")),
                 qPrintable(f.printed.join('|')));
    }

    void incomeAndExpensePages()
    {
        Finance f;
        click(f.window.get(), "pageIncome");
        IncomeExpensePage &p = *f.window->incomePage();
        QCOMPARE(child<QLabel>(&p, "heading")->text(), QStringLiteral("其它现金收入"));
        // The next income number is proposed at once, and it advances after each save (…0001 to
        // …0002).
        QCOMPARE(child<QLineEdit>(&p, "number")->text(), QStringLiteral("S20240506010001"));
        QCOMPARE(child<QLineEdit>(&p, "amount")->text(), QStringLiteral("0.00"));
        QCOMPARE(child<QComboBox>(&p, "handler")->currentIndex(), 0);

        type(&p, "item", QStringLiteral("房租"));
        child<QLineEdit>(&p, "amount")->clear();
        // An empty amount is refused and focus goes to the amount field.
        QCOMPARE(cy::test::focusAfterClicking(&p, "save"), QStringLiteral("amount"));
        QCOMPARE(f.messages.last(), QStringLiteral("金额不能为空。"));
        type(&p, "amount", QStringLiteral("130"));
        type(&p, "counterpart", QStringLiteral("张三"));
        pick(&p, "handler", QStringLiteral("李会计"));
        f.messages.clear();
        click(&p, "save");
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("保存成功。")});
        QCOMPARE(f.column("incomeGrid", 0), QStringList{QStringLiteral("S20240506010001")});
        // The handler column stores 003, the number of 李会计.
        QCOMPARE(f.cell("incomeGrid", 0, 4), QStringLiteral("003"));
        QCOMPARE(child<QLineEdit>(&p, "number")->text(), QStringLiteral("S20240506010002"));
        QCOMPARE(child<QLineEdit>(&p, "item")->text(), QString());
        QCOMPARE(f.dec(QStringLiteral("select xjye from xjgl where szlx = '1'")), Decimal(130));

        // The item chooser lists the single item saved so far, and a double click picks it.
        onModal<TcwFormxmcx>([](TcwFormxmcx *d) {
            auto *items = child<QListWidget>(d, "items");
            QCOMPARE(items->count(), 1);
            emit items->itemDoubleClicked(items->item(0));
        });
        p.chooseItem();
        QCOMPARE(child<QLineEdit>(&p, "item")->text(), QStringLiteral("房租"));
        click(&p, "leave");
        QCOMPARE(f.window->currentPage(), TFormcwgl::Start);
        // Leaving the page clears its form.
        QCOMPARE(child<QLineEdit>(&p, "item")->text(), QString());

        click(f.window.get(), "pageExpenses");
        IncomeExpensePage &e = *f.window->expensePage();
        QCOMPARE(child<QLabel>(&e, "heading")->text(), QStringLiteral("费用现金支出"));
        type(&e, "item", QStringLiteral("水电"));
        type(&e, "amount", QStringLiteral("30"));
        type(&e, "counterpart", QStringLiteral("供电局"));
        click(&e, "save");
        QCOMPARE(f.column("expenseGrid", 0), QStringList{QStringLiteral("Z20240506010001")});
        // After the expense, the cash balance is 130 − 30 = 100.
        QCOMPARE(f.dec(QStringLiteral("select xjye from xjgl where szlx = '4'")), Decimal(100));
    }
};

CY_TEST_MAIN(TestFinanceWindow)
#include "tst_financewindow.moc"
