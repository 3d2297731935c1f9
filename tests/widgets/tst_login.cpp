// The login window driven as a cashier would: number, keypad, password, hint, wrong passwords.

#include "fixtures/scriptedmessages.h"
#include "fixtures/testmain.h"
#include "fixtures/uihelpers.h"

#include "widgets/logindialog.h"

#include "core/database.h"
#include "core/operatorservice.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace cy;
using cy::test::ScriptedMessages;
using cy::test::click;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// Each character maps to a keypad button's objectName: '.' to keyDot and a digit d to "key"+d. For
// example, "947" clicks key9, key4 and key7.
void typeOnKeypad(QWidget *w, const QString &digits)
{
    for (QChar c : digits)
        click(w, c == QLatin1Char('.') ? "keyDot" : qPrintable(QStringLiteral("key") + c));
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void newUserLogsInWithTheKeypad()
    {
        TestDb t(Seed::Pristine);
        ScriptedMessages messages;
        // The image path does not exist, and the dialog must still open and work without it.
        LoginDialog dialog(t.db(), messages, QStringLiteral("/nonexistent/qycy.jpg"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(dialog.hintShown());
        // The hint shows the seeded default operator number and password that the rest of the
        // tests log in with.
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("hint"))->text(), QStringLiteral("默认编号：001 口令：947"));

        // The keypad types the number, the name follows, and the focus moves to the password.
        typeOnKeypad(&dialog, QStringLiteral("001"));
        QCOMPARE(dialog.numberField()->text(), QStringLiteral("001"));
        QCOMPARE(dialog.nameField()->text(), QStringLiteral("系统管理员"));
        // The focus moves to the password field some time after the number is complete, so this
        // polls instead of checking at once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.passwordField()));
        typeOnKeypad(&dialog, QStringLiteral("9"));
        // keyClear empties only the password field; the number stays "001", as checked below.
        click(&dialog, "keyClear");
        QCOMPARE(dialog.passwordField()->text(), QString());
        typeOnKeypad(&dialog, QStringLiteral("947"));
        QCOMPARE(dialog.passwordField()->text(), QStringLiteral("947"));
        QCOMPARE(dialog.numberField()->text(), QStringLiteral("001"));

        click(&dialog, "ok");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.loggedIn().number, QStringLiteral("001"));
        QCOMPARE(dialog.loggedIn().name, QStringLiteral("系统管理员"));
        QCOMPARE(dialog.storeName(), QStringLiteral("青樾餐饮"));
        // After acceptance the number field is cleared.
        QCOMPARE(dialog.numberField()->text(), QString());
        // A successful login sets dlzt to 1 for operator 001. Failed or refused logins elsewhere
        // leave it at 0.
        QCOMPARE(Rows::toInt64(t->scalar(QStringLiteral("select dlzt from yhb where BH = '001'"))), qint64(1));
        QVERIFY(messages.shown.isEmpty());
    }

    // A fast typist's Tab and password land in the password field, whether the Tab came before
    // the focus was moved for him or just after.
    void fastTypistKeepsTheFocusWhereHePutIt_data()
    {
        QTest::addColumn<int>("tabAfterMs");
        QTest::newRow("tab at once") << 0;
        QTest::newRow("tab after the move") << 400;
    }
    void fastTypistKeepsTheFocusWhereHePutIt()
    {
        QFETCH(int, tabAfterMs);
        TestDb t(Seed::Pristine);
        ScriptedMessages messages;
        LoginDialog dialog(t.db(), messages, QString());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClicks(dialog.numberField(), QStringLiteral("001"));
        // In the 400 ms row the test waits for the program's own focus move before pressing Tab.
        // In the 0 row Tab comes before that move.
        if (tabAfterMs)
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.passwordField()));
        // Tab is sent to whatever has focus, and the focus must end on the password field in both
        // rows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.passwordField()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("947"));
        // The 300 ms wait gives any late focus move time to happen, so a move that would steal the
        // typist's focus fails the check below.
        QTest::qWait(300);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.passwordField()));
        QCOMPARE(dialog.passwordField()->text(), QStringLiteral("947"));
        QCOMPARE(dialog.numberField()->text(), QStringLiteral("001"));
        QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void wrongPasswordAsksToRetryOrEnd()
    {
        TestDb t(Seed::Pristine);
        ScriptedMessages messages;
        LoginDialog dialog(t.db(), messages, QString());
        dialog.show();
        QTest::keyClicks(dialog.numberField(), QStringLiteral("001"));
        QTest::keyClicks(dialog.passwordField(), QStringLiteral("123"));
        // Queued answers are consumed in order by the questions the dialog asks. true here means
        // the operator retries.
        messages.answers << true; // Yes: try again
        click(&dialog, "ok");
        QCOMPARE(messages.last(), QStringLiteral("输入的用户名与口令不对,或该用户已经登陆!请重新输入。"));
        QVERIFY(dialog.isVisible());
        // Nothing typed is thrown away: the password is selected for the next try.
        QCOMPARE(dialog.numberField()->text(), QStringLiteral("001"));
        QCOMPARE(dialog.nameField()->text(), QStringLiteral("系统管理员"));
        // After a refusal the old password is left selected, so the next keystrokes replace it.
        QCOMPARE(dialog.passwordField()->selectedText(), QStringLiteral("123"));
        messages.answers << false; // No: the program ends
        click(&dialog, "ok");
        // Answering No to the retry question rejects the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        // No question was asked beyond the two scripted answers.
        QVERIFY(!messages.unexpectedQuestion);
        QCOMPARE(Rows::toInt64(t->scalar(QStringLiteral("select dlzt from yhb where BH = '001'"))), qint64(0));
    }

    void stoppedOperatorIsRefused()
    {
        TestDb t(Seed::Pristine);
        // Setting czyzt to false makes the login refuse operator 001 even with the correct
        // password.
        t->exec(QStringLiteral("update yhb set czyzt = :zt where BH = '001'"), {{"zt", false}});
        ScriptedMessages messages;
        LoginDialog dialog(t.db(), messages, QString());
        dialog.show();
        QTest::keyClicks(dialog.numberField(), QStringLiteral("001"));
        QTest::keyClicks(dialog.passwordField(), QStringLiteral("947"));
        click(&dialog, "ok");
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该操作员已停用。")});
        QVERIFY(dialog.isVisible());
        QCOMPARE(Rows::toInt64(t->scalar(QStringLiteral("select dlzt from yhb where BH = '001'"))), qint64(0));
    }

    void unknownNumberKeepsThePreviousName()
    {
        TestDb t(Seed::Pristine);
        ScriptedMessages messages;
        LoginDialog dialog(t.db(), messages, QString());
        dialog.show();
        QTest::keyClicks(dialog.numberField(), QStringLiteral("001"));
        // setText replaces the number with one no operator has, and the name field keeps the name
        // that "001" filled in.
        dialog.numberField()->setText(QStringLiteral("999"));
        QCOMPARE(dialog.nameField()->text(), QStringLiteral("系统管理员"));
        QTest::keyClicks(dialog.passwordField(), QStringLiteral("947"));
        click(&dialog, "ok");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The operator is the one whose name and password matched, with that operator's number.
        QCOMPARE(dialog.loggedIn().number, QStringLiteral("001"));
    }

    void emptyNameIsNamedAndCancelEnds()
    {
        TestDb t(Seed::Pristine);
        ScriptedMessages messages;
        LoginDialog dialog(t.db(), messages, QString());
        dialog.show();
        // OK with nothing typed shows the prompt for the number and leaves the dialog open.
        click(&dialog, "ok");
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请输入用户编号。")});
        QVERIFY(dialog.isVisible());
        click(&dialog, "cancel");
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void hintGoesOnceThePasswordChanged()
    {
        TestDb t(Seed::Pristine);
        // changePassword succeeds only when the old password "947" matches.
        QVERIFY(OperatorService(t.db()).changePassword(QStringLiteral("001"), QStringLiteral("947"), QStringLiteral("5821")));
        ScriptedMessages messages;
        LoginDialog dialog(t.db(), messages, QString());
        dialog.show();
        // Once the password no longer matches the default, the hint is hidden.
        QVERIFY(!dialog.hintShown());
        QTest::keyClicks(dialog.numberField(), QStringLiteral("001"));
        QTest::keyClicks(dialog.passwordField(), QStringLiteral("947"));
        // The old password "947" now fails, and the queued Yes keeps the dialog open for the retry
        // with "5821".
        messages.answers << true;
        click(&dialog, "ok");
        QVERIFY(dialog.isVisible());
        dialog.passwordField()->setText(QStringLiteral("5821"));
        click(&dialog, "ok");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

CY_TEST_MAIN(TestLogin)
#include "tst_login.moc"
