/*
 * Tries a fixed list of Linux calculator programs in order and starts the first one found on the
 * search path that launches detached.
 */
#include "desktoptools.h"

#include <QProcess>
#include <QStandardPaths>

namespace cy::desktop {

bool startCalculator()
{
    for (const char *program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return true;
    }
    return false;
}

} // namespace cy::desktop
