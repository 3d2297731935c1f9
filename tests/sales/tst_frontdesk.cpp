// The front desk without a window: what a click on a table in each state means, the pop-up
// menu's items and the states they are on in, the buttons' guards and switches, and the map
// shown again when another till changes it.

#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"
#include "fixtures/till.h"

#include "sales/displaysettings.h"
#include "sales/frontdesk.h"
#include "sales/openingservice.h"
#include "sales/tableoperationsservice.h"

#include "core/database.h"
#include "core/lookups.h"
#include "core/switches.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTest>

using namespace cy;
using namespace cy::test;
using Decision = FrontDesk::Decision;

Q_DECLARE_METATYPE(cy::TableState)
Q_DECLARE_METATYPE(cy::Command)

namespace {

// This is the refusal text that every right check in these tables expects when the operator lacks
// the needed code.
const QString kNoRight = QStringLiteral("你没有该项操作的权限。");

// The rights an operator holds, by code.
FrontDesk::Rights holding(const QStringList &codes)
{
    // The list is captured by value, so the predicate stays usable after the row's QStringList has
    // gone. A code counts as held only when it appears exactly in the list.
    return [codes](const QString &code) { return codes.contains(code); };
}

// DeskTill is a Till with a FrontDesk over its database, clock, session and paths. The base Till
// is constructed before this member, so those parts already exist when the desk is built.
struct DeskTill : Till
{
    using Till::Till;
    FrontDesk desk{db.db(), clock, session, paths};
};

} // namespace

// The decide* functions are static and are checked straight from data rows. The tests from
// switchesTurnButtonsOff on go through a DeskTill and its database.
class TestFrontDesk : public QObject
{
    Q_OBJECT

private slots:
    void clickOnATable_data()
    {
        QTest::addColumn<TableState>("state");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("refusal");
        const QStringList all = {"sy_kd", "sy_dd"};
        QTest::newRow("idle opens") << TableState::Idle << all << Command::OpenTable << QString();
        QTest::newRow("idle without sy_kd") << TableState::Idle << QStringList{"sy_dd"} << Command::None << kNoRight;
        QTest::newRow("reserved opens the booking") << TableState::Reserved << all << Command::OpenReservation << QString();
        QTest::newRow("reserved without sy_kd") << TableState::Reserved << QStringList{"sy_dd"} << Command::None << kNoRight;
        QTest::newRow("occupied orders") << TableState::Occupied << all << Command::EnterMenu << QString();
        QTest::newRow("occupied without sy_dd") << TableState::Occupied << QStringList{"sy_kd"} << Command::None << kNoRight;
        // A click on an Ordering table yields no command and no refusal. The table only becomes
        // current.
        QTest::newRow("ordering is only made current") << TableState::Ordering << all << Command::None << QString();
        // A settled table is cleared even with an empty rights list, so this path checks no right.
        QTest::newRow("settled is cleared, no right asked") << TableState::Settled << QStringList() << Command::ClearTable
                                                          << QString();
        // A click on a table in an unknown state gives an empty decision: nothing is run and
        // nothing is shown.
        QTest::newRow("unknown state") << TableState::Unknown << all << Command::None << QString();
    }
    void clickOnATable()
    {
        QFETCH(TableState, state);
        QFETCH(QStringList, rights);
        QFETCH(Command, command);
        QFETCH(QString, refusal);
        // Both the command and the refusal text must match. An empty refusal means the operator is
        // told nothing.
        QCOMPARE(FrontDesk::decideClick(state, holding(rights)), (Decision{command, refusal}));
    }

