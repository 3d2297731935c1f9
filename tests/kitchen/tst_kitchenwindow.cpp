// The kitchen screen's window: another program orders and places, and the card shows within a
// second; a dish tapped is done and the front desk's order list marks it; the card's header
// takes the whole card, "撤回" brings it back; the waiting colours with a fixed clock; a returned
// dish struck through for its minute; and a screen left open reads nothing while nothing changes.

#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"
#include "fixtures/till.h"

#include "kitchen/kitchenwindow.h"

#include "sales/dishoperationsservice.h"
#include "sales/kitchenticketservice.h"
#include "sales/orderingservice.h"
#include "sales/tablemapservice.h"

#include "core/database.h"
#include "core/operatorservice.h"
#include "print/billsettings.h"
#include "print/recordingprintdevice.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace cy;

namespace {

const QString kHot = QStringLiteral("zz0001"); // 厨房
const QString kChicken = QStringLiteral("0007"); // 宫保鸡丁
const QString kCucumber = QStringLiteral("0001"); // 拍黄瓜
const char kHelperDb[] = "CYGL_KITCHEN_HELPER_DB";

PrintDeviceFactory recording()
{
    return [] { return std::unique_ptr<PrintDevice>(std::make_unique<RecordingPrintDevice>()); };
}

// The front desk of another program: orders a dish for a table and presses "下 单".
int actAsFrontDesk()
{
    const QString where = qEnvironmentVariable(kHelperDb);
    const DbConfig config = cy::test::engineUnderTest() == Engine::Sqlite ? DbConfig::sqlite(where)
                                                                          : cy::test::serverConfig(where);
    Database db(config);
    db.open();
    Session session(Program::Kitchen);
    session.setOperator(*OperatorService(db).findByNumber(QStringLiteral("001")));
    SystemClock clock;
    OrderingService(db, clock, session).orderDish(QStringLiteral("A06"), kChicken);
    KitchenTicketService(db, clock, session, QString(), recording()).place(QStringLiteral("A06"));
    return 0;
}

struct Screen : cy::test::Till
{
    Screen()
    {
        db->exec(QStringLiteral("update zzbmb set cdfs = 1 where bmbh = :bh"), {{"bh", kHot}});
        ctx.setPrintDevices(recording());
    }
    qint64 orderAndPlace(const QString &table, const QString &dish)
    {
        const qint64 id = OrderingService(db.db(), clock, session).orderDish(table, dish);
        KitchenTicketService(db.db(), clock, session, QString(), recording()).place(table);
        return id;
    }
    QList<QFrame *> cards(KitchenWindow &w)
    {
        return w.findChildren<QFrame *>(QStringLiteral("card"));
    }
};

} // namespace

