/*
 * Builds the round-off dialog and applies the typed amount to the bill. The amount field accepts
 * digits with up to two decimals and can also be filled from a keypad. confirm parses the amount
 * and passes the round-off to adjustWithApproval under the RoundOff kind, which keeps any approval
 * in m_approval and the adjustment in m_result; the dialog is accepted only when that call returns
 * true.
 */
#include "tformml.h"

#include "tformghqx.h"

#include "widgets/appcontext.h"
#include "widgets/buttonrow.h"
#include "widgets/messages.h"
#include "widgets/numerickeypad.h"

#include "core/database.h"
#include "core/errors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace cy {

TFormml::TFormml(AppContext &ctx, const Bill &bill, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_checkout(ctx.service<CheckoutService>()), m_messages(ctx.messages()), m_bill(bill)
{
    setWindowTitle(QStringLiteral("抹零"));
    setObjectName(QStringLiteral("TFormml"));
    auto *form = new QFormLayout(this);
    // Empty until the cashier types the amount: what is typed is the amount, never added to a 0.
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setPlaceholderText(QStringLiteral("0.00"));
    // The pattern also lets an empty field through, so confirm checks the parse again before using
    // the amount.
    m_amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(\\.[0-9]{0,2})?")), m_amount));
    form->addRow(QStringLiteral("输入抹零金额："), withKeypadButton(m_amount, [this](const QString &text) {
                     // The keypad's text is written back in Decimal's plain form; text that does
                     // not parse leaves the field as it was.
                     if (const auto v = Decimal::parse(text))
                         m_amount->setText(v->toPlainString());
                 }));
    ButtonRow buttons(this, {{QStringLiteral("确定"), QStringLiteral("ok")}, {QStringLiteral("取消"), QStringLiteral("cancel")}});
    form->addRow(buttons.layout());
    connect(buttons.button(0), &QPushButton::clicked, this, &TFormml::confirm);
    connect(buttons.button(1), &QPushButton::clicked, this, &QDialog::reject);
}

void TFormml::confirm()
{
    const auto amount = Decimal::parse(m_amount->text());
    if (!amount) {
        m_messages.info(QStringLiteral("请输入抹零金额。"));
        m_amount->setFocus();
        return;
    }
    if (adjustWithApproval(m_ctx, TFormghqx::Kind::RoundOff, this, m_approval,
                           [&] { m_result = m_checkout.roundOff(m_bill, *amount, m_approval); }))
        accept();
}

} // namespace cy
