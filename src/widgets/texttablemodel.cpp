/*
 * Serves a list of string rows to item views as a flat, read-only table. The column count comes
 * from the headers and the row count from the rows, and only display text and alignment are
 * answered. setRows swaps in a whole new row list inside a model reset.
 */
#include "texttablemodel.h"

namespace cy {

TextTableModel::TextTableModel(const QStringList &headers, QSet<int> rightAligned, QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers), m_right(std::move(rightAligned))
{
}

void TextTableModel::setRows(QList<QStringList> rows)
{
    // A reset makes attached views drop every cached row and selection before the new list is
    // taken.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TextTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no cell has child rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant TextTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_rows[index.row()].value(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (m_right.contains(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    return QVariant();
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace cy
