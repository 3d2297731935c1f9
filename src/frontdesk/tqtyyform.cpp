#include "tqtyyform.h"

#include "dishcell.h"
#include "statusbadges.h"
#include "tformddjl.h"
#include "tformqjp.h"
#include "tformxtjp.h"
#include "tformzdxq.h"
#include "tsyjzgl.h"
#include "txfkd.h"

#include "widgets/messages.h"
#include "widgets/tprintzjnr.h"
#include "widgets/themes.h"

#include "sales/billprintjob.h"
#include "sales/databasebackup.h"
#include "sales/orderingservice.h"
#include "sales/profitposting.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "core/rightsstore.h"
#include "core/session.h"
#include "core/switches.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace cy {

namespace {

const QStringList kStatuses = {TableStatus::Idle, TableStatus::Reserved, TableStatus::Occupied, TableStatus::Ordering,
                               TableStatus::Settled};

// A cell of the order list whose sort follows its value, not its text.
class ValueItem : public QTableWidgetItem
{
public:
    ValueItem(const QString &text, qint64 key) : QTableWidgetItem(text), m_key(key) {}
    bool operator<(const QTableWidgetItem &other) const override
    {
        if (auto *o = dynamic_cast<const ValueItem *>(&other))
            return m_key < o->m_key;
        return QTableWidgetItem::operator<(other);
    }

private:
    qint64 m_key;
};

QFrame *panel(QWidget *parent, const QString &name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setProperty("panel", true);
    return f;
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent, QSize min = QSize(84, 36))
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumSize(min);
    return b;
}

QLabel *value(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

Tqtyyform::Tqtyyform(Database &db, const Clock &clock, Session &session, Messages &messages, const AppPaths &paths,
                     QWidget *parent)
    : MainWindowBase(db, session, messages, paths, caption(), true, parent), m_clock(clock),
      m_map(std::make_unique<TableMapService>(db, clock)), m_textDir(paths.text()),
      m_folder(paths.root())
{
    setObjectName(QStringLiteral("Tqtyyform"));
    buildLayout();

    auto *clockTimer = new QTimer(this);
    connect(clockTimer, &QTimer::timeout, this, &Tqtyyform::tick);
    clockTimer->start(1000);
    auto *countTimer = new QTimer(this);
    connect(countTimer, &QTimer::timeout, this, &Tqtyyform::updateCounts);
    countTimer->start(10000);
    auto *profitTimer = new QTimer(this);
    connect(profitTimer, &QTimer::timeout, this, &Tqtyyform::postProfit);
    profitTimer->start(20000);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(200);
    connect(m_refreshTimer, &QTimer::timeout, this, &Tqtyyform::refreshDisplay);
    tick();
}

// --- layout ------------------------------------------------------------------------------------

void Tqtyyform::buildLayout()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(4);
    outer->addWidget(buildHeader());
    auto *body = new QHBoxLayout;
    body->setSpacing(6);
    body->addWidget(buildLeftPanels());
    body->addWidget(buildCentre(), 1);
    body->addWidget(buildRightButtons());
    outer->addLayout(body, 1);
    setCentralWidget(central);
    m_clockLabel = new QLabel(this);
    m_clockLabel->setObjectName(QStringLiteral("clock"));
    statusBar()->addPermanentWidget(m_clockLabel);
    resize(1280, 800);
}

QWidget *Tqtyyform::buildHeader()
{
    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(header);
    title->setObjectName(QStringLiteral("title"));
    title->setPixmap(QPixmap(m_textDir + QStringLiteral("/zbt.bmp")));
    h->addWidget(title);
    h->addStretch();
    const QList<std::pair<QString, QString>> items = {
        {QStringLiteral("记事本"), QStringLiteral("notepad")}, {QStringLiteral("计算器"), QStringLiteral("calculator")},
        {QStringLiteral("帮 助"), QStringLiteral("help")},     {QStringLiteral("退 出"), QStringLiteral("quit")},
        {QStringLiteral("交 班"), QStringLiteral("handover")}, {QStringLiteral("锁 屏"), QStringLiteral("lock")},
    };
    for (const auto &[text, name] : items)
        h->addWidget(button(text, name, header, QSize(76, 40)));
    connect(header->findChild<QPushButton *>(QStringLiteral("calculator")), &QPushButton::clicked, this,
            &Tqtyyform::startCalculator);
    connect(header->findChild<QPushButton *>(QStringLiteral("help")), &QPushButton::clicked, this, &Tqtyyform::openHelp);
    connect(header->findChild<QPushButton *>(QStringLiteral("quit")), &QPushButton::clicked, this, &QWidget::close);
    connect(header->findChild<QPushButton *>(QStringLiteral("lock")), &QPushButton::clicked, this,
            &Tqtyyform::lockScreen);
    return header;
}

