/*
 * Returns part of one order line. The constructor lays out the dish's name and price, a running
 * total, a quantity field driven by a touch keypad, and a reason field fed by a list of stored
 * return reasons. The total is recomputed on every edit of the quantity, and clicking a stored
 * reason copies its trimmed text into the reason field. Confirming passes the line id, the
 * quantity and reason as typed, and the gift setting to the front desk's return. Only when that
 * goes through does the window close and pass on the resulting kitchen report.
 */
#include "ttcgl.h"

#include "kitchenreporting.h"

#include "widgets/appcontext.h"
#include "widgets/keypad.h"
#include "widgets/messages.h"
#include "widgets/tablecaption.h"
#include "widgets/textkeyboard.h"

#include "core/errors.h"
#include "sales/dishoperationsservice.h"
#include "sales/frontdesk.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

Ttcgl::Ttcgl(AppContext &ctx, FrontDesk &desk, const OrderLine &line, QWidget *parent,
             DishOperationsService::Gifts gifts)
    : QDialog(parent), m_ctx(ctx), m_desk(desk), m_messages(ctx.messages()), m_line(line), m_gifts(gifts)
{
    setWindowTitle(QStringLiteral("退菜管理"));
    setObjectName(QStringLiteral("Ttcgl"));
    QFont big = font();
    big.setPixelSize(16);
    setFont(big);

    auto *top = new QHBoxLayout;
    QFont bold = big;
    bold.setBold(true);
    addTableCaption(top, this, line.table, bold);
    top->addStretch();

    auto *name = new QLabel(line.dishName, this);
    name->setObjectName(QStringLiteral("dishName"));
    auto *price = new QLabel(line.price.toString(2), this);
    price->setObjectName(QStringLiteral("price"));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("total"));
    m_quantity = new QLineEdit(QStringLiteral("1"), this);
    m_quantity->setObjectName(QStringLiteral("quantity"));
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("reason"));
    // The cap holds for typing and also for a reason picked from the list, since setText truncates
    // to the same 50 characters.
    m_reason->setMaxLength(50);
    m_reasons = new QListWidget(this);
    m_reasons->setObjectName(QStringLiteral("reasons"));
    m_reasons->setMinimumHeight(150);

    auto *form = new QGridLayout;
    form->setVerticalSpacing(8);
    const QList<std::pair<const char *, QWidget *>> rows = {{"退菜名称：", name},
                                                            {"退菜单价：", price},
                                                            {"退菜合计：", m_total},
                                                            {"退菜数量：", m_quantity},
                                                            {"退菜原因：", keyboardField(m_reason)}};
    for (int i = 0; i < rows.size(); ++i) {
        form->addWidget(new QLabel(QString::fromUtf8(rows[i].first), this), i, 0, Qt::AlignRight);
        form->addWidget(rows[i].second, i, 1);
    }
    form->addWidget(m_reasons, int(rows.size()), 1);
    form->setColumnStretch(1, 1);

    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setMinimumSize(100, 44);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    // The quantity on the touch keypad beside the form.
    auto *keypad = new Keypad(this, QSize(60, 40));
    keypad->setObjectName(QStringLiteral("keypad"));
    keypad->setTarget(m_quantity);
    auto *middle = new QHBoxLayout;
    middle->addLayout(form, 1);
    middle->addSpacing(10);
    middle->addWidget(keypad, 0, Qt::AlignTop);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->addLayout(top);
    outer->addLayout(middle);
    outer->addLayout(buttons);
    resize(620, 480);

    QList<PhraseList::Phrase> phrases;
    // The reasons are read through the messages; if the read does not go through, phrases stays
    // empty and the window opens with an empty list.
    m_messages.run([&] { phrases = PhraseList(m_ctx.db(), PhraseList::Kind::ReturnReasons).list(); });
    for (const PhraseList::Phrase &p : std::as_const(phrases))
        m_reasons->addItem(p.text);
    // Called before the connection below, so the opening quantity of 1 already shows the price
    // once: a price of 12.50 shows "12.50".
    showTotal();

    connect(m_quantity, &QLineEdit::textChanged, this, &Ttcgl::showTotal);
    connect(m_reasons, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { m_reason->setText(item->text().trimmed()); });
    connect(ok, &QPushButton::clicked, this, &Ttcgl::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // With the text selected, the first digit typed or keyed replaces the default 1 instead of
    // being appended to it.
    m_quantity->setFocus();
    m_quantity->selectAll();
}

QString Ttcgl::totalText() const
{
    return m_total->text();
}

void Ttcgl::showTotal()
{
    // What the return record will keep: the price times the quantity as typed.
    const std::optional<Decimal> q = Decimal::parse(m_quantity->text());
    // A quantity of "2" at a price of 12.50 shows "25.00"; text that does not parse shows the
    // default Decimal instead of an error.
    m_total->setText((q ? m_line.price * *q : Decimal()).toString(2));
}

void Ttcgl::confirm()
{
    KitchenReport report;
    const Messages::Outcome done = m_messages.run(
        this, [&] { report = m_desk.returnDish(m_line.id, m_quantity->text(), m_reason->text(), m_gifts); });
    if (!done) {
        // A refusal that names no field sends the cashier back to the quantity.
        if (!done.failure<FieldError>()) {
            m_quantity->setFocus();
            m_quantity->selectAll();
        }
        return;
    }
    // The window is accepted before the kitchen report is passed to tellKitchenReport, so that
    // call happens with the window already closed.
    accept();
    tellKitchenReport(m_messages, report);
}

} // namespace cy
