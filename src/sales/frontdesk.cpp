/*
 * Turns clicks on tables, pop-up items and buttons into Decisions, each a Command for the window
 * to run or a refusal text, and keeps the state those decisions read: the current table, the mode,
 * the selected order line and the shown facts. The static decide functions depend only on their
 * arguments: a table state or a Situation plus a Rights callback. click, choose and press gather
 * the current state from the database and pass rights() through. Operations build short-lived
 * service objects on the shared Database, Clock and Session, then reload lines, facts, group or
 * map and report by signals. Map refreshes run from the single-shot refreshSoon timer and from
 * three repeating timers that start() creates once.
 */
#include "frontdesk.h"

#include "diningtables.h"

#include "checkoutservice.h"
#include "databasebackup.h"
#include "displaysettings.h"
#include "orderingservice.h"
#include "profitposting.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/session.h"
#include "core/switches.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace cy {

namespace {

// Short aliases for the right codes the decisions below check.
const QString &kOpenRight = rights::OpenTable;
const QString &kOrderRight = rights::Ordering;
const QString &kPrintRight = rights::Printers;
const QString &kReserveRight = rights::Reservations;

using S = TableState;

// A decision that runs nothing and carries only the text the window shows.
FrontDesk::Decision refusal(const QString &text)
{
    return {Command::None, text};
}

// Asks the Rights callback once. With the right, the command goes ahead with no text; without it,
// the rights store's standard refusal comes back with Command::None.
FrontDesk::Decision needing(const QString &right, Command command, const FrontDesk::Rights &may)
{
    return may(right) ? FrontDesk::Decision{command, {}} : refusal(RightsStore::refusal());
}

} // namespace

// The tables of buttons and items:

const QList<FrontDesk::Entry> &FrontDesk::headerButtons()
{
    // A function-local static, built on the first call; callers get a reference that stays valid
    // for the program's life, in the order written here.
    static const QList<Entry> entries = {
        {Command::Notepad, "记事本", "notepad"}, {Command::Calculator, "计算器", "calculator"},
        {Command::Help, "帮 助", "help"},         {Command::Quit, "退 出", "quit"},
        {Command::Handover, "交 班", "handover"}, {Command::Lock, "锁 屏", "lock"},
    };
    return entries;
}

const QList<FrontDesk::Entry> &FrontDesk::operationButtons()
{
    // 退 台 here is DropOrder, which runs dropOrder() over the whole group, while the pop-up's 退台 is
    // CancelTable, which runs cancelTable(); the two captions lead to different paths.
    static const QList<Entry> entries = {
        {Command::PlaceOrder, "下 单", "placeOrder"}, {Command::Reprice, "改 价", "reprice"},
        {Command::Reserve, "预 订", "reserve"},       {Command::BillDetails, "账 单", "billDetails"},
        {Command::Notice, "知 会", "notice"},         {Command::Transfer, "转 台", "transfer"},
        {Command::ReturnDish, "退 菜", "returnDish"}, {Command::Hurry, "催 菜", "hurry"},
        {Command::ChangeTable, "换 台", "change"},    {Command::MergeTables, "并 台", "merge"},
        {Command::DropOrder, "退 台", "cancelTable"}, {Command::SplitTable, "分 台", "split"},
        {Command::More, "更多", "more"},
    };
    return entries;
}

const QList<FrontDesk::Entry> &FrontDesk::sideButtons()
{
    // EnterMenu is also in the pop-up list. From here, decideButton checks only the ordering
    // right; from the pop-up, decideItem also checks the table state.
    static const QList<Entry> entries = {
        {Command::Gift, "赠送", "gift"},
        {Command::Checkout, "结账", "checkout"},
        {Command::SelectTables, "选 台", "selectTables"},
        {Command::EnterMenu, "点 单", "order"},
    };
    return entries;
}

const QList<FrontDesk::Entry> &FrontDesk::popupItems()
{
    // Each item lists the states in which enabledIn() turns it on. For example, 结账 is on only for
    // an Ordering table, while 开单 is on for Idle, Reserved and Settled.
    static const QList<Entry> entries = {
        {Command::OpenTable, "开单", "menuOpen", {S::Idle, S::Reserved, S::Settled}},
        {Command::EnterMenu, "点单", "menuOrder", {S::Occupied, S::Ordering}},
        {Command::Reserve, "预订", "menuReserve", {S::Idle, S::Settled}},
        {Command::Checkout, "结账", "menuCheckout", {S::Ordering}},
        {Command::ClearTable, "清台", "menuClear", {S::Settled}},
        {Command::CancelTable, "退台", "menuCancel", {S::Occupied}},
        {Command::ServingRecords, "下单记录", "menuServing", {S::Occupied, S::Ordering}},
        {Command::RenumberTable, "更换台号", "menuRenumber", {S::Reserved, S::Ordering}},
        {Command::EditRegistration, "修改登记", "menuEdit", {S::Reserved, S::Occupied}},
        {Command::JoinBills, "合并账单", "menuJoinBills", {S::Ordering}},
        {Command::SplitBills, "拆分账单", "menuSplitBills", {S::Ordering}},
    };
    return entries;
}

