// The bill settings window: what it shows from dyj.ini and the installed printers, saving and
// its refusal without a printer, cancelling, and that only one is open at a time.

#include "fixtures/scriptedmessages.h"

#include "widgets/tprintzjnr.h"

#include "core/errors.h"
#include "print/billsettings.h"

#include "print/recordingprintdevice.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::ScriptedMessages;

namespace {

// Three installed printers, the second being the system's default.
PrintDeviceFactory printers(const QStringList &names = {QStringLiteral("Office A4"), QStringLiteral("XP-58"),
                                                        QStringLiteral("XP-80")},
                            int defaultIndex = 1)
{
    // Each call of the returned factory builds a fresh RecordingPrintDevice from the captured
    // names and default index. An empty list with index -1, as noPrinterChosen uses, gives a
    // device with no printers and no default.
    return [names, defaultIndex] {
        auto device = std::make_unique<RecordingPrintDevice>();
        device->setPrinters(names, defaultIndex);
        return device;
    };
}

// Saves straight to the file, as the printer service does for an operator with the right.
BillSettingsWriter toFile(const QString &ini)
{
    // The path is captured by value, so the writer stays valid after the caller's string goes
    // away. The window's save succeeds or fails exactly as BillSettings::write reports.
    return [ini](const BillSettings &s) { return s.write(ini); };
}

// The lookup searches every descendant by objectName and type. On a miss it aborts the whole run
// with qFatal instead of returning null, so callers dereference the result without checking it.
template<typename T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

} // namespace

