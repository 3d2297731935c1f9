/*
 * Truncates the system's local time to whole seconds, dropping the milliseconds.
 */
#include "clock.h"

namespace cy {

QDateTime SystemClock::now() const
{
    QDateTime t = QDateTime::currentDateTime();
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

} // namespace cy
