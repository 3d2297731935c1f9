// The member window as a cashier uses it: opened from 系统功能, registering and editing members,
// top-ups and refunds through the settlement-method window (and cancelling it), a failure in the
// middle of a top-up, the points exchange, the searches and the export.

#include "fixtures/testmain.h"
#include "fixtures/till.h"

#include "core/password.h"
#include "fixtures/uihelpers.h"

#include "ui/tformhygl.h"
#include "frontdesk/tformxtgn.h"
#include "frontdesk/tqtyyform.h"
#include "sales/memberservice.h"

#include "widgets/inputdialog.h"
#include "widgets/texttablemodel.h"
#include "widgets/tjsfsform.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using namespace cy::test;

namespace {

// A Till with one cash-journal row and one bank account added, and the member window shown and
// active; the helpers below find its widgets by object name, drive them like a cashier and read
// the results back from the database.
struct MemberTill : Till
{
    MemberTill()
    {
        // The cash journal starts with a balance so later checks can see it move. After a cash
        // top-up of 1000 paid, the last xjgl row reads 1500, so amounts are kept scaled by 10000
        // and are read back through Rows::toDecimal.
        db->exec(QStringLiteral("insert into xjgl (tdate, tadd, xjye, jbr, zy, szlx, czr) values (:d, 500 * 10000, 500 * 10000, '001', '现金进款', '0', '001')"),
                 {{"d", clock.today()}});
        // A single bank account, so the settlement window's account list in topUpToBank has
        // exactly one entry, and its total can be seen going from 2000 to 2300.
        db->exec(QStringLiteral("insert into yhzh (zhmc, zje, bz) values ('工商银行', 2000 * 10000, '')"));
        w = std::make_unique<TFormhygl>(ctx);
        w->show();
        w->activateWindow();
        // This is only a warning; tests that depend on focus, such as topUpInCash and unknownCard,
        // will then fail on their own checks.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the member window did not become active");
    }
    // Finds a child of the member window of type T (QLineEdit by default) by object name. A
    // missing name aborts the whole run with qFatal instead of returning null, so a renamed widget
    // shows up at once.
    template<typename T = QLineEdit>
    T *field(const char *name)
    {
        T *f = w->findChild<T *>(QString::fromLatin1(name));
        if (!f)
            qFatal("no field %s", name);
        return f;
    }
    // Replaces a field's text the way a cashier would: focus first, so that focus-driven handlers
    // run, then clear, then the keys.
    void type(const char *name, const QString &text)
    {
        QLineEdit *e = field(name);
        e->setFocus();
        e->clear();
        // Key clicks carry Latin-1 only; Chinese text is put in as typed text would be.
        bool latin = true;
        // A single character at or above 0x80 sends the whole text through insert, for example a
        // Chinese name. Texts such as "8001" or "1.2.3" are key-clicked, so the field's validator
        // sees each key.
        for (QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin)
            QTest::keyClicks(e, text);
        else
            e->insert(text);
    }
    // The index follows the tab order checked in openedFromSystemFunctions: 1 is 会员储值管理, 2 is
    // 会员储值记录 and 4 is 会员积分管理.
    void page(int index) { field<QTabWidget>("pages")->setCurrentIndex(index); }
    Decimal money(const QString &sql) { return Rows::toDecimal(db->scalar(sql)); }
    Decimal stored(const QString &card = QStringLiteral("8001"))
    {
        return money(QStringLiteral("select hy_kje from hyzl where hy_bh = '%1'").arg(card));
    }
    // Fingerprint of everything a top-up, registration or exchange can write: row counts of xjgl,
    // jckjl, hycz, hyzl and hyjfdh, plus the stored-value and bank totals, joined with '/'. If it
    // is equal before and after an action, nothing was written, and a rolled-back write also
    // leaves it equal.
    QString written()
    {
        QStringList out;
        for (const char *sql : {"select count(*) from xjgl", "select count(*) from jckjl", "select count(*) from hycz",
                                "select sum(hy_kje) from hyzl", "select sum(zje) from yhzh", "select count(*) from hyzl",
                                "select count(*) from hyjfdh"})
            out << db->scalar(QString::fromLatin1(sql)).toString();
        return out.join(QLatin1Char('/'));
    }
    // A top-up of 8001 with these amounts, up to the settlement-method window, which `settle`
    // then handles.
    void topUp(const QString &paid, const QString &credited, std::function<void(Tjsfsform *)> settle)
    {
        page(1);
        type("topUpCard", QStringLiteral("8001"));
        // Return looks up the card, which fills in the name and balance before the amounts are
        // typed.
        QTest::keyClick(field("topUpCard"), Qt::Key_Return);
        type("paid", paid);
        // The credited field copies the paid field as it is typed (see topUpInCash), so it only
        // needs typing when it must differ.
        if (credited != paid)
            type("credited", credited);
        // The handler has to be registered before the click, because confirmTopUp opens the
        // settlement window modally. A null settle registers nothing, for input that is refused
        // before that window would open.
        if (settle)
            onModal<Tjsfsform>(settle);
        click(w.get(), "confirmTopUp");
    }
    // Returns the first model row whose first column is the card, or -1 if there is none;
    // deleteMember relies on -1 once a member is gone.
    int gridRow(const char *grid, const QString &card)
    {
        auto *m = static_cast<TextTableModel *>(field<QTableView>(grid)->model());
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->row(r).value(0) == card)
                return r;
        return -1;
    }
    // Clicks the centre of column 1 with the real mouse, so the window's own selection handling
    // loads that row into the form.
    void clickRow(const char *grid, int row)
    {
        QTableView *v = field<QTableView>(grid);
        const QRect cell = v->visualRect(v->model()->index(row, 1));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Owned by the fixture, so the window is destroyed when each test's fixture goes out of scope.
    std::unique_ptr<TFormhygl> w;
};

// Fails every statement that contains a text.
class FailOn : public StatementObserver
{
public:
    // Becomes the database's observer on construction and clears it on destruction, so the failure
    // lasts only for the scope of the FailOn object.
    FailOn(Database &db, const QString &text) : m_db(db), m_text(text) { db.setObserver(this); }
    ~FailOn() override { m_db.setObserver(nullptr); }
    // Throws before the matching statement runs. The DbError text is what failureInsideTheTopUp
    // expects to find inside the window's message.
    void beforeStatement(const QString &sql) override
    {
        if (sql.contains(m_text))
            throw DbError(QStringLiteral("数据库操作失败"), QStringLiteral("simulated failure"));
    }

private:
    Database &m_db;
    QString m_text;
};

// The usual settlement answer: tick cash, then press ok in the settlement-method window.
void cashChosen(Tjsfsform *f)
{
    f->findChild<QRadioButton *>(QStringLiteral("cash"))->setChecked(true);
    click(f, "ok");
}

} // namespace

