#include "tqtyyform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

Tqtyyform::Tqtyyform(Database &db, Session &session, Messages &messages, const AppPaths &paths, QWidget *parent)
    : MainWindowBase(db, session, messages, paths, caption(), true, parent)
{
    setObjectName(QStringLiteral("Tqtyyform"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *title = new QLabel(central);
    title->setObjectName(QStringLiteral("title"));
    title->setPixmap(QPixmap(m_textDir + QStringLiteral("/zbt.bmp")));
    layout->addWidget(title);
    auto *buttons = new QHBoxLayout;
    auto *lock = new QPushButton(QStringLiteral("锁 屏"), central);
    lock->setObjectName(QStringLiteral("lock"));
    auto *password = new QPushButton(QStringLiteral("修改密码"), central);
    password->setObjectName(QStringLiteral("changePassword"));
    for (QPushButton *b : {lock, password}) {
        b->setMinimumSize(100, 40);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    setCentralWidget(central);
    resize(1024, 700);
    connect(lock, &QPushButton::clicked, this, &Tqtyyform::lockScreen);
    connect(password, &QPushButton::clicked, this, &Tqtyyform::changePassword);
}

} // namespace cy
