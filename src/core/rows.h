#pragma once

// The rows a query returned, held in memory: walked forward from before the first row, with the
// last row reachable directly, counted, and read by column name (any case) or position with the
// conversions every window relies on: an empty (null) value reads as empty text or 0.

#include "decimal.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace cy {

class Rows
{
public:
    Rows();
    Rows(QStringList columns, QList<QVariantList> rows);

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Moves to the next row; false (and past the end) when there is none. A fresh result sits
    // before its first row, so `while (rows.next())` reads every row.
    bool next();
    // Moves to the first or the last row; false when there are no rows.
    bool first();
    bool last();
    bool seek(int index);
    int at() const { return m_pos; }
    bool isValid() const { return m_pos >= 0 && m_pos < count(); }

    int columnCount() const { return int(m_columns.size()); }
    const QStringList &columns() const { return m_columns; }
    // Position of a column by name, case-insensitive; -1 when absent.
    int columnIndex(const QString &name) const;

    // Values of the current row. A name that is not a column throws DbError, since it is a
    // fault in the statement, not in the data.
    QVariant value(int column) const;
    QVariant value(const QString &column) const;
    bool isNull(const QString &column) const { return value(column).isNull(); }

    QString text(int column) const { return toText(value(column)); }
    QString text(const QString &column) const { return toText(value(column)); }
    int toInt(int column) const { return int(toInt64(value(column))); }
    int toInt(const QString &column) const { return int(toInt64(value(column))); }
    qint64 toInt64(const QString &column) const { return toInt64(value(column)); }
    // A money or quantity column: the stored integer of ten-thousandths.
    Decimal decimal(int column) const { return toDecimal(value(column)); }
    Decimal decimal(const QString &column) const { return toDecimal(value(column)); }
    bool toBool(int column) const { return toBool(value(column)); }
    bool toBool(const QString &column) const { return toBool(value(column)); }
    QDateTime dateTime(int column) const { return toDateTime(value(column)); }
    QDateTime dateTime(const QString &column) const { return toDateTime(value(column)); }
    QDate date(int column) const { return toDateTime(value(column)).date(); }
    QDate date(const QString &column) const { return toDateTime(value(column)).date(); }
    QByteArray bytes(const QString &column) const { return value(column).toByteArray(); }

    // Random access without moving the cursor.
    const QVariantList &row(int index) const { return m_rows.at(index); }

    // The conversions, for values read elsewhere.
    static QString toText(const QVariant &v);
    static qint64 toInt64(const QVariant &v);
    static Decimal toDecimal(const QVariant &v);
    static bool toBool(const QVariant &v);
    static QDateTime toDateTime(const QVariant &v);

private:
    QStringList m_columns;
    std::shared_ptr<QHash<QString, int>> m_index;
    QList<QVariantList> m_rows;
    int m_pos = -1;
};

} // namespace cy
