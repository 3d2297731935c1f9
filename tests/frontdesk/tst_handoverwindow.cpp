// The handover window: what it shows, the keypad that follows the focus, the refusals that put
// the focus back, a saved handover that empties the window, and the map's 交 班 that ends the
// front desk for a new start without the closing questions.

#include "frontdesk/tformjbgl.h"
#include "frontdesk/tqtyyform.h"

#include "widgets/notefile.h"
#include "widgets/tjsbform.h"

#include "fixtures/testmain.h"
#include "fixtures/till.h"
#include "fixtures/uihelpers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace cy;
using test::Till;

namespace {

// The incoming operator that fill() picks; the refusal rows reuse this password and the cashier's
// in the wrong fields so that one identity check fails.
const QString kAdmin = QStringLiteral("系统管理员"); // 001, password 947
const QString kCashier = QStringLiteral("收银员小李"); // 002, password 123

// A till signed in as operator 002 with its clock at 18:30; the window shows that time as the
// shift's openedAt.
struct HandoverTill : Till
{
    HandoverTill() : Till(QStringLiteral("002"), QTime(18, 30)) {}

    // Writes one cash settlement for the cashier today at the given time, with the same amount as
    // subtotal, cash and amount received. In showsTheShiftAndTheLog the 500 and 300 bills plus the
    // 200 top-up make the 1000.00 expected cash.
    void bill(const QTime &at, const char *cash)
    {
        // Function-local static, so it keeps counting across every till and test in the run, and
        // each jzid written here (W1, W2, …) is distinct.
        static int n = 0;
        db->exec(QStringLiteral("insert into jzjl (jzid, jsfs, xfhj, js_xj, ssje, syy, jzsj, jzrq) "
                                "values (:id, '0', :a, :a, :a, :syy, :t, :d)"),
                 {{"id", QStringLiteral("W%1").arg(++n)},
                  {"a", QVariant::fromValue(*Decimal::parse(QString::fromLatin1(cash)))},
                  {"syy", kCashier},
                  {"t", QDateTime(clock.today(), at)},
                  {"d", clock.today()}});
    }
    // Builds the window on the till's context and shows it; the caller owns it and it dies with
    // the returned pointer.
    std::unique_ptr<TFormjbgl> open()
    {
        auto w = std::make_unique<TFormjbgl>(ctx);
        w->show();
        return w;
    }
    // Fills in a handover that goes through.
    static void fill(TFormjbgl &w)
    {
        // 123 is the outgoing cashier's password and 947 the incoming administrator's, so with a
        // drawer figure that parses, every check in the window passes.
        w.outgoingPassword()->setText(QStringLiteral("123"));
        w.incoming()->setCurrentIndex(w.incoming()->findText(kAdmin));
        w.incomingPassword()->setText(QStringLiteral("947"));
        w.drawerCash()->setText(QStringLiteral("500"));
        w.takings()->setText(QStringLiteral("300"));
        w.remarks()->setText(QStringLiteral("Shift A"));
    }
};

// Fails the statement that writes the summary, after the log row went in.
class FailSummary : public StatementObserver
{
public:
    // Registers itself as the database's observer until destroyed, so only statements run while it
    // is in scope can fail.
    explicit FailSummary(Database &db) : m_db(db) { db.setObserver(this); }
    ~FailSummary() override { m_db.setObserver(nullptr); }
    void beforeStatement(const QString &sql) override
    {
        // Throws before any insert into jbbb runs; the test then finds no jbjl row either, so the
        // whole handover is expected to be undone.
        if (sql.startsWith(QLatin1String("insert into jbbb")))
            throw DbError(QStringLiteral("数据库操作失败"), QStringLiteral("simulated failure"));
    }

private:
    Database &m_db;
};

} // namespace

