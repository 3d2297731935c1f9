#include "amountedit.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace cy {

AmountEdit::AmountEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(\\.[0-9]{0,2})?")), this));
    setAlignment(Qt::AlignRight);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

std::optional<Decimal> AmountEdit::amount() const
{
    const QString t = text().trimmed();
    if (t.isEmpty() || t == QLatin1String("."))
        return std::nullopt;
    return Decimal::parse(t);
}

void AmountEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The field's own handling tells returnPressed and editingFinished; then the focus
        // moves on unless one of those already moved it.
        QLineEdit::keyPressEvent(event);
        if (hasFocus()) {
            if (m_next)
                m_next->setFocus();
            else
                focusNextChild();
        }
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    const bool digit = plain && typed.size() == 1 && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9');
    // A second "." is dropped, unless it replaces the selected text that holds the first one.
    const bool point = plain && typed == QLatin1String(".")
                       && (!text().contains(QLatin1Char('.')) || selectedText().contains(QLatin1Char('.')));
    if (digit || point || key == Qt::Key_Backspace)
        QLineEdit::keyPressEvent(event);
    else
        event->ignore(); // not for the field: the window may still act on it (Escape closes a dialog)
}

void AmountEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // After the click that brought the focus has placed the cursor.
    if (m_formats)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
}

void AmountEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_formats)
        if (const std::optional<Decimal> a = amount())
            setText(a->toString(2));
    QLineEdit::focusOutEvent(event);
}

} // namespace cy
