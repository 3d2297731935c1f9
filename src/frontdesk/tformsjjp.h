#pragma once

// The approval keypad (caption "键盘"): the numeric keypad that types the approving operator's
// number or password. Its own field shows plain digits, also for the password.

#include "widgets/numerickeypad.h"

namespace cy {

class TFormsjjp : public NumericKeypad
{
    Q_OBJECT

public:
    explicit TFormsjjp(QWidget *parent = nullptr) : NumericKeypad(QStringLiteral("键盘"), parent)
    {
        setObjectName(QStringLiteral("TFormsjjp"));
    }
};

} // namespace cy
