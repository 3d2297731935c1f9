#include "optionaldateedit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace cy {

OptionalDateEdit::OptionalDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The earliest date stands for "no date" and shows as a blank field.
    setMinimumDate(emptyMark());
    setSpecialValueText(QStringLiteral(" "));
    setDate(emptyMark());
}

QDate OptionalDateEdit::emptyMark()
{
    return QDate(1900, 1, 1);
}

QDate OptionalDateEdit::value() const
{
    return isEmpty() ? QDate() : date();
}

void OptionalDateEdit::setValue(QDate d)
{
    setDate(d.isValid() && d > emptyMark() ? d : emptyMark());
}

void OptionalDateEdit::keyPressEvent(QKeyEvent *event)
{
    const bool whole = lineEdit()->selectedText() == lineEdit()->text();
    if (event->key() == Qt::Key_Delete || (event->key() == Qt::Key_Backspace && whole)) {
        setValue(QDate());
        event->accept();
        return;
    }
    // Typing into an empty field starts from today, so the digits land in a real date.
    if (isEmpty() && !event->text().isEmpty() && event->text().at(0).isDigit())
        setDate(QDate::currentDate());
    QDateEdit::keyPressEvent(event);
}

} // namespace cy
