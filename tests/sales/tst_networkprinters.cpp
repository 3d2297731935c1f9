// Receipt printers on the network: addresses refused when a printer is saved; what the printer
// says about itself (paper, cover, offline, silence, a dead address, a dropped job); bills on
// 58 and 80 mm read back from the printer's bytes against the drawn bill; a placing whose one
// printer runs out of paper; the cash drawer after a settlement and opened by hand.

#include "salesfixture.h"

#include "fixtures/printeremulator.h"
#include "fixtures/testmain.h"

#include "sales/billprinter.h"
#include "sales/billprinting.h"
#include "sales/cashdrawer.h"
#include "sales/kitchenticketservice.h"
#include "sales/orderingservice.h"
#include "sales/printersettingsservice.h"
#include "sales/printerset.h"

#include "core/database.h"
#include "print/escpos.h"
#include "print/escposprintdevice.h"
#include "print/recordingprintdevice.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::PrinterEmulator;
using cy::test::Printout;
using cy::test::refusal;
using Answer = PrinterEmulator::Answer;

Q_DECLARE_METATYPE(cy::test::PrinterEmulator::Answer)

namespace {

const QString kChicken = QStringLiteral("0007");  // 宫保鸡丁, 厨房
const QString kCucumber = QStringLiteral("0001"); // 拍黄瓜, moved to 面点 below
const QString kBeer = QStringLiteral("0035");     // 青岛啤酒, 吧台
const QString kKitchen = QStringLiteral("厨房打印机");
const QString kBar = QStringLiteral("吧台打印机");
const QString kPastry = QStringLiteral("面点打印机");

// Short waits, so the failure paths take little time; the real ones are measured by hand.
NetworkTimeouts quick()
{
    NetworkTimeouts t;
    t.connectMs = 1000;
    t.exchangeMs = 1500;
    t.stateMs = 500;
    return t;
}

// The demonstration restaurant with its printers on the network: the kitchen, the bar and a
// third department (面点) that makes the cucumber, each printer an emulator; and a bill printer.
struct NetFloor : Floor
{
    NetFloor()
    {
        BillSettings s;
        s.paper = QStringLiteral("58");
        s.write(ini);
        db->exec(QStringLiteral("insert into zzbmb (bmbh, bmmc, sfdy, dyja, dyjb) values ('zz0003', :mc, :dy, :a, '')"),
                 {{"mc", QStringLiteral("面点")}, {"dy", true}, {"a", kPastry}});
        db->exec(QStringLiteral("update cdxm set zzbm = 'zz0003' where cd_bh = :bh"), {{"bh", kCucumber}});
        db->exec(QStringLiteral("insert into dyjgl (pbh, pmc, pfl, pid, pljfs, pip, pdk, dylb) "
                                "values ('DY003', :mc, :fl, 2, :lj, '', '-', 2)"),
                 {{"mc", kPastry}, {"fl", QStringLiteral("后厨传菜单")}, {"lj", QStringLiteral("网口")}});
        db->exec(QStringLiteral("insert into dyjgl (pbh, pmc, pfl, pid, pljfs, pip, pdk, dylb) "
                                "values ('DY004', :mc, :fl, 3, :lj, :ip, '-', 1)"),
                 {{"mc", QStringLiteral("前台打印机")}, {"fl", QStringLiteral("前台结账单")}, {"lj", QStringLiteral("网口")},
                  {"ip", front.address()}});
        at(kKitchen, kitchen.address());
        at(kBar, bar.address());
        at(kPastry, pastry.address());
    }
    void at(const QString &printer, const QString &address)
    {
        db->exec(QStringLiteral("update dyjgl set pip = :ip where pmc = :mc"), {{"ip", address}, {"mc", printer}});
    }
    KitchenTicketService kitchenService()
    {
        return KitchenTicketService(db.db(), clock, session, ini, [] { return std::make_unique<RecordingPrintDevice>(); });
    }
    qint64 order(const QString &table, const QString &dish)
    {
        return OrderingService(db.db(), clock, session).orderDish(table, dish);
    }
    bool placed(qint64 line)
    {
        return Rows::toBool(db->scalar(QStringLiteral("select sfxd from dcqrjl where ID = :id"), {{"id", line}}));
    }

    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("text/dyj.ini"));
    PrinterEmulator kitchen, bar, pastry, front;
};