const QList<FrontDesk::Entry> &FrontDesk::systemFunctions()
{
    // These entries list no states. Where they need a right, decideButton checks it: BillSettings
    // and PrinterSettings need the printer right, and OpenDrawer needs the checkout right.
    static const QList<Entry> entries = {
        {Command::ManageReservations, "预订管理", "reservations"}, {Command::ManageMembers, "会员管理", "members"},
        {Command::ChangePassword, "修改密码", "changePassword"},   {Command::TableButtons, "餐台按钮", "tableButtons"},
        {Command::MenuButtons, "菜单按钮", "menuButtons"},         {Command::ReturnReasons, "退菜原因", "returnReasons"},
        {Command::NoticeTexts, "知会内容", "noticeTexts"},         {Command::BillSettings, "小票设置", "billSettings"},
        {Command::PrinterSettings, "打印机", "printers"},
        {Command::OpenDrawer, "打开钱箱", "openDrawer"},
    };
    return entries;
}

bool FrontDesk::enabledIn(const Entry &item, std::optional<TableState> state)
{
    // False without a current table, whatever the item lists. Otherwise, true only when the state
    // is in the item's list; e.g. 清台 is on for Settled and off for Ordering.
    return state && item.enabledIn.contains(*state);
}

// Decisions:

FrontDesk::Decision FrontDesk::decideClick(TableState state, const Rights &may)
{
    // Settled tables clear without any right check. Ordering and Unknown fall through to an empty
    // Decision, so the window does nothing.
    switch (state) {
    case S::Idle: return needing(kOpenRight, Command::OpenTable, may);
    case S::Reserved: return needing(kOpenRight, Command::OpenReservation, may);
    case S::Occupied: return needing(kOrderRight, Command::EnterMenu, may);
    case S::Settled: return {Command::ClearTable, {}};
    case S::Ordering: // only made current
    case S::Unknown: break;
    }
    return {};
}

// Only three items are judged here. OpenTable and EnterMenu get a refusal matched to a wrong
// state; OpenTable on Settled or Unknown, and EnterMenu on Unknown, give an empty decision.
// Reserve needs only the reservation right. Every other item passes through unchanged.
FrontDesk::Decision FrontDesk::decideItem(Command item, TableState state, const Rights &may)
{
    if (item == Command::OpenTable) {
        if (state == S::Occupied)
            return refusal(QStringLiteral("该餐台已占用，请重新选台。"));
        if (state == S::Ordering)
            return refusal(QStringLiteral("该餐台已使用，请重新选台。"));
        if (state == S::Idle || state == S::Reserved)
            return decideClick(state, may);
        return {};
    }
    if (item == Command::EnterMenu) {
        if (state == S::Idle || state == S::Settled)
            return refusal(QStringLiteral("该餐台还未开单，请重新选台。"));
        if (state == S::Reserved)
            return refusal(QStringLiteral("该餐台客人未到，请重新选台。"));
        if (state == S::Occupied || state == S::Ordering)
            return needing(kOrderRight, Command::EnterMenu, may);
        return {};
    }
    // 预订 on an idle or settled table takes a new booking for it.
    if (item == Command::Reserve)
        return needing(kReserveRight, Command::Reserve, may);
    return {item, {}};
}

FrontDesk::Decision FrontDesk::decideButton(Command button, bool hasTable, bool hasLine, const Rights &may)
{
    // Buttons that need a right refuse with text. Buttons that only need a table or a line return
    // an empty decision when either is missing, so the press is silently ignored. Anything not
    // listed goes ahead.
    switch (button) {
    case Command::EnterMenu:
    case Command::Takeout: return needing(kOrderRight, button, may);
    case Command::BillSettings:
    case Command::PrinterSettings: return needing(kPrintRight, button, may);
    case Command::OpenDrawer: return needing(rights::Checkout, button, may);
    case Command::Reserve: return needing(kReserveRight, button, may);
    case Command::Checkout:
    // Needs a current table only; no right is checked.
    case Command::BillDetails: return hasTable ? Decision{button, {}} : Decision{};
    case Command::RaiseQuantity:
    case Command::LowerQuantity:
    case Command::Notice: return hasTable && hasLine ? Decision{button, {}} : Decision{};
    default: return {button, {}};
    }
}

