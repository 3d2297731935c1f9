/*
 * Presents a list of OrderLine values as a read-only table whose columns are described by Column
 * values. A column either maps a line to text or points at a bool member shown as a check box, and
 * it can carry a Decimal member used for sorting. setLines resets the whole model. sort reorders
 * the lines in place and moves persistent indexes, and with them the selection, along with their
 * lines by id.
 */
#include "orderlinemodel.h"

#include "widgets/footerrow.h"

#include <QHeaderView>
#include <QTableView>

namespace cy {

OrderLineModel::Column OrderLineModel::Column::field(const char *title, int width, QString OrderLine::*member)
{
    // The pointer to member is captured, so one Column works for any line.
    return {title, width, [member](const OrderLine &l) { return l.*member; }};
}

OrderLineModel::Column OrderLineModel::Column::flag(const char *title, int width, bool OrderLine::*flag)
{
    // A flag column has no text function, so it shows only a check state and sorts by its tick.
    return {title, width, {}, flag};
}

OrderLineModel::Column OrderLineModel::Column::plain(const char *title, int width, Decimal OrderLine::*figure)
{
    // A figure column is marked numeric and keeps the member so that sorting compares values, not
    // text.
    return {title, width, [figure](const OrderLine &l) { return (l.*figure).toPlainString(); }, nullptr, true, figure};
}

OrderLineModel::Column OrderLineModel::Column::money(const char *title, int width, Decimal OrderLine::*figure)
{
    // Because the sort uses the figure, "9.00" comes before "10.00", although comparing the text
    // would put "10.00" first.
    return {title, width, [figure](const OrderLine &l) { return (l.*figure).toString(2); }, nullptr, true, figure};
}

OrderLineModel::OrderLineModel(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void OrderLineModel::setLines(QList<OrderLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void OrderLineModel::showIn(QTableView *grid, FooterRow *footer)
{
    grid->setModel(this);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->verticalHeader()->setFixedWidth(14);
    for (int c = 0; c < m_columns.size(); ++c) {
        grid->setColumnWidth(c, m_columns[c].width);
        footer->setAlignment(c, alignment(c));
    }
}

void OrderLineModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const Column &c = m_columns[column];
    // The comparison uses the figure first, then the text, and lastly the tick, where an unticked
    // line sorts before a ticked one. Lines that compare equal, including equal ticks, are left in
    // order by the stable sort.
    const auto less = [&c](const OrderLine &a, const OrderLine &b) {
        if (c.figure)
            return a.*c.figure < b.*c.figure;
        if (c.text)
            return c.text(a) < c.text(b);
        return c.tick && !(a.*c.tick) && b.*c.tick;
    };
    emit layoutAboutToBeChanged();
    // The selection follows its line to the line's new row.
    const QModelIndexList before = persistentIndexList();
    // The ids are taken before the sort because the rows stored in the persistent indexes are
    // about to be wrong.
    QList<qint64> ids;
    for (const QModelIndex &i : before)
        ids << m_lines.at(i.row()).id;
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_lines.begin(), m_lines.end(), less);
    else
        std::stable_sort(m_lines.begin(), m_lines.end(), [&less](const OrderLine &a, const OrderLine &b) { return less(b, a); });
    QModelIndexList after;
    for (int k = 0; k < before.size(); ++k) {
        // Sorting only reorders the lines, so each id is found. If two lines share an id, both
        // indexes land on the first of them.
        const auto row = std::find_if(m_lines.cbegin(), m_lines.cend(), [&](const OrderLine &l) { return l.id == ids[k]; });
        after << index(int(row - m_lines.cbegin()), before[k].column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

Qt::Alignment OrderLineModel::alignment(int column) const
{
    return m_columns[column].numeric ? Qt::AlignRight : Qt::AlignLeft;
}

int OrderLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int OrderLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant OrderLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Titles are UTF-8 literals and are converted each time a header is drawn.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return QString::fromUtf8(m_columns[section].title);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags OrderLineModel::flags(const QModelIndex &index) const
{
    // Without ItemIsUserCheckable, tick columns show their check box but the view cannot toggle
    // it; ticks change only through new lines.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant OrderLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const OrderLine &l = m_lines.at(index.row());
    const Column &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A tick column has no text at all, not even an empty one.
        return column.text ? QVariant(column.text(l)) : QVariant();
    case Qt::CheckStateRole:
        // Only tick columns return a check state, so only they draw a check box.
        return column.tick ? QVariant(l.*column.tick ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::ForegroundRole:
        // Without a colour function, the view's own text colour is used.
        return m_textColour ? QVariant(m_textColour(l)) : QVariant();
    case Qt::TextAlignmentRole:
        return int(alignment(index.column()) | Qt::AlignVCenter);
    default:
        return {};
    }
}

} // namespace cy