QWidget *Tqtyyform::buildLeftPanels()
{
    auto *left = new QWidget(this);
    left->setFixedWidth(330);
    auto *v = new QVBoxLayout(left);
    v->setContentsMargins(0, 0, 0, 0);

    // The current table's order lines, with the association tree beside them.
    auto *consumption = panel(left, QStringLiteral("consumption"));
    auto *cv = new QVBoxLayout(consumption);
    m_linesCaption = new QLabel(QStringLiteral("消费明细"), consumption);
    m_linesCaption->setObjectName(QStringLiteral("linesCaption"));
    QFont cf = m_linesCaption->font();
    cf.setBold(true);
    m_linesCaption->setFont(cf);
    cv->addWidget(m_linesCaption);
    auto *gridRow = new QHBoxLayout;
    auto *gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(0);
    m_lines = new QTableWidget(0, 4, consumption);
    m_lines->setObjectName(QStringLiteral("lines"));
    m_lines->setHorizontalHeaderLabels({QStringLiteral("商品名称"), QStringLiteral("单价"), QStringLiteral("点单数量"),
                                        QStringLiteral("小计")});
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lines->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->verticalHeader()->hide();
    m_lines->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lines->horizontalHeader()->setSortIndicatorShown(true);
    m_lines->horizontalHeader()->setSectionsClickable(true);
    // A title click sorts by that column; a second click on it turns the order round.
    connect(m_lines->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        QHeaderView *h = m_lines->horizontalHeader();
        const Qt::SortOrder order = h->sortIndicatorSection() == section && h->sortIndicatorOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
        h->setSortIndicator(section, order);
        m_lines->sortItems(section, order);
    });
    m_lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 1; c < 4; ++c) {
        m_lines->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        m_lines->setColumnWidth(c, c == 2 ? 62 : 58);
    }
    m_lines->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: aqua; selection-color: black; }"));
    m_linesFooter = new QTableWidget(1, 4, consumption);
    m_linesFooter->setObjectName(QStringLiteral("linesFooter"));
    m_linesFooter->horizontalHeader()->hide();
    m_linesFooter->verticalHeader()->hide();
    m_linesFooter->setFixedHeight(26);
    m_linesFooter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_linesFooter->setSelectionMode(QAbstractItemView::NoSelection);
    m_linesFooter->setFocusPolicy(Qt::NoFocus);
    m_linesFooter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_linesFooter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_linesFooter->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c) {
        m_linesFooter->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        m_linesFooter->setColumnWidth(c, c == 2 ? 62 : 58);
    }
    m_linesFooter->setStyleSheet(QStringLiteral("QTableWidget { background: #fff8c8; }"));
    connect(m_lines->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int i, int, int size) { m_linesFooter->setColumnWidth(i, size); });
    gridColumn->addWidget(m_lines);
    gridColumn->addWidget(m_linesFooter);
    gridRow->addLayout(gridColumn, 1);
    m_group = new QTreeWidget(consumption);
    m_group->setObjectName(QStringLiteral("group"));
    m_group->setHeaderLabel(QStringLiteral("关联台号"));
    m_group->setFixedWidth(84);
    m_group->hide();
    gridRow->addWidget(m_group);
    cv->addLayout(gridRow, 1);
    v->addWidget(consumption, 1);

    // Facts of the current table.
    auto *info = panel(left, QStringLiteral("info"));
    auto *ig = new QGridLayout(info);
    m_infoTable = value(QStringLiteral("infoTable"), info);
    m_infoGuests = value(QStringLiteral("infoGuests"), info);
    m_infoAmount = value(QStringLiteral("infoAmount"), info);
    m_infoOpened = value(QStringLiteral("infoOpened"), info);
    m_infoUsed = value(QStringLiteral("infoUsed"), info);
    const QList<std::pair<QString, QLabel *>> facts = {
        {QStringLiteral("当前台号："), m_infoTable}, {QStringLiteral("用餐人数："), m_infoGuests},
        {QStringLiteral("当前消费："), m_infoAmount}, {QStringLiteral("开台时间："), m_infoOpened},
        {QStringLiteral("已用时间："), m_infoUsed},
    };
    for (int i = 0; i < facts.size(); ++i) {
        ig->addWidget(new QLabel(facts[i].first, info), i, 0);
        ig->addWidget(facts[i].second, i, 1);
    }
    auto *takeout = button(QStringLiteral("外 卖"), QStringLiteral("takeout"), info, QSize(72, 60));
    ig->addWidget(takeout, 0, 2, 3, 1);
    connect(takeout, &QPushButton::clicked, this, &Tqtyyform::startTakeout);
    v->addWidget(info);

    // Tables per status.
    m_statusPanel = panel(left, QStringLiteral("status"));
    auto *sg = new QGridLayout(m_statusPanel);
    auto *caption = new QLabel(QStringLiteral("餐台状态"), m_statusPanel);
    caption->setFont(cf);
    sg->addWidget(caption, 0, 0, 1, 6);
    int col = 0;
    for (const QString &s : kStatuses + QStringList{QString()}) {
        auto *word = new QLabel(s.isEmpty() ? QStringLiteral("总计") : badges::word(s), m_statusPanel);
        word->setAlignment(Qt::AlignCenter);
        auto *count = value(QStringLiteral("count") + (s.isEmpty() ? QStringLiteral("Total") : s), m_statusPanel);
        count->setAlignment(Qt::AlignCenter);
        m_counts.insert(s, count);
        sg->addWidget(word, 1, col);
        sg->addWidget(count, 2, col);
        ++col;
    }
    v->addWidget(m_statusPanel);
    clearFacts();
    return left;
}

