/*
 * Lays out and draws the report described by a Layout over the data sets, variables and pictures
 * set on it. layOut() walks the main data set once. It decides, with page breaks, which band goes
 * where for which row, and stores Placement records, per-page start indices and copies of the
 * running Totals that footers and summaries print. drawPage() replays one page's placements onto a
 * Canvas, expanding each cell's "[...]" template through expand() and value(). A setter that
 * changes data or variables clears m_laidOut, and pageCount() lays the report out again on its
 * next call.
 */
#include "report.h"

#include "core/errors.h"
#include "core/moneytocn.h"
#include "print/canvaspainter.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace cy::report {

namespace {

// Band heights are measured by drawing text metrics onto m_metrics at this resolution, then
// divided back into millimetres.
constexpr double kMetricsDpi = 600;
constexpr double kMmPerInch = 25.4;
constexpr double kPaddingMm = 1; // between a cell's edge and its text

// A Decimal variant is taken as is; anything else goes through its trimmed text, and text that
// does not parse counts as zero.
Decimal toDecimal(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    return Decimal::parseOrZero(v.toString().trimmed());
}

// An amount without trailing zeros: 3, 2.5, 0.125.
QString plain(Decimal d)
{
    // Only a string with a decimal point is trimmed, so zeros of an integer such as "100" are
    // never removed; "2.500" becomes "2.5" and "3.000" becomes "3".
    QString s = d.toString(Decimal::Places);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

// Splits "expr:format" at the first colon outside parentheses.
std::pair<QString, QString> splitFormat(const QString &text)
{
    // Parenthesis depth keeps a colon inside a call from splitting, and everything after the first
    // top-level colon stays in the format, so "At:HH:mm" gives expr "At" and format "HH:mm". An
    // expression without a colon gets a null format.
    int depth = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(':') && depth == 0)
            return {text.left(i).trimmed(), text.mid(i + 1)};
    }
    return {text.trimmed(), QString()};
}

// The argument of "Name(arg)", or a null string when expr is not a call of that name.
QString argumentOf(const QString &expr, const char *name)
{
    // The name matches in any case ("sum(" as well as "Sum("), and the expression must end with
    // the closing parenthesis; an empty argument gives an empty, not null, string.
    const QString prefix = QLatin1String(name) + QLatin1Char('(');
    if (expr.startsWith(prefix, Qt::CaseInsensitive) && expr.endsWith(QLatin1Char(')')))
        return expr.mid(prefix.size(), expr.size() - prefix.size() - 1).trimmed();
    return QString();
}

} // namespace

QString formatValue(const QVariant &value, const QString &format)
{
    // An invalid or null value prints as nothing, whatever the format.
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.metaType() == QMetaType::fromType<QDateTime>() || value.metaType() == QMetaType::fromType<QDate>()) {
        const QDateTime at = value.toDateTime();
        return at.toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : format);
    }
    const bool number = value.metaType() == QMetaType::fromType<Decimal>() || value.metaType() == QMetaType::fromType<int>()
        || value.metaType() == QMetaType::fromType<qint64>() || value.metaType() == QMetaType::fromType<double>();
    // A format starting with '0' fixes the decimal places to the characters after its dot: "0.00"
    // gives 2 places, "0" gives 0. Text that is not a number is printed unchanged instead of as
    // zero.
    if (format.startsWith(QLatin1Char('0'))) {
        if (!number && !Decimal::parse(value.toString().trimmed()))
            return value.toString();
        const int dot = format.indexOf(QLatin1Char('.'));
        const int places = dot < 0 ? 0 : int(format.size()) - dot - 1;
        return toDecimal(value).toString(places);
    }
    // Without a numeric format, a Decimal loses its trailing zeros; every other type prints its
    // own text.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return plain(value.value<Decimal>());
    return value.toString();
}

// Running totals over a range of rows: the row count and one sum per field of m_summed, in the
// same order.
struct Report::Totals
{
    qint64 count = 0;
    std::vector<Decimal> sums;
};

