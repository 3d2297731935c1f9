/*
 * Implements the deposit and withdrawal form; one class serves both. The in flag picks the object
 * name, the caption, the account label, and whether confirm deposits into or withdraws from the
 * chosen account. The constructor loads account names and handlers once from the bank account
 * service. confirm packs the fields into a MoneyMove, posts it, and closes only when the service
 * call succeeds.
 */
#include "tjkform.h"

#include "financewidgets.h"

#include "backoffice/formfields.h"
#include "widgets/amountedit.h"
#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "office/bankaccountservice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace cy {

Tjkform::Tjkform(AppContext &ctx, bool in, QWidget *parent) : QDialog(parent), m_ctx(ctx), m_in(in)
{
    setObjectName(in ? QStringLiteral("Tjkform") : QStringLiteral("Tckform"));
    setWindowTitle(in ? QStringLiteral("进款") : QStringLiteral("出款"));
    QStringList accounts;
    QList<Handler> handlers;
    // If loading stops partway, whatever was not loaded stays empty and the form still opens with
    // those pick lists empty.
    ctx.messages().run([&] {
        const BankAccountService s = ctx.service<BankAccountService>();
        accounts = s.accountNames();
        handlers = s.handlers();
    });
    m_account = financewidgets::pickList("account", accounts, this);
    m_handler = financewidgets::handlerList("handler", handlers, this);
    m_amount = financewidgets::amountField("amount", this);
    m_summary = formfields::named<QLineEdit>("summary", this);
    auto *ok = formfields::named<QPushButton>("ok", this, QStringLiteral("确 定"));
    auto *cancel = formfields::named<QPushButton>("cancel", this, QStringLiteral("取 消"));
    // Auto-default is off on both buttons, so focusing either one never makes it the dialog
    // default that Enter would press.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &Tjkform::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    financewidgets::enterOrder({m_account, m_handler, m_amount, m_summary, ok});

    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(in ? QStringLiteral("进款账户:") : QStringLiteral("出款账户:"), m_account);
    form->addRow(QStringLiteral("经办人："), m_handler);
    form->addRow(QStringLiteral("金额："), m_amount);
    form->addRow(QStringLiteral("摘要："), m_summary);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    setMinimumWidth(340);
}

void Tjkform::confirm()
{
    // The amount goes in as its text, unparsed here; the handler goes in as its number rather than
    // its displayed text.
    const MoneyMove m{m_account->currentText(), m_amount->text(), financewidgets::handlerNumber(m_handler), m_summary->text()};
    const auto operation = [&] {
        BankAccountService s = m_ctx.service<BankAccountService>();
        if (m_in)
            s.deposit(m);
        else
            s.withdraw(m);
    };
    // On a false result the window stays open with its values as typed, ready for another try. The
    // success message and accept follow only after the operation has completed.
    const bool done = m_ctx.messages().run(this, operation, QStringLiteral("操作失败。"));
    if (!done)
        return;
    m_ctx.messages().info(QStringLiteral("操作成功。"));
    accept();
}

} // namespace cy
