/*
 * Collects a whole-number discount rate and whether it covers every item or only the discountable
 * ones. On 确定 the checkout service computes the discount through adjustWithApproval, which can
 * gather another operator's approval into m_approval. The window is accepted only when that call
 * reports success, and the result then waits in m_result.
 */
#include "tformzk.h"

#include "tformghqx.h"

#include "widgets/appcontext.h"
#include "widgets/buttonrow.h"
#include "widgets/messages.h"
#include "widgets/numerickeypad.h"

#include "core/database.h"
#include "core/errors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace cy {

TFormzk::TFormzk(AppContext &ctx, const Bill &bill, const Adjustment &current, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_checkout(ctx.service<CheckoutService>()), m_messages(ctx.messages()), m_bill(bill),
      m_current(current)
{
    setWindowTitle(QStringLiteral("打折设置"));
    setObjectName(QStringLiteral("TFormzk"));
    auto *form = new QFormLayout(this);
    // Empty: a rate must be typed, so that one tap on 确定 never gives the food away.
    m_rate = new QLineEdit(this);
    m_rate->setObjectName(QStringLiteral("rate"));
    // The validator still lets an empty field through, so confirm checks the number again.
    m_rate->setValidator(new QIntValidator(0, 100, m_rate));
    // The amount keypad hands over only a whole number.
    form->addRow(QStringLiteral("折率：(%)"), withKeypadButton(m_rate, [this](const QString &text) {
                     // Keypad text that is not a number leaves the field unchanged; a fraction
                     // becomes a whole number through roundedUnits.
                     if (const auto v = Decimal::parse(text))
                         m_rate->setText(QString::number(v->roundedUnits()));
                 }));
    m_all = new QRadioButton(QStringLiteral("全部消费项目打折"), this);
    m_all->setObjectName(QStringLiteral("allItems"));
    m_some = new QRadioButton(QStringLiteral("所有允许打折的项目"), this);
    m_some->setObjectName(QStringLiteral("discountable"));
    m_some->setChecked(true);
    form->addRow(m_all);
    form->addRow(m_some);
    ButtonRow buttons(this, {{QStringLiteral("确定"), QStringLiteral("ok")}, {QStringLiteral("返回"), QStringLiteral("back")}});
    form->addRow(buttons.layout());
    connect(buttons.button(0), &QPushButton::clicked, this, &TFormzk::confirm);
    connect(buttons.button(1), &QPushButton::clicked, this, &QDialog::reject);
}

// The two radio buttons share a parent and so exclude each other; checking one clears the other.
void TFormzk::setAllItems(bool all)
{
    (all ? m_all : m_some)->setChecked(true);
}

void TFormzk::confirm()
{
    bool ok = false;
    // Empty or non-numeric text fails here.
    const int rate = m_rate->text().trimmed().toInt(&ok);
    if (!ok) {
        m_messages.info(QStringLiteral("请输入整数折率。"));
        m_rate->setFocus();
        return;
    }
    if (adjustWithApproval(m_ctx, TFormghqx::Kind::Discount, this, m_approval, [&] {
            m_result = m_checkout.discount(m_bill, rate, m_all->isChecked(), m_current, m_approval);
        }))
        accept();
}

} // namespace cy
