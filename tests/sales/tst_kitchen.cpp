// Kitchen tickets and notices: the ticket and notice layouts on 58 and 80 mm rolls (texts,
// fonts, positions, cells, and lines that never overlap on a fine printer); placing a table's
// order, each kitchen printer getting only its dishes, and every way a ticket can fail to reach
// a kitchen (the lines then stay unplaced and are named); the order of the refusals; claims a
// stopped till left behind; hurry tickets; notices.

#include "salesfixture.h"

#include "fixtures/kitchenprinters.h"
#include "fixtures/rolllayout.h"
#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"
#include "fixtures/till.h"

#include "sales/kitchenticketprinter.h"
#include "sales/kitchenticketservice.h"
#include "sales/orderingservice.h"

#include "core/database.h"
#include "print/recordingprintdevice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;
namespace demo = cy::test::demo;

Q_DECLARE_METATYPE(cy::MissedTicket::Why)

namespace {

const QString kKitchen = cy::test::KitchenPrinters::kitchen();
const QString kBar = cy::test::KitchenPrinters::bar();
const QString kFront = cy::test::KitchenPrinters::front();
const QString kAlreadyPlaced = QStringLiteral("该台菜单已下单打印。");
const QString kSelfEdit = QStringLiteral("传菜单不能使用自编辑模式，请重新设定打印类型。");

// Dishes of the demonstration menu and where they are made.
const QString kChicken = QStringLiteral("0007");  // 宫保鸡丁, kitchen
const QString kCucumber = QStringLiteral("0001"); // 拍黄瓜, kitchen
const QString kBeer = QStringLiteral("0035");     // 青岛啤酒, bar

using Printers = cy::test::KitchenPrinters;
constexpr auto dishes = &Printers::dishes;
constexpr auto stopped = &Printers::stopped;
constexpr auto refusing = &Printers::refusing;
constexpr auto outOfPaper = &Printers::outOfPaper;

// The demonstration restaurant at 18:30 with the bill settings in a folder of its own.
struct Kitchen : Floor
{
    explicit Kitchen(const QString &paper = QStringLiteral("58"), const QString &op = QStringLiteral("001"))
        : Floor(op)
    {
        setPaper(paper);
    }
    void setPaper(const QString &paper)
    {
        BillSettings s;
        s.paper = paper;
        QVERIFY(s.write(ini));
    }
    KitchenTicketService service() { return KitchenTicketService(db.db(), clock, session, ini, printers.devices()); }
    qint64 order(const QString &table, const QString &dish)
    {
        return OrderingService(db.db(), clock, session).orderDish(table, dish);
    }
    bool placed(qint64 line)
    {
        return Rows::toBool(db->scalar(QStringLiteral("select sfxd from dcqrjl where ID = :id"), {{"id", line}}));
    }
    qint64 journal() { return count(QStringLiteral("select count(*) from xdfsjl")); }

    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("text/dyj.ini"));
    Printers printers;
};

KitchenTicket sampleTicket()
{
    KitchenTicket t;
    t.storeName = QStringLiteral("青樾餐厅");
    t.title = KitchenTicketPrinter::placingTitle();
    t.table = QStringLiteral("A02");
    t.printedAt = QDateTime(QDate(2024, 3, 5), QTime(18, 5, 9));
    // A name wider than its cell, and a quantity with a fraction.
    t.lines = {{QStringLiteral("宫保鸡丁"), Decimal(2)},
               {QStringLiteral("秘制香辣蟹配手工面特大份"), *Decimal::parse(QStringLiteral("1.5"))}};
    t.guests = QStringLiteral("3 人");
    t.waiter = QStringLiteral("王芳");
    return t;
}

} // namespace

class TestKitchen : public QObject
{
    Q_OBJECT

private slots:

