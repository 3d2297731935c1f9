#pragma once

// Where the current date and time come from: the system clock in the programs, a settable
// clock in tests. Numbering by date, the reservation sweep and the month-end posting read it.

#include <QDateTime>

namespace cy {

class Clock
{
public:
    virtual ~Clock() = default;
    // Local date and time, to the second.
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
};

// A clock that shows whatever time it was set to; tests move it by hand.
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime t = QDateTime(QDate(2024, 3, 15), QTime(12, 0))) : m_now(t) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &t) { m_now = t; }
    void advanceSecs(qint64 s) { m_now = m_now.addSecs(s); }

private:
    QDateTime m_now;
};

} // namespace cy
