#pragma once

// The rows of a report held by column, compactly: amounts and quantities as their stored integer
// of ten-thousandths, times and dates as numbers, texts once each with a small index per row (a
// report repeats the same bill number, table, dish and waiter on many lines). A year of
// commission lines (millions of rows) fits in a few bytes per value and is read straight from the
// engine's text without a variant per value; a value becomes a QVariant only when asked for.

#include "core/decimal.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cy {

enum class ColumnKind { Text, Money, Quantity, DateTime, Date };

class ReportRows
{
public:
    ReportRows();
    explicit ReportRows(const QList<ColumnKind> &kinds);
    ReportRows(const ReportRows &other);
    ReportRows &operator=(const ReportRows &other);
    ReportRows(ReportRows &&) noexcept;
    ReportRows &operator=(ReportRows &&) noexcept;
    ~ReportRows();

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    int columnCount() const { return int(m_columns.size()); }
    ColumnKind kind(int column) const;
    void clear();
    void reserve(qsizetype rows);

    // A value as the rest of the program knows it: Decimal, QDateTime, QDate or QString; an
    // empty amount, time or date is a null QVariant.
    QVariant value(qsizetype row, int column) const;
    QVariantList row(qsizetype row) const;
    QList<QVariantList> toList() const;
    // Money and quantity columns: whether the value is empty, and the value (zero when empty).
    bool isNull(qsizetype row, int column) const;
    Decimal decimal(qsizetype row, int column) const;
    // The sum of a money or quantity column, empty values left out: exact.
    Decimal sum(int column) const;

    // Appends a row of values of the kinds above (texts may be anything QVariant turns to text).
    void append(const QVariantList &values);
    // Appends a row read from the engine: each column's text as the engine gives it (amounts as
    // their integer, times "yyyy-MM-dd HH:mm:ss", dates "yyyy-MM-dd"), null for an empty value.
    // The row is started with beginRow() and each column set in order.
    void beginRow();
    void setText(int column, QByteArrayView utf8);
    void setNumberText(int column, QByteArrayView text, bool null);
    void setNumber(int column, std::int64_t raw);
    void setDateText(int column, QByteArrayView text, bool null);
    // Replaces a money or quantity value of a row already appended.
    void setDecimal(qsizetype row, int column, Decimal value);

    // Appends a value to `out` as UTF-8, as a CSV field of the text the report shows (amounts
    // "0.00", quantities without trailing zeros, times "yyyy-MM-dd HH:mm", dates "yyyy-MM-dd",
    // empty when empty), in double quotes when it holds a comma, a quote or a new line: what a
    // listing of millions of rows is written from without making a string per value.
    void appendCsvField(std::string &out, qsizetype row, int column) const;

    // Reorders the rows by one column, keeping the order of equal values; empty values first.
    void sortBy(int column, bool ascending);
    // An integer as the engine gives it in text (a sum too large for its integers may come as
    // a floating value).
    static std::int64_t parseNumber(QByteArrayView text);
    // Reorders the rows by a number given for each row (the rows' IDs), smallest first.
    void orderBy(const std::vector<std::int64_t> &keys);

    // Walking the rows as lists of values (made on demand), for code that reads every row.
    class const_iterator
    {
    public:
        const_iterator(const ReportRows *rows, qsizetype at) : m_rows(rows), m_at(at) {}
        QVariantList operator*() const { return m_rows->row(m_at); }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_at == o.m_at; }
        bool operator!=(const const_iterator &o) const { return m_at != o.m_at; }

    private:
        const ReportRows *m_rows;
        qsizetype m_at;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

private:
    struct Column;
    void permute(const std::vector<std::int64_t> &keys, bool ascending);
    std::vector<std::unique_ptr<Column>> m_columns;
    qsizetype m_size = 0;
};

} // namespace cy