    // The ticket and the notice on both papers, on a thermal printer and on a fine queue: the
    // texts in order, within the roll, and never one over another (the dish and the request of a
    // notice side by side in their own columns, the request wrapped in its column).
    void layoutsHoldAtEveryResolution_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("dpi");
        for (int paper : {58, 80})
            for (int dpi : {203, 600})
                QTest::newRow(qPrintable(QStringLiteral("%1 mm, %2 dpi").arg(paper).arg(dpi))) << paper << dpi;
    }
    void layoutsHoldAtEveryResolution()
    {
        QFETCH(int, paper);
        QFETCH(int, dpi);
        const BillPaper kind = paper == 58 ? BillPaper::Mm58 : BillPaper::Mm80;
        RecordingPrintDevice ticket;
        test::prepareRoll(ticket, paper, dpi);
        QVERIFY(ticket.beginDocument());
        KitchenTicketPrinter::drawTicket(ticket, sampleTicket(), kind);
        QVERIFY(ticket.endDocument());
        QStringList faults = test::layoutFaults(ticket, ticket.documents().first(), paper);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QStringList lines = ticket.documents().first().lines();
        QCOMPARE(lines.mid(0, 7), (QStringList{"青樾餐厅", "", "====== 传菜单 ======", "", "餐台号：A02",
                                               "日 期：2024/3/5 18:05:09", ""}));
        QCOMPARE(lines.mid(7, 2), (QStringList{"菜名", "数量"}));
        QCOMPARE(lines.mid(10, 4), (QStringList{"宫保鸡丁", "2", "秘制香辣蟹配手工面特大份", "1.5"}));
        QCOMPARE(lines.mid(15), (QStringList{"就餐人数：3 人", "服务员：王芳"}));
        QCOMPARE(lines.at(9), lines.at(14)); // the rules above and below the rows
        QVERIFY(lines.at(9).count(QLatin1Char('=')) == lines.at(9).size());

        for (const QString &request : {QStringLiteral("少辣"), QStringLiteral("不要香菜不要葱多放醋分两盘装先上一半")}) {
            RecordingPrintDevice device;
            test::prepareRoll(device, paper, dpi);
            KitchenNotice n;
            n.storeName = QStringLiteral("青樾餐厅");
            n.table = QStringLiteral("外卖");
            n.printedAt = QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0));
            n.dishName = QStringLiteral("鱼香肉丝");
            n.text = request;
            QVERIFY(device.beginDocument());
            KitchenTicketPrinter::drawNotice(device, n, kind);
            QVERIFY(device.endDocument());
            faults = test::layoutFaults(device, device.documents().first(), paper);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            const QList<DrawnText> texts = device.documents().first().texts;
            const QStringList printed = device.documents().first().lines();
            QCOMPARE(printed.mid(0, 8), (QStringList{"青樾餐厅", "======顾客要求======", "", "餐台号：外卖",
                                                     "日 期：2024/3/5 9:00:00", "", "菜名", "内容"}));
            const int dish = int(printed.indexOf(QStringLiteral("鱼香肉丝")));
            QCOMPARE(texts.at(dish + 1).pos.y(), texts.at(dish).pos.y()); // side by side
            QVERIFY(texts.at(dish + 1).pos.x() >= texts.at(dish).clip.right());
            QString joined;
            for (int i = dish + 1; i < printed.size() && !printed.at(i).startsWith(QLatin1Char('=')); ++i)
                joined += printed.at(i);
            QCOMPARE(joined, QStringLiteral("[ ") + request + QStringLiteral(" ]"));
            QCOMPARE(printed.mid(printed.size() - 2), (QStringList{"就餐人数：", "服务员："}));
        }
    }

    // Two kitchen printers, dishes of both: one ticket each with only its dishes, every line
    // placed, the journal empty; a second press has nothing to send. A takeout ticket prints
    // "外卖" with nothing after the guests and the waiter.
    void eachPrinterGetsItsOwnDishes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("guests");
        QTest::addColumn<QString>("waiter");
        QTest::newRow("a table") << demo::A05.number << QStringLiteral("2 人") << QStringLiteral("陈刚");
        QTest::newRow("takeout") << QStringLiteral("外卖") << QString() << QString();
    }
    void eachPrinterGetsItsOwnDishes()
    {
        QFETCH(QString, table);
        QFETCH(QString, guests);
        QFETCH(QString, waiter);
        Kitchen k;
        const QList<qint64> lines = {k.order(table, kChicken), k.order(table, kBeer), k.order(table, kCucumber)};
        const KitchenReport report = k.service().place(QStringLiteral(" ") + table + QStringLiteral(" "));
        QVERIFY(report.text().isEmpty());
        QCOMPARE(report.delivered, (QStringList{kKitchen, kBar}));
        QCOMPARE(k.printers.printed().size(), 2);
        const RecordedDocument hot = k.printers.on(kKitchen).value(0);
        QVERIFY(hot.delivered);
        QCOMPARE(dishes(hot), (QStringList{QStringLiteral("宫保鸡丁"), QStringLiteral("拍黄瓜")}));
        QCOMPARE(dishes(k.printers.on(kBar).value(0)), QStringList{QStringLiteral("青岛啤酒")});
        const QStringList texts = hot.lines();
        QVERIFY(texts.contains(QStringLiteral("餐台号：") + table));
        QVERIFY(texts.contains(QStringLiteral("就餐人数：") + guests));
        QVERIFY(texts.contains(QStringLiteral("服务员：") + waiter));
        QVERIFY(texts.contains(QStringLiteral("日 期：2024/3/15 18:30:00")));
        QVERIFY(texts.contains(QStringLiteral("青樾餐厅（示范店）")));
        for (qint64 l : lines)
            QVERIFY(k.placed(l));
        QCOMPARE(k.journal(), 0);

        QCOMPARE(refusal([&] { k.service().place(table); }), kAlreadyPlaced);
        QCOMPARE(k.printers.printed().size(), 2);
    }

    // Which lines go on which ticket by the routing alone: departments that do not print, dishes
    // without routing, printers with only flagged-off lines, and a printer's name with a quote.
    void routing_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("ordered");
        QTest::addColumn<QStringList>("kitchenTicket"); // empty: no ticket for the kitchen printer
        QTest::addColumn<QStringList>("barTicket");
        QTest::newRow("the bar's department does not print")
            << "update zzbmb set sfdy = false where bmbh = 'zz0002'" << QStringList{kChicken, kBeer}
            << QStringList{"宫保鸡丁"} << QStringList();
        QTest::newRow("a dish without a department")
            << "update cdxm set zzbm = '' where cd_bh = '0035'" << QStringList{kChicken, kBeer}
            << QStringList{"宫保鸡丁"} << QStringList();
        // 凉菜 moves to a department that does not print but whose printer is the kitchen's: it
        // goes along on the kitchen's ticket, and alone it makes none.
        QTest::newRow("flagged off beside a flagged line")
            << "insert into zzbmb (bmbh, bmmc, sfdy, dyja) values ('zz0009', '冷菜间', false, '厨房打印机'); "
               "update cdxm set zzbm = 'zz0009' where fl_bh = '01'"
            << QStringList{kCucumber, kChicken} << QStringList{"拍黄瓜", "宫保鸡丁"} << QStringList();
        QTest::newRow("only flagged-off lines")
            << "insert into zzbmb (bmbh, bmmc, sfdy, dyja) values ('zz0009', '冷菜间', false, '厨房打印机'); "
               "update cdxm set zzbm = 'zz0009' where fl_bh = '01'"
            << QStringList{kCucumber, kBeer} << QStringList() << QStringList{"青岛啤酒"};
        QTest::newRow("a printer whose name has a quote")
            << "update dyjgl set pmc = 'Bar''s printer' where pmc = '吧台打印机'; "
               "update zzbmb set dyja = 'Bar''s printer' where bmbh = 'zz0002'"
            << QStringList{kBeer} << QStringList() << QStringList{"青岛啤酒"};
    }
    void routing()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, ordered);
        QFETCH(QStringList, kitchenTicket);
        QFETCH(QStringList, barTicket);
        Kitchen k;
        k.db->execScript(setup);
        const QString bar = setup.contains(QStringLiteral("Bar''s")) ? QStringLiteral("Bar's printer") : kBar;
        k.printers.installed << QStringLiteral("Bar's printer");
        QList<qint64> lines;
        for (const QString &d : ordered)
            lines << k.order(demo::A05.number, d);
        const KitchenReport report = k.service().place(demo::A05.number);
        QVERIFY2(report.text().isEmpty(), qPrintable(report.text()));
        QCOMPARE(k.printers.on(kKitchen).isEmpty(), kitchenTicket.isEmpty());
        if (!kitchenTicket.isEmpty())
            QCOMPARE(dishes(k.printers.on(kKitchen).value(0)), kitchenTicket);
        QCOMPARE(k.printers.on(bar).isEmpty(), barTicket.isEmpty());
        if (!barTicket.isEmpty())
            QCOMPARE(dishes(k.printers.on(bar).value(0)), barTicket);
        // Whatever the routing, every line is placed: it went on a ticket or belongs on none.
        for (qint64 l : lines)
            QVERIFY(k.placed(l));
    }

    // A ticket that did not reach its printer: the other printer's ticket still goes and its
    // lines are placed; the lines of the missing one stay unplaced and are named with the
    // reason; nothing goes to the default printer. With the printer back, the next press prints
    // only the missing ticket.
    void ticketThatDidNotGo_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("reason");
        QTest::newRow("stopped") << "stopped" << QStringLiteral("打印机已停止");
        QTest::newRow("refusing jobs") << "refusing" << QStringLiteral("打印机已停止");
        QTest::newRow("not installed") << "missing" << QStringLiteral("打印机没有安装");
        QTest::newRow("the job fails") << "failing" << QStringLiteral("打印出错：缺少墨带");
        QTest::newRow("registered for bills only") << "bills" << QStringLiteral("没有登记为后厨打印机");
    }
    void ticketThatDidNotGo()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, reason);
        Kitchen k;
        if (trouble == QLatin1String("stopped"))
            k.printers.states.insert(kKitchen, stopped());
        else if (trouble == QLatin1String("refusing"))
            k.printers.states.insert(kKitchen, refusing());
        else if (trouble == QLatin1String("missing"))
            k.printers.installed.removeAll(kKitchen);
        else if (trouble == QLatin1String("failing"))
            k.printers.failing.insert(kKitchen, QStringLiteral("缺少墨带"));
        else
            k.db->exec(QStringLiteral("update dyjgl set dylb = 1 where pmc = :pmc"), {{"pmc", kKitchen}});
        const qint64 chicken = k.order(demo::A05.number, kChicken);
        const qint64 cucumber = k.order(demo::A05.number, kCucumber);
        const qint64 beer = k.order(demo::A05.number, kBeer);

        const KitchenReport report = k.service().place(demo::A05.number);
        QCOMPARE(report.delivered, QStringList{kBar});
        QCOMPARE(report.text(), QStringLiteral("以下菜品没有送到厨房：\n厨房打印机（%1）：宫保鸡丁、拍黄瓜\n"
                                               "请检查打印机后再按“下 单”重新发送。")
                                    .arg(reason));
        QVERIFY(!k.placed(chicken) && !k.placed(cucumber));
        QVERIFY(k.placed(beer));
        QVERIFY(k.printers.on(kFront).isEmpty());
        QVERIFY(k.printers.on(kKitchen).isEmpty());
        QCOMPARE(k.journal(), 0);

        // The printer is seen to; the next press sends the kitchen's ticket alone.
        k.printers.reset();
        k.db->exec(QStringLiteral("update dyjgl set dylb = 2"));
        QVERIFY(k.service().place(demo::A05.number).text().isEmpty());
        QCOMPARE(k.printers.printed().size(), 1);
        QCOMPARE(dishes(k.printers.on(kKitchen).value(0)), (QStringList{QStringLiteral("宫保鸡丁"), QStringLiteral("拍黄瓜")}));
        QVERIFY(k.placed(chicken) && k.placed(cucumber));
    }

    // 青岛啤酒 ×3 goes to the bar; one more after "下 单" goes as a line of its own, and the next
    // "下 单" sends exactly that one. The status line says what went where.
    void moreOfAPlacedLineReachesTheKitchen()
    {
        Kitchen k;
        OrderingService ordering(k.db.db(), k.clock, k.session);
        const QString table = demo::A05.number;
        const qint64 beer = k.order(table, kBeer);
        ordering.raiseQuantity(beer);
        ordering.raiseQuantity(beer);
        k.order(table, kChicken);
        k.order(table, kCucumber);
        k.order(table, kChicken);
        const KitchenReport first = k.service().place(table);
        QCOMPARE(first.sentText(), QStringLiteral("已送厨房：3 个菜，吧台：1 个菜"));
        QCOMPARE(k.printers.on(kBar).value(0).lines().count(QStringLiteral("3")), 1);
        const qint64 extra = ordering.raiseQuantity(beer);
        QVERIFY(extra != beer);
        k.printers.reset();
        const KitchenReport second = k.service().place(table);
        QCOMPARE(second.sentText(), QStringLiteral("已送吧台：1 个菜"));
        QCOMPARE(k.printers.printed().size(), 1);
        const RecordedDocument bar = k.printers.on(kBar).value(0);
        QCOMPARE(dishes(bar), QStringList{QStringLiteral("青岛啤酒")});
        QVERIFY(bar.lines().contains(QStringLiteral("1")));
        QVERIFY(k.placed(extra));
    }

    // Dishes taken back after the kitchen had them: a cancel ticket "退菜" on each printer that
    // made them, with the quantities taken back; a department that does not print gets none; a
    // printer that cannot take it is named, and the return stands.
    void cancelTickets()
    {
        Kitchen k;
        const QList<ReturnedDish> back = {{kChicken, QStringLiteral("宫保鸡丁"), Decimal(1)},
                                          {kBeer, QStringLiteral("青岛啤酒"), Decimal(2)},
                                          {kCucumber, QStringLiteral("拍黄瓜"), *Decimal::parse(QStringLiteral("0.5"))}};
        KitchenReport report = k.service().cancelTickets(demo::A05.number, back);
        QVERIFY(report.text().isEmpty());
        QCOMPARE(report.delivered, (QStringList{kKitchen, kBar}));
        const RecordedDocument hot = k.printers.on(kKitchen).value(0);
        QVERIFY(hot.lines().contains(KitchenTicketPrinter::cancelTitle()));
        QCOMPARE(dishes(hot), (QStringList{QStringLiteral("宫保鸡丁"), QStringLiteral("拍黄瓜")}));
        QVERIFY(hot.lines().contains(QStringLiteral("0.5")));
        QVERIFY(k.printers.on(kBar).value(0).lines().contains(QStringLiteral("2")));

        k.printers.reset();
        k.db->exec(QStringLiteral("update zzbmb set sfdy = false where bmbh = 'zz0002'"));
        k.printers.states.insert(kKitchen, stopped());
        report = k.service().cancelTickets(demo::A05.number, back);
        QVERIFY(k.printers.printed().isEmpty());
        QCOMPARE(report.text(), QStringLiteral("以下退菜没有通知到厨房：\n厨房打印机（打印机已停止）：宫保鸡丁、拍黄瓜\n请另行通知厨房。"));
        QVERIFY(k.service().cancelTickets(demo::A05.number, {}).text().isEmpty());
    }

    // Both printers in trouble: each is tried and named, in the order of the kitchen printers.
    void everyPrinterIsTried()
    {
        Kitchen k;
        k.printers.failing.insert(kKitchen, QStringLiteral("纸仓打开"));
        k.printers.states.insert(kBar, stopped());
        k.order(demo::A05.number, kBeer);
        k.order(demo::A05.number, kChicken);
        const KitchenReport report = k.service().place(demo::A05.number);
        QCOMPARE(report.missed.size(), 2);
        QCOMPARE(report.missed[0].printer, kKitchen);
        QCOMPARE(report.missed[0].reason(), QStringLiteral("打印出错：纸仓打开"));
        QCOMPARE(report.missed[1].printer, kBar);
        QCOMPARE(report.missed[1].dishes, QStringList{QStringLiteral("青岛啤酒")});
        QCOMPARE(k.count(QStringLiteral("select count(*) from dcqrjl where ct_th = 'A05' and sfxd = false")), 2);
    }

    // A printer out of paper or offline takes the ticket into its queue: the lines are placed
    // and the cashier is told where the ticket waits.
    void ticketWaitingInTheQueue()
    {
        Kitchen k;
        k.printers.states.insert(kKitchen, outOfPaper());
        const qint64 line = k.order(demo::A05.number, kChicken);
        const KitchenReport report = k.service().place(demo::A05.number);
        QVERIFY(report.text().isEmpty());
        QVERIFY(k.placed(line));
        QCOMPARE(report.waitingNotices(),
                 QStringList{QStringLiteral("后厨打印机 厨房打印机 缺纸或脱机，传菜单在打印队列中等待打印。")});
    }

    // No kitchen printer registered: the cashier is told so; dishes of printing departments
    // stay unplaced, the others are placed.
    void noKitchenPrinterRegistered()
    {
        Kitchen k;
        k.db->exec(QStringLiteral("delete from dyjgl"));
        k.db->exec(QStringLiteral("update zzbmb set sfdy = false where bmbh = 'zz0002'"));
        const qint64 chicken = k.order(demo::A05.number, kChicken);
        const qint64 beer = k.order(demo::A05.number, kBeer);
        const KitchenReport report = k.service().place(demo::A05.number);
        QCOMPARE(report.text(), QStringLiteral("后厨打印机未设置。"));
        QVERIFY(!k.placed(chicken));
        QVERIFY(k.placed(beer));
        QVERIFY(k.printers.printed().isEmpty());
    }

    // The refusals come in their order (nothing to place first, then the paper) and mark nothing.
    void refusals_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("pos") << "pos" << true << "A05" << kSelfEdit;
        QTest::newRow("no settings file") << "" << true << "A05" << kSelfEdit;
        QTest::newRow("nothing unplaced comes first") << "pos" << false << "A05" << kAlreadyPlaced;
        QTest::newRow("no table chosen yet") << "58" << true << "" << kAlreadyPlaced;
        QTest::newRow("a table number with a quote") << "58" << true << "A'5" << kAlreadyPlaced;
    }
    void refusals()
    {
        QFETCH(QString, paper);
        QFETCH(bool, withLines);
        QFETCH(QString, table);
        QFETCH(QString, refusal);
        Kitchen k(paper);
        if (paper.isEmpty())
            QVERIFY(QFile::remove(k.ini));
        const qint64 line = withLines ? k.order(demo::A05.number, kChicken) : 0;
        QCOMPARE(cy::test::refusal([&] { k.service().place(table); }), refusal);
        if (withLines)
            QVERIFY(!k.placed(line));
        QVERIFY(k.printers.printed().isEmpty());
        QCOMPARE(k.journal(), 0);
    }

    // A till stops after claiming: the lines are marked, the journal keeps the claim. For two
    // minutes it is taken as a print under way; then the next press asks about it. Yes sends it
    // once; No leaves the lines placed; either way the rows go.
    void strandedClaim_data()
    {
        QTest::addColumn<bool>("resend");
        QTest::newRow("sent again") << true;
        QTest::newRow("left as placed") << false;
    }
    void strandedClaim()
    {
        QFETCH(bool, resend);
        Kitchen k;
        const qint64 chicken = k.order(demo::A05.number, kChicken);
        const qint64 beer = k.order(demo::A05.number, kBeer);
        KitchenTicketService stopping = k.service();
        stopping.setAfterClaim([] { throw std::runtime_error("the till stopped"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, stopping.place(demo::A05.number));
        QVERIFY(k.printers.printed().isEmpty());
        QVERIFY(k.placed(chicken) && k.placed(beer));
        QCOMPARE(k.journal(), 2);

        KitchenTicketService s = k.service();
        QVERIFY(s.stranded(demo::A05.number).isEmpty());
        k.clock.set(k.clock.now().addSecs(121));
        const QList<StrandedTicket> left = s.stranded(demo::A05.number);
        QCOMPARE(left.size(), 2);
        QCOMPARE(s.stranded().size(), 2);
        QVERIFY(s.stranded(demo::A02.number).isEmpty());
        QCOMPARE(KitchenTicketService::strandedQuestion(left),
                 QStringLiteral("以下菜品的传菜单可能没有打印：\nA05 厨房打印机：宫保鸡丁\nA05 吧台打印机：青岛啤酒\n是否重新发送？"));

        QCOMPARE(s.resolveStranded(left, resend), resend ? QStringList{demo::A05.number} : QStringList());
        QCOMPARE(k.journal(), 0);
        QCOMPARE(k.placed(chicken), !resend);
        if (resend) {
            QVERIFY(s.place(demo::A05.number).text().isEmpty());
            QCOMPARE(k.printers.printed().size(), 2);
        } else {
            QCOMPARE(refusal([&] { s.place(demo::A05.number); }), kAlreadyPlaced);
        }
    }

    // Rows whose line was settled meanwhile are dropped without a question.
    void strandedClaimOfASettledLine()
    {
        Kitchen k;
        const qint64 line = k.order(demo::A05.number, kChicken);
        KitchenTicketService s = k.service();
        s.setAfterClaim([] { throw std::runtime_error("the till stopped"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, s.place(demo::A05.number));
        k.db->exec(QStringLiteral("delete from dcqrjl where ID = :id"), {{"id", line}});
        k.clock.set(k.clock.now().addSecs(300));
        const QList<StrandedTicket> left = k.service().stranded();
        QCOMPARE(left.size(), 1);
        QVERIFY(KitchenTicketService::strandedQuestion(left).isEmpty());
        QVERIFY(k.service().resolveStranded(left, true).isEmpty());
        QCOMPARE(k.journal(), 0);
    }

    // A ticket that failed after another till dealt with its claim (the cashier there said the
    // lines were printed) leaves the lines as that till left them.
    void failedTicketWhoseClaimWasDealtWith()
    {
        Kitchen k;
        const qint64 line = k.order(demo::A05.number, kChicken);
        k.printers.failing.insert(kKitchen, QStringLiteral("超时"));
        KitchenTicketService s = k.service();
        s.setAfterClaim([&] { k.db->exec(QStringLiteral("delete from xdfsjl")); });
        const KitchenReport report = s.place(demo::A05.number);
        QCOMPARE(report.missed.size(), 1);
        QVERIFY(k.placed(line));
    }

    // Ticked lines, placed or not, on the paper asked for; no flag changes.
    void hurryTicket_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("rowSize");
        QTest::newRow("58") << "58" << 9;
        QTest::newRow("80") << "80" << 12;
    }
    void hurryTicket()
    {
        QFETCH(QString, paper);
        QFETCH(int, rowSize);
        Kitchen k(paper);
        k.order(demo::A02.number, kCucumber); // unplaced, not ticked
        k.db->exec(QStringLiteral("update dcqrjl set zt = true where ct_th = 'A02' and cd_bh in ('0007', '0035')"));
        const qint64 placedBefore = k.count(QStringLiteral("select count(*) from dcqrjl where sfxd = true"));
        const KitchenReport report =
            k.service().printTickets(KitchenTicketPrinter::hurryTitle(), KitchenTicketService::Selection::Ticked, demo::A02.number);
        QVERIFY(report.text().isEmpty());
        const RecordedDocument hot = k.printers.on(kKitchen).value(0);
        QCOMPARE(dishes(hot), QStringList{QStringLiteral("宫保鸡丁")});
        QVERIFY(hot.lines().contains(QStringLiteral("<<<<<<< 催菜单 >>>>>>>")));
        const auto dish = std::find_if(hot.texts.cbegin(), hot.texts.cend(),
                                       [](const DrawnText &t) { return t.text == QStringLiteral("宫保鸡丁"); });
        QVERIFY(dish != hot.texts.cend());
        QCOMPARE(dish->font.pointSize, rowSize);
        QCOMPARE(dishes(k.printers.on(kBar).value(0)), QStringList{QStringLiteral("青岛啤酒")});
        QCOMPARE(k.count(QStringLiteral("select count(*) from dcqrjl where sfxd = true")), placedBefore);
        QCOMPARE(k.count(QStringLiteral("select count(*) from dcqrjl where zt = true")), 2);
        k.setPaper(QStringLiteral("pos"));
        QCOMPARE(refusal([&] {
                     k.service().printTickets(KitchenTicketPrinter::hurryTitle(), KitchenTicketService::Selection::Ticked,
                                              demo::A02.number);
                 }),
                 kSelfEdit);
    }

    // A notice goes to the printers that make the dish and writes nothing; everything else is
    // said.
    void notice_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("dish");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("report");
        QTest::newRow("the kitchen's dish") << "" << kChicken << " 少辣 " << QString() << QString();
        QTest::newRow("empty text") << "" << kChicken << "  " << QStringLiteral("知会内容不能为空。") << QString();
        QTest::newRow("a dish of a department that does not print")
            << "update zzbmb set sfdy = false where bmbh = 'zz0002'" << kBeer << "加冰"
            << QStringLiteral("没有后厨打印机制作该菜品，知会没有打印。") << QString();
        QTest::newRow("no kitchen printer") << "delete from dyjgl" << kChicken << "少辣"
                                            << QStringLiteral("后厨打印机未设置。") << QString();
        QTest::newRow("self-edit paper") << "pos" << kChicken << "少辣" << kSelfEdit << QString();
        QTest::newRow("the printer stopped")
            << "stopped" << kChicken << "少辣" << QString()
            << QStringLiteral("以下菜品没有送到厨房：\n厨房打印机（打印机已停止）：宫保鸡丁\n请检查打印机后再按“下 单”重新发送。");
    }
    void notice()
    {
        QFETCH(QString, setup);
        QFETCH(QString, dish);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QFETCH(QString, report);
        Kitchen k;
        if (setup == QLatin1String("pos"))
            k.setPaper(setup);
        else if (setup == QLatin1String("stopped"))
            k.printers.states.insert(kKitchen, stopped());
        else if (!setup.isEmpty())
            k.db->execScript(setup);
        KitchenTicketService s = k.service();
        KitchenReport r;
        {
            cy::test::CountStatements statements(k.db.db());
            QCOMPARE(cy::test::refusal([&] { r = s.notice(demo::A02.number, dish, text); }), refusal);
            for (const QString &sql : statements.texts)
                QVERIFY2(sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive), qPrintable(sql));
        }
        QCOMPARE(r.text(), report);
        if (!refusal.isEmpty() || !report.isEmpty()) {
            QVERIFY(k.printers.printed().isEmpty());
            return;
        }
        QCOMPARE(k.printers.printed().size(), 1);
        const QStringList lines = k.printers.on(kKitchen).value(0).lines();
        QVERIFY(lines.contains(QStringLiteral("宫保鸡丁")));
        QVERIFY(lines.contains(QStringLiteral("[ 少辣 ]")));
        QVERIFY(lines.contains(QStringLiteral("服务员：王芳")));
    }

    void customerRequests()
    {
        Kitchen k;
        QCOMPARE(k.service().customerRequests(),
                 (QStringList{"少辣", "不要香菜", "不要葱", "加急", "打包"}));
    }
};

CY_TEST_MAIN(TestKitchen)
#include "tst_kitchen.moc"
