/*
 * Runs the back office's main window. It has a header of tool buttons and a left column that opens
 * the four modules. Its centre shows the house: counters for each table state, a room-type bar, a
 * tab row of room types over the table icons, and the chosen table's order lines. m_house holds
 * the tables as read and the current view (all tables, one room type, one state or a search).
 * readHouse reloads it and rebuilds the tabs only when the room types changed, and showOverview
 * and showCounters draw from it. start must be called once after construction: it applies the
 * skin, reads the house and starts the two timers, one reading the house again every ten seconds
 * and one posting profit every twenty.
 */
#include "tmainform.h"

#include "widgets/helpwindow.h"

#include "office/databasemaintenance.h"

#include "tableicons.h"
#include "tablelinesview.h"
#include "tformxtsz.h"
#include "tyybbform.h"
#include "finance/tformcwgl.h"
#include "warehouse/tckglform.h"

#include "ui/tformddjl.h"

#include "widgets/appcontext.h"
#include "widgets/inputdialog.h"
#include "widgets/messages.h"
#include "widgets/tjsbform.h"
#include "widgets/themes.h"

#include "office/officeaccess.h"
#include "sales/profitposting.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/session.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

namespace cy {

namespace {

// Item roles on the overview: the table code lets showOverview compare the icons against the
// house's list, and the status lets it redraw only the icons that changed.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kStatusRole = Qt::UserRole + 1;

// A named button with a minimum size; the name is what findChild and the style look up.
QPushButton *button(const QString &text, const QString &name, QWidget *parent, QSize min)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumSize(min);
    return b;
}

// A bold figure label at least 36 pixels wide, used for every counter so that changing numbers do
// not shift the row.
QLabel *figure(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(36);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// m_house is built from the database and the clock. The constructor only builds the widgets and
// reads nothing until start.
Tmainform::Tmainform(AppContext &ctx, QWidget *parent)
    : MainWindowBase(ctx.db(), ctx.session(), ctx.messages(), ctx.paths(), caption(), false, parent), m_ctx(ctx),
      m_house(ctx.db(), ctx.clock())
{
    setObjectName(QStringLiteral("Tmainform"));
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(4);
    outer->addWidget(buildHeader());
    auto *body = new QHBoxLayout;
    body->setSpacing(6);
    body->addWidget(buildLeftColumn());
    body->addWidget(buildCentre(), 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    // The status bar: the operator (from the base), an empty field, and the field that brings
    // back the panels the operator closed.
    statusBar()->addWidget(new QLabel(this), 1);
    auto *show = new QToolButton(this);
    show->setObjectName(QStringLiteral("showPanels"));
    show->setText(QStringLiteral("显示餐台状态"));
    show->setAutoRaise(true);
    statusBar()->addWidget(show);
    connect(show, &QToolButton::clicked, this, &Tmainform::showPanels);
    resize(1280, 800);

    m_refreshTimer = new QTimer(this);
    // Ten seconds between house reads; the timer is only started by start.
    m_refreshTimer->setInterval(10000);
    connect(m_refreshTimer, &QTimer::timeout, this, &Tmainform::tick);
    m_profitTimer = new QTimer(this);
    // Twenty seconds between profit postings, also started only by start.
    m_profitTimer->setInterval(20000);
    connect(m_profitTimer, &QTimer::timeout, this, &Tmainform::postProfit);
}

Tmainform::~Tmainform() = default;

QWidget *Tmainform::buildHeader()
{
    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    auto *banner = new QLabel(header);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setPixmap(QPixmap(m_textDir + QStringLiteral("/zbt.bmp"))); // a missing picture leaves it empty
    h->addWidget(banner);
    h->addStretch();
    const QList<std::pair<QString, QString>> tools = {
        {QStringLiteral("记事本"), QStringLiteral("notepad")},     {QStringLiteral("计算器"), QStringLiteral("calculator")},
        {QStringLiteral("帮助"), QStringLiteral("help")},          {QStringLiteral("锁屏"), QStringLiteral("lock")},
        {QStringLiteral("修改密码"), QStringLiteral("changePassword")}, {QStringLiteral("退出"), QStringLiteral("quit")},
    };
    for (const auto &[text, name] : tools)
        h->addWidget(button(text, name, header, QSize(76, 40)));
    // The connections find the buttons by the object names in tools, so renaming an entry there
    // without renaming it here leaves findChild returning null.
    connect(header->findChild<QPushButton *>(QStringLiteral("notepad")), &QPushButton::clicked, this,
            [this] { Tjsbform::open(m_ctx.clock(), m_messages, m_textDir + QStringLiteral("/note.txt"), this); });
    connect(header->findChild<QPushButton *>(QStringLiteral("calculator")), &QPushButton::clicked, this,
            &Tmainform::startCalculator);
    connect(header->findChild<QPushButton *>(QStringLiteral("help")), &QPushButton::clicked, this, &Tmainform::openHelp);
    connect(header->findChild<QPushButton *>(QStringLiteral("lock")), &QPushButton::clicked, this, &Tmainform::lockScreen);
    connect(header->findChild<QPushButton *>(QStringLiteral("changePassword")), &QPushButton::clicked, this,
            &Tmainform::changePassword);
    connect(header->findChild<QPushButton *>(QStringLiteral("quit")), &QPushButton::clicked, this, &QWidget::close);
    return header;
}

QWidget *Tmainform::buildLeftColumn()
{
    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("modules"));
    left->setProperty("panel", true);
    left->setFixedWidth(190);
    auto *v = new QVBoxLayout(left);
    v->setSpacing(10);
    // Each module is a caption, an object name and the slot its button opens.
    const QList<std::tuple<QString, QString, void (Tmainform::*)()>> modules = {
        {QStringLiteral("财务管理"), QStringLiteral("finance"), &Tmainform::openFinance},
        {QStringLiteral("系统设置"), QStringLiteral("settings"), &Tmainform::openSettings},
        {QStringLiteral("仓库管理"), QStringLiteral("warehouse"), &Tmainform::openWarehouse},
        {QStringLiteral("营业报表"), QStringLiteral("reports"), &Tmainform::openReports},
    };
    for (const auto &[text, name, open] : modules) {
        auto *b = button(text, name, left, QSize(160, 64));
        QFont f = b->font();
        f.setPixelSize(18);
        f.setBold(true);
        b->setFont(f);
        connect(b, &QPushButton::clicked, this, open);
        v->addWidget(b);
    }
    v->addStretch();
    auto *picture = new QLabel(left);
    picture->setObjectName(QStringLiteral("sidePicture"));
    const QPixmap side(m_textDir + QStringLiteral("/fbt.bmp"));
    // Scaled to 168 pixels to fit inside the 190-pixel column; a missing picture leaves the label
    // empty at its minimum height.
    if (!side.isNull())
        picture->setPixmap(side.scaledToWidth(168, Qt::SmoothTransformation));
    picture->setMinimumHeight(40);
    // A right-click on the picture chooses the skin.
    picture->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(picture, &QWidget::customContextMenuRequested, this, [this, picture](const QPoint &at) {
        QMenu menu(this);
        for (int i = 0; i < themes::Count; ++i)
            menu.addAction(QString::number(i + 1), this, [this, i] { setSkin(i); });
        menu.exec(picture->mapToGlobal(at));
    });
    v->addWidget(picture);
    return left;
}

// Builds a captioned frame whose × button only hides it. The widget to fill is returned through
// body, and showPanels brings the frame back.
QFrame *Tmainform::closablePanel(const QString &title, const QString &name, QWidget *parent, QWidget *&body)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setProperty("panel", true);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(6, 2, 6, 6);
    v->setSpacing(2);
    auto *top = new QHBoxLayout;
    auto *caption = new QLabel(title, panel);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    top->addWidget(caption);
    top->addStretch();
    auto *close = new QToolButton(panel);
    close->setObjectName(name + QStringLiteral("Close"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, panel, &QWidget::hide);
    top->addWidget(close);
    v->addLayout(top);
    body = new QWidget(panel);
    v->addWidget(body, 1);
    return panel;
}

QWidget *Tmainform::buildCentre()
{
    auto *centre = new QWidget(this);
    auto *v = new QVBoxLayout(centre);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    // Tables per status.
    QWidget *statusBody = nullptr;
    m_statusPanel = closablePanel(QStringLiteral("餐台状态"), QStringLiteral("statusPanel"), centre, statusBody);
    auto *sg = new QHBoxLayout(statusBody);
    sg->setContentsMargins(4, 0, 4, 0);
    // Each call appends its figure to m_counters, so index 0 is the total and the following
    // indexes follow the states in the order they are added.
    const auto counter = [&](const QString &text, const QString &name, const QIcon &picture) {
        auto *icon = new QLabel(statusBody);
        if (!picture.isNull())
            icon->setPixmap(picture.pixmap(20, 20));
        sg->addWidget(icon);
        sg->addWidget(new QLabel(text, statusBody));
        m_counters << figure(name, statusBody);
        sg->addWidget(m_counters.last());
        sg->addSpacing(14);
    };
    counter(QStringLiteral("总计："), QStringLiteral("countTotal"), QIcon());
    // One counter for each state, in the order of kTableStates, named after the state's code.
    const std::pair<QString, TableState> states[] = {
        {QStringLiteral("空台:"), TableState::Idle},     {QStringLiteral("预订："), TableState::Reserved},
        {QStringLiteral("占用："), TableState::Occupied}, {QStringLiteral("上台："), TableState::Ordering},
        {QStringLiteral("未清："), TableState::Settled},
    };
    // Named "count" plus the state's code; showCounters writes kTableStates[i] to m_counters[i +
    // 1], so this array must keep that order.
    for (const auto &[text, state] : states)
        counter(text, QStringLiteral("count") + tableStateCode(state), tableicons::forState(state));
    sg->addStretch();
    v->addWidget(m_statusPanel);

    // The room-type bar with its counters and the view's buttons.
    auto *bar = new QFrame(centre);
    bar->setObjectName(QStringLiteral("roomTypeBar"));
    bar->setProperty("panel", true);
    auto *bl = new QHBoxLayout(bar);
    bl->setContentsMargins(8, 3, 8, 3);
    m_roomTypeName = figure(QStringLiteral("roomType"), bar);
    m_roomTypeName->setText(QStringLiteral("所属类型"));
    m_roomTypeName->setMinimumWidth(90);
    bl->addWidget(m_roomTypeName);
    // Index 0 is the total, 1 the idle and 2 the reserved count, the order in which
    // showRoomTypeBar writes them.
    const QList<std::pair<QString, QString>> roomCounters = {{QStringLiteral("总计："), QStringLiteral("roomTotal")},
                                                             {QStringLiteral("空台："), QStringLiteral("roomIdle")},
                                                             {QStringLiteral("预订："), QStringLiteral("roomReserved")}};
    for (const auto &[text, name] : roomCounters) {
        bl->addWidget(new QLabel(text, bar));
        m_roomCounters << figure(name, bar);
        bl->addWidget(m_roomCounters.last());
    }
    bl->addStretch();
    auto *filter = button(QStringLiteral("餐台过滤"), QStringLiteral("filter"), bar, QSize(90, 30));
    auto *filterMenu = new QMenu(filter);
    filterMenu->setObjectName(QStringLiteral("filterMenu"));
    // "显示全部" runs refreshDisplay, which chooses the current tab again and so drops a state filter
    // or a search.
    filterMenu->addAction(QStringLiteral("显示全部"), this, &Tmainform::refreshDisplay)->setObjectName(QStringLiteral("showAll"));
    const QList<std::pair<QString, TableState>> filters = {
        {QStringLiteral("显示空台"), TableState::Idle},     {QStringLiteral("显示预订"), TableState::Reserved},
        {QStringLiteral("显示占用"), TableState::Occupied}, {QStringLiteral("显示上台"), TableState::Ordering},
        {QStringLiteral("结账未清"), TableState::Settled},
    };
    for (const auto &[text, state] : filters)
        filterMenu->addAction(text, this, [this, s = state] { filterStatus(s); })
            ->setObjectName(QStringLiteral("show") + tableStateCode(state));
    filterMenu->addAction(QStringLiteral("查找餐台"), this, &Tmainform::findTable)->setObjectName(QStringLiteral("findTable"));
    filter->setMenu(filterMenu);
    auto *mode = button(QStringLiteral("显示方式"), QStringLiteral("viewMode"), bar, QSize(90, 30));
    auto *modeMenu = new QMenu(mode);
    modeMenu->setObjectName(QStringLiteral("viewMenu"));
    modeMenu->addAction(QStringLiteral("大图标"), this, [this] { setViewMode(ViewMode::LargeIcons); });
    modeMenu->addAction(QStringLiteral("小图标"), this, [this] { setViewMode(ViewMode::SmallIcons); });
    modeMenu->addAction(QStringLiteral("列表显示"), this, [this] { setViewMode(ViewMode::List); });
    mode->setMenu(modeMenu);
    auto *refresh = button(QStringLiteral("刷新显示"), QStringLiteral("refresh"), bar, QSize(90, 30));
    connect(refresh, &QPushButton::clicked, this, &Tmainform::refreshDisplay);
    for (QPushButton *b : {filter, mode, refresh})
        bl->addWidget(b);
    v->addWidget(bar);

    // The tab row over the icons of the tables.
    auto *house = new QWidget(centre);
    auto *hv = new QVBoxLayout(house);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->setSpacing(0);
    m_tabs = new QTabBar(house);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setExpanding(false);
    m_tabs->addTab(QStringLiteral("全 部"));
    // currentChanged fires only when the index changes; re-clicking the chosen tab is handled by
    // the connection below.
    connect(m_tabs, &QTabBar::currentChanged, this, &Tmainform::chooseTab);
    // A click on the tab already chosen shows its tables again, after a filter or a search.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == m_tabs->currentIndex())
            chooseTab(index);
    });
    hv->addWidget(m_tabs);
    m_overview = new QListWidget(house);
    m_overview->setObjectName(QStringLiteral("overview"));
    m_overview->setSelectionMode(QAbstractItemView::SingleSelection);
    m_overview->setContextMenuPolicy(Qt::CustomContextMenu);
    m_overview->setStyleSheet(QStringLiteral("QListWidget { background: white; font-weight: bold; }"));
    // The first view mode is set before any items are added.
    setViewMode(ViewMode::LargeIcons);
    // A click chooses the table by its shown number (the item's text), not by its code.
    connect(m_overview, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { selectTable(item->text()); });
    auto *overviewMenu = new QMenu(m_overview);
    overviewMenu->setObjectName(QStringLiteral("overviewMenu"));
    overviewMenu->addAction(QStringLiteral("下单记录"), this, &Tmainform::openOrderRecord)->setObjectName(QStringLiteral("orderRecord"));
    connect(m_overview, &QWidget::customContextMenuRequested, this, [this, overviewMenu](const QPoint &at) {
        // The position is in viewport coordinates, so it is mapped from the viewport and not from
        // the list itself.
        overviewMenu->popup(m_overview->viewport()->mapToGlobal(at));
    });
    hv->addWidget(m_overview, 1);
    v->addWidget(house, 3);

