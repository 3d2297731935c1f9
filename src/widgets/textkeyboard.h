#pragma once

// The on-screen keyboard for text fields at the till (names, phone numbers, remarks, a customer
// on credit): digits, letters, hyphen and space, backspace and 清空 around an entry field that
// starts with the field's text. Modal; the text goes back to the field only on 确定.

#include <QDialog>

class QHBoxLayout;
class QLineEdit;

namespace cy {

class TextKeyboard : public QDialog
{
    Q_OBJECT

public:
    explicit TextKeyboard(const QString &text, QWidget *parent = nullptr);
    QString text() const;
    QLineEdit *field() const { return m_field; }
    // Presses the key with this caption ("A", "7", "-", "空格", "<-", "清空").
    void press(const QString &key);

private:
    QLineEdit *m_field;
};

// Puts a "键盘" button beside a text field, in a row for the caller's layout; the button opens
// the text keyboard on the field's text and puts the result back in the field.
QHBoxLayout *withKeyboardButton(QLineEdit *field);
// The same row as a widget of its own, for forms that place widgets.
QWidget *keyboardField(QLineEdit *field);

} // namespace cy
