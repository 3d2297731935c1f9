/*
 * Changes an operator's password through OperatorService. Each time the window is shown it lists
 * the operator numbers, and choosing a number shows that operator's name. On 确 定 it checks that a
 * number is chosen and that the two new entries match, and only then calls changePassword with the
 * typed old password. Every database call is wrapped in Messages::run, and the outcome of that
 * call decides whether the window closes or keeps focus on the new password.
 */
#include "tupdatekl.h"

#include "messages.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/operatorservice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace cy {

Tupdatekl::Tupdatekl(Database &db, Messages &messages, QWidget *parent) : QDialog(parent), m_db(db), m_messages(messages)
{
    setWindowTitle(QStringLiteral("修改登陆密码"));
    setObjectName(QStringLiteral("Tupdatekl"));
    auto *form = new QFormLayout(this);
    m_number = new QComboBox(this);
    m_number->setObjectName(QStringLiteral("number"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setReadOnly(true);
    m_old = new QLineEdit(this);
    m_old->setObjectName(QStringLiteral("old"));
    m_old->setEchoMode(QLineEdit::Password);
    m_old->setStyleSheet(QStringLiteral("lineedit-password-character: 36;")); // '$'
    m_new = new QLineEdit(this);
    m_new->setObjectName(QStringLiteral("new"));
    m_confirm = new QLineEdit(this);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    for (QLineEdit *e : {m_new, m_confirm}) {
        e->setEchoMode(QLineEdit::Password);
        // The new and confirmation fields share one mask character, which differs from the
        // old-password field's.
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_number, m_name, m_old, m_new, m_confirm})
        w->setMinimumWidth(200);
    form->addRow(QStringLiteral("用户编号："), m_number);
    form->addRow(QStringLiteral("用户姓名："), m_name);
    form->addRow(QStringLiteral("原 密 码："), m_old);
    form->addRow(QStringLiteral("新设密码："), m_new);
    form->addRow(QStringLiteral("确认密码："), m_confirm);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);

    // activated fires on a pick by the operator, not on the setCurrentIndex(-1) calls in reload()
    // and clearFields(), so the name is filled only after a real choice.
    connect(m_number, &QComboBox::activated, this, &Tupdatekl::numberChosen);
    // Enter moves on from the old password to the new one and on to the confirmation.
    connect(m_old, &QLineEdit::returnPressed, m_new, qOverload<>(&QWidget::setFocus));
    connect(m_new, &QLineEdit::returnPressed, m_confirm, qOverload<>(&QWidget::setFocus));
    connect(ok, &QPushButton::clicked, this, &Tupdatekl::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tupdatekl::showEvent(QShowEvent *e)
{
    // The list is reloaded before the base class shows the window, so each showing lists the
    // operators that exist at that moment and starts with no number chosen.
    reload();
    QDialog::showEvent(e);
}

void Tupdatekl::reload()
{
    m_number->clear();
    m_messages.run([&] { m_number->addItems(OperatorService(m_db).numbers()); });
    // Index −1 leaves the box blank, so confirm() refuses until a number is picked.
    m_number->setCurrentIndex(-1);
}

void Tupdatekl::numberChosen()
{
    std::optional<Operator> op;
    m_messages.run([&] { op = OperatorService(m_db).findByNumber(m_number->currentText()); });
    // An unknown number or a failed lookup leaves the previous name in the field.
    if (op)
        m_name->setText(op->name);
    m_old->setFocus();
}

void Tupdatekl::clearFields()
{
    m_number->setCurrentIndex(-1);
    m_name->clear();
    m_old->clear();
    m_new->clear();
    m_confirm->clear();
}

void Tupdatekl::confirm()
{
    // The text is trimmed first, so whitespace alone counts as no number.
    if (m_number->currentText().trimmed().isEmpty()) {
        m_messages.info(QStringLiteral("请选择用户编号。"));
        m_number->setFocus();
        return;
    }
    // This check runs before any database call; two empty new fields match and so pass it.
    if (m_new->text() != m_confirm->text()) {
        m_messages.info(QStringLiteral("两次输入的口令不相同。"));
        return;
    }
    bool changed = false;
    const Messages::Outcome done =
        m_messages.run([&] { changed = OperatorService(m_db).changePassword(m_number->currentText(), m_old->text(), m_new->text()); });
    // A successful run covers both results of changePassword: true means changed, false means the
    // old password was wrong. Either way the fields are cleared and the window closes.
    if (done) {
        m_messages.info(changed ? QStringLiteral("修改成功。") : QStringLiteral("输入的原口令不正确。"));
    } else if (done.failure<UserError>()) {
        // A refused new password is typed again; after a failure of the database the window
        // closes, as it always did.
        m_new->setFocus();
        return;
    }
    clearFields();
    accept();
}

} // namespace cy
