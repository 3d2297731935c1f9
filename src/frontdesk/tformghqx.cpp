/*
 * Dialog in which a second operator approves an action by number and password. The name field is
 * read-only and is filled on each change of the number, from OperatorService. confirm maps the
 * Kind to an ApprovalPurpose and asks the service to approve; the window is accepted only with an
 * approval. adjustWithApproval runs an adjustment and opens this window only when that adjustment
 * fails with ApprovalNeeded.
 */
#include "tformghqx.h"

#include "tformsjjp.h"

#include "widgets/appcontext.h"
#include "widgets/buttonrow.h"
#include "widgets/messages.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/operatorservice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cy {

TFormghqx::TFormghqx(AppContext &ctx, Kind kind, Decimal lineAmount, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_messages(ctx.messages()), m_kind(kind), m_lineAmount(lineAmount)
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
    ButtonRow buttons(this, {{QStringLiteral("确定"), QStringLiteral("ok")}, {QStringLiteral("返回"), QStringLiteral("back")}});
    grid->addLayout(buttons.layout(), 3, 0, 1, 3);
    QPushButton *ok = buttons.button(0);
    QPushButton *back = buttons.button(1);
    // Finger-sized, as the front desk's other buttons and fields.
    for (QLineEdit *e : {m_number, m_name, m_password}) {
        e->setMinimumWidth(180);
        e->setMinimumHeight(44);
    }
    for (QPushButton *b : {m_firstKeyboard, secondKeyboard})
        b->setMinimumSize(80, 44);

    connect(m_number, &QLineEdit::textChanged, this, &TFormghqx::numberChanged);
    connect(ok, &QPushButton::clicked, this, &TFormghqx::confirm);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_firstKeyboard, &QPushButton::clicked, this, [this] { openKeypad(false); });
    connect(secondKeyboard, &QPushButton::clicked, this, [this] { openKeypad(true); });
}

// Runs on every keystroke. A number that matches no operator blanks the name, and the blank name
// then goes to approve.
void TFormghqx::numberChanged()
{
    std::optional<Operator> op;
    m_messages.run([&] { op = m_ctx.service<OperatorService>().findByNumber(m_number->text()); });
    m_name->setText(op ? op->name : QString());
}

void TFormghqx::takeKeypadText(bool forPassword, const QString &text)
{
    (forPassword ? m_password : m_number)->setText(text.trimmed());
}

void TFormghqx::openKeypad(bool forPassword)
{
    // The number and password keypads both open beside the first keyboard button.
    TFormsjjp keypad(this);
    keypad.placeBeside(m_firstKeyboard);
    if (keypad.exec() == QDialog::Accepted)
        takeKeypadText(forPassword, keypad.text());
}

void TFormghqx::confirm()
{
    // Any Kind other than FreeOfCharge or Gift, so Discount and RoundOff, is asked as an
    // Adjustment.
    const ApprovalPurpose purpose = m_kind == Kind::FreeOfCharge ? ApprovalPurpose::FreeOfCharge
                                    : m_kind == Kind::Gift       ? ApprovalPurpose::Gift
                                                                 : ApprovalPurpose::Adjustment;
    std::optional<Approval> approval;
    const bool checked = m_messages.run([&] {
        approval = m_ctx.service<OperatorService>().approve(m_number->text(), m_name->text(), m_password->text(),
                                                           purpose, m_lineAmount);
        // An empty result becomes a UserError, so Messages shows the refusal and checked comes
        // back false.
        if (!approval)
            throw UserError(QStringLiteral("输入的用户名和密码错误。"));
    });
    if (!checked) {
        // A refused approval leaves no password behind for the next one to reuse.
        m_password->clear();
        (m_number->text().trimmed().isEmpty() || m_name->text().trimmed().isEmpty() ? m_number : m_password)->setFocus();
        return;
    }
    m_approval = approval;
    accept();
}

bool adjustWithApproval(AppContext &ctx, TFormghqx::Kind kind, QWidget *parent, std::optional<Approval> &approval,
                        const std::function<void()> &adjust)
{
    Messages &messages = ctx.messages();
    const Messages::Outcome done = messages.run(parent, adjust);
    // Success, or a failure other than ApprovalNeeded, goes straight back to the caller; run has
    // already dealt with the failure.
    if (done || !done.failure<ApprovalNeeded>())
        return done;
    // The line amount is left at its default, since only Gift uses it.
    TFormghqx window(ctx, kind, Decimal(), parent);
    if (window.exec() == QDialog::Accepted) {
        approval = window.approval();
        messages.info(QStringLiteral("已由操作员 %1 授权，请再按“确定”。").arg(window.approver().name));
    }
    // The adjustment is not retried here, even after an approval: the kept approval waits for the
    // cashier's next confirm.
    return false;
}

} // namespace cy