// Conditions are read from the Situation that situation() builds. A missing precondition mostly
// gives an empty decision; only SplitTable without a group and Reprice without the change-price
// right produce refusal text.
FrontDesk::Decision FrontDesk::decideOperation(Command button, const Situation &s, const Rights &may)
{
    const Decision go{button, {}};
    // With no state (no table, or takeout), the table does not count as open.
    const bool open = s.state && (*s.state == S::Occupied || *s.state == S::Ordering || *s.state == S::Reserved);
    switch (button) {
    case Command::Transfer: return s.hasTable && s.hasLine ? go : Decision{}; // an empty list has no line to move
    // The takeout table can be neither changed nor merged.
    case Command::ChangeTable: return s.hasTable && !s.takeout ? go : Decision{};
    case Command::MergeTables: return s.hasTable && !s.takeout && open ? go : Decision{};
    case Command::SplitTable:
        // Takeout returns before the group check, so it never gets the no-linked-table refusal.
        if (s.takeout)
            return {};
        return s.hasTable && s.inGroup ? go : refusal(QStringLiteral("该餐台没有关联台号，请重新选择。"));
    case Command::DropOrder: return s.hasTable ? go : Decision{};
    case Command::ReturnDish: return s.hasTable && s.hasLine && !s.lineIsGift ? go : Decision{};
    case Command::Gift: return s.hasTable && s.hasLines && s.hasLine ? go : Decision{};
    case Command::Reprice:
        // The right is checked before the table and the line, so an operator without it is refused
        // even with nothing selected.
        if (!may(rights::ChangePrice))
            return refusal(RightsStore::refusal());
        return s.hasTable && s.hasLine && !s.lineIsGift ? go : Decision{};
    case Command::Hurry: return s.hasTable ? go : Decision{};
    default: return decideButton(button, s.hasTable, s.hasLine, may);
    }
}

// State:

FrontDesk::FrontDesk(Database &db, const Clock &clock, Session &session, const AppPaths &paths, QObject *parent)
    : QObject(parent), m_db(db), m_clock(clock), m_session(session), m_paths(paths),
      m_map(std::make_unique<TableMapService>(db, clock)), m_refreshSoon(new QTimer(this))
{
    // Each refreshSoon() restarts this one-shot timer. A burst of operations therefore yields a
    // single refresh 200 ms after the last of them.
    m_refreshSoon->setSingleShot(true);
    m_refreshSoon->setInterval(200);
    connect(m_refreshSoon, &QTimer::timeout, this, &FrontDesk::refresh);
}

FrontDesk::~FrontDesk() = default;

bool FrontDesk::may(const QString &right) const
{
    // A fresh RightsStore reads the database on every check, keyed by the logged-in operator's
    // number, so a change of rights counts from the next check on.
    return RightsStore(m_db).has(m_session.op().number, right);
}

FrontDesk::Rights FrontDesk::rights() const
{
    // The lambda captures this. The decide functions call it only during their own call, so it
    // must not be kept past this object's life.
    return [this](const QString &code) { return may(code); };
}

// The switches and the display settings are read on every call. The timers are made only on the
// first call, because afterwards m_timers is no longer empty.
void FrontDesk::start()
{
    Switches sw(m_db);
    m_giftOn = sw.isOn(QStringLiteral("zscz"));
    m_repriceOn = sw.isOn(QStringLiteral("updj"));
    m_fastMode = sw.isOn(QStringLiteral("fastmode"));
    reloadDisplay();

    // The clock of the map is the window's; these are the map's other timers.
    if (!m_timers.isEmpty())
        return;
    // watch runs every second, updateCounts every 10 s and postProfit every 20 s. The timers are
    // children of this object and end with it.
    const QList<std::pair<int, void (FrontDesk::*)()>> timers = {
        {1000, &FrontDesk::watch}, {10000, &FrontDesk::updateCounts}, {20000, &FrontDesk::postProfit}};
    for (const auto &[interval, duty] : timers) {
        auto *t = new QTimer(this);
        connect(t, &QTimer::timeout, this, duty);
        t->start(interval);
        m_timers << t;
    }
}

