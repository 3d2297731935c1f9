/*
 * Paints one dish as a clickable cell. QAbstractButton supplies the click and the pressed state,
 * and paintEvent draws everything from the Dish and Style copied at construction. A cell therefore
 * shows the dish as it was when the cell was built.
 */
#include "dishcell.h"

#include "widgets/colours.h"

#include <QPainter>
#include <QStyleOptionFrame>

namespace cy {

DishCell::DishCell(const Dish &dish, const Style &style, QWidget *parent)
    : QAbstractButton(parent), m_dish(dish), m_style(style)
{
    // The object name joins "dish" with the dish code, so a cell can be found by code.
    setObjectName(QStringLiteral("dish") + dish.code);
    setText(dish.name);
    setMinimumSize(96, 62);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setToolTip(dish.soldOut ? dish.name + QStringLiteral("（沽清）") : dish.name);
}

void DishCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const QColor fill = colourFromName(m_dish.colour);
    p.fillRect(r, palette().base());
    // A colour name that colourFromName cannot read gives an invalid colour and leaves the plain
    // base. A valid one is laid at alpha 70 of 255 inside a 2-pixel margin, so the edge lines stay
    // clear.
    if (fill.isValid()) {
        QColor soft = fill;
        soft.setAlpha(70);
        p.fillRect(r.adjusted(2, 2, -2, -2), soft);
    }
    // A raised edge, sunken while pressed.
    const QColor light = isDown() ? QColor(0x70, 0x70, 0x70) : QColor(0xff, 0xff, 0xff);
    const QColor dark = isDown() ? QColor(0xff, 0xff, 0xff) : QColor(0x70, 0x70, 0x70);
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());

    QFont small = font();
    small.setPointSize(7);
    p.setFont(small);
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.drawText(r.adjusted(4, 2, -4, 0), Qt::AlignLeft | Qt::AlignTop, m_dish.code);

    QFont name = font();
    name.setPointSize(m_style.fontSize);
    name.setBold(true);
    p.setFont(name);
    QColor nameColour = colourFromName(m_style.nameColour);
    p.setPen(nameColour.isValid() ? nameColour : QColor(Qt::blue));
    // The name is drawn in the band between the code line (12 pixels from the top) and the price
    // line (18 from the bottom), and wraps when it is long.
    p.drawText(r.adjusted(4, 12, -4, -18), Qt::AlignCenter | Qt::TextWordWrap, m_dish.name);

    QFont price = font();
    price.setPointSize(9);
    p.setFont(price);
    // Sold-out and disabled dishes show their price in grey with a word after it; when both hold,
    // only 沽清 is written.
    p.setPen(m_dish.soldOut || m_dish.disabled ? QColor(0x99, 0x99, 0x99) : QColor(0xb0, 0x20, 0x20));
    QString bottom = m_dish.price.toString() + QLatin1Char('/') + m_dish.unit;
    if (m_dish.soldOut)
        bottom += QStringLiteral(" 沽清");
    else if (m_dish.disabled)
        bottom += QStringLiteral(" 停用");
    p.drawText(r.adjusted(4, 0, -4, -3), Qt::AlignHCenter | Qt::AlignBottom, bottom);
}

} // namespace cy
