#pragma once

// What the front desk's main window works on, without the window: the current table, the mode
// (the map, the menu, takeout) and the selected order line; what a click on a table, a pop-up
// item or a button means, as a command the window carries out or a refusal it shows; which
// buttons the switches turn off; and the map's timers. It reads and writes through the services
// and tells the window what changed by signals. What fails when the window asks is thrown
// (UserError, DbError) to the window; a refresh or a timer's work that fails is told by a signal.

#include "dishoperationsservice.h"
#include "kitchenticketservice.h"
#include "menuservice.h"
#include "orderline.h"
#include "tablemapservice.h"
#include "tableoperationsservice.h"
#include "core/tablestate.h"

#include "core/apppaths.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace cy {

class Clock;
class Database;
class Session;

// Everything the window may be asked to do. The window carries out the commands it has a handler
// for and leaves the others without effect.
enum class Command {
    None,
    // a click on a table, and the table's pop-up menu
    OpenTable, OpenReservation, EnterMenu, ClearTable, Checkout, CancelTable, ServingRecords, Reserve,
    RenumberTable, EditRegistration, JoinBills, SplitBills,
    // the operation buttons
    PlaceOrder, Reprice, BillDetails, Notice, Transfer, ReturnDish, Hurry, ChangeTable, MergeTables,
    DropOrder, SplitTable, More,
    // the side buttons and the information panel
    Gift, SelectTables, RaiseQuantity, LowerQuantity, Takeout,
    // the header
    Notepad, Calculator, Help, Quit, Handover, Lock,
    // the system-functions window (更多)
    ManageReservations, ManageMembers, ChangePassword, TableButtons, MenuButtons, ReturnReasons, NoticeTexts,
    BillSettings, PrinterSettings,
    OpenDrawer,
};