void FrontDesk::reloadDisplay()
{
    // Nothing usable read (no row, a zero, a failed read) keeps a sane default: the map never
    // lays out fewer than one column.
    const Lookups l(m_db);
    // Any value that is not positive, including the 0 handed to lenient as its fallback, is
    // replaced by the DisplaySettings default. E.g. a stored width of 0 or -5 gives
    // defaults.tableWidth.
    const auto orDefault = [&](int (Lookups::*read)() const, int fallback) {
        const int value = l.lenient([&] { return (l.*read)(); }, 0);
        return value > 0 ? value : fallback;
    };
    const DisplaySettings::Values defaults; // what the settings windows show and save without a row
    m_display.buttonWidth = orDefault(&Lookups::tableButtonWidth, defaults.tableWidth);
    m_display.buttonHeight = orDefault(&Lookups::tableButtonHeight, defaults.tableHeight);
    m_display.dishColumns = orDefault(&Lookups::dishPanelColumns, defaults.dishColumns);
    m_display.dishFontSize = orDefault(&Lookups::dishNameFontSize, defaults.dishFontSize);
    // The colour gets no such check; lenient's result is used as it stands.
    m_display.dishColour = l.lenient([&] { return l.dishNameColour(); }, QStringLiteral("clblue"));
}

bool FrontDesk::enabled(Command button) const
{
    switch (button) {
    case Command::Gift: return m_giftOn;
    case Command::Reprice: return m_repriceOn;
    case Command::SelectTables: return !m_fastMode;
    default: return true;
    }
}

std::optional<TableState> FrontDesk::currentState() const
{
    // An empty name means no current table. The name is trimmed before the lookup, so a padded
    // table number still resolves.
    if (m_table.isEmpty())
        return std::nullopt;
    return DiningTables(m_db).state(m_table.trimmed());
}

FrontDesk::Decision FrontDesk::click(const QString &table)
{
    // Makes the table current and shown, then reads lines, group, facts and the open-table record
    // in that order. The decision uses the state read afterwards, as the database has it at this
    // click.
    m_table = table;
    m_shown = true;
    // Takeout ends; the menu on display stays as it is, now ordering for the table.
    if (m_mode == Mode::Takeout)
        m_mode = Mode::Menu;
    // -1 asks for no particular line, so loadLines leaves the last line selected.
    loadLines(-1);
    loadGroup();
    loadFacts();
    noteRecord();
    const std::optional<TableState> state = currentState();
    return state ? decideClick(*state, rights()) : Decision{};
}

FrontDesk::Decision FrontDesk::choose(Command item)
{
    const std::optional<TableState> state = currentState();
    return state ? decideItem(item, *state, rights()) : Decision{};
}

FrontDesk::Decision FrontDesk::press(Command button) const
{
    // The nine table and dish operations need the full Situation (state, group, selected line,
    // gift flag). The rest need only whether a table is set and whether the line id is nonzero.
    switch (button) {
    case Command::Transfer:
    case Command::ChangeTable:
    case Command::MergeTables:
    case Command::SplitTable:
    case Command::DropOrder:
    case Command::ReturnDish:
    case Command::Gift:
    case Command::Reprice:
    case Command::Hurry: return decideOperation(button, situation(), rights());
    // Here hasLine means only a nonzero id, whereas situation() requires the id to be among the
    // loaded lines.
    default: return decideButton(button, !m_table.isEmpty(), m_line != 0, rights());
    }
}

FrontDesk::Situation FrontDesk::situation() const
{
    // State and group are read only for a real table; for takeout they stay empty and false.
    // inGroup is true when the table operations report split members for the table.
    Situation s;
    s.hasTable = !m_table.trimmed().isEmpty();
    s.takeout = m_table == OrderingService::takeout();
    if (s.hasTable && !s.takeout) {
        s.state = currentState();
        s.inGroup = tableOperations().splitMembers(m_table).has_value();
    }
    s.hasLines = !m_lines.isEmpty();
    const std::optional<OrderLine> line = selectedOrderLine();
    s.hasLine = line.has_value();
    s.lineIsGift = line && line->gift;
    return s;
}

// Unlike click, this reloads neither the lines nor the group and takes no decision. Only the facts
// and the seen record follow the table the pop-up opened on.
void FrontDesk::pointAt(const QString &table)
{
    m_table = table;
    m_shown = true;
    if (m_mode == Mode::Takeout) // as a click: takeout ends, the menu stays
        m_mode = Mode::Menu;
    loadFacts();
    noteRecord();
}

void FrontDesk::setMode(Mode mode)
{
    m_mode = mode;
    emit modeChanged(mode);
}

// Modes:

void FrontDesk::showMap()
{
    // m_table stays as it was, but m_shown, the selection, the lines and the facts are cleared and
    // empty signals tell the window. orderDish then sends dishes to no table until one is shown
    // again.
    setMode(Mode::Tables);
    m_shown = false;
    m_line = 0;
    m_lines.clear();
    emit linesChanged(QString(), {}, 0);
    m_facts = Facts();
    emit factsChanged(m_facts);
    // An immediate refresh, unless a transaction is open, in which case refresh() defers it.
    refresh();
}

