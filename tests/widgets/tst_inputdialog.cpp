// The one-line input dialog: its layout (prompt, edit under it, the buttons centred below), the
// value fully selected, and what confirming and cancelling return.

#include "widgets/inputdialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace cy;

namespace {

// Runs `act` on the input dialog once it is shown modally by ask().
void whenShown(std::function<void(InputDialog *)> act)
{
    // A zero-delay single shot is queued and runs only once ask()'s modal loop processes events.
    // By then activeModalWidget() is the dialog.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<InputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(dialog);
    });
}

} // namespace

class TestInputDialog : public QObject
{
    Q_OBJECT

private slots:
    void layout()
    {
        const QString prompt = QStringLiteral("请输入新的房间类型名称。名称会显示在餐台图的标签上，"
                                              "请不要与已有的房间类型重名，也不要太长。");
        // The dialog is constructed directly and shown non-modally, so its geometry can be
        // measured without ask().
        InputDialog dialog(QStringLiteral("房间类型"), prompt, QStringLiteral("大厅"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("prompt"));
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("edit"));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("ok"));
        auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cancel"));
        QVERIFY(label && edit && ok && cancel);

        QCOMPARE(dialog.windowTitle(), QStringLiteral("房间类型"));
        QCOMPARE(label->text(), prompt);
        QVERIFY(label->wordWrap());
        // The prompt must wrap onto at least two text lines rather than being clipped to one.
        QVERIFY(label->height() >= 2 * label->fontMetrics().height()); // the long prompt wraps
        QCOMPARE(edit->text(), QStringLiteral("大厅"));
        // The whole initial value starts selected.
        QCOMPARE(edit->selectedText(), QStringLiteral("大厅"));
        QCOMPARE(edit->maxLength(), 255);
        QVERIFY(ok->isDefault());
        QCOMPARE(ok->text(), QStringLiteral("确定"));
        QCOMPARE(cancel->text(), QStringLiteral("取消"));

        // Prompt and edit share their left edge and width, with the same margin either side.
        QCOMPARE(edit->x(), label->x());
        QCOMPARE(edit->width(), label->width());
        // geometry().right() is the last pixel column, so right()+1 is the edge. For example,
        // dialog width 300 with the edit at x 10 and width 280 gives right() 289, and 300 - 289 -
        // 1 - 10 = 0, so both margins are equal.
        QVERIFY(qAbs(dialog.width() - edit->geometry().right() - 1 - edit->x()) <= 1);
        // Top to bottom: prompt, 5 pixels, edit, 15 pixels, buttons, 13 pixels.
        QCOMPARE(edit->y(), label->geometry().bottom() + 1 + 5);
        QCOMPARE(ok->y(), edit->geometry().bottom() + 1 + 15);
        QCOMPARE(cancel->y(), ok->y());
        QCOMPARE(dialog.height(), ok->geometry().bottom() + 1 + 13);
        // The buttons are the same size, side by side, and centred.
        QCOMPARE(ok->size(), cancel->size());
        QVERIFY(ok->x() < cancel->x());
        // The pair is centred when ok's left edge plus cancel's last column equals width-1. For
        // example, width 300, ok at x 80 and cancel's right() at 219 give 299, with an 80-pixel
        // gap on each side.
        QVERIFY(qAbs((ok->x() + cancel->geometry().right()) - (dialog.width() - 1)) <= 2);
    }

    void askReturnsTheEditedText()
    {
        QString value = QStringLiteral("旧名");
        whenShown([](InputDialog *d) {
            auto *edit = d->findChild<QLineEdit *>(QStringLiteral("edit"));
            // The value is selected, so typing replaces it.
            QTest::keyClicks(edit, QStringLiteral("VIP1"));
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
        });
        // ask returns true on OK and writes the edited text back through the reference.
        QVERIFY(InputDialog::ask(nullptr, QStringLiteral("修改"), QStringLiteral("名称："), value));
        QCOMPARE(value, QStringLiteral("VIP1"));
    }

    void enterConfirms()
    {
        QString value = QStringLiteral("8");
        whenShown([](InputDialog *d) {
            auto *edit = d->findChild<QLineEdit *>(QStringLiteral("edit"));
            // end(false) moves the cursor to the end and clears the selection, so the typed "8"
            // appends and "8" becomes "88".
            edit->end(false);
            QTest::keyClicks(edit, QStringLiteral("8"));
            // Return activates the default OK button.
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QVERIFY(InputDialog::ask(nullptr, QStringLiteral("人数"), QStringLiteral("就餐人数："), value));
        QCOMPARE(value, QStringLiteral("88"));
    }

    void cancellingKeepsTheValue_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("取消") << false;
        QTest::newRow("Escape") << true;
    }

    void cancellingKeepsTheValue()
    {
        QFETCH(bool, escape);
        QString value = QStringLiteral("原值");
        whenShown([escape](InputDialog *d) {
            auto *edit = d->findChild<QLineEdit *>(QStringLiteral("edit"));
            QTest::keyClicks(edit, QStringLiteral("changed"));
            if (escape)
                QTest::keyClick(edit, Qt::Key_Escape);
            else
                QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("cancel")), Qt::LeftButton);
        });
        // Both Cancel and Escape make ask return false and leave the caller's value untouched.
        QVERIFY(!InputDialog::ask(nullptr, QStringLiteral("修改"), QStringLiteral("名称："), value));
        QCOMPARE(value, QStringLiteral("原值"));
    }

    void centredOnTheScreen()
    {
        QString value;
        QPoint offCentre;
        // offCentre is captured by reference. This is valid because ask blocks until the callback
        // has run and the dialog has closed.
        whenShown([&offCentre](InputDialog *d) {
            const QPoint screenCentre = d->screen()->availableGeometry().center();
            offCentre = d->frameGeometry().center() - screenCentre;
            // reject() ends the modal loop so that ask returns.
            d->reject();
        });
        InputDialog::ask(nullptr, QStringLiteral("提示"), QStringLiteral("请输入："), value);
        // frameGeometry includes the window frame, and up to two pixels of rounding in total are
        // allowed. On failure the message prints the x,y offset.
        QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    }
};

QTEST_MAIN(TestInputDialog)
#include "tst_inputdialog.moc"