QWidget *Tqtyyform::buildCentre()
{
    auto *centre = new QWidget(this);
    auto *v = new QVBoxLayout(centre);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    m_tabs = new QTabBar(centre);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setExpanding(false);
    connect(m_tabs, &QTabBar::tabBarClicked, this, &Tqtyyform::selectTab);
    v->addWidget(m_tabs);

    m_tableArea = new QScrollArea(centre);
    m_tableArea->setObjectName(QStringLiteral("tableArea"));
    m_tableCanvas = new QWidget;
    m_tableCanvas->setObjectName(QStringLiteral("tableCanvas"));
    m_tableCanvas->setStyleSheet(QStringLiteral(
        "QToolButton { background: ivory; color: blue; font-weight: bold; font-size: 10pt; border: 1px solid #9aa8a0;"
        " border-radius: 5px; padding: 2px; }"
        "QToolButton[yellow=\"true\"] { background: #ffe94d; }"
        "QToolButton:hover { border: 2px solid #2e7d5b; }"));
    m_tableArea->setWidget(m_tableCanvas);
    m_tableArea->setWidgetResizable(false);
    m_tableArea->viewport()->installEventFilter(this);
    v->addWidget(m_tableArea, 1);

    m_dishArea = new QScrollArea(centre);
    m_dishArea->setObjectName(QStringLiteral("dishArea"));
    m_dishCanvas = new QWidget;
    m_dishGrid = new QGridLayout(m_dishCanvas);
    m_dishGrid->setSpacing(4);
    m_dishGrid->setAlignment(Qt::AlignTop);
    m_dishArea->setWidget(m_dishCanvas);
    m_dishArea->setWidgetResizable(true);
    m_dishArea->hide();
    v->addWidget(m_dishArea, 1);

    // The room-type line under the map, and the dish search under the menu.
    m_roomLine = new QWidget(centre);
    auto *rl = new QHBoxLayout(m_roomLine);
    rl->setContentsMargins(4, 2, 4, 2);
    m_roomName = value(QStringLiteral("roomType"), m_roomLine);
    m_roomTotal = value(QStringLiteral("roomTotal"), m_roomLine);
    m_roomIdle = value(QStringLiteral("roomIdle"), m_roomLine);
    m_roomReserved = value(QStringLiteral("roomReserved"), m_roomLine);
    for (const auto &[text, label] : QList<std::pair<QString, QLabel *>>{{QStringLiteral("房间类别："), m_roomName},
                                                                         {QStringLiteral("总计："), m_roomTotal},
                                                                         {QStringLiteral("空台："), m_roomIdle},
                                                                         {QStringLiteral("预订："), m_roomReserved}}) {
        rl->addWidget(new QLabel(text, m_roomLine));
        label->setMinimumWidth(48);
        rl->addWidget(label);
    }
    rl->addStretch();
    auto *filter = button(QStringLiteral("餐台过滤"), QStringLiteral("filterToggle"), m_roomLine);
    auto *legend = button(QStringLiteral("餐台图例"), QStringLiteral("legendToggle"), m_roomLine);
    auto *refresh = button(QStringLiteral("刷新显示"), QStringLiteral("refresh"), m_roomLine);
    rl->addWidget(filter);
    rl->addWidget(legend);
    rl->addWidget(refresh);
    connect(refresh, &QPushButton::clicked, this, &Tqtyyform::refreshDisplay);
    v->addWidget(m_roomLine);

    m_dishSearchBar = new QWidget(centre);
    auto *dl = new QHBoxLayout(m_dishSearchBar);
    dl->setContentsMargins(4, 2, 4, 2);
    dl->addWidget(new QLabel(QStringLiteral("简拼/编号:"), m_dishSearchBar));
    m_dishSearch = new QLineEdit(m_dishSearchBar);
    m_dishSearch->setObjectName(QStringLiteral("dishSearch"));
    m_dishSearch->setMaximumWidth(220);
    dl->addWidget(m_dishSearch);
    auto *keyboard = button(QStringLiteral("键盘"), QStringLiteral("keyboard"), m_dishSearchBar, QSize(60, 30));
    dl->addWidget(keyboard);
    dl->addStretch();
    connect(m_dishSearch, &QLineEdit::textChanged, this, &Tqtyyform::dishSearchChanged);
    connect(keyboard, &QPushButton::clicked, this, [this] { TFormqjp::showFor(m_dishSearch, this); });
    m_dishSearchBar->hide();
    v->addWidget(m_dishSearchBar);

    // The filter and legend panels float over the bottom right of the map.
    m_filterPanel = panel(m_tableArea, QStringLiteral("filterPanel"));
    auto *fl = new QGridLayout(m_filterPanel);
    const QList<std::pair<QString, QString>> filters = {
        {QStringLiteral("全 部"), QString()},   {QStringLiteral("空 台"), TableStatus::Idle},
        {QStringLiteral("占 用"), TableStatus::Occupied}, {QStringLiteral("预 订"), TableStatus::Reserved},
        {QStringLiteral("上 台"), TableStatus::Ordering}, {QStringLiteral("未 清"), TableStatus::Settled},
    };
    int i = 0;
    for (const auto &[text, status] : filters) {
        auto *b = button(text, QStringLiteral("filter") + (status.isEmpty() ? QStringLiteral("All") : status),
                         m_filterPanel, QSize(70, 34));
        fl->addWidget(b, i / 2, i % 2);
        connect(b, &QPushButton::clicked, this, [this, s = status] { showStatus(s); });
        ++i;
    }
    auto *find = button(QStringLiteral("查 找"), QStringLiteral("findTable"), m_filterPanel, QSize(70, 34));
    fl->addWidget(find, 3, 0, 1, 2);
    connect(find, &QPushButton::clicked, this, [this] {
        TFormxtjp keypad(this);
        if (keypad.exec() == QDialog::Accepted)
            searchTables(keypad.text());
    });
    m_filterPanel->hide();

    m_legendPanel = panel(m_tableArea, QStringLiteral("legendPanel"));
    auto *ll = new QVBoxLayout(m_legendPanel);
    for (const QString &s : kStatuses) {
        auto *b = new QToolButton(m_legendPanel);
        b->setObjectName(QStringLiteral("legend") + s);
        b->setIcon(badges::icon(s));
        b->setIconSize(QSize(22, 22));
        b->setText(badges::word(s));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        ll->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, s] { showStatus(s); });
    }
    m_legendPanel->hide();
    connect(filter, &QPushButton::clicked, this, [this] { toggleFloating(m_filterPanel); });
    connect(legend, &QPushButton::clicked, this, [this] { toggleFloating(m_legendPanel); });
    return centre;
}

