// The password change window and the screen lock.

#include "fixtures/scriptedmessages.h"
#include "fixtures/testmain.h"
#include "fixtures/uihelpers.h"

#include "widgets/tformsp.h"
#include "widgets/tupdatekl.h"

#include "core/database.h"
#include "core/operatorservice.h"

#include <QComboBox>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace cy;
using cy::test::ScriptedMessages;
using cy::test::click;
using cy::test::onModal;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// Reads operator 001's stored password value straight from yhb, to see whether a change reached
// the database.
QString storedHash(Database &db)
{
    return db.scalar(QStringLiteral("select czymm from yhb where BH = '001'")).toString();
}

// Chooses an operator and fills the three password fields the way a user would.
void fill(Tupdatekl &w, const QString &number, const QString &old, const QString &neu, const QString &confirm)
{
    w.numberBox()->setCurrentText(number);
    const int i = w.numberBox()->findText(number);
    w.numberBox()->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
    // emitted here to run the window's reaction that fills the name field.
    emit w.numberBox()->activated(i);
    w.oldField()->setText(old);
    w.newField()->setText(neu);
    w.confirmField()->setText(confirm);
}

} // namespace

class TestPasswordLock : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds the old password, the new one, its confirmation, the one message expected,
    // whether the window closes and whether the stored password changes; 947 is operator 001's
    // password in the demo data.
    void passwordChangeWindow_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("neu");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("changed");
        QTest::newRow("confirmation differs") << "947" << "1234" << "1243" << "两次输入的口令不相同。" << false << false;
        // A wrong old password closes the window, while a mismatched confirmation or an empty new
        // password keeps it open.
        QTest::newRow("wrong old password") << "000" << "1234" << "1234" << "输入的原口令不正确。" << true << false;
        QTest::newRow("empty new password") << "947" << "" << "" << "新设密码不能为空。" << false << false;
        QTest::newRow("changed") << "947" << "1234" << "1234" << "修改成功。" << true << true;
    }
    void passwordChangeWindow()
    {
        QFETCH(QString, old);
        QFETCH(QString, neu);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        QFETCH(bool, changed);
        TestDb t(Seed::Demo);
        const QString before = storedHash(t.db());
        ScriptedMessages messages;
        Tupdatekl w(t.db(), messages);
        w.show();
        // The demo data holds two operators.
        QCOMPARE(w.numberBox()->count(), 2);
        fill(w, QStringLiteral("001"), old, neu, confirm);
        QCOMPARE(w.nameField()->text(), QStringLiteral("系统管理员"));
        click(&w, "ok");
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(!w.isVisible(), closes);
        if (closes) { // the four fields are emptied whatever the outcome
            QCOMPARE(w.oldField()->text(), QString());
            QCOMPARE(w.nameField()->text(), QString());
        }
        // The stored value differs from before only in the successful row.
        QCOMPARE(storedHash(t.db()) != before, changed);
        QCOMPARE(OperatorService(t.db()).verify(QStringLiteral("001"), QStringLiteral("1234")), changed);
        // In every row the stored value is an Argon2 hash, including the demo's own, which the
        // failing rows leave as it was.
        QVERIFY(storedHash(t.db()).startsWith(QStringLiteral("$argon2")));
    }

    void lockHoldsUntilTheOperatorsPassword()
    {
        TestDb t(Seed::Demo);
        ScriptedMessages messages;
        // The lock belongs to operator 002, so 947, operator 001's password, must be refused.
        TFormsp lock(t.db(), messages, QStringLiteral("002"), QString(), true);
        lock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lock));
        // The same size as pmsp.bmp, the background that mkpictures draws for the lock.
        QCOMPARE(lock.size(), QSize(492, 185));
        QVERIFY(lock.windowFlags() & Qt::WindowStaysOnTopHint);

        // Esc, closing and Alt+F4 change nothing.
        QTest::keyClick(&lock, Qt::Key_Escape);
        lock.close();
        QTest::keyClick(&lock, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(lock.isVisible());

        // Another operator's password does not unlock it.
        lock.passwordField()->setText(QStringLiteral("947"));
        click(&lock, "ok");
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("输入的用户口令不对!请重新输入。")});
        QVERIFY(lock.isVisible());

        lock.passwordField()->clear();
        // The on-screen keys key1, key2 and key3 type 002's password into the emptied field, since
        // ok then unlocks.
        for (const char *key : {"key1", "key2", "key3"})
            click(&lock, key);
        click(&lock, "ok");
        QVERIFY(lock.unlocked());
        QVERIFY(!lock.isVisible());
        // Unlocking empties the field, so the next lock starts blank.
        QCOMPARE(lock.passwordField()->text(), QString());
    }

    // With the program's own message boxes: typing goes into the password field; a wrong
    // password's box opens over the lock and has the keyboard while it is open, and after it
    // the lock takes the keyboard back and unlocks.
    void lockTakesTypingAndShowsItsMessagesAboveIt()
    {
        TestDb t(Seed::Demo);
        // Real message boxes instead of scripted ones, so their parent, flags and keyboard use can
        // be checked.
        QtMessages messages;
        TFormsp lock(t.db(), messages, QStringLiteral("001"), QString(), true);
        lock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lock));
        // Keys go to the lock's window rather than to a widget, so they reach whichever widget
        // holds the keyboard, as real typing would.
        const auto type = [&lock](const QByteArray &keys) {
            for (char c : keys)
                QTest::keyClick(lock.windowHandle(), c);
            QTest::keyClick(lock.windowHandle(), Qt::Key_Return);
        };
        bool boxSeen = false;
        // The handler runs while the next modal message box is open, and closes that box with
        // Return.
        onModal<QMessageBox>([&](QMessageBox *box) {
            boxSeen = true;
            QCOMPARE(box->text(), QStringLiteral("输入的用户口令不对!请重新输入。"));
            QCOMPARE(box->parentWidget(), &lock);
            QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
            // While the box is open no widget grabs the keyboard, so Return reaches the box.
            QVERIFY(!QWidget::keyboardGrabber());
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        type("111");
        QVERIFY(boxSeen);
        QVERIFY(lock.isVisible());
        // Once the box has closed, the password field holds the keyboard again.
        QCOMPARE(QWidget::keyboardGrabber(), lock.passwordField());
        type("947");
        QVERIFY(lock.unlocked());
        QVERIFY(!lock.isVisible());
    }
};

CY_TEST_MAIN(TestPasswordLock)
#include "tst_passwordlock.moc"
