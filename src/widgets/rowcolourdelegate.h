#pragma once

// Paints the rows a window picks in colours of their own (a selected row, a gift line...) in place
// of the style's selection highlight; every other cell as the style paints it.

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace cy {

class RowColourDelegate : public QStyledItemDelegate
{
public:
    // The background and the text of a painted cell.
    struct Colours
    {
        QColor background;
        QColor text;
    };
    // The colours of a cell, or nothing for the style's own look.
    using Chooser = std::function<std::optional<Colours>(const QModelIndex &index, bool selected)>;

    RowColourDelegate(Chooser choose, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Chooser m_choose;
};

} // namespace cy