// The dish names of a decoded ticket: the texts of the lines between the two rules of '='.
QStringList ticketDishes(const Printout &p)
{
    QStringList out;
    const QStringList lines = p.trimmed();
    int rules = 0;
    for (const QString &l : lines) {
        if (l.startsWith(QStringLiteral("=====")) && !l.contains(QStringLiteral("传菜单"))) {
            ++rules;
            continue;
        }
        if (rules == 1)
            out << l.section(QLatin1Char(' '), 0, 0);
    }
    return out;
}

BillPrintData sampleBill(const QString &longName)
{
    BillPrintData b;
    b.titleKind = BillMark::Settled;
    b.mealNumber = QStringLiteral("0012");
    b.table = QStringLiteral("A01");
    b.cashier = QStringLiteral("系统管理员");
    b.waiter = QStringLiteral("王芳");
    b.lines = {{QStringLiteral("宫保鸡丁"), Decimal(28), Decimal(1), Decimal(28)},
               {longName, Decimal(168), Decimal(2), Decimal(336)},
               {QStringLiteral("米饭"), Decimal(2), Decimal(3), Decimal(6)}};
    b.amountDue = Decimal(370);
    b.concession = Decimal(0);
    b.settlement = Decimal(370);
    b.cashTendered = Decimal(400);
    b.change = Decimal(30);
    b.printedAt = QDateTime(QDate(2024, 3, 5), QTime(19, 5, 9));
    return b;
}

} // namespace

class TestNetworkPrinters : public QObject
{
    Q_OBJECT

private slots:
    void init() { NetworkPrinter::setDefaultTimeouts(quick()); }

