#pragma once

// The map's consumption panel ("消费明细"): the current table's order lines with their footer
// (合计, the quantities and the amounts), sortable by a click on a column title, gift lines on
// red and the selected line on aqua; beside them the tree of the table's joined group.

#include "sales/orderline.h"
#include "sales/tablemapservice.h"

#include <QColor>
#include <QFrame>
#include <optional>

class QLabel;
class QTableView;
class QTreeWidget;

namespace cy {

class FooterRow;
class OrderLineModel;

class OrderPanel : public QFrame
{
    Q_OBJECT

public:
    explicit OrderPanel(QWidget *parent);

    // The lines of a table (the caption names it; none when empty), in the order they were
    // entered, with the line `selected` chosen.
    void showLines(const QString &table, const QList<OrderLine> &lines, qint64 selected);
    void showGroup(const std::optional<TableGroup> &group);
    // Width the tree takes beside the lines while it is shown.
    static constexpr int groupWidth = 90;
    // The background of a line already sent to the kitchen.
    static QColor sentBackground() { return QColor(0xdc, 0xf2, 0xdc); }

signals:
    void lineSelected(qint64 id);
    void groupShown(bool shown);

private:
    void updateFooter();
    void sortBy(int column);

    QString m_table;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QLabel *m_caption;
    OrderLineModel *m_model;
    QTableView *m_grid;
    FooterRow *m_footer;
    QTreeWidget *m_group;
};

} // namespace cy
