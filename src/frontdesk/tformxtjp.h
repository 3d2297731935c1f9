#pragma once

// The table search keypad (caption "数字键盘"): the numeric keypad in the bottom right corner of
// the screen whose text, trimmed, the table map searches table numbers for.

#include "widgets/numerickeypad.h"

namespace cy {

class TFormxtjp : public NumericKeypad
{
    Q_OBJECT

public:
    // letters: the keys the house's table numbers need beside the digits.
    explicit TFormxtjp(QWidget *parent = nullptr, const QStringList &letters = {});
    // What the table map searches for once the keypad was accepted.
    QString searchText() const;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace cy