// One band placed on one page, as recorded by layOut() and replayed by drawPage().
struct Report::Placement
{
    // Index into m_layout.bands.
    int band;
    int row;
    double y;      // top of the band on its page, mm
    double height; // mm, grown by wrapping cells
    // Data rows placed so far, counted from 1, as [Line] prints it.
    int line;
    // Rows so far within the innermost group, or the same as line when the layout has no groups.
    int groupLine;
    int totals;    // index into m_totals, -1 when the band prints none
};

Report::Report(Layout layout) : m_layout(std::move(layout)), m_metrics(1, 1, QImage::Format_ARGB32)
{
    // 600 dots per inch is about 23622 dots per metre, set on both axes so measured widths and
    // heights share one scale.
    const int dotsPerMetre = qRound(kMetricsDpi / kMmPerInch * 1000);
    m_metrics.setDotsPerMeterX(dotsPerMetre);
    m_metrics.setDotsPerMeterY(dotsPerMetre);
    // The fields some footer or summary sums.
    for (const Band &b : m_layout.bands)
        for (const Cell &c : b.cells) {
            // Collects each distinct field inside a "Sum(...)" anywhere in a cell text, e.g.
            // "[Sum(amount):0.00]" adds "amount". Its position in m_summed is its index in every
            // Totals::sums.
            int from = 0;
            while ((from = c.text.indexOf(QLatin1String("Sum("), from, Qt::CaseInsensitive)) >= 0) {
                const int end = c.text.indexOf(QLatin1Char(')'), from);
                if (end < 0)
                    break;
                const QString field = c.text.mid(from + 4, end - from - 4).trimmed();
                if (!m_summed.contains(field, Qt::CaseInsensitive))
                    m_summed << field;
                // Searching again from the closing parenthesis finds a second Sum( in the same
                // text.
                from = end;
            }
        }
}

Report::~Report() = default;

void Report::setDataSet(const QString &name, std::shared_ptr<const DataSet> data)
{
    // Names are stored lower-case so lookups ignore case; a second set under the same name
    // replaces the first.
    m_data.insert(name.toLower(), std::move(data));
    m_laidOut = false;
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    m_variables.insert(name.toLower(), value);
    m_laidOut = false;
}

void Report::setPicture(const QString &name, const QImage &picture)
{
    // Pictures only change what is drawn, not the layout, so this leaves m_laidOut as it is.
    m_pictures.insert(name, picture);
}

// A name "set.field" reads from that data set; a plain name, or one starting with a dot, reads
// from the layout's main data set.
QVariant Report::fieldValue(const QString &name, int row) const
{
    QString set = m_layout.dataSet;
    QString field = name;
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        set = name.left(dot);
        field = name.mid(dot + 1);
    }
    const auto it = m_data.constFind(set.toLower());
    if (it == m_data.cend() || !*it)
        return QVariant();
    const DataSet &d = **it;
    // Another data set than the main one is read at its first row.
    const int r = set.compare(m_layout.dataSet, Qt::CaseInsensitive) == 0 ? row : 0;
    // A missing set, field or row gives an invalid QVariant, which formatValue() prints as
    // nothing.
    const int f = d.fieldIndex(field);
    if (f < 0 || r < 0 || r >= d.rowCount())
        return QVariant();
    return d.value(r, f);
}

