#include "receiptroll.h"

#include "print/printdevice.h"

#include <algorithm>

namespace cy {

namespace {

const QString kMeasure = QStringLiteral("x");

} // namespace

ReceiptRoll::ReceiptRoll(PrintDevice &device) : m_device(device), m_gap(device.dpiY() / 10)
{
}

void ReceiptRoll::font(const QString &family, int pointSize)
{
    m_device.setFont(family, pointSize);
}

void ReceiptRoll::start()
{
    m_y = m_device.textHeight(kMeasure) + m_gap;
}

void ReceiptRoll::lineAt(int x, const QString &text, int advance)
{
    m_device.drawText(x, m_y, text);
    next(advance);
}

void ReceiptRoll::centred(const QString &text, int advance)
{
    lineAt(m_device.pageWidth() / 2 - m_device.textWidth(text) / 2, text, advance);
}

void ReceiptRoll::texts(const QList<std::pair<int, QString>> &texts, int advance)
{
    for (const auto &[x, text] : texts)
        m_device.drawText(x, m_y, text);
    next(advance);
}

void ReceiptRoll::next(int advance)
{
    m_y += std::max(advance, m_device.textHeight(kMeasure));
}

void ReceiptRoll::rows(const QList<QStringList> &rows, const QList<int> &cellTenths)
{
    const int dpiX = m_device.dpiX();
    QList<int> widths;
    for (int tenths : cellTenths)
        widths << (dpiX * tenths + 5) / 10;
    // A cell is as high as a row, or as the font's line where that is taller: the row step stays
    // as the layout gives it, and the lower part of a tall glyph is not cut off.
    const int height = std::max(2 * m_gap, m_device.textHeight(kMeasure));
    int r = m_y + m_gap;
    for (const QStringList &row : rows) {
        if (!m_device.isActive())
            break;
        int left = 0;
        for (int i = 0; i < widths.size(); ++i) {
            m_device.drawTextClipped(QRect(left, r, widths[i], height), row.value(i));
            left += widths[i];
        }
        r += 2 * m_gap;
    }
    m_y = r;
}

} // namespace cy