QWidget *Tqtyyform::buildRightButtons()
{
    auto *right = panel(this, QStringLiteral("operations"));
    auto *g = new QGridLayout(right);
    g->setSpacing(4);
    const QList<std::pair<QString, QString>> operations = {
        {QStringLiteral("下 单"), QStringLiteral("placeOrder")}, {QStringLiteral("改 价"), QStringLiteral("reprice")},
        {QStringLiteral("预 订"), QStringLiteral("reserve")},    {QStringLiteral("账 单"), QStringLiteral("billDetails")},
        {QStringLiteral("知 会"), QStringLiteral("notice")},     {QStringLiteral("转 台"), QStringLiteral("transfer")},
        {QStringLiteral("退 菜"), QStringLiteral("returnDish")}, {QStringLiteral("催 菜"), QStringLiteral("hurry")},
        {QStringLiteral("换 台"), QStringLiteral("change")},     {QStringLiteral("并 台"), QStringLiteral("merge")},
        {QStringLiteral("退 台"), QStringLiteral("cancelTable")}, {QStringLiteral("分 台"), QStringLiteral("split")},
        {QStringLiteral("更多"), QStringLiteral("more")},
    };
    // Two columns, so the window fits a 1366 × 768 till screen.
    int row = 0;
    for (int i = 0; i < operations.size(); ++i)
        g->addWidget(button(operations[i].first, operations[i].second, right, QSize(76, 38)), i / 2, i % 2);
    row = int(operations.size() + 1) / 2;
    m_reprice = right->findChild<QPushButton *>(QStringLiteral("reprice"));
    g->setRowMinimumHeight(row++, 10);

    m_gift = button(QStringLiteral("赠送"), QStringLiteral("gift"), right, QSize(76, 38));
    auto *checkout = button(QStringLiteral("结账"), QStringLiteral("checkout"), right, QSize(76, 38));
    m_selectTables = button(QStringLiteral("选 台"), QStringLiteral("selectTables"), right, QSize(76, 38));
    auto *order = button(QStringLiteral("点 单"), QStringLiteral("order"), right, QSize(76, 38));
    g->addWidget(m_gift, row, 0);
    g->addWidget(checkout, row++, 1);
    g->addWidget(m_selectTables, row, 0);
    g->addWidget(order, row++, 1);
    auto *more = button(QStringLiteral("▲"), QStringLiteral("raise"), right, QSize(76, 38));
    auto *less = button(QStringLiteral("▼"), QStringLiteral("lower"), right, QSize(76, 38));
    auto *up = button(QStringLiteral("⇑"), QStringLiteral("scrollUp"), right, QSize(76, 38));
    auto *down = button(QStringLiteral("⇓"), QStringLiteral("scrollDown"), right, QSize(76, 38));
    more->setToolTip(QStringLiteral("数量加一"));
    less->setToolTip(QStringLiteral("数量减一"));
    up->setToolTip(QStringLiteral("向上翻页"));
    down->setToolTip(QStringLiteral("向下翻页"));
    g->addWidget(more, row, 0);
    g->addWidget(less, row++, 1);
    g->addWidget(up, row, 0);
    g->addWidget(down, row++, 1);
    g->setRowStretch(row, 1);
    connect(right->findChild<QPushButton *>(QStringLiteral("billDetails")), &QPushButton::clicked, this,
            &Tqtyyform::showBillDetails);
    // Until the system-functions window exists, 更多 offers the settings already built.
    auto *moreButton = right->findChild<QPushButton *>(QStringLiteral("more"));
    connect(moreButton, &QPushButton::clicked, this, [this, moreButton] {
        QMenu menu(this);
        menu.addAction(QStringLiteral("小票设置"), this, [this] {
            if (refuseWithout(QStringLiteral("xt_dy")))
                return;
            Tprintzjnr::showSettings(m_messages, m_textDir + QStringLiteral("/dyj.ini"), this, m_printDevices);
        });
        menu.addAction(QStringLiteral("修改登陆密码"), this, &Tqtyyform::changePassword);
        menu.exec(moreButton->mapToGlobal(QPoint(0, moreButton->height())));
    });
    connect(m_selectTables, &QPushButton::clicked, this, &Tqtyyform::selectTables);
    connect(checkout, &QPushButton::clicked, this, &Tqtyyform::checkout);
    connect(order, &QPushButton::clicked, this, &Tqtyyform::enterMenuMode);
    connect(more, &QPushButton::clicked, this, &Tqtyyform::raiseQuantity);
    connect(less, &QPushButton::clicked, this, &Tqtyyform::lowerQuantity);
    auto scroll = [this](int direction) {
        QScrollArea *area = m_mode == Mode::Tables ? m_tableArea : m_dishArea;
        QScrollBar *bar = area->verticalScrollBar();
        bar->setValue(bar->value() + direction * bar->pageStep());
    };
    connect(up, &QPushButton::clicked, this, [scroll] { scroll(-1); });
    connect(down, &QPushButton::clicked, this, [scroll] { scroll(1); });

    // A right-click on this panel offers the five looks.
    right->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(right, &QWidget::customContextMenuRequested, this, [this, right](const QPoint &at) {
        QMenu menu(this);
        for (int i = 0; i < themes::Count; ++i)
            menu.addAction(QString::number(i + 1), this, [this, i] { setTheme(i); });
        menu.exec(right->mapToGlobal(at));
    });

    m_tableMenu = new QMenu(this);
    m_tableMenu->setObjectName(QStringLiteral("tableMenu"));
    return right;
}

// --- start and modes ---------------------------------------------------------------------------

void Tqtyyform::start()
{
    Switches sw(m_db);
    m_gift->setEnabled(sw.isOn(QStringLiteral("zscz")));
    m_reprice->setEnabled(sw.isOn(QStringLiteral("updj")));
    setTheme(themes::read(m_textDir + QStringLiteral("/jmsz.ini")));
    Lookups l(m_db);
    m_buttonWidth = l.tableButtonWidth() > 0 ? l.tableButtonWidth() : 100;
    m_buttonHeight = l.tableButtonHeight() > 0 ? l.tableButtonHeight() : 72;
    m_fastMode = sw.isOn(QStringLiteral("fastmode"));
    if (m_fastMode) {
        m_selectTables->setEnabled(false);
        m_statusPanel->hide();
        startTakeout();
        return;
    }
    m_lastRoomTab = 0;
    selectTables();
}

void Tqtyyform::setTheme(int index)
{
    setStyleSheet(themes::styleSheet(index));
    themes::write(m_textDir + QStringLiteral("/jmsz.ini"), index);
}

QString Tqtyyform::currentTable() const
{
    return m_session.currentTable();
}

void Tqtyyform::rebuildTabs()
{
    QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabs->addTab(QStringLiteral("全部"));
    try {
        if (m_tabsAreCategories) {
            m_categories = MenuService(m_db).categories();
            for (const DishCategory &c : m_categories)
                m_tabs->addTab(c.name);
        } else {
            m_roomTypes = TableMapService(m_db, m_clock).roomTypes();
            for (const RoomType &t : m_roomTypes)
                m_tabs->addTab(t.name);
        }
    } catch (const DbError &e) {
        m_messages.error(e.text());
    }
}

