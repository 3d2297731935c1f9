#pragma once

// What the two button-appearance windows share: a whole-number field with its arrows' step, and
// the row of "确 定" and "取 消".

#include <QString>
#include <functional>

class QBoxLayout;
class QDialog;
class QSpinBox;

namespace cy::lookparts {

QSpinBox *number(QDialog *window, const char *name, int low, int high, int step, int value);
// Adds the two buttons under the fields; "确 定" runs confirm, "取 消" rejects the window.
QBoxLayout *okCancel(QDialog *window, const std::function<void()> &confirm);

} // namespace cy::lookparts
