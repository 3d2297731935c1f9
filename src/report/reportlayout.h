#pragma once

// What a report looks like: the paper, the margins, the default font and the bands with their
// cells, all measures in millimetres. Layouts are kept as JSON files in the program folder's
// reports/ (one per template name: cdlb.json, …); a tabular layout can also be made in code from
// the columns of a window's grid.
//
// A cell's text is literal text with expressions in square brackets:
//   [field] or [field:format]   the main data set's field in the band's row
//   [set.field]                 another data set's field in its first row ("[bdwxx.dwmc]")
//   [Line] [GroupLine]          running line number in the report / in the innermost group
//   [Count] [Sum(field)]        over the band's scope: a group footer its group, the summary
//                               the whole report, the page footer its page
//   [Page] [Pages]              page number and number of pages
//   [Date] [Time]               when the report was made
//   [Var(name)]                 a variable the program gives (a date-time or a text)
//   [MoneyToCn(expr)]           an amount in Chinese capitals: [MoneyToCn(je)], [MoneyToCn(Sum(je))]
// Formats: "0.00" (two places), "0" (whole), date-time patterns such as "yyyy-MM-dd HH:mm";
// without a format an amount prints without trailing zeros and a date-time as yyyy-MM-dd HH:mm:ss.
// "[[" writes a bracket.

#include "print/printfont.h"

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace cy::report {

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Data, GroupFooter, Summary, PageFooter };

struct Cell
{
    QRectF rect;                 // within the band, mm
    QString text;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<PrintFont> font; // the layout's font when not given
    bool border = false;
    bool wrap = false;           // words go on to further lines and the row grows; else clipped
    QString picture;             // the name of a picture the program gives, drawn into the cell
};

struct Band
{
    BandKind kind = BandKind::Data;
    double height = 6; // mm; a band with wrapping cells grows as its text needs
    QList<Cell> cells;
    QString key;       // group header and footer: the field whose change starts a new group
};

// One column of a tabular layout, as a window's grid shows it.
struct Column
{
    QString title;
    QString field;
    double widthMm = 25;
    QString format;      // "0.00", "yyyy-MM-dd HH:mm", or empty for plain
    bool summed = false; // the group footers and the summary show its sum
    Qt::Alignment align = Qt::AlignLeft; // numbers: Qt::AlignRight
    bool wrap = false;   // a text wider than the column goes on to further lines
    // What a column that is not summed prints in the group footers and the summary: by default
    // the first column counts the rows ("小计：[Count]", "合计：[Count]"), the others nothing;
    // "[Count]" with a label of its own, or empty for nothing.
    std::optional<QString> countText = std::nullopt;
};

struct Layout
{
    QString name;
    QSizeF page = QSizeF(210, 297);
    QMarginsF margins = QMarginsF(10, 10, 10, 10);
    PrintFont font;
    QString dataSet; // the main data set's name
    QList<Band> bands;
    // A layout whose columns come from the grid of the window that prints it (the pages whose
    // columns change with the operator's choice): the file gives the paper, the title and the
    // page header; withColumns() adds the bands of the columns.
    bool columnsFromGrid = false;
    QString title;

    bool landscape() const { return page.width() > page.height(); }
    // Reads a layout file. A missing file throws UserError "报表模板文件不存在：" + path, one that
    // cannot be read as a layout "报表模板文件已损坏：" + path with what is wrong as the details:
    // an empty report would hide a broken installation.
    static Layout load(const QString &path);
    // The layout of a JSON text; throws UserError naming what is wrong.
    static Layout fromJson(const QByteArray &json);
    QByteArray toJson() const;

    // A list: the title over the column heads (repeated on every page), a row per record with
    // bordered cells, the sums of the summed columns and the count at the end, page N of M in the
    // page footer. A non-empty groupField adds a group header naming the group and a footer with
    // its count and sums.
    // This layout with the column heads, rows, group and summary bands of the columns.
    Layout withColumns(const QList<Column> &columns, const QString &groupField = QString()) const;

    static Layout tabular(const QString &name, const QString &dataSet, const QString &title,
                          const QList<Column> &columns, bool landscape = false, const QString &groupField = QString());
};

} // namespace cy::report