    // The selected table's order lines, with its joined group beside them.
    QWidget *linesBody = nullptr;
    m_linesPanel = closablePanel(QStringLiteral("消费明细"), QStringLiteral("linesPanel"), centre, linesBody);
    auto *lh = new QHBoxLayout(linesBody);
    lh->setContentsMargins(0, 0, 0, 0);
    m_tableLines = new TableLinesView(m_ctx, linesBody);
    connect(m_tableLines, &TableLinesView::orderRecordRequested, this, &Tmainform::openOrderRecord);
    connect(m_tableLines, &TableLinesView::readFailed, this, [this](const QString &text) {
        statusBar()->showMessage(text, 10000);
    });
    lh->addWidget(m_tableLines);
    v->addWidget(m_linesPanel, 2);
    return centre;
}

void Tmainform::start()
{
    // A second call would start the timers again and reapply the skin, so only the first call does
    // anything.
    if (m_started)
        return;
    m_started = true;
    // Once: a refresh never reapplies the skin nor maximises a window the manager resized.
    setStyleSheet(themes::styleSheet(themes::read(m_textDir + QStringLiteral("/jmsz.ini"))));
    setWindowState(windowState() | Qt::WindowMaximized);
    // The first successful read builds the tabs, since m_tabTypes starts empty.
    readHouse();
    // An empty code shows all tables, matching tab 0 "全 部".
    m_house.showRoomType(QString());
    showOverview();
    // Called here as well because readHouse draws the counters only when the read reports a
    // change.
    showCounters();
    m_refreshTimer->start();
    m_profitTimer->start();
}