// Each slot builds its own fixture, so no database or window state carries over from one test to
// the next.
class TestMemberWindow : public QObject
{
    Q_OBJECT

private slots:
    // "会员管理" of the system-functions window opens the member window with its five pages.
    void openedFromSystemFunctions()
    {
        // A plain Till, because here the member window must be reached through the
        // system-functions window and not opened directly.
        Till t;
        Tqtyyform map(t.ctx);
        map.show();
        // Command::More opens the system-functions window, which the test reaches afterwards
        // through TFormxtgn::current().
        map.run(Command::More);
        // Registered before the click below because the member window opens modally. Rejecting it
        // ends the modal loop so that the click returns.
        onModal<TFormhygl>([](TFormhygl *m) {
            QCOMPARE(m->windowTitle(), QStringLiteral("会员管理"));
            auto *tabs = m->findChild<QTabWidget *>(QStringLiteral("pages"));
            QStringList titles;
            for (int i = 0; i < tabs->count(); ++i)
                titles << tabs->tabText(i);
            QCOMPARE(titles, (QStringList{QStringLiteral("会员信息管理"), QStringLiteral("会员储值管理"), QStringLiteral("会员储值记录"),
                                          QStringLiteral("会员消费查询"), QStringLiteral("会员积分管理")}));
            // The seeded data holds four members, the same count that searches sees after refresh.
            QCOMPARE(m->findChild<QTableView *>(QStringLiteral("memberGrid"))->model()->rowCount(), 4);
            QCOMPARE(m->findChild<QTableView *>(QStringLiteral("memberGrid"))->model()->columnCount(), 15);
            m->reject();
        });
        click(TFormxtgn::current(), "members");
        QVERIFY(t.messages.texts().isEmpty());
        TFormxtgn::current()->close();
    }