class TestHandoverWindow : public QObject
{
    Q_OBJECT

private slots:
    void showsTheShiftAndTheLog()
    {
        HandoverTill t;
        t.bill(QTime(11, 0), "500");
        t.bill(QTime(13, 0), "300");
        // qxje is stored as a raw scaled amount: 1000000 comes back as 100.00 in the log's 钱箱金额
        // column.
        t.db->exec(QStringLiteral("insert into jbjl (jbr, jiebr, qxje, sjje, jbsj, bz) values (:a, :b, 1000000, 0, :t, 'Morning')"),
                   {{"a", kAdmin}, {"b", QStringLiteral("someone")}, {"t", QDateTime(t.clock.today(), QTime(8, 0))}});
        // A member's top-up of 200.00 in cash this afternoon is in the drawer too.
        t.db->exec(QStringLiteral("insert into xjgl (tdate, tadd, szlx, czr, tsj) values (:d, :a, '9', '002', :t)"),
                   {{"d", t.clock.today()}, {"a", QVariant::fromValue(Decimal(200))}, {"t", QDateTime(t.clock.today(), QTime(14, 0))}});
        auto w = t.open();
        QCOMPARE(w->windowTitle(), QStringLiteral("交班管理"));
        QCOMPARE(w->expectedCash()->text(), QStringLiteral("1000.00"));
        QCOMPARE(w->topUpCash()->text(), QStringLiteral("200.00"));
        QCOMPARE(w->refundCash()->text(), QStringLiteral("0.00"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("outgoing"))->text(), kCashier);
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("openedAt"))->text(), QStringLiteral("2024-03-15 18:30:00"));
        QCOMPARE(w->drawerCash()->text(), QString());
        QCOMPARE(w->takings()->text(), QString());
        // No incoming operator is preselected, though both operators are offered.
        QCOMPARE(w->incoming()->currentIndex(), -1);
        QVERIFY(w->incoming()->findText(kAdmin) >= 0 && w->incoming()->findText(kCashier) >= 0);

        QAbstractItemModel *log = w->logView()->model();
        QStringList headers;
        for (int c = 0; c < log->columnCount(); ++c)
            headers << log->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"交班时间", "交班人", "接班人", "钱箱金额", "收款金额", "备注"}));
        // Only the row inserted above; the bills and the top-up are not handovers.
        QCOMPARE(log->rowCount(), 1);
        QCOMPARE(log->index(0, 3).data().toString(), QStringLiteral("100.00"));

        // The keyword filter looks in every column, ignoring case.
        w->findChild<QLineEdit *>(QStringLiteral("keyword"))->setText(QStringLiteral("morning"));
        // The filter applies on the find button, not while typing.
        test::click(w.get(), "find");
        QCOMPARE(log->rowCount(), 1);
        w->findChild<QLineEdit *>(QStringLiteral("keyword"))->setText(QStringLiteral("evening"));
        test::click(w.get(), "find");
        QCOMPARE(log->rowCount(), 0);
    }

    void keypadTypesIntoTheFieldLastFocused()
    {
        HandoverTill t;
        auto w = t.open();
        // The window must be active for setFocus to take effect and for the keypad to see which
        // field was last focused.
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->takings()->setFocus();
        // Clears the focused field first, so the result does not depend on anything already in
        // takings.
        test::click(w.get(), "keyClear");
        test::click(w.get(), "key1");
        test::click(w.get(), "keyDot");
        test::click(w.get(), "key5");
        QCOMPARE(w->takings()->text(), QStringLiteral("1.5"));
        w->outgoingPassword()->setFocus();
        test::click(w.get(), "key9");
        QCOMPARE(w->outgoingPassword()->text(), QStringLiteral("9"));
        // Typing into the password did not touch the field focused earlier.
        QCOMPARE(w->takings()->text(), QStringLiteral("1.5"));

        // Choosing the incoming operator moves the focus, and the keypad, to his password.
        emit w->incoming()->activated(0);
        QCOMPARE(QApplication::focusWidget(), w->incomingPassword());
        test::click(w.get(), "key4");
        QCOMPARE(w->incomingPassword()->text(), QStringLiteral("4"));
    }

    void refusalsPutTheFocusBackAndWriteNothing_data()
    {
        QTest::addColumn<QString>("outgoing");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("drawer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("focus");
        // Each row breaks exactly one check: the admin's password as the outgoing one, the
        // cashier's as the incoming one, or a drawer figure that is not a number. Identity
        // failures are 警告, the amount is 提示.
        QTest::newRow("wrong outgoing") << "947" << "947" << "1" << "交班人的身份不能确认！" << "警告" << "outgoingPassword";
        QTest::newRow("wrong incoming") << "123" << "123" << "1" << "接班人的身份不能确认！" << "警告" << "incomingPassword";
        QTest::newRow("drawer cash") << "123" << "947" << "abc" << "钱箱金额不正确，请重新录入。" << "提示" << "drawerCash";
    }
    void refusalsPutTheFocusBackAndWriteNothing()
    {
        QFETCH(QString, outgoing);
        QFETCH(QString, incoming);
        QFETCH(QString, drawer);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(QString, focus);
        HandoverTill t;
        auto w = t.open();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Starts from a handover that would pass, then overrides the three fields the row
        // controls.
        HandoverTill::fill(*w);
        w->outgoingPassword()->setText(outgoing);
        w->incomingPassword()->setText(incoming);
        w->drawerCash()->setText(drawer);
        test::click(w.get(), "ok");
        QCOMPARE(t.messages.last(), message);
        QCOMPARE(t.messages.shown.last().caption, caption);
        // The refused field gets the focus back, named by objectName.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(!w->handedOver());
        QVERIFY(w->isVisible());
        // A refusal writes neither the log nor the summary.
        QCOMPARE(t.count(QStringLiteral("select count(*) from jbjl")), qint64(0));
        QCOMPARE(t.count(QStringLiteral("select count(*) from jbbb")), qint64(0));
    }

    void savedHandoverEmptiesTheWindowAndCloses()
    {
        HandoverTill t;
        t.bill(QTime(11, 0), "500");
        auto w = t.open();
        HandoverTill::fill(*w);
        test::click(w.get(), "ok");
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("保存成功！")});
        QVERIFY(w->handedOver());
        // A saved handover accepts the dialog as well as marking it handed over.
        QCOMPARE(w->result(), int(QDialog::Accepted));
        // The second argument names the field that was not emptied if the check fails.
        for (QLineEdit *e : {w->outgoingPassword(), w->incomingPassword(), w->drawerCash(), w->takings(), w->remarks()})
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        QCOMPARE(w->logView()->model()->rowCount(), 1);
        // count() reads a single number, so this compares the stored ssje with the raw form of
        // 500.
        QCOMPARE(t.count(QStringLiteral("select ssje from jbbb")), qint64(Decimal(500).raw()));
    }

    void changedCashAndFailuresKeepTheWindow()
    {
        HandoverTill t;
        t.bill(QTime(11, 0), "500");
        auto w = t.open();
        HandoverTill::fill(*w);
        // The window keeps the figure it computed when it opened until ok is pressed.
        t.bill(QTime(18, 29), "20"); // settled on another till while the window was open
        test::click(w.get(), "ok");
        QCOMPARE(t.messages.last(), QStringLiteral("应收营业款现金已经变化，请重新核对。"));
        // Refusing refreshes the shown figure to include the new 20.
        QCOMPARE(w->expectedCash()->text(), QStringLiteral("520.00"));
        QCOMPARE(t.count(QStringLiteral("select count(*) from jbjl")), qint64(0));

        {
            // The failure is scoped to this one press; leaving the block restores normal
            // statements for the retry below.
            FailSummary fail(t.db.db());
            test::click(w.get(), "ok");
        }
        QVERIFY(t.messages.last().startsWith(QStringLiteral("系统出错,无交班数据。\n")));
        QVERIFY(t.messages.last().contains(QStringLiteral("simulated failure")));
        QCOMPARE(t.messages.shown.last().kind, test::ScriptedMessages::Shown::Error);
        QVERIFY(!w->handedOver());
        QCOMPARE(t.count(QStringLiteral("select count(*) from jbjl")), qint64(0));
        QCOMPARE(t.count(QStringLiteral("select count(*) from jbbb")), qint64(0));

        // The figure now shown is the one the handover goes through with.
        test::click(w.get(), "ok");
        QCOMPARE(t.messages.last(), QStringLiteral("保存成功！"));
    }

    void mapHandoverEndsTheProgramForANewStart()
    {
        HandoverTill t;
        Tqtyyform map(t.ctx);
        map.show();
        QSignalSpy restart(&map, &Tqtyyform::restartRequested);
        bool shown = false;
        // Runs the callback when the handover window shows modally, since run() blocks until the
        // dialog closes.
        test::onModal<TFormjbgl>([&](TFormjbgl *w) {
            shown = true;
            HandoverTill::fill(*w);
            test::click(w, "ok");
        });
        map.run(Command::Handover);
        QVERIFY(shown);
        QCOMPARE(restart.count(), 1);
        // After a handover the map hides and asks for a restart through the signal.
        QVERIFY(!map.isVisible());
        // "保存成功！" and nothing else: neither the exit nor the backup question.
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("保存成功！")});
        QVERIFY(!t.messages.unexpectedQuestion);
    }

    void notepadButtonOpensTheSharedNote()
    {
        HandoverTill t;
        Tqtyyform map(t.ctx);
        map.show();
        bool opened = false;
        test::onModal<Tjsbform>([&](Tjsbform *n) {
            opened = true;
            n->editor()->setPlainText(QStringLiteral("交班时钱箱有500元"));
            // Cancelling still leaves the edited text on disk, as the load below shows.
            n->reject();
        });
        map.run(Command::Notepad);
        QVERIFY(opened);
        QString text;
        QString error;
        // load fills the out-parameters and reports how the read went.
        QCOMPARE(NoteFile(t.paths.text() + QStringLiteral("/note.txt")).load(text, error), NoteFile::Read::Loaded);
        QCOMPARE(text, QStringLiteral("交班时钱箱有500元"));
    }

    void leavingTheWindowKeepsTheProgram()
    {
        HandoverTill t;
        Tqtyyform map(t.ctx);
        map.show();
        QSignalSpy restart(&map, &Tqtyyform::restartRequested);
        test::onModal<TFormjbgl>([&](TFormjbgl *w) { test::click(w, "quit"); });
        map.run(Command::Handover);
        // Leaving with quit neither restarts nor hides the map.
        QCOMPARE(restart.count(), 0);
        QVERIFY(map.isVisible());
        QCOMPARE(t.count(QStringLiteral("select count(*) from jbjl")), qint64(0));
    }
};

CY_TEST_MAIN(TestHandoverWindow)
#include "tst_handoverwindow.moc"