bool Tmainform::readHouse()
{
    // True only when the house reported a change; a database error goes to the status bar for ten
    // seconds and gives false.
    bool changed = false;
    try {
        changed = m_house.refresh();
    } catch (const DbError &e) {
        statusBar()->showMessage(e.text(), 10000);
        return false;
    }
    if (!changed)
        return false;
    const QList<RoomType> &types = m_house.roomTypes();
    // The tabs are compared in order by code and name: a renamed or reordered room type rebuilds
    // them, while a change limited to the tables keeps them.
    bool same = types.size() == m_tabTypes.size();
    for (int i = 0; same && i < types.size(); ++i)
        same = types[i].code == m_tabTypes[i].code && types[i].name == m_tabTypes[i].name;
    if (!same)
        rebuildTabs();
    showCounters();
    return true;
}

void Tmainform::rebuildTabs()
{
    // Rebuilt only when the room types changed, without passing through the tab handler.
    const int current = m_tabs->currentIndex();
    // Tab 0 is "全 部", so tab i stands for m_tabTypes[i - 1]; the current room type's code is kept
    // to find its tab again.
    const QString keep = current > 0 && current <= m_tabTypes.size() ? m_tabTypes[current - 1].code : QString();
    // Without the blocker, removing tabs and setting the index would call chooseTab, which calls
    // readHouse again from inside this rebuild.
    QSignalBlocker block(m_tabs);
    // Tab 0, "全 部", always stays.
    while (m_tabs->count() > 1)
        m_tabs->removeTab(1);
    m_tabTypes = m_house.roomTypes();
    int select = 0;
    for (int i = 0; i < m_tabTypes.size(); ++i) {
        m_tabs->addTab(m_tabTypes[i].name);
        if (!keep.isEmpty() && m_tabTypes[i].code == keep)
            select = i + 1;
    }
    // For example, with types A, B and C and B chosen (tab 2), deleting A moves B to tab 1, and
    // select becomes 1.
    m_tabs->setCurrentIndex(select);
    if (!keep.isEmpty() && select == 0) {
        // The chosen room type is gone: all tables, as under 全 部.
        m_house.showRoomType(QString());
        m_roomTypeName->clear();
        for (QLabel *l : std::as_const(m_roomCounters))
            l->clear();
    }
    // Fills the bar for the tab kept; for tab 0 it does nothing.
    showRoomTypeBar();
}