void FrontDesk::enterMenu()
{
    // Emits modeChanged even when the mode stays the same.
    setMode(m_mode == Mode::Takeout ? Mode::Takeout : Mode::Menu);
}

void FrontDesk::startTakeout()
{
    // Takeout uses the ordering service's takeout name as its table. The group tree is hidden, and
    // the facts show only that name with the default guests, amount and times.
    m_table = OrderingService::takeout();
    m_shown = true;
    emit groupChanged(std::nullopt);
    setMode(Mode::Takeout);
    loadLines(-1);
    Facts f;
    f.table = m_table;
    m_facts = f;
    emit factsChanged(f);
}

// The current table:

void FrontDesk::loadLines(qint64 select)
{
    m_lines = m_table.isEmpty() ? QList<OrderLine>() : m_map->orderLines(m_table);
    // The line asked for, else the last one.
    m_line = m_lines.isEmpty() ? 0 : m_lines.last().id;
    for (const OrderLine &l : std::as_const(m_lines))
        if (l.id == select)
            m_line = select;
    emit linesChanged(m_table, m_lines, m_line);
}

void FrontDesk::loadFacts()
{
    // A table with nothing recorded shows the same as no table: no guests, nothing spent yet.
    const TableFacts read = m_map->facts(m_table);
    // Only non-empty values are copied over the Facts defaults, so an empty guest count shows "0"
    // and an empty time shows "-". The "T-" prefix is added even when m_table is empty.
    Facts f;
    f.table = QStringLiteral("T-") + m_table;
    for (const auto &[value, into] : {std::pair{read.guests, &f.guests}, std::pair{read.amount, &f.amount},
                                      std::pair{read.openedAt, &f.openedAt}, std::pair{read.timeUsed, &f.timeUsed}})
        if (!value.isEmpty())
            *into = value;
    m_facts = f;
    emit factsChanged(f);
}

// Runs after each map refresh that found changes, and not at all while no table is shown. It
// re-reads the lines and compares them field by field, in order, with those held; only a
// difference replaces them and emits linesChanged.
void FrontDesk::followCurrentTable()
{
    if (!m_shown || m_table.isEmpty())
        return;
    const QList<OrderLine> lines = m_map->orderLines(m_table);
    const auto same = [](const OrderLine &a, const OrderLine &b) {
        return a.id == b.id && a.table == b.table && a.price == b.price && a.quantity == b.quantity
            && a.returned == b.returned && a.amount == b.amount && a.gift == b.gift && a.placed == b.placed
            && a.confirmed == b.confirmed && a.ticked == b.ticked && a.dishName == b.dishName;
    };
    // The four-iterator std::equal is false when the lengths differ, so an added or removed line
    // counts as a change.
    if (!std::equal(lines.cbegin(), lines.cend(), m_lines.cbegin(), m_lines.cend(), same)) {
        // The selected line stays selected while it is there.
        m_lines = lines;
        // Keeps the selected id when that line is still present; otherwise the selection moves to
        // the last line, or to 0 when no lines are left.
        qint64 selected = m_lines.isEmpty() ? 0 : m_lines.last().id;
        for (const OrderLine &l : std::as_const(m_lines))
            if (l.id == m_line)
                selected = m_line;
        m_line = selected;
        emit linesChanged(m_table, m_lines, m_line);
    }
    if (m_mode == Mode::Takeout)
        return; // takeout shows no facts
    const Facts before = m_facts;
    const TableFacts read = m_map->facts(m_table);
    Facts f;
    f.table = QStringLiteral("T-") + m_table;
    for (const auto &[value, into] : {std::pair{read.guests, &f.guests}, std::pair{read.amount, &f.amount},
                                      std::pair{read.openedAt, &f.openedAt}, std::pair{read.timeUsed, &f.timeUsed}})
        if (!value.isEmpty())
            *into = value;
    // Facts are emitted only when they differ from those last shown, so a map change elsewhere
    // does not redraw the panel.
    if (f != before) {
        m_facts = f;
        emit factsChanged(f);
    }
}

void FrontDesk::loadGroup()
{
    emit groupChanged(m_map->group(m_table));
}

void FrontDesk::noteRecord()
{
    // 0 for no table or takeout. Otherwise the table's open-table record as read now.
    m_seenRecord = m_table.isEmpty() || m_table == OrderingService::takeout() ? 0 : TableMapService::openRecordOf(m_db, m_table);
}