QString Report::value(const QString &text, int row, const Placement *at, const Totals *totals, int page)
{
    // Built-in names are compared without case. Anything that is not a built-in name, a Sum, Var
    // or MoneyToCn call is read as a field.
    const auto [expr, format] = splitFormat(text);
    QVariant v;
    if (expr.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0) {
        // Line, GroupLine and Count print 0 outside a placed band, as in evaluate() and while
        // measuring heights.
        v = at ? at->line : 0;
    } else if (expr.compare(QLatin1String("GroupLine"), Qt::CaseInsensitive) == 0) {
        v = at ? at->groupLine : 0;
    } else if (expr.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0) {
        v = page + 1;
    } else if (expr.compare(QLatin1String("Pages"), Qt::CaseInsensitive) == 0) {
        v = pageCount();
    } else if (expr.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
        return m_printedAt.toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    } else if (expr.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0) {
        return m_printedAt.toString(format.isEmpty() ? QStringLiteral("HH:mm:ss") : format);
    } else if (expr.compare(QLatin1String("Count"), Qt::CaseInsensitive) == 0) {
        v = totals ? totals->count : 0;
    } else if (const QString sum = argumentOf(expr, "Sum"); !sum.isNull()) {
        // A sum not collected by the constructor, or asked for without totals, prints as a zero
        // Decimal.
        const qsizetype i = m_summed.indexOf(sum);
        v = QVariant::fromValue(totals && i >= 0 && size_t(i) < totals->sums.size() ? totals->sums[size_t(i)] : Decimal());
    } else if (const QString var = argumentOf(expr, "Var"); !var.isNull()) {
        v = m_variables.value(var.toLower());
        // A text variable given as a quoted expression ('2024-03-15') prints without its quotes.
        if (v.metaType() == QMetaType::fromType<QString>()) {
            const QString t = v.toString();
            if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
                v = t.mid(1, t.size() - 2);
        }
    } else if (const QString amount = argumentOf(expr, "MoneyToCn"); !amount.isNull()) {
        // The argument is itself evaluated as an expression, so "MoneyToCn(Sum(amount))" converts
        // the group's sum; its printed text is then parsed back into a Decimal.
        const QString inner = value(amount, row, at, totals, page);
        try {
            return moneyToCn(Decimal::parseOrZero(inner));
        } catch (const UserError &) {
            return QString(); // too large to write in capitals
        }
    } else {
        v = fieldValue(expr, row);
    }
    return formatValue(v, format);
}

QString Report::expand(const QString &text, int row, const Placement *at, const Totals *totals, int page)
{
    // Text without any '[' is returned as it is, without building a copy.
    if (!text.contains(QLatin1Char('[')))
        return text;
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        // "[[" writes one literal '[': "a[[b" gives "a[b". A ']' outside brackets has no such
        // escape and is copied as is.
        if (open + 1 < text.size() && text[open + 1] == QLatin1Char('[')) {
            out += QLatin1Char('[');
            i = open + 2;
            continue;
        }
        const int close = text.indexOf(QLatin1Char(']'), open);
        // An unclosed '[' and all text after it are printed verbatim.
        if (close < 0) {
            out += text.mid(open);
            break;
        }
        // Brackets do not nest: the expression ends at the first ']' after the opening one.
        out += value(text.mid(open + 1, close - open - 1), row, at, totals, page);
        i = close + 1;
    }
    return out;
}

QString Report::evaluate(const QString &text, int row)
{
    return expand(text, row, nullptr, nullptr, 0);
}

QStringList Report::wrapLines(const PrintFont &font, const QString &text, double widthMm,
                              const std::function<double(const QString &)> &widthOf) const
{
    Q_UNUSED(font)
    QStringList out;
    // Each '\n' starts a new paragraph, and an empty paragraph still yields an empty line.
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (QChar c : paragraph) {
            const QString next = line + c;
            // A line grows one character at a time until widthOf reports it wider than widthMm; a
            // single character wider than the line is still kept alone on it.
            if (!line.isEmpty() && widthOf(next) > widthMm) {
                // Latin words move whole to the next line when the line has a space to break at.
                const int space = int(line.lastIndexOf(QLatin1Char(' ')));
                // A break at a space moves the part after the last space to the next line. When
                // the overflowing character is itself a space, the line breaks there and the space
                // is dropped.
                if (space > 0 && !c.isSpace()) {
                    out << line.left(space);
                    line = line.mid(space + 1) + c;
                } else {
                    out << line;
                    line = c.isSpace() ? QString() : QString(c);
                }
            } else {
                line = next;
            }
        }
        out << line;
    }
    return out;
}

double Report::bandHeight(const Band &band, int row)
{
    // The declared height is the minimum; each wrapping cell can only raise it.
    double h = band.height;
    for (const Cell &c : band.cells) {
        if (!c.wrap)
            continue;
        const PrintFont font = c.font.value_or(m_layout.font);
        const double perMm = kMetricsDpi / kMmPerInch;
        auto widthOf = [&](const QString &t) { return CanvasPainter::measure(font, t, &m_metrics).width() / perMm; };
        const QStringList lines = wrapLines(font, expand(c.text, row, nullptr, nullptr, 0),
                                            c.rect.width() - 2 * kPaddingMm, widthOf);
        // The height of one sample character counts as the height of each wrapped line.
        const double lineMm = CanvasPainter::measure(font, QStringLiteral("国"), &m_metrics).height() / perMm;
        // The cell's top plus its lines plus 0.5 mm above and below: a cell at y 0 with three 4 mm
        // lines needs 13 mm, so a 6 mm band becomes 13 mm.
        h = std::max(h, c.rect.y() + lines.size() * lineMm + 2 * 0.5);
    }
    return h;
}

