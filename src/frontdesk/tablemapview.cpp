/*
 * Shows the front desk's tables as buttons placed by hand on a canvas inside a scroll area, with a
 * line of room-type counts below it and two floating panels for the filters and the legend. Three
 * looks fill the canvas: a room-type tab (showTab), one state (showState) or a search (search).
 * Each look goes through fill, which rebuilds the buttons, and layoutButtons, which sets as many
 * columns as the viewport's width allows. The desk's mapChanged signal drives showStates. The tab
 * bar is passed in; showLastTab rebuilds its tabs, and tab 0 means all room types.
 */
#include "tablemapview.h"

#include "mapparts.h"
#include "statusbadges.h"
#include "tformxtjp.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "core/errors.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace cy {

TableMapView::TableMapView(AppContext &ctx, FrontDesk &desk, QTabBar *tabs, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_messages(ctx.messages()), m_tabs(tabs)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("tableArea"));
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("tableCanvas"));
    // The "yellow" property set by paintButton selects the yellow background rule.
    m_canvas->setStyleSheet(QStringLiteral(
        "QToolButton { background: ivory; color: blue; font-weight: bold; font-size: 10pt; border: 1px solid #9aa8a0;"
        " border-radius: 5px; padding: 2px; }"
        "QToolButton[yellow=\"true\"] { background: #ffe94d; }"
        "QToolButton:hover { border: 2px solid #2e7d5b; }"));
    m_area->setWidget(m_canvas);
    // The canvas is not resized by the area; layoutButtons sets its size, so the area scrolls once
    // the rows are taller than the viewport.
    m_area->setWidgetResizable(false);
    // The filter catches the viewport's resizes, so the columns follow its width.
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
    // The order matters: showRoomLine writes the type name into label 0 and total, idle and
    // reserved into labels 1 to 3.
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
    // The panels are children of the scroll area rather than of a layout, so they float over the
    // map and toggle positions them by hand.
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
    // Cell 0 holds 全 部, so the five filters take (0,1), (1,0), (1,1), (2,0) and (2,1), and 查 找
    // spans row 3.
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
        // The keypad is given the desk's table letters; the map changes only when the keypad is
        // accepted.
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
        // Signals are blocked, so removing and adding tabs emits nothing from the tab bar; the
        // chosen tab is shown once, by showTab, after the block ends.
        const QSignalBlocker block(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        m_tabs->addTab(QStringLiteral("全部"));
        m_roomTypes.clear();
        // If the room types cannot be read, m_roomTypes stays empty and only 全部 remains.
        m_messages.run([this] { m_roomTypes = m_desk.roomTypes(); });
        for (const RoomType &t : m_roomTypes)
            m_tabs->addTab(t.name);
    }
    // Fewer tabs than before, for example after room types were removed, fall back to 全部.
    if (m_lastTab >= m_tabs->count())
        m_lastTab = 0;
    showTab(m_lastTab);
}

void TableMapView::showTab(int index)
{
    // currentIndex gives -1 when the bar has no tabs, and that is ignored.
    if (index < 0)
        return;
    m_tabs->setCurrentIndex(index);
    m_lastTab = index;
    // Tab 0 is 全部 and tab k is m_roomTypes[k - 1]; an index past the list is treated like 全部, with
    // an empty room code and a cleared line.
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
        // A count that cannot be read says so in its place, with no box (the line is drawn
        // again on every refresh); it never reads as 0.
        counts = QStringList(3, QStringLiteral("读取失败"));
    }
    for (int i = 0; i < counts.size(); ++i)
        m_roomLabels[i + 1]->setText(counts[i]);
}

void TableMapView::showState(TableState state)
{
    m_messages.run([&] { fill(m_desk.tables(m_roomType, state), Look::Filter, state); });
    // Kept with the look, so rebuildIfTablesChanged can read the same filter again.
    m_filter = state;
}

void TableMapView::search(const QString &text)
{
    // A search that fails says so, and the map stays as it was.
    QList<TableEntry> found;
    if (!m_messages.run(this, [&] { found = m_desk.search(text); }))
        return;
    fill(found, Look::Search);
    // Kept so a whole refresh can repeat the same search.
    m_searchText = text;
    const QSignalBlocker block(m_tabs);
    // The bar moves to 全部 without emitting, so the search results stay on the canvas.
    m_tabs->setCurrentIndex(0);
}