    void addressesRefusedOnSave_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("refusal");
        const QString net = QStringLiteral("网口");
        const QString bad = QStringLiteral("网口打印机IP地址不正确，应为“192.168.1.100”或“192.168.1.100:9100”。");
        QTest::newRow("plain address") << net << QStringLiteral("192.168.1.100") << QString();
        QTest::newRow("with port") << net << QStringLiteral("192.168.1.100:9101") << QString();
        QTest::newRow("letters") << net << QStringLiteral("192.168.1.ab") << bad;
        QTest::newRow("a name") << net << QStringLiteral("printer") << bad;
        QTest::newRow("octet above 255") << net << QStringLiteral("192.168.1.256") << bad;
        QTest::newRow("port above 65535") << net << QStringLiteral("192.168.1.100:65536")
                                         << QStringLiteral("网口打印机端口应在 1 到 65535 之间。");
        QTest::newRow("port 0") << net << QStringLiteral("192.168.1.100:0") << QStringLiteral("网口打印机端口应在 1 到 65535 之间。");
        QTest::newRow("empty") << net << QStringLiteral("  ") << QStringLiteral("网口打印机IP地址不能为空。");
        QTest::newRow("other connection, no address") << QStringLiteral("并口") << QString() << QString();
    }
    void addressesRefusedOnSave()
    {
        QFETCH(QString, connection);
        QFETCH(QString, address);
        QFETCH(QString, refusal);
        Floor f;
        PrinterSettingsService s(f.db.db(), f.clock, f.session);
        PrinterRegistration r;
        r.category = QStringLiteral("结账");
        r.printer = QStringLiteral("新打印机");
        r.connection = connection;
        r.address = address;
        QCOMPARE(cy::test::refusal([&] { s.add(r); }), refusal);
        QCOMPARE(f.count(QStringLiteral("select count(*) from dyjgl where pmc = :mc"), {{"mc", r.printer}}), refusal.isEmpty() ? 1 : 0);
        if (refusal.isEmpty() && connection == QStringLiteral("网口"))
            QVERIFY(PrinterSet::networkPrinters(f.db.db()).contains(r.printer));
    }

    void printerSaysWhy_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("withJob");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("paperLow");
        QTest::newRow("ready") << Answer::Ready << true << QString() << false;
        QTest::newRow("paper end") << Answer::PaperEnd << false << QStringLiteral("缺纸") << false;
        QTest::newRow("paper low is a warning") << Answer::PaperLow << true << QString() << true;
        QTest::newRow("cover open") << Answer::CoverOpen << false << QStringLiteral("机盖打开") << false;
        QTest::newRow("offline") << Answer::Offline << false << QStringLiteral("脱机") << false;
        QTest::newRow("silent") << Answer::Silent << false << QStringLiteral("打印机没有响应") << false;
        QTest::newRow("silent after a job") << Answer::Silent << true << QStringLiteral("打印机没有响应") << false;
        QTest::newRow("drops the job") << Answer::DropJob << true << QStringLiteral("打印机没有响应") << false;
    }
    void printerSaysWhy()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, withJob);
        QFETCH(QString, fault);
        QFETCH(bool, paperLow);
        PrinterEmulator printer;
        printer.answer(answer);
        const PrinterState s = NetworkPrinter::exchange(*NetworkAddress::parse(printer.address()),
                                                        withJob ? escpos::start() + escpos::text(QStringLiteral("测试\n")) : QByteArray());
        QCOMPARE(s.fault, fault);
        QCOMPARE(s.paperLow, paperLow);
        QCOMPARE(s.takesJobs(), fault.isEmpty());
    }

    void deadAddress()
    {
        const PrinterState s = NetworkPrinter::exchange(*NetworkAddress::parse(PrinterEmulator::deadAddress()), QByteArray());
        QCOMPARE(s.fault, QStringLiteral("连接不上"));
    }

    void billFromThePrintersBytes_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("columns");
        QTest::newRow("58 mm") << 58 << 32;
        QTest::newRow("80 mm") << 80 << 48;
    }
    // The bill read back from the printer has the texts and amounts of the drawn (PDF) bill, in
    // the same order; nothing passes the roll's columns; the 30-character dish name wraps inside
    // its column; the amounts stand right-aligned; the title is a heading; one cut at the end.
    void billFromThePrintersBytes()
    {
        QFETCH(int, paper);
        QFETCH(int, columns);
        const QString longName = QStringLiteral("秘制酱香手撕包菜配五花肉片与蒜蓉粉丝蒸扇贝及时令鲜蔬拼盘套餐"); // 30 characters
        QCOMPARE(longName.size(), 30);
        const BillPrintData bill = sampleBill(longName);
        BillSettings settings;
        settings.header = QStringLiteral("青樾餐厅");
        settings.footer1 = QStringLiteral("谢谢惠顾");
        settings.footer2 = QStringLiteral("电话 0571-88886600");
        const BillPaper layout = paper == 58 ? BillPaper::Mm58 : BillPaper::Mm80;

        RecordingPrintDevice drawn;
        QVERIFY(BillPrinter::print(drawn, QString(), [&](PrintDevice &d) { BillPrinter::drawBill(d, bill, settings, layout); }).isEmpty());

        PrinterEmulator printer;
        EscPosPrintDevice device(QStringLiteral("前台"), *NetworkAddress::parse(printer.address()));
        QCOMPARE(BillPrinter::print(device, QStringLiteral("前台"),
                                    [&](PrintDevice &d) { BillPrinter::drawBill(d, bill, settings, layout); }),
                 QString());
        QCOMPARE(printer.printouts().size(), 1);
        const Printout out = printer.printouts().first();
        QCOMPARE(out.cuts, 1);
        QVERIFY2(out.widest() <= columns, qPrintable(QString::number(out.widest())));

        // Every text of the drawn bill, in order, on the printed lines; the long name in pieces.
        const QString printed = out.trimmed().join(QLatin1Char('\n'));
        qsizetype from = 0;
        for (const DrawnText &t : drawn.documents().first().texts) {
            const QString text = t.text.trimmed();
            if (text.isEmpty() || text == longName || text.count(QLatin1Char('=')) == text.size()
                || text.count(QLatin1Char('-')) == text.size())
                continue;
            const qsizetype at = printed.indexOf(text, from);
            QVERIFY2(at >= 0, qPrintable(text));
            from = at + text.size();
        }
        // The long name: its pieces in the dish column of consecutive lines, the row's amounts on
        // the first.
        const QStringList lines = out.trimmed();
        const qsizetype first = std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return longName.startsWith(l.section(QLatin1Char(' '), 0, 0)) && !l.isEmpty(); }) - lines.begin();
        QVERIFY(first < lines.size());
        QVERIFY(lines[first].endsWith(QStringLiteral("336.00")));
        QString joined;
        for (qsizetype i = first; i < lines.size() && joined.size() < longName.size(); ++i)
            joined += lines[i].section(QLatin1Char(' '), 0, 0);
        QCOMPARE(joined, longName);
        QVERIFY(lines[first + 1].size() < lines[first].size());
        // Amounts right-aligned at the roll's edge.
        for (const QString &amount : {QStringLiteral("28.00"), QStringLiteral("336.00"), QStringLiteral("6.00")}) {
            const qsizetype row = std::find_if(out.lines.begin(), out.lines.end(), [&](const QString &l) { return l.endsWith(QLatin1Char(' ') + amount); }) - out.lines.begin();
            QVERIFY2(row < out.lines.size(), qPrintable(amount));
            QCOMPARE(out.columns[row], columns);
        }
        const qsizetype title = lines.indexOf(QStringLiteral("======结账单======"));
        QVERIFY(title >= 0);
        QVERIFY(out.headings[title]);
        QVERIFY(!out.headings[title + 1]);
    }

    // One of three kitchen printers out of paper: its dishes stay unplaced and are named with
    // the reason; once it has paper again the next placing sends exactly those; the other two
    // tickets printed once.
    void placingWithOnePrinterOutOfPaper()
    {
        NetFloor f;
        const QString table = QStringLiteral("A03");
        const qint64 chicken = f.order(table, kChicken);
        const qint64 cucumber = f.order(table, kCucumber);
        const qint64 beer = f.order(table, kBeer);
        f.pastry.answer(Answer::PaperEnd);

        KitchenTicketService kitchen = f.kitchenService();
        const KitchenReport first = kitchen.place(table);
        QCOMPARE(first.delivered, QStringList({kKitchen, kBar}));
        QCOMPARE(first.missed.size(), 1);
        QCOMPARE(first.missed.first().printer, kPastry);
        QCOMPARE(first.missed.first().reason(), QStringLiteral("缺纸"));
        QCOMPARE(first.missed.first().dishes, QStringList{QStringLiteral("拍黄瓜")});
        QVERIFY(first.text().contains(QStringLiteral("面点打印机（缺纸）：拍黄瓜")));
        QVERIFY(f.placed(chicken));
        QVERIFY(f.placed(beer));
        QVERIFY(!f.placed(cucumber));
        QCOMPARE(f.count(QStringLiteral("select count(*) from xdfsjl")), 0);
        QCOMPARE(f.pastry.printouts().size(), 0);

        f.pastry.answer(Answer::Ready);
        const KitchenReport second = kitchen.place(table);
        QCOMPARE(second.delivered, QStringList{kPastry});
        QVERIFY(second.missed.isEmpty());
        QVERIFY(f.placed(cucumber));
        QCOMPARE(f.pastry.printouts().size(), 1);
        QCOMPARE(ticketDishes(f.pastry.printouts().first()), QStringList{QStringLiteral("拍黄瓜")});
        QCOMPARE(f.kitchen.printouts().size(), 1);
        QCOMPARE(ticketDishes(f.kitchen.printouts().first()), QStringList{QStringLiteral("宫保鸡丁")});
        QCOMPARE(f.bar.printouts().size(), 1);
        QCOMPARE(ticketDishes(f.bar.printouts().first()), QStringList{QStringLiteral("青岛啤酒")});
        QVERIFY(f.kitchen.printouts().first().trimmed().contains(QStringLiteral("====== 传菜单 ======")));
    }

    // A printer that goes wrong during the job: its ticket does not count as delivered; paper
    // nearly used up only warns.
    void failureAfterTheJob_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("dropped") << Answer::DropJob << QStringLiteral("打印机没有响应");
        QTest::newRow("paper low") << Answer::PaperLow << QString();
    }
    void failureAfterTheJob()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, reason);
        NetFloor f;
        const qint64 chicken = f.order(QStringLiteral("A03"), kChicken);
        f.kitchen.answer(answer);
        KitchenTicketService kitchen = f.kitchenService();
        const KitchenReport r = kitchen.place(QStringLiteral("A03"));
        QCOMPARE(f.placed(chicken), reason.isEmpty());
        if (reason.isEmpty()) {
            QCOMPARE(r.paperLow, QStringList{kKitchen});
            QCOMPARE(r.waitingNotices(), QStringList{QStringLiteral("后厨打印机 厨房打印机 纸将用完。")});
        } else {
            QCOMPARE(r.missed.size(), 1);
            QCOMPARE(r.missed.first().reason(), reason);
        }
    }

    // A dead address and a printer that never answers: the placing comes back with the reason
    // within the bounds (the time is printed, not asserted), the dishes unplaced.
    void deadAndSilentKitchenPrinters()
    {
        NetworkPrinter::setDefaultTimeouts(NetworkTimeouts());
        NetFloor f;
        const qint64 chicken = f.order(QStringLiteral("A03"), kChicken);
        const qint64 beer = f.order(QStringLiteral("A03"), kBeer);
        f.at(kKitchen, PrinterEmulator::deadAddress());
        f.bar.answer(Answer::Silent);
        KitchenTicketService kitchen = f.kitchenService();
        QElapsedTimer t;
        t.start();
        const KitchenReport r = kitchen.place(QStringLiteral("A03"));
        qInfo("a dead and a silent printer answered after %lld ms", t.elapsed());
        QCOMPARE(r.missed.size(), 2);
        QCOMPARE(r.missed[0].reason(), QStringLiteral("连接不上"));
        QCOMPARE(r.missed[1].reason(), QStringLiteral("打印机没有响应"));
        QVERIFY(!f.placed(chicken));
        QVERIFY(!f.placed(beer));
    }

    // The drawer pulse goes after a settlement that took cash (also the cash part of a joint
    // payment), not after a card one, not when the switch is off; a failed pulse is told.
    void drawerAfterSettlement_data()
    {
        QTest::addColumn<bool>("joint");
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("switchValue");
        QTest::addColumn<int>("pulses");
        QTest::newRow("cash") << false << 0 << QString() << 1;
        QTest::newRow("cash part of a joint payment") << true << 50 << QString() << 1;
        QTest::newRow("card only") << true << 100 << QString() << 0;
        QTest::newRow("switched off") << false << 0 << QStringLiteral("0") << 0;
    }
    void drawerAfterSettlement()
    {
        QFETCH(bool, joint);
        QFETCH(int, card);
        QFETCH(QString, switchValue);
        QFETCH(int, pulses);
        NetFloor f;
        BillSettings s = BillSettings::read(f.ini);
        s.drawer = switchValue;
        QVERIFY(s.write(f.ini));
        BillPrinting printing(f.db.db(), f.ini);
        QSignalSpy failed(&printing, &BillPrinting::failed);
        SettledBill bill;
        bill.payment.settlement = Decimal(100);
        bill.payment.joint = joint;
        bill.payment.bankCard = Decimal(card);
        bill.payment.cash = Decimal(100 - card);
        printing.settled(bill);
        if (pulses)
            QTRY_COMPARE(f.front.connections().size(), 1);
        else
            QTest::qWait(200);
        int sent = 0;
        for (const QByteArray &c : f.front.connections())
            sent += PrinterEmulator::decode(c).drawerPulses;
        QCOMPARE(sent, pulses);
        QCOMPARE(failed.size(), 0);

        // A printer that cannot be reached: the cashier is told; nothing else changes.
        if (pulses) {
            f.at(QStringLiteral("前台打印机"), PrinterEmulator::deadAddress());
            printing.settled(bill);
            QTRY_COMPARE(failed.size(), 1);
            QCOMPARE(failed.first().first().toString(), QStringLiteral("钱箱没有打开：连接不上"));
        }
    }

    // 「打开钱箱」 by hand leaves its trace (who, when, which till, and a failure when there is
    // one); without the checkout right it is refused and leaves none.
    void drawerOpenedByHand()
    {
        NetFloor f;
        CashDrawer drawer(f.db.db(), f.clock, f.session);
        QCOMPARE(drawer.openByHand(QStringLiteral("收银台1")), QString());
        QTRY_COMPARE(f.front.connections().size(), 1);
        QCOMPARE(PrinterEmulator::decode(f.front.connections().first()).drawerPulses, 1);
        QList<DrawerOpening> j = drawer.journal();
        QCOMPARE(j.size(), 1);
        QCOMPARE(j.first().operatorName, f.session.op().name);
        QCOMPARE(j.first().till, QStringLiteral("收银台1"));
        QCOMPARE(j.first().at, f.clock.now());
        QCOMPARE(j.first().outcome, QString());

        f.at(QStringLiteral("前台打印机"), PrinterEmulator::deadAddress());
        QCOMPARE(drawer.openByHand(QStringLiteral("收银台1")), QStringLiteral("连接不上"));
        QCOMPARE(drawer.journal().first().outcome, QStringLiteral("连接不上"));

        f.db->exec(QStringLiteral("update passxm set qx = :no where BH = :bh and xmbh = 'sy_jz'"),
                   {{"no", false}, {"bh", cy::test::demo::cashier}});
        f.logIn(cy::test::demo::cashier);
        QCOMPARE(refusal([&] { CashDrawer(f.db.db(), f.clock, f.session).openByHand(QStringLiteral("收银台1")); }),
                 QStringLiteral("你没有该项操作的权限。"));
        QCOMPARE(drawer.journal().size(), 2);
    }
};

CY_TEST_MAIN(TestNetworkPrinters)
#include "tst_networkprinters.moc"
