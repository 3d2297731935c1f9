#include "tformxtjp.h"

#include "widgets/keypad.h"

#include <QScreen>

namespace cy {

TFormxtjp::TFormxtjp(QWidget *parent, const QStringList &letters)
    : NumericKeypad(QStringLiteral("数字键盘"), parent, QStringLiteral("确 定"), QStringLiteral("取 消"))
{
    setObjectName(QStringLiteral("TFormxtjp"));
    keys()->addKeys(letters);
}

QString TFormxtjp::searchText() const
{
    return text().trimmed();
}

void TFormxtjp::showEvent(QShowEvent *event)
{
    NumericKeypad::showEvent(event);
    // Out of the way of the table map, in the corner just above the task bar.
    if (QScreen *s = screen()) {
        const QRect area = s->geometry();
        const QSize outer = frameGeometry().size();
        move(area.left() + area.width() - outer.width(), area.top() + area.height() - outer.height() - 20);
    }
}

} // namespace cy
