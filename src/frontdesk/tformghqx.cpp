#include "tformghqx.h"

#include "tformsjjp.h"

#include "widgets/messages.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/operatorservice.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "sales/checkoutservice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cy {

TFormghqx::TFormghqx(Database &db, Messages &messages, Kind kind, Decimal lineAmount, QWidget *parent)
    : QDialog(parent), m_db(db), m_messages(messages), m_kind(kind), m_lineAmount(lineAmount)
{
    setWindowTitle(QStringLiteral("更换操作权限"));
    setObjectName(QStringLiteral("TFormghqx"));
    auto *grid = new QGridLayout(this);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("number"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setReadOnly(true);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_firstKeyboard = new QPushButton(QStringLiteral("键盘"), this);
    m_firstKeyboard->setObjectName(QStringLiteral("numberKeyboard"));
    auto *secondKeyboard = new QPushButton(QStringLiteral("键盘"), this);
    secondKeyboard->setObjectName(QStringLiteral("passwordKeyboard"));
    grid->addWidget(new QLabel(QStringLiteral("操作员编号："), this), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(m_firstKeyboard, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("操作员姓名："), this), 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("密　　码："), this), 2, 0);
    grid->addWidget(m_password, 2, 1);
    grid->addWidget(secondKeyboard, 2, 2);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("back"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);
    grid->addLayout(buttons, 3, 0, 1, 3);
    for (QLineEdit *e : {m_number, m_name, m_password})
        e->setMinimumWidth(180);

    connect(m_number, &QLineEdit::textChanged, this, &TFormghqx::numberChanged);
    connect(ok, &QPushButton::clicked, this, &TFormghqx::confirm);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_firstKeyboard, &QPushButton::clicked, this, [this] { openKeypad(false); });
    connect(secondKeyboard, &QPushButton::clicked, this, [this] { openKeypad(true); });
}

void TFormghqx::numberChanged()
{
    try {
        auto op = OperatorService(m_db).findByNumber(m_number->text());
        m_name->setText(op ? op->name : QString());
    } catch (const DbError &err) {
        m_messages.error(err.text());
    }
}

void TFormghqx::takeKeypadText(bool forPassword, const QString &text)
{
    (forPassword ? m_password : m_number)->setText(text.trimmed());
}

void TFormghqx::openKeypad(bool forPassword)
{
    TFormsjjp keypad(this);
    keypad.placeBeside(m_firstKeyboard);
    if (keypad.exec() == QDialog::Accepted)
        takeKeypadText(forPassword, keypad.text());
}

void TFormghqx::confirm()
{
    std::optional<Operator> approver;
    try {
        approver = OperatorService(m_db).approve(m_number->text(), m_name->text(), m_password->text());
    } catch (const UserError &err) {
        m_messages.info(err.text());
        m_number->setFocus();
        return;
    } catch (const DbError &err) {
        m_messages.error(err.text());
        return;
    }
    if (!approver) {
        m_messages.info(QStringLiteral("输入的用户名和密码错误。"));
        return;
    }
    if (m_kind == Kind::FreeOfCharge
        && !RightsStore(m_db).has(approver->number, rights::FreeOfCharge)) {
        m_messages.info(RightsStore::refusal());
        return;
    }
    if (m_kind == Kind::Gift && approver->giftCap < m_lineAmount) {
        m_messages.info(QStringLiteral("你赠送的金额超出权限，请重新录入。"));
        return;
    }
    m_approver = *approver;
    accept();
}

bool adjustWithApproval(Database &db, Messages &messages, TFormghqx::Kind kind, QWidget *parent, QString &acting,
                        const std::function<void()> &adjust)
{
    try {
        adjust();
        return true;
    } catch (const ApprovalNeeded &e) {
        messages.info(e.text());
        TFormghqx approval(db, messages, kind, Decimal(), parent);
        if (approval.exec() == QDialog::Accepted)
            acting = approval.approver().number;
    } catch (const UserError &e) {
        messages.info(e.text());
    } catch (const DbError &e) {
        messages.error(e.text());
    }
    return false;
}

} // namespace cy
