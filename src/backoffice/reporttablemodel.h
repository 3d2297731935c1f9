#pragma once

// A report's rows in a grid: each value formatted only when the view asks for it (amounts
// "0.00", times "yyyy-MM-dd HH:mm"), amounts and quantities right-aligned. A click on a column
// title sorts the loaded rows by that column's values (amounts as numbers, times as times).
// The view is handed the rows a batch at a time as it scrolls (a year of lines is millions of
// rows); the table itself, its footer and its print always hold every row.

#include "office/reportservice.h"

#include <QAbstractTableModel>

namespace cy {

class ReportTableModel : public QAbstractTableModel
{
public:
    explicit ReportTableModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setTable(ReportTable table);
    // Empties the rows, keeping the columns.
    void clearRows();
    const ReportTable &table() const { return m_table; }

    // How many rows the view is given at first and at each further fetch.
    static constexpr int kBatch = 5000;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    ReportTable m_table;
    int m_shown = 0;
};

} // namespace cy