void Tqtyyform::selectTables()
{
    m_mode = Mode::Tables;
    m_session.setTakeout(false);
    m_tabsAreCategories = false;
    rebuildTabs();
    m_dishArea->hide();
    m_dishSearchBar->hide();
    m_tableArea->show();
    m_roomLine->show();
    if (m_lastRoomTab >= m_tabs->count())
        m_lastRoomTab = 0;
    m_tabs->setCurrentIndex(m_lastRoomTab);
    showTablesOfTab(m_lastRoomTab);
    // The display is cleared, while the table stays current for the menu and the buttons.
    m_lines->setRowCount(0);
    m_linesCaption->setText(QStringLiteral("消费明细"));
    for (int c = 0; c < 4; ++c)
        m_linesFooter->setItem(0, c, new QTableWidgetItem(c == 0 ? QStringLiteral("合计：") : QString()));
    clearFacts();
    refreshDisplay();
}

bool Tqtyyform::enterMenuMode()
{
    if (refuseWithout(QStringLiteral("sy_dd")))
        return false;
    m_mode = Mode::Menu;
    m_tabsAreCategories = true;
    rebuildTabs();
    m_tableArea->hide();
    m_roomLine->hide();
    m_filterPanel->hide();
    m_legendPanel->hide();
    m_dishSearchBar->show();
    m_dishArea->show();
    m_tabs->setCurrentIndex(0);
    try {
        showDishes(MenuService(m_db).dishes());
    } catch (const DbError &e) {
        m_messages.error(e.text());
    }
    m_dishSearch->setFocus();
    return true;
}

void Tqtyyform::startTakeout()
{
    m_session.setCurrentTable(OrderingService::takeout());
    m_infoTable->setText(OrderingService::takeout());
    m_group->hide();
    if (!enterMenuMode())
        return;
    m_session.setTakeout(true);
    m_linesCaption->setText(QStringLiteral("台号：外卖  消费明细"));
    showOrderLines();
    m_infoGuests->setText(QStringLiteral("0"));
    m_infoAmount->setText(QStringLiteral("0"));
    m_infoOpened->setText(QStringLiteral("-"));
    m_infoUsed->setText(QStringLiteral("-"));
}

void Tqtyyform::selectTab(int index)
{
    if (index < 0)
        return;
    m_tabs->setCurrentIndex(index);
    if (m_mode == Mode::Menu) {
        try {
            MenuService menu(m_db);
            if (index == 0)
                showDishes(menu.dishes(QString(), true));
            else if (index - 1 < m_categories.size())
                showDishes(menu.dishes(m_categories[index - 1].code));
        } catch (const DbError &e) {
            m_messages.error(e.text());
        }
        return;
    }
    m_lastRoomTab = index;
    showTablesOfTab(index);
}

// --- the map -----------------------------------------------------------------------------------

void Tqtyyform::showTablesOfTab(int index)
{
    try {
        TableMapService map(m_db, m_clock);
        if (index <= 0 || index - 1 >= m_roomTypes.size()) {
            m_roomTypeCode.clear();
            for (QLabel *l : {m_roomName, m_roomTotal, m_roomIdle, m_roomReserved})
                l->clear();
        } else {
            const RoomType &t = m_roomTypes[index - 1];
            m_roomTypeCode = t.code;
            const StatusCounts c = map.counts(t.code);
            m_roomName->setText(t.name);
            m_roomTotal->setText(QString::number(c.total));
            m_roomIdle->setText(QString::number(c.idle));
            m_roomReserved->setText(QString::number(c.reserved));
        }
        fillTables(map.tables(m_roomTypeCode), false, QString(), false);
    } catch (const DbError &e) {
        m_messages.error(e.text());
    }
}

void Tqtyyform::showStatus(const QString &status)
{
    if (m_mode != Mode::Tables)
        selectTables();
    if (status.isEmpty()) {
        showTablesOfTab(m_tabs->currentIndex());
        return;
    }
    try {
        fillTables(TableMapService(m_db, m_clock).tables(m_roomTypeCode, status), true, status, true);
    } catch (const DbError &e) {
        m_messages.error(e.text());
    }
}

void Tqtyyform::searchTables(const QString &text)
{
    if (m_mode != Mode::Tables)
        selectTables();
    try {
        fillTables(TableMapService(m_db, m_clock).search(text.trimmed()), true, QString(), false);
        QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(0);
    } catch (const DbError &) {
        // A failed search leaves the map as it was.
    }
}

void Tqtyyform::fillTables(const QList<TableEntry> &tables, bool large, const QString &badge, bool withMenu)
{
    qDeleteAll(m_buttonOrder);
    m_buttonOrder.clear();
    m_buttons.clear();
    m_largeButtons = large;
    for (const TableEntry &t : tables) {
        auto *b = new QToolButton(m_tableCanvas);
        b->setObjectName(QStringLiteral("bh") + t.code);
        b->setText(t.number);
        b->setIcon(badges::icon(badge.isEmpty() ? t.status : badge));
        b->setIconSize(QSize(26, 26));
        b->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
        b->setProperty("yellow", large || t.status == TableStatus::Ordering);
        b->setProperty("table", t.number);
        b->setToolTip(t.number + QLatin1Char(' ') + badges::word(t.status));
        connect(b, &QToolButton::clicked, this, [this, number = t.number] { clickTable(number); });
        if (withMenu) {
            b->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(b, &QWidget::customContextMenuRequested, this, [this, b, number = t.number](const QPoint &at) {
                // The menu acts on the table it was opened on.
                m_session.setCurrentTable(number);
                m_session.setTakeout(false);
                showFacts(number);
                tableMenu()->popup(b->mapToGlobal(at));
            });
        }
        b->show();
        m_buttons.insert(t.number, b);
        m_buttonOrder.append(b);
    }
    layoutTables();
}

void Tqtyyform::layoutTables()
{
    const int w = m_largeButtons ? 80 : m_buttonWidth;
    const int h = m_largeButtons ? 80 : m_buttonHeight;
    const int stepX = m_largeButtons ? 90 : w + 10;
    const int stepY = m_largeButtons ? 90 : h + 10;
    const int columns = std::max(1, m_tableArea->viewport()->width() / stepX);
    for (int k = 0; k < m_buttonOrder.size(); ++k)
        m_buttonOrder[k]->setGeometry((k % columns) * stepX + 10, (k / columns) * stepY + 10, w, h);
    const int rows = (int(m_buttonOrder.size()) + columns - 1) / columns;
    m_tableCanvas->resize(m_tableArea->viewport()->width(), rows * stepY + 10);
}