    // The pop-up menu's items against the states they are enabled in ("-" for no current table).
    void popupItemsAreOnByState_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("onIn");
        // Each digit is a state code as tableStateCode gives it. "014" means the item is on for
        // Idle, Reserved and Settled (codes 0, 1 and 4) and off for Occupied and Ordering.
        const QList<std::pair<const char *, const char *>> table = {
            {"开单", "014"},     {"点单", "23"},     {"预订", "04"},     {"结账", "3"},
            {"清台", "4"},       {"退台", "2"},      {"下单记录", "23"}, {"更换台号", "13"},
            {"修改登记", "12"}, {"合并账单", "3"}, {"拆分账单", "3"},
        };
        for (const auto &[item, onIn] : table)
            QTest::newRow(item) << QString::fromUtf8(item) << QString::fromLatin1(onIn);
    }
    void popupItemsAreOnByState()
    {
        QFETCH(QString, item);
        QFETCH(QString, onIn);
        const auto &items = FrontDesk::popupItems();
        // The entry is found by its UTF-8 text, so an item whose text changes fails the QVERIFY
        // below instead of being skipped.
        const auto entry = std::find_if(items.cbegin(), items.cend(),
                                        [&](const FrontDesk::Entry &e) { return QString::fromUtf8(e.text) == item; });
        QVERIFY(entry != items.cend());
        // For example, with "3" an item is on only for Ordering and off for the other four states.
        for (TableState s : kTableStates)
            QCOMPARE(FrontDesk::enabledIn(*entry, s), onIn.contains(tableStateCode(s)));
        // With no current table every item is off, whatever its states.
        QVERIFY(!FrontDesk::enabledIn(*entry, std::nullopt));
    }

    // decideItem differs from a click. An item used on a state it does not fit gives a
    // state-specific refusal, and 开单 on a reserved table turns into OpenReservation.
    void popupItemDecisions_data()
    {
        QTest::addColumn<Command>("item");
        QTest::addColumn<TableState>("state");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("refusal");
        const QStringList all = {"sy_kd", "sy_dd"};
        QTest::newRow("开单 on idle") << Command::OpenTable << TableState::Idle << all << Command::OpenTable << QString();
        QTest::newRow("开单 on reserved") << Command::OpenTable << TableState::Reserved << all << Command::OpenReservation
                                        << QString();
        QTest::newRow("开单 without sy_kd") << Command::OpenTable << TableState::Idle << QStringList() << Command::None
                                          << kNoRight;
        QTest::newRow("开单 on occupied") << Command::OpenTable << TableState::Occupied << all << Command::None
                                        << QStringLiteral("该餐台已占用，请重新选台。");
        QTest::newRow("开单 on ordering") << Command::OpenTable << TableState::Ordering << all << Command::None
                                        << QStringLiteral("该餐台已使用，请重新选台。");
        // 开单 on a settled table is refused silently, with no text, unlike the occupied and
        // ordering cases above.
        QTest::newRow("开单 on settled") << Command::OpenTable << TableState::Settled << all << Command::None << QString();
        QTest::newRow("点单 on idle") << Command::EnterMenu << TableState::Idle << all << Command::None
                                    << QStringLiteral("该餐台还未开单，请重新选台。");
        QTest::newRow("点单 on settled") << Command::EnterMenu << TableState::Settled << all << Command::None
                                       << QStringLiteral("该餐台还未开单，请重新选台。");
        QTest::newRow("点单 on reserved") << Command::EnterMenu << TableState::Reserved << all << Command::None
                                        << QStringLiteral("该餐台客人未到，请重新选台。");
        QTest::newRow("点单 on ordering") << Command::EnterMenu << TableState::Ordering << all << Command::EnterMenu
                                        << QString();
        QTest::newRow("点单 without sy_dd") << Command::EnterMenu << TableState::Occupied << QStringList{"sy_kd"}
                                          << Command::None << kNoRight;
        // 清台 and 退台 pass with no rights at all.
        QTest::newRow("清台") << Command::ClearTable << TableState::Settled << QStringList() << Command::ClearTable
                            << QString();
        QTest::newRow("退台") << Command::CancelTable << TableState::Occupied << QStringList() << Command::CancelTable
                            << QString();
        // 预订 takes a new booking for the table, which needs sy_yd, not sy_kd.
        QTest::newRow("预订 on idle") << Command::Reserve << TableState::Idle << QStringList{"sy_yd"} << Command::Reserve
                                    << QString();
        // The operator holds sy_kd and sy_dd but not sy_yd, so the 预订 item is refused for lack of
        // a right.
        QTest::newRow("预订 without sy_yd") << Command::Reserve << TableState::Settled << all << Command::None << kNoRight;
    }
    void popupItemDecisions()
    {
        QFETCH(Command, item);
        QFETCH(TableState, state);
        QFETCH(QStringList, rights);
        QFETCH(Command, command);
        QFETCH(QString, refusal);
        QCOMPARE(FrontDesk::decideItem(item, state, holding(rights)), (Decision{command, refusal}));
    }

    // decideButton takes whether a table is current and whether an order line is selected, along
    // with the rights.
    void buttonGuards_data()
    {
        QTest::addColumn<Command>("button");
        QTest::addColumn<bool>("hasTable");
        QTest::addColumn<bool>("hasLine");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("refusal");
        const QStringList all = {"sy_dd", "xt_dy"};
        // 点 单 passes with neither a table nor a line, so this button has no table guard, only its
        // right.
        QTest::newRow("点 单") << Command::EnterMenu << false << false << all << Command::EnterMenu << QString();
        QTest::newRow("点 单 without sy_dd") << Command::EnterMenu << true << true << QStringList() << Command::None
                                           << kNoRight;
        QTest::newRow("外 卖 without sy_dd") << Command::Takeout << false << false << QStringList() << Command::None
                                           << kNoRight;
        // The settings buttons need xt_dy even when a table and a line are present.
        QTest::newRow("小票设置 without xt_dy") << Command::BillSettings << true << true << QStringList{"sy_dd"}
                                               << Command::None << kNoRight;
        QTest::newRow("打印机 without xt_dy") << Command::PrinterSettings << true << true << QStringList{"sy_dd"}
                                            << Command::None << kNoRight;
        QTest::newRow("打印机") << Command::PrinterSettings << false << false << all << Command::PrinterSettings
                              << QString();
        // 知 会 needs the order list open with a line selected, and no right.
        QTest::newRow("知 会 without a line") << Command::Notice << true << false << QStringList() << Command::None
                                            << QString();
        QTest::newRow("知 会") << Command::Notice << true << true << QStringList() << Command::Notice << QString();
        // 结账 without a current table is refused silently. With a table it passes even with no line
        // selected.
        QTest::newRow("结账 without a table") << Command::Checkout << false << false << all << Command::None << QString();
        QTest::newRow("结账") << Command::Checkout << true << false << all << Command::Checkout << QString();
        QTest::newRow("账 单 without a table") << Command::BillDetails << false << false << all << Command::None
                                             << QString();
        // The quantity buttons need a selected line and are refused silently without one.
        QTest::newRow("▲ without a line") << Command::RaiseQuantity << true << false << all << Command::None << QString();
        QTest::newRow("▼") << Command::LowerQuantity << true << true << all << Command::LowerQuantity << QString();
        QTest::newRow("预 订") << Command::Reserve << true << false << QStringList{"sy_yd"} << Command::Reserve
                              << QString();
        QTest::newRow("预 订 without sy_yd") << Command::Reserve << true << false << all << Command::None << kNoRight;
        // 下 单 passes with no rights and no table; any checks are left to the handler it reaches.
        QTest::newRow("下 单 passes to its handler") << Command::PlaceOrder << false << false << QStringList()
                                                   << Command::PlaceOrder << QString();
    }
    void buttonGuards()
    {
        QFETCH(Command, button);
        QFETCH(bool, hasTable);
        QFETCH(bool, hasLine);
        QFETCH(QStringList, rights);
        QFETCH(Command, command);
        QFETCH(QString, refusal);
        QCOMPARE(FrontDesk::decideButton(button, hasTable, hasLine, holding(rights)), (Decision{command, refusal}));
    }

    // The table and dish operations before their windows open. Situation columns: table,
    // takeout, state ("-" none), in a group, list has lines, line selected, line is a gift.
    void operationGuards_data()
    {
        QTest::addColumn<Command>("button");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("refusal");
        const QStringList gj = {"sy_gj"};
        // 分 台 gives this text both outside a group and without a table. Other refusals here are
        // silent.
        const QString noGroup = QStringLiteral("该餐台没有关联台号，请重新选择。");
        // "t k s g l s f": table, takeout, state, group, lines, selected, gift.
        QTest::newRow("转 台 with a line") << Command::Transfer << "1 0 3 0 1 1 0" << gj << Command::Transfer << QString();
        // 转 台 is refused on an occupied table whose list has no lines.
        QTest::newRow("转 台 with an empty list") << Command::Transfer << "1 0 2 0 0 0 0" << gj << Command::None << QString();
        QTest::newRow("换 台") << Command::ChangeTable << "1 0 3 0 1 1 0" << gj << Command::ChangeTable << QString();
        // In takeout the table operations (换 台, 并 台, 分 台) are refused even with lines and a
        // selected line.
        QTest::newRow("换 台 in takeout") << Command::ChangeTable << "1 1 - 0 1 1 0" << gj << Command::None << QString();
        QTest::newRow("换 台 without a table") << Command::ChangeTable << "0 0 - 0 0 0 0" << gj << Command::None << QString();
        // Of the states shown, 并 台 passes only on an occupied table (code 2). Idle (0) and settled
        // (4) are refused silently.
        QTest::newRow("并 台 on an idle table") << Command::MergeTables << "1 0 0 0 0 0 0" << gj << Command::None << QString();
        QTest::newRow("并 台 on a settled table") << Command::MergeTables << "1 0 4 0 0 0 0" << gj << Command::None << QString();
        QTest::newRow("并 台 on an occupied table") << Command::MergeTables << "1 0 2 0 0 0 0" << gj << Command::MergeTables
                                                 << QString();
        QTest::newRow("并 台 in takeout") << Command::MergeTables << "1 1 - 0 1 1 0" << gj << Command::None << QString();
        QTest::newRow("分 台 in a group") << Command::SplitTable << "1 0 3 1 1 1 0" << gj << Command::SplitTable << QString();
        QTest::newRow("分 台 in no group") << Command::SplitTable << "1 0 3 0 1 1 0" << gj << Command::None << noGroup;
        QTest::newRow("分 台 without a table") << Command::SplitTable << "0 0 - 0 0 0 0" << gj << Command::None << noGroup;
        QTest::newRow("分 台 in takeout") << Command::SplitTable << "1 1 - 0 1 1 0" << gj << Command::None << QString();
        QTest::newRow("退 台") << Command::DropOrder << "1 0 3 0 1 1 0" << gj << Command::DropOrder << QString();
        QTest::newRow("退 台 without a table") << Command::DropOrder << "0 0 - 0 0 0 0" << gj << Command::None << QString();
        QTest::newRow("退 菜") << Command::ReturnDish << "1 0 3 0 1 1 0" << gj << Command::ReturnDish << QString();
        // A gift line can be neither returned nor repriced, even by an operator holding sy_gj.
        QTest::newRow("退 菜 on a gift") << Command::ReturnDish << "1 0 3 0 1 1 1" << gj << Command::None << QString();
        QTest::newRow("赠送") << Command::Gift << "1 0 3 0 1 1 0" << gj << Command::Gift << QString();
        QTest::newRow("赠送 without lines") << Command::Gift << "1 0 2 0 0 0 0" << gj << Command::None << QString();
        QTest::newRow("改 价 without sy_gj") << Command::Reprice << "1 0 3 0 1 1 0" << QStringList() << Command::None
                                           << kNoRight;
        QTest::newRow("改 价 on a gift") << Command::Reprice << "1 0 3 0 1 1 1" << gj << Command::None << QString();
        QTest::newRow("改 价") << Command::Reprice << "1 0 3 0 1 1 0" << gj << Command::Reprice << QString();
        // 催 菜 passes with lines but no selected line, so it needs no selection.
        QTest::newRow("催 菜") << Command::Hurry << "1 0 3 0 1 0 0" << gj << Command::Hurry << QString();
    }
    void operationGuards()
    {
        QFETCH(Command, button);
        QFETCH(QString, situation);
        QFETCH(QStringList, rights);
        QFETCH(Command, command);
        QFETCH(QString, refusal);
        // The string splits into seven fields in the column order. With "1 0 3 0 1 1 0" there is a
        // table, it is not takeout, the state is Ordering, it is in no group, and a non-gift line
        // is selected.
        const QStringList f = situation.split(QLatin1Char(' '));
        FrontDesk::Situation s;
        s.hasTable = f[0] == "1";
        s.takeout = f[1] == "1";
        // A "-" leaves s.state as the Situation sets it by default. Any other field is read
        // through tableState.
        if (f[2] != "-")
            s.state = tableState(f[2]);
        s.inGroup = f[3] == "1";
        s.hasLines = f[4] == "1";
        s.hasLine = f[5] == "1";
        s.lineIsGift = f[6] == "1";
        QCOMPARE(FrontDesk::decideOperation(button, s, holding(rights)), (Decision{command, refusal}));
    }

    // zscz and updj enable their buttons when on. fastmode works the other way and disables 选 台
    // when on.
    void switchesTurnButtonsOff_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Command>("button");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("赠送 with zscz") << "zscz" << Command::Gift << true << true;
        QTest::newRow("赠送 without zscz") << "zscz" << Command::Gift << false << false;
        QTest::newRow("改 价 with updj") << "updj" << Command::Reprice << true << true;
        QTest::newRow("改 价 without updj") << "updj" << Command::Reprice << false << false;
        QTest::newRow("选 台 in fast-food mode") << "fastmode" << Command::SelectTables << true << false;
        QTest::newRow("选 台 otherwise") << "fastmode" << Command::SelectTables << false << true;
    }
    void switchesTurnButtonsOff()
    {
        QFETCH(QString, code);
        QFETCH(Command, button);
        QFETCH(bool, on);
        QFETCH(bool, enabled);
        DeskTill t;
        // The switch is written before start(), so the desk starts with it already set.
        cy::test::setSwitch(t.db.db(), code, on);
        t.desk.start();
        QCOMPARE(t.desk.enabled(button), enabled);
        // Checkout stays enabled whichever switch is set, so each switch reaches only its own
        // button.
        QVERIFY(t.desk.enabled(Command::Checkout));
    }

    // Without a button-look row the map draws with the settings windows' defaults, the values
    // those windows show and save.
    void mapDrawsWithTheSettingsDefaults()
    {
        DeskTill t;
        // Deleting the rows of ctcdwg leaves no button-look row. reloadDisplay then has to fall
        // back to defaults.
        t.db->exec(QStringLiteral("delete from ctcdwg"));
        t.desk.reloadDisplay();
        const DisplaySettings::Values defaults;
        const FrontDesk::Display &d = t.desk.display();
        QCOMPARE((QList<int>{d.buttonWidth, d.buttonHeight, d.dishColumns, d.dishFontSize}),
                 (QList<int>{defaults.tableWidth, defaults.tableHeight, defaults.dishColumns, defaults.dishFontSize}));
        // This pins the defaults to their numbers as well, so changing them on one side only fails
        // one of these two checks.
        QCOMPARE((QList<int>{d.buttonWidth, d.buttonHeight, d.dishColumns, d.dishFontSize}), (QList<int>{100, 80, 6, 12}));
    }

    // A click makes the table current and shown before it is decided on, with the operator's
    // rights as the database holds them.
    void clickReadsTheTableAndTheRights()
    {
        // The till works as operator 002, whose rights rows in passxm are changed below.
        DeskTill t(QStringLiteral("002"));
        QString shownTable;
        FrontDesk::Facts facts;
        connect(&t.desk, &FrontDesk::linesChanged, this, [&](const QString &table, const QList<OrderLine> &, qint64) {
            shownTable = table;
        });
        connect(&t.desk, &FrontDesk::factsChanged, this, [&](const FrontDesk::Facts &f) { facts = f; });

        // A01 is idle and 002 holds sy_kd, so the click opens it.
        QCOMPARE(t.desk.click(QStringLiteral("A01")), (Decision{Command::OpenTable, {}}));
        t.db->exec(QStringLiteral("update passxm set qx = :n where BH = '002' and xmbh = 'sy_kd'"), {{"n", false}});
        // The same click is now refused. The right is read from the database on each click, not
        // kept from the first.
        QCOMPARE(t.desk.click(QStringLiteral("A01")), (Decision{Command::None, kNoRight}));
        // A02 is in Ordering, so the decision is empty, yet A02 still becomes current.
        // linesChanged and factsChanged are sent for it.
        QCOMPARE(t.desk.click(demo::A02.number), Decision());
        QCOMPARE(t.desk.table(), demo::A02.number);
        QCOMPARE(shownTable, demo::A02.number);
        QCOMPARE(facts.table, QStringLiteral("T-A02"));
        QCOMPARE(facts.guests, QStringLiteral("3 人"));
        // choose works on the current table. Checkout passes because A02 is in Ordering.
        QCOMPARE(t.desk.choose(Command::Checkout), (Decision{Command::Checkout, {}}));
        QCOMPARE(t.desk.currentState(), std::optional<TableState>(TableState::Ordering));
    }

    // The map is read again within a watch after another till's change, and only then.
    void anotherTillsChangeIsSeen()
    {
        DeskTill t;
        int changes = 0;
        QHash<QString, TableState> states;
        QHash<QString, TableState> changed;
        // Each emission is counted. changed keeps only the latest batch, while states gathers
        // every batch.
        connect(&t.desk, &FrontDesk::mapChanged, this, [&](const QHash<QString, TableState> &s, const StatusCounts &, bool) {
            ++changes;
            changed = s;
            states.insert(s);
        });
        // The first watch hands on the whole map once.
        t.desk.watch();
        QCOMPARE(changes, 1);
        QCOMPARE(states.value(demo::A02.number), TableState::Ordering);
        // On a server the change is seen as soon as the server's notice of the commit arrives.
        t.openOnAnotherTill(QStringLiteral("A01"));
        // The notice of the other till's commit arrives on its own time. Watch is therefore polled
        // every 5 ms for up to 5000 ms until a second emission comes.
        for (QDeadlineTimer deadline(5000); changes < 2 && !deadline.hasExpired(); QThread::msleep(5))
            t.desk.watch();
        QCOMPARE(changes, 2);
        QCOMPARE(states.value(QStringLiteral("A01")), TableState::Occupied);
        // Only what changed is handed on; a watch with nothing changed reads nothing.
        QCOMPARE(changed.keys(), QStringList{QStringLiteral("A01")});
        // A watch with nothing changed emits nothing, so the count stays at 2.
        t.desk.watch();
        QCOMPARE(changes, 2);
    }

    // An order for a table the cashier saw open, after another till moved its guests: refused
    // naming the new table, and the empty table is not opened again. Chosen again, the idle table
    // opens with its first dish as always.
    void orderAfterTheGuestsMoved()
    {
        DeskTill t;
        t.desk.click(demo::A02.number);
        // A second connection moves A02's guests to A06 while this desk still has A02 current and
        // believes it is open.
        TableOperationsService(*t.db.openSecond(), t.clock, t.session).change(demo::A02.number, QStringLiteral("A06"));
        QString refused;
        try {
            // The order is refused with a UserError whose text names A06. A02's status stays "0"
            // (Idle) rather than being reopened by the order.
            t.desk.orderDish(QStringLiteral("0001"));
        } catch (const UserError &e) {
            refused = e.text();
        }
        QCOMPARE(refused, QStringLiteral("该餐台的客人已换到 A06，请重新选台。"));
        QCOMPARE(t.status(demo::A02.number), QStringLiteral("0"));
        // After clicking A02 again the order goes through. The first dish sets the status to "3"
        // (Ordering) and gives one line.
        t.desk.click(demo::A02.number);
        t.desk.orderDish(QStringLiteral("0001"));
        QCOMPARE(t.status(demo::A02.number), QStringLiteral("3"));
        QCOMPARE(t.desk.lines().size(), 1);
    }

    // Counts that cannot be read are said to be unreadable, never shown as zeros.
    void unreadableCountsAreNotZeros()
    {
        DeskTill t;
        QString unreadable;
        int shown = 0;
        connect(&t.desk, &FrontDesk::countsUnreadable, this, [&](const QString &text) { unreadable = text; });
        connect(&t.desk, &FrontDesk::countsChanged, this, [&](const StatusCounts &) { ++shown; });
        {
            // With a statement made to fail, updateCounts sends countsUnreadable with the failure
            // text and sends no countsChanged. Zeros are therefore never shown.
            cy::test::FailStatement fail(t.db.db(), 1);
            t.desk.updateCounts();
        }
        QCOMPARE(shown, 0);
        QVERIFY(unreadable.contains(QStringLiteral("simulated failure")));
        // Once the FailStatement is gone, the counts are read and countsChanged is sent once.
        t.desk.updateCounts();
        QCOMPARE(shown, 1);
    }
};

CY_TEST_MAIN(TestFrontDesk)
#include "tst_frontdesk.moc"