void Report::layOut()
{
    // Each call starts over, so it can run again after the data or variables changed. The print
    // time is fixed on the first layout and kept afterwards.
    m_placements.clear();
    m_totals.clear();
    m_pageStarts.clear();
    if (!m_printedAt.isValid())
        m_printedAt = QDateTime::currentDateTime();

    const QList<Band> &bands = m_layout.bands;
    // For each single band kind, the last band of that kind in the list is the one used.
    int title = -1, pageHeader = -1, columnHeader = -1, data = -1, summary = -1, pageFooter = -1;
    QList<int> groupHeaders, groupFooters;
    for (int i = 0; i < bands.size(); ++i) {
        switch (bands[i].kind) {
        case BandKind::Title: title = i; break;
        case BandKind::PageHeader: pageHeader = i; break;
        case BandKind::ColumnHeader: columnHeader = i; break;
        case BandKind::Data: data = i; break;
        case BandKind::Summary: summary = i; break;
        case BandKind::PageFooter: pageFooter = i; break;
        case BandKind::GroupHeader: groupHeaders << i; break;
        case BandKind::GroupFooter: groupFooters << i; break;
        }
    }
    // Each group level is a header; its footer is the one with the same key.
    const int levels = int(groupHeaders.size());
    // Group levels follow the order of group headers in the list, level 0 outermost. When several
    // footers share a key, the last one wins; a level without one prints no footer.
    QList<int> footerOf(levels, -1);
    for (int l = 0; l < levels; ++l)
        for (int f : std::as_const(groupFooters))
            if (bands[f].key.compare(bands[groupHeaders[l]].key, Qt::CaseInsensitive) == 0)
                footerOf[l] = f;

    const auto it = m_data.constFind(m_layout.dataSet.toLower());
    const DataSet *rows = it != m_data.cend() ? it->get() : nullptr;
    // Without the main data set there are no rows, and the summed and key columns are all -1.
    const int rowCount = rows ? rows->rowCount() : 0;
    QList<int> summedColumns;
    for (const QString &f : std::as_const(m_summed))
        summedColumns << (rows ? rows->fieldIndex(f) : -1);
    QList<int> keyColumns;
    for (int h : std::as_const(groupHeaders))
        keyColumns << (rows ? rows->fieldIndex(bands[h].key) : -1);

    auto emptyTotals = [&] {
        Totals t;
        t.sums.assign(size_t(m_summed.size()), Decimal());
        return t;
    };
    Totals reportTotals = emptyTotals(), pageTotals = emptyTotals();
    std::vector<Totals> groupTotals(size_t(levels), emptyTotals());
    std::vector<int> groupLines(size_t(levels), 0);
    int line = 0;

    const double top = m_layout.margins.top();
    // The page footer has a reserved strip above the bottom margin, and body bands must end above
    // it at limit.
    const double footerHeight = pageFooter >= 0 ? bands[pageFooter].height : 0;
    const double limit = m_layout.page.height() - m_layout.margins.bottom() - footerHeight;
    // Bands without wrapping cells are as high as declared: measured once, not per row.
    QList<bool> wraps;
    for (const Band &b : bands)
        wraps << std::any_of(b.cells.cbegin(), b.cells.cend(), [](const Cell &c) { return c.wrap; });
    auto heightOf = [&](int band, int row) { return wraps[band] ? bandHeight(bands[band], row) : bands[band].height; };

    double y = top;
    bool hasBody = false;
    // Each placement records the line counters as they stand at placement time, so a data band
    // placed after the increment prints its own row number.
    auto push = [&](int band, int row, double h, int totals) {
        const int gl = levels > 0 ? groupLines[size_t(levels - 1)] : line;
        m_placements.push_back(Placement{band, row, y, h, line, gl, totals});
        y += h;
    };
    // Totals are copied at the moment a footer is placed, so later rows do not change what that
    // footer prints.
    auto snapshot = [&](const Totals &t) {
        m_totals.push_back(t);
        return int(m_totals.size() - 1);
    };
    auto startPage = [&] {
        m_pageStarts.push_back(int(m_placements.size()));
        y = top;
        // The title band goes only on the first page; the page and column headers go at the top of
        // every page.
        if (m_pageStarts.size() == 1 && title >= 0)
            push(title, 0, heightOf(title, 0), -1);
        if (pageHeader >= 0)
            push(pageHeader, 0, heightOf(pageHeader, 0), -1);
        if (columnHeader >= 0)
            push(columnHeader, 0, heightOf(columnHeader, 0), -1);
        hasBody = false;
    };
    auto endPage = [&] {
        if (pageFooter >= 0) {
            // The page footer is always drawn at the bottom of the usable area, however little
            // body the page has, with the totals of that page only.
            y = limit;
            push(pageFooter, 0, footerHeight, snapshot(pageTotals));
        }
        pageTotals = emptyTotals();
    };
    // Places a band, on a new page when it does not fit; `keep` more millimetres must fit with it
    // (a group header stays with its first row).
    auto place = [&](int band, int row, int totals, double keep = 0) {
        const double h = heightOf(band, row);
        // A band that starts the body of a page is placed even when it does not fit, so a band
        // taller than a page still takes one page rather than breaking forever.
        if (hasBody && y + h + keep > limit) {
            endPage();
            startPage();
        }
        push(band, row, h, totals);
        hasBody = true;
    };
    auto add = [&](Totals &t, const QList<Decimal> &values) {
        ++t.count;
        for (int i = 0; i < values.size(); ++i)
            t.sums[size_t(i)] += values[i];
    };

    startPage();
    QStringList keys(levels);
    QList<Decimal> values(summedColumns.size());
    for (int row = 0; row < rowCount; ++row) {
        // changed becomes the outermost level whose key differs from the previous row, and every
        // level inside it restarts too. On the first row every level counts as changed.
        int changed = levels;
        for (int l = 0; l < levels; ++l) {
            const QString k = keyColumns[l] >= 0 ? rows->value(row, keyColumns[l]).toString() : QString();
            if (row == 0 || k != keys[l]) {
                changed = std::min(changed, l);
            }
            keys[l] = k;
        }
        // Footers of the groups that ended close from the innermost outwards, with the previous
        // row, before the current row is added to any total.
        if (row > 0)
            for (int l = levels - 1; l >= changed; --l)
                if (footerOf[l] >= 0)
                    place(footerOf[l], row - 1, snapshot(groupTotals[size_t(l)]));
        for (int l = changed; l < levels; ++l) {
            groupTotals[size_t(l)] = emptyTotals();
            groupLines[size_t(l)] = 0;
            // The header asks for room for the data row too, so a group header never ends a page
            // alone.
            place(groupHeaders[l], row, -1, data >= 0 ? heightOf(data, row) : 0);
        }
        for (int i = 0; i < summedColumns.size(); ++i)
            values[i] = summedColumns[i] >= 0 ? toDecimal(rows->value(row, summedColumns[i])) : Decimal();
        ++line;
        for (int &g : groupLines)
            ++g;
        if (data >= 0)
            place(data, row, -1);
        // Adding after placement means a page break caused by this row snapshots the page footer's
        // totals without it.
        add(reportTotals, values);
        add(pageTotals, values);
        for (Totals &g : groupTotals)
            add(g, values);
    }
    // After the last row every group is closed, innermost first, and then the summary follows with
    // the whole report's totals.
    if (rowCount > 0)
        for (int l = levels - 1; l >= 0; --l)
            if (footerOf[l] >= 0)
                place(footerOf[l], rowCount - 1, snapshot(groupTotals[size_t(l)]));
    if (summary >= 0)
        place(summary, std::max(0, rowCount - 1), snapshot(reportTotals));
    // The last page always gets its footer, including a report without rows.
    endPage();
    m_laidOut = true;
}

