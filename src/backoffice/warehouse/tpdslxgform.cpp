/*
 * Shows one stock-take line read-only and edits its counted quantity, handing the text to a change
 * callback given by the caller. The callback runs through the message helper in confirm(), and the
 * dialog accepts only when the callback returned without throwing.
 */
#include "tpdslxgform.h"

#include "backoffice/formfields.h"

#include "widgets/messages.h"

#include "office/stocktakeservice.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

Tpdslxgform::Tpdslxgform(Messages &messages, const StockTakeLine &line, Change change, QWidget *parent)
    : QDialog(parent), m_messages(messages), m_change(std::move(change))
{
    setObjectName(QStringLiteral("Tpdslxgform"));
    setWindowTitle(QStringLiteral("修改盘点数量"));
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("商品信息"), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("货品编号："), formfields::named<QLabel>("goods", group, line.goods));
    form->addRow(QStringLiteral("商品名称："), formfields::named<QLabel>("name", group, line.name));
    form->addRow(QStringLiteral("条形码："), formfields::named<QLabel>("barcode", group, line.barcode));
    v->addWidget(group);
    auto *countRow = new QFormLayout;
    m_count = formfields::named<QLineEdit>("quantity", this);
    // A line not counted yet starts with an empty field.
    m_count->setText(line.counted ? line.counted->toPlainString() : QString());
    countRow->addRow(QStringLiteral("盘点数量："), m_count);
    v->addLayout(countRow);
    auto *buttons = new QHBoxLayout;
    auto *ok = formfields::named<QPushButton>("ok", this, QStringLiteral("修改"));
    auto *cancel = formfields::named<QPushButton>("cancel", this, QStringLiteral("取消"));
    // 修改 is the default button, so Enter in the count field runs confirm.
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &Tpdslxgform::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    m_count->setFocus();
    // The whole count is selected so that typing replaces it.
    m_count->selectAll();
}

void Tpdslxgform::confirm()
{
    // A throw from the change is shown by run, which then returns false; the typed text stays for
    // another try.
    if (m_messages.run(this, [&] { m_change(m_count->text()); }))
        accept();
}

} // namespace cy
