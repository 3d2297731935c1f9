/*
 * Builds the dialog that the table-number windows share. From top to bottom it holds an empty body
 * layout, the captioned field, the keypad bound to that field, and the 确 定 / 取 消 row. The OK
 * button and Return in the field both call the subclass's confirm. A subclass therefore only fills
 * body() and implements confirm. attempt wraps the operation that confirm runs, so a failed run
 * leaves the dialog open with the field's text selected for retyping.
 */
#include "tablenumberform.h"

#include "widgets/keypad.h"
#include "widgets/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

TableNumberForm::TableNumberForm(Messages &messages, const QString &caption, const QString &name,
                                 const QString &fieldCaption, QWidget *parent)
    : QDialog(parent), m_messages(messages)
{
    setWindowTitle(caption);
    setObjectName(name);
    setModal(true);

    // The body starts empty and without margins so that a subclass can add its lists through
    // body() after this constructor has run, and they line up with the field row below.
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("table"));
    m_field->setMaxLength(50);
    m_field->setMinimumHeight(40);
    QFont big = m_field->font();
    big.setPixelSize(20);
    m_field->setFont(big);
    auto *fieldRow = new QHBoxLayout;
    auto *label = new QLabel(fieldCaption, this);
    label->setFont(big);
    fieldRow->addWidget(label);
    fieldRow->addWidget(m_field, 1);

    // Each keypad key is 80 × 40 pixels, and every key the keypad has writes into m_field.
    m_keypad = new Keypad(this, QSize(80, 40));
    m_keypad->setObjectName(QStringLiteral("keypad"));
    m_keypad->setTarget(m_field);

    m_ok = new QPushButton(QStringLiteral("确 定"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Auto-default is off on both buttons, so Return in the field calls confirm once, through
    // returnPressed, and not a second time through a default button.
    for (QPushButton *b : {m_ok, cancel}) {
        b->setAutoDefault(false);
        b->setMinimumSize(100, 44);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 12);
    outer->setSpacing(10);
    outer->addLayout(m_body);
    outer->addLayout(fieldRow);
    outer->addWidget(m_keypad, 0, Qt::AlignHCenter);
    outer->addLayout(buttons);

    // The lambdas call confirm through the pure virtual, so the subclass's override runs.
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { confirm(); });
}

// The letters are added as extra keys beside the digits, for table numbers that hold letters.
void TableNumberForm::offerLetters(const QStringList &letters)
{
    m_keypad->addKeys(letters);
}

// On failure the text stays selected, so the next key typed replaces the rejected number. On
// success the field is left alone and the caller decides whether to close.
bool TableNumberForm::attempt(const std::function<void()> &operation)
{
    if (m_messages.run(operation))
        return true;
    m_field->setFocus();
    m_field->selectAll();
    return false;
}

} // namespace cy
