/*
 * Reads, writes and builds report Layouts. fromJson() turns a JSON template into bands and cells,
 * throwing UserError on a malformed document, an unknown band kind or a wrongly sized number
 * array. toJson() writes the same shape back, leaving out flags that are false and strings that
 * are empty. tabular() makes a column listing with title, headers, optional grouping, totals and
 * page numbers, and withColumns() merges a loaded file's own bands into such a listing.
 */
#include "reportlayout.h"

#include "core/errors.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cy::report {

namespace {

// The one mapping between band kinds and their JSON names, read in both directions by kindName()
// and fromJson().
const QList<std::pair<BandKind, const char *>> kKinds = {
    {BandKind::Title, "title"},           {BandKind::PageHeader, "pageHeader"}, {BandKind::ColumnHeader, "columnHeader"},
    {BandKind::GroupHeader, "groupHeader"}, {BandKind::Data, "data"},        {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Summary, "summary"},       {BandKind::PageFooter, "pageFooter"},
};

QString kindName(BandKind k)
{
    for (const auto &[kind, name] : kKinds)
        if (kind == k)
            return QString::fromLatin1(name);
    return QString();
}

// Only keys present in the object override base, so an empty object returns base unchanged; a size
// that is not a whole number keeps base's size.
PrintFont fontOf(const QJsonObject &o, const PrintFont &base)
{
    PrintFont f = base;
    if (o.contains(QLatin1String("family")))
        f.family = o.value(QLatin1String("family")).toString();
    if (o.contains(QLatin1String("size")))
        f.pointSize = o.value(QLatin1String("size")).toInt(f.pointSize);
    if (o.contains(QLatin1String("bold")))
        f.bold = o.value(QLatin1String("bold")).toBool();
    return f;
}

QJsonObject fontJson(const PrintFont &f)
{
    return {{QStringLiteral("family"), f.family}, {QStringLiteral("size"), f.pointSize}, {QStringLiteral("bold"), f.bold}};
}

Qt::Alignment alignOf(const QString &text)
{
    // The words are searched as substrings, so "right top" gives right and top. Right takes
    // precedence over center, and text naming neither gives left and vertically centred.
    Qt::Alignment a = text.contains(QLatin1String("right"))    ? Qt::AlignRight
        : text.contains(QLatin1String("center"))                ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
    return a | (text.contains(QLatin1String("top")) ? Qt::AlignTop : Qt::AlignVCenter);
}

QString alignText(Qt::Alignment a)
{
    // Vertical centring is the default in alignOf(), so only "top" is written.
    QString s = a & Qt::AlignRight ? QStringLiteral("right") : a & Qt::AlignHCenter ? QStringLiteral("center")
                                                                                     : QStringLiteral("left");
    if (a & Qt::AlignTop)
        s += QStringLiteral(" top");
    return s;
}

QList<double> numbers(const QJsonValue &v, int count, const QString &what)
{
    // A value that is not an array reads as an empty one and fails the count check too.
    const QJsonArray a = v.toArray();
    if (a.size() != count)
        throw UserError(QStringLiteral("报表模板格式错误：%1 应有 %2 个数。").arg(what).arg(count));
    QList<double> out;
    for (const QJsonValue &x : a)
        out << x.toDouble();
    return out;
}

Cell makeCell(const QRectF &rect, const QString &text, Qt::Alignment align, std::optional<PrintFont> font = std::nullopt,
              bool border = false)
{
    Cell c;
    c.rect = rect;
    c.text = text;
    c.align = align;
    c.font = font;
    c.border = border;
    return c;
}

Band makeBand(BandKind kind, double height, const QString &key = QString())
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.key = key;
    return b;
}

} // namespace

Layout Layout::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("报表模板文件不存在：") + path);
    try {
        // Parse errors are rethrown with the file's path added, so the message says which template
        // is broken.
        return fromJson(f.readAll());
    } catch (const UserError &e) {
        throw UserError(withDetails(QStringLiteral("报表模板文件已损坏：") + path, e.text()));
    }
}

