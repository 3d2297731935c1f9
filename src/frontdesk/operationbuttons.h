#pragma once

// The map's buttons on the right: the operations on the current table in two columns (so the
// window fits a 1366 × 768 till screen), then 赠送, 结账, 选 台, 点 单, the two quantity buttons
// and the two that scroll the map or the menu. A right-click on the panel offers the five looks.

#include "sales/frontdesk.h"

#include <QFrame>
#include <QHash>

class QPushButton;

namespace cy {

class OperationButtons : public QFrame
{
    Q_OBJECT

public:
    explicit OperationButtons(QWidget *parent);
    // Turns each button on or off as the front desk says.
    void enableAs(const FrontDesk &desk);
    QPushButton *button(Command command) const { return m_buttons.value(command); }

signals:
    void command(Command command);
    // -1 a page up, 1 a page down.
    void scroll(int direction);
    void themeChosen(int index);

private:
    QHash<Command, QPushButton *> m_buttons;
};

} // namespace cy
