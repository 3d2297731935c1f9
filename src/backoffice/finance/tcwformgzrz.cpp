/*
 * Dialog that posts wages for the given record IDs and month. It shows the total read-only and
 * lets "..." switch to a typed amount. confirm() builds a WagePosting, checks any typed amount,
 * reads the bank accounts, asks for the settlement method through Tjsfsform and posts through
 * WageService, keeping the result in m_posted.
 */
#include "tcwformgzrz.h"

#include "backoffice/formfields.h"
#include "widgets/amountedit.h"
#include "widgets/appcontext.h"
#include "widgets/messages.h"
#include "widgets/tjsfsform.h"

#include "office/wageservice.h"

#include "core/cashledger.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace cy {

Tcwformgzrz::Tcwformgzrz(AppContext &ctx, const QList<qint64> &ids, const QString &month, Decimal total, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_ids(ids), m_month(month), m_total(total)
{
    setObjectName(QStringLiteral("Tcwformgzrz"));
    setWindowTitle(QStringLiteral("工资入账操作"));
    auto *v = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("入账工资年月："), this), 0, 0, Qt::AlignRight);
    auto *monthLabel = formfields::named<QLabel>("month", this, month);
    form->addWidget(monthLabel, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("入账工资金额："), this), 1, 0, Qt::AlignRight);
    m_amount = formfields::named<AmountEdit>("amount", this);
    // The total is shown with two decimals and cannot be edited until typeAmount() runs.
    m_amount->setText(total.toString(2));
    m_amount->setReadOnly(true);
    form->addWidget(m_amount, 1, 1);
    auto *type = formfields::named<QToolButton>("typeAmount", this);
    type->setText(QStringLiteral("..."));
    type->setToolTip(QStringLiteral("直接录入工资入账金额"));
    connect(type, &QToolButton::clicked, this, &Tcwformgzrz::typeAmount);
    form->addWidget(type, 1, 2);
    v->addLayout(form);
    m_remark = formfields::named<QPlainTextEdit>("remark", this);
    m_remark->setPlainText(QStringLiteral("备注："));
    m_remark->setTabChangesFocus(true);
    m_remark->setFixedHeight(70);
    v->addWidget(m_remark);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    formfields::addTools(buttons, this, {{"确定", "ok", [this] { confirm(); }}, {"退出", "leave", [this] { reject(); }}},
                         QSize(80, 30));
    v->addLayout(buttons);
    resize(360, 220);
}

void Tcwformgzrz::typeAmount()
{
    // Once set, m_typed stays true, so the typed figure is used even if it equals the total.
    m_typed = true;
    m_amount->setReadOnly(false);
    m_amount->setFocus();
    m_amount->selectAll();
}

void Tcwformgzrz::confirm()
{
    // The posting carries m_total unless an amount was typed. The remark includes the prefilled
    // "备注：" text if the user kept it.
    WagePosting posting{m_ids, m_month, m_total, m_typed, m_remark->toPlainText()};
    if (m_typed) {
        const std::optional<Decimal> typed = m_amount->amount();
        // An unreadable or zero typed amount keeps the dialog open with the focus back on the
        // field.
        if (!typed || typed->isZero()) {
            m_ctx.messages().info(QStringLiteral("请输入结算金额。"));
            m_amount->setFocus();
            return;
        }
        posting.amount = *typed;
    }
    QStringList accounts;
    // A failed account read returns with the dialog still open.
    if (!m_ctx.messages().run(this, [&] { accounts = m_ctx.service<CashLedger>().bankAccounts(); }))
        return;
    const std::optional<Settlement> to = Tjsfsform::choose(this, m_ctx.messages(), accounts);
    // Cancelling the method choice skips the post and leaves m_posted as it was. The dialog is
    // accepted either way.
    if (to)
        m_posted = bool(m_ctx.messages().run(this, [&] { m_ctx.service<WageService>().post(posting, *to); },
                                             QStringLiteral("请检查是否录入了非法数据。")));
    if (m_posted)
        m_ctx.messages().info(QStringLiteral("操作成功。"));
    accept();
}

} // namespace cy
