#pragma once

// The rows a report prints: named fields and values by row. A report reads its main data set
// row by row and any other data set (the store's "bdwxx") by its first row. Sources that hold
// many rows compactly implement the interface themselves; TableDataSet keeps plain rows.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace cy {

class Rows;

namespace report {

class DataSet
{
public:
    virtual ~DataSet() = default;
    virtual QStringList fields() const = 0;
    virtual int rowCount() const = 0;
    // The value of a field (by its index in fields()) in a row; Decimal values as cy::Decimal.
    virtual QVariant value(int row, int field) const = 0;
    // The index of a field, letters in any case; -1 when there is none.
    int fieldIndex(const QString &name) const;
};

class TableDataSet : public DataSet
{
public:
    TableDataSet() = default;
    explicit TableDataSet(const QStringList &fields) : m_fields(fields) {}
    // Every row and column of a query's result. Money is stored in whole ten-thousandths: the
    // fields named in `money` are read as Decimal, every other value as the query gives it.
    static TableDataSet fromRows(const Rows &rows, const QStringList &money = {});

    void reserve(int rows) { m_rows.reserve(rows); }
    void append(const QVariantList &row) { m_rows.append(row); }

    QStringList fields() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override { return m_rows.value(row).value(field); }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

} // namespace report
} // namespace cy
