#pragma once

// The desktop's own programs the main windows start: the calculator and the help file in the
// program folder's default viewer.

#include <QString>

namespace cy::desktop {

// Starts the first calculator program installed; false when none is.
bool startCalculator();
// Opens the help file; false when it is missing or nothing can show it.
bool openHelp(const QString &file);

} // namespace cy::desktop
