/*
 * Tops up or refunds one card's stored value. The card is looked up with Enter or the Down arrow,
 * which fills the read-only name, type and balance. The paid amount is copied into the credited
 * field as it is typed. 确 定 checks the amounts, asks for a settlement among the bank accounts, and
 * then writes a top-up or a refund. Each service call goes through Messages::run, and a false
 * result stops the step there; success clears the card fields and emits toppedUp.
 */
#include "membertopuppage.h"

#include "memberparts.h"

#include "widgets/messages.h"
#include "widgets/textkeyboard.h"
#include "widgets/tjsfsform.h"

#include "sales/memberservice.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace cy {

using namespace memberui;

MemberTopUpPage::MemberTopUpPage(MemberService &service, Messages &messages, QWidget *parent)
    : QWidget(parent), m_service(service), m_messages(messages)
{
    m_card = edit(QStringLiteral("topUpCard"), this);
    // The filter makes the Down arrow work like Enter on the card field.
    m_card->installEventFilter(this);
    m_name = edit(QStringLiteral("topUpName"), this, true);
    m_type = edit(QStringLiteral("topUpType"), this, true);
    m_balance = edit(QStringLiteral("topUpBalance"), this, true);
    m_paid = amountField(QStringLiteral("paid"), this);
    m_paid->setPlaceholderText(QStringLiteral("0.00"));
    m_credited = amountField(QStringLiteral("credited"), this);
    m_credited->setPlaceholderText(QStringLiteral("0.00"));
    m_remark = edit(QStringLiteral("topUpRemark"), this);
    // What is paid is credited unless the operator raises the credit (a top-up bonus).
    connect(m_paid, &QLineEdit::textEdited, m_credited, &QLineEdit::setText);
    connect(m_card, &QLineEdit::returnPressed, this, &MemberTopUpPage::lookUpCard);
    // Enter moves the focus from paid to credited and then to the remark.
    connect(m_paid, &QLineEdit::returnPressed, m_credited, qOverload<>(&QWidget::setFocus));
    connect(m_credited, &QLineEdit::returnPressed, m_remark, qOverload<>(&QWidget::setFocus));

    m_refund = new QCheckBox(QStringLiteral("退还储值"), this);
    m_refund->setObjectName(QStringLiteral("refund"));
    auto *receipt = new QCheckBox(QStringLiteral("打印小票"), this);
    receipt->setObjectName(QStringLiteral("printReceipt"));
    receipt->setEnabled(false); // no receipt is printed for a top-up
    auto *ok = button(QStringLiteral("确 定"), QStringLiteral("confirmTopUp"), this);
    auto *quit = button(QStringLiteral("退 出"), QStringLiteral("closeTopUp"), this);
    connect(ok, &QPushButton::clicked, this, &MemberTopUpPage::confirmTopUp);
    connect(quit, &QPushButton::clicked, this, &MemberTopUpPage::closeRequested);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("会员卡号："), keyboardField(m_card));
    form->addRow(QStringLiteral("会员姓名："), m_name);
    form->addRow(QStringLiteral("会员类型："), m_type);
    form->addRow(QStringLiteral("储值余额："), m_balance);
    form->addRow(QStringLiteral("本次实充值："), keyboardField(m_paid));
    form->addRow(QStringLiteral("相当于储值："), keyboardField(m_credited));
    form->addRow(QStringLiteral("备注："), keyboardField(m_remark));
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_refund);
    checks->addWidget(receipt);
    checks->addStretch(1);
    form->addRow(QString(), checks);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    form->addRow(QString(), buttons);

    auto *box = new QWidget(this);
    box->setLayout(form);
    box->setMaximumWidth(420);
    auto *h = new QHBoxLayout(this);
    h->addStretch(1);
    h->addWidget(box);
    h->addStretch(1);
}

void MemberTopUpPage::lookUpCard()
{
    std::optional<MemberRecord> m;
    // When the lookup itself fails, the fields keep whatever they showed before.
    if (!m_messages.run([&] { m = m_service.find(m_card->text()); }))
        return;
    // An unknown card clears the previous member's details so they are not shown against it, then
    // selects the typed card so it can be typed over.
    if (!m) {
        m_name->clear();
        m_type->clear();
        m_balance->clear();
        m_messages.info(QStringLiteral("没有该会员，请重新录入。"));
        m_card->setFocus();
        m_card->selectAll();
        return;
    }
    m_name->setText(m->name);
    m_type->setText(m->cardType);
    m_balance->setText(m->storedValue.toString(2));
    // Once a member is found, the focus moves on to the amount paid.
    m_paid->setFocus();
}

void MemberTopUpPage::confirmTopUp()
{
    // The settlement stays empty until the operator picks one below.
    TopUpRequest q{m_card->text(), m_paid->text(), m_credited->text(), m_remark->text(), {}};
    // The amounts are checked before the accounts are read or any dialog is shown.
    if (!m_messages.run(this, [&] { MemberService::checkAmounts(q); }))
        return;
    QStringList accounts;
    if (!m_messages.run([&] { accounts = m_service.bankAccounts(); }))
        return;
    // Asked before anything is written; cancelling writes nothing.
    const std::optional<Settlement> to = Tjsfsform::choose(this, m_messages, accounts);
    // Cancelling the choice leaves the form exactly as it was typed.
    if (!to)
        return;
    q.settlement = *to;
    // The check box is read once, so the same choice drives both the write and the success
    // message.
    const bool refund = m_refund->isChecked();
    // A failure of the database is told with the engine's own text after the window's sentence.
    const bool done = m_messages.run(
        this,
        [&] {
            if (refund)
                m_service.refund(q);
            else
                m_service.topUp(q);
        },
        QStringLiteral("系统出错，充值失败。"));
    if (!done)
        return;
    m_messages.info(refund ? QStringLiteral("退还成功。") : QStringLiteral("充值成功。"));
    // The remark and the 退还储值 check box are not cleared, so the next top-up starts with the same
    // remark and the same refund choice.
    clear();
    emit toppedUp();
}

void MemberTopUpPage::clear()
{
    for (QLineEdit *e : {m_card, m_name, m_type, m_balance, m_paid, m_credited})
        e->clear();
    // The focus returns to the card field, ready for the next card.
    m_card->setFocus();
}

bool MemberTopUpPage::eventFilter(QObject *watched, QEvent *event)
{
    // The down-arrow key looks the card up as Enter does.
    if (watched == m_card && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        lookUpCard();
        // Returning true consumes the key, so the field does not also act on the Down arrow.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace cy
