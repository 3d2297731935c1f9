#pragma once

// A field for an amount of money, as every amount field of the finance windows and of the member
// window takes it: digits, one "." with at most two places after it (an amount is in whole fen),
// and Backspace reach the field; every other key is kept from it (the window still sees it:
// Escape closes a dialog). Enter moves the focus on (to the field named by setNext, else the
// window's next one) instead of pressing the window's default button. Text put in otherwise (an
// on-screen keyboard, a paste) is held to the same shape.

#include "core/decimal.h"

#include <QLineEdit>

#include <optional>

namespace cy {

class AmountEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit AmountEdit(QWidget *parent = nullptr);

    // The amount the field holds; nothing when it is empty or holds only ".".
    std::optional<Decimal> amount() const;
    // Where Enter sends the focus; the window's next field when none is named.
    void setNext(QWidget *next) { m_next = next; }
    // Leaving the field shows what it holds as "0.00" ("12.5" becomes "12.50"); an empty field
    // stays empty. Entering it selects what it holds, so that typing replaces "0.00".
    void setFormatsOnLeaving(bool formats) { m_formats = formats; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QWidget *m_next = nullptr;
    bool m_formats = false;
};

} // namespace cy