void Tmainform::chooseTab(int index)
{
    // The code is taken before readHouse, which may rebuild the tabs, so the room type the
    // operator clicked is the one shown.
    const QString code = index > 0 && index <= m_tabTypes.size() ? m_tabTypes[index - 1].code : QString();
    readHouse();
    // "全 部": all tables, with the room-type bar emptied.
    if (code.isEmpty()) {
        m_house.showRoomType(QString());
        m_roomTypeName->clear();
        for (QLabel *l : std::as_const(m_roomCounters))
            l->clear();
    } else {
        m_house.showRoomType(code);
        showRoomTypeBar();
    }
    showOverview();
}

void Tmainform::showRoomTypeBar()
{
    const int index = m_tabs->currentIndex();
    // Tab 0 and an open search leave the bar as it is.
    if (index <= 0 || index > m_tabTypes.size() || m_house.searching())
        return;
    const RoomType &t = m_tabTypes[index - 1];
    // The counts of the chosen room type only, not of the whole house.
    const StatusCounts c = m_house.counts(t.code);
    m_roomTypeName->setText(t.name);
    m_roomCounters[0]->setText(QString::number(c.total));
    m_roomCounters[1]->setText(QString::number(c.idle));
    m_roomCounters[2]->setText(QString::number(c.reserved));
}

