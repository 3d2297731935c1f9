/*
 * Fills a scrollable grid with dish cells from FrontDesk queries and keeps the shared tab bar in
 * step. showAll rebuilds the tabs from the categories, showTab lists one tab, and typing in the
 * search box cuts the tabs back to 全部 and lists the matches. Every query goes through
 * m_messages.run. list replaces all the cells each time and connects each click to dishClicked
 * with that dish's code.
 */
#include "dishpanel.h"

#include "dishcell.h"
#include "mapparts.h"
#include "tformqjp.h"

#include "widgets/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

namespace cy {

DishPanel::DishPanel(FrontDesk &desk, Messages &messages, QTabBar *tabs, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_messages(messages), m_tabs(tabs)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("dishArea"));
    // The canvas is created without a parent; setWidget hands it to the scroll area, and
    // widgetResizable makes it follow the area's width.
    m_canvas = new QWidget;
    m_grid = new QGridLayout(m_canvas);
    m_grid->setSpacing(4);
    m_grid->setAlignment(Qt::AlignTop);
    m_area->setWidget(m_canvas);
    m_area->setWidgetResizable(true);
    v->addWidget(m_area, 1);

    auto *bar = new QWidget(this);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(4, 2, 4, 2);
    h->addWidget(new QLabel(QStringLiteral("简拼/编号:"), bar));
    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("dishSearch"));
    m_search->setMaximumWidth(220);
    h->addWidget(m_search);
    QPushButton *keyboard = parts::button(QStringLiteral("键盘"), QStringLiteral("keyboard"), bar, QSize(60, 30));
    h->addWidget(keyboard);
    h->addStretch();
    v->addWidget(bar);
    connect(m_search, &QLineEdit::textChanged, this, &DishPanel::searchChanged);
    connect(keyboard, &QPushButton::clicked, this, [this] { TFormqjp::showFor(m_search, window()); });
}

void DishPanel::showAll()
{
    {
        // The tab bar is blocked while it is rebuilt, so removing and adding tabs sends no
        // currentChanged. The category list is cleared first, so if the read does not complete,
        // only 全部 is offered.
        const QSignalBlocker block(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        m_tabs->addTab(QStringLiteral("全部"));
        m_categories.clear();
        m_messages.run([this] { m_categories = m_desk.categories(); });
        for (const DishCategory &c : m_categories)
            m_tabs->addTab(c.name);
        m_tabs->setCurrentIndex(0);
    }
    m_messages.run([this] { list(m_desk.dishes(QString(), false)); });
    m_search->setFocus();
}

void DishPanel::showTab(int index)
{
    if (index < 0)
        return;
    m_tabs->setCurrentIndex(index);
    m_messages.run([this, index] {
        // Tab 0 is 全部 and tab n is m_categories[n-1]. An index beyond the list, for example after
        // a search cleared it, lists nothing and keeps the old cells.
        if (index == 0)
            list(m_desk.dishes(QString(), true));
        else if (index - 1 < m_categories.size())
            list(m_desk.dishes(m_categories[index - 1].code, false));
    });
}

void DishPanel::searchChanged(const QString &text)
{
    // While the panel is hidden, text changes in the box query nothing.
    if (isHidden())
        return;
    {
        // A search lists dishes of every category: the tabs shrink to 全部.
        const QSignalBlocker block(m_tabs);
        while (m_tabs->count() > 1)
            m_tabs->removeTab(1);
        m_categories.clear();
        m_tabs->setCurrentIndex(0);
    }
    m_messages.run([this, &text] { list(m_desk.searchDishes(text)); });
}

void DishPanel::list(const QList<Dish> &dishes)
{
    // Repeated takeAt(0) empties the layout. Deleting each cell widget with its item also removes
    // its click connection.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const FrontDesk::Display &d = m_desk.display();
    DishCell::Style style;
    style.fontSize = d.dishFontSize;
    style.nameColour = d.dishColour;
    for (int i = 0; i < dishes.size(); ++i) {
        auto *cell = new DishCell(dishes[i], style, m_canvas);
        // The code is copied into the lambda, so the click still names the right dish after the
        // dishes list is gone.
        connect(cell, &QAbstractButton::clicked, this, [this, code = dishes[i].code] { emit dishClicked(code); });
        // Cells fill row by row: with 5 columns, the seventh dish (i = 6) goes to row 1, column 1.
        m_grid->addWidget(cell, i / d.dishColumns, i % d.dishColumns);
    }
    for (int c = 0; c < d.dishColumns; ++c)
        m_grid->setColumnStretch(c, 1);
}

} // namespace cy
