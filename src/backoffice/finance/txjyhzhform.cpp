/*
 * Implements the new bank account form, with three fields and two buttons in a form layout. 確 定
 * hands the name, the opening amount as text and the remark to the bank account service's create
 * call. Only a successful create clears the fields and accepts the window; on failure everything
 * stays as typed.
 */
#include "txjyhzhform.h"

#include "financewidgets.h"

#include "backoffice/formfields.h"
#include "widgets/amountedit.h"
#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "office/bankaccountservice.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace cy {

Txjyhzhform::Txjyhzhform(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Txjyhzhform"));
    setWindowTitle(QStringLiteral("新建银行账户"));
    m_name = formfields::named<QLineEdit>("accountName", this);
    m_opening = financewidgets::amountField("openingAmount", this);
    m_remark = formfields::named<QLineEdit>("remark", this);
    auto *ok = formfields::named<QPushButton>("ok", this, QStringLiteral("确 定"));
    auto *cancel = formfields::named<QPushButton>("cancel", this, QStringLiteral("取 消"));
    // Neither button becomes the dialog default, so Enter in a field does not press 確 定 through
    // QDialog's default-button handling.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &Txjyhzhform::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    financewidgets::enterOrder({m_name, m_opening, m_remark, ok});

    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("账户名称："), m_name);
    form->addRow(QStringLiteral("期初金额："), m_opening);
    form->addRow(QStringLiteral("备 注："), m_remark);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    setMinimumWidth(340);
}

void Txjyhzhform::confirm()
{
    // The opening amount is passed as its text, not parsed here; the message runner shows 保存失败。
    // over this window when create does not complete.
    const bool saved = m_ctx.messages().run(
        this,
        [&] { m_ctx.service<BankAccountService>().create(m_name->text(), m_opening->text(), m_remark->text()); },
        QStringLiteral("保存失败。"));
    if (!saved)
        return;
    // Clearing before accept means this same dialog object starts blank if it is shown again.
    m_name->clear();
    m_opening->clear();
    m_remark->clear();
    accept();
}

} // namespace cy
