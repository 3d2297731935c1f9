#pragma once

// The desktop's own program the main windows start: the calculator. (The help shows in a window
// of the program itself, HelpWindow.)

#include <QString>

namespace cy::desktop {

// Starts the first calculator program installed; false when none is.
bool startCalculator();

} // namespace cy::desktop