void FrontDesk::reload()
{
    loadLines(-1);
    loadGroup();
    loadFacts();
    noteRecord();
}

// The target is the takeout name in takeout, the current table while it is shown, and an empty
// name after 选 台. Outside takeout, the record seen last goes along with the order. The returned
// line id is selected in the reloaded list.
void FrontDesk::orderDish(const QString &dishCode)
{
    const bool takeout = m_mode == Mode::Takeout;
    // After 选 台 the table is no longer on display and dishes go nowhere until one is chosen.
    const QString table = takeout ? OrderingService::takeout() : m_shown ? m_table : QString();
    std::optional<OrderingService::Seen> seen;
    if (!takeout)
        seen = OrderingService::Seen{m_seenRecord};
    const qint64 id = OrderingService(m_db, m_clock, m_session).orderDish(table, dishCode, seen);
    loadLines(id);
    if (!takeout) {
        loadFacts();
        // An order on a table with no record may have opened one; noting that record now makes the
        // next order carry it.
        if (m_seenRecord == 0)
            noteRecord(); // opened on the spot by this order
    }
    refreshSoon();
}

void FrontDesk::raiseQuantity(const std::optional<Approval> &approval)
{
    if (m_table.isEmpty() || m_line == 0)
        return;
    // The id the service returns, possibly a new line, is selected after the reload.
    const qint64 grown = OrderingService(m_db, m_clock, m_session).raiseQuantity(m_line, approval);
    loadLines(grown);
    if (m_mode != Mode::Takeout)
        loadFacts();
}

FrontDesk::Lowered FrontDesk::lowerQuantity()
{
    if (m_table.isEmpty() || m_line == 0)
        return Lowered::Done;
    bool deleted = false;
    // On ReturnNeeded nothing is reloaded, and the caller is told to take the return path instead.
    try {
        deleted = OrderingService(m_db, m_clock, m_session).lowerQuantity(m_line);
    } catch (const ReturnNeeded &) {
        return Lowered::ReturnNeeded;
    }
    // A deleted line cannot be reselected, so -1 lets the last line take the selection.
    loadLines(deleted ? -1 : m_line);
    if (m_mode != Mode::Takeout)
        loadFacts();
    return Lowered::Done;
}

void FrontDesk::clearTable()
{
    m_map->clearTable(m_table);
    // Unlike refresh(), this does not wait for an open transaction and keeps the group tree shown.
    // A DbError from emitMap reaches the caller.
    emitMap(false);
}

bool FrontDesk::hasOrderLines() const
{
    return m_map->hasOrderLines(m_table);
}

qsizetype FrontDesk::lineCount() const
{
    return m_map->lineCount(m_table);
}

bool FrontDesk::cancelTable(qsizetype linesSeen)
{
    try {
        // On LinesChanged, false comes back before any reload, so the window still shows what the
        // cashier was asked about.
        m_map->cancelTable(m_table, linesSeen);
    } catch (const LinesChanged &) {
        return false;
    }
    loadLines(-1);
    loadFacts();
    noteRecord();
    // After a cancellation, everything about the table is read again and the map is refreshed at
    // once.
    refresh();
    return true;
}

// Table and dish operations:

void FrontDesk::transferLine(const QString &target)
{
    // The map is refreshed before the reload. Only lines and facts are read again; the group and
    // the seen record are left as they were.
    tableOperations().transfer(m_line, m_table, target);
    refresh();
    loadLines(-1);
    loadFacts();
}

void FrontDesk::changeTable(const QString &target, const QString &seenStatus)
{
    tableOperations().change(m_table, target, seenStatus);
    // The current table becomes the trimmed target before reload() reads its lines, group, facts
    // and record.
    m_table = target.trimmed();
    refresh();
    reload(); // the guests' record, now at the target
}

void FrontDesk::groupEdited()
{
    refresh();
    reload();
}

QList<OrderLine> FrontDesk::linesToDrop() const
{
    // Starts from the whole group's cancel lines as read now. When a real table is shown, that
    // table's own lines, matched by trimmed name, are swapped for m_lines. E.g. group A01+A02
    // shown on A01 gives A02's lines as read, then A01's lines as displayed.
    QList<OrderLine> lines = tableOperations().cancelLines(m_table);
    if (!m_shown || m_table == OrderingService::takeout())
        return lines;
    const QString table = m_table.trimmed();
    lines.removeIf([&table](const OrderLine &l) { return l.table == table; });
    return lines + m_lines;
}

