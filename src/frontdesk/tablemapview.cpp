#include "tablemapview.h"

#include "mapparts.h"
#include "statusbadges.h"
#include "tformxtjp.h"

#include "widgets/messages.h"

#include "core/errors.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace cy {

TableMapView::TableMapView(FrontDesk &desk, Messages &messages, QTabBar *tabs, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_messages(messages), m_tabs(tabs)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("tableArea"));
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("tableCanvas"));
    m_canvas->setStyleSheet(QStringLiteral(
        "QToolButton { background: ivory; color: blue; font-weight: bold; font-size: 10pt; border: 1px solid #9aa8a0;"
        " border-radius: 5px; padding: 2px; }"
        "QToolButton[yellow=\"true\"] { background: #ffe94d; }"
        "QToolButton:hover { border: 2px solid #2e7d5b; }"));
    m_area->setWidget(m_canvas);
    m_area->setWidgetResizable(false);
    m_area->viewport()->installEventFilter(this);
    v->addWidget(m_area, 1);
    auto *line = new QWidget(this);
    buildRoomLine(line);
    v->addWidget(line);
    buildPanels();
    connect(&desk, &FrontDesk::mapChanged, this, &TableMapView::showStates);
}

void TableMapView::buildRoomLine(QWidget *line)
{
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(4, 2, 4, 2);
    const QList<std::pair<QString, QString>> labels = {{QStringLiteral("房间类别："), QStringLiteral("roomType")},
                                                       {QStringLiteral("总计："), QStringLiteral("roomTotal")},
                                                       {QStringLiteral("空台："), QStringLiteral("roomIdle")},
                                                       {QStringLiteral("预订："), QStringLiteral("roomReserved")}};
    for (const auto &[text, name] : labels) {
        h->addWidget(new QLabel(text, line));
        QLabel *value = parts::value(name, line);
        value->setMinimumWidth(48);
        h->addWidget(value);
        m_roomLabels << value;
    }
    h->addStretch();
    QPushButton *filter = parts::button(QStringLiteral("餐台过滤"), QStringLiteral("filterToggle"), line);
    QPushButton *legend = parts::button(QStringLiteral("餐台图例"), QStringLiteral("legendToggle"), line);
    QPushButton *refresh = parts::button(QStringLiteral("刷新显示"), QStringLiteral("refresh"), line);
    for (QPushButton *b : {filter, legend, refresh})
        h->addWidget(b);
    connect(refresh, &QPushButton::clicked, this, &TableMapView::refreshClicked);
    connect(filter, &QPushButton::clicked, this, [this] { toggle(m_filterPanel); });
    connect(legend, &QPushButton::clicked, this, [this] { toggle(m_legendPanel); });
}

void TableMapView::buildPanels()
{
    m_filterPanel = parts::panel(m_area, QStringLiteral("filterPanel"));
    auto *grid = new QGridLayout(m_filterPanel);
    QPushButton *all = parts::button(QStringLiteral("全 部"), QStringLiteral("filterAll"), m_filterPanel, QSize(70, 34));
    grid->addWidget(all, 0, 0);
    connect(all, &QPushButton::clicked, this, &TableMapView::showAll);
    const QList<std::pair<QString, TableState>> filters = {
        {QStringLiteral("空 台"), TableState::Idle},     {QStringLiteral("占 用"), TableState::Occupied},
        {QStringLiteral("预 订"), TableState::Reserved}, {QStringLiteral("上 台"), TableState::Ordering},
        {QStringLiteral("未 清"), TableState::Settled},
    };
    int i = 1;
    for (const auto &[text, state] : filters) {
        QPushButton *b = parts::button(text, QStringLiteral("filter") + tableStateCode(state), m_filterPanel, QSize(70, 34));
        grid->addWidget(b, i / 2, i % 2);
        connect(b, &QPushButton::clicked, this, [this, s = state] { showState(s); });
        ++i;
    }
    QPushButton *find = parts::button(QStringLiteral("查 找"), QStringLiteral("findTable"), m_filterPanel, QSize(70, 34));
    grid->addWidget(find, 3, 0, 1, 2);
    connect(find, &QPushButton::clicked, this, [this] {
        TFormxtjp keypad(this, m_desk.tableLetters());
        if (keypad.exec() == QDialog::Accepted)
            search(keypad.searchText());
    });
    m_filterPanel->hide();

    m_legendPanel = parts::panel(m_area, QStringLiteral("legendPanel"));
    auto *column = new QVBoxLayout(m_legendPanel);
    for (TableState s : kTableStates) {
        auto *b = new QToolButton(m_legendPanel);
        b->setObjectName(QStringLiteral("legend") + tableStateCode(s));
        b->setIcon(badges::icon(s));
        b->setIconSize(QSize(22, 22));
        b->setText(badges::word(s));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        column->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, s] { showState(s); });
    }
    m_legendPanel->hide();
}

