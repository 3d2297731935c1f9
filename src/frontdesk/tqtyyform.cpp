/*
 * Builds the front-desk main window around a FrontDesk that holds the current table and its lines:
 * a header, the order, info and count panels on the left, one tab bar over the table map or the
 * dish panel in the centre, and the operation buttons on the right. Every command goes to the desk
 * first; carryOut shows its refusal or runs the matching entry of m_handlers, many of which open a
 * modal window and afterwards refresh or reload the desk. The desk's signals keep the panels
 * current. start has to follow construction, and closing asks first unless a handover restarts the
 * program.
 */
#include "tqtyyform.h"

#include "widgets/appcontext.h"

#include "dishpanel.h"
#include "kitchenreporting.h"
#include "infopanel.h"
#include "mapheader.h"
#include "mapparts.h"
#include "operationbuttons.h"
#include "orderpanel.h"
#include "statuscountpanel.h"
#include "tablemapview.h"
#include "tformcdwg.h"
#include "tformctwgsz.h"
#include "tformbt.h"
#include "tformccd.h"
#include "ui/tformddjl.h"
#include "ui/tformhygl.h"
#include "tformjbgl.h"
#include "tformft.h"
#include "tformghqx.h"
#include "tformht.h"
#include "tformxtgn.h"
#include "tformyd.h"
#include "tformydkd.h"
#include "tformzdxq.h"
#include "tformzhdy.h"
#include "tformzt.h"
#include "sales/cashdrawer.h"
#include "ui/tprintset.h"
#include "tsyjzgl.h"
#include "ttcgl.h"
#include "ttcyyform.h"
#include "txfkd.h"
#include "tydgl.h"
#include "txgdj.h"
#include "tzhnrform.h"

#include "widgets/desktoptools.h"
#include "widgets/helpwindow.h"
#include "widgets/messages.h"
#include "widgets/themes.h"
#include "widgets/tjsbform.h"
#include "widgets/tprintzjnr.h"

#include "sales/billprinting.h"
#include "sales/printersettingsservice.h"
#include "sales/reservationservice.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QSysInfo>
#include <QTabBar>
#include <QVBoxLayout>

