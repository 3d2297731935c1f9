/*
 * Builds touch buttons three to a row in a grid, placing each one by the running key count. Every
 * press goes through press() into the current target edit, and typed() is emitted afterwards.
 */
#include "keypad.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace cy {

Keypad::Keypad(QWidget *parent, QSize keySize) : QWidget(parent), m_keySize(keySize)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    addKeys({QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("5"),
             QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"),
             QStringLiteral("."), QStringLiteral("清空")});
}

void Keypad::addKeys(const QStringList &keys)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    for (const QString &key : keys) {
        QPushButton *b = makeKey(key);
        // Example: the first key added after the twelve has m_count 12, so it goes to row 4,
        // column 0.
        grid->addWidget(b, m_count / 3, m_count % 3);
        ++m_count;
    }
}

QPushButton *Keypad::makeKey(const QString &key)
{
    auto *b = new QPushButton(key, this);
    // Object names are keyClear, keyDot, or otherwise key plus the caption, as in key7.
    b->setObjectName(key == QStringLiteral("清空") ? QStringLiteral("keyClear")
                     : key == QLatin1String(".")  ? QStringLiteral("keyDot")
                                                  : QStringLiteral("key") + key);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(m_keySize);
    QFont f = b->font();
    f.setPointSize(14);
    f.setBold(true);
    b->setFont(f);
    connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
    return b;
}

void Keypad::press(const QString &key)
{
    // With no target, or one already deleted, a press changes nothing and emits no typed().
    if (!m_target)
        return;
    if (key == QStringLiteral("清空"))
        m_target->clear();
    else
        m_target->insert(key);
    emit typed();
}

} // namespace cy
