#include "tformml.h"

#include "tformghqx.h"

#include "widgets/messages.h"
#include "widgets/numerickeypad.h"

#include "core/database.h"
#include "core/errors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace cy {

TFormml::TFormml(Database &db, const CheckoutService &checkout, Messages &messages, const Bill &bill, QWidget *parent)
    : QDialog(parent), m_db(db), m_checkout(checkout), m_messages(messages), m_bill(bill)
{
    setWindowTitle(QStringLiteral("抹零"));
    setObjectName(QStringLiteral("TFormml"));
    auto *form = new QFormLayout(this);
    m_amount = new QLineEdit(QStringLiteral("0"), this);
    m_amount->setObjectName(QStringLiteral("amount"));
    form->addRow(QStringLiteral("输入抹零金额："), withKeypadButton(m_amount, [this](const QString &text) {
                     if (const auto v = Decimal::parse(text))
                         m_amount->setText(v->toPlainString());
                 }));
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    for (QPushButton *b : {ok, cancel})
        b->setMinimumSize(80, 44);
    connect(ok, &QPushButton::clicked, this, &TFormml::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormml::confirm()
{
    const auto amount = Decimal::parse(m_amount->text());
    if (!amount) {
        m_messages.info(QStringLiteral("请输入抹零金额。"));
        m_amount->setFocus();
        return;
    }
    if (adjustWithApproval(m_db, m_messages, TFormghqx::Kind::RoundOff, this, m_approval,
                           [&] { m_result = m_checkout.roundOff(m_bill, *amount, m_approval); }))
        accept();
}

} // namespace cy