namespace cy {

namespace {

// Width of the left column: 330, and while the joined-tables tree is shown connectDesk makes it
// 330 + OrderPanel::groupWidth.
constexpr int kLeftWidth = 330;

} // namespace

// The desk and the bill printing are children of this window and go with it; the bill printing
// reads its paper and footers from dyj.ini in the program's text folder.
Tqtyyform::Tqtyyform(AppContext &ctx, QWidget *parent)
    : MainWindowBase(ctx.db(), ctx.session(), ctx.messages(), ctx.paths(), caption(), true, parent), m_ctx(ctx),
      m_clock(ctx.clock()), m_paths(ctx.paths()),
      m_desk(new FrontDesk(ctx.db(), ctx.clock(), ctx.session(), ctx.paths(), this)),
      m_printing(new BillPrinting(ctx.db(), ctx.paths().text() + QStringLiteral("/dyj.ini"), this))
{
    setObjectName(QStringLiteral("Tqtyyform"));
    // The layout comes first: connectDesk wires the panels it creates, and would otherwise connect
    // null pointers.
    buildLayout();
    connectDesk();
    // Print failures come back through a signal and are passed to notify.
    connect(m_printing, &BillPrinting::failed, this, [this](const QString &text) { m_messages.notify(text); });

    // carryOut counts a command with no entry here as done.
    m_handlers = {
        {Command::OpenTable, [this] { openTable(); }},
        {Command::OpenReservation, [this] { openReservation(); }},
        {Command::Reserve, [this] { openBooking(); }},
        {Command::ManageReservations, [this] { manageReservations(); }},
        {Command::EnterMenu, [this] { m_desk->enterMenu(); }},
        {Command::ClearTable, [this] { m_desk->clearTable(); }},
        {Command::Checkout, [this] { settle(); }},
        {Command::CancelTable, [this] { cancelTable(); }},
        {Command::ServingRecords, [this] { openServingConfirmation(); }},
        {Command::BillDetails, [this] { showBillDetails(); }},
        {Command::More, [this] { showSystemFunctions(); }},
        {Command::PlaceOrder, [this] { placeOrder(); }},
        {Command::Notice, [this] { openNotice(); }},
        {Command::PrinterSettings, [this] { openPrinterSettings(); }},
        {Command::TableButtons, [this] { openTableButtons(); }},
        {Command::MenuButtons, [this] { openMenuButtons(); }},
        {Command::SelectTables, [this] { m_desk->showMap(); }},
        {Command::RaiseQuantity, [this] { raiseQuantity(); }},
        {Command::LowerQuantity, [this] { lowerQuantity(); }},
        {Command::Takeout, [this] { m_desk->startTakeout(); }},
        {Command::Calculator,
         [this] {
             // startCalculator reports whether a calculator could be started; only a failure is
             // told.
             if (!desktop::startCalculator())
                 m_messages.info(QStringLiteral("本机没有安装计算器程序。"));
         }},
        {Command::Help,
         [this] {
             const QString help = m_paths.file(QStringLiteral("help.html"));
             // When the help file cannot be opened, its path is shown with the platform's
             // separators.
             if (!HelpWindow::open(help, this))
                 m_messages.info(QStringLiteral("无法打开帮助文件：%1").arg(QDir::toNativeSeparators(help)));
         }},
        {Command::Quit, [this] { close(); }},
        {Command::Handover, [this] { openHandover(); }},
        {Command::Notepad, [this] { openNotepad(); }},
        {Command::Lock, [this] { lockScreen(); }},
        {Command::BillSettings,
         [this] {
             const QString ini = m_paths.text() + QStringLiteral("/dyj.ini");
             // The settings window saves through the printer settings service and the ini path
             // that the lambda holds by value.
             Tprintzjnr *window = Tprintzjnr::showSettings(
                 m_messages, ini,
                 [service = m_ctx.service<PrinterSettingsService>(), ini](const BillSettings &s) {
                     return service.saveBillSettings(ini, s);
                 },
                 this, m_printing->devices());
             // The drawer default shown in the settings comes from the database, not from dyj.ini.
             window->setDrawerDefault(CashDrawer::onByDefault(m_db));
         }},
        {Command::OpenDrawer, [this] { openDrawer(); }},
        {Command::ChangePassword, [this] { changePassword(); }},
        {Command::ManageMembers, [this] { openMembers(); }},
        // Table and dish operations.
        {Command::Transfer, [this] { TFormzt(m_ctx, *m_desk, this).exec(); }},
        {Command::ChangeTable,
         [this] {
             const std::optional<TableState> state = m_desk->currentState();
             // The window gets the current table's state code, or an empty code when the desk has
             // no current state.
             TFormht(m_ctx, *m_desk, state ? tableStateCode(*state) : QString(), this).exec();
         }},
        {Command::MergeTables,
         [this] {
             m_desk->tableOperations().checkCanMerge(m_desk->table());
             // TFormbt opens only once checkCanMerge has returned for the current table; its
             // result is not used, so only a failure of that call, caught by the run in carryOut,
             // keeps the window shut.
             TFormbt(m_ctx, *m_desk, this).exec();
         }},
        {Command::SplitTable, [this] { TFormft(m_ctx, *m_desk, this).exec(); }},
        {Command::DropOrder, [this] { dropOrder(); }},
        {Command::ReturnDish, [this] { returnDish(); }},
        {Command::Gift, [this] { giveAway(); }},
        {Command::Reprice,
         [this] {
             if (const std::optional<OrderLine> line = m_desk->selectedOrderLine())
                 Txgdj(m_ctx, *m_desk, *line, this).exec();
         }},
        {Command::Hurry,
         [this] {
             TFormccd hurry(m_ctx, *m_desk, this);
             // What the hurry window sent to the kitchen stays in the status line for 15 seconds.
             connect(&hurry, &TFormccd::kitchenSent, this, [this](const QString &text) { statusBar()->showMessage(text, 15000); });
             hurry.exec();
         }},
        {Command::ReturnReasons, [this] { Ttcyyform(m_ctx, this).exec(); }},
        {Command::NoticeTexts, [this] { Tzhnrform(m_ctx, this).exec(); }},
    };
}

Tqtyyform::~Tqtyyform() = default;

void Tqtyyform::buildLayout()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(4);
    // The header draws zbt.bmp from the text folder and puts a clock in the status bar.
    auto *header = new MapHeader(m_paths.text() + QStringLiteral("/zbt.bmp"), central);
    header->addClock(statusBar(), m_clock);
    connect(header, &MapHeader::command, this, &Tqtyyform::run);
    outer->addWidget(header);