KitchenReport FrontDesk::dropOrder(const QList<OrderLine> &seen)
{
    QList<TableOperationsService::Returned> returned;
    try {
        tableOperations().cancel(m_table, seen, &returned);
    } catch (const LinesChanged &) {
        reload(); // the lines as they are now, for the cashier to look at again
        // Rethrown after the reload, so the window both shows the lines as they are now and learns
        // that the cancel failed.
        throw;
    }
    refreshSoon();
    reload();
    // The cancellation stands; then the kitchen hears of what it had already been sent.
    KitchenReport report;
    report.cancel = true;
    KitchenTicketService kitchen = this->kitchen();
    // Counts are summed over the tables, and only the first non-empty refusal is kept. E.g.
    // delivered counts of 2 and 1 give 3.
    for (const TableOperationsService::Returned &r : std::as_const(returned)) {
        const KitchenReport one = cancelTickets(kitchen, r.table, r.dishes);
        report.delivered += one.delivered;
        report.missed += one.missed;
        report.waiting += one.waiting;
        if (report.refusal.isEmpty())
            report.refusal = one.refusal;
    }
    return report;
}

KitchenReport FrontDesk::cancelTickets(KitchenTicketService &kitchen, const QString &table,
                                       const QList<ReturnedDish> &dishes)
{
    // A UserError from the kitchen becomes the report's refusal text and is never thrown on to the
    // caller.
    try {
        return kitchen.cancelTickets(table, dishes);
    } catch (const UserError &e) {
        // The return stands; the cashier hears why the kitchen was not told.
        KitchenReport report;
        report.cancel = true;
        report.refusal = e.text();
        return report;
    }
}

KitchenReport FrontDesk::returnDish(qint64 line, const QString &quantity, const QString &reason,
                                    DishOperationsService::Gifts gifts)
{
    // The line is reloaded and a refresh scheduled whether or not anything was returned. Only a
    // returned dish leads to cancel tickets, which are sent for the current table.
    const std::optional<ReturnedDish> returned = dishOperations().returnDish(line, quantity, reason, gifts);
    lineChanged(line);
    if (!returned)
        return KitchenReport();
    KitchenTicketService kitchen = this->kitchen();
    return cancelTickets(kitchen, m_table, {*returned});
}

FrontDesk::ReturnStart FrontDesk::startReturn()
{
    // Nothing opens when no line is selected or the line is a gift.
    const std::optional<OrderLine> line = selectedOrderLine();
    if (!line)
        return ReturnStart::None;
    if (line->quantity.isZero()) {
        lowerQuantity(); // as the quantity-minus button: the emptied line goes
        return ReturnStart::Removed;
    }
    return line->gift ? ReturnStart::None : ReturnStart::Window;
}

void FrontDesk::lineChanged(qint64 line)
{
    loadLines(line);
    if (m_mode != Mode::Takeout)
        loadFacts();
    // Deferred refresh, so several line changes in a row share one map read.
    refreshSoon();
}

void FrontDesk::giveAway(const std::optional<Approval> &approval)
{
    // Acts on the selected line; lineChanged keeps it selected while it is still present.
    dishOperations().giveAway(m_line, approval);
    lineChanged(m_line);
}

void FrontDesk::checkCanStart() const
{
    // The service's refusal propagates to the caller unchanged.
    CheckoutService(m_db, m_clock, m_session).checkCanStart(m_table);
}

void FrontDesk::settled(const QString &table)
{
    // A settled real table sends the display back to the map, while takeout keeps its mode.
    // loadLines then reads and emits m_table's lines again. Facts follow only while a table is
    // still shown, which showMap has just turned off.
    if (table != OrderingService::takeout() && m_mode != Mode::Tables)
        showMap();
    loadLines(-1);
    if (m_shown)
        loadFacts();
    refresh();
}

// The map:

void FrontDesk::emitMap(bool hideGroup)
{
    // The group is hidden first, even when the map turns out unchanged. refresh() returns false
    // when nothing changed; then no signal goes out and the current table is not re-read.
    if (hideGroup)
        emit groupChanged(std::nullopt);
    MapUpdate update;
    if (!m_map->refresh(update))
        return; // nothing changed since the last refresh
    QHash<QString, TableState> states;
    states.reserve(update.changed.size());
    // Each changed table's value is converted by tableState before it is sent.
    for (auto it = update.changed.cbegin(); it != update.changed.cend(); ++it)
        states.insert(it.key(), tableState(it.value()));
    emit mapChanged(states, update.counts, update.whole);
    // Runs only after a change, so another till's edits to the current table arrive together with
    // the map's change.
    followCurrentTable();
}

