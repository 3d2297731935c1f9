#pragma once

// The row of buttons at the foot of a dialog ("确定" / "返回" and the like): right-aligned, each as
// large as a finger needs, the first one the default that Enter presses. The caller connects them.

#include <QList>
#include <QSize>
#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace cy {

struct ButtonSpec
{
    QString text;
    QString name; // the object name tests find it by
};

class ButtonRow
{
public:
    ButtonRow(QWidget *parent, const QList<ButtonSpec> &buttons, QSize minimum = QSize(80, 44));
    QHBoxLayout *layout() const { return m_layout; }
    QPushButton *button(int index) const { return m_buttons.value(index); }

private:
    QHBoxLayout *m_layout;
    QList<QPushButton *> m_buttons;
};

} // namespace cy
