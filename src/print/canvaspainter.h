#pragma once

// Puts drawn texts on a QPainter the way every backend that makes pages does: the position is
// the text's top-left corner, Windows font names become installed fonts with Chinese glyphs, and
// a clipped text stays inside its rectangle. Measuring uses the same fonts, so layouts line up.

#include "drawntext.h"

#include <QFont>
#include <QList>
#include <QSize>

class QPainter;
class QPaintDevice;

namespace cy {

class CanvasPainter
{
public:
    // The installed family that stands in for `family`: the family itself when it is installed,
    // otherwise Noto Sans CJK SC for sans-serif names ("黑体", "微软雅黑"), Noto Serif CJK SC for
    // serif and brush names ("宋体", "仿宋", "楷体") and for any other name.
    static QString installedFamily(const QString &family);
    static QFont toQFont(const PrintFont &font);
    // Width (advance) and line height of `text` on `device`, rounded to whole device units.
    static QSize measure(const PrintFont &font, const QString &text, const QPaintDevice *device);
    static void paint(QPainter &painter, const DrawnText &text);
    // Everything on a page: pictures first, then lines, then texts over them.
    static void paintPage(QPainter &painter, const DrawnPage &page);
    // How long a roll page must be to hold the texts as measured on `device` at dpiY dots per
    // inch: down to the lowest text's bottom (a clipped text's at most), plus a 5 mm margin; at
    // least 20 mm and at most the 5080 mm a PDF page allows.
    static double rollLengthMm(const QList<DrawnText> &texts, const QPaintDevice *device, int dpiY);
};

} // namespace cy