void FrontDesk::refreshMap(bool hideGroup)
{
    // The start time lets a lost connection measure its own attempt. E.g. an attempt that hung
    // 3000 ms before failing sets m_retryAt to 3000 ms past the failure, and watch() skips ticks
    // until then.
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    try {
        emitMap(hideGroup);
        m_retryAt = 0;
        // After a failure, the first success emits an empty text once, so the window drops its
        // message.
        if (m_failing) {
            m_failing = false;
            emit refreshFailed(QString());
        }
    } catch (const DbError &e) {
        // While the server is away each tick tries to reconnect; an attempt that had to wait
        // for the network makes the next one wait as long again, so the map stays usable.
        if (e.isConnectionLost()) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            m_retryAt = now + (now - started);
        }
        // Every DbError marks the map as failing and is told, but only a lost connection sets a
        // wait.
        m_failing = true;
        emit refreshFailed(e.text());
    }
}

void FrontDesk::refresh()
{
    if (m_db.inTransaction()) { // never in the middle of another operation's transaction
        refreshSoon();
        return;
    }
    // An explicit refresh hides the group tree.
    refreshMap(true);
}

void FrontDesk::refreshSoon()
{
    m_refreshSoon->start();
}

void FrontDesk::watch()
{
    // While the connection works, m_retryAt is 0 and never blocks. Unlike refresh(), this leaves
    // the group tree shown.
    if (m_db.inTransaction() || QDateTime::currentMSecsSinceEpoch() < m_retryAt)
        return;
    refreshMap(false);
}

void FrontDesk::updateCounts()
{
    try {
        // Failures go to their own signal and leave m_failing alone.
        emit countsChanged(m_map->counts());
    } catch (const DbError &e) {
        emit countsUnreadable(e.text());
    }
}

void FrontDesk::postProfit()
{
    // Skipped rather than postponed during a transaction; the next 20-second tick tries again.
    if (m_db.inTransaction())
        return;
    try {
        ProfitPosting(m_db, m_clock).postEndedMonths();
    } catch (const DbError &e) {
        // m_failing is not set here, so a later successful map refresh sends no empty text to
        // withdraw this message.
        emit refreshFailed(e.text());
    }
}

QList<RoomType> FrontDesk::roomTypes() const
{
    return m_map->roomTypes();
}

QList<TableEntry> FrontDesk::tables(const QString &roomType, std::optional<TableState> state) const
{
    return m_map->tables(roomType, state);
}

QStringList FrontDesk::tableLetters() const
{
    try {
        // A DbError gives an empty list here, while the other queries in this group let it
        // through.
        return m_map->tableNumberLetters();
    } catch (const DbError &) {
        return {};
    }
}

QList<TableEntry> FrontDesk::search(const QString &text) const
{
    // The text is trimmed first; searchDishes passes its text on as given.
    return m_map->search(text.trimmed());
}

StatusCounts FrontDesk::counts(const QString &roomType) const
{
    return m_map->counts(roomType);
}

QList<DishCategory> FrontDesk::categories() const
{
    return MenuService(m_db).categories();
}

QList<Dish> FrontDesk::dishes(const QString &category, bool withDisabled) const
{
    return MenuService(m_db).dishes(category, withDisabled);
}

QList<Dish> FrontDesk::searchDishes(const QString &text) const
{
    return MenuService(m_db).search(text);
}

// The kitchen:

std::optional<OrderLine> FrontDesk::selectedOrderLine() const
{
    // Looks only in the held lines, not the database: an id of 0, or one no longer loaded, gives
    // none.
    for (const OrderLine &l : m_lines)
        if (l.id == m_line)
            return l;
    return std::nullopt;
}

KitchenTicketService FrontDesk::kitchen() const
{
    // A new service on each call, using the dyj.ini file under the text path and the devices given
    // by setPrintDevices.
    return KitchenTicketService(m_db, m_clock, m_session, m_paths.text() + QStringLiteral("/dyj.ini"), m_devices);
}

KitchenReport FrontDesk::placeOrder()
{
    // Uses m_table whether or not it is shown; in takeout that is the takeout name.
    return kitchen().place(m_table);
}

// Closing:

FrontDesk::ExitBackup FrontDesk::exitBackup() const
{
    // None when no backup is available; otherwise the automatic setting chooses between Automatic
    // and Ask.
    DatabaseBackup backup(m_db, m_paths, m_clock);
    if (!backup.available())
        return ExitBackup::None;
    return backup.automaticOn() ? ExitBackup::Automatic : ExitBackup::Ask;
}

void FrontDesk::backupOnExit(bool automatic)
{
    DatabaseBackup(m_db, m_paths, m_clock).backupOnExit(automatic);
}

} // namespace cy