    // A new member: no birthday (saved empty, not today), a card valid for a year; the two
    // passwords must agree; the levels and states the data holds are offered; bills show their
    // settlement by name.
    void memberFormDatesPasswordsAndChoices()
    {
        MemberTill t;
        // A level not otherwise listed shows that refresh fills the level choices from the values
        // stored in hyzl, alongside 高级会员.
        t.db->exec(QStringLiteral("update hyzl set hy_hydj = '金卡' where hy_bh = '8001'"));
        click(t.w.get(), "refresh");
        QVERIFY(t.field<QComboBox>("level")->findText(QStringLiteral("金卡")) >= 0);
        QVERIFY(t.field<QComboBox>("level")->findText(QStringLiteral("高级会员")) >= 0);
        QCOMPARE(t.field<QComboBox>("status")->itemText(0), QStringLiteral("可用"));
        click(t.w.get(), "newMember");
        t.type("card", QStringLiteral("9001"));
        t.type("name", QStringLiteral("张三"));
        t.type("password", QStringLiteral("2468"));
        // The second password differs from the first, so the save must stop before any row is
        // written, as the count below checks.
        t.type("password2", QStringLiteral("2469"));
        click(t.w.get(), "save");
        QCOMPARE(t.messages.last(), QStringLiteral("两次输入的口令不相同。"));
        QCOMPARE(t.count(QStringLiteral("select count(*) from hyzl where hy_bh = '9001'")), qint64(0));
        t.type("password2", QStringLiteral("2468"));
        click(t.w.get(), "save");
        Rows m = t.db->query(QStringLiteral("select hy_sr, hy_dqrq, hymm from hyzl where hy_bh = '9001'"));
        QVERIFY(m.first());
        QVERIFY(m.value(0).isNull());
        // The expiry date defaults to one year after the till clock's date.
        QCOMPARE(m.date(1), t.clock.today().addYears(1));
        QVERIFY(cy::password::verify(QStringLiteral("2468"), m.text(2)));
        // Reloaded, the form shows a mask, never the password, and saving keeps the password.
        const QString stored = m.text(2);
        QVERIFY(t.field<QLineEdit>("password")->text() != QStringLiteral("2468"));
        // Saving again while the field holds the mask must leave the stored hash exactly as it
        // was.
        click(t.w.get(), "save");
        QCOMPARE(t.db->scalar(QStringLiteral("select hymm from hyzl where hy_bh = '9001'")).toString(), stored);

        // A member bill with jsfs '1'; the fourth column of memberBills must name its settlement,
        // here 挂账.
        t.db->exec(QStringLiteral("insert into jzjl (jzid, ct_th, jsfs, gkmc, sfhy, jzrq) values ('ZDX', 'A01', '1', '刘洋', :y, :d)"),
                   {{"y", true}, {"d", t.clock.today()}});
        QCOMPARE(MemberService(t.db.db(), t.clock, t.session).memberBills().last().value(3), QStringLiteral("挂账"));
    }

