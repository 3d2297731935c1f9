#pragma once

// A report's rows in a grid: each value formatted only when the view asks for it (amounts
// "0.00", times "yyyy-MM-dd HH:mm"), amounts and quantities right-aligned. A click on a column
// title sorts the loaded rows by that column's values (amounts as numbers, times as times).

#include "office/reportservice.h"

#include <QAbstractTableModel>

namespace cy {

class ReportTableModel : public QAbstractTableModel
{
public:
    explicit ReportTableModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setTable(const ReportTable &table);
    const ReportTable &table() const { return m_table; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    ReportTable m_table;
};

} // namespace cy
