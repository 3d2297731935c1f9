#pragma once

// The numeric keypad window: an entry field with 确定 and 取消 above the twelve keys. It opens
// modally beside the field it serves and hands over its text only on 确定.

#include <QDialog>

#include <functional>

class QHBoxLayout;
class QLineEdit;

namespace cy {

class Keypad;

class NumericKeypad : public QDialog
{
    Q_OBJECT

public:
    // okText/cancelText: "确定"/"取消", or "确 定"/"取 消" where a window writes them so.
    explicit NumericKeypad(const QString &caption, QWidget *parent = nullptr,
                           const QString &okText = QStringLiteral("确定"),
                           const QString &cancelText = QStringLiteral("取消"));
    QString text() const;
    QLineEdit *field() const { return m_field; }
    Keypad *keys() const { return m_keys; }
    // Places the keypad as it stands beside a "键盘" button: left = window left + button left + 25,
    // top = window top + button top.
    void placeBeside(QWidget *button);

private:
    QLineEdit *m_field;
    Keypad *m_keys;
};

// Puts a "…" button (tooltip 键盘, object name "keyboard") beside a field, in a row for the
// caller's layout. The button opens the amount keypad (object name "TFormszjp2") beside itself;
// on 确定 the keypad's text goes to take, which puts what it accepts of it in the field.
QHBoxLayout *withKeypadButton(QLineEdit *field, std::function<void(const QString &)> take);

} // namespace cy