int Report::pageCount()
{
    // Laid out lazily: the first page query after any change pays for one pass over the rows.
    if (!m_laidOut)
        layOut();
    return int(m_pageStarts.size());
}

void Report::drawPage(int page, Canvas &canvas)
{
    // Out-of-range pages draw nothing; the check also triggers layOut() when needed.
    if (page < 0 || page >= pageCount())
        return;
    const double k = canvas.dotsPerMm();
    auto dots = [k](double mm) { return int(std::lround(mm * k)); };
    const size_t from = size_t(m_pageStarts[size_t(page)]);
    // A page's placements run up to the next page's start, or to the end for the last page.
    const size_t to = size_t(page + 1) < m_pageStarts.size() ? size_t(m_pageStarts[size_t(page) + 1]) : m_placements.size();
    for (size_t i = from; i < to; ++i) {
        const Placement &p = m_placements[i];
        const Band &band = m_layout.bands[p.band];
        const Totals *totals = p.totals >= 0 ? &m_totals[size_t(p.totals)] : nullptr;
        // How much wrapping cells made this placement taller than the declared band height.
        const double grown = p.height - band.height;
        for (const Cell &c : band.cells) {
            QRectF mm = c.rect.translated(m_layout.margins.left(), p.y);
            // Cells reaching the band's bottom grow with it, so the borders of a row stay aligned.
            if (grown > 0 && c.rect.bottom() >= band.height - 0.01)
                mm.setHeight(mm.height() + grown);
            // The rectangle's right and bottom are one dot inside the rounded edges, so adjacent
            // cells do not overlap.
            const QRect r(QPoint(dots(mm.left()), dots(mm.top())), QPoint(dots(mm.right()) - 1, dots(mm.bottom()) - 1));
            if (!c.picture.isEmpty()) {
                // A picture that was not set, or is null, is skipped without error, and the text
                // is still drawn over the cell.
                const QImage img = m_pictures.value(c.picture);
                if (!img.isNull())
                    canvas.image(DrawnImage{r, img});
            }
            if (c.border) {
                // Borders are 0.2 mm thick but never thinner than one dot, drawn as four separate
                // lines on the cell's rounded edges.
                const int w = std::max(1, dots(0.2));
                const QPoint tl(dots(mm.left()), dots(mm.top())), tr(dots(mm.right()), dots(mm.top()));
                const QPoint bl(dots(mm.left()), dots(mm.bottom())), br(dots(mm.right()), dots(mm.bottom()));
                canvas.line(DrawnLine{tl, tr, w});
                canvas.line(DrawnLine{bl, br, w});
                canvas.line(DrawnLine{tl, bl, w});
                canvas.line(DrawnLine{tr, br, w});
            }
            const QString text = expand(c.text, p.row, &p, totals, page);
            if (text.isEmpty())
                continue;
            const PrintFont font = c.font.value_or(m_layout.font);
            // The padding applies only left and right; vertical spacing comes from the 0.5 mm
            // offset below.
            const int pad = dots(kPaddingMm);
            const QRect inner = r.adjusted(pad, 0, -pad, 0);
            QStringList lines;
            if (c.wrap)
                lines = wrapLines(font, text, inner.width() / k,
                                  [&](const QString &t) { return canvas.measure(font, t).width() / k; });
            else
                lines = {text};
            // Every line advances by the height of the whole unwrapped text.
            const int lineHeight = canvas.measure(font, text).height();
            // Centred in the cell unless it says top; lines that fill it start at its top.
            const int spare = r.height() - lineHeight * int(lines.size());
            // When less than 1 mm is spare, text starts 0.5 mm below the top. At 10 dots per mm, a
            // 60-dot cell with one 40-dot line has 20 spare and starts 10 dots down.
            int y = (c.align & Qt::AlignTop) || spare < 2 * dots(0.5) ? r.top() + dots(0.5) : r.top() + spare / 2;
            for (const QString &l : std::as_const(lines)) {
                const int width = canvas.measure(font, l).width();
                // Right alignment puts the text's last dot on the inner rectangle's right edge;
                // centring splits the spare width, rounding down.
                const int x = c.align & Qt::AlignRight     ? inner.right() + 1 - width
                    : c.align & Qt::AlignHCenter           ? inner.left() + (inner.width() - width) / 2
                                                           : inner.left();
                canvas.text(DrawnText{l, QPoint(x, y), font, true, r});
                y += lineHeight;
            }
        }
    }
}

} // namespace cy::report
