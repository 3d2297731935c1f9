// The approval window: who may approve which kind of action.

#include "fixtures/testmain.h"
#include "fixtures/till.h"

#include "frontdesk/tformghqx.h"

#include "core/database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace cy;
using cy::test::Till;

// Registers the action kind with Qt's meta-type system so QTest can hold it in a data column and
// QFETCH can read it back.
Q_DECLARE_METATYPE(cy::TFormghqx::Kind)

class TestApproval : public QObject
{
    Q_OBJECT

private slots:
    // Each row is one attempt at the window: the kind of action, the line amount it concerns, and
    // the number and password typed.
    void approvals_data()
    {
        QTest::addColumn<TFormghqx::Kind>("kind");
        QTest::addColumn<QString>("lineAmount");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: approved
        using K = TFormghqx::Kind;
        // In the demonstration data 001 holds "jzmd" and may give away 1000, 002 neither and 30.
        QTest::newRow("empty number") << K::Discount << "0" << "" << "947" << "编号不能为空。";
        // A number missing from the demonstration data is refused with the name-check message, so
        // the number check itself only catches an empty field.
        QTest::newRow("unknown number") << K::Discount << "0" << "777" << "947" << "姓名不能为空。";
        QTest::newRow("wrong password") << K::RoundOff << "0" << "001" << "123" << "输入的用户名和密码错误。";
        QTest::newRow("discount") << K::Discount << "0" << "002" << "123" << "";
        QTest::newRow("round-off") << K::RoundOff << "0" << "001" << "947" << "";
        QTest::newRow("free without jzmd") << K::FreeOfCharge << "0" << "002" << "123" << "你没有该项操作的权限。";
        QTest::newRow("free with jzmd") << K::FreeOfCharge << "0" << "001" << "947" << "";
        // The cap for 002 is 30: 30.00 passes and 30.01, one cent more, is refused, so an amount
        // equal to the cap is allowed.
        QTest::newRow("gift at the cap") << K::Gift << "30.00" << "002" << "123" << "";
        QTest::newRow("gift beyond the cap") << K::Gift << "30.01" << "002" << "123" << "你赠送的金额超出权限，请重新录入。";
    }
    void approvals()
    {
        QFETCH(TFormghqx::Kind, kind);
        QFETCH(QString, lineAmount);
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(QString, message);
        Till t;
        test::ScriptedMessages &messages = t.messages;
        // The amount is dereferenced straight from the parse, so every row's amount text must be a
        // valid decimal.
        TFormghqx w(t.ctx, kind, *Decimal::parse(lineAmount));
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("更换操作权限"));
        QTest::keyClicks(w.numberField(), number);
        QTest::keyClicks(w.passwordField(), password);
        // The button is found by its object name, so renaming it would break this test.
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
        if (message.isEmpty()) {
            QVERIFY(messages.shown.isEmpty());
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(w.approver().number, number);
        } else {
            QCOMPARE(messages.texts(), QStringList{message});
            QVERIFY(w.isVisible());
            // A refusal keeps the window open with no approval, ready for another try.
            QVERIFY(!w.approval());
            // The refused password is not left for the next attempt.
            QCOMPARE(w.passwordField()->text(), QString());
        }
    }

    void keypadHandsOverTrimmedText()
    {
        Till t;
        TFormghqx w(t.ctx, TFormghqx::Kind::Discount);
        // False sends the text to the number field and true to the password field; typing 002 also
        // fills in its holder's name.
        w.takeKeypadText(false, QStringLiteral(" 002 "));
        QCOMPARE(w.numberField()->text(), QStringLiteral("002"));
        QCOMPARE(w.nameField()->text(), QStringLiteral("收银员小李"));
        w.takeKeypadText(true, QStringLiteral("123"));
        QCOMPARE(w.passwordField()->text(), QStringLiteral("123"));
        // Backing out rejects the dialog without any approval being checked.
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("back")), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }
};

CY_TEST_MAIN(TestApproval)
#include "tst_approval.moc"
