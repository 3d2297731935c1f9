// The printer registrations and the button looks: registering a printer once (also by two tills
// at the same moment) with the values the rows keep, the rights the service asks for itself, the
// test line by name; the one row of button settings written whole, within its ranges.

#include "salesfixture.h"

#include "fixtures/testmain.h"

#include "sales/displaysettings.h"
#include "sales/printersettingsservice.h"

#include "core/database.h"
#include "core/errors.h"
#include "print/billsettings.h"
#include "print/recordingprintdevice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <barrier>
#include <thread>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

const QString kAlreadyRegistered = QStringLiteral("该打印机已存在于列表中。");

PrinterRegistration registration(const QString &printer, int use = 2, const QString &connection = QStringLiteral(" USB口"))
{
    PrinterRegistration r;
    r.category = QStringLiteral(" 热菜 ");
    r.use = use;
    r.printer = printer;
    r.listIndex = 2;
    r.connection = connection;
    r.address = QStringLiteral("192.168.1.80");
    return r;
}

// Runs f on two threads, each with its own connection, released together.
template<typename F>
void onTwoTills(const DbConfig &config, F f)
{
    std::barrier<> ready(2);
    auto till = [&](int i) {
        Database db(config);
        db.open();
        ready.arrive_and_wait();
        f(db, i);
    };
    std::thread a(till, 0);
    std::thread b(till, 1);
    a.join();
    b.join();
}

} // namespace

class TestPrinterSettings : public QObject
{
    Q_OBJECT

private slots:
    // The demonstration has DY001 and DY002; the third printer gets DY003 and the row the
    // settings window describes.
    void registeringAPrinter()
    {
        Floor f;
        PrinterSettingsService s(f.db.db(), f.clock, f.session);
        const RegisteredPrinter added = s.add(registration(QStringLiteral("热菜打印机")));
        QCOMPARE(added.code, QStringLiteral("DY003"));
        Rows r = f.db->query(QStringLiteral("select pbh, pmc, pfl, pid, pljfs, pip, pdk, dylb from dyjgl where pmc = :pmc"),
                             {{"pmc", QStringLiteral("热菜打印机")}});
        QVERIFY(r.first());
        QCOMPARE(r.text(0), QStringLiteral("DY003"));
        QCOMPARE(r.text(2), QStringLiteral("热菜"));
        QCOMPARE(r.toInt(3), 2);
        QCOMPARE(r.text(4), QStringLiteral("USB口"));
        QCOMPARE(r.text(5), QStringLiteral("192.168.1.80"));
        QCOMPARE(r.text(6), QStringLiteral("-"));
        QCOMPARE(r.toInt(7), 2);
        QCOMPARE(s.printers().last().name, QStringLiteral("热菜打印机"));

        // Whatever the category, a printer is registered once.
        QCOMPARE(refusal([&] { s.add(registration(QStringLiteral("热菜打印机"), 1)); }), kAlreadyRegistered);
        // No connection chosen stores nothing.
        s.add(registration(QStringLiteral("报表打印机"), 3, QString()));
        QCOMPARE(Rows::toText(f.db->scalar(QStringLiteral("select pljfs from dyjgl where pmc = '报表打印机'"))), QString());

        s.remove(QStringLiteral("热菜打印机"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from dyjgl where pmc = '热菜打印机'")), qint64(0));
    }

    void badInputWritesNothing_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("refusal");
        const QString empty = QStringLiteral("打印机分类名称或可选打印机不能为空。");
        QTest::newRow("no category name") << "  " << "热菜打印机" << empty;
        QTest::newRow("no printer chosen") << "热菜" << "" << empty;
        QTest::newRow("a printer already registered") << "热菜" << "厨房打印机" << kAlreadyRegistered;
        QTest::newRow("a category name too long") << QString(51, QLatin1Char('x')) << "热菜打印机"
                                                  << QStringLiteral("打印分类名称太长，最多 50 个字。");
    }
    void badInputWritesNothing()
    {
        QFETCH(QString, category);
        QFETCH(QString, printer);
        QFETCH(QString, refusal);
        Floor f;
        PrinterRegistration r = registration(printer);
        r.category = category;
        QCOMPARE(cy::test::refusal([&] { PrinterSettingsService(f.db.db(), f.clock, f.session).add(r); }), refusal);
        QCOMPARE(f.count(QStringLiteral("select count(*) from dyjgl")), qint64(2));
    }

    // The service asks for "xt_dy" itself, whoever calls it.
    void rightsAreCheckedByTheService()
    {
        Floor f(QStringLiteral("002"));
        PrinterSettingsService s(f.db.db(), f.clock, f.session);
        const QString noRight = QStringLiteral("你没有该项操作的权限。");
        QCOMPARE(refusal([&] { s.add(registration(QStringLiteral("热菜打印机"))); }), noRight);
        QCOMPARE(refusal([&] { s.remove(QStringLiteral("厨房打印机")); }), noRight);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("dyj.ini"));
        QCOMPARE(refusal([&] { s.saveBillSettings(ini, BillSettings{QStringLiteral("标题"), {}, {}, QStringLiteral("58"), {}}); }), noRight);
        QVERIFY(!QFile::exists(ini));
        QCOMPARE(f.count(QStringLiteral("select count(*) from dyjgl")), qint64(2));
    }

