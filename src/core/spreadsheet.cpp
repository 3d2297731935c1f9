/*
 * Writes one sheet through libxlsxwriter: the list form feeds its rows to the row-source form,
 * which does all the work. That form refuses too many rows, checks that the path can be written,
 * and builds the workbook and its four formats. It then writes the bold header in row 0 and each
 * data row below it, picking each cell's kind from its value's type. Nothing reaches the disk
 * until the workbook is closed, so every failure, including a failed close, becomes one UserError
 * naming the file.
 */
#include "spreadsheet.h"

#include "decimal.h"
#include "errors.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

namespace cy::spreadsheet {

void write(const QString &path, const QString &sheetName, const QStringList &headers, const QList<QVariantList> &rows)
{
    // The lambda holds the list by reference, which holds because rows are read only during this
    // call.
    write(path, sheetName, headers, rows.size(), [&rows](qsizetype r) { return rows.at(r); });
}

void write(const QString &path, const QString &sheetName, const QStringList &headers, qsizetype rowCount, const RowSource &rowAt)
{
    // The library takes a local 8-bit path; `shown` is the same path for the operator's messages.
    const QByteArray file = QDir::toNativeSeparators(path).toLocal8Bit();
    const QString shown = QDir::toNativeSeparators(path);
    const auto fail = [&shown](const QString &details = QString()) {
        return UserError(withDetails(QStringLiteral("无法写入文件：%1\n文件夹不存在、没有写入权限，或文件正被其他程序打开。请换一个位置，或关闭该文件后再试。")
                                         .arg(shown),
                                     details));
    };
    // A sheet holds LXW_ROW_MAX rows, the title row among them; the library would quietly drop
    // the rest (a year of commission lines is more), so such a table is refused whole.
    if (rowCount >= qsizetype(LXW_ROW_MAX))
        throw UserError(QStringLiteral("无法写入文件：%1\n行数超过了 Excel 表格能容纳的 %2 行，请缩短时间范围后再导出。")
                            .arg(shown)
                            .arg(LXW_ROW_MAX - 1));
    {
        // Whether the file can be written at all is asked first: the library would report it
        // only at the end, in its own words on the program's error output.
        QFile probe(path);
        // Opening for append leaves an existing file's contents alone, and only a file this probe
        // created is removed again.
        const bool existed = probe.exists();
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
            throw fail(probe.errorString());
        probe.close();
        if (!existed)
            probe.remove();
    }
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        throw fail(QStringLiteral("workbook_new()"));
    // A null name lets the library choose its default sheet name.
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.isEmpty() ? nullptr : sheetName.toUtf8().constData());
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *amount = workbook_add_format(book);
    format_set_num_format(amount, "0.00");
    lxw_format *day = workbook_add_format(book);
    format_set_num_format(day, "yyyy-mm-dd");
    lxw_format *time = workbook_add_format(book);
    format_set_num_format(time, "yyyy-mm-dd hh:mm");
    const auto cellTime = [](QDate d, QTime t) {
        lxw_datetime x{};
        x.year = d.year();
        x.month = d.month();
        x.day = d.day();
        x.hour = t.hour();
        x.min = t.minute();
        x.sec = t.second();
        return x;
    };
    for (int c = 0; c < headers.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c].toUtf8().constData(), bold);
    // Looked up once, outside the loops, so each cell compares plain ids.
    const int decimalType = qMetaTypeId<Decimal>();
    for (qsizetype r = 0; r < rowCount; ++r) {
        const QVariantList row = rowAt(r);
        // Data starts in row 1 because the header takes row 0, which is why rowCount must stay
        // below LXW_ROW_MAX.
        const auto at = lxw_row_t(r + 1);
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &v = row[c];
            const auto col = lxw_col_t(c);
            // A null value leaves its cell blank rather than writing empty text.
            if (v.isNull())
                continue;
            if (v.metaType().id() == decimalType)
                worksheet_write_number(sheet, at, col, double(v.value<Decimal>().raw()) / double(Decimal::Scale), amount);
            else if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong
                     || v.metaType().id() == QMetaType::Double)
                worksheet_write_number(sheet, at, col, v.toDouble(), nullptr);
            else if (v.metaType().id() == QMetaType::QDate && v.toDate().isValid()) {
                lxw_datetime x = cellTime(v.toDate(), QTime(0, 0));
                worksheet_write_datetime(sheet, at, col, &x, day);
            } else if (v.metaType().id() == QMetaType::QDateTime && v.toDateTime().isValid()) {
                lxw_datetime x = cellTime(v.toDateTime().date(), v.toDateTime().time());
                worksheet_write_datetime(sheet, at, col, &x, time);
            }
            else
                worksheet_write_string(sheet, at, col, v.toString().toUtf8().constData(), nullptr);
        }
    }
    // The file is actually written here, so a disk that fills up fails only at this point.
    if (const lxw_error e = workbook_close(book); e != LXW_NO_ERROR)
        throw fail(QString::fromUtf8(lxw_strerror(e)));
}

} // namespace cy::spreadsheet
