#include "tmainform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

Tmainform::Tmainform(Database &db, Session &session, Messages &messages, const AppPaths &paths, QWidget *parent)
    : MainWindowBase(db, session, messages, paths, caption(), false, parent)
{
    setObjectName(QStringLiteral("Tmainform"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *pictures = new QHBoxLayout;
    for (const char *file : {"/zbt.bmp", "/fbt.bmp"}) {
        auto *pic = new QLabel(central);
        pic->setPixmap(QPixmap(m_textDir + QString::fromLatin1(file)));
        pictures->addWidget(pic);
    }
    pictures->addStretch();
    layout->addLayout(pictures);
    auto *buttons = new QHBoxLayout;
    auto *password = new QPushButton(QStringLiteral("修改密码"), central);
    password->setObjectName(QStringLiteral("changePassword"));
    auto *lock = new QPushButton(QStringLiteral("锁 屏"), central);
    lock->setObjectName(QStringLiteral("lock"));
    for (QPushButton *b : {password, lock}) {
        b->setMinimumSize(100, 40);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    setCentralWidget(central);
    resize(1024, 700);
    connect(lock, &QPushButton::clicked, this, &Tmainform::lockScreen);
    connect(password, &QPushButton::clicked, this, &Tmainform::changePassword);
}

} // namespace cy
