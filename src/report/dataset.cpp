/*
 * Looks fields up by name regardless of case, and copies a query's result into a plain table whose
 * money columns are converted to Decimal.
 */
#include "dataset.h"

#include "core/rows.h"

namespace cy::report {

int DataSet::fieldIndex(const QString &name) const
{
    const QStringList f = fields();
    // The first field that matches wins when two names differ only in case.
    for (int i = 0; i < f.size(); ++i)
        if (f[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TableDataSet TableDataSet::fromRows(const Rows &rows, const QStringList &money)
{
    TableDataSet out(rows.columns());
    QList<int> moneyColumns;
    for (const QString &m : money)
        if (const int i = out.fieldIndex(m); i >= 0)
            moneyColumns << i;
    out.reserve(rows.count());
    for (int r = 0; r < rows.count(); ++r) {
        QVariantList row = rows.row(r);
        for (int c : std::as_const(moneyColumns))
            row[c] = QVariant::fromValue(Rows::toDecimal(row[c]));
        out.append(row);
    }
    return out;
}

} // namespace cy::report
