/*
 * Turns the texts a layout draws into ESC/POS lines and sends them to one network receipt printer.
 * paintText only collects texts between openDocument and closeDocument. closeDocument renders
 * them, sends the bytes through NetworkPrinter::exchange and keeps the returned state, so the next
 * printerState call reports it without asking again. render groups texts by y, maps dots to
 * columns, wraps clipped texts inside their cells and moves numbers right, and renderRow pads each
 * row with spaces.
 */
#include "escposprintdevice.h"

#include "escpos.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace cy {

namespace {

// One piece of a printed row: its starting column, its text, and whether it prints double height
// (heading) and double width.
struct Segment
{
    int column = 0;
    QString text;
    bool heading = false;
    bool doubleWidth = false;
};

// 15 dots make a column, so x = 22 gives 1 and x = 23 gives 2.
int toColumn(int dots)
{
    return int(std::lround(double(dots) / EscPosPrintDevice::columnDots));
}

// A heading prints double width only when the doubled width fits the line: "合计" (4 columns) needs
// 8 of 32.
bool doubleWidth(const PrintFont &font, const QString &text, int columns)
{
    return font.heading && escpos::columns(text) * 2 <= columns;
}

bool isNumber(const QString &text)
{
    // Accepts forms such as "-1,280.50" or "12"; "12元" does not match.
    static const QRegularExpression number(QStringLiteral("^-?\\d[\\d,]*(\\.\\d+)?$"));
    return number.match(text).hasMatch();
}

// The text cut into pieces of at most `width` columns, a wide character never split.
QStringList pieces(const QString &text, int width)
{
    QStringList out;
    QString piece;
    int used = 0;
    for (const uint u : text.toUcs4()) {
        const char32_t c = u;
        const int w = escpos::columns(c);
        // When a piece is empty, a character is added even if it is wider than width, so every
        // character lands somewhere.
        if (used + w > width && !piece.isEmpty()) {
            out << piece;
            piece.clear();
            used = 0;
        }
        piece += QString::fromUcs4(&c, 1);
        used += w;
    }
    // An empty text still yields one empty piece, so value(0) always has something to take.
    if (!piece.isEmpty() || out.isEmpty())
        out << piece;
    return out;
}

QByteArray renderRow(QList<Segment> row)
{
    // The stable sort keeps segments on the same column in drawing order.
    std::stable_sort(row.begin(), row.end(), [](const Segment &a, const Segment &b) { return a.column < b.column; });
    QByteArray out;
    int at = 0;
    for (const Segment &s : row) {
        if (s.text.isEmpty())
            continue;
        // A segment that overlaps an earlier one gets no padding and follows straight after it.
        if (s.column > at) {
            out += QByteArray(s.column - at, ' ');
            at = s.column;
        }
        // Double height is switched on only around the heading, so the size never carries into the
        // next segment.
        if (s.heading)
            out += escpos::size(s.doubleWidth, true);
        out += escpos::text(s.text);
        if (s.heading)
            out += escpos::size(false, false);
        // A double-width "合计" moves at on by 8 columns.
        at += escpos::columns(s.text) * (s.doubleWidth ? 2 : 1);
    }
    return out + escpos::lineFeed();
}

} // namespace

EscPosPrintDevice::EscPosPrintDevice(QString name, NetworkAddress address)
    : m_name(std::move(name)), m_address(std::move(address))
{
}

EscPosPrintDevice::~EscPosPrintDevice()
{
    abandonDocument();
}

PrinterState EscPosPrintDevice::printerState(const QString &name) const
{
    if (name != m_name)
        return PrinterState::missing();
    // m_afterJob is mutable so that this const call can hand out the post-job state once and then
    // drop it.
    if (m_afterJob) {
        const PrinterState s = *m_afterJob;
        m_afterJob.reset();
        return s;
    }
    // An empty job sends only the status requests.
    return NetworkPrinter::exchange(m_address, QByteArray());
}

void EscPosPrintDevice::useRoll(double widthMm)
{
    m_columns = columnsFor(widthMm);
}

bool EscPosPrintDevice::openDocument(QString *)
{
    m_texts.clear();
    m_afterJob.reset();
    return true;
}

bool EscPosPrintDevice::closeDocument(QString *error)
{
    // The texts are cleared before sending, so a failed send leaves nothing behind for the next
    // document.
    const QByteArray job = render(m_texts, m_columns);
    m_texts.clear();
    const PrinterState state = NetworkPrinter::exchange(m_address, job);
    m_afterJob = state;
    if (!state.takesJobs()) {
        *error = state.fault;
        return false;
    }
    return true;
}

void EscPosPrintDevice::discardDocument()
{
    m_texts.clear();
}

QSize EscPosPrintDevice::measureText(const PrintFont &font, const QString &text) const
{
    const int wide = doubleWidth(font, text, m_columns) ? 2 : 1;
    // A heading is 60 dots high and other texts are 30; the width is doubled only for a
    // double-width heading.
    return QSize(escpos::columns(text) * columnDots * wide, lineDots * (font.heading ? 2 : 1));
}

QByteArray EscPosPrintDevice::render(const QList<DrawnText> &texts, int columns)
{
    // The texts of one height of the page make one printed line, and the lines a wrapped cell
    // needs follow it; in the order of the page from the top.
    std::map<int, QList<QList<Segment>>> lines;
    for (const DrawnText &t : texts) {
        // Texts at the same y share one entry in the ordered map, so rows come out from top to
        // bottom whatever the drawing order.
        QList<QList<Segment>> &rows = lines[t.pos.y()];
        if (rows.isEmpty())
            rows.append(QList<Segment>());
        const bool wide = doubleWidth(t.font, t.text, columns);
        int column = std::max(0, toColumn(t.pos.x()));
        int end = columns;
        if (t.clipped) {
            const int cellStart = std::max(0, toColumn(t.clip.x()));
            end = std::min(columns, toColumn(t.clip.x() + t.clip.width()));
            column = std::max(column, cellStart);
            const int width = escpos::columns(t.text) * (wide ? 2 : 1);
            // Amounts stand at the right of their cell, clear of the next cell's text.
            const int right = end < columns ? end - 1 : end;
            if (isNumber(t.text) && width <= right - cellStart)
                column = right - width;
            else
                end = right; // a text wrapped in its cell keeps a space before the next cell
        }
        // A double-width text gets half the room; the result is at least 1, so pieces always moves
        // forward.
        const int room = std::max(1, (end - column) / (wide ? 2 : 1));
        // An unclipped text is cut at the line's end and only its first piece prints; a clipped
        // text keeps every piece, one row below the other.
        const QStringList parts = t.clipped ? pieces(t.text, room) : QStringList{pieces(t.text, room).value(0)};
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // Rows are added as needed, so a wrapping text lengthens the group of rows for every
            // text at that y.
            while (rows.size() <= i)
                rows.append(QList<Segment>());
            rows[i].append(Segment{column, parts[i], t.font.heading, wide});
        }
    }
    QByteArray out = escpos::start();
    for (const auto &[y, rows] : lines)
        for (const QList<Segment> &row : rows)
            out += renderRow(row);
    return out + escpos::feedAndCut();
}

} // namespace cy
