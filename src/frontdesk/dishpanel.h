#pragma once

// The menu panel of the map: the category tabs (全部 and one per category, on the tab bar it
// shares with the map), a grid of dish cells, and under it the search box "简拼/编号:" with the
// button that opens the full on-screen keyboard. Clicking a cell asks for the dish.

#include "sales/frontdesk.h"

#include <QWidget>

class QGridLayout;
class QLineEdit;
class QScrollArea;
class QTabBar;

namespace cy {

class Messages;

class DishPanel : public QWidget
{
    Q_OBJECT

public:
    DishPanel(FrontDesk &desk, Messages &messages, QTabBar *tabs, QWidget *parent);

    // The tabs read again and every dish that may be ordered shown, the search box focused.
    void showAll();
    // 全部 lists every dish, disabled ones too; a category tab its enabled dishes.
    void showTab(int index);
    QScrollArea *area() const { return m_area; }

signals:
    void dishClicked(const QString &code);

private:
    void searchChanged(const QString &text);
    void list(const QList<Dish> &dishes);

    FrontDesk &m_desk;
    Messages &m_messages;
    QTabBar *m_tabs;
    QList<DishCategory> m_categories;
    QScrollArea *m_area;
    QWidget *m_canvas;
    QGridLayout *m_grid;
    QLineEdit *m_search;
};

} // namespace cy