class TestBillSettings : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the paper value written to dyj.ini and the objectName of the radio button
    // expected to be checked. "pos" and an empty paper both select ownLayout.
    void showsTheFileAndThePrinters_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("checked");
        QTest::newRow("58") << "58" << "mm58";
        QTest::newRow("80") << "80" << "mm80";
        QTest::newRow("pos") << "pos" << "ownLayout";
        QTest::newRow("missing") << "" << "ownLayout";
    }

    void showsTheFileAndThePrinters()
    {
        QFETCH(QString, paper);
        QFETCH(QString, checked);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("dyj.ini"));
        // Only header, footer1 and paper are set here, so footer2 is saved empty and must show
        // empty in the window.
        BillSettings s;
        s.header = QStringLiteral("青樾餐饮");
        s.footer1 = QStringLiteral("谢谢惠顾");
        s.paper = paper;
        QVERIFY(s.write(ini));

        ScriptedMessages messages;
        // The window is built directly rather than through showSettings, so it lives on the stack
        // and is never registered as the current window.
        Tprintzjnr w(messages, ini, toFile(ini), nullptr, printers());
        QCOMPARE(w.windowTitle(), QStringLiteral("结账单注角设置"));
        auto *list = child<QListWidget>(w, "printers");
        QCOMPARE(list->count(), 3);
        // XP-58 is the factory's default at index 1, so the window preselects the system default
        // printer.
        QCOMPARE(list->currentItem()->text(), QStringLiteral("XP-58"));
        QCOMPARE(child<QLineEdit>(w, "header")->text(), QStringLiteral("青樾餐饮"));
        QCOMPARE(child<QLineEdit>(w, "footer1")->text(), QStringLiteral("谢谢惠顾"));
        QCOMPARE(child<QLineEdit>(w, "footer2")->text(), QString());
        for (const char *name : {"header", "footer1", "footer2"})
            QCOMPARE(child<QLineEdit>(w, name)->maxLength(), 50);
        // The column holds the button's objectName; toLatin1 turns it into the char pointer that
        // child expects.
        QVERIFY(child<QRadioButton>(w, checked.toLatin1())->isChecked());
        w.show();
        // ownLayout can be checked, but once the window is shown the operator never sees it.
        QVERIFY(!child<QRadioButton>(w, "ownLayout")->isVisible());
    }

    void savingWritesTheFile_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("paper");
        QTest::newRow("58mm") << "mm58" << "58";
        QTest::newRow("80mm") << "mm80" << "80";
        // An empty choice clicks no radio button. With no file yet the window starts on ownLayout,
        // which is saved as "pos".
        QTest::newRow("left on 自编辑") << "" << "pos";
    }

    void savingWritesTheFile()
    {
        QFETCH(QString, choice);
        QFETCH(QString, paper);
        QTemporaryDir dir;
        // The temporary directory has no "text" subdirectory, so the read-back below passes only
        // if saving creates the missing directory.
        const QString ini = dir.filePath(QStringLiteral("text/dyj.ini"));
        ScriptedMessages messages;
        // QPointer becomes null when the window is destroyed, and the checks after the click rely
        // on that.
        QPointer<Tprintzjnr> w = Tprintzjnr::showSettings(messages, ini, toFile(ini), nullptr, printers());
        // The leading and trailing spaces must survive the save unchanged, as the read-back at the
        // end checks.
        child<QLineEdit>(*w, "header")->setText(QStringLiteral("  欢迎光临青樾  "));
        child<QLineEdit>(*w, "footer2")->setText(QStringLiteral("营业时间 10:00-22:00"));
        if (!choice.isEmpty())
            child<QRadioButton>(*w, choice.toLatin1())->setChecked(true);
        child<QPushButton>(*w, "ok")->click();

        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功。")});
        // This polls the event loop until the window is gone; the window is not destroyed
        // synchronously inside click().
        QTRY_VERIFY(w.isNull()); // closed and freed
        QVERIFY(!Tprintzjnr::current());
        const BillSettings back = BillSettings::read(ini);
        QCOMPARE(back.header, QStringLiteral("  欢迎光临青樾  "));
        // footer1 was never typed in, so it is saved as an empty string.
        QCOMPARE(back.footer1, QString());
        QCOMPARE(back.footer2, QStringLiteral("营业时间 10:00-22:00"));
        QCOMPARE(back.paper, paper);
    }

    void noPrinterChosen()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("dyj.ini"));
        ScriptedMessages messages;
        Tprintzjnr w(messages, ini, toFile(ini), nullptr, printers({}, -1));
        w.show();
        QCOMPARE(child<QListWidget>(w, "printers")->count(), 0);
        // With an empty printer list, OK shows the prompt and returns before the writer runs.
        child<QPushButton>(w, "ok")->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请选择打印机。")});
        QVERIFY(w.isVisible());
        QVERIFY(!QFile::exists(ini));
    }

    // The save is refused (an operator without the right): the window stays with what was typed.
    void refusedSaveKeepsTheWindow()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("dyj.ini"));
        ScriptedMessages messages;
        // The writer throws UserError instead of returning false. The window must show the
        // exception's text as the only message and stay open.
        Tprintzjnr w(messages, ini, [](const BillSettings &) -> bool { throw UserError(QStringLiteral("你没有该项操作的权限。")); },
                     nullptr, printers());
        w.show();
        child<QLineEdit>(w, "header")->setText(QStringLiteral("改了"));
        child<QPushButton>(w, "ok")->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("你没有该项操作的权限。")});
        QVERIFY(w.isVisible());
        QCOMPARE(child<QLineEdit>(w, "header")->text(), QStringLiteral("改了"));
        // The writer threw before anything reached the disk, so no file exists.
        QVERIFY(!QFile::exists(ini));
    }

    void cancelWritesNothing()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("dyj.ini"));
        ScriptedMessages messages;
        QPointer<Tprintzjnr> w = Tprintzjnr::showSettings(messages, ini, toFile(ini), nullptr, printers());
        child<QLineEdit>(*w, "header")->setText(QStringLiteral("改了"));
        child<QPushButton>(*w, "cancel")->click();
        QTRY_VERIFY(w.isNull());
        // Cancelling shows no message at all, not even a confirmation.
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(!QFile::exists(ini));
    }

    void onlyOneAtATime()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("dyj.ini"));
        ScriptedMessages messages;
        QPointer<Tprintzjnr> first = Tprintzjnr::showSettings(messages, ini, toFile(ini), nullptr, printers());
        // The window is non-modal, so the rest of the program stays usable while it is open.
        QVERIFY(!first->isModal());
        child<QLineEdit>(*first, "header")->setText(QStringLiteral("正在编辑"));
        // Opening it again raises the same window with what is being typed.
        QCOMPARE(Tprintzjnr::showSettings(messages, ini, toFile(ini), nullptr, printers()), first.data());
        QCOMPARE(child<QLineEdit>(*first, "header")->text(), QStringLiteral("正在编辑"));
        QCOMPARE(Tprintzjnr::current(), first.data());
        // Closing must also free the window, so that the next showSettings builds a new one.
        first->close();
        QTRY_VERIFY(first.isNull());
        QPointer<Tprintzjnr> second = Tprintzjnr::showSettings(messages, ini, toFile(ini), nullptr, printers());
        QVERIFY(second);
        // The second window reads the still missing file, so the text typed into the first window
        // is not carried over.
        QCOMPARE(child<QLineEdit>(*second, "header")->text(), QString());
        second->close();
        QTRY_VERIFY(second.isNull());
    }
};

QTEST_MAIN(TestBillSettings)
#include "tst_billsettings.moc"