    // 新建 empties the form and writes nothing; entering 简拼 builds it; 保存 stores the member with
    // 兑比 1; a duplicate card or an empty name is refused with the focus on the field.
    void registerMembers()
    {
        MemberTill t;
        // An existing member is loaded first, so that 新建 visibly has to empty a filled form.
        t.clickRow("memberGrid", t.gridRow("memberGrid", QStringLiteral("8002")));
        QCOMPARE(t.field("name")->text(), QStringLiteral("孙丽"));
        const QString before = t.written();
        click(t.w.get(), "newMember");
        QVERIFY(t.field("name")->text().isEmpty());
        QCOMPARE(t.written(), before);

        t.type("card", QStringLiteral("9001"));
        t.type("name", QStringLiteral("张三"));
        // Moving the focus to the initials is what builds them from the name: 张三 gives ZS.
        t.field("initials")->setFocus();
        QCOMPARE(t.field("initials")->text(), QStringLiteral("ZS"));
        // The entry of 0 is not stored as 0. The row is checked for jfdb 10000, which is 兑比 1 in
        // the same scale as the money columns.
        t.type("perPoint", QStringLiteral("0"));
        click(t.w.get(), "save");
        QCOMPARE(t.messages.texts(), QStringList());
        QCOMPARE(t.count(QStringLiteral("select count(*) from hyzl where hy_bh = '9001' and hy_jp = 'ZS' and jfdb = 10000")), qint64(1));
        QVERIFY(t.gridRow("memberGrid", QStringLiteral("9001")) >= 0);

        click(t.w.get(), "newMember");
        // 8002 is already a member, so the save is refused and the focus returns to the card
        // field.
        t.type("card", QStringLiteral("8002"));
        t.type("name", QStringLiteral("Tom"));
        click(t.w.get(), "save");
        QCOMPARE(t.messages.last(), QStringLiteral("会员卡号不能重复，请重新录入。"));
        QVERIFY(t.field("card")->hasFocus());
        t.type("card", QStringLiteral("9002"));
        t.type("name", QString());
        click(t.w.get(), "save");
        QCOMPARE(t.messages.last(), QStringLiteral("会员姓名不能为空。"));
        QVERIFY(t.field("name")->hasFocus());
        // Four seeded members plus 9001; neither refused entry was written.
        QCOMPARE(t.count(QStringLiteral("select count(*) from hyzl")), qint64(5));
    }

    // 删除 asks; a member with stored value stays.
    void deleteMember()
    {
        MemberTill t;
        t.clickRow("memberGrid", t.gridRow("memberGrid", QStringLiteral("8001")));
        // The queued true answers the confirmation question with yes. Both texts are recorded: the
        // question, then the refusal because 8001 holds stored value.
        t.messages.answers.enqueue(true);
        click(t.w.get(), "remove");
        QCOMPARE(t.messages.texts(), (QStringList{QStringLiteral("确实要删除这条记录吗?"), QStringLiteral("该会员卡内还有储值，不能删除。")}));
        t.clickRow("memberGrid", t.gridRow("memberGrid", QStringLiteral("8003")));
        t.messages.answers.enqueue(true);
        click(t.w.get(), "remove");
        QCOMPARE(t.gridRow("memberGrid", QStringLiteral("8003")), -1);
        // Four seeded members, minus 8003.
        QCOMPARE(t.count(QStringLiteral("select count(*) from hyzl")), qint64(3));
    }

