#pragma once

#include "printfont.h"

#include <QImage>
#include <QList>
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

// A straight line on a page (cell borders and rules of the reports), `width` device units thick.
struct DrawnLine
{
    QPoint from;
    QPoint to;
    int width = 1;

    bool operator==(const DrawnLine &) const = default;
};

// A picture stretched into a rectangle of the page (a chart in a report).
struct DrawnImage
{
    QRect target;
    QImage image;
};

// What one page of a document holds.
struct DrawnPage
{
    QList<DrawnText> texts;
    QList<DrawnLine> lines;
    QList<DrawnImage> images;
};

} // namespace cy
