#include "keypad.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace cy {

Keypad::Keypad(QWidget *parent, QSize keySize) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    const QStringList keys = {QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("6"),
                              QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"),
                              QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("."), QStringLiteral("清空")};
    for (int i = 0; i < keys.size(); ++i) {
        auto *b = new QPushButton(keys[i], this);
        b->setObjectName(keys[i] == QStringLiteral("清空") ? QStringLiteral("keyClear")
                                                           : keys[i] == QLatin1String(".") ? QStringLiteral("keyDot")
                                                                                          : QStringLiteral("key") + keys[i]);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(keySize);
        QFont f = b->font();
        f.setPointSize(14);
        f.setBold(true);
        b->setFont(f);
        connect(b, &QPushButton::clicked, this, [this, key = keys[i]] { press(key); });
        grid->addWidget(b, i / 3, i % 3);
    }
}

void Keypad::press(const QString &key)
{
    if (!m_target)
        return;
    if (key == QStringLiteral("清空"))
        m_target->clear();
    else
        m_target->insert(key);
    emit typed();
}

} // namespace cy