void Tmainform::filterStatus(TableState state)
{
    // Reads first so the filter applies to the tables as they are now.
    readHouse();
    m_house.showStatus(state);
    showOverview();
}

void Tmainform::searchTables(const QString &text)
{
    readHouse();
    // A search that fails says so, and the overview stays as it is.
    if (!m_messages.run(this, [&] { m_house.showSearch(text); }))
        return;
    {
        // Moving to tab 0 unblocked would run chooseTab and replace the search result with all
        // tables.
        QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(0);
    }
    showOverview();
}

void Tmainform::findTable()
{
    QString text;
    // A cancelled question searches nothing and leaves the overview as it is.
    if (InputDialog::ask(this, QStringLiteral("关键字查询"), QStringLiteral("输入餐台台号关键字查询"), text))
        searchTables(text);
}

void Tmainform::refreshDisplay()
{
    // Choosing the current tab again reads the house and clears a filter or a search.
    chooseTab(m_tabs->currentIndex());
}

void Tmainform::tick()
{
    // The sweep writes: never in the middle of another operation's transaction.
    if (m_db.inTransaction())
        return;
    // The overview and the bar are redrawn only after a change, so an idle house costs one read
    // every ten seconds.
    if (!readHouse())
        return; // nothing changed since the last read
    showRoomTypeBar();
    showOverview();
    // The order lines of the chosen table are read again as well, since its orders may have
    // changed.
    if (!m_selected.isEmpty())
        m_tableLines->showTable(m_selected);
}