bool Tqtyyform::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableArea->viewport() && event->type() == QEvent::Resize)
        layoutTables();
    return MainWindowBase::eventFilter(watched, event);
}

void Tqtyyform::resizeEvent(QResizeEvent *e)
{
    MainWindowBase::resizeEvent(e);
    for (QFrame *p : {m_filterPanel, m_legendPanel})
        if (p->isVisible())
            toggleFloating(p), toggleFloating(p); // place again at the bottom right
}

void Tqtyyform::toggleFloating(QFrame *panel)
{
    if (panel->isVisible()) {
        panel->hide();
        return;
    }
    panel->adjustSize();
    const QRect area = m_tableArea->rect();
    int x = area.right() - panel->width() - 20;
    if (panel == m_legendPanel && m_filterPanel->isVisible())
        x = m_filterPanel->x() - panel->width() - 6;
    if (panel == m_filterPanel && m_legendPanel->isVisible())
        m_legendPanel->move(x - m_legendPanel->width() - 6, m_legendPanel->y());
    panel->move(x, area.bottom() - panel->height() - 20);
    panel->show();
    panel->raise();
}

void Tqtyyform::clickTable(const QString &table)
{
    m_session.setCurrentTable(table);
    m_session.setTakeout(false);
    showOrderLines();
    showGroup(table);
    showFacts(table);
    const QString status = Lookups(m_db).tableStatus(table);
    if (status == TableStatus::Idle) {
        if (!refuseWithout(QStringLiteral("sy_kd")))
            openTable();
    } else if (status == TableStatus::Reserved) {
        refuseWithout(QStringLiteral("sy_kd")); // the booking's opening window comes with reservations
    } else if (status == TableStatus::Occupied) {
        enterMenuMode();
    } else if (status == TableStatus::Settled) {
        clearCurrentTable();
    }
}

void Tqtyyform::openTable()
{
    const QString table = currentTable();
    Txfkd opening(m_db, m_clock, m_session, m_messages, table, this);
    if (opening.exec() != QDialog::Accepted) {
        scheduleRefresh();
        return;
    }
    if (opening.thenOrder())
        enterMenuMode();
    refreshDisplay();
    showOrderLines();
    showGroup(table);
    showFacts(table);
}

void Tqtyyform::clearCurrentTable()
{
    try {
        TableMapService map(m_db, m_clock);
        map.clearTable(currentTable());
        if (QToolButton *b = m_buttons.value(currentTable()))
            b->setIcon(badges::icon(TableStatus::Idle));
        updateCounts();
    } catch (const DbError &e) {
        m_messages.error(e.text());
    }
}

void Tqtyyform::refreshDisplay()
{
    if (m_db.inTransaction()) { // never in the middle of another operation's transaction
        scheduleRefresh();
        return;
    }
    m_group->hide();
    try {
        QHash<QString, QString> statuses;
        StatusCounts counts;
        if (!m_map->refresh(statuses, counts))
            return; // nothing changed since the last refresh
        for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
            const QString s = statuses.value(it.key());
            it.value()->setIcon(badges::icon(s));
            it.value()->setToolTip(it.key() + QLatin1Char(' ') + badges::word(s));
        }
        showCounts(counts);
    } catch (const DbError &e) {
        statusBar()->showMessage(e.text(), 10000);
    }
}

void Tqtyyform::scheduleRefresh()
{
    m_refreshTimer->start();
}

void Tqtyyform::updateCounts()
{
    showCounts(m_map->counts());
}

void Tqtyyform::showCounts(const StatusCounts &c)
{
    m_counts.value(TableStatus::Idle)->setText(QString::number(c.idle));
    m_counts.value(TableStatus::Reserved)->setText(QString::number(c.reserved));
    m_counts.value(TableStatus::Occupied)->setText(QString::number(c.occupied));
    m_counts.value(TableStatus::Ordering)->setText(QString::number(c.ordering));
    m_counts.value(TableStatus::Settled)->setText(QString::number(c.settled));
    m_counts.value(QString())->setText(QString::number(c.total));
}

void Tqtyyform::postProfit()
{
    if (m_db.inTransaction())
        return;
    try {
        ProfitPosting(m_db, m_clock).postEndedMonths();
    } catch (const DbError &e) {
        statusBar()->showMessage(e.text(), 10000);
    }
}