    m_left = new QWidget(central);
    m_left->setFixedWidth(kLeftWidth);
    auto *left = new QVBoxLayout(m_left);
    left->setContentsMargins(0, 0, 0, 0);
    m_order = new OrderPanel(m_left);
    m_info = new InfoPanel(m_left);
    m_counts = new StatusCountPanel(m_left);
    // The order list takes the spare height; the info and count panels keep their own.
    left->addWidget(m_order, 1);
    left->addWidget(m_info);
    left->addWidget(m_counts);

    auto *centre = new QWidget(central);
    auto *middle = new QVBoxLayout(centre);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(2);
    auto *tabs = new QTabBar(centre);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setExpanding(false);
    // The map and the dish panel share one tab bar; selectTab routes a click to whichever is
    // shown.
    m_map = new TableMapView(m_ctx, *m_desk, tabs, centre);
    m_dishes = new DishPanel(*m_desk, m_messages, tabs, centre);
    // The map shows first; modeChanged swaps the two when the desk changes mode.
    m_dishes->hide();
    middle->addWidget(tabs);
    middle->addWidget(m_map, 1);
    middle->addWidget(m_dishes, 1);
    connect(tabs, &QTabBar::tabBarClicked, this, &Tqtyyform::selectTab);

    m_buttons = new OperationButtons(central);
    connect(m_buttons, &OperationButtons::command, this, &Tqtyyform::run);
    connect(m_buttons, &OperationButtons::scroll, this, &Tqtyyform::scroll);
    connect(m_buttons, &OperationButtons::themeChosen, this, &Tqtyyform::setTheme);

    auto *body = new QHBoxLayout;
    body->setSpacing(6);
    body->addWidget(m_left);
    body->addWidget(centre, 1);
    body->addWidget(m_buttons);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    m_tableMenu = new QMenu(this);
    m_tableMenu->setObjectName(QStringLiteral("tableMenu"));
    parts::touchSized(m_tableMenu);
    resize(1280, 800);
}

void Tqtyyform::connectDesk()
{
    connect(m_desk, &FrontDesk::modeChanged, this, &Tqtyyform::modeChanged);
    connect(m_desk, &FrontDesk::linesChanged, m_order, &OrderPanel::showLines);
    connect(m_desk, &FrontDesk::groupChanged, m_order, &OrderPanel::showGroup);
    connect(m_desk, &FrontDesk::factsChanged, m_info, &InfoPanel::showFacts);
    // Only the counts are taken from a map change; the other two arguments are ignored here.
    connect(m_desk, &FrontDesk::mapChanged, m_counts,
            [this](const QHash<QString, TableState> &, const StatusCounts &counts, bool) { m_counts->showCounts(counts); });
    connect(m_desk, &FrontDesk::countsChanged, m_counts, &StatusCountPanel::showCounts);
    connect(m_desk, &FrontDesk::countsUnreadable, m_counts, &StatusCountPanel::showUnreadable);
    connect(m_desk, &FrontDesk::refreshFailed, this, [this](const QString &text) {
        // An empty text clears the status line; any other text stays ten seconds.
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text, 10000);
    });
    connect(m_order, &OrderPanel::lineSelected, m_desk, &FrontDesk::selectLine);
    // The joined-tables tree takes its room beside the lines from the map, not from the lines.
    connect(m_order, &OrderPanel::groupShown, this,
            [this](bool shown) { m_left->setFixedWidth(kLeftWidth + (shown ? OrderPanel::groupWidth : 0)); });
    connect(m_info, &InfoPanel::takeoutClicked, this, [this] { run(Command::Takeout); });
    connect(m_dishes, &DishPanel::dishClicked, this, &Tqtyyform::orderDish);
    connect(m_map, &TableMapView::tableClicked, this, &Tqtyyform::clickTable);
    connect(m_map, &TableMapView::refreshClicked, this, &Tqtyyform::refreshDisplay);
    // pointAt makes the right-clicked table current before the menu reads its state; if that
    // fails, the menu does not open.
    connect(m_map, &TableMapView::menuRequested, this, [this](const QString &table, const QPoint &at) {
        // The menu acts on the table it was opened on.
        if (m_messages.run([&] { m_desk->pointAt(table); }))
            tableMenu()->popup(at);
    });
}

// Start and modes:

void Tqtyyform::start()
{
    // The desk starts before the buttons are enabled from it and before any command runs.
    m_desk->start();
    m_buttons->enableAs(*m_desk);
    // The theme saved by setTheme last time is applied again.
    setTheme(themes::read(m_paths.text() + QStringLiteral("/jmsz.ini")));
    // Fast mode skips the map, hiding the counts and starting takeout; otherwise the map opens.
    if (m_desk->fastMode()) {
        m_counts->hide();
        run(Command::Takeout);
    } else {
        run(Command::SelectTables);
    }
    // Tickets a till claimed and never reported on, perhaps when this program stopped.
    askAboutStrandedTickets(QString(), true);
}

void Tqtyyform::setPrintDevices(PrintDeviceFactory devices)
{
    // All three holders get the same factory; only the last use moves it, since the earlier two
    // still need it.
    m_printing->setDevices(devices);
    m_ctx.setPrintDevices(devices);
    m_desk->setPrintDevices(std::move(devices));
}

void Tqtyyform::setTheme(int index)
{
    setStyleSheet(themes::styleSheet(index));
    // The chosen index is written to jmsz.ini, which start reads back.
    themes::write(m_paths.text() + QStringLiteral("/jmsz.ini"), index);
}

void Tqtyyform::functionsOverMap(bool shown)
{
    // The system functions belong over the map: they step aside for the menu and for checkout,
    // and come back with the map.
    if (TFormxtgn *functions = TFormxtgn::current())
        functions->setVisible(shown);
}

void Tqtyyform::modeChanged(Mode mode)
{
    // The system functions show only while the desk is in tables mode.
    functionsOverMap(mode == Mode::Tables);
    if (mode == Mode::Tables) {
        m_dishes->hide();
        m_map->show();
        // Back in tables mode, the map returns to its last tab.
        m_map->showLastTab();
        return;
    }
    // Leaving the map closes its panels before it hides, and the dish panel opens on all dishes.
    m_map->hidePanels();
    m_map->hide();
    m_dishes->show();
    m_dishes->showAll();
}

void Tqtyyform::selectTab(int index)
{
    if (mode() == Mode::Tables)
        m_map->showTab(index);
    else
        m_dishes->showTab(index);
}

void Tqtyyform::scroll(int direction)
{
    // Pages through the shown area's vertical bar: value 0, page step 400 and direction 1 give
    // 400; direction -1 goes back a page, and the bar keeps the value within its range.
    QScrollBar *bar = (mode() == Mode::Tables ? m_map->area() : m_dishes->area())->verticalScrollBar();
    bar->setValue(bar->value() + direction * bar->pageStep());
}

// Commands:

bool Tqtyyform::run(Command command)
{
    // done stays false if press or the handler fails.
    bool done = false;
    m_messages.run([&] { done = carryOut(m_desk->press(command)); });
    return done;
}

bool Tqtyyform::carryOut(const FrontDesk::Decision &decision)
{
    // A refusal is shown to the cashier and the command counts as not done.
    if (!decision.refusal.isEmpty()) {
        m_messages.info(decision.refusal);
        return false;
    }
    const auto handler = m_handlers.constFind(decision.command);
    // No entry means nothing more to do, so true; otherwise the handler runs under the messages
    // and its success is returned.
    return handler == m_handlers.cend() || m_messages.run(*handler);
}

void Tqtyyform::clickTable(const QString &table)
{
    // A click goes to the desk, which chooses the command for that table; its outcome is ignored.
    m_messages.run([&] { carryOut(m_desk->click(table)); });
}

QMenu *Tqtyyform::tableMenu()
{
    // The actions are rebuilt on every popup, so their enabled states follow the current table.
    m_tableMenu->clear();
    std::optional<TableState> state;
    // If the state cannot be read it stays empty, and enabledIn decides with no state.
    m_messages.run([&] { state = m_desk->currentState(); });
    for (const FrontDesk::Entry &item : FrontDesk::popupItems()) {
        // Menu choices go through choose, not press, and then through the same carryOut.
        QAction *a = m_tableMenu->addAction(QString::fromUtf8(item.text), this, [this, c = item.command] {
            m_messages.run([&] { carryOut(m_desk->choose(c)); });
        });
        a->setObjectName(QLatin1String(item.name));
        a->setEnabled(FrontDesk::enabledIn(item, state));
    }
    return m_tableMenu;
}