class TestKitchenWindow : public QObject
{
    Q_OBJECT

private slots:
    // A program of its own orders and places: the card shows within a second, read by the
    // screen's own timer.
    void placedElsewhereShowsWithinASecond()
    {
        Screen s;
        KitchenWindow w(s.ctx, {kHot});
        w.show();
        QVERIFY(s.cards(w).isEmpty());
        QProcess frontDesk;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kHelperDb), s.db.config().engine == Engine::Sqlite ? s.db.config().sqlitePath
                                                                                            : s.db.config().name);
        frontDesk.setProcessEnvironment(env);
        frontDesk.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(frontDesk.waitForFinished(30000));
        QCOMPARE(frontDesk.exitCode(), 0);
        QElapsedTimer since;
        since.start();
        QTRY_COMPARE_WITH_TIMEOUT(s.cards(w).size(), 1, 1000);
        QVERIFY(since.elapsed() <= 1000);
        QCOMPARE(s.cards(w).first()->property("table").toString(), QStringLiteral("A06"));
    }

    // Done, recall, the front desk's mark, and nothing read while nothing changes.
    void doneAndRecall()
    {
        Screen s;
        const qint64 chicken = s.orderAndPlace(QStringLiteral("A01"), kChicken);
        s.clock.advanceSecs(60);
        const qint64 cucumber = s.orderAndPlace(QStringLiteral("A01"), kCucumber);
        KitchenWindow w(s.ctx, {kHot});
        w.resize(1280, 800);
        w.show();
        QCOMPARE(s.cards(w).size(), 2); // two sendings of the table: two cards
        {
            cy::test::CountStatements counted(s.db.db());
            for (int i = 0; i < 5; ++i)
                w.tick();
            QCOMPARE(counted.count, s.db->isSqlite() ? 5 : 0);
        }

        auto *dish = w.findChild<QPushButton *>(QStringLiteral("dish_%1").arg(chicken));
        QVERIFY(dish);
        dish->click();
        // Its card had only that dish: it goes.
        QCOMPARE(s.cards(w).size(), 1);
        const QList<OrderLine> lines = TableMapService::orderLinesOf(s.db.db(), QStringLiteral("A01"));
        QCOMPARE(lines.first().dishNameMarked(), QStringLiteral("宫保鸡丁（已出菜）"));
        QCOMPARE(lines.last().dishNameMarked(), QStringLiteral("拍黄瓜"));

        auto *recall = w.findChild<QPushButton *>(QStringLiteral("recall"));
        QVERIFY(recall->isEnabled());
        recall->click();
        QCOMPARE(s.cards(w).size(), 2);
        QVERIFY(!recall->isEnabled());

        // The whole card by its header.
        w.findChildren<QPushButton *>(QStringLiteral("cardHeader")).last()->click();
        QCOMPARE(s.cards(w).size(), 1);
        QCOMPARE(w.recallsLeft(), 1);
        QVERIFY(TableMapService::orderLinesOf(s.db.db(), QStringLiteral("A01")).last().done);
        Q_UNUSED(cucumber);
    }

    // Amber after 15 minutes and red after 25 (the department's defaults), with the clock alone;
    // a returned dish struck through for a minute.
    void coloursAndReturns()
    {
        Screen s;
        const qint64 chicken = s.orderAndPlace(QStringLiteral("A02"), kChicken);
        KitchenWindow w(s.ctx, {kHot});
        w.show();
        QCOMPARE(s.cards(w).first()->property("waiting").toString(), QStringLiteral("normal"));
        s.clock.advanceSecs(15 * 60);
        w.tick();
        QCOMPARE(s.cards(w).first()->property("waiting").toString(), QStringLiteral("amber"));
        s.clock.advanceSecs(10 * 60);
        w.tick();
        QCOMPARE(s.cards(w).first()->property("waiting").toString(), QStringLiteral("red"));

        DishOperationsService(s.db.db(), s.clock, s.session).returnDish(chicken, QStringLiteral("1"), QStringLiteral("客人不要了"));
        w.tick();
        auto *struck = w.findChild<QLabel *>(QStringLiteral("returned_%1").arg(chicken));
        QVERIFY(struck);
        QVERIFY(struck->font().strikeOut());
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("dish_%1").arg(chicken)));
        s.clock.advanceSecs(61);
        w.tick();
        QVERIFY(s.cards(w).isEmpty());
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kHelperDb)) {
        QCoreApplication app(argc, argv);
        try {
            return actAsFrontDesk();
        } catch (...) {
            return 3;
        }
    }
    QApplication app(argc, argv);
    if (!cy::test::engineAvailable()) {
        if (qEnvironmentVariableIntValue("CYGL_TEST_REQUIRE_PG")) {
            std::fprintf(stderr, "PostgreSQL is required but CYGL_TEST_PG_HOST is not set\n");
            return 1;
        }
        std::fprintf(stderr, "no PostgreSQL server configured: skipped\n");
        return 77;
    }
    TestKitchenWindow tc;
    QTEST_SET_MAIN_SOURCE_PATH
    const int rc = QTest::qExec(&tc, argc, argv);
    cy::test::dropServerTemplates();
    return rc;
}

#include "tst_kitchenwindow.moc"
