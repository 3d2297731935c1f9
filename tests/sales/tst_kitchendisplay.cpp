// Kitchen screens: "下 单" for a department that sends to screens (no printer, no paper, lines
// placed), the cards a screen reads, reading nothing while nothing changed, done as a claim that
// one of two screens wins, recall, the waiting colours, returned and moved dishes, hurry and
// notices.

#include "salesfixture.h"

#include "fixtures/kitchenprinters.h"
#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "sales/dishoperationsservice.h"
#include "sales/kitchendisplayservice.h"
#include "sales/kitchenticketservice.h"
#include "sales/orderingservice.h"

#include "core/database.h"

#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

const QString kHot = QStringLiteral("zz0001");    // 厨房
const QString kBarDept = QStringLiteral("zz0002"); // 吧台
const QString kChicken = QStringLiteral("0007");   // 宫保鸡丁, 厨房
const QString kCucumber = QStringLiteral("0001");  // 拍黄瓜, 厨房
const QString kBeer = QStringLiteral("0035");      // 青岛啤酒, 吧台

struct Screens : Floor
{
    explicit Screens(const QString &paper = QStringLiteral("58"))
    {
        BillSettings s;
        s.paper = paper;
        QVERIFY(s.write(ini));
    }
    void setMode(const QString &dept, int mode)
    {
        db->exec(QStringLiteral("update zzbmb set cdfs = :m where bmbh = :bh"), {{"m", mode}, {"bh", dept}});
    }
    KitchenTicketService kitchen() { return KitchenTicketService(db.db(), clock, session, ini, printers.devices()); }
    qint64 order(const QString &table, const QString &dish)
    {
        return OrderingService(db.db(), clock, session).orderDish(table, dish);
    }
    bool placed(qint64 line)
    {
        return Rows::toBool(db->scalar(QStringLiteral("select sfxd from dcqrjl where ID = :id"), {{"id", line}}));
    }
    static QStringList dishes(const KitchenCard &c, const QDateTime &now)
    {
        QStringList out;
        for (const KitchenCardLine &l : c.visibleLines(now))
            out << l.dishName;
        return out;
    }

    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("text/dyj.ini"));
    cy::test::KitchenPrinters printers;
};

} // namespace