Layout Layout::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Anything but a JSON object is rejected, including a valid array.
    if (!doc.isObject())
        throw UserError(QStringLiteral("报表模板格式错误：") + error.errorString());
    const QJsonObject o = doc.object();
    Layout l;
    l.name = o.value(QLatin1String("name")).toString();
    l.dataSet = o.value(QLatin1String("dataSet")).toString();
    // Page size and margins are optional and otherwise keep Layout's defaults.
    if (o.contains(QLatin1String("page"))) {
        const QList<double> p = numbers(o.value(QLatin1String("page")), 2, QStringLiteral("page"));
        l.page = QSizeF(p[0], p[1]);
    }
    if (o.contains(QLatin1String("margins"))) {
        const QList<double> m = numbers(o.value(QLatin1String("margins")), 4, QStringLiteral("margins"));
        l.margins = QMarginsF(m[0], m[1], m[2], m[3]);
    }
    // A missing "font" object leaves the default font, since fontOf() changes only the keys it
    // finds.
    l.font = fontOf(o.value(QLatin1String("font")).toObject(), l.font);
    l.columnsFromGrid = o.value(QLatin1String("columnsFromGrid")).toBool();
    l.title = o.value(QLatin1String("title")).toString();
    for (const QJsonValue &bv : o.value(QLatin1String("bands")).toArray()) {
        const QJsonObject b = bv.toObject();
        Band band;
        const QString kind = b.value(QLatin1String("kind")).toString();
        bool known = false;
        // Kind names are compared case-sensitively, exactly as toJson() writes them.
        for (const auto &[k, n] : kKinds)
            if (kind == QLatin1String(n)) {
                band.kind = k;
                known = true;
            }
        if (!known)
            throw UserError(QStringLiteral("报表模板格式错误：未知的区域“%1”。").arg(kind));
        // A band without a height keeps Band's default height.
        band.height = b.value(QLatin1String("height")).toDouble(band.height);
        band.key = b.value(QLatin1String("key")).toString();
        for (const QJsonValue &cv : b.value(QLatin1String("cells")).toArray()) {
            const QJsonObject c = cv.toObject();
            Cell cell;
            // Every cell must have a four-number rect (x, y, width, height in mm), or the whole
            // template fails.
            const QList<double> r = numbers(c.value(QLatin1String("rect")), 4, QStringLiteral("rect"));
            cell.rect = QRectF(r[0], r[1], r[2], r[3]);
            cell.text = c.value(QLatin1String("text")).toString();
            cell.align = alignOf(c.value(QLatin1String("align")).toString());
            if (c.contains(QLatin1String("font")))
                cell.font = fontOf(c.value(QLatin1String("font")).toObject(), l.font);
            cell.border = c.value(QLatin1String("border")).toBool();
            cell.wrap = c.value(QLatin1String("wrap")).toBool();
            cell.picture = c.value(QLatin1String("picture")).toString();
            band.cells << cell;
        }
        l.bands << band;
    }
    return l;
}

QByteArray Layout::toJson() const
{
    QJsonArray bandArray;
    for (const Band &b : bands) {
        QJsonArray cells;
        for (const Cell &c : b.cells) {
            QJsonObject o{{QStringLiteral("rect"), QJsonArray{c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height()}},
                          {QStringLiteral("text"), c.text},
                          {QStringLiteral("align"), alignText(c.align)}};
            // A cell font is written in full, which reads back the same whatever the layout font
            // is.
            if (c.font)
                o.insert(QStringLiteral("font"), fontJson(*c.font));
            if (c.border)
                o.insert(QStringLiteral("border"), true);
            if (c.wrap)
                o.insert(QStringLiteral("wrap"), true);
            if (!c.picture.isEmpty())
                o.insert(QStringLiteral("picture"), c.picture);
            cells.append(o);
        }
        QJsonObject band{{QStringLiteral("kind"), kindName(b.kind)}, {QStringLiteral("height"), b.height},
                         {QStringLiteral("cells"), cells}};
        if (!b.key.isEmpty())
            band.insert(QStringLiteral("key"), b.key);
        bandArray.append(band);
    }
    QJsonObject o{{QStringLiteral("name"), name},
                        {QStringLiteral("dataSet"), dataSet},
                        {QStringLiteral("page"), QJsonArray{page.width(), page.height()}},
                        {QStringLiteral("margins"), QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()}},
                        {QStringLiteral("font"), fontJson(font)},
                        {QStringLiteral("bands"), bandArray}};
    if (columnsFromGrid)
        o.insert(QStringLiteral("columnsFromGrid"), true);
    if (!title.isEmpty())
        o.insert(QStringLiteral("title"), title);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

Layout Layout::withColumns(const QList<Column> &columns, const QString &groupField) const
{
    // The made bands are in tabular()'s order with the title first, which the insertion at index 1
    // below relies on.
    Layout out = tabular(name, dataSet, title, columns, landscape(), groupField);
    out.margins = margins;
    out.font = font;
    out.title = title;
    // The file's own bands (a page header with the time window) go with the made ones.
    for (const Band &b : bands) {
        // A title or page footer in the file replaces the made one of that kind.
        if (b.kind == BandKind::Title || b.kind == BandKind::PageFooter) {
            for (Band &made : out.bands)
                if (made.kind == b.kind)
                    made = b;
        } else {
            // A page header from the file goes right after the made title. Any other band of the
            // file is appended after the made page footer.
            out.bands.insert(b.kind == BandKind::PageHeader ? 1 : int(out.bands.size()), b);
        }
    }
    return out;
}