class FrontDesk : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Tables, Menu, Takeout };

    // A button, a pop-up item or a menu entry: what it runs, its caption, its object name and,
    // for a pop-up item, the states of the current table it is enabled in.
    struct Entry
    {
        Command command;
        const char *text;
        const char *name;
        QList<TableState> enabledIn = {};
    };
    static const QList<Entry> &headerButtons();
    static const QList<Entry> &operationButtons();
    static const QList<Entry> &sideButtons();
    static const QList<Entry> &popupItems();
    // The buttons of the system-functions window that 更多 opens.
    static const QList<Entry> &systemFunctions();
    // A pop-up item for the current table in this state (none: no current table).
    static bool enabledIn(const Entry &item, std::optional<TableState> state);

    // What the window is to do: carry out the command, or show the refusal when there is one.
    struct Decision
    {
        Command command = Command::None;
        QString refusal;
        bool operator==(const Decision &) const = default;
    };
    // Whether the operator holds a right, by its code.
    using Rights = std::function<bool(const QString &code)>;

    // A click on a table in this state.
    static Decision decideClick(TableState state, const Rights &may);
    // A pop-up item chosen for a table in this state.
    static Decision decideItem(Command item, TableState state, const Rights &may);
    // A button: its right, and the current table or selected line it needs.
    static Decision decideButton(Command button, bool hasTable, bool hasLine, const Rights &may);

    // What the table and dish operations look at before their window opens.
    struct Situation
    {
        bool hasTable = false;
        bool takeout = false;
        std::optional<TableState> state;
        bool inGroup = false;    // the table's record names a main table
        bool hasLines = false;   // the order list has lines
        bool hasLine = false;    // a line is selected
        bool lineIsGift = false;
    };
    // 转 台, 换 台, 并 台, 分 台, 退 台, 退 菜, 赠送, 改 价 and 催 菜 in this situation.
    static Decision decideOperation(Command button, const Situation &situation, const Rights &may);

    // The information panel's lines.
    struct Facts
    {
        QString table; // "T-A02", "外卖", or empty
        QString guests = QStringLiteral("0");
        QString amount = QStringLiteral("0");
        QString openedAt = QStringLiteral("-");
        QString timeUsed = QStringLiteral("-");
        bool operator==(const Facts &) const = default;
    };
    // The sizes and colours the map and the menu panel are drawn with (ctcdwg).
    struct Display
    {
        int buttonWidth = 100;
        int buttonHeight = 72;
        int dishColumns = 5;
        int dishFontSize = 10;
        QString dishColour = QStringLiteral("clblue");
    };
    // What closing the program does about a copy of the database.
    enum class ExitBackup { None, Automatic, Ask };

    FrontDesk(Database &db, const Clock &clock, Session &session, const AppPaths &paths, QObject *parent = nullptr);
    ~FrontDesk() override;

    // The table every operation acts on: a table number, "外卖" in takeout, or empty before the
    // first click. It stays current after 选 台 clears the display.
    const QString &table() const { return m_table; }
    Mode mode() const { return m_mode; }
    // The order line selected in the list, 0 when none.
    qint64 selectedLine() const { return m_line; }
    void selectLine(qint64 id) { m_line = id; }
    // The order list's lines as last read.
    const QList<OrderLine> &lines() const { return m_lines; }
    // The selected line as the order list shows it; none when no line is selected.
    std::optional<OrderLine> selectedOrderLine() const;

    // Once the operator has logged in: reads the switches and the display settings and starts
    // the timers. In fast-food mode it goes straight to takeout.
    void start();
    bool fastMode() const { return m_fastMode; }
    const Display &display() const { return m_display; }
    // Reads the display settings again; the map and the menu use them the next time they build
    // their buttons.
    void reloadDisplay();
    // Whether a button is on: 赠送, 改 价 and 选 台 follow their switches, the others are on.
    bool enabled(Command button) const;

    // The table becomes current and shown; the decision is what its state asks for.
    Decision click(const QString &table);
    // A pop-up item for the current table as it is now.
    Decision choose(Command item);
    // A button, with the current table and line.
    Decision press(Command button) const;
    // The current table's state, read now; none without a current table.
    std::optional<TableState> currentState() const;
    // The table a pop-up menu is opened on becomes current, with its facts shown.
    void pointAt(const QString &table);

    // 选 台: the map, with the display cleared.
    void showMap();
    // 点 单: the menu (the right was asked for by press() or click()); in takeout it stays takeout.
    void enterMenu();
    // 外 卖: the menu for takeout.
    void startTakeout();

    void orderDish(const QString &dishCode);
    // ▲ and ▼ on the selected line (see OrderingService): a placed line grows by a new line, which
    // is then selected; a gift grows within a ceiling (ApprovalNeeded, then with the approval); a
    // placed line is lowered only as a return: lowerQuantity() then changes nothing and says so.
    void raiseQuantity(const std::optional<Approval> &approval = std::nullopt);
    enum class Lowered { Done, ReturnNeeded };
    Lowered lowerQuantity();
    // The current table, settled, becomes idle.
    void clearTable();
    bool hasOrderLines() const;
    qsizetype lineCount() const;
    // Cancels the current table (pop-up 退台); linesSeen: the lines the cashier was asked about.
    // False, with nothing cancelled, when that is no longer their number.
    bool cancelTable(qsizetype linesSeen);

    // The table and dish operations of the current table and line. Each shows its outcome: the
    // order list, the group and the map read again.
    Database &database() const { return m_db; }
    TableOperationsService tableOperations() const { return TableOperationsService(m_db, m_clock, m_session); }
    DishOperationsService dishOperations() const { return DishOperationsService(m_db, m_clock, m_session); }
    PhraseList phraseList(PhraseList::Kind kind) const { return PhraseList(m_db, kind); }
    // 转 台: the selected line to the target table.
    void transferLine(const QString &target);
    // 换 台: the current table to the idle target, which becomes the current table.
    void changeTable(const QString &target, const QString &seenStatus);
    // After a merge or split: the lines, the group and the map.
    void groupEdited();
    // The lines 退 台 asks about: the current table's as the order list shows them, and those of
    // the rest of its group as they are now.
    QList<OrderLine> linesToDrop() const;
    // 退 台: the current table, or its whole group, with exactly the lines asked about; throws
    // LinesChanged (after showing the lines as they are) when the lines are not those any more.
    // The kitchen then gets a cancel ticket for what it already had; returns how those went.
    KitchenReport dropOrder(const QList<OrderLine> &seen);
    // 退 菜 on the selected line: a line at quantity 0 is removed (Removed), a gift is left
    // (None), any other line goes to the return window (Window).
    enum class ReturnStart { None, Removed, Window };
    ReturnStart startReturn();
    // 退 菜 of `quantity` of the line with its reason; when the kitchen had the line, it gets a
    // cancel ticket. Shows the line's change; returns how the cancel ticket went.
    KitchenReport returnDish(qint64 line, const QString &quantity, const QString &reason,
                             DishOperationsService::Gifts gifts = DishOperationsService::Gifts::Refused);
    // After a line was changed by a window: the lines (on that line), the facts and the map.
    void lineChanged(qint64 line);
    // 赠送 on the selected line, within the operator's ceiling or the approver's.
    void giveAway(const std::optional<Approval> &approval = std::nullopt);
    // The checks before checkout (right, state, lines served); throws the refusal.
    void checkCanStart() const;
    // After a settlement: the map again, except for takeout, which goes on ordering.
    void settled(const QString &table);
    // Reads the current table's lines, facts and group again (after a window changed them).
    void reload();

    // 刷新显示: the badges and the counts when something changed, and the group tree hidden.
    void refresh();
    // The same 200 ms from now, as operations ask for.
    void refreshSoon();
    // Reads the counts of the status panel.
    void updateCounts();
    // Posts the profit of ended months.
    void postProfit();
    // Shows another till's changes: the map read again when the database changed.
    void watch();

    // What the map and the menu show.
    QList<RoomType> roomTypes() const;
    QList<TableEntry> tables(const QString &roomType, std::optional<TableState> state = std::nullopt) const;
    // The letters of the house's table numbers, for the table-number keypads; none when unreadable.
    QStringList tableLetters() const;
    // Tables whose number holds the text.
    QList<TableEntry> search(const QString &text) const;
    StatusCounts counts(const QString &roomType) const;
    QList<DishCategory> categories() const;
    QList<Dish> dishes(const QString &category, bool withDisabled) const;
    QList<Dish> searchDishes(const QString &text) const;

    // Where kitchen tickets print: the system's print queues unless a test gives other devices.
    void setPrintDevices(PrintDeviceFactory devices) { m_devices = std::move(devices); }
    // The kitchen of this front desk: its tickets go where setPrintDevices() says, on the paper
    // of the bill settings.
    KitchenTicketService kitchen() const;
    // 下 单 for the current table ("外卖" in takeout); see KitchenTicketService::place.
    KitchenReport placeOrder();

    ExitBackup exitBackup() const;
    void backupOnExit(bool automatic);

