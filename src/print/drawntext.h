#pragma once

#include "printfont.h"

#include <QPoint>
#include <QRect>
#include <QString>

namespace cy {

// One text drawn on a page: its top-left corner, its font, and the rectangle it was cut to. The
// recording device keeps these for tests; the PDF device keeps them until it writes the page.
struct DrawnText
{
    QString text;
    QPoint pos;
    PrintFont font;
    bool clipped = false;
    QRect clip; // meaningful only when clipped

    bool operator==(const DrawnText &) const = default;
};

} // namespace cy
