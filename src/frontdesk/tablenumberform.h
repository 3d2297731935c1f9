#pragma once

// The shape the transfer, change, merge and split windows share: a table-number field with its
// caption, the touch keypad ("0"…"9" and "." at the caret, "清空"), and "确 定" / "取 消". A window
// adds what it lists above the field and says what "确 定" does. Modal, destroyed when closed.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cy {

class Keypad;
class Messages;

class TableNumberForm : public QDialog
{
    Q_OBJECT

public:
    QLineEdit *field() const { return m_field; }
    Keypad *keypad() const { return m_keypad; }
    QPushButton *okButton() const { return m_ok; }
    // "确 定".
    virtual void confirm() = 0;

protected:
    TableNumberForm(Messages &messages, const QString &caption, const QString &name, const QString &fieldCaption,
                    QWidget *parent);
    // Keys for the letters of the house's table numbers, beside the digits.
    void offerLetters(const QStringList &letters);
    // Where a window puts its lists, above the field.
    QVBoxLayout *body() const { return m_body; }
    // Runs the operation; a refusal or failure is shown and the focus goes back to the field.
    // True when it went through.
    bool attempt(const std::function<void()> &operation);

    Messages &m_messages;

private:
    QVBoxLayout *m_body;
    QLineEdit *m_field;
    Keypad *m_keypad;
    QPushButton *m_ok;
};

} // namespace cy