void Tqtyyform::tick()
{
    m_clockLabel->setText(m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// --- the current table -------------------------------------------------------------------------

void Tqtyyform::showOrderLines(qint64 selectId)
{
    const QString table = currentTable();
    m_linesCaption->setText(table.isEmpty() ? QStringLiteral("消费明细") : QStringLiteral("台号：%1  消费明细").arg(table));
    QList<OrderLine> lines;
    if (!table.isEmpty()) {
        try {
            lines = TableMapService(m_db, m_clock).orderLines(table);
        } catch (const DbError &e) {
            m_messages.error(e.text());
        }
    }
    // Lines stand in the order they were entered until a column title is clicked.
    m_lines->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_lines->setRowCount(int(lines.size()));
    Decimal quantity;
    Decimal amount;
    int selectRow = int(lines.size()) - 1;
    for (int i = 0; i < lines.size(); ++i) {
        const OrderLine &l = lines[i];
        auto *name = new QTableWidgetItem(l.dishName);
        name->setData(Qt::UserRole, l.id);
        const QList<QTableWidgetItem *> cells = {name, new ValueItem(l.price.toString(), l.price.raw()),
                                                 new ValueItem(l.quantity.toPlainString(), l.quantity.raw()),
                                                 new ValueItem(l.amount.toString(), l.amount.raw())};
        for (int c = 0; c < cells.size(); ++c) {
            if (c > 0)
                cells[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (l.gift)
                cells[c]->setBackground(QColor(0xff, 0x60, 0x60));
            m_lines->setItem(i, c, cells[c]);
        }
        quantity += l.quantity;
        amount += l.amount;
        if (l.id == selectId)
            selectRow = i;
    }
    if (selectId >= 0 || selectRow >= 0) {
        for (int r = 0; r < m_lines->rowCount(); ++r)
            if (m_lines->item(r, 0)->data(Qt::UserRole).toLongLong() == (selectId >= 0 ? selectId : lines.value(selectRow).id))
                selectRow = r;
    }
    if (selectRow >= 0 && selectRow < m_lines->rowCount()) {
        m_lines->selectRow(selectRow);
        m_lines->scrollToItem(m_lines->item(selectRow, 0));
    }
    const QStringList footer = {QStringLiteral("合计："), QString(), quantity.toPlainString(), amount.toString()};
    for (int c = 0; c < footer.size(); ++c) {
        auto *item = new QTableWidgetItem(footer[c]);
        if (c > 0)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_linesFooter->setItem(0, c, item);
    }
}

qint64 Tqtyyform::selectedLine() const
{
    const QList<QTableWidgetItem *> sel = m_lines->selectedItems();
    for (QTableWidgetItem *i : sel)
        if (i->column() == 0)
            return i->data(Qt::UserRole).toLongLong();
    return 0;
}

void Tqtyyform::showFacts(const QString &table)
{
    m_infoTable->setText(QStringLiteral("T-") + table);
    const TableFacts f = TableMapService(m_db, m_clock).facts(table);
    m_infoGuests->setText(f.guests);
    m_infoAmount->setText(f.amount);
    m_infoOpened->setText(f.openedAt);
    m_infoUsed->setText(f.timeUsed);
}

void Tqtyyform::clearFacts()
{
    m_infoTable->clear();
    m_infoGuests->setText(QStringLiteral("0"));
    m_infoAmount->setText(QStringLiteral("0"));
    m_infoOpened->setText(QStringLiteral("-"));
    m_infoUsed->setText(QStringLiteral("-"));
}

void Tqtyyform::showGroup(const QString &table)
{
    m_group->clear();
    std::optional<TableGroup> g;
    try {
        g = TableMapService(m_db, m_clock).group(table);
    } catch (const DbError &) {
    }
    if (!g) {
        m_group->hide();
        return;
    }
    auto *root = new QTreeWidgetItem(m_group, {g->main + QStringLiteral("主台")});
    for (const QString &m : g->members)
        root->insertChild(0, new QTreeWidgetItem({m}));
    m_group->expandAll();
    m_group->show();
}

// --- ordering ----------------------------------------------------------------------------------

void Tqtyyform::showDishes(const QList<Dish> &dishes)
{
    while (QLayoutItem *item = m_dishGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    Lookups l(m_db);
    const int columns = l.dishPanelColumns() > 0 ? l.dishPanelColumns() : 5;
    DishCell::Style style;
    style.fontSize = l.dishNameFontSize() > 0 ? l.dishNameFontSize() : 10;
    style.nameColour = l.dishNameColour();
    for (int i = 0; i < dishes.size(); ++i) {
        auto *cell = new DishCell(dishes[i], style, m_dishCanvas);
        connect(cell, &QAbstractButton::clicked, this, [this, code = dishes[i].code] { orderDish(code); });
        m_dishGrid->addWidget(cell, i / columns, i % columns);
    }
    for (int c = 0; c < columns; ++c)
        m_dishGrid->setColumnStretch(c, 1);
}

void Tqtyyform::dishSearchChanged(const QString &text)
{
    if (m_mode != Mode::Menu)
        return;
    {
        QSignalBlocker block(m_tabs);
        while (m_tabs->count() > 1)
            m_tabs->removeTab(1);
        m_categories.clear();
        m_tabs->setCurrentIndex(0);
    }
    try {
        showDishes(MenuService(m_db).search(text));
    } catch (const DbError &e) {
        m_messages.error(e.text());
    }
}

void Tqtyyform::orderDish(const QString &dishCode)
{
    const QString table = m_session.takeout() ? OrderingService::takeout() : m_infoTable->text().isEmpty() ? QString()
                                                                                                          : currentTable();
    qint64 id = 0;
    try {
        id = OrderingService(m_db, m_clock, m_session).orderDish(table, dishCode);
    } catch (const UserError &e) {
        m_messages.info(e.text());
        return;
    } catch (const DbError &e) {
        m_messages.error(e.text());
        return;
    }
    showOrderLines(id);
    if (!m_session.takeout())
        showFacts(table);
    scheduleRefresh();
}

void Tqtyyform::raiseQuantity()
{
    const qint64 id = selectedLine();
    if (currentTable().isEmpty() || id == 0)
        return;
    try {
        OrderingService(m_db, m_clock, m_session).raiseQuantity(id);
    } catch (const UserError &e) {
        m_messages.info(e.text());
    } catch (const DbError &e) {
        m_messages.error(e.text());
    }
    showOrderLines(id);
    if (!m_session.takeout())
        showFacts(currentTable());
}

void Tqtyyform::lowerQuantity()
{
    const qint64 id = selectedLine();
    if (currentTable().isEmpty() || id == 0)
        return;
    bool deleted = false;
    try {
        deleted = OrderingService(m_db, m_clock, m_session).lowerQuantity(id);
    } catch (const UserError &e) {
        m_messages.info(e.text());
    } catch (const DbError &e) {
        m_messages.error(e.text());
    }
    showOrderLines(deleted ? -1 : id);
    if (!m_session.takeout())
        showFacts(currentTable());
}

bool Tqtyyform::checkout()
{
    const QString table = currentTable();
    if (table.isEmpty())
        return false;
    try {
        CheckoutService(m_db, m_clock, m_session).checkCanStart(table);
    } catch (const UserError &e) {
        m_messages.info(e.text());
        return false;
    } catch (const DbError &e) {
        m_messages.error(e.text());
        return false;
    }
    Tsyjzgl window(m_db, m_clock, m_session, m_messages, table, this);
    window.setPrinter([this](const BillPrintData &bill) { printBill(bill); });
    window.exec();
    if (!window.settled()) {
        showOrderLines();
        return false;
    }
    // After a settlement the map is shown again, except for takeout, which goes on ordering.
    if (table != OrderingService::takeout() && m_mode != Mode::Tables)
        selectTables();
    m_lines->setRowCount(0);
    showOrderLines();
    refreshDisplay();
    return true;
}

void Tqtyyform::showBillDetails()
{
    if (currentTable().isEmpty())
        return;
    TFormzdxq details(m_db, m_clock, m_messages, AppPaths(m_folder), currentTable(), this, m_printDevices);
    details.exec();
}

void Tqtyyform::printBill(const BillPrintData &bill)
{
    const BillSettings settings = BillSettings::read(m_textDir + QStringLiteral("/dyj.ini"));
    if (!settings.prints())
        return;
    QString printer;
    try {
        printer = BillPrinter::registeredBillPrinter(m_db);
    } catch (const DbError &) {
        // No registered printer can be read: the first installed printer takes the bill.
    }
    auto *job = new BillPrintJob(bill, settings, printer, m_printDevices);
    connect(job, &BillPrintJob::finished, this, [this](bool ok, const QString &error) {
        if (!ok)
            m_messages.notify(QStringLiteral("账单没有打印出来：") + error);
    });
    job->start();
}

// --- the pop-up menu ---------------------------------------------------------------------------

QMenu *Tqtyyform::tableMenu()
{
    m_tableMenu->clear();
    const QString table = currentTable();
    const QString status = table.isEmpty() ? QString() : Lookups(m_db).tableStatus(table);
    auto add = [&](const QString &text, const QString &name, const QStringList &enabledIn, auto action) {
        QAction *a = m_tableMenu->addAction(text, this, action);
        a->setObjectName(name);
        a->setEnabled(!status.isEmpty() && enabledIn.contains(status));
    };
    using namespace TableStatus;
    add(QStringLiteral("开单"), QStringLiteral("menuOpen"), {Idle, Reserved, Settled}, [this] {
        const QString s = Lookups(m_db).tableStatus(currentTable());
        if (s == Occupied)
            m_messages.info(QStringLiteral("该餐台已占用，请重新选台。"));
        else if (s == Ordering)
            m_messages.info(QStringLiteral("该餐台已使用，请重新选台。"));
        else if (s == Idle && !refuseWithout(QStringLiteral("sy_kd")))
            openTable();
    });
    add(QStringLiteral("点单"), QStringLiteral("menuOrder"), {Occupied, Ordering}, [this] {
        const QString s = Lookups(m_db).tableStatus(currentTable());
        if (s == Idle || s == Settled)
            m_messages.info(QStringLiteral("该餐台还未开单，请重新选台。"));
        else if (s == Reserved)
            m_messages.info(QStringLiteral("该餐台客人未到，请重新选台。"));
        else
            enterMenuMode();
    });
    add(QStringLiteral("预订"), QStringLiteral("menuReserve"), {Idle, Settled}, [] {});
    add(QStringLiteral("结账"), QStringLiteral("menuCheckout"), {Ordering}, [this] { checkout(); });
    add(QStringLiteral("清台"), QStringLiteral("menuClear"), {Settled}, [this] {
        clearCurrentTable();
        refreshDisplay();
    });
    add(QStringLiteral("退台"), QStringLiteral("menuCancel"), {Occupied}, [this] { cancelCurrentTable(); });
    add(QStringLiteral("下单记录"), QStringLiteral("menuServing"), {Occupied, Ordering}, [this] { openServingConfirmation(); });
    add(QStringLiteral("更换台号"), QStringLiteral("menuRenumber"), {Reserved, Ordering}, [] {});
    add(QStringLiteral("修改登记"), QStringLiteral("menuEdit"), {Reserved, Occupied}, [] {});
    add(QStringLiteral("合并账单"), QStringLiteral("menuJoinBills"), {Ordering}, [] {});
    add(QStringLiteral("拆分账单"), QStringLiteral("menuSplitBills"), {Ordering}, [] {});
    return m_tableMenu;
}

void Tqtyyform::cancelCurrentTable()
{
    const QString table = currentTable();
    if (!m_messages.question(QStringLiteral("确认要退台吗？"), false))
        return;
    TableMapService map(m_db, m_clock);
    bool hasLines = false;
    if (!m_messages.run([&] { hasLines = map.hasOrderLines(table); }))
        return;
    if (hasLines && !m_messages.question(QStringLiteral("该台有菜单没有确认要退台吗？"), false))
        return;
    if (!m_messages.run([&] { map.cancelTable(table, hasLines); }))
        return;
    showOrderLines();
    refreshDisplay();
}

void Tqtyyform::openServingConfirmation()
{
    TFormddjl confirmation(m_db, m_clock, m_session, m_messages, currentTable(), false, this);
    connect(&confirmation, &TFormddjl::changed, this, &Tqtyyform::refreshDisplay);
    confirmation.exec();
    showOrderLines();
}

// --- header buttons and closing ----------------------------------------------------------------

bool Tqtyyform::refuseWithout(const QString &right)
{
    if (RightsStore(m_db).has(m_session.op().number, right))
        return false;
    m_messages.info(RightsStore::refusal());
    return true;
}

void Tqtyyform::startCalculator()
{
    for (const char *program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    m_messages.info(QStringLiteral("本机没有安装计算器程序。"));
}

void Tqtyyform::openHelp()
{
    const QString help = m_folder + QStringLiteral("/help.html");
    if (!QFileInfo::exists(help) || !QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        m_messages.info(QStringLiteral("无法打开帮助文件：%1").arg(QDir::toNativeSeparators(help)));
}

void Tqtyyform::closeEvent(QCloseEvent *e)
{
    if (!m_messages.question(QStringLiteral("您确认要退出本系统吗?"))) {
        e->ignore();
        return;
    }
    DatabaseBackup backup(m_db, AppPaths(m_folder), m_clock);
    if (backup.available()) {
        try {
            if (backup.automaticOn())
                backup.backupOnExit(true);
            else if (m_messages.question(QStringLiteral("是否备份当前数据库文件?")))
                backup.backupOnExit(false);
        } catch (const UserError &err) {
            m_messages.error(QStringLiteral("数据库备份没有完成：") + err.text());
        } catch (const DbError &err) {
            m_messages.error(QStringLiteral("数据库备份没有完成：") + err.text());
        }
    }
    e->accept();
}

} // namespace cy