Layout Layout::tabular(const QString &name, const QString &dataSet, const QString &title, const QList<Column> &columns,
                       bool landscape, const QString &groupField)
{
    Layout l;
    l.name = name;
    l.dataSet = dataSet;
    // A4 in millimetres, turned on its side when landscape.
    l.page = landscape ? QSizeF(297, 210) : QSizeF(210, 297);
    // The printable width that the title and footer cells span, from the default margins.
    const double width = l.page.width() - l.margins.left() - l.margins.right();
    PrintFont heading = l.font;
    heading.family = QStringLiteral("黑体");
    heading.pointSize = 16;
    heading.bold = true;
    PrintFont bold = l.font;
    bold.bold = true;

    Band t = makeBand(BandKind::Title, 16);
    t.cells << makeCell(QRectF(0, 0, width, 8), QStringLiteral("[bdwxx.dwmc]"), Qt::AlignHCenter | Qt::AlignVCenter, heading);
    PrintFont sub = heading;
    sub.pointSize = 13;
    t.cells << makeCell(QRectF(0, 8, width, 7), title, Qt::AlignHCenter | Qt::AlignVCenter, sub);
    l.bands << t;

    Band head = makeBand(BandKind::ColumnHeader, 7);
    Band data = makeBand(BandKind::Data, 6);
    Band groupHead = makeBand(BandKind::GroupHeader, 7, groupField);
    Band groupFoot = makeBand(BandKind::GroupFooter, 6, groupField);
    Band summary = makeBand(BandKind::Summary, 7);
    double x = 0;
    bool first = true;
    for (const Column &c : columns) {
        // Columns sit side by side from x 0 in list order, each as wide as its widthMm. Data and
        // group-footer cells are 6 mm high, header and summary cells 7 mm.
        const QRectF r(x, 0, c.widthMm, 6);
        head.cells << makeCell(QRectF(x, 0, c.widthMm, 7), c.title, Qt::AlignHCenter | Qt::AlignVCenter, bold, true);
        head.cells.last().wrap = c.wrap;
        // A column's format is kept after a colon, so a value column and its total print the same
        // way.
        const QString value = c.format.isEmpty() ? QStringLiteral("[%1]").arg(c.field)
                                                 : QStringLiteral("[%1:%2]").arg(c.field, c.format);
        data.cells << makeCell(r, value, c.align | Qt::AlignVCenter, std::nullopt, true);
        data.cells.last().wrap = c.wrap;
        if (c.summed) {
            const QString sum = QStringLiteral("[Sum(%1)%2]").arg(c.field, c.format.isEmpty() ? QString() : QLatin1Char(':') + c.format);
            groupFoot.cells << makeCell(r, sum, Qt::AlignRight | Qt::AlignVCenter, bold, true);
            summary.cells << makeCell(QRectF(x, 0, c.widthMm, 7), sum, Qt::AlignRight | Qt::AlignVCenter, bold, true);
        } else if (c.countText ? !c.countText->isEmpty() : first) {
            const QString count = c.countText.value_or(QStringLiteral("合计：[Count]"));
            QString subtotal = count;
            // The group footer shows the same text with 合计 replaced by 小计.
            subtotal.replace(QStringLiteral("合计"), QStringLiteral("小计"));
            groupFoot.cells << makeCell(r, subtotal, Qt::AlignLeft | Qt::AlignVCenter, bold, true);
            summary.cells << makeCell(QRectF(x, 0, c.widthMm, 7), count, Qt::AlignLeft | Qt::AlignVCenter, bold, true);
        }
        first = false;
        x += c.widthMm;
    }
    // The group header spans every column and prints the grouping field's value.
    groupHead.cells << makeCell(QRectF(0, 0, x, 7), QStringLiteral("[%1]").arg(groupField), Qt::AlignLeft | Qt::AlignVCenter, bold);
    l.bands << head;
    // Group bands are added only when a group field is given; the bands are otherwise always
    // title, column header, data and page footer.
    if (!groupField.isEmpty())
        l.bands << groupHead;
    l.bands << data;
    if (!groupField.isEmpty())
        l.bands << groupFoot;
    // A list whose one row is the total itself has nothing to sum.
    if (!summary.cells.isEmpty())
        l.bands << summary;
    Band foot = makeBand(BandKind::PageFooter, 8);
    foot.cells << makeCell(QRectF(0, 2, width, 6), QStringLiteral("第 [Page] 页 / 共 [Pages] 页"), Qt::AlignHCenter | Qt::AlignVCenter);
    l.bands << foot;
    return l;
}

} // namespace cy::report
