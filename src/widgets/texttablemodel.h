#pragma once

// A read-only grid model over rows of texts: the column titles, the rows, and which columns are
// amounts (aligned right). Filling it costs one copy of the rows, so grids of tens of thousands
// of rows open at once.

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QStringList>

namespace cy {

class TextTableModel : public QAbstractTableModel
{
public:
    TextTableModel(const QStringList &headers, QSet<int> rightAligned, QObject *parent = nullptr);

    void setRows(QList<QStringList> rows);
    const QList<QStringList> &rows() const { return m_rows; }
    const QStringList &row(int r) const { return m_rows[r]; }
    const QStringList &headers() const { return m_headers; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
    QSet<int> m_right;
    QList<QStringList> m_rows;
};

} // namespace cy