signals:
    void modeChanged(FrontDesk::Mode mode);
    // The order list: the table it belongs to (empty when the display is cleared), its lines
    // and the line to select.
    void linesChanged(const QString &table, const QList<OrderLine> &lines, qint64 selected);
    void factsChanged(const FrontDesk::Facts &facts);
    // The current table's group; none hides the tree.
    void groupChanged(const std::optional<TableGroup> &group);
    // The tables whose state changed (every table when `whole`) and the counts, after something
    // changed.
    void mapChanged(const QHash<QString, TableState> &states, const StatusCounts &counts, bool whole);
    void countsChanged(const StatusCounts &counts);
    void countsUnreadable(const QString &error);
    // A refresh of the map or the profit posting failed; the text says why. An empty text: the
    // refresh works again (the server is back), and what was said is over.
    void refreshFailed(const QString &text);

private:
    bool may(const QString &right) const;
    Rights rights() const;
    void setMode(Mode mode);
    void loadLines(qint64 select);
    void loadFacts();
    // The current table as another till left it: its lines and facts read again and shown when
    // they differ from what is shown.
    void followCurrentTable();
    // Runs a refresh of the map; a failure is told, and while the server is away the next
    // attempt waits a little.
    void refreshMap(bool hideGroup);
    void loadGroup();
    // The current table's open-table record, as the cashier now sees the table.
    void noteRecord();
    void emitMap(bool hideGroup);
    // Cancel tickets after a return or cancellation that stands: a refusal becomes the report's.
    static KitchenReport cancelTickets(KitchenTicketService &kitchen, const QString &table,
                                       const QList<ReturnedDish> &dishes);
    Situation situation() const;

    Database &m_db;
    const Clock &m_clock;
    Session &m_session;
    const AppPaths m_paths;
    // Kept for the life of the program: it remembers what the map last read, so a refresh when
    // nothing changed reads nothing.
    std::unique_ptr<TableMapService> m_map;
    QString m_table;
    bool m_shown = false; // the current table is on display, so dishes go to it
    // The open-table record of the current table when the cashier last chose it or acted on it
    // (0: none); an order for guests seen there is refused when they have gone.
    qint64 m_seenRecord = 0;
    Mode m_mode = Mode::Tables;
    qint64 m_line = 0;
    QList<OrderLine> m_lines; // as the order list shows them
    bool m_fastMode = false;
    bool m_giftOn = false;
    bool m_repriceOn = false;
    Display m_display;
    PrintDeviceFactory m_devices;
    QTimer *m_refreshSoon;
    QList<QTimer *> m_timers;
    Facts m_facts;            // as last shown
    bool m_failing = false;   // the last refresh failed, and the window says so
    qint64 m_retryAt = 0;     // while the connection is lost: no attempt before this (ms since epoch)
};

} // namespace cy
