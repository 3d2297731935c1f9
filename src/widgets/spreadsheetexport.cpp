/*
 * Writes a grid to an .xlsx file chosen by the operator or by the chooser that replaces the
 * dialog. The list overload feeds the callback overload, which fixes the extension and turns
 * footer texts into numbers where they parse. It then streams the rows, plus an optional footer
 * row, into spreadsheet::write under m_messages.run. lastFile changes only after a successful
 * write.
 */
#include "spreadsheetexport.h"

#include "messages.h"

#include "core/decimal.h"
#include "core/spreadsheet.h"

#include <QFileDialog>

namespace cy {

// Matching ignores case: "sales.XLS" becomes "sales.XLSx", "a.xlsx" stays as it is, and "a.txt"
// becomes "a.txt.xlsx".
QString SpreadsheetExport::xlsxName(const QString &typed)
{
    if (typed.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return typed;
    if (typed.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return typed + QLatin1Char('x');
    return typed + QStringLiteral(".xlsx");
}

bool SpreadsheetExport::save(const QStringList &titles, const QList<QVariantList> &rows, const QStringList &footer)
{
    // The callback reads the caller's list by reference; this holds because the write finishes
    // before save returns.
    return save(titles, rows.size(), [&rows](qsizetype r) { return rows.at(r); }, footer);
}

bool SpreadsheetExport::save(const QStringList &titles, qsizetype rowCount, const std::function<QVariantList(qsizetype)> &rowAt,
                             const QStringList &footer)
{
    QString file;
    if (m_chooser)
        file = m_chooser();
    else
        file = QFileDialog::getSaveFileName(m_parent, QString(), m_defaultName, QStringLiteral("excel表格 (*.xlsx)"));
    // An empty name means cancelled; nothing is shown and false is returned.
    if (file.isEmpty())
        return false;
    file = xlsxName(file);
    QVariantList last;
    bool anyFooter = false;
    // The footer row is added only when at least one footer cell has text; an all-empty footer
    // adds no row.
    for (const QString &f : footer)
        anyFooter = anyFooter || !f.isEmpty();
    if (anyFooter) {
        for (const QString &f : footer) {
            // Sums and counts stay numbers in the sheet.
            bool whole = false;
            // Whole numbers come first: "12" is stored as 12. "12.50" contains a dot and parses as
            // Decimal. Text such as "合计", or a dotted string that does not parse, stays text.
            const qlonglong count = f.toLongLong(&whole);
            const std::optional<Decimal> amount = f.contains(QLatin1Char('.')) ? Decimal::parse(f) : std::nullopt;
            if (whole)
                last << QVariant(count);
            else if (amount)
                last << QVariant::fromValue(*amount);
            else
                last << QVariant(f);
        }
    }
    // Row indices from rowCount onwards return the footer, so with 10 rows and a footer, 11 rows
    // are written.
    const qsizetype count = rowCount + (anyFooter ? 1 : 0);
    // Whether the write counts as done depends only on what m_messages.run returns; on failure the
    // previous lastFile is kept.
    const bool written = m_messages.run([&] {
        spreadsheet::write(file, QString(), titles, count, [&](qsizetype r) { return r < rowCount ? rowAt(r) : last; });
    });
    if (written)
        m_lastFile = file;
    return written;
}

} // namespace cy
