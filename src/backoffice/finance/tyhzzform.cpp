/*
 * Implements the transfer form. Both account pick lists are filled from one account-name list,
 * which is loaded once with the handlers in the constructor. confirm packs the source account,
 * target account, amount text, handler number and remark into a MoneyTransfer and passes it to the
 * bank account service. Only a completed transfer clears the amount and remark and accepts the
 * window.
 */
#include "tyhzzform.h"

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

Tyhzzform::Tyhzzform(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Tyhzzform"));
    setWindowTitle(QStringLiteral("转账"));
    QStringList accounts;
    QList<Handler> handlers;
    // If loading stops partway, whatever was not loaded stays empty and the window still opens.
    ctx.messages().run([&] {
        const BankAccountService s = ctx.service<BankAccountService>();
        accounts = s.accountNames();
        handlers = s.handlers();
    });
    m_from = financewidgets::pickList("fromAccount", accounts, this);
    // The same names fill both lists, so both lists start with the same entries.
    m_to = financewidgets::pickList("toAccount", accounts, this);
    m_amount = financewidgets::amountField("amount", this);
    m_handler = financewidgets::handlerList("handler", handlers, this);
    m_remark = formfields::named<QLineEdit>("remark", this);
    auto *ok = formfields::named<QPushButton>("ok", this, QStringLiteral("确 定"));
    auto *cancel = formfields::named<QPushButton>("cancel", this, QStringLiteral("取 消"));
    // Neither button becomes the dialog default that Enter would press.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &Tyhzzform::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    financewidgets::enterOrder({m_from, m_to, m_amount, m_handler, m_remark, ok});

    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("转出账户："), m_from);
    form->addRow(QStringLiteral("转入账户："), m_to);
    form->addRow(QStringLiteral("转账金额："), m_amount);
    form->addRow(QStringLiteral("经办人："), m_handler);
    form->addRow(QStringLiteral("备注："), m_remark);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    setMinimumWidth(340);
}

void Tyhzzform::confirm()
{
    // The handler is sent as its number from handlerNumber, and the amount as unparsed text.
    const MoneyTransfer t{m_from->currentText(), m_to->currentText(), m_amount->text(), financewidgets::handlerNumber(m_handler),
                          m_remark->text()};
    if (!m_ctx.messages().run(this, [&] { m_ctx.service<BankAccountService>().transfer(t); }, QStringLiteral("操作失败。")))
        return;
    // Only the amount and remark are cleared. Both accounts and the handler keep their choices if
    // this window object is shown again.
    m_amount->clear();
    m_remark->clear();
    accept();
}

} // namespace cy
