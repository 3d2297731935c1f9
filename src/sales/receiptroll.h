#pragma once

// Walks down a receipt roll for the layouts that are drawn line by line (bills, kitchen tickets,
// kitchen notices): each line is drawn at the current position, which then moves on by the
// line's advance, and order lines go in rows of cells.
//
// Everything is laid out in millimetres of the roll or in its character columns, never in the
// printer's dots: the same layout prints the same on a 203 dpi thermal printer and on a 600 dpi
// queue. Only the conversion to dots at the end knows the resolution.

#include <QList>
#include <QString>
#include <QStringList>

namespace cy {

class PrintDevice;

class ReceiptRoll
{
public:
    // paperMm: 58 or 80. The roll's printable width is what the paper's printers print (48 mm
    // of a 58 mm roll, 72 mm of an 80 mm one), or the device's page where that is narrower.
    ReceiptRoll(PrintDevice &device, double paperMm);

    // The printable width, in dots.
    int width() const { return m_width; }
    int dotsX(double mm) const;
    int dotsY(double mm) const;

    void font(const QString &family, int pointSize);
    // The following lines are headings (a title), until the next font() or heading(false): a
    // receipt printer spoken to directly prints them large; drawing backends ignore it.
    void heading(bool on);
    // The first line sits one line height of the current font plus a tenth of an inch down.
    void start();
    void startAt(double mm);
    int y() const { return m_y; }

    // A line at the left edge, or `xMm` from it; a text wider than the roll goes on as many lines
    // as it needs, so nothing is printed past the edge. Then the position moves on by the advance
    // (at least the line's height).
    void line(const QString &text, double advanceMm) { lineAt(0, text, advanceMm); }
    void lineAt(double xMm, const QString &text, double advanceMm);
    void centred(const QString &text, double advanceMm);
    // A rule of `c` as wide as the roll: as many as the roll's columns take in the current font.
    void rule(QChar c, double advanceMm);
    void next(double advanceMm);

    // The widths in dots of the columns of a table: every column as wide as its widest text (its
    // title in the titles' font, its values in the rows' font) and a little space, except the
    // `stretch` column, which takes the rest of the roll. Sets the rows' font at the end.
    QList<int> columns(const QStringList &titles, const QString &titleFamily, int titleSize,
                       const QList<QStringList> &rows, const QString &rowFamily, int rowSize, int stretch);
    // The titles over their columns, on one line, in the current font.
    void titles(const QStringList &titles, const QList<int> &widths, double advanceMm);
    // One row per entry, starting a tenth of an inch below the current position and two tenths
    // apart (or a line's height where that is taller); entry i of a row goes in column i and is
    // cut at its edges. Afterwards the position is where the next row would have gone.
    void rows(const QList<QStringList> &rows, const QList<int> &widths);
    // Two texts side by side in two columns, the second one wrapped inside its column, for as
    // many lines as it needs; each line moves on by the advance.
    void wrappedRow(const QString &left, const QString &right, const QList<int> &widths, double advanceMm);

private:
    // The pieces of a text that each fit in `width` dots in the current font.
    QStringList wrap(const QString &text, int width) const;
    int lineHeight() const;

    PrintDevice &m_device;
    const int m_gap; // a tenth of an inch
    int m_width = 0;
    int m_y = 0;
};

} // namespace cy