    // The card looked up by Enter; the paid amount copied into the credit, which is raised;
    // cash chosen: the card, the journal and the records, then the page emptied.
    void topUpInCash()
    {
        MemberTill t;
        t.page(1);
        t.type("topUpCard", QStringLiteral("8001"));
        // Down triggers the lookup as well, not only Return; the balance of 500.00 is 8001's
        // seeded stored value.
        QTest::keyClick(t.field("topUpCard"), Qt::Key_Down);
        QCOMPARE(t.field("topUpName")->text(), QStringLiteral("刘洋"));
        QCOMPARE(t.field("topUpBalance")->text(), QStringLiteral("500.00"));
        t.type("paid", QStringLiteral("1000.00"));
        QCOMPARE(t.field("credited")->text(), QStringLiteral("1000.00"));
        t.type("paid", QStringLiteral("1.2.3"));
        QCOMPARE(t.field("paid")->text(), QStringLiteral("1.23")); // the second "." is refused
        t.type("paid", QStringLiteral("1000.00"));
        // The credit is raised above the payment: 1000 paid, 1100 credited.
        t.type("credited", QStringLiteral("1100.00"));
        onModal<Tjsfsform>(cashChosen);
        click(t.w.get(), "confirmTopUp");
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("充值成功。")});
        // The card gains the credited amount and the cash gains the paid amount: 500 + 1100 = 1600
        // on the card, 500 + 1000 = 1500 in the journal.
        QCOMPARE(t.stored(), Decimal(1600));
        QCOMPARE(t.money(QStringLiteral("select xjye from xjgl order by ID desc limit 1")), Decimal(1500));
        // hy_czye holds the card's balance after the top-up.
        QCOMPARE(t.money(QStringLiteral("select hy_czye from hycz")), Decimal(1600));
        for (const char *f : {"topUpCard", "topUpName", "topUpBalance", "paid", "credited"})
            QVERIFY2(t.field(f)->text().isEmpty(), f);
        QCOMPARE(t.w->focusWidget(), t.field("topUpCard")); // the window is inactive once the settlement window closed
        QCOMPARE(t.field<QTableView>("topUpGrid")->model()->rowCount(), 1);
    }

    // The bank without an account keeps the window open; the account picked posts there.
    void topUpToBank()
    {
        MemberTill t;
        t.topUp(QStringLiteral("300"), QStringLiteral("300"), [&t](Tjsfsform *f) {
            // With bank ticked but no account chosen, ok is refused and the settlement window
            // stays open.
            f->findChild<QRadioButton *>(QStringLiteral("bank"))->setChecked(true);
            click(f, "ok");
            QCOMPARE(t.messages.last(), QStringLiteral("请选择银行账户。"));
            QVERIFY(f->isVisible());
            auto *accounts = f->findChild<QComboBox *>(QStringLiteral("accounts"));
            QCOMPARE(accounts->count(), 1);
            accounts->setCurrentIndex(0);
            click(f, "ok");
        });
        QCOMPARE(t.messages.last(), QStringLiteral("充值成功。"));
        // 2000 + 300 = 2300. The jckjl row records the account's balance after the deposit, and
        // the cash journal keeps only its seeded row.
        QCOMPARE(t.money(QStringLiteral("select zje from yhzh where zhmc = '工商银行'")), Decimal(2300));
        QCOMPARE(t.money(QStringLiteral("select zhye from jckjl")), Decimal(2300));
        QCOMPARE(t.count(QStringLiteral("select count(*) from xjgl")), qint64(1));
    }

    // Cancelling the settlement-method window, or closing it from its frame, writes nothing.
    void cancelWritesNothing_data()
    {
        // One run presses 取消 and the other closes the window from its frame.
        QTest::addColumn<bool>("close");
        QTest::newRow("取消") << false;
        QTest::newRow("closed") << true;
    }
    void cancelWritesNothing()
    {
        QFETCH(bool, close);
        MemberTill t;
        const QString before = t.written();
        t.topUp(QStringLiteral("100"), QStringLiteral("100"), [close](Tjsfsform *f) {
            if (close)
                f->close();
            else
                click(f, "cancel");
        });
        QCOMPARE(t.written(), before);
        QVERIFY(t.messages.texts().isEmpty());
        QCOMPARE(t.field("paid")->text(), QStringLiteral("100")); // nothing emptied either
    }

    // Amounts and the card are checked before the settlement method is asked for.
    void refusals_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("credited");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Card 8001 exists in every row, so each refusal comes from the amounts and names the
        // field that must take the focus.
        QTest::newRow("paid empty") << "8001" << "" << "" << QStringLiteral("充值金额不能为空。") << "paid";
        QTest::newRow("credited empty") << "8001" << "5" << "" << QStringLiteral("相当于储值不能为空。") << "credited";
        QTest::newRow("dot") << "8001" << "." << "5" << QStringLiteral("充值金额不正确，请重新录入。") << "paid";
    }
    void refusals()
    {
        QFETCH(QString, card);
        QFETCH(QString, paid);
        QFETCH(QString, credited);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        MemberTill t;
        const QString before = t.written();
        t.page(1);
        // Empty strings also pass through type, which leaves the field cleared.
        t.type("topUpCard", card);
        t.type("paid", paid);
        t.type("credited", credited);
        click(t.w.get(), "confirmTopUp"); // no settlement window: the test would fail waiting for it
        QCOMPARE(t.messages.texts(), QStringList{message});
        QVERIFY(t.field(qPrintable(focus))->hasFocus());
        QCOMPARE(t.written(), before);
    }

    // An unknown card is found out inside the transaction: nothing written, focus on the card.
    void unknownCard()
    {
        MemberTill t;
        const QString before = t.written();
        t.page(1);
        // 7777 is not a member. The amounts pass the checks made before the settlement window, so
        // the card is only checked after cash is chosen.
        t.type("topUpCard", QStringLiteral("7777"));
        t.type("paid", QStringLiteral("100"));
        onModal<Tjsfsform>(cashChosen);
        click(t.w.get(), "confirmTopUp");
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("没有该会员，请重新录入。")});
        QCOMPARE(t.w->focusWidget(), t.field("topUpCard")); // the window is inactive once the settlement window closed
        QCOMPARE(t.written(), before);
    }

    void failureInsideTheTopUp()
    {
        MemberTill t;
        const QString before = t.written();
        t.page(1);
        t.type("topUpCard", QStringLiteral("8001"));
        t.type("paid", QStringLiteral("100"));
        FailOn fail(t.db.db(), QStringLiteral("insert into hycz")); // after the card and the journal
        onModal<Tjsfsform>(cashChosen);
        click(t.w.get(), "confirmTopUp");
        // What failed is told, and the engine's own text with it.
        QCOMPARE(t.messages.texts().size(), 1);
        QVERIFY(t.messages.last().startsWith(QStringLiteral("系统出错，充值失败。")));
        QVERIFY(t.messages.last().contains(QStringLiteral("simulated failure")));
        // The card and journal writes that ran before the failing insert are undone as well.
        QCOMPARE(t.written(), before);
    }

    void refund()
    {
        MemberTill t;
        t.page(1);
        // Ticking refund disables printReceipt before any amount is entered.
        t.field<QCheckBox>("refund")->setChecked(true);
        QVERIFY(!t.field<QCheckBox>("printReceipt")->isEnabled());
        t.topUp(QStringLiteral("200"), QStringLiteral("200"), cashChosen);
        // A refund of 200 from 500 leaves 300. Cash goes out as tout 200, and hycz records the
        // change as -200.
        QCOMPARE(t.messages.last(), QStringLiteral("退还成功。"));
        QCOMPARE(t.stored(), Decimal(300));
        QCOMPARE(t.money(QStringLiteral("select tout from xjgl order by ID desc limit 1")), Decimal(200));
        QCOMPARE(t.money(QStringLiteral("select hy_bccz from hycz")), Decimal(-200));
        // 400 is more than the 300 left, so it is refused and the balance is untouched.
        t.topUp(QStringLiteral("400"), QStringLiteral("400"), cashChosen);
        QCOMPARE(t.messages.last(), QStringLiteral("退还金额不能大于储值余额。"));
        QCOMPARE(t.stored(), Decimal(300));
    }

    void exchangePoints()
    {
        MemberTill t;
        t.page(4);
        t.clickRow("pointsGrid", t.gridRow("pointsGrid", QStringLiteral("8001")));
        // 8001's seeded points and consumption.
        QCOMPARE(t.field<QLabel>("pointsHeld")->text(), QStringLiteral("120"));
        QCOMPARE(t.field<QLabel>("pointsConsumption")->text(), QStringLiteral("1200.00"));
        t.type("exchange", QStringLiteral("150"));
        // The remaining points follow the typed value: 120 - 150 = -30. A negative result is still
        // refused at confirm.
        QCOMPARE(t.field("remaining")->text(), QStringLiteral("-30"));
        click(t.w.get(), "confirmExchange");
        QCOMPARE(t.messages.last(), QStringLiteral("兑换积分不能大于会员积分。"));
        t.type("exchange", QStringLiteral("abc"));
        QCOMPARE(t.field("remaining")->text(), QStringLiteral("-30")); // unchanged by text that is no number
        click(t.w.get(), "confirmExchange");
        QCOMPARE(t.messages.last(), QStringLiteral("兑换积分不正确，请重新录入。"));
        t.type("exchange", QStringLiteral("50"));
        // 120 - 50 = 70, and confirming makes that the held points, in both the label and hy_dqjf.
        QCOMPARE(t.field("remaining")->text(), QStringLiteral("70"));
        click(t.w.get(), "confirmExchange");
        QCOMPARE(t.field<QLabel>("pointsHeld")->text(), QStringLiteral("70"));
        // A successful exchange empties the field and writes one hyjfdh row.
        QVERIFY(t.field("exchange")->text().isEmpty());
        QCOMPARE(t.count(QStringLiteral("select count(*) from hyjfdh where kh = '8001'")), qint64(1));
        QCOMPARE(t.money(QStringLiteral("select hy_dqjf from hyzl where hy_bh = '8001'")), Decimal(70));
    }

    // 查询 of the member page through its input box, of the records and of the bills: any column,
    // case ignored.
    void searches()
    {
        MemberTill t;
        onModal<InputDialog>([](InputDialog *d) {
            // A lower-case keyword must match exactly one of the four members.
            d->findChild<QLineEdit *>()->setText(QStringLiteral("sl"));
            d->accept();
        });
        click(t.w.get(), "search");
        QCOMPARE(t.w->shownMembers().size(), 1);
        QCOMPARE(t.w->shownMembers().first().name, QStringLiteral("孙丽"));
        // Refresh drops the filter and brings back all four members.
        click(t.w.get(), "refresh");
        QCOMPARE(t.w->shownMembers().size(), 4);

        // A top-up of 8001 makes the only record searched below: a keyword from another member's
        // name finds none, and one from 8001's name finds it.
        t.topUp(QStringLiteral("10"), QStringLiteral("10"), cashChosen);
        t.page(2);
        t.type("topUpKeyword", QStringLiteral("孙"));
        click(t.w.get(), "topUpSearch");
        QCOMPARE(t.field<QTableView>("topUpGrid")->model()->rowCount(), 0);
        t.type("topUpKeyword", QStringLiteral("刘"));
        click(t.w.get(), "topUpSearch");
        QCOMPARE(t.field<QTableView>("topUpGrid")->model()->rowCount(), 1);
    }

    // 导出 through the save dialog: the name gets .xlsx.
    void exportMembers()
    {
        MemberTill t;
        QTemporaryDir dir;
        onModal<QFileDialog>([&](QFileDialog *d) {
            QCOMPARE(d->nameFilters(), QStringList{QStringLiteral("excel表格 (*.xlsx)")});
            // The name chosen ends in .xls, yet the file that appears is members.xlsx.
            d->selectFile(dir.filePath(QStringLiteral("members.xls")));
            // QFileDialog declares accept as protected; calling it through QDialog's public accept
            // still dispatches to the file dialog's override.
            static_cast<QDialog *>(d)->accept();
        });
        click(t.w.get(), "export");
        QVERIFY(t.messages.texts().isEmpty());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("members.xlsx"))));
    }
};

CY_TEST_MAIN(TestMemberWindow)
#include "tst_memberwindow.moc"
