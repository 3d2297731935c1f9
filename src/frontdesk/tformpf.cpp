/*
 * Runs the equal-shares checkout for one bill. The constructor loads any plan already recorded for
 * the bill from SplitCheckout. showPlan redraws the whole window from m_plan. Each action (start,
 * pay, refund, cancelShares) calls the service inside Messages::run, takes the plan it returns and
 * redraws. Paying picks a share through shareToPay, builds a Payment for that share's amount, and
 * on success prints the share's receipt; once payShare returns a settled bill, the dialog is
 * accepted.
 */
#include "tformpf.h"

#include "tformghqx.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

namespace {

// The methods one share may be paid by, in the order of the list.
enum Method { Cash, BankCard, CreditCard, Voucher };

// Builds the share mark used in the table and on receipts; k 2 and n 3 give "第 2/3 份".
QString shareMark(int k, int n)
{
    return QStringLiteral("第 %1/%2 份").arg(k).arg(n);
}

} // namespace

TFormpf::TFormpf(AppContext &ctx, const Bill &bill, const Adjustment &adjustment, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_bill(bill), m_adjustment(adjustment), m_split(ctx.service<SplitCheckout>())
{
    setWindowTitle(QStringLiteral("平分"));
    setObjectName(QStringLiteral("TFormpf"));
    auto *outer = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("台号：") + bill.table, this), 0, 0);
    head->addWidget(new QLabel(QStringLiteral("平分金额："), this), 0, 1);
    m_amount = new QLabel(this);
    m_amount->setObjectName(QStringLiteral("amount"));
    QFont big = m_amount->font();
    big.setBold(true);
    big.setPixelSize(20);
    m_amount->setFont(big);
    m_amount->setStyleSheet(QStringLiteral("color: #c00000;"));
    head->addWidget(m_amount, 0, 2);
    head->addWidget(new QLabel(QStringLiteral("份数："), this), 1, 0);
    m_count = new QLineEdit(QStringLiteral("2"), this);
    m_count->setObjectName(QStringLiteral("shareCount"));
    m_count->setMaximumWidth(80);
    head->addWidget(m_count, 1, 1);
    m_start = new QPushButton(QStringLiteral("开始分份"), this);
    m_start->setObjectName(QStringLiteral("start"));
    head->addWidget(m_start, 1, 2);
    outer->addLayout(head);

    m_shares = new QTableWidget(0, 5, this);
    m_shares->setObjectName(QStringLiteral("shares"));
    m_shares->setHorizontalHeaderLabels({QStringLiteral("份"), QStringLiteral("金额"), QStringLiteral("已付"),
                                         QStringLiteral("收银员"), QStringLiteral("付款")});
    m_shares->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_shares->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_shares->setSelectionMode(QAbstractItemView::SingleSelection);
    m_shares->verticalHeader()->hide();
    m_shares->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    m_shares->setMinimumSize(460, 220);
    outer->addWidget(m_shares);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("state"));
    outer->addWidget(m_state);

    auto *payRow = new QHBoxLayout;
    payRow->addWidget(new QLabel(QStringLiteral("付款方式："), this));
    m_method = new QComboBox(this);
    m_method->setObjectName(QStringLiteral("method"));
    m_method->addItems({QStringLiteral("现金"), QStringLiteral("银行卡"), QStringLiteral("信用卡"), QStringLiteral("代金卷")});
    payRow->addWidget(m_method);
    payRow->addWidget(new QLabel(QStringLiteral("实收现金："), this));
    m_tendered = new QLineEdit(this);
    m_tendered->setObjectName(QStringLiteral("cash"));
    m_tendered->setPlaceholderText(QStringLiteral("0.00"));
    m_tendered->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(\\.[0-9]{0,2})?")), m_tendered));
    payRow->addWidget(m_tendered);
    outer->addLayout(payRow);

    auto *buttons = new QHBoxLayout;
    m_pay = new QPushButton(QStringLiteral("付 款"), this);
    m_pay->setObjectName(QStringLiteral("pay"));
    m_refund = new QPushButton(QStringLiteral("退 款"), this);
    m_refund->setObjectName(QStringLiteral("refund"));
    m_cancel = new QPushButton(QStringLiteral("取消分份"), this);
    m_cancel->setObjectName(QStringLiteral("cancelShares"));
    auto *close = new QPushButton(QStringLiteral("返 回"), this);
    close->setObjectName(QStringLiteral("close"));
    for (QPushButton *b : {m_pay, m_refund, m_cancel, close}) {
        b->setMinimumSize(92, 40);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    connect(m_start, &QPushButton::clicked, this, &TFormpf::start);
    connect(m_pay, &QPushButton::clicked, this, &TFormpf::pay);
    connect(m_refund, &QPushButton::clicked, this, &TFormpf::refund);
    connect(m_cancel, &QPushButton::clicked, this, &TFormpf::cancelShares);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The combo items are added in the order of Method, so the index is compared with the enum
    // directly.
    connect(m_method, &QComboBox::currentIndexChanged, this, [this](int m) {
        m_tendered->setEnabled(m == Cash);
        if (m != Cash)
            m_tendered->clear();
    });

    // Shares recorded earlier for the table are loaded here, so reopening the window shows them
    // with the paid ones ticked.
    m_ctx.messages().run(this, [&] { m_plan = m_split.shares(m_bill); });
    showPlan();
}

