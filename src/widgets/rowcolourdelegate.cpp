/*
 * Lets a window colour chosen cells itself: for each cell the chooser gets the index and whether
 * the cell is selected. When it returns nothing, the cell is painted normally. Otherwise the item
 * is drawn with the chooser's background and text colour, without the style's selection highlight
 * and focus frame.
 */
#include "rowcolourdelegate.h"

#include <QApplication>

namespace cy {

RowColourDelegate::RowColourDelegate(Chooser choose, QObject *parent)
    : QStyledItemDelegate(parent), m_choose(std::move(choose))
{
}

void RowColourDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const std::optional<Colours> colours = m_choose(index, option.state & QStyle::State_Selected);
    if (!colours) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    // Fills text, icon and other model data into the copy before the colours are overridden.
    initStyleOption(&opt, index);
    // Without these states the style paints neither its highlight nor its focus frame over ours.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.backgroundBrush = colours->background;
    opt.palette.setColor(QPalette::Text, colours->text);
    // The view's own style is used so its style sheet still applies; the application style is the
    // fallback when no widget is given.
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, option.widget);
}

} // namespace cy