void TableMapView::showLastTab()
{
    {
        const QSignalBlocker block(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        m_tabs->addTab(QStringLiteral("全部"));
        m_roomTypes.clear();
        m_messages.run([this] { m_roomTypes = m_desk.roomTypes(); });
        for (const RoomType &t : m_roomTypes)
            m_tabs->addTab(t.name);
    }
    if (m_lastTab >= m_tabs->count())
        m_lastTab = 0;
    showTab(m_lastTab);
}

void TableMapView::showTab(int index)
{
    if (index < 0)
        return;
    m_tabs->setCurrentIndex(index);
    m_lastTab = index;
    const RoomType *type = index > 0 && index - 1 < m_roomTypes.size() ? &m_roomTypes[index - 1] : nullptr;
    m_roomType = type ? type->code : QString();
    showRoomLine(type);
    m_messages.run([this] { fill(m_desk.tables(m_roomType), Look::Tab); });
}

void TableMapView::showAll()
{
    showTab(m_tabs->currentIndex());
}

void TableMapView::showRoomLine(const RoomType *type)
{
    if (!type) {
        for (QLabel *l : m_roomLabels)
            l->clear();
        return;
    }
    m_roomLabels[0]->setText(type->name);
    QStringList counts;
    try {
        const StatusCounts c = m_desk.counts(type->code);
        counts = {QString::number(c.total), QString::number(c.idle), QString::number(c.reserved)};
    } catch (const DbError &) {
        // A count that cannot be read says so; it never reads as 0.
        counts = QStringList(3, QStringLiteral("读取失败"));
    }
    for (int i = 0; i < counts.size(); ++i)
        m_roomLabels[i + 1]->setText(counts[i]);
}

void TableMapView::showState(TableState state)
{
    m_messages.run([&] { fill(m_desk.tables(m_roomType, state), Look::Filter, state); });
}

void TableMapView::search(const QString &text)
{
    const std::optional<QList<TableEntry>> found = m_desk.search(text);
    if (!found)
        return;
    fill(*found, Look::Search);
    const QSignalBlocker block(m_tabs);
    m_tabs->setCurrentIndex(0);
}

void TableMapView::fill(const QList<TableEntry> &tables, Look look, TableState badge)
{
    qDeleteAll(m_order);
    m_order.clear();
    m_buttons.clear();
    m_large = look != Look::Tab;
    for (const TableEntry &t : tables) {
        const TableState state = tableState(t.status);
        auto *b = new QToolButton(m_canvas);
        b->setObjectName(QStringLiteral("bh") + t.code);
        b->setText(t.number);
        b->setIcon(badges::icon(look == Look::Filter ? badge : state));
        b->setIconSize(QSize(26, 26));
        b->setToolButtonStyle(m_large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
        b->setProperty("yellow", m_large || state == TableState::Ordering);
        b->setToolTip(t.number + QLatin1Char(' ') + badges::word(state));
        connect(b, &QToolButton::clicked, this, [this, number = t.number] { emit tableClicked(number); });
        if (look == Look::Filter) {
            b->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(b, &QWidget::customContextMenuRequested, this, [this, b, number = t.number](const QPoint &at) {
                emit menuRequested(number, b->mapToGlobal(at));
            });
        }
        b->show();
        m_buttons.insert(t.number, b);
        m_order.append(b);
    }
    layoutButtons();
}

void TableMapView::layoutButtons()
{
    const FrontDesk::Display &d = m_desk.display();
    const int w = m_large ? 80 : d.buttonWidth;
    const int h = m_large ? 80 : d.buttonHeight;
    const int stepX = w + 10;
    const int stepY = h + 10;
    const int columns = std::max(1, m_area->viewport()->width() / stepX);
    for (int k = 0; k < m_order.size(); ++k)
        m_order[k]->setGeometry((k % columns) * stepX + 10, (k / columns) * stepY + 10, w, h);
    const int rows = (int(m_order.size()) + columns - 1) / columns;
    m_canvas->resize(m_area->viewport()->width(), rows * stepY + 10);
}

void TableMapView::showStates(const QHash<QString, TableState> &states, const StatusCounts &, bool whole)
{
    // Only the buttons whose table changed are touched.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const auto state = states.constFind(it.key());
        if (state == states.cend() && !whole)
            continue;
        const TableState s = state == states.cend() ? TableState::Unknown : *state;
        QToolButton *b = it.value();
        b->setIcon(badges::icon(s));
        b->setToolTip(it.key() + QLatin1Char(' ') + badges::word(s));
        // The yellow of a table with dishes goes with its dishes (退台, a settlement): a button
        // keeps no colour its table no longer has. The filters' buttons are all yellow.
        const bool yellow = m_large || s == TableState::Ordering;
        if (b->property("yellow").toBool() != yellow) {
            b->setProperty("yellow", yellow);
            b->style()->unpolish(b);
            b->style()->polish(b);
        }
    }
}

bool TableMapView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area->viewport() && event->type() == QEvent::Resize)
        layoutButtons();
    return QWidget::eventFilter(watched, event);
}

void TableMapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QFrame *p : {m_filterPanel, m_legendPanel})
        if (p->isVisible())
            toggle(p), toggle(p); // placed again at the bottom right
}

void TableMapView::hidePanels()
{
    m_filterPanel->hide();
    m_legendPanel->hide();
}

void TableMapView::toggle(QFrame *panel)
{
    if (panel->isVisible()) {
        panel->hide();
        return;
    }
    panel->adjustSize();
    const QRect area = m_area->rect();
    int x = area.right() - panel->width() - 20;
    if (panel == m_legendPanel && m_filterPanel->isVisible())
        x = m_filterPanel->x() - panel->width() - 6;
    if (panel == m_filterPanel && m_legendPanel->isVisible())
        m_legendPanel->move(x - m_legendPanel->width() - 6, m_legendPanel->y());
    panel->move(x, area.bottom() - panel->height() - 20);
    panel->show();
    panel->raise();
}

} // namespace cy
