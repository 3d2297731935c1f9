/*
 * Converts a layout given in millimetres into text drawn on a PrintDevice. The constructor fixes
 * the usable width in dots, and m_y is the only moving position: each drawing method draws at m_y
 * and then moves it down through next(). Text wider than the space left is split by wrap(), which
 * measures in the device's current font, so the font in force when a line is drawn decides where
 * it breaks. columns() measures a table and returns the widths that titles(), rows() and
 * wrappedRow() then lay cells out by.
 */
#include "receiptroll.h"

#include "print/printdevice.h"

#include <algorithm>
#include <cmath>

namespace cy {

namespace {

// Text whose rendered height stands for one line of the current font in lineHeight().
const QString kMeasure = QStringLiteral("x");

// What the receipt printers of a paper print across: the rest of the paper is their margins.
double printableMm(double paperMm)
{
    // Papers up to 58 mm print 48 mm and papers up to 80 mm print 72 mm; wider papers lose 8 mm in
    // all, so 112 mm prints 104 mm.
    if (paperMm <= 58)
        return 48;
    if (paperMm <= 80)
        return 72;
    return paperMm - 8;
}

// The space kept between one column and the next.
constexpr double kColumnSpaceMm = 1.5;

} // namespace

// m_gap is a tenth of an inch in vertical dots, for example 203 / 10 = 20 at 203 dpi. The width is
// the smaller of the paper's printable part and the device's page, so a narrower page still bounds
// every line.
ReceiptRoll::ReceiptRoll(PrintDevice &device, double paperMm) : m_device(device), m_gap(device.dpiY() / 10)
{
    m_width = std::min(device.pageWidth(), dotsX(printableMm(paperMm)));
}

int ReceiptRoll::dotsX(double mm) const
{
    // Rounds to the nearest dot: 48 mm at 203 dpi is 48 * 203 / 25.4 = 383.6, so 384 dots.
    return int(std::lround(mm * m_device.dpiX() / 25.4));
}

int ReceiptRoll::dotsY(double mm) const
{
    // Uses the vertical resolution, which may differ from the horizontal one used by dotsX().
    return int(std::lround(mm * m_device.dpiY() / 25.4));
}

void ReceiptRoll::font(const QString &family, int pointSize)
{
    m_device.setFont(family, pointSize);
}

void ReceiptRoll::heading(bool on)
{
    // Only the heading flag changes; the family and size of the current font stay.
    PrintFont f = m_device.font();
    f.heading = on;
    m_device.setFont(f);
}

int ReceiptRoll::lineHeight() const
{
    return m_device.textHeight(kMeasure);
}

void ReceiptRoll::start()
{
    m_y = lineHeight() + m_gap;
}

void ReceiptRoll::startAt(double mm)
{
    // Sets the position straight from millimetres, without the line height that start() adds.
    m_y = dotsY(mm);
}

QStringList ReceiptRoll::wrap(const QString &text, int width) const
{
    // A text that fits comes back whole, without measuring each character.
    if (m_device.textWidth(text) <= width)
        return {text};
    QStringList out;
    QString piece;
    for (const QChar c : text) {
        // Characters join the piece until one more would overflow. A piece is never empty before
        // the check, so a character wider than `width` still forms a piece of its own. Example: at
        // 4 dots a character and width 10, "abcde" gives "ab", "cd" and "e".
        if (!piece.isEmpty() && m_device.textWidth(piece + c) > width) {
            out << piece;
            piece.clear();
        }
        piece += c;
    }
    if (!piece.isEmpty())
        out << piece;
    return out;
}

void ReceiptRoll::lineAt(double xMm, const QString &text, double advanceMm)
{
    // x is clamped to the width so the space left is never negative; at the right edge it is 0,
    // and wrap() then puts each character on a line of its own.
    const int x = std::min(dotsX(xMm), m_width);
    const QStringList pieces = wrap(text, m_width - x);
    for (const QString &p : pieces) {
        m_device.drawText(x, m_y, p);
        next(advanceMm);
    }
}

void ReceiptRoll::centred(const QString &text, double advanceMm)
{
    const QStringList pieces = wrap(text, m_width);
    for (const QString &p : pieces) {
        // Each piece is centred by its own width, and a piece wider than the roll starts at 0
        // instead of left of the edge.
        m_device.drawText(std::max(0, m_width / 2 - m_device.textWidth(p) / 2), m_y, p);
        next(advanceMm);
    }
}

void ReceiptRoll::rule(QChar c, double advanceMm)
{
    // One character's width is kept at least 1 so the division cannot be by zero. width / one is a
    // first count; characters are then dropped while the whole rule, measured as one text, is
    // wider than the roll, always keeping one.
    const int one = std::max(1, m_device.textWidth(QString(c)));
    QString text(std::max(1, m_width / one), c);
    while (text.size() > 1 && m_device.textWidth(text) > m_width)
        text.chop(1);
    m_device.drawText(0, m_y, text);
    next(advanceMm);
}

void ReceiptRoll::next(double advanceMm)
{
    // An advance of 0 still moves one full line of the current font.
    m_y += std::max(dotsY(advanceMm), lineHeight());
}

QList<int> ReceiptRoll::columns(const QStringList &titles, const QString &titleFamily, int titleSize,
                                const QList<QStringList> &rows, const QString &rowFamily, int rowSize, int stretch)
{
    // Widths start at the titles in their font and grow to the widest cell in the rows' font; a
    // row with fewer cells counts the missing ones as empty.
    const int count = int(titles.size());
    QList<int> widths(count, 0);
    m_device.setFont(titleFamily, titleSize);
    for (int c = 0; c < count; ++c)
        widths[c] = m_device.textWidth(titles[c]);
    m_device.setFont(rowFamily, rowSize);
    for (const QStringList &row : rows)
        for (int c = 0; c < count; ++c)
            widths[c] = std::max(widths[c], m_device.textWidth(row.value(c)));
    // With stretch as the last column at 203 dpi, a roll of 384 dots and fixed columns of 100 and
    // 80 plus 12 dots of space each (1.5 mm) leave 384 - 204 = 180 for stretch, or 0 when the
    // others already fill the roll.
    int others = 0;
    for (int c = 0; c < count; ++c) {
        if (c == stretch)
            continue;
        // The last column needs no space after it.
        widths[c] += c == count - 1 ? 0 : dotsX(kColumnSpaceMm);
        others += widths[c];
    }
    widths[stretch] = std::max(0, m_width - others);
    return widths;
}

void ReceiptRoll::titles(const QStringList &titles, const QList<int> &widths, double advanceMm)
{
    // Every column is at least as wide as its title (see columns()).
    int left = 0;
    // Stops at whichever list is shorter, so extra titles or widths are ignored.
    for (int c = 0; c < titles.size() && c < widths.size(); ++c) {
        m_device.drawText(left, m_y, titles[c]);
        left += widths[c];
    }
    next(advanceMm);
}

void ReceiptRoll::rows(const QList<QStringList> &rows, const QList<int> &widths)
{
    // A cell is as high as a row, or as the font's line where that is taller, and the rows step by
    // as much: a tall line never reaches into the row below.
    const int height = std::max(2 * m_gap, lineHeight());
    // The first row begins one gap below the current position.
    int r = m_y + m_gap;
    for (const QStringList &row : rows) {
        // Once the device stops being active the remaining rows are skipped, and m_y ends after
        // the last row drawn.
        if (!m_device.isActive())
            break;
        int left = 0;
        for (int i = 0; i < widths.size(); ++i) {
            // A missing cell draws as empty text, clipped to its column like the others.
            m_device.drawTextClipped(QRect(left, r, widths[i], height), row.value(i));
            left += widths[i];
        }
        r += height;
    }
    m_y = r;
}

void ReceiptRoll::wrappedRow(const QString &left, const QString &right, const QList<int> &widths, double advanceMm)
{
    const int height = lineHeight();
    // The left text is drawn only on the first line; a missing width counts as 0.
    m_device.drawTextClipped(QRect(0, m_y, widths.value(0), height), left);
    const QStringList pieces = wrap(right, widths.value(1));
    for (const QString &p : pieces) {
        m_device.drawTextClipped(QRect(widths.value(0), m_y, widths.value(1), height), p);
        next(advanceMm);
    }
}

} // namespace cy
