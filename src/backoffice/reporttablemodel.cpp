/*
 * Presents a ReportTable to Qt views but reveals its rows to them in batches of kBatch. m_shown
 * counts the rows the view knows about, while m_table always holds all of them. rowCount, data and
 * fetchMore all work from m_shown. setTable, clearRows and sort reset the model, so the view drops
 * everything and asks again. fetchMore grows m_shown with an insert notice, and text is formatted
 * by ReportTable::display only when a cell is asked for.
 */
#include "reporttablemodel.h"

#include <algorithm>

namespace cy {

void ReportTableModel::setTable(ReportTable table)
{
    beginResetModel();
    m_table = std::move(table);
    // Only the first batch is shown after a reset: 12000 rows give m_shown 5000, and 3 rows give
    // 3.
    m_shown = int(std::min<qsizetype>(m_table.rows.size(), kBatch));
    endResetModel();
}

void ReportTableModel::clearRows()
{
    beginResetModel();
    m_table.rows.clear();
    m_shown = 0;
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int ReportTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.columns.size());
}

bool ReportTableModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the top level has rows, and there is more to fetch while rows lie beyond m_shown.
    return !parent.isValid() && m_shown < m_table.rows.size();
}

void ReportTableModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // With 12000 rows, the fetches add 5000 (to 10000) and then 2000 (to 12000), after which
    // canFetchMore is false.
    const int more = int(std::min<qsizetype>(m_table.rows.size() - m_shown, kBatch));
    // Rows m_shown to m_shown+more-1 are announced before m_shown grows, because Qt needs the
    // begin call before the change.
    beginInsertRows(QModelIndex(), m_shown, m_shown + more - 1);
    m_shown += more;
    endInsertRows();
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const
{
    // Rows past m_shown are not yet known to the view and give no value.
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    const ColumnKind kind = m_table.columns.at(index.column()).kind;
    if (role == Qt::DisplayRole)
        return ReportTable::display(m_table.rows.value(index.row(), index.column()), kind);
    // Only money and quantity cells get an alignment; other roles and columns get nothing.
    if (role == Qt::TextAlignmentRole && (kind == ColumnKind::Money || kind == ColumnKind::Quantity))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal titles inside the column count come from the table; everything else falls
    // back to the base class.
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < m_table.columns.size())
        return m_table.columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ReportTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_table.columns.size())
        return;
    // Every row is sorted, also those the view has not been given yet.
    beginResetModel();
    // m_shown is left as it was, so the view keeps as many rows as before, now taken from the top
    // of the fully sorted list.
    m_table.rows.sortBy(column, order == Qt::AscendingOrder);
    endResetModel();
}

} // namespace cy