void Tqtyyform::showSystemFunctions()
{
    const QPoint panelRight = m_left->mapToGlobal(QPoint(m_left->width(), 0));
    const QScreen *screen = this->screen();
    // The panel opens at the left column's right edge, within the screen's free area or, with no
    // screen, this window's geometry.
    TFormxtgn *functions = TFormxtgn::showAt(this, panelRight.x(), screen ? screen->availableGeometry() : geometry());
    // Should showAt hand back a window that is already connected, UniqueConnection keeps a single
    // connection so each command runs once.
    connect(functions, &TFormxtgn::command, this, &Tqtyyform::run, Qt::UniqueConnection);
}

// The map:

void Tqtyyform::showStatus(TableState state)
{
    // Showing a state, all tables or a search first returns to tables mode.
    if (mode() != Mode::Tables)
        selectTables();
    m_map->showState(state);
}

void Tqtyyform::showAllTables()
{
    if (mode() != Mode::Tables)
        selectTables();
    m_map->showAll();
}

void Tqtyyform::searchTables(const QString &text)
{
    if (mode() != Mode::Tables)
        selectTables();
    m_map->search(text);
}

void Tqtyyform::refreshDisplay()
{
    m_desk->refresh();
}

void Tqtyyform::orderDish(const QString &dishCode)
{
    m_messages.run([&] { m_desk->orderDish(dishCode); });
}

// Windows the map opens:

void Tqtyyform::openTable()
{
    Txfkd opening(m_ctx, m_desk->table(), this);
    // A cancelled opening only asks for a refresh soon.
    if (opening.exec() != QDialog::Accepted) {
        m_desk->refreshSoon();
        return;
    }
    // Entering the menu comes before the refresh and reload when the opening asked to order at
    // once.
    if (opening.thenOrder())
        run(Command::EnterMenu);
    m_desk->refresh();
    m_desk->reload();
}

void Tqtyyform::openBooking()
{
    TFormyd booking(m_ctx, m_desk->table(), this);
    if (booking.exec() == QDialog::Accepted)
        m_desk->refresh();
}

void Tqtyyform::openReservation()
{
    BookingOpeningForm form;
    // If the reservation cannot be prepared, the failure is told and no window opens.
    if (!m_messages.run([&] { form = ReservationService(m_db, m_clock, m_session).prepareOpening(m_desk->table()); })) {
        m_desk->refreshSoon();
        return;
    }
    TFormydkd opening(m_ctx, form, this);
    const bool opened = opening.exec() == QDialog::Accepted;
    // The opening has committed by now; only then does the map move on.
    if (opened && opening.thenOrder())
        run(Command::EnterMenu);
    m_desk->refresh();
    m_desk->reload();
}

void Tqtyyform::manageReservations()
{
    Tydgl management(m_ctx, m_desk->table(), this);
    // Changes made while the window is open refresh the map soon, not at once.
    connect(&management, &Tydgl::changed, m_desk, &FrontDesk::refreshSoon);
    management.exec();
    m_desk->refresh();
    // Seated with ordering asked for: the table is clicked, which for an occupied table is
    // ordering.
    if (!management.orderAt().isEmpty())
        clickTable(management.orderAt());
    else
        m_desk->reload();
}

void Tqtyyform::cancelTable()
{
    if (!m_messages.question(QStringLiteral("确认要退台吗？"), false))
        return;
    // The lines go only as the cashier was asked about them: lines another till ordered in
    // between make the question come again.
    for (;;) {
        // The count is read again each round. With no lines the table goes without the second
        // question, and the loop ends only on a no or once cancelTable succeeds for that count.
        const qsizetype lines = m_desk->lineCount();
        if (lines > 0 && !m_messages.question(QStringLiteral("该台有菜单没有确认要退台吗？"), false))
            return;
        if (m_desk->cancelTable(lines))
            return;
    }
}

void Tqtyyform::dropOrder()
{
    // Exactly the lines there are when the question is asked go: a dish another till orders in
    // between makes the cancel refuse instead of dropping it unseen.
    const QList<OrderLine> seen = m_desk->linesToDrop();
    if (!m_messages.question(QStringLiteral("将要取消本次点单记录，您确认要退台吗?")))
        return;
    // The qualified name calls the free tellKitchenReport with the messages, not this window's
    // member of the same name, so nothing goes to the status line.
    cy::tellKitchenReport(m_messages, m_desk->dropOrder(seen));
}