    // Two tills register the same printer at once: one row, one code, and the other till is
    // told the printer is registered.
    void twoTillsRegisterOnePrinter()
    {
        Floor f;
        QString refusals[2];
        onTwoTills(f.db.config(), [&](Database &db, int i) {
            refusals[i] = refusal([&] { PrinterSettingsService(db, f.clock, f.session).add(registration(QStringLiteral("热菜打印机"))); });
        });
        QCOMPARE(QStringList({refusals[0], refusals[1]}).filter(kAlreadyRegistered).size(), 1);
        QVERIFY(refusals[0].isEmpty() || refusals[1].isEmpty());
        QCOMPARE(f.count(QStringLiteral("select count(*) from dyjgl where pmc = '热菜打印机'")), qint64(1));
        QCOMPARE(f.count(QStringLiteral("select count(distinct pbh) from dyjgl")), qint64(3));
    }

    // The test line goes to the printer by its name, not to whatever now sits at its old place
    // in the list; a missing printer or a failing job is said, success is not.
    void testPrintByName()
    {
        RecordingPrintDevice device;
        device.setPrinters({QStringLiteral("办公室打印机"), QStringLiteral("厨房打印机")});
        PrinterSettingsService::testPrint(device, QStringLiteral("厨房打印机"));
        QCOMPARE(device.documents().size(), 1);
        const RecordedDocument &d = device.documents().first();
        QCOMPARE(d.printer, QStringLiteral("厨房打印机"));
        QCOMPARE(d.lines(), QStringList{QStringLiteral("打印侧试成功！")});
        QCOMPARE(d.texts.first().font.family, QStringLiteral("黑体"));
        QCOMPARE(d.texts.first().font.pointSize, 10);
        QCOMPARE(d.rollMm, 0.0); // a report printer's own page

        // A receipt printer's line goes on a slip of its roll, as the bill settings say.
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("dyj.ini"));
        QCOMPARE(PrinterSettingsService::testRoll(3, ini), 0.0);
        QCOMPARE(PrinterSettingsService::testRoll(2, ini), 80.0);
        BillSettings paper;
        paper.paper = QStringLiteral("58");
        QVERIFY(paper.write(ini));
        QCOMPARE(PrinterSettingsService::testRoll(1, ini), 58.0);
        PrinterSettingsService::testPrint(device, QStringLiteral("厨房打印机"), PrinterSettingsService::testRoll(2, ini));
        QCOMPARE(device.documents().last().rollMm, 58.0);
        device.clear();