// Rebuilds every row from m_plan, so it runs after each change of the plan. While shares are
// running, the heading shows the plan's amount and the count is locked to the plan's count.
// Otherwise the heading shows the adjustment's settlement and the count can still be edited.
void TFormpf::showPlan()
{
    const bool running = m_plan.running;
    m_amount->setText((running ? m_plan.amount : m_adjustment.settlement()).toString());
    m_count->setEnabled(!running);
    m_start->setEnabled(!running);
    if (running)
        m_count->setText(QString::number(m_plan.count));
    m_shares->setRowCount(0);
    for (const Share &s : m_plan.shares) {
        const int r = m_shares->rowCount();
        m_shares->insertRow(r);
        QStringList paidBy;
        if (s.paid) {
            // Only the nonzero parts of a paid share are listed. A share paid 30 in cash with
            // every other part zero shows "现金 " followed by 30.
            for (const auto &[caption, value] : QList<std::pair<QString, Decimal>>{{QStringLiteral("现金"), s.cash},
                                                                                  {QStringLiteral("银行卡"), s.bankCard},
                                                                                  {QStringLiteral("信用卡"), s.creditCard},
                                                                                  {QStringLiteral("储值卡"), s.storedValue},
                                                                                  {QStringLiteral("代金卷"), s.voucher}})
                if (!value.isZero())
                    paidBy << caption + QLatin1Char(' ') + value.toString();
        }
        const QStringList cells{shareMark(s.number, m_plan.count), s.amount.toString(), s.paid ? QStringLiteral("✔") : QString(),
                                s.paid ? s.cashier : QString(), paidBy.join(QStringLiteral("，"))};
        for (int c = 0; c < cells.size(); ++c)
            m_shares->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    if (running) {
        const int next = m_plan.nextToPay();
        // nextToPay is a 1-based share number and is 0 or less when none is left, so row next - 1
        // is the share to pay.
        if (next > 0)
            m_shares->selectRow(next - 1);
        m_state->setText(QStringLiteral("已付 %1/%2 份，待付 %3")
                             .arg(m_plan.paidCount())
                             .arg(m_plan.count)
                             .arg(m_plan.remaining().toString()));
    } else {
        m_state->clear();
    }
    // Paying and refunding stop once the bill is settled. Cancelling is enabled only while no
    // share is paid, so paid shares have to be refunded before the plan can be dropped.
    m_pay->setEnabled(running && !m_settled);
    m_refund->setEnabled(running && m_plan.paidCount() > 0 && !m_settled);
    m_cancel->setEnabled(running && m_plan.paidCount() == 0);
}

void TFormpf::start()
{
    m_ctx.messages().run(this, [&] {
        // shareCount converts the typed count, and the service decides whether it can start; the
        // window is redrawn whatever the outcome.
        m_plan = m_split.startShares(m_bill, m_adjustment, SplitCheckout::shareCount(m_count->text()));
    });
    showPlan();
}

// The selected row is used only when it holds an unpaid share. Rows match shares by position, and
// the value returned is the share's number, not its row.
int TFormpf::shareToPay() const
{
    const int row = m_shares->currentRow();
    if (row >= 0 && row < m_plan.shares.size() && !m_plan.shares[row].paid)
        return m_plan.shares[row].number;
    return m_plan.nextToPay();
}

void TFormpf::pay()
{
    const int k = shareToPay();
    // Nothing happens before the shares are started or when no share is left to pay.
    if (!m_plan.running || k <= 0)
        return;
    // Share number k sits at index k - 1 of the plan.
    const Decimal amount = m_plan.shares[k - 1].amount;
    Payment p;
    p.settlement = amount;
    p.customerName = QStringLiteral("普通客户");
    switch (m_method->currentIndex()) {
    case Cash: {
        // Nothing typed is the share's amount exactly.
        const QString typed = m_tendered->text().trimmed();
        // For a share of 25, typing "30" pays 30 in cash; after the payment, any change above zero
        // that the payment reports is shown.
        const std::optional<Decimal> cash = typed.isEmpty() ? std::optional<Decimal>(amount) : Decimal::parse(typed);
        if (!cash) {
            m_ctx.messages().info(QStringLiteral("实收现金不是有效的金额，请重新录入。"));
            return;
        }
        p.cash = *cash;
        break;
    }
    // Non-cash methods pay exactly the share's amount and set joint, which also keeps the change
    // message from being shown.
    case BankCard: p.joint = true; p.bankCard = amount; break;
    case CreditCard: p.joint = true; p.creditCard = amount; break;
    case Voucher: p.joint = true; p.voucher = amount; break;
    }
    SharePaid paid;
    const Messages::Outcome done = m_ctx.messages().run(this, [&] { paid = m_split.payShare(m_bill, k, p); },
                                                        QStringLiteral("系统出错，结账失败，请重试。"));
    if (!done) {
        // The table changed or another till finished the shares: what is shown is read again.
        m_ctx.messages().run(this, [&] { m_plan = m_split.shares(m_bill); });
        showPlan();
        return;
    }
    // On success, the plan and the settled bill come from the service's answer rather than from a
    // fresh read.
    m_plan = paid.plan;
    m_settled = paid.bill;
    m_tendered->clear();
    showPlan();
    // A receipt is produced only when a printer was set through setPrinter.
    if (m_print)
        m_print(receipt(paid));
    if (!p.joint && p.change() > Decimal())
        m_ctx.messages().info(QStringLiteral("找零：") + p.change().toString());
    // m_settled holds a bill only when this payment completed the table, and then the window
    // closes as accepted.
    if (m_settled) {
        m_ctx.messages().info(QStringLiteral("结账成功！"));
        accept();
    }
}

// Combines the table's lines and totals with this share's payment and mark. The meal number comes
// from the settled bill when this share completed it, otherwise from the open bill.
BillPrintData TFormpf::receipt(const SharePaid &paid) const
{
    // The table's bill with this share's payment: its own receipt.
    BillPrintData d;
    d.titleKind = BillMark::Settled;
    d.shareMark = shareMark(paid.number, paid.plan.count);
    d.mealNumber = paid.bill ? paid.bill->mealNumber : m_bill.mealNumber;
    d.table = m_bill.table;
    d.cashier = m_ctx.session().op().name;
    d.waiter = m_bill.waiter;
    for (const OrderLine &l : m_bill.shownLines())
        d.lines.append({l.dishName, l.price, l.quantity, l.amount});
    d.amountDue = m_bill.amountDue;
    d.groupBill = m_bill.group;
    const Payment &p = paid.payment;
    d.concession = paid.plan.concession;
    d.settlement = p.settlement;
    d.cashTendered = p.cash;
    d.bankCard = p.bankCard;
    d.creditCard = p.creditCard;
    d.storedValue = p.storedValue;
    d.voucher = p.voucher;
    d.change = p.change();
    d.printedAt = paid.at;
    return d;
}

void TFormpf::refund()
{
    const int row = m_shares->currentRow();
    // Refunds work on the selected row, which must be a paid share; its share number is row + 1.
    if (row < 0 || row >= m_plan.shares.size() || !m_plan.shares[row].paid) {
        m_ctx.messages().info(QStringLiteral("请选择已付款的一份。"));
        return;
    }
    if (!m_ctx.messages().question(QStringLiteral("确认要退还%1的付款吗？").arg(shareMark(row + 1, m_plan.count))))
        return;
    // Approval is asked under the FreeOfCharge kind with a zero amount. Declining or closing the
    // approval window leaves the share paid and the plan unchanged.
    TFormghqx approval(m_ctx, TFormghqx::Kind::FreeOfCharge, Decimal(), this);
    if (approval.exec() != QDialog::Accepted || !approval.approval())
        return;
    m_ctx.messages().run(this, [&] { m_plan = m_split.refundShare(m_bill, row + 1, *approval.approval()); });
    showPlan();
}

void TFormpf::cancelShares()
{
    // The plan is reset and the window closed only when the service dropped the shares; otherwise
    // the window stays as it was.
    if (m_ctx.messages().run(this, [&] { m_split.cancelShares(m_bill); })) {
        m_plan = SharePlan();
        reject();
    }
}

} // namespace cy