void Tqtyyform::raiseQuantity()
{
    const std::optional<OrderLine> line = m_desk->selectedOrderLine();
    if (!line)
        return;
    // A gift growing past the ceiling of the one who gave it: another operator whose ceiling
    // covers the new value approves, as for the gift itself.
    if (!m_messages.run([this] { m_desk->raiseQuantity(); }).failure<ApprovalNeeded>())
        return;
    // The value to approve: a placed line counts price × 1, an unplaced one its whole new amount,
    // so price 30 and quantity 2 give 30 × 3 = 90.
    const Decimal value = line->price * (line->placed ? Decimal(1) : line->quantity + Decimal(1));
    TFormghqx approval(m_ctx, TFormghqx::Kind::Gift, value, this);
    // Only an approval accepted in the window lets the raise go again, now carrying it.
    if (approval.exec() == QDialog::Accepted)
        m_desk->raiseQuantity(approval.approval());
}

void Tqtyyform::lowerQuantity()
{
    const std::optional<OrderLine> line = m_desk->selectedOrderLine();
    if (!line)
        return;
    // The kitchen has it: one less is a return, with its reason and record.
    if (m_desk->lowerQuantity() == FrontDesk::Lowered::ReturnNeeded)
        Ttcgl(m_ctx, *m_desk, *line, this, DishOperationsService::Gifts::Accepted).exec();
}

void Tqtyyform::returnDish()
{
    // The return window opens only when the desk answers Window; any other start leaves it shut.
    if (m_desk->startReturn() != FrontDesk::ReturnStart::Window)
        return;
    if (const std::optional<OrderLine> line = m_desk->selectedOrderLine())
        Ttcgl(m_ctx, *m_desk, *line, this).exec();
}

void Tqtyyform::giveAway()
{
    const std::optional<OrderLine> line = m_desk->selectedOrderLine();
    if (!line)
        return;
    // Beyond the operator's ceiling: another operator whose ceiling covers the line approves.
    if (!m_messages.run([this] { m_desk->giveAway(); }).failure<ApprovalNeeded>())
        return;
    // The approver must cover the line's whole amount.
    TFormghqx approval(m_ctx, TFormghqx::Kind::Gift, line->amount, this);
    if (approval.exec() == QDialog::Accepted)
        m_desk->giveAway(approval.approval());
}

void Tqtyyform::openServingConfirmation()
{
    TFormddjl confirmation(m_ctx, m_desk->table(), false, this);
    // Each change in the window refreshes the desk; the lines reload once it closes.
    connect(&confirmation, &TFormddjl::changed, m_desk, &FrontDesk::refresh);
    confirmation.exec();
    m_desk->reload();
}

bool Tqtyyform::checkout()
{
    // Reset first so that a refused checkout reports false; settle sets it from the window.
    m_settled = false;
    run(Command::Checkout);
    return m_settled;
}

void Tqtyyform::settle()
{
    // The table is taken before the window opens, so settled gets the table that was paid.
    const QString table = m_desk->table();
    // checkCanStart runs first; no window opens unless it returns.
    m_desk->checkCanStart();
    Tsyjzgl window(m_ctx, table, this);
    window.setPrinter([this](const BillPrintData &bill) { m_printing->print(bill); });
    window.setOnSettled([this](const SettledBill &bill) { m_printing->settled(bill); });
    // The system functions stay hidden during checkout and come back only if the map is shown.
    functionsOverMap(false);
    window.exec();
    functionsOverMap(mode() == Mode::Tables);
    m_settled = window.settled();
    // When the bill is settled, the desk is told which table; otherwise the lines reload.
    if (m_settled)
        m_desk->settled(table);
    else
        m_desk->reload();
}

void Tqtyyform::showBillDetails()
{
    TFormzdxq details(m_ctx, m_desk->table(), this);
    details.exec();
}

// The kitchen:

void Tqtyyform::placeOrder()
{
    // A till that stopped between claiming this table's lines and printing them left a record;
    // the cashier decides before the placing that follows sends anything.
    if (!m_desk->table().trimmed().isEmpty())
        askAboutStrandedTickets(m_desk->table(), false);
    // The tickets print here, with no transaction and no box open; what did not go is told after.
    const KitchenReport report = m_desk->placeOrder();
    // The placed lines get their mark in the list.
    m_desk->reload();
    // The member version also shows what was sent in the status line.
    tellKitchenReport(report);
}