        QCOMPARE(refusal([&] { PrinterSettingsService::testPrint(device, QStringLiteral("吧台打印机")); }),
                 QStringLiteral("打印机 吧台打印机 没有安装。"));
        device.setBeginFailure(QStringLiteral("打印机脱机"));
        QCOMPARE(refusal([&] { PrinterSettingsService::testPrint(device, QStringLiteral("厨房打印机")); }),
                 QStringLiteral("打印机脱机"));
        QCOMPARE(device.documents().size(), 0);
    }

    // On an empty ctcdwg each window's first save writes the whole row, with the other window's
    // defaults; later saves change only their own values.
    void firstSaveWritesTheWholeRow()
    {
        Floor f;
        f.db->exec(QStringLiteral("delete from ctcdwg"));
        DisplaySettings s(f.db.db());
        const DisplaySettings::Values none = s.read();
        QCOMPARE(none.tableWidth, 100);
        QCOMPARE(none.tableHeight, 80);
        QCOMPARE(none.dishColumns, 6);
        QCOMPARE(none.dishFontSize, 12);

        s.saveTableButtons(120, 90);
        Rows r = f.db->query(QStringLiteral("select ctkd, ctgd, cdls, cdmczt, cdmcztys from ctcdwg"));
        QCOMPARE(r.count(), 1);
        r.first();
        QCOMPARE((QList<int>{r.toInt(0), r.toInt(1), r.toInt(2), r.toInt(3)}), (QList<int>{120, 90, 6, 12}));
        QCOMPARE(r.text(4), QStringLiteral("clBlue"));

        s.saveMenuButtons(4, 14, QStringLiteral("clRed"));
        const DisplaySettings::Values v = s.read();
        QCOMPARE((QList<int>{v.tableWidth, v.tableHeight, v.dishColumns, v.dishFontSize}), (QList<int>{120, 90, 4, 14}));
        QCOMPARE(v.dishColour, QStringLiteral("clRed"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from ctcdwg")), qint64(1));
    }

    // A stored zero (the row a partial insert once left) reads as the default, and values
    // outside the ranges are refused.
    void rangesHold()
    {
        Floor f;
        f.db->exec(QStringLiteral("update ctcdwg set cdls = 0, ctkd = 0"));
        DisplaySettings s(f.db.db());
        QCOMPARE(s.read().dishColumns, 6);
        QCOMPARE(s.read().tableWidth, 100);
        QCOMPARE(refusal([&] { s.saveTableButtons(401, 80); }), QStringLiteral("餐台按钮宽度应在 40 到 400 之间。"));
        QCOMPARE(refusal([&] { s.saveMenuButtons(0, 12, QStringLiteral("clBlue")); }),
                 QStringLiteral("菜单按钮列数应在 1 到 20 之间。"));
        QCOMPARE(f.count(QStringLiteral("select cdls from ctcdwg")), qint64(0));
    }

    // Two tills saving first at the same moment make one row.
    void twoFirstSavesMakeOneRow()
    {
        Floor f;
        f.db->exec(QStringLiteral("delete from ctcdwg"));
        onTwoTills(f.db.config(), [&](Database &db, int i) {
            if (i == 0)
                DisplaySettings(db).saveTableButtons(150, 100);
            else
                DisplaySettings(db).saveMenuButtons(8, 16, QStringLiteral("clGreen"));
        });
        QCOMPARE(f.count(QStringLiteral("select count(*) from ctcdwg")), qint64(1));
        const DisplaySettings::Values v = DisplaySettings(f.db.db()).read();
        QCOMPARE((QList<int>{v.tableWidth, v.tableHeight, v.dishColumns, v.dishFontSize}), (QList<int>{150, 100, 8, 16}));
    }
};

CY_TEST_MAIN(TestPrinterSettings)
#include "tst_printersettings.moc"
