#pragma once

// A canvas font as the layouts name it: a Windows family name ("黑体", "宋体"), a size in points,
// bold and colour. Mapping the family to an installed font is the painting backends' business.

#include <QColor>
#include <QString>

namespace cy {

struct PrintFont
{
    QString family = QStringLiteral("宋体");
    int pointSize = 10;
    bool bold = false;
    QColor color = Qt::black;
    // A heading of a receipt (a bill's or ticket's title): a receipt printer spoken to directly
    // prints it double height, and double width where the line still fits the roll. The drawing
    // backends ignore it.
    bool heading = false;

    bool operator==(const PrintFont &) const = default;
};

} // namespace cy
