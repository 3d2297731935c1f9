/*
 * Builds the keypad dialog: a field with the OK and cancel buttons on top, and a Keypad below that
 * types into that field. text() reads the field after exec(). withKeypadButton() pairs a field
 * with a button. Each click opens a fresh keypad and passes its text to the caller's callback only
 * when the dialog was accepted.
 */
#include "numerickeypad.h"

#include "keypad.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

NumericKeypad::NumericKeypad(const QString &caption, QWidget *parent, const QString &okText, const QString &cancelText)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setObjectName(QStringLiteral("NumericKeypad"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("field"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(21);
    f.setBold(true);
    m_field->setFont(f);
    auto *ok = new QPushButton(okText, this);
    ok->setObjectName(QStringLiteral("ok"));
    // As the default button, it is pressed by Enter in the field, so Enter accepts.
    ok->setDefault(true);
    auto *cancel = new QPushButton(cancelText, this);
    cancel->setObjectName(QStringLiteral("cancel"));
    top->addWidget(m_field, 1);
    top->addWidget(ok);
    top->addWidget(cancel);
    layout->addLayout(top);
    m_keys = new Keypad(this);
    m_keys->setTarget(m_field);
    layout->addWidget(m_keys, 0, Qt::AlignHCenter);
    // The dialog takes exactly the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString NumericKeypad::text() const
{
    return m_field->text();
}

void NumericKeypad::placeBeside(QWidget *button)
{
    // Adds the button's offset inside its top-level window to that window's position. For example,
    // a window at (100,50) with the button at (200,30) places the keypad at (325,80).
    QWidget *w = button->window();
    const QPoint at = button->mapTo(w, QPoint(0, 0));
    move(w->x() + at.x() + 25, w->y() + at.y());
}

QHBoxLayout *withKeypadButton(QLineEdit *field, std::function<void(const QString &)> take)
{
    auto *button = new QPushButton(QStringLiteral("键盘"), field->parentWidget());
    button->setObjectName(QStringLiteral("keyboard"));
    button->setToolTip(QStringLiteral("键盘"));
    button->setMinimumSize(64, 44); // a finger's size, as the front desk's other buttons
    field->setMinimumHeight(44);
    // The button is the connection's context, so the connection ends with the button. take is
    // moved into the lambda and lives as long as it does.
    QObject::connect(button, &QPushButton::clicked, button, [button, take = std::move(take)] {
        NumericKeypad keypad(QStringLiteral("键盘"), button->window());
        keypad.setObjectName(QStringLiteral("TFormszjp2"));
        keypad.placeBeside(button);
        if (keypad.exec() == QDialog::Accepted)
            take(keypad.text());
    });
    // Only the row is returned. Button and field stay children of the field's parent widget.
    auto *row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(button);
    return row;
}

} // namespace cy
