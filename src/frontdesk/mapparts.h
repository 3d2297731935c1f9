#pragma once

// The small pieces the parts of the table map are made of: framed panels, buttons of a touch
// size, bold value labels and pop-up menus whose items a finger can hit.

#include <QSize>
#include <QString>

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace cy::parts {

QFrame *panel(QWidget *parent, const QString &name);
QPushButton *button(const QString &text, const QString &name, QWidget *parent, QSize minimum = QSize(84, 36));
QLabel *value(const QString &name, QWidget *parent);
// Items about 40 pixels high, like the buttons around them.
void touchSized(QMenu *menu);

} // namespace cy::parts
