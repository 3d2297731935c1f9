/*
 * Line editor dialog holding a price and a quantity for one document line. A focus-out filter
 * reformats the price to two decimals. 确 定 parses both fields, runs the caller's optional check,
 * and only then stores the values the caller reads back.
 */
#include "tdjxgform.h"

#include "tformspxz.h"

#include "backoffice/formfields.h"

#include "widgets/messages.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

namespace {

// Formats the price as "0.00" when the field is left.
class PriceFormat : public QObject
{
public:
    using QObject::QObject;
    // When the field is left, a price that parses is rewritten with two decimals, e.g. 12.5
    // becomes 12.50; unparsable text is left for confirm to refuse. Returning false lets the line
    // edit still handle the event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            if (auto *e = qobject_cast<QLineEdit *>(watched))
                if (const std::optional<Decimal> d = Decimal::parse(e->text()))
                    e->setText(d->toString(2));
        return false;
    }
};

} // namespace

Tdjxgform::Tdjxgform(Messages &messages, Decimal price, Decimal quantity, Check check, QWidget *parent)
    : QDialog(parent), m_messages(messages), m_check(std::move(check)), m_priceValue(price), m_quantityValue(quantity)
{
    setObjectName(QStringLiteral("Tdjxgform"));
    setWindowTitle(QStringLiteral("修改"));
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_price = formfields::named<QLineEdit>("price", this);
    m_price->setText(price.toString(2));
    numberField(m_price);
    // The filter is parented to the price field, so it is destroyed along with it.
    m_price->installEventFilter(new PriceFormat(m_price));
    m_quantity = formfields::named<QLineEdit>("quantity", this);
    m_quantity->setText(quantity.toPlainString());
    numberField(m_quantity);
    form->addRow(QStringLiteral("价 格"), m_price);
    form->addRow(QStringLiteral("数 量"), m_quantity);
    v->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *ok = formfields::named<QPushButton>("ok", this, QStringLiteral("确 定"));
    auto *cancel = formfields::named<QPushButton>("cancel", this, QStringLiteral("取 消"));
    // With auto-default off, pressing Enter in a field does not press 确 定 or 取 消.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &Tdjxgform::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
}

void Tdjxgform::confirm()
{
    const std::optional<Decimal> p = Decimal::parse(m_price->text().trimmed());
    const std::optional<Decimal> q = Decimal::parse(m_quantity->text().trimmed());
    if (!p || !q) {
        m_messages.info(QStringLiteral("数量和售价不能为空。"));
        return;
    }
    // An empty check is skipped. A check that throws makes run return false, the window stays
    // open, and price() and quantity() keep the constructor values.
    if (m_check && !m_messages.run(this, [&] { m_check(*p, *q); }))
        return;
    m_priceValue = *p;
    m_quantityValue = *q;
    accept();
}

} // namespace cy
