#pragma once

// Colours stored as text in the database: the classic names ("clRed", "clblue") and hexadecimal
// values ("$000000FF" in blue-green-red order, or "#rrggbb").

#include <QColor>
#include <QString>
#include <QStringList>

namespace cy {

// An invalid colour when the text names none.
QColor colourFromName(const QString &name);
// The classic names colourFromName() knows, as they are written ("clBlack", "clBlue", …), in
// the order a colour list offers them.
QStringList colourNames();
// The text a colour is stored as, read back by colourFromName() as the same colour: the classic
// name of a standard colour ("clRed"), any other as "$00" + blue, green, red in hexadecimal.
// An invalid colour gives an empty text.
QString colourToName(const QColor &colour);

} // namespace cy