void TableMapView::fill(const QList<TableEntry> &tables, Look look, TableState badge)
{
    // The old buttons are deleted at once; m_buttons holds the same pointers, so it is cleared
    // too.
    qDeleteAll(m_order);
    m_order.clear();
    m_buttons.clear();
    m_look = look;
    // The filter and search looks use large 80×80 yellow buttons with the text under the icon; the
    // tab look uses the display's button size.
    m_large = look != Look::Tab;
    for (const TableEntry &t : tables) {
        const TableState state = tableState(t.status);
        auto *b = new QToolButton(m_canvas);
        b->setObjectName(QStringLiteral("bh") + t.code);
        b->setText(t.number);
        b->setIconSize(QSize(26, 26));
        b->setToolButtonStyle(m_large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
        paintButton(b, t.number, state);
        // In the filter look every badge shows the filtered state in place of the one paintButton
        // set, while the tooltip still names each table's own state.
        if (look == Look::Filter)
            b->setIcon(badges::icon(badge));
        connect(b, &QToolButton::clicked, this, [this, number = t.number] { emit tableClicked(number); });
        if (look == Look::Filter) {
            b->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(b, &QWidget::customContextMenuRequested, this, [this, b, number = t.number](const QPoint &at) {
                emit menuRequested(number, b->mapToGlobal(at));
            });
        }
        b->show();
        // m_buttons finds a button by table number for showStates; m_order keeps every button in
        // list order for layout and comparison.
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
    // max keeps at least one column when the viewport is narrower than one step. For example, a
    // 700-pixel viewport with large buttons has a step of 90, so 7 columns. Then 20 tables need 3
    // rows and a canvas 280 high, and button 8 sits at (100, 100).
    const int columns = std::max(1, m_area->viewport()->width() / stepX);
    for (int k = 0; k < m_order.size(); ++k)
        m_order[k]->setGeometry((k % columns) * stepX + 10, (k / columns) * stepY + 10, w, h);
    // This rounds up; with no tables the canvas is 10 pixels high.
    const int rows = (int(m_order.size()) + columns - 1) / columns;
    m_canvas->resize(m_area->viewport()->width(), rows * stepY + 10);
}

void TableMapView::paintButton(QToolButton *button, const QString &number, TableState state)
{
    button->setIcon(badges::icon(state));
    button->setToolTip(number + QLatin1Char(' ') + badges::word(state));
    const bool yellow = m_large || state == TableState::Ordering;
    const QVariant was = button->property("yellow");
    // A new button has no property yet, so its first paint always sets it; an unchanged value
    // returns without polishing again.
    if (was.isValid() && was.toBool() == yellow)
        return;
    button->setProperty("yellow", yellow);
    // The style sheet reads the property when the button is polished: a button already shown is
    // polished again.
    if (was.isValid()) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

void TableMapView::rebuildIfTablesChanged()
{
    // A read that fails here keeps the buttons as they are: the map's own refresh says what is
    // wrong, and no box opens from a timer.
    try {
        QList<TableEntry> tables;
        switch (m_look) {
        case Look::Tab: tables = m_desk.tables(m_roomType); break;
        case Look::Filter: tables = m_desk.tables(m_roomType, m_filter); break;
        case Look::Search: tables = m_desk.search(m_searchText); break;
        }
        // The buttons are rebuilt only when the tables differ in count, number, code or order, so
        // a change of state alone keeps the existing buttons.
        bool same = tables.size() == m_order.size();
        for (qsizetype i = 0; same && i < tables.size(); ++i)
            same = m_order[i]->text() == tables[i].number && m_order[i]->objectName() == QStringLiteral("bh") + tables[i].code;
        if (!same)
            fill(tables, m_look, m_filter);
    } catch (const DbError &) {
    }
}

void TableMapView::showStates(const QHash<QString, TableState> &states, const StatusCounts &, bool whole)
{
    // Tables added, removed or renumbered: the buttons are built again.
    if (whole)
        rebuildIfTablesChanged();
    // Only the buttons whose table changed are touched.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const auto state = states.constFind(it.key());
        // A table missing from states is skipped on a partial update and painted Unknown on a
        // whole one.
        if (state == states.cend() && !whole)
            continue;
        paintButton(it.value(), it.key(), state == states.cend() ? TableState::Unknown : *state);
    }
    // The room type's line counts its tables as they are now.
    const int tab = m_tabs->currentIndex();
    // The line is redrawn only while the view is visible and the current tab still shows
    // m_roomType; after a search the tab is 0, so the line is left as it was.
    if (isVisible() && tab > 0 && tab - 1 < m_roomTypes.size() && m_roomTypes[tab - 1].code == m_roomType)
        showRoomLine(&m_roomTypes[tab - 1]);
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
    // The panels are children of m_area, so its rect is in their coordinates.
    const QRect area = m_area->rect();
    int x = area.right() - panel->width() - 20;
    // For example, with the area's right edge at 799 and a filter panel 160 wide, the filter panel
    // goes to x 619, and a legend 120 wide goes to 619 − 120 − 6 = 493, just left of it.
    if (panel == m_legendPanel && m_filterPanel->isVisible())
        x = m_filterPanel->x() - panel->width() - 6;
    if (panel == m_filterPanel && m_legendPanel->isVisible())
        m_legendPanel->move(x - m_legendPanel->width() - 6, m_legendPanel->y());
    panel->move(x, area.bottom() - panel->height() - 20);
    panel->show();
    // Raising keeps the panel above the viewport and the canvas, which share its parent.
    panel->raise();
}

} // namespace cy
