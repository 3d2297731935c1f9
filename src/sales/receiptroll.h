#pragma once

// Walks down a receipt roll for the layouts that are drawn line by line (bills, kitchen tickets,
// kitchen notices): each line is drawn at the current position, which then moves on by the
// line's advance, and order lines go in rows of cells measured in tenths of an inch.

#include <QList>
#include <QString>
#include <QStringList>

namespace cy {

class PrintDevice;

// All positions are in printer dots. The layouts' fixed advances do not scale with the
// resolution; the rows step by two tenths of the vertical resolution (the gap being one tenth).
class ReceiptRoll
{
public:
    explicit ReceiptRoll(PrintDevice &device);

    void font(const QString &family, int pointSize);
    // The first line sits one line height of the current font plus the gap down.
    void start();
    void startAt(int y) { m_y = y; }
    int y() const { return m_y; }
    int gap() const { return m_gap; }

    void line(const QString &text, int advance) { lineAt(0, text, advance); }
    void lineAt(int x, const QString &text, int advance);
    void centred(const QString &text, int advance);
    // Several texts on one line, each at its own x.
    void texts(const QList<std::pair<int, QString>> &texts, int advance);

    // The layouts' advances are fixed in dots. On a printer fine enough that a line of the
    // current font is taller than its advance, the next line moves down by the line's height
    // instead, so lines never print over each other.
    void next(int advance);

    // One row per entry, starting a gap below the current position and two gaps apart; entry i
    // of a row goes in cell i, whose width is cellTenths[i] tenths of an inch rounded to whole
    // dots, and is cut at the cell's edges. Afterwards the position is where the next row would
    // have gone.
    void rows(const QList<QStringList> &rows, const QList<int> &cellTenths);

private:
    PrintDevice &m_device;
    const int m_gap;
    int m_y = 0;
};

} // namespace cy
