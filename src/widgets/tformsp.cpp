#include "tformsp.h"

#include "keypad.h"
#include "messages.h"

#include "core/database.h"
#include "core/operatorservice.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

TFormsp::TFormsp(Database &db, Messages &messages, const QString &operatorNumber, const QString &background,
                 bool withKeypad, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_db(db), m_messages(messages), m_operatorNumber(operatorNumber), m_background(background)
{
    setWindowTitle(QStringLiteral("锁屏"));
    setObjectName(QStringLiteral("TFormsp"));
    setModal(true);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);
    auto *left = new QVBoxLayout;
    auto *label = new QLabel(QStringLiteral("输入当前用户口令："), this);
    QFont lf = label->font();
    lf.setPointSize(13);
    lf.setBold(true);
    label->setFont(lf);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_password->setMinimumHeight(32);
    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setMinimumSize(90, 34);
    left->addStretch();
    left->addWidget(label);
    left->addWidget(m_password);
    left->addWidget(ok, 0, Qt::AlignRight);
    left->addStretch();
    outer->addLayout(left, 1);
    if (withKeypad) {
        auto *keys = new Keypad(this, QSize(48, 34));
        keys->setObjectName(QStringLiteral("keypad"));
        keys->setTarget(m_password);
        outer->addWidget(keys);
    }
    setFixedSize(492, 185);
    connect(ok, &QPushButton::clicked, this, &TFormsp::confirm);
    // Enter in the password field reaches the dialog, which presses its default button, 确 定.
}

void TFormsp::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Hold the keyboard, so the window manager sees no Alt+Tab or Windows key. The password field
    // holds it: what is typed goes into the field, and Esc or Alt+F4 reach the lock, which
    // swallows them.
    m_password->grabKeyboard();
    activateWindow();
    m_password->setFocus();
}

void TFormsp::reject()
{
    if (m_unlocked)
        QDialog::reject();
}

void TFormsp::closeEvent(QCloseEvent *e)
{
    if (m_unlocked)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

void TFormsp::keyPressEvent(QKeyEvent *e)
{
    // Alt+F4 and Escape are swallowed; everything else reaches the password field.
    if (e->key() == Qt::Key_Escape || (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier)))
        return;
    QDialog::keyPressEvent(e);
}

void TFormsp::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    if (!m_background.isNull())
        p.drawPixmap(rect(), m_background);
    else
        p.fillRect(rect(), QColor(0xe8, 0xf0, 0xe8));
    p.setPen(QColor(0x60, 0x80, 0x60));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QDialog::paintEvent(e);
}

void TFormsp::confirm()
{
    // While a message is open the keyboard is the message's, so Enter closes it rather than
    // asking again behind it; the lock takes the keyboard back once it is closed.
    m_password->releaseKeyboard();
    bool ok = false;
    if (m_messages.run([&] { ok = OperatorService(m_db).verify(m_operatorNumber, m_password->text()); }) && !ok)
        m_messages.info(QStringLiteral("输入的用户口令不对!请重新输入。"));
    if (!ok) {
        m_password->grabKeyboard();
        activateWindow();
        m_password->setFocus();
        m_password->selectAll();
        return;
    }
    m_unlocked = true;
    m_password->clear();
    accept();
}

} // namespace cy
