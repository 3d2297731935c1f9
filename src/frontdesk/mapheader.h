#pragma once

// The map's header and status bar: the title picture, the header buttons (记事本, 计算器, 帮 助,
// 退 出, 交 班, 锁 屏), and the clock at the right of the status bar, updated every second.

#include "sales/frontdesk.h"

#include <QWidget>

class QLabel;
class QStatusBar;

namespace cy {

class Clock;

class MapHeader : public QWidget
{
    Q_OBJECT

public:
    MapHeader(const QString &titlePicture, QWidget *parent);
    // Puts the clock into the window's status bar and starts it.
    void addClock(QStatusBar *bar, const Clock &clock);

signals:
    void command(Command command);
};

} // namespace cy
