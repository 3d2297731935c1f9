/*
 * Changes the price and quantity of one order line. Both fields start from the line's values and
 * share a keypad that follows the focus. Confirming sends the texts, together with the line's
 * price and quantity from when the window opened, to the reprice operation, and passes its result
 * to the desk. When the service asks for approval, an approval window opens and, once approved,
 * the same request is sent again carrying the approval.
 */
#include "txgdj.h"

#include "tformghqx.h"

#include "widgets/appcontext.h"
#include "widgets/keypad.h"
#include "widgets/messages.h"

#include "sales/dishoperationsservice.h"
#include "sales/frontdesk.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

Txgdj::Txgdj(AppContext &ctx, FrontDesk &desk, const OrderLine &line, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_desk(desk), m_messages(ctx.messages()), m_line(line)
{
    setWindowTitle(QStringLiteral("修改价格"));
    setObjectName(QStringLiteral("Txgdj"));
    QFont big = font();
    big.setPixelSize(16);
    setFont(big);

    auto named = [this](const QString &text, const char *name) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_price = new QLineEdit(line.price.toString(2), this);
    m_price->setObjectName(QStringLiteral("price"));
    // The price shows two decimals, while the quantity keeps its plain form.
    m_quantity = new QLineEdit(line.quantity.toPlainString(), this);
    m_quantity->setObjectName(QStringLiteral("quantity"));
    for (QLineEdit *e : {m_price, m_quantity}) {
        e->setMinimumHeight(36);
        e->setMaxLength(20);
        e->installEventFilter(this);
    }

    auto *form = new QGridLayout;
    form->setVerticalSpacing(8);
    const QList<std::pair<const char *, QWidget *>> rows = {
        {"餐台号：", named(line.table, "table")},
        {"菜品编号：", named(line.dishCode, "dishCode")},
        {"菜品名称：", named(line.dishName, "dishName")},
        {"菜品单价：", m_price},
        {"菜品数量：", m_quantity}};
    for (int i = 0; i < rows.size(); ++i) {
        form->addWidget(new QLabel(QString::fromUtf8(rows[i].first), this), i, 0, Qt::AlignRight);
        form->addWidget(rows[i].second, i, 1);
    }
    form->setColumnStretch(1, 1);

    m_keypad = new Keypad(this, QSize(70, 38));
    m_keypad->setObjectName(QStringLiteral("keypad"));
    m_keypad->setTarget(m_price);

    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel}) {
        // No button is auto-default or default, so Enter in a field presses neither.
        b->setAutoDefault(false);
        b->setMinimumSize(100, 44);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto *middle = new QHBoxLayout;
    middle->addLayout(form, 1);
    middle->addSpacing(12);
    middle->addWidget(m_keypad, 0, Qt::AlignBottom);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->addLayout(middle);
    outer->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &Txgdj::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_price->setFocus();
}

bool Txgdj::eventFilter(QObject *watched, QEvent *event)
{
    // The keypad types into the field that had the focus last.
    if (event->type() == QEvent::FocusIn && (watched == m_price || watched == m_quantity))
        m_keypad->setTarget(static_cast<QLineEdit *>(watched));
    return QDialog::eventFilter(watched, event);
}

void Txgdj::confirm()
{
    std::optional<Approval> approval;
    // Runs at most twice: once without an approval and, after an approval is given, once with it.
    for (;;) {
        const Messages::Outcome done = m_messages.run(this, [&] {
            const qint64 shown = m_ctx.service<DishOperationsService>().reprice(
                m_line.id, m_price->text(), m_quantity->text(), m_line.price, m_line.quantity, approval);
            // The desk is told inside the same run, so a refusal from either call ends up in done.
            m_desk.lineChanged(shown);
        });
        if (done) {
            accept();
            return;
        }
        // Once an approval was given, even a further ApprovalNeeded ends here, so the approval
        // window opens at most once per confirm.
        if (!done.failure<ApprovalNeeded>() || approval) {
            // A refusal that names no field sends the cashier back to the price.
            if (!done.failure<FieldError>()) {
                m_price->setFocus();
                m_price->selectAll();
            }
            return;
        }
        // A price below the operator's discount floor is approved as such a discount; a price
        // of 0 is a gift, approved within the approver's gift ceiling.
        const std::optional<Decimal> price = Decimal::parse(m_price->text().trimmed());
        const std::optional<Decimal> quantity = Decimal::parse(m_quantity->text().trimmed());
        // "0" or "0.00" counts as a gift, valued at the old price times the new quantity: 12.50
        // with quantity "2" gives 25.00. An unreadable quantity, or any discount, passes the
        // default Decimal.
        const bool gift = price && price->isZero();
        TFormghqx window(m_ctx, gift ? TFormghqx::Kind::Gift : TFormghqx::Kind::Discount,
                         gift && quantity ? m_line.price * *quantity : Decimal(), this);
        // A cancelled approval returns with the window open and the fields as typed.
        if (window.exec() != QDialog::Accepted)
            return;
        // The approval is sent with the next pass of the loop.
        approval = window.approval();
    }
}

} // namespace cy
