/*
 * Builds a printable report from a ReportTable. makeReport loads the named JSON layout from the
 * reports folder and, when the layout takes its columns from the grid, turns each table column
 * into a printed column with a format, a footer and an alignment. fitColumns then sizes those
 * columns to the paper. widestTexts and roughWidth hand fitColumns only the few values that can
 * print widest, so sizing never formats every row. The rows are then copied into the report as
 * variants, together with the store's rows under "bdwxx", the caller's variables and the print
 * time.
 */
#include "reportprint.h"

#include "core/storeinfo.h"
#include "print/canvaspainter.h"
#include "report/report.h"

#include <QDir>
#include <QImage>

#include <algorithm>

namespace cy {

QString reportLayoutName(const QString &dataSet)
{
    static const QHash<QString, QString> names{{QStringLiteral("jzjl"), QStringLiteral("sybb")},
                                               {QStringLiteral("yyhz"), QStringLiteral("yyhzbb")},
                                               {QStringLiteral("yycx"), QStringLiteral("yycxbb")},
                                               {QStringLiteral("xffl"), QStringLiteral("xfflhz")},
                                               {QStringLiteral("tjph"), QStringLiteral("zhtjbb")},
                                               {QStringLiteral("jbbb"), QStringLiteral("jbbb")},
                                               {QStringLiteral("yh"), QStringLiteral("yhxjzm")},
                                               {QStringLiteral("yhzh"), QStringLiteral("yhjcjl")},
                                               {QStringLiteral("xjrjz"), QStringLiteral("xjrjz")},
                                               {QStringLiteral("gzbb"), QStringLiteral("gzbb")},
                                               {QStringLiteral("hzbb"), QStringLiteral("hzbb")},
                                               {QStringLiteral("lrjs"), QStringLiteral("lrjs")},
                                               {QStringLiteral("rkjl"), QStringLiteral("rkhz")},
                                               {QStringLiteral("xsjl"), QStringLiteral("ckhz")},
                                               {QStringLiteral("pdjl"), QStringLiteral("ckpdjl")},
                                               {QStringLiteral("kcb"), QStringLiteral("kcbb")},
                                               {QStringLiteral("crhz"), QStringLiteral("crkhzb")},
                                               {QStringLiteral("rklz"), QStringLiteral("rklzb")},
                                               {QStringLiteral("cklz"), QStringLiteral("cklzb")},
                                               {QStringLiteral("wl"), QStringLiteral("wlzmba")},
                                               {QStringLiteral("wlmx"), QStringLiteral("wlzmbb")}};
    // A data set missing from the table gives an empty QString from value(), so the caller gets an
    // empty layout name rather than some other report's file.
    return names.value(dataSet);
}

namespace {

// A quick measure of how wide a text prints, in half characters (a wide character counts two):
// enough to pick the few texts of a column worth measuring.
int roughWidth(const QString &text)
{
    // Code points from U+2E80 up, where the CJK blocks begin, count as two; three CJK characters
    // followed by two digits score 8.
    int w = 0;
    for (const QChar c : text)
        w += c.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

// The texts of a column that print widest, as the layout prints them: the few longest values
// (numbers by their digits, without making text of every value) and what its footer prints.
QStringList widestTexts(const ReportTable &t, int c, const QString &format)
{
    const ReportRows &rows = t.rows;
    QStringList out;
    const ColumnKind kind = t.columns.at(c).kind;
    if (kind == ColumnKind::Money || kind == ColumnKind::Quantity) {
        // The largest and the smallest value hold the most digits and the sign.
        qsizetype high = -1, low = -1;
        // Only the two extremes are formatted: of values 5, -1234.5 and 87, high is the row of 87
        // and low the row of -1234.5, whose sign and digits make it the longer text.
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (rows.isNull(r, c))
                continue;
            const Decimal d = rows.decimal(r, c);
            // Strict comparisons keep the first row among equal extremes; empty rows are skipped
            // above because decimal() would read them as zero.
            if (high < 0 || rows.decimal(high, c) < d)
                high = r;
            if (low < 0 || d < rows.decimal(low, c))
                low = r;
        }
        // When every value is empty both stay -1 and nothing is added, so only the title and the
        // footer size the column.
        for (qsizetype r : {high, low})
            if (r >= 0)
                out << report::formatValue(rows.value(r, c), format);
        // A stored integer that is not a multiple of 100 has digits past the second decimal place,
        // which a quantity's plain form prints and which may outgrow both extremes.
        if (kind == ColumnKind::Quantity) // plain numbers: the longest fraction too
            for (qsizetype r = 0; r < rows.size(); ++r)
                if (!rows.isNull(r, c) && rows.decimal(r, c).raw() % 100 != 0) {
                    out << report::formatValue(rows.value(r, c), format);
                    break;
                }
    } else if (kind == ColumnKind::DateTime || kind == ColumnKind::Date) {
        // Every date or time prints through one fixed format, so the first non-empty value is as
        // wide as all of them.
        for (qsizetype r = 0; r < rows.size(); ++r)
            if (!rows.value(r, c).isNull()) {
                out << report::formatValue(rows.value(r, c), format);
                break;
            }
    } else {
        QList<std::pair<int, QString>> longest;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QString text = rows.value(r, c).toString();
            const int w = roughWidth(text);
            // longest holds at most three (width, text) pairs, widest first. A text enters while
            // fewer than three are kept, or when it is strictly wider than the narrowest kept; the
            // stable sort keeps earlier rows ahead among equal widths.
            if (longest.size() < 3 || w > longest.last().first) {
                longest.append({w, text});
                std::stable_sort(longest.begin(), longest.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
                if (longest.size() > 3)
                    longest.removeLast();
            }
        }
        for (const auto &l : std::as_const(longest))
            out << l.second;
    }
    return out;
}

// Spreads the columns over the paper: each as wide as its widest text, on landscape paper when
// they need it, the spare width shared out; columns that cannot fit even so wrap their texts.
void fitColumns(report::Layout &layout, QList<report::Column> &columns, const ReportTable &t)
{
    constexpr double kTextPaddingMm = 3; // the renderer's millimetre each side, and one to spare
    // The 1×1 image serves only as the paint device that gives measurement its resolution: 600 ×
    // 10000 / 254 is 23622 dots per metre in integer arithmetic, so 23.622 dots make a millimetre.
    QImage metrics(1, 1, QImage::Format_ARGB32);
    const int dotsPerMetre = 600 * 10000 / 254;
    metrics.setDotsPerMeterX(dotsPerMetre);
    metrics.setDotsPerMeterY(dotsPerMetre);
    const double dotsPerMm = dotsPerMetre / 1000.0;
    // Measured widths come back in dots and are divided by dotsPerMm to give millimetres.
    auto widthOf = [&](const PrintFont &font, const QString &text) {
        return CanvasPainter::measure(font, text, &metrics).width() / dotsPerMm;
    };
    PrintFont bold = layout.font;
    bold.bold = true;
    // Summed columns read this list by their column index.
    const QStringList footer = t.footer();
    double total = 0;
    for (int c = 0; c < columns.size(); ++c) {
        report::Column &col = columns[c];
        // Titles and footers are measured in bold, cell texts in the layout's plain font.
        double widest = widthOf(bold, col.title);
        for (const QString &text : widestTexts(t, c, col.format))
            widest = std::max(widest, widthOf(layout.font, text));
        if (col.summed)
            widest = std::max(widest, widthOf(bold, footer.at(c)));
        else if (col.countText && !col.countText->isEmpty())
            widest = std::max(widest, widthOf(bold, QString(*col.countText).replace(QStringLiteral("[Count]"), QString::number(t.rows.size()))));
        // Slack for the fonts of another printer.
        col.widthMm = widest * 1.05 + kTextPaddingMm;
        // Worked example: a widest text of 20 mm gives 20 × 1.05 + 3 = 24 mm.
        total += col.widthMm;
    }
    auto available = [&] { return layout.page.width() - layout.margins.left() - layout.margins.right(); };
    // The paper is turned only from portrait; a table already on landscape that still does not fit
    // falls through to shrinking below.
    if (total > available() && !layout.landscape()) {
        // The file's own bands were drawn for the narrow side: they stretch with the paper.
        const double before = available();
        layout.page.transpose();
        // Cells keep their y and their height, and only x and width scale: 190 mm of usable width
        // turning into 277 mm multiplies each by about 1.46.
        const double factor = available() / before;
        for (report::Band &b : layout.bands)
            for (report::Cell &cell : b.cells)
                cell.rect = QRectF(cell.rect.x() * factor, cell.rect.y(), cell.rect.width() * factor, cell.rect.height());
    }
    // One factor both shares out spare width and shrinks. A total of 120 mm on 180 mm usable gives
    // 1.5 and widens every column by half; 300 mm on 270 mm gives 0.9 and makes every column wrap.
    // The floor of 1.0 keeps a table with no columns from dividing by zero.
    const double factor = available() / std::max(total, 1.0);
    for (report::Column &col : columns) {
        col.widthMm *= factor;
        col.wrap = factor < 1;
    }
}

} // namespace

std::unique_ptr<report::Report> makeReport(Database &db, const QString &reportsDir, const QString &layoutName,
                                           const ReportTable &t, const QVariantMap &variables, const QDateTime &printedAt)
{
    // A layout that is not built from the grid keeps its own columns and skips the fitting below.
    report::Layout layout = report::Layout::load(QDir(reportsDir).filePath(layoutName + QStringLiteral(".json")));
    if (layout.columnsFromGrid) {
        QList<report::Column> columns;
        for (const ReportColumn &c : t.columns) {
            report::Column col;
            col.title = c.title;
            col.field = c.field;
            // Amounts get two decimals, times stop at minutes and dates carry no time; quantities
            // and texts get no format and print as their values do.
            const bool number = c.kind == ColumnKind::Money || c.kind == ColumnKind::Quantity;
            col.format = c.kind == ColumnKind::Money      ? QStringLiteral("0.00")
                         : c.kind == ColumnKind::DateTime ? QStringLiteral("yyyy-MM-dd HH:mm")
                         : c.kind == ColumnKind::Date     ? QStringLiteral("yyyy-MM-dd")
                                                          : QString();
            col.summed = c.footer == FooterKind::Sum;
            // The footer's label or count prints as the count of lines with its label.
            col.countText = c.footer == FooterKind::Label || c.footer == FooterKind::Count ? QStringLiteral("合计：[Count]") : QString();
            // Numbers are right-aligned so that their decimal points line up.
            col.align = number ? Qt::AlignRight : Qt::AlignLeft;
            columns << col;
        }
        // fitColumns may turn the layout's page and stretch its bands, so it works on layout
        // before withColumns takes the fitted columns.
        fitColumns(layout, columns, t);
        layout = layout.withColumns(columns);
    }
    // Each row is handed over as a list of variants made by ReportRows::row, with room for all
    // rows reserved first.
    auto rows = std::make_shared<report::TableDataSet>(t.fields());
    rows->reserve(int(t.rows.size()));
    for (qsizetype r = 0; r < t.rows.size(); ++r)
        rows->append(t.rows.row(r));
    auto r = std::make_unique<report::Report>(layout);
    // The table's own data set name wins; an empty one falls back to the name the layout declares,
    // so the layout's bands still find their rows.
    r->setDataSet(t.dataSet.isEmpty() ? layout.dataSet : t.dataSet, rows);
    // The store's rows are added under this fixed name on every report, whichever layout is used.
    r->setDataSet(QStringLiteral("bdwxx"), std::make_shared<report::TableDataSet>(report::TableDataSet::fromRows(StoreInfo(db).rows())));
    for (auto it = variables.begin(); it != variables.end(); ++it)
        r->setVariable(it.key(), it.value());
    r->setPrintedAt(printedAt);
    return r;
}

} // namespace cy
