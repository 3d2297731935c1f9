#pragma once

// The system-functions window (caption "系统功能") that 更多 on the map opens: nine buttons that
// lead to bookings, members, the password, the look of the map's buttons, the lists of return
// reasons and customer requests, the bill settings and the printers. It decides nothing itself:
// each button hands its command to the map, which checks the right and opens the window.
// Without modality; one at a time; it deletes itself when closed.

#include "sales/frontdesk.h"

#include <QDialog>

namespace cy {

class TFormxtgn : public QDialog
{
    Q_OBJECT

public:
    explicit TFormxtgn(QWidget *parent = nullptr);

    // Opens the window, or raises the one already open; its left edge at x (the right edge of
    // the map's left panel) and its bottom 30 pixels above the bottom of `screen`.
    static TFormxtgn *showAt(QWidget *parent, int x, const QRect &screen);
    // The window that is open, if any.
    static TFormxtgn *current();

signals:
    void command(Command command);
};

} // namespace cy
