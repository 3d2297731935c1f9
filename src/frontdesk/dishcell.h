#pragma once

// One dish on the menu panel: its code small at the top left, its name in bold, its price and
// unit below, on its category's colour inside a raised frame. Clicking it orders the dish.

#include "sales/menuservice.h"

#include <QAbstractButton>

namespace cy {

class DishCell : public QAbstractButton
{
    Q_OBJECT

public:
    struct Style
    {
        int fontSize = 10;
        QString nameColour = QStringLiteral("clblue");
    };

    DishCell(const Dish &dish, const Style &style, QWidget *parent = nullptr);
    const Dish &dish() const { return m_dish; }
    QSize sizeHint() const override { return QSize(120, 66); }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    Dish m_dish;
    Style m_style;
};

} // namespace cy