class TestKitchenDisplay : public QObject
{
    Q_OBJECT

private slots:
    // A department on screens only gets no ticket and no printer message, and its lines are
    // placed; the printing department beside it prints as before; "打印和屏幕" does both.
    void placingRoutesByDepartment_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("kitchenTicket");
        QTest::addColumn<bool>("onScreen");
        QTest::newRow("打印") << 0 << true << false;
        QTest::newRow("屏幕") << 1 << false << true;
        QTest::newRow("打印和屏幕") << 2 << true << true;
    }
    void placingRoutesByDepartment()
    {
        QFETCH(int, mode);
        QFETCH(bool, kitchenTicket);
        QFETCH(bool, onScreen);
        Screens s;
        s.setMode(kHot, mode);
        const qint64 chicken = s.order(QStringLiteral("A01"), kChicken);
        const qint64 beer = s.order(QStringLiteral("A01"), kBeer);
        const KitchenReport r = s.kitchen().place(QStringLiteral("A01"));
        QCOMPARE(r.text(), QString());
        QVERIFY(s.placed(chicken));
        QVERIFY(s.placed(beer));
        QCOMPARE(s.printers.on(cy::test::KitchenPrinters::kitchen()).size(), kitchenTicket ? 1 : 0);
        QCOMPARE(s.printers.on(cy::test::KitchenPrinters::bar()).size(), 1);

        KitchenDisplayService screen(s.db.db(), s.clock, s.session);
        QVERIFY(screen.refresh({kHot}));
        QCOMPARE(screen.cards().size(), onScreen ? 1 : 0);
        if (onScreen) {
            const KitchenCard &c = screen.cards().first();
            QCOMPARE(c.table, QStringLiteral("A01"));
            QCOMPARE(c.sentAt, s.clock.now());
            QCOMPARE(c.departmentName, QStringLiteral("厨房"));
            QCOMPARE(Screens::dishes(c, s.clock.now()), QStringList{QStringLiteral("宫保鸡丁")});
        }
    }

    // Screens only: no kitchen printer registered and a paper setting that refuses tickets are
    // no problem for "下 单"; a dish of a printing department still hears of both.
    void screensOnlyNeedNoPrinter()
    {
        Screens s(QStringLiteral("pos"));
        s.setMode(kHot, 1);
        s.db->exec(QStringLiteral("delete from dyjgl"));
        const qint64 line = s.order(QStringLiteral("A02"), kChicken);
        const KitchenReport r = s.kitchen().place(QStringLiteral("A02"));
        QCOMPARE(r.text(), QString());
        QVERIFY(!r.noKitchenPrinter);
        QVERIFY(s.placed(line));
        QVERIFY(s.printers.printed().isEmpty());
        s.order(QStringLiteral("A02"), kBeer);
        QCOMPARE(refusal([&] { s.kitchen().place(QStringLiteral("A02")); }),
                 QStringLiteral("传菜单不能使用自编辑模式，请重新设定打印类型。"));
    }

    // Cards come oldest first, one per sending and department; a screen that asked for a
    // department on paper only shows nothing of it. A refresh with nothing changed reads no
    // more than the change stamp; another till's placing shows at the next one.
    void cardsFollowChangesOnly()
    {
        Screens s;
        s.setMode(kHot, 1);
        s.setMode(kBarDept, 2);
        s.order(QStringLiteral("A03"), kChicken);
        s.kitchen().place(QStringLiteral("A03"));
        s.clock.advanceSecs(120);
        s.order(QStringLiteral("A01"), kCucumber);
        s.order(QStringLiteral("A01"), kBeer);
        s.kitchen().place(QStringLiteral("A01"));

        KitchenDisplayService screen(s.db.db(), s.clock, s.session);
        QVERIFY(screen.refresh({kHot, kBarDept}));
        QStringList seen;
        for (const KitchenCard &c : screen.cards())
            seen << c.table + QLatin1Char(' ') + c.departmentName;
        QCOMPARE(seen, (QStringList{QStringLiteral("A03 厨房"), QStringLiteral("A01 厨房"), QStringLiteral("A01 吧台")}));
        {
            cy::test::CountStatements counted(s.db.db());
            QVERIFY(!screen.refresh({kHot, kBarDept}));
            QCOMPARE(counted.count, s.db->isSqlite() ? 1 : 0);
        }
        // Another till orders and places.
        std::unique_ptr<Database> other = s.db.openSecond();
        OrderingService(*other, s.clock, s.session).orderDish(QStringLiteral("A05"), kChicken);
        KitchenTicketService(*other, s.clock, s.session, s.ini, s.printers.devices()).place(QStringLiteral("A05"));
        QVERIFY(screen.refresh({kHot, kBarDept}));
        QCOMPARE(screen.cards().size(), 4);
        QCOMPARE(screen.cards().last().table, QStringLiteral("A05"));
        // A department switched back to paper leaves the screens.
        s.setMode(kBarDept, 0);
        QVERIFY(screen.refresh({kHot, kBarDept}));
        QCOMPARE(screen.cards().size(), 3);
    }

    // A dish done stays on its card marked; the whole card done goes; of two screens marking one
    // card, one claims it and the other claims nothing; recall brings it back; a line moved or
    // settled meanwhile is not claimed.
    void doneIsAClaim()
    {
        Screens s;
        s.setMode(kHot, 1);
        const qint64 chicken = s.order(QStringLiteral("A01"), kChicken);
        const qint64 cucumber = s.order(QStringLiteral("A01"), kCucumber);
        s.kitchen().place(QStringLiteral("A01"));
        KitchenDisplayService one(s.db.db(), s.clock, s.session);
        std::unique_ptr<Database> other = s.db.openSecond();
        KitchenDisplayService two(*other, s.clock, s.session);
        QVERIFY(one.refresh({kHot}));
        QVERIFY(two.refresh({kHot}));

        const auto d1 = one.markDone({{chicken, QStringLiteral("A01")}});
        QCOMPARE(d1.ids, QList<qint64>{chicken});
        QVERIFY(one.refresh({kHot}));
        QCOMPARE(one.cards().size(), 1);
        QVERIFY(one.cards().first().lines.first().done);
        QCOMPARE(one.cards().first().openLineIds(), QList<qint64>{cucumber});

        // Both screens tap the card: the second finds nothing left to claim.
        const auto won = one.markDone({{cucumber, QStringLiteral("A01")}});
        const auto lost = two.markDone({{chicken, QStringLiteral("A01")}, {cucumber, QStringLiteral("A01")}});
        QCOMPARE(won.ids, QList<qint64>{cucumber});
        QVERIFY(lost.ids.isEmpty());
        QVERIFY(two.refresh({kHot}));
        QVERIFY(two.cards().first().visibleLines(s.clock.now()).isEmpty());
        QCOMPARE(s.count(QStringLiteral("select count(*) from dcqrjl where wcsj is not null and wcczy = :czy"),
                         {{"czy", s.session.op().name}}),
                 qint64(2));

        // Recall of the last card brings back its dish; the other screen's empty claim brings back nothing.
        QCOMPARE(two.recall(lost), 0);
        QCOMPARE(one.recall(won), 1);
        QVERIFY(one.refresh({kHot}));
        QCOMPARE(one.cards().first().openLineIds(), QList<qint64>{cucumber});

        // Moved to another table before the tap: not claimed, and the dish says where it went;
        // the card's table changes once all its dishes went there.
        s.db->exec(QStringLiteral("update dcqrjl set ct_th = :to where ID = :id"), {{"to", QStringLiteral("A05")}, {"id", cucumber}});
        QVERIFY(one.markDone({{cucumber, QStringLiteral("A01")}}).ids.isEmpty());
        QVERIFY(one.refresh({kHot}));
        QCOMPARE(one.cards().first().currentTable(), QStringLiteral("A01"));
        QCOMPARE(one.cards().first().lines.last().table, QStringLiteral("A05"));
        s.db->exec(QStringLiteral("update dcqrjl set ct_th = :to where ID = :id"), {{"to", QStringLiteral("A05")}, {"id", chicken}});
        QVERIFY(one.refresh({kHot}));
        QCOMPARE(one.cards().first().currentTable(), QStringLiteral("A05"));
        // Settled (gone from the table): nothing to claim, no error.
        s.db->exec(QStringLiteral("delete from dcqrjl where ID = :id"), {{"id", cucumber}});
        QVERIFY(one.markDone({{cucumber, QStringLiteral("A05")}}).ids.isEmpty());
        QVERIFY(one.refresh({kHot}));
        QVERIFY(one.cards().isEmpty() || one.cards().first().visibleLines(s.clock.now()).isEmpty());
    }

    // The colours by the department's minutes, with a fixed clock.
    void waitingColours_data()
    {
        QTest::addColumn<int>("amber");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("expected");
        QTest::newRow("defaults, fresh") << 0 << 0 << 14 << int(Waiting::Normal);
        QTest::newRow("defaults, 15") << 0 << 0 << 15 << int(Waiting::Amber);
        QTest::newRow("defaults, 24") << 0 << 0 << 24 << int(Waiting::Amber);
        QTest::newRow("defaults, 25") << 0 << 0 << 25 << int(Waiting::Red);
        QTest::newRow("5/8, 4") << 5 << 8 << 4 << int(Waiting::Normal);
        QTest::newRow("5/8, 5") << 5 << 8 << 5 << int(Waiting::Amber);
        QTest::newRow("5/8, 9") << 5 << 8 << 9 << int(Waiting::Red);
    }
    void waitingColours()
    {
        QFETCH(int, amber);
        QFETCH(int, red);
        QFETCH(int, minutes);
        QFETCH(int, expected);
        Screens s;
        s.setMode(kHot, 1);
        if (amber)
            s.db->exec(QStringLiteral("update zzbmb set yjfz = :a, csfz = :r where bmbh = :bh"),
                       {{"a", amber}, {"r", red}, {"bh", kHot}});
        s.order(QStringLiteral("A01"), kChicken);
        s.kitchen().place(QStringLiteral("A01"));
        KitchenDisplayService screen(s.db.db(), s.clock, s.session);
        screen.refresh({kHot});
        const QDateTime later = s.clock.now().addSecs(minutes * 60 + 30);
        QCOMPARE(screen.cards().first().waitingMinutes(later), minutes);
        QCOMPARE(int(screen.waiting(screen.cards().first(), later)), expected);
    }

    // A dish returned after it was sent stays struck through for a minute, then goes; a part
    // returned leaves the rest to make. Hurry and notices show on the card.
    void returnsHurryAndNotices()
    {
        Screens s;
        s.setMode(kHot, 1);
        const qint64 chicken = s.order(QStringLiteral("A01"), kChicken);
        const qint64 cucumber = s.order(QStringLiteral("A01"), kCucumber);
        OrderingService(s.db.db(), s.clock, s.session).raiseQuantity(cucumber);
        s.kitchen().place(QStringLiteral("A01"));
        s.clock.advanceSecs(300);
        DishOperationsService dishes(s.db.db(), s.clock, s.session);
        dishes.returnDish(chicken, QStringLiteral("1"), QStringLiteral("客人不要了"));
        dishes.returnDish(cucumber, QStringLiteral("1"), QStringLiteral("客人不要了"));
        dishes.setTick(cucumber, true);
        s.kitchen().markHurried(QStringLiteral("A01"));
        QCOMPARE(s.kitchen().notice(QStringLiteral("A01"), kCucumber, QStringLiteral("少放辣")).text(), QString());

        KitchenDisplayService screen(s.db.db(), s.clock, s.session);
        QVERIFY(screen.refresh({kHot}));
        const KitchenCard card = screen.cards().first();
        QVERIFY(card.hurried());
        const QList<KitchenCardLine> now = card.visibleLines(s.clock.now());
        QCOMPARE(now.size(), 2);
        QCOMPARE(now[0].quantity, Decimal());
        QCOMPARE(now[0].returned, Decimal(1));
        QCOMPARE(now[1].quantity, Decimal(1));
        QCOMPARE(now[1].returned, Decimal(1));
        QCOMPARE(now[1].notices, QStringLiteral("少放辣"));
        const QList<KitchenCardLine> later = card.visibleLines(s.clock.now().addSecs(61));
        QCOMPARE(later.size(), 1);
        QCOMPARE(later[0].dishName, QStringLiteral("拍黄瓜"));
        QCOMPARE(later[0].returned, Decimal());
        QCOMPARE(card.openLineIds(), QList<qint64>{cucumber});
    }
};

CY_TEST_MAIN(TestKitchenDisplay)
#include "tst_kitchendisplay.moc"
