/*
 * A frameless login dialog in which the typed number, from the keyboard or the keypad, is looked
 * up to fill the read-only name field. A new name arms a short timer that moves the focus to the
 * password. confirm() logs in with the name and password and, on success, keeps the operator and
 * the store name before accepting. Database work goes through the Messages run() calls, and an
 * event filter on the two edits steers the keypad and drops a stray Tab.
 */
#include "logindialog.h"

#include "keypad.h"
#include "messages.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/storeinfo.h"
#include "core/operatorservice.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace cy {

LoginDialog::LoginDialog(Database &db, Messages &messages, const QString &picture, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_db(db), m_messages(messages)
{
    setWindowTitle(QStringLiteral("登陆"));
    setObjectName(QStringLiteral("LoginDialog"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);

    // The banner is added only when the picture loads; a missing file just leaves it out.
    QPixmap pic(picture);
    if (!pic.isNull()) {
        auto *banner = new QLabel(this);
        banner->setObjectName(QStringLiteral("picture"));
        banner->setPixmap(pic);
        banner->setAlignment(Qt::AlignCenter);
        outer->addWidget(banner);
    }

    auto *body = new QHBoxLayout;
    body->setContentsMargins(24, 8, 24, 0);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("number"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setReadOnly(true);
    m_name->setFocusPolicy(Qt::NoFocus);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    for (QLineEdit *e : {m_number, m_name, m_password}) {
        e->setMinimumWidth(190);
        e->setMinimumHeight(30);
    }
    form->addRow(QStringLiteral("用户编号："), m_number);
    form->addRow(QStringLiteral("用户姓名："), m_name);
    form->addRow(QStringLiteral("口　　令："), m_password);
    m_hint = new QLabel(QStringLiteral("默认编号：001 口令：947"), this);
    m_hint->setObjectName(QStringLiteral("hint"));
    m_hint->setStyleSheet(QStringLiteral("color: #b00000;"));
    form->addRow(QString(), m_hint);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    for (QPushButton *b : {ok, cancel})
        b->setMinimumSize(90, 36);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(QString(), buttons);
    body->addLayout(form);
    body->addSpacing(16);

    m_keys = new Keypad(this, QSize(60, 38));
    m_keys->setObjectName(QStringLiteral("keypad"));
    m_keys->setTarget(m_number);
    body->addWidget(m_keys);
    outer->addLayout(body);
    // The dialog takes the layout's size, banner and hint included, and follows it when the hint
    // is shown or hidden.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_toPassword = new QTimer(this);
    m_toPassword->setSingleShot(true);
    m_toPassword->setInterval(200);
    // Only while the operator is still in the number field: a fast typist who has already moved
    // on (Tab, a click) keeps the focus where he put it.
    connect(m_toPassword, &QTimer::timeout, this, [this] {
        if (m_number->hasFocus() && m_password->text().isEmpty()) {
            m_password->setFocus();
            // Tells the event filter that the next Tab may be the typist's own.
            m_movedToPassword = true;
        }
    });
    connect(m_number, &QLineEdit::textChanged, this, &LoginDialog::numberChanged);
    // Only a change of name arms the timer, so a number that finds no operator, or finds the same
    // one again, leaves the focus alone.
    connect(m_name, &QLineEdit::textChanged, m_toPassword, qOverload<>(&QTimer::start));
    connect(ok, &QPushButton::clicked, this, &LoginDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_number->installEventFilter(this);
    m_password->installEventFilter(this);
}

bool LoginDialog::hintShown() const
{
    return !m_hint->isHidden();
}

void LoginDialog::showEvent(QShowEvent *e)
{
    bool defaultInUse = false;
    // defaultInUse stays false unless the call sets it, so the hint shows only on a positive
    // answer.
    m_messages.run([&] { defaultInUse = OperatorService(m_db).defaultPasswordInUse(m_hintMemo); });
    m_hint->setVisible(defaultInUse);
    // Focus goes to the number field each time the dialog is shown, before the base class shows
    // it.
    m_number->setFocus();
    QDialog::showEvent(e);
}

bool LoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The Tab a fast typist meant for the number field, arriving after the focus was moved to
    // the password for him, stays in the password field.
    if (watched == m_password && event->type() == QEvent::KeyPress) {
        const bool tab = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab;
        const bool swallow = tab && m_movedToPassword && m_password->text().isEmpty();
        // Any key press in the password field clears the flag, so only the first key after the
        // move can be dropped; a second Tab moves on as usual.
        m_movedToPassword = false;
        if (swallow)
            return true;
    }
    // The keypad types into whichever of the number and password fields last had the focus.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_number)
            m_keys->setTarget(m_number);
        else if (watched == m_password)
            m_keys->setTarget(m_password);
    }
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::numberChanged()
{
    std::optional<Operator> op;
    // Each edit of the number looks up the operator; a match writes the name, which arms the
    // password timer.
    m_messages.run([&] { op = OperatorService(m_db).findByNumber(m_number->text()); });
    if (op)
        m_name->setText(op->name);
}

void LoginDialog::confirm()
{
    // An empty name means no number has matched an operator yet.
    if (m_name->text().isEmpty()) {
        m_messages.info(QStringLiteral("请输入用户编号。"));
        m_number->setFocus();
        return;
    }
    std::optional<Operator> op;
    // Login uses the looked-up name, not the number; when run() returns false, the dialog stays
    // open as it was.
    if (!m_messages.run(this, [&] { op = OperatorService(m_db).login(m_name->text(), m_password->text()); }))
        return;
    if (!op) {
        if (!m_messages.question(QStringLiteral("输入的用户名与口令不对,或该用户已经登陆!请重新输入。"), true,
                                 Messages::Icon::Stop)) {
            // Declining the retry closes the dialog as rejected.
            reject();
            return;
        }
        // What was typed stays: the password is selected, so the next one typed replaces it.
        m_password->setFocus();
        m_password->selectAll();
        return;
    }
    m_number->clear();
    m_operator = *op;
    // The store name is read only after a successful login.
    m_storeName = StoreInfo(m_db).nameOrEmpty();
    accept();
}

} // namespace cy
