// The two on-screen keyboards that are windows of their own: the table search keypad and the full
// keyboard that types into the dish search box.

#include "frontdesk/tformqjp.h"
#include "frontdesk/tformxtjp.h"
#include "widgets/textkeyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QHBoxLayout>
#include <QTest>
#include <QTimer>

using namespace cy;

namespace {

// Finds a key by objectName. QVERIFY2 here only returns from this helper, but the failure is still
// recorded against the running test.
void press(QWidget *w, const QString &key)
{
    auto *b = w->findChild<QPushButton *>(key);
    QVERIFY2(b, qPrintable(key));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Lets a keyboard that closed itself be destroyed.
void flushDeletes()
{
    // Processes pending deleteLater requests now, so a keyboard that closed itself is gone before
    // the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestKeyboards : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function; closes any full keyboard still open so the next test's
    // showFor starts from none.
    void cleanup()
    {
        if (TFormqjp *open = TFormqjp::current())
            open->close();
        flushDeletes();
    }

    void tableSearchKeypad()
    {
        TFormxtjp keypad;
        QCOMPARE(keypad.windowTitle(), QStringLiteral("数字键盘"));
        QCOMPARE(keypad.findChild<QPushButton *>(QStringLiteral("ok"))->text(), QStringLiteral("确 定"));
        QCOMPARE(keypad.findChild<QPushButton *>(QStringLiteral("cancel"))->text(), QStringLiteral("取 消"));
        keypad.show();
        QVERIFY(QTest::qWaitForWindowExposed(&keypad));
        const QRect screen = keypad.screen()->geometry();
        // Placed against the screen's right edge and 20 pixels above its bottom, measured on the
        // frame.
        QCOMPARE(keypad.frameGeometry().right(), screen.right());
        QCOMPARE(keypad.frameGeometry().bottom(), screen.bottom() - 20);

        // The key inserts at the caret, here after " 1".
        keypad.field()->setText(QStringLiteral(" 1"));
        keypad.field()->end(false);
        press(&keypad, QStringLiteral("key2"));
        keypad.field()->insert(QStringLiteral("  "));
        QCOMPARE(keypad.text(), QStringLiteral(" 12  "));
        // text() keeps the spaces; searchText() trims them.
        QCOMPARE(keypad.searchText(), QStringLiteral("12"));
        press(&keypad, QStringLiteral("ok"));
        QCOMPARE(keypad.result(), int(QDialog::Accepted));

        // With the letters of the house's table numbers: A01 on the keys alone.
        TFormxtjp lettered(nullptr, {QStringLiteral("A"), QStringLiteral("B")});
        for (const char *k : {"keyA", "key0", "key1"})
            press(&lettered, QString::fromLatin1(k));
        QCOMPARE(lettered.searchText(), QStringLiteral("A01"));
    }

    // The keyboard beside a text field at the till: it starts from the field's text, types at its
    // caret, and 确定 hands the text to the field as if typed and ended with Enter; 取消 hands
    // nothing.
    void textKeyboardBesideAField()
    {
        QWidget form;
        auto *field = new QLineEdit(QStringLiteral("张"), &form);
        field->setObjectName(QStringLiteral("name"));
        // The button next to the field is named after it plus "Keyboard", as pressed below.
        auto *row = withKeyboardButton(field);
        form.setLayout(row);
        form.show();
        int entered = 0;
        QObject::connect(field, &QLineEdit::returnPressed, &form, [&] { ++entered; });
        // Cancel first, then confirm, on the same field, so the confirm pass also starts from the
        // unchanged "张".
        for (bool confirm : {false, true}) {
            // Pressing the button opens a modal keyboard and blocks, so the keys are pressed from
            // a zero timer that runs inside its event loop.
            QTimer::singleShot(0, [confirm] {
                auto *k = qobject_cast<TextKeyboard *>(QApplication::activeModalWidget());
                QVERIFY(k);
                QCOMPARE(k->text(), QStringLiteral("张"));
                // From "张": T, 1, space and hyphen give "张T1 -", backspace drops the hyphen, and 2
                // gives "张T1 2". Unlike the full keyboard, letters stay upper case.
                for (const char *key : {"keyT", "key1", "keySpace", "keyHyphen", "keyBackspace", "key2"})
                    press(k, QString::fromLatin1(key));
                QCOMPARE(k->text(), QStringLiteral("张T1 2"));
                press(k, confirm ? QStringLiteral("ok") : QStringLiteral("cancel"));
            });
            press(&form, QStringLiteral("nameKeyboard"));
            QCOMPARE(field->text(), confirm ? QStringLiteral("张T1 2") : QStringLiteral("张"));
            // returnPressed fires once, only for the confirm pass.
            QCOMPARE(entered, confirm ? 1 : 0);
        }
    }

    void fullKeyboardTypes_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("typed");
        // The full keyboard types letters in lower case.
        QTest::newRow("letters in lower case") << QStringList{"keyA", "keyB", "key1"} << "ab1";
        QTest::newRow("hyphen and space") << QStringList{"key1", "keyHyphen", "keySpace", "keyZ"} << "1- z";
        QTest::newRow("backspace") << QStringList{"keyQ", "keyW", "keyBackspace", "keyE"} << "qe";
        QTest::newRow("clear") << QStringList{"keyP", "keyClear", "keyM"} << "m";
    }
    void fullKeyboardTypes()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, typed);
        QLineEdit search;
        search.setText(QStringLiteral("old"));
        TFormqjp *kb = TFormqjp::showFor(&search, nullptr);
        // Fixed size, whatever the field.
        QCOMPARE(kb->size(), QSize(800, 300));
        for (const QString &k : keys)
            press(kb, k);
        // The keyboard starts empty, and each key copies its text to the search box, replacing
        // "old".
        QCOMPARE(kb->field()->text(), typed);
        QCOMPARE(search.text(), typed);
    }

    void clearEmptiesTheSearchBoxToo()
    {
        QLineEdit search;
        search.setText(QStringLiteral("typed by hand"));
        TFormqjp *kb = TFormqjp::showFor(&search, nullptr);
        press(kb, QStringLiteral("keyClear"));
        // Clear empties the search box even though its text was not typed on the keyboard.
        QCOMPARE(search.text(), QString());
    }

    void onlyOneKeyboardAndAFreshOneAfterClosing()
    {
        QLineEdit search;
        TFormqjp *kb = TFormqjp::showFor(&search, nullptr);
        QVERIFY(kb->isVisible());
        // Non-modal, so the search box stays usable while it is open.
        QVERIFY(!kb->isModal());
        press(kb, QStringLiteral("keyA"));
        // A second showFor returns the open keyboard rather than a new one.
        QCOMPARE(TFormqjp::showFor(&search, nullptr), kb);
        QCOMPARE(kb->field()->text(), QStringLiteral("a"));

        press(kb, QStringLiteral("exit"));
        flushDeletes();
        QVERIFY(!TFormqjp::current());
        QCOMPARE(search.text(), QStringLiteral("a")); // the search box keeps what was typed

        kb = TFormqjp::showFor(&search, nullptr);
        // A new keyboard starts empty, yet the search box keeps "a" until a key is pressed.
        QCOMPARE(kb->field()->text(), QString());
        QCOMPARE(search.text(), QStringLiteral("a"));
        press(kb, QStringLiteral("keyB"));
        // ok copies the keyboard's text again, overwriting this change made meanwhile.
        search.setText(QStringLiteral("changed meanwhile"));
        press(kb, QStringLiteral("ok")); // copies once more and closes
        flushDeletes();
        QVERIFY(!TFormqjp::current());
        QCOMPARE(search.text(), QStringLiteral("b"));
    }

    void draggingTheSurfaceMovesTheKeyboard()
    {
        QLineEdit search;
        TFormqjp *kb = TFormqjp::showFor(&search, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(kb));
        const QPoint start = kb->pos();
        // The picture strip at the left is outside every key and the field.
        const QPoint grip(10, 150);
        const QPoint global = kb->mapToGlobal(grip);
        // Synthetic events are sent straight to the keyboard; only the global position changes, by
        // (-120, -60).
        QMouseEvent down(QEvent::MouseButtonPress, grip, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(kb, &down);
        QMouseEvent move(QEvent::MouseMove, grip, global + QPoint(-120, -60), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(kb, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, grip, global + QPoint(-120, -60), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(kb, &up);
        // The keyboard moves by the same offset as the pointer.
        QCOMPARE(kb->pos(), start + QPoint(-120, -60));
    }
};

QTEST_MAIN(TestKeyboards)
#include "tst_keyboards.moc"
