#include "reporttablemodel.h"

#include <algorithm>

namespace cy {

void ReportTableModel::setTable(const ReportTable &table)
{
    beginResetModel();
    m_table = table;
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int ReportTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.columns.size());
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const ColumnKind kind = m_table.columns.at(index.column()).kind;
    if (role == Qt::DisplayRole)
        return ReportTable::display(m_table.rows.at(index.row()).at(index.column()), kind);
    if (role == Qt::TextAlignmentRole && (kind == ColumnKind::Money || kind == ColumnKind::Quantity))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < m_table.columns.size())
        return m_table.columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ReportTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_table.columns.size())
        return;
    const ColumnKind kind = m_table.columns.at(column).kind;
    const auto less = [&](const QVariantList &a, const QVariantList &b) {
        const QVariant &x = a.at(column);
        const QVariant &y = b.at(column);
        if (x.isNull() || y.isNull())
            return x.isNull() && !y.isNull();
        switch (kind) {
        case ColumnKind::Money:
        case ColumnKind::Quantity:
            return x.value<Decimal>() < y.value<Decimal>();
        case ColumnKind::DateTime:
            return x.toDateTime() < y.toDateTime();
        case ColumnKind::Date:
            return x.toDate() < y.toDate();
        case ColumnKind::Text:
            break;
        }
        return x.toString() < y.toString();
    };
    beginResetModel();
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_table.rows.begin(), m_table.rows.end(), less);
    else
        std::stable_sort(m_table.rows.begin(), m_table.rows.end(), [&](const QVariantList &a, const QVariantList &b) { return less(b, a); });
    endResetModel();
}

} // namespace cy
