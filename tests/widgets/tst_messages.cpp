// The program's message boxes: Qt's own buttons in Chinese, a box over the window in front, and
// a notice (a bill that could not be printed) that waits for the box open now instead of opening
// on the same spot at the same time.

#include "fixtures/uihelpers.h"

#include "widgets/messages.h"

#include "core/decimal.h"
#include "core/errors.h"
#include "widgets/programstart.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <limits>
#include <stdexcept>

using namespace cy;

namespace {

QMessageBox *noticeShowing(const QString &text)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->text() == text)
            return box;
    return nullptr;
}

} // namespace

class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    // Whatever an operation throws, the operator reads why and the program goes on: a refusal as
    // information, a database failure and anything unexpected as an error with its text.
    void everyFailureIsShown()
    {
        struct Recorded : Messages
        {
            QStringList infos, errors;
            void info(const QString &text) override { infos << text; }
            bool question(const QString &, bool, Icon) override { return false; }
            void error(const QString &text) override { errors << text; }
        } m;
        QVERIFY(m.run([] {}));
        QVERIFY(!m.run([] { throw UserError(QStringLiteral("该餐台已占用，请重新选台。")); }));
        QVERIFY(!m.run([] { (void)(Decimal::fromRaw(std::numeric_limits<qint64>::max()) + Decimal(1)); }));
        QVERIFY(!m.run([] { throw DbError(QStringLiteral("数据库操作失败"), QStringLiteral("disk full")); }));
        QVERIFY(!m.run([] { throw std::domain_error("division by zero"); }));
        QVERIFY(!m.run([] { throw 42; }));
        QCOMPARE(m.infos, (QStringList{QStringLiteral("该餐台已占用，请重新选台。"), QStringLiteral("金额超出范围。")}));
        QCOMPARE(m.errors.size(), 3);
        QVERIFY(m.errors[0].contains(QStringLiteral("disk full")));
        QVERIFY(m.errors[1].contains(QStringLiteral("division by zero")));
        QCOMPARE(m.errors[2], QStringLiteral("程序运行出错。"));
    }

    void standardButtonsSpeakChinese()
    {
        QVERIFY(useChineseTranslations());
        QMessageBox box(QMessageBox::Question, QStringLiteral("程序运行确认"), QStringLiteral("？"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')).left(1), QStringLiteral("是"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')).left(1), QStringLiteral("否"));
        QCOMPARE(box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&')).left(2), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')).left(2), QStringLiteral("取消"));
    }

    // The font looked for on a second thread is the one useChineseFont sets, and the start's
    // boxes set it before they show: a start that ends in a box shows it in the program's font.
    void startBoxesSetTheChineseFontFirst()
    {
        const QFont original = QApplication::font();
        useChineseFont();
        const QFont chinese = QApplication::font();
        QApplication::setFont(original);

        struct Recorded : Messages
        {
            QStringList errors;
            QFont fontAtBox;
            void info(const QString &) override {}
            bool question(const QString &, bool, Icon) override { return false; }
            void error(const QString &text) override
            {
                errors << text;
                fontAtBox = QApplication::font();
            }
        } m;
        { ChineseFont unused(m); } // a start that ends before any window waits for the search
        QCOMPARE(QApplication::font(), original);
        {
            ChineseFont font(m);
            QVERIFY(!font.messages().run([] { throw DbError(QStringLiteral("无法打开数据库，程序不能启动。")); }));
            QCOMPARE(m.errors.size(), 1);
            QCOMPARE(m.fontAtBox, chinese);
            font.apply();
        }
        QCOMPARE(QApplication::font(), chinese);
        QApplication::setFont(original);
    }

    void boxOpensOverTheModalWindowInFront()
    {
        QtMessages messages;
        QDialog front;
        front.setWindowFlag(Qt::WindowStaysOnTopHint);
        bool checked = false;
        cy::test::onModal<QDialog>([&](QDialog *) {
            cy::test::onModal<QMessageBox>([&](QMessageBox *box) {
                QCOMPARE(box->parentWidget(), &front);
                QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
                checked = true;
                box->accept();
            });
            messages.info(QStringLiteral("输入的用户口令不对!请重新输入。"));
            front.accept();
        });
        front.exec();
        QVERIFY(checked);
    }

    void noticeWaitsForTheBoxOpenNow()
    {
        QtMessages messages;
        const QString notice = QStringLiteral("账单没有打印出来：没有安装打印机，账单没有打印。");
        bool shownMeanwhile = true;
        cy::test::onModal<QMessageBox>([&](QMessageBox *success) {
            messages.notify(notice);
            QTest::qWait(600);
            shownMeanwhile = noticeShowing(notice);
            success->accept();
        });
        messages.info(QStringLiteral("结账成功！"));
        QVERIFY(!shownMeanwhile);
        QTRY_VERIFY(noticeShowing(notice));
        noticeShowing(notice)->close();
    }
};

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