void Tqtyyform::askAboutStrandedTickets(const QString &table, bool resendNow)
{
    KitchenTicketService kitchen = m_desk->kitchen();
    QList<StrandedTicket> tickets;
    // A read failure or no tickets ends here without a question.
    if (!m_messages.run([&] { tickets = kitchen.stranded(table); }) || tickets.isEmpty())
        return;
    const QString question = KitchenTicketService::strandedQuestion(tickets);
    // Rows whose lines are gone (settled meanwhile) go without a word.
    const bool resend = !question.isEmpty() && m_messages.question(question);
    QStringList tables;
    // The tickets are resolved either way. From start they are placed at once; from placeOrder
    // they are not, since its own placing follows.
    if (!m_messages.run([&] { tables = kitchen.resolveStranded(tickets, resend); }) || !resendNow)
        return;
    for (const QString &t : std::as_const(tables))
        m_messages.run([&] { tellKitchenReport(kitchen.place(t)); });
}

void Tqtyyform::tellKitchenReport(const KitchenReport &report)
{
    // What went where, in the status line; what did not, in a box.
    const QString sent = report.sentText();
    // The sent text stays 15 seconds.
    if (!sent.isEmpty())
        statusBar()->showMessage(sent, 15000);
    cy::tellKitchenReport(m_messages, report);
}

void Tqtyyform::openNotice()
{
    const std::optional<OrderLine> line = m_desk->selectedOrderLine();
    if (!line)
        return;
    TFormzhdy notice(m_desk->kitchen(), m_messages, m_desk->table(), *line, this);
    notice.exec();
}

void Tqtyyform::openDrawer()
{
    // The journal row is written whatever becomes of the pulse; a drawer that stayed shut is told.
    const QString failure = CashDrawer(m_db, m_clock, m_session).openByHand(QSysInfo::machineHostName());
    // Only a drawer that did not open is told, with the reason.
    if (!failure.isEmpty())
        m_messages.info(QStringLiteral("钱箱没有打开：") + failure);
}

void Tqtyyform::openPrinterSettings()
{
    Tprintset settings(PrinterSettingsService(m_db, m_clock, m_session), m_messages,
                       m_paths.text() + QStringLiteral("/dyj.ini"), this, m_printing->devices());
    settings.exec();
}

void Tqtyyform::openTableButtons()
{
    TFormctwgsz window(m_ctx, this);
    // Only an accepted window reloads the desk's display.
    if (window.exec() == QDialog::Accepted)
        m_desk->reloadDisplay();
}

void Tqtyyform::openMembers()
{
    TFormhygl window(m_ctx, this);
    window.exec();
}

void Tqtyyform::openMenuButtons()
{
    TFormcdwg window(m_ctx, this);
    if (window.exec() == QDialog::Accepted)
        m_desk->reloadDisplay();
}

// Closing:

void Tqtyyform::openHandover()
{
    TFormjbgl handover(m_ctx, this);
    handover.exec();
    // A handover that did not finish leaves the window as it is.
    if (!handover.handedOver())
        return;
    // The next operator logs in to a new start of the program; this one ends without asking.
    m_restarting = true;
    // m_restarting is set before close, so closeEvent accepts without the question or a backup.
    emit restartRequested();
    close();
}

void Tqtyyform::openNotepad()
{
    Tjsbform::open(m_clock, m_messages, m_paths.text() + QStringLiteral("/note.txt"), this);
}

void Tqtyyform::closeEvent(QCloseEvent *e)
{
    if (m_restarting) {
        e->accept();
        return;
    }
    // A no keeps the window open.
    if (!m_messages.question(QStringLiteral("您确认要退出本系统吗?"))) {
        e->ignore();
        return;
    }
    // A backup failure is told with the prefix, and the window closes regardless.
    m_messages.run(
        [this] {
            switch (m_desk->exitBackup()) {
            case FrontDesk::ExitBackup::Automatic: m_desk->backupOnExit(true); break;
            case FrontDesk::ExitBackup::Ask:
                if (m_messages.question(QStringLiteral("是否备份当前数据库文件?")))
                    m_desk->backupOnExit(false);
                break;
            case FrontDesk::ExitBackup::None: break;
            }
        },
        QStringLiteral("数据库备份没有完成："));
    e->accept();
}

} // namespace cy