void Tmainform::postProfit()
{
    // The same guard as tick: the posting is skipped while another operation's transaction is
    // open.
    if (m_db.inTransaction())
        return;
    try {
        m_ctx.service<ProfitPosting>().postEndedMonths();
    } catch (const DbError &e) {
        // The error is only shown, so the timer keeps running and posts again twenty seconds
        // later.
        statusBar()->showMessage(e.text(), 10000);
    }
}

void Tmainform::showOverview()
{
    const QList<TableEntry> tables = m_house.visible();
    // The lists count as the same when the codes match in the same order; the icons are then
    // updated in place, keeping the scroll position and the selection.
    bool sameTables = tables.size() == m_overview->count();
    for (int i = 0; sameTables && i < tables.size(); ++i)
        sameTables = m_overview->item(i)->data(kCodeRole).toString() == tables[i].code;
    if (sameTables) {
        // The same icons: only those whose status or number changed are drawn again.
        for (int i = 0; i < tables.size(); ++i) {
            QListWidgetItem *item = m_overview->item(i);
            if (item->data(kStatusRole).toString() != tables[i].status) {
                item->setData(kStatusRole, tables[i].status);
                item->setIcon(tableicons::forStatus(tables[i].status));
            }
            if (item->text() != tables[i].number)
                item->setText(tables[i].number);
        }
        return;
    }
    // The selection is kept by table number across the rebuild and restored to the new item with
    // the same number.
    const QString selected = selectedTable();
    // Updates are turned off while the list is rebuilt, so it is drawn once at the end and not
    // after every item.
    m_overview->setUpdatesEnabled(false);
    m_overview->clear();
    for (const TableEntry &t : tables) {
        auto *item = new QListWidgetItem(tableicons::forStatus(t.status), t.number);
        item->setData(kCodeRole, t.code);
        item->setData(kStatusRole, t.status);
        m_overview->addItem(item);
        if (!selected.isEmpty() && t.number == selected)
            item->setSelected(true);
    }
    m_overview->setUpdatesEnabled(true);
}

void Tmainform::showCounters()
{
    const StatusCounts c = m_house.counts();
    m_counters[0]->setText(QString::number(c.total));
    // kTableStates[i] goes to m_counters[i + 1], after the total at index 0.
    for (std::size_t i = 0; i < std::size(kTableStates); ++i)
        m_counters[qsizetype(i) + 1]->setText(QString::number(c.of(kTableStates[i])));
}

