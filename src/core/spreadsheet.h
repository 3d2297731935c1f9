#pragma once

// Writes a table to an Excel workbook (.xlsx) of one sheet: a bold header row, then the rows.
// Numbers are written as numbers (Decimal values with the format "0.00"), dates and date-times
// as date cells ("yyyy-mm-dd", "yyyy-mm-dd hh:mm"), everything else as text. Used by every "导出" of the programs' grids.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace cy::spreadsheet {

// Throws UserError "无法写入文件：…" when the file cannot be written, or the rows are more than a
// sheet holds (1 048 575 below the title row).
void write(const QString &path, const QString &sheetName, const QStringList &headers, const QList<QVariantList> &rows);
// The same with the rows made one at a time as they are written (a large report's rows are not
// all turned into values at once).
using RowSource = std::function<QVariantList(qsizetype)>;
void write(const QString &path, const QString &sheetName, const QStringList &headers, qsizetype rowCount, const RowSource &rowAt);

} // namespace cy::spreadsheet