void Tmainform::setViewMode(ViewMode mode)
{
    // The view mode resets the flow and wrapping, so they are set after it.
    if (mode == ViewMode::LargeIcons) {
        m_overview->setViewMode(QListView::IconMode);
        m_overview->setIconSize(QSize(48, 48));
        m_overview->setGridSize(QSize(86, 82));
        m_overview->setFlow(QListView::LeftToRight);
    } else {
        m_overview->setViewMode(QListView::ListMode);
        // Small icons are 22 pixels in a 96×30 grid flowing left to right; the list shows 16-pixel
        // icons in 110×22 cells flowing top to bottom.
        m_overview->setIconSize(mode == ViewMode::SmallIcons ? QSize(22, 22) : QSize(16, 16));
        m_overview->setGridSize(mode == ViewMode::SmallIcons ? QSize(96, 30) : QSize(110, 22));
        m_overview->setFlow(mode == ViewMode::SmallIcons ? QListView::LeftToRight : QListView::TopToBottom);
    }
    // Wrapping is on in every mode, so the list mode fills columns top to bottom and then starts a
    // new column.
    m_overview->setWrapping(true);
    m_overview->setMovement(QListView::Static);
    m_overview->setResizeMode(QListView::Adjust);
    m_overview->setUniformItemSizes(true);
    m_overview->setWordWrap(true);
}

void Tmainform::selectTable(const QString &number)
{
    // Trimmed in the same way as selectedTable, so the numbers compare equal when the text has
    // spaces.
    m_selected = number.trimmed();
    for (int i = 0; i < m_overview->count(); ++i)
        if (m_overview->item(i)->text() == m_selected && !m_overview->item(i)->isSelected())
            m_overview->setCurrentItem(m_overview->item(i));
    // The lines are shown even when no icon carries the number, so they follow the table asked
    // for.
    m_tableLines->showTable(m_selected);
}

QString Tmainform::selectedTable() const
{
    const QList<QListWidgetItem *> items = m_overview->selectedItems();
    // The list allows a single selection, so the first selected item is the only one; nothing
    // selected gives an empty number.
    return items.isEmpty() ? QString() : items.first()->text().trimmed();
}

void Tmainform::openOrderRecord()
{
    // Opened with the selected table's number, which is empty when no icon is selected.
    TFormddjl window(m_ctx, selectedTable(), true, this);
    window.exec();
}

void Tmainform::showPanels()
{
    m_statusPanel->show();
    m_linesPanel->show();
}

void Tmainform::setSkin(int index)
{
    // The index is written to jmsz.ini, the file start reads, so the skin chosen also applies at
    // the next start.
    themes::write(m_textDir + QStringLiteral("/jmsz.ini"), index);
    setStyleSheet(themes::styleSheet(index));
}

void Tmainform::openFinance()
{
    TFormcwgl window(m_ctx, this);
    window.exec();
}

void Tmainform::openSettings()
{
    TFormxtsz window(m_ctx, this);
    // The title follows the new store name at once, without waiting for the dialog to close.
    connect(&window, &TFormxtsz::storeNameChanged, this,
            [this](const QString &name) { setWindowTitle(QStringLiteral("青樾餐饮管理 -- ") + name); });
    window.exec();
    // The restart comes after the dialog has closed. Without a restart callback the window closes
    // instead, through closeEvent and its question.
    if (window.restartWanted()) {
        if (m_restart)
            m_restart();
        else
            close();
    }
}

void Tmainform::openWarehouse()
{
    Tckglform window(m_ctx, this);
    window.exec();
}

void Tmainform::openReports()
{
    // A refused right is reported by the runner and the reports window is not opened.
    if (!m_messages.run([&] { m_ctx.service<OfficeAccess>().require(rights::SalesReports); }))
        return;
    Tyybbform window(m_ctx, this);
    window.exec();
}

void Tmainform::startCalculator()
{
    // The programs are tried in this order, and the first one found that starts wins.
    for (const char *program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    m_messages.info(QStringLiteral("本机没有安装计算器程序。"));
}

void Tmainform::openHelp()
{
    const QString help = m_ctx.paths().file(QStringLiteral("help.html"));
    // When the window cannot open the file, the message names the path in the platform's
    // separators.
    if (!HelpWindow::open(help, this))
        m_messages.info(QStringLiteral("无法打开帮助文件：%1").arg(QDir::toNativeSeparators(help)));
}

void Tmainform::closeEvent(QCloseEvent *e)
{
    // The planner statistics are refreshed only when the operator confirms; saying no keeps the
    // window open.
    if (m_messages.question(QStringLiteral("您确认要退出本系统吗?"))) {
        m_ctx.service<DatabaseMaintenance>().refreshPlannerStatistics();
        e->accept();
    } else
        e->ignore();
}

} // namespace cy
