/*
 * Runs the checkout dialog for one table's bill. The constructor builds every widget once, asks
 * the checkout service for the bill, and calls fill(), which can run again after a split or a part
 * settlement. fill() writes the bill into the labels and turns buttons on or off according to the
 * house options, any shares already running and whether the bill is complete. The typed amounts,
 * the current Adjustment and the member found become a Payment. Each settling path sends it to the
 * service through settling() and then finishSettlement() records the SettledBill.
 * finishSettlement() prints, notifies, and either reloads the rest of a part bill or closes the
 * dialog as accepted.
 */
#include "tsyjzgl.h"

#include "widgets/appcontext.h"

#include "tformfd.h"
#include "tformghqx.h"
#include "tformpf.h"
#include "tformml.h"
#include "tformzk.h"
#include "ui/orderlinemodel.h"

#include "widgets/footerrow.h"
#include "widgets/inputdialog.h"
#include "widgets/keypad.h"
#include "widgets/messages.h"
#include "widgets/numerickeypad.h"
#include "widgets/textkeyboard.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/session.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHash>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace cy {

namespace {

// A read-only amount display: bold, right-aligned, starting at 0.00. The minimum width keeps the
// column from shifting as amounts grow.
QLabel *amountLabel(const QString &name, QWidget *parent, int pixels, const QString &colour)
{
    auto *l = new QLabel(QStringLiteral("0.00"), parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPixelSize(pixels);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(150);
    return l;
}

// A money field starts empty (showing 0.00 greyed), so what the cashier types is the amount, and
// takes digits with at most two decimals.
QLineEdit *moneyField(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(QStringLiteral("0.00"));
    e->setAlignment(Qt::AlignRight);
    e->setMinimumHeight(30);
    // The pattern accepts "", "12", "12.", "12.5" and "12.50", and refuses "12.345" or a minus
    // sign, so a field holds at most two decimals.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(\\.[0-9]{0,2})?")), e));
    return e;
}

// An amount field as typed: empty reads as 0; anything else must be an amount.
std::optional<Decimal> amountOf(const QLineEdit *e)
{
    // Blank or whitespace-only text gives a default Decimal, which the comment above treats as 0.
    // Other text gives whatever Decimal::parse returns, and nullopt means unreadable.
    if (e->text().trimmed().isEmpty())
        return Decimal();
    return Decimal::parse(e->text());
}

// The columns of "消费清单".
QList<OrderLineModel::Column> lineColumns()
{
    using C = OrderLineModel::Column;
    // The order is fixed: fill() writes the footer at indices 0, 2 (菜单名称, which takes the line
    // count) and 8 (合计, which takes the sum). Moving a column moves those totals under the wrong
    // heading.
    return {C::field("台号", 60, &OrderLine::table),
            C::field("菜单编号", 70, &OrderLine::dishCode),
            C::field("菜单名称", 130, &OrderLine::dishName),
            C::field("单位", 50, &OrderLine::unit),
            C::money("单价", 70, &OrderLine::price),
            C::plain("消费数量", 70, &OrderLine::quantity),
            C::plain("退菜数量", 70, &OrderLine::returned),
            C::plain("计数", 50, &OrderLine::countQuantity),
            C::money("合计", 80, &OrderLine::amount),
            C::field("服务员", 70, &OrderLine::waiterName),
            C::flag("赠送", 50, &OrderLine::gift)};
}

} // namespace

// build() must come first, because both fill() and the failure path write into its widgets.
Tsyjzgl::Tsyjzgl(AppContext &ctx, const QString &table, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_checkout(ctx.service<CheckoutService>())
{
    setWindowTitle(QStringLiteral("结账"));
    setObjectName(QStringLiteral("Tsyjzgl"));
    build();
    // A bill that cannot be read is a database failure, told as one; nothing can be paid then.
    m_failed = !m_ctx.messages().run([&] { m_bill = m_checkout.prepare(table); });
    // After a failed read the window still opens on an empty bill that carries only the table.
    // m_failed then stops the share lookup, keeps 分单 disabled and holds back the incomplete-bill
    // notice, since the failure has already been told.
    if (m_failed) {
        m_bill = Bill();
        m_bill.table = table;
    }
    fill();
}

// Creates widgets only and reads nothing from the bill, because fill() refills the same widgets
// each time the bill changes.
void Tsyjzgl::build()
{
    auto *outer = new QVBoxLayout(this);

    // The bill's identity.
    auto *head = new QHBoxLayout;
    m_billNumber = new QLabel(this);
    m_billNumber->setObjectName(QStringLiteral("billNumber"));
    m_tableLabel = new QLabel(this);
    m_tableLabel->setObjectName(QStringLiteral("table"));
    m_waiter = new QLabel(this);
    m_waiter->setObjectName(QStringLiteral("waiter"));
    m_meal = new QLabel(this);
    m_meal->setObjectName(QStringLiteral("meal"));
    // Each caption is followed by its bold value label and a 16-pixel gap, and all four share one
    // row.
    for (const auto &[caption, label] : QList<std::pair<QString, QLabel *>>{{QStringLiteral("结账单号："), m_billNumber},
                                                                            {QStringLiteral("台号："), m_tableLabel},
                                                                            {QStringLiteral("服务员："), m_waiter},
                                                                            {QStringLiteral("餐号："), m_meal}}) {
        head->addWidget(new QLabel(caption, this));
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        head->addWidget(label);
        head->addSpacing(16);
    }
    head->addStretch();
    outer->addLayout(head);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;

    // Amounts.
    auto *amounts = new QGroupBox(this);
    auto *ag = new QGridLayout(amounts);
    m_due = amountLabel(QStringLiteral("due"), amounts, 26, QStringLiteral("#c00000"));
    m_settlementLabel = amountLabel(QStringLiteral("settlement"), amounts, 26, QStringLiteral("#1d3c6e"));
    m_concession = amountLabel(QStringLiteral("concession"), amounts, 18, QStringLiteral("#555555"));
    m_change = amountLabel(QStringLiteral("change"), amounts, 26, QStringLiteral("#0a7a2a"));
    ag->addWidget(new QLabel(QStringLiteral("应收金额："), amounts), 0, 0);
    ag->addWidget(m_due, 0, 1);
    ag->addWidget(new QLabel(QStringLiteral("结算金额："), amounts), 0, 2);
    ag->addWidget(m_settlementLabel, 0, 3);
    ag->addWidget(new QLabel(QStringLiteral("优惠："), amounts), 1, 0);
    ag->addWidget(m_concession, 1, 1);
    ag->addWidget(new QLabel(QStringLiteral("找零："), amounts), 1, 2);
    ag->addWidget(m_change, 1, 3);
    // The top-up to the minimum charge, in the amount due, said before the cashier settles.
    m_minimum = new QLabel(amounts);
    m_minimum->setObjectName(QStringLiteral("minimumTopUp"));
    m_minimum->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_minimum->hide();
    ag->addWidget(m_minimum, 2, 0, 1, 4);
    // Shares of the bill already running: the rest is paid share by share under "分单".
    m_sharesNote = new QLabel(amounts);
    m_sharesNote->setObjectName(QStringLiteral("sharesNote"));
    m_sharesNote->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    m_sharesNote->hide();
    ag->addWidget(m_sharesNote, 3, 0, 1, 4);
    left->addWidget(amounts);

    // Payment.
    m_payArea = new QGroupBox(QStringLiteral("付款操作"), this);
    m_payArea->setObjectName(QStringLiteral("payArea"));
    auto *pg = new QGridLayout(m_payArea);
    m_cash = moneyField(QStringLiteral("cash"), m_payArea);
    QFont big = m_cash->font();
    big.setPixelSize(20);
    big.setBold(true);
    m_cash->setFont(big);
    m_bank = moneyField(QStringLiteral("bankCard"), m_payArea);
    m_credit = moneyField(QStringLiteral("creditCard"), m_payArea);
    m_stored = moneyField(QStringLiteral("storedValue"), m_payArea);
    m_voucher = moneyField(QStringLiteral("voucher"), m_payArea);
    m_invoice = new QLineEdit(m_payArea);
    m_invoice->setObjectName(QStringLiteral("invoiceAmount"));
    m_invoice->setMaxLength(30);
    // Without the member box these fields show the plain-customer text. setMember(false) puts the
    // same text back, and with the box checked m_customer holds the member number instead.
    m_customer = new QLineEdit(QStringLiteral("普通客户"), m_payArea);
    m_customer->setObjectName(QStringLiteral("customer"));
    m_name = new QLineEdit(QStringLiteral("普通客户"), m_payArea);
    m_name->setObjectName(QStringLiteral("name"));
    m_cardType = new QLabel(m_payArea);
    m_cardType->setObjectName(QStringLiteral("cardType"));
    m_balanceLabel = new QLabel(QStringLiteral("0.00"), m_payArea);
    m_balanceLabel->setObjectName(QStringLiteral("balance"));
    m_customerCaption = new QLabel(QStringLiteral("客户："), m_payArea);
    m_invoiceCaption = new QLabel(QStringLiteral("发票金额："), m_payArea);
    // The row++ on the last widget of each row moves the next pair down one grid row.
    int row = 0;
    pg->addWidget(new QLabel(QStringLiteral("实收现金："), m_payArea), row, 0);
    pg->addWidget(m_cash, row++, 1, 1, 3);
    pg->addWidget(new QLabel(QStringLiteral("银行卡："), m_payArea), row, 0);
    pg->addWidget(m_bank, row, 1);
    pg->addWidget(new QLabel(QStringLiteral("信用卡："), m_payArea), row, 2);
    pg->addWidget(m_credit, row++, 3);
    pg->addWidget(new QLabel(QStringLiteral("储值卡："), m_payArea), row, 0);
    pg->addWidget(m_stored, row, 1);
    pg->addWidget(new QLabel(QStringLiteral("代金卷："), m_payArea), row, 2);
    pg->addWidget(m_voucher, row++, 3);
    pg->addWidget(m_customerCaption, row, 0);
    pg->addWidget(m_customer, row, 1);
    pg->addWidget(new QLabel(QStringLiteral("名称："), m_payArea), row, 2);
    // The customer on credit is typed on the on-screen keyboard at a till without keys.
    pg->addWidget(keyboardField(m_name), row++, 3);
    pg->addWidget(new QLabel(QStringLiteral("会员卡类型："), m_payArea), row, 0);
    pg->addWidget(m_cardType, row, 1);
    pg->addWidget(new QLabel(QStringLiteral("储值余额："), m_payArea), row, 2);
    pg->addWidget(m_balanceLabel, row++, 3);
    pg->addWidget(m_invoiceCaption, row, 0);
    pg->addWidget(m_invoice, row++, 1);
    auto *toggles = new QHBoxLayout;
    m_jointBox = new QCheckBox(QStringLiteral("是否联合结账"), m_payArea);
    m_jointBox->setObjectName(QStringLiteral("joint"));
    m_invoiceBox = new QCheckBox(QStringLiteral("是否开发票"), m_payArea);
    m_invoiceBox->setObjectName(QStringLiteral("invoice"));
    m_memberBox = new QCheckBox(QStringLiteral("是否会员"), m_payArea);
    m_memberBox->setObjectName(QStringLiteral("member"));
    for (QCheckBox *b : {m_jointBox, m_invoiceBox, m_memberBox})
        toggles->addWidget(b);
    pg->addLayout(toggles, row++, 0, 1, 4);
    m_autoPrint = new QCheckBox(QStringLiteral("结账后自动打印账单"), m_payArea);
    m_autoPrint->setObjectName(QStringLiteral("autoPrint"));
    // Checked by default. settle() and settleOnCredit() pass its state to finishSettlement(),
    // while settleFree() never prints automatically.
    m_autoPrint->setChecked(true);
    pg->addWidget(m_autoPrint, row++, 0, 1, 4);
    left->addWidget(m_payArea);
    body->addLayout(left, 1);

    // Keypad and the buttons.
    auto *right = new QVBoxLayout;
    // Cash is the keypad's first target, and eventFilter() moves it to whichever watched field
    // gains focus.
    m_keys = new Keypad(this, QSize(62, 44));
    m_keys->setObjectName(QStringLiteral("keypad"));
    m_keys->setTarget(m_cash);
    right->addWidget(m_keys);
    auto *bg = new QGridLayout;
    auto makeButton = [&](const QString &text, const QString &name, int r, int c) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setMinimumSize(92, 40);
        bg->addWidget(b, r, c);
        return b;
    };
    // The 结账 and 优惠/抹零 buttons are local here. fill() finds them again by their object names
    // "settle" and "roundOff", so renaming either silently stops them being disabled.
    auto *settleButton = makeButton(QStringLiteral("结 账"), QStringLiteral("settle"), 0, 0);
    m_credit_ = makeButton(QStringLiteral("挂 账"), QStringLiteral("credit"), 0, 1);
    m_free = makeButton(QStringLiteral("免 单"), QStringLiteral("free"), 1, 0);
    m_discount = makeButton(QStringLiteral("折 扣"), QStringLiteral("discount"), 1, 1);
    auto *roundOff = makeButton(QStringLiteral("优惠 / 抹零"), QStringLiteral("roundOff"), 2, 0);
    auto *print = makeButton(QStringLiteral("打 单"), QStringLiteral("print"), 2, 1);
    auto *lines = makeButton(QStringLiteral("账单"), QStringLiteral("showLines"), 3, 0);
    // fill() keeps only "close" and "showLines" usable on an incomplete bill, so these two object
    // names must stay as they are.
    auto *close = makeButton(QStringLiteral("返 回"), QStringLiteral("close"), 3, 1);
    m_split = makeButton(QStringLiteral("分单"), QStringLiteral("split"), 4, 0);
    QFont sf = settleButton->font();
    sf.setBold(true);
    settleButton->setFont(sf);
    right->addLayout(bg);
    right->addStretch();
    body->addLayout(right);
    outer->addLayout(body);

    // The bill's lines, shown on demand.
    m_linesPanel = new QGroupBox(QStringLiteral("消费清单"), this);
    m_linesPanel->setObjectName(QStringLiteral("linesPanel"));
    auto *lh = new QHBoxLayout(m_linesPanel);
    m_group = new QTreeWidget(m_linesPanel);
    m_group->setObjectName(QStringLiteral("group"));
    m_group->setHeaderLabel(QStringLiteral("关联台号"));
    m_group->setFixedWidth(110);
    lh->addWidget(m_group);
    auto *gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(0);
    m_lines = new QTableView(m_linesPanel);
    m_lines->setObjectName(QStringLiteral("lines"));
    m_lines->setMinimumHeight(240); // several lines, not one, when the panel opens
    m_linesFooter = new FooterRow(m_lines, m_linesPanel);
    m_linesFooter->setObjectName(QStringLiteral("linesFooter"));
    m_linesFooter->setColours(QColor(0xff, 0xff, 0x80), Qt::black);
    m_lineModel = new OrderLineModel(lineColumns(), this);
    m_lineModel->showIn(m_lines, m_linesFooter);
    gridColumn->addWidget(m_lines, 1);
    gridColumn->addWidget(m_linesFooter);
    lh->addLayout(gridColumn, 1);
    m_linesPanel->hide();
    outer->addWidget(m_linesPanel, 1);

    // Which field the keypad types into: the last of these that had the focus.
    for (QLineEdit *e : {m_cash, m_invoice, m_customer, m_bank, m_credit, m_stored, m_voucher})
        e->installEventFilter(this);

    connect(settleButton, &QPushButton::clicked, this, &Tsyjzgl::settle);
    connect(m_credit_, &QPushButton::clicked, this, &Tsyjzgl::settleOnCredit);
    connect(m_free, &QPushButton::clicked, this, &Tsyjzgl::settleFree);
    connect(m_discount, &QPushButton::clicked, this, &Tsyjzgl::openDiscount);
    connect(roundOff, &QPushButton::clicked, this, &Tsyjzgl::openRoundOff);
    connect(print, &QPushButton::clicked, this, &Tsyjzgl::printNow);
    connect(m_split, &QPushButton::clicked, this, &Tsyjzgl::splitBill);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The window maximizes before the lines panel is toggled, which leaves room for the panel with
    // its 240-pixel minimum.
    connect(lines, &QPushButton::clicked, this, [this] {
        showMaximized();
        m_linesPanel->setVisible(!m_linesPanel->isVisible());
    });
    connect(m_jointBox, &QCheckBox::toggled, this, &Tsyjzgl::setJoint);
    connect(m_invoiceBox, &QCheckBox::toggled, this, &Tsyjzgl::setInvoice);
    connect(m_memberBox, &QCheckBox::toggled, this, &Tsyjzgl::setMember);
    // Only the tender fields change the change. The invoice and customer fields are left out.
    for (QLineEdit *e : {m_cash, m_bank, m_credit, m_stored, m_voucher})
        connect(e, &QLineEdit::textChanged, this, &Tsyjzgl::updateChange);
    // textEdited fires on the operator's own edits but not on setText(), so the clearing and
    // presetting in setMember() start no member lookup. The keypad's typed signal covers digits
    // entered through the keypad while it is aimed at the customer field.
    connect(m_customer, &QLineEdit::textEdited, this, &Tsyjzgl::memberNumberChanged);
    connect(m_keys, &Keypad::typed, this, [this] {
        if (m_keys->target() == m_customer)
            memberNumberChanged();
    });
}

// Events are never swallowed: after retargeting the keypad, the base filter's result is always
// returned.
bool Tsyjzgl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto *e = qobject_cast<QLineEdit *>(watched)) {
            m_keys->setTarget(e);
            // An amount already there (a preset stored value) is replaced by what is typed next,
            // never added to.
            if (e != m_customer && e != m_name)
                QTimer::singleShot(0, e, [e] { e->selectAll(); });
        }
    return QDialog::eventFilter(watched, event);
}

// Runs at start, after a split by dishes, after a share window closes without settling, and after
// a part is settled. Each time it resets the adjustment, the joint and invoice toggles, and the
// enabled state of every control for the current m_bill.
void Tsyjzgl::fill()
{
    CheckoutOptions options;
    // If the options cannot be read, the default CheckoutOptions decides which of 折扣, 挂账 and 免单
    // are enabled.
    m_ctx.messages().run([&] { options = m_checkout.options(); });
    m_discount->setEnabled(options.discount);
    m_credit_->setEnabled(options.credit);
    m_free->setEnabled(options.free);

    m_tableLabel->setText(m_bill.table);
    m_billNumber->setText(m_bill.billNumber);
    m_waiter->setText(m_bill.waiter);
    m_meal->setText(m_bill.mealNumber);
    // Due and settlement start equal, because the adjustment is reset just below and any earlier
    // discount or round-off no longer applies to this bill.
    m_due->setText(m_bill.amountDueText());
    m_settlementLabel->setText(m_bill.amountDueText());
    m_minimum->setVisible(m_bill.minimumTopUp > Decimal());
    m_minimum->setText(Bill::minimumChargeName() + QStringLiteral("：") + m_bill.minimumTopUp.toString());
    m_adjustment = CheckoutService::noAdjustment(m_bill);
    // The cashier line is added only once, although fill() may run many times.
    if (!findChild<QLabel *>(QStringLiteral("cashier"))) {
        auto *cashier = new QLabel(QStringLiteral("收银员：") + m_ctx.session().op().name, this);
        cashier->setObjectName(QStringLiteral("cashier"));
        layout()->addWidget(cashier);
    }

    // The tree is rebuilt on every fill. The main table is the root, marked 主台, and it is skipped
    // among the children so it does not appear twice.
    m_group->clear();
    m_group->setVisible(m_bill.group);
    if (m_bill.group) {
        auto *root = new QTreeWidgetItem(m_group, {m_bill.mainTable + QStringLiteral("主台")});
        for (const QString &t : m_bill.groupTables)
            if (t != m_bill.mainTable)
                root->addChild(new QTreeWidgetItem({t}));
        m_group->expandAll();
    }
    // The minimum charge's top-up, when the house counts it, shows as a line of the bill.
    const QList<OrderLine> shown = m_bill.shownLines();
    m_lineModel->setLines(shown);
    Decimal sum;
    for (const OrderLine &l : shown)
        sum += l.amount;
    // The footer has one slot per column. For example, three lines of 10.00, 20.50 and 5.00 put
    // "3" under 菜单名称 and the sum of 35.50 under 合计.
    QStringList footer(m_lineModel->columnCount());
    footer[0] = QStringLiteral("合计：");
    footer[2] = QString::number(shown.size());
    footer[8] = sum.toString();
    m_linesFooter->setTexts(footer);
    // Both toggles go off. If a box was checked, its toggled signal runs the body that disables,
    // clears or hides the fields.
    setJoint(false);
    setInvoice(false);
    // Shares paid before (on this till or another) are money taken: the bill goes on in shares.
    SharePlan plan;
    // Only a whole bill that was read successfully is looked up for running shares. A part bill or
    // a failed read keeps the default plan.
    if (!m_failed && !m_bill.isPart())
        m_ctx.messages().run([&] { plan = m_ctx.service<SplitCheckout>().shares(m_bill); });
    m_sharesRunning = plan.running;
    m_sharesNote->setVisible(plan.running);
    if (plan.running)
        m_sharesNote->setText(QStringLiteral("分份结账：已付 %1/%2 份，待付 %3")
                                  .arg(plan.paidCount())
                                  .arg(plan.count)
                                  .arg(plan.remaining().toString()));
    // 分单 is open for a readable whole bill, either to continue shares that have started or to
    // begin a split that SplitCheckout allows.
    m_split->setEnabled(!m_failed && !m_bill.isPart() && (plan.running || SplitCheckout::canSplit(m_bill)));
    // While shares are running, the rest can be paid only share by share. Payment fields and every
    // settling button are off, leaving 分单, 打单, 账单 and 返回.
    m_payArea->setEnabled(!plan.running);
    for (QPushButton *b : {m_credit_, m_free, m_discount, findChild<QPushButton *>(QStringLiteral("settle")),
                           findChild<QPushButton *>(QStringLiteral("roundOff"))})
        if (plan.running)
            b->setEnabled(false);
    // An incomplete bill can be looked at and closed, but nothing else, not even split or print.
    if (!m_bill.complete) {
        m_payArea->setEnabled(false);
        for (auto *b : findChildren<QPushButton *>())
            if (b->objectName() != QLatin1String("close") && b->objectName() != QLatin1String("showLines"))
                b->setEnabled(false);
        if (!m_failed)
            m_ctx.messages().info(QStringLiteral("该单有未完成项目不能结账。"));
    }
    // Brings the change label in line with the fields as they now stand.
    updateChange();
}

// Builds the Payment from the current adjustment and the fields. Tender fields are read only when
// joint checkout is on, and the invoice amount only when invoicing. The first unreadable field
// throws a FieldError carrying that field's object name, checked in order: cash, then the joint
// fields, then the invoice.
Payment Tsyjzgl::payment() const
{
    auto amount = [](const QLineEdit *e, const QString &caption) {
        const auto v = amountOf(e);
        if (!v)
            throw FieldError(QStringLiteral("%1不是有效的金额，请重新录入。").arg(caption), e->objectName());
        return *v;
    };
    Payment p;
    p.adjustment = m_adjustment;
    p.settlement = m_adjustment.settlement();
    p.concession = m_adjustment.concession();
    p.cash = amount(m_cash, QStringLiteral("实收现金"));
    p.joint = m_jointBox->isChecked();
    if (p.joint) {
        p.bankCard = amount(m_bank, QStringLiteral("银行卡"));
        p.creditCard = amount(m_credit, QStringLiteral("信用卡"));
        p.storedValue = amount(m_stored, QStringLiteral("储值卡"));
        p.voucher = amount(m_voucher, QStringLiteral("代金卷"));
    }
    p.invoice = m_invoiceBox->isChecked();
    p.invoiceAmount = p.invoice ? amount(m_invoice, QStringLiteral("发票金额")) : Decimal();
    p.member = m_memberBox->isChecked();
    p.memberNumber = m_customer->text().trimmed();
    p.customerName = m_name->text().trimmed();
    // The member's balance counts only with the member box checked. A refused card has already set
    // m_balance to zero.
    p.memberBalance = p.member ? m_balance : Decimal();
    return p;
}

// Checks the same fields payment() reads, under the same toggles, and returns nullopt instead of
// throwing. The two lists must stay alike, or updateChange() and printData() could hit the
// exception.
std::optional<Payment> Tsyjzgl::readablePayment() const
{
    QList<const QLineEdit *> used = {m_cash};
    if (m_jointBox->isChecked())
        used << m_bank << m_credit << m_stored << m_voucher;
    if (m_invoiceBox->isChecked())
        used << m_invoice;
    for (const QLineEdit *e : std::as_const(used))
        if (!amountOf(e))
            return std::nullopt;
    return payment();
}

// payment() run under settling(), so an unreadable field is reported and the window stays open on
// it. The result is nullopt when the payment could not be read.
std::optional<Payment> Tsyjzgl::checkedPayment()
{
    std::optional<Payment> p;
    settling([&] { p = payment(); });
    return p;
}

void Tsyjzgl::updateChange()
{
    // No change before any cash is entered: the amount still owed is not change.
    if (m_cash->text().trimmed().isEmpty()) {
        m_change->setText(Decimal().toString());
        return;
    }
    // A field that cannot be read as an amount leaves the change as it was; settling refuses it.
    if (const std::optional<Payment> p = readablePayment())
        m_change->setText(p->change().toString());
}

// Called with the result of the discount or round-off window. The invoice amount follows the new
// settlement when invoicing is on, but a stored-value amount preset by setJoint() keeps its value.
void Tsyjzgl::applyAdjustment(const Adjustment &a)
{
    m_adjustment = a;
    m_settlementLabel->setText(a.settlement().toString());
    m_concession->setText(a.concession().toString());
    if (m_invoiceBox->isChecked())
        m_invoice->setText(a.settlement().toString());
    updateChange();
}

void Tsyjzgl::setMember(bool on)
{
    // Unlike setJoint(), this does not return after setChecked(). The re-entered call and this one
    // both run the body, and both leave the same state.
    if (m_memberBox->isChecked() != on)
        m_memberBox->setChecked(on); // comes back here through the toggle
    // Any card found before is dropped and the balance goes to zero in both branches, so an
    // earlier member's balance can never pay after the box changes.
    m_member.reset();
    m_cardType->setStyleSheet(QString());
    if (on) {
        m_customerCaption->setText(QStringLiteral("会员编号:"));
        m_customer->clear();
        m_name->clear();
        m_cardType->clear();
        m_balance = Decimal();
        m_balanceLabel->setText(m_balance.toString());
        m_customer->setFocus();
    } else {
        m_customerCaption->setText(QStringLiteral("客户:"));
        m_customer->setText(QStringLiteral("普通客户"));
        m_name->setText(QStringLiteral("普通客户"));
        m_cardType->clear();
        m_balance = Decimal();
        m_balanceLabel->setText(m_balance.toString());
    }
}

void Tsyjzgl::memberNumberChanged()
{
    // A plain customer never takes the joint tenders, so editing the customer name switches joint
    // checkout off.
    if (!m_memberBox->isChecked()) {
        setJoint(false);
        return;
    }
    // A lookup runs on every edit. If it finds nothing, the name, card type and balance keep what
    // they last showed, and joint checkout still goes on below.
    m_ctx.messages().run(this, [&] { m_member = m_checkout.findMember(m_customer->text()); });
    if (m_member) {
        m_name->setText(m_member->name);
        // A card that pays nothing says why where its type would show, and offers no balance.
        m_cardType->setText(m_member->refusal.isEmpty() ? m_member->cardType : m_member->refusal);
        m_cardType->setStyleSheet(m_member->refusal.isEmpty() ? QString() : QStringLiteral("color: red;"));
        // A refused card offers no balance, so setJoint() presets stored value to min(settlement,
        // 0), which is 0.
        m_balance = m_member->refusal.isEmpty() ? m_member->balance : Decimal();
        m_balanceLabel->setText(m_balance.toString());
    }
    // With the box already checked, this runs the body directly. The stored-value preset is
    // therefore renewed after every lookup.
    setJoint(true);
}

void Tsyjzgl::setJoint(bool on)
{
    // setChecked() emits toggled, which calls this again with matching states, and that call does
    // the work. Returning here keeps the body from running twice.
    if (m_jointBox->isChecked() != on) {
        m_jointBox->setChecked(on);
        return; // the toggle comes back here
    }
    for (QLineEdit *e : {m_bank, m_credit, m_stored, m_voucher}) {
        e->setEnabled(on);
        // Turning joint off empties the tender fields, so no amount from before counts once they
        // are read again.
        if (!on)
            e->clear();
    }
    if (on && m_memberBox->isChecked())
        m_stored->setText(std::min(m_adjustment.settlement(), m_balance).toString());
    updateChange();
}

void Tsyjzgl::setInvoice(bool on)
{
    if (m_invoiceBox->isChecked() != on) {
        m_invoiceBox->setChecked(on);
        return;
    }
    // Hiding keeps the typed amount, but payment() ignores it while the box is unchecked.
    m_invoiceCaption->setVisible(on);
    m_invoice->setVisible(on);
    if (on)
        m_invoice->setText(m_adjustment.settlement().toString());
}

void Tsyjzgl::openDiscount()
{
    // The discount window starts from the current adjustment. The round-off window below is given
    // only the bill.
    TFormzk window(m_ctx, m_bill, m_adjustment, this);
    if (window.exec() == QDialog::Accepted)
        applyAdjustment(window.result());
}

void Tsyjzgl::openRoundOff()
{
    TFormml window(m_ctx, m_bill, this);
    if (window.exec() == QDialog::Accepted)
        applyAdjustment(window.result());
}

// Gathers what a printed bill shows. The title mark and the meal number reflect a settlement once
// there has been one.
BillPrintData Tsyjzgl::printData() const
{
    BillPrintData d;
    d.titleKind = m_ctx.session().settlementMark();
    d.mealNumber = m_settled ? m_settled->mealNumber : m_bill.mealNumber;
    d.table = m_bill.table;
    d.cashier = m_ctx.session().op().name;
    d.waiter = m_bill.waiter;
    for (const OrderLine &l : m_bill.shownLines())
        d.lines.append({l.dishName, l.price, l.quantity, l.amount});
    d.amountDue = m_bill.amountDue;
    d.groupBill = m_bill.group;
    // After a settlement exactly what was settled; before it what the fields say now.
    Payment p;
    // The amounts come from the settled payment first, then from readable fields, and last from
    // the adjustment alone, with no cash or tenders. A print request with a half-typed amount
    // still prints.
    if (m_settled) {
        p = m_settled->payment;
    } else if (const std::optional<Payment> typed = readablePayment()) {
        p = *typed;
    } else {
        p.adjustment = m_adjustment;
        p.settlement = m_adjustment.settlement();
        p.concession = m_adjustment.concession();
    }
    d.concession = p.concession;
    d.settlement = p.settlement;
    d.cashTendered = p.cash;
    if (p.joint) {
        d.bankCard = p.bankCard;
        d.creditCard = p.creditCard;
        d.storedValue = p.storedValue;
        d.voucher = p.voucher;
    }
    d.change = p.change();
    if (m_settled && m_settled->kind == SettlementKind::Credit) {
        d.onCredit = true;
        d.creditCustomer = p.customerName;
    }
    d.printedAt = m_ctx.clock().now();
    return d;
}

void Tsyjzgl::printNow()
{
    // Nothing prints until a print callback has been given.
    if (m_print)
        m_print(printData());
}

bool Tsyjzgl::settling(const std::function<void()> &operation)
{
    // The returned Outcome reads as true when the operation succeeded. The fixed text is what is
    // shown for failures that carry no message of their own.
    const Messages::Outcome done = m_ctx.messages().run(this, operation, QStringLiteral("系统出错，结账失败，请重试。"));
    // A refusal naming a field keeps the window on it. Any other refusal (another till settled or
    // changed the table, a right is missing) means the bill shown here is no longer the one to
    // settle.
    if (done.failure<UserError>() && !done.failure<FieldError>())
        reject();
    return done;
}

// m_settled is set before printNow(), so the printout shows the settled payment and the new meal
// number rather than the fields.
void Tsyjzgl::finishSettlement(const SettledBill &s, bool print)
{
    m_settled = s;
    m_billNumber->setText(s.billNumber);
    m_meal->setText(s.mealNumber);
    if (print)
        printNow();
    if (m_onSettled)
        m_onSettled(s);
    // For a part bill, the window stays open and reloads the rest of the table's bill.
    if (m_bill.isPart()) {
        // The rest stays on the table, to settle here in the same way.
        m_ctx.messages().info(QStringLiteral("结账成功！"));
        reloadAfterPart();
        return;
    }
    // Hidden before the success box, so the box does not appear over a checkout that is already
    // finished.
    hide();
    m_ctx.messages().info(QStringLiteral("结账成功！"));
    accept();
}

void Tsyjzgl::splitBill()
{
    // Once shares are running, 分单 goes straight back to the share window without asking again.
    if (m_sharesRunning) {
        splitInShares();
        return;
    }
    QDialog ask(this);
    ask.setWindowTitle(QStringLiteral("分单"));
    ask.setObjectName(QStringLiteral("splitWay"));
    auto *row = new QHBoxLayout(&ask);
    auto *byDishes = new QPushButton(QStringLiteral("按菜品分单"), &ask);
    byDishes->setObjectName(QStringLiteral("byDishes"));
    auto *byShares = new QPushButton(QStringLiteral("平分"), &ask);
    byShares->setObjectName(QStringLiteral("byShares"));
    for (QPushButton *b : {byDishes, byShares}) {
        b->setMinimumSize(120, 50);
        row->addWidget(b);
    }
    connect(byDishes, &QPushButton::clicked, &ask, [&ask] { ask.done(1); });
    connect(byShares, &QPushButton::clicked, &ask, [&ask] { ask.done(2); });
    // Closing the question without choosing returns 0, and nothing is split.
    const int way = ask.exec();
    if (way == 1)
        splitByDishes();
    else if (way == 2)
        splitInShares();
}

void Tsyjzgl::splitByDishes()
{
    TFormfd window(m_ctx, m_bill, this);
    if (window.exec() != QDialog::Accepted)
        return;
    // The chosen part becomes the bill shown here. As a part it cannot be split again, and
    // settling it makes finishSettlement() reload the rest.
    m_bill = window.part();
    m_cash->clear();
    fill();
}

void Tsyjzgl::splitInShares()
{
    // The share window receives the same print callback, so it can print each share.
    TFormpf window(m_ctx, m_bill, m_adjustment, this);
    window.setPrinter(m_print);
    window.exec();
    // When the shares have paid the whole bill, this window closes as accepted. Otherwise fill()
    // shows how many shares remain.
    if (const auto &s = window.settledBill()) {
        m_settled = *s;
        m_ctx.session().setSettlementMark(BillMark::Settled);
        accept();
        return;
    }
    fill();
}

void Tsyjzgl::reloadAfterPart()
{
    // Clearing m_settled makes printing read the fields again. Unchecking the member box resets
    // the customer fields through its toggle.
    m_settled.reset();
    m_memberBox->setChecked(false);
    m_cash->clear();
    m_failed = !m_ctx.messages().run([&] { m_bill = m_checkout.prepare(m_bill.table); });
    if (m_failed) {
        reject();
        return;
    }
    // Reset here because fill() does not write the concession label.
    m_concession->setText(Decimal().toString());
    fill();
}

void Tsyjzgl::settle()
{
    auto p = checkedPayment();
    // A payment that cannot be read, or that the service's checks refuse, ends here with nothing
    // settled.
    if (!p || !settling([&] { CheckoutService::checkPayment(*p); }))
        return;
    // Stored value of a card with a password: the member types it on a keypad; the checkout
    // service compares it.
    if (p->member && p->joint && p->storedValue > Decimal() && m_member && m_member->hasPassword
        && m_member->number == p->memberNumber) {
        NumericKeypad keypad(QStringLiteral("会员卡密码"), this);
        keypad.setObjectName(QStringLiteral("memberPassword"));
        keypad.field()->setEchoMode(QLineEdit::Password);
        // Cancelling the password keypad settles nothing.
        if (keypad.exec() != QDialog::Accepted)
            return;
        p->memberPassword = keypad.text();
    }
    SettledBill s;
    if (!settling([&] { s = m_checkout.settle(m_bill, *p); }))
        return;
    // The session's mark is set before printing, so the printed title shows the bill as settled.
    m_ctx.session().setSettlementMark(BillMark::Settled);
    finishSettlement(s, m_autoPrint->isChecked());
}

void Tsyjzgl::settleOnCredit()
{
    // The cashier confirms before anything is read or checked.
    if (!m_ctx.messages().question(QStringLiteral("确认要挂账吗？")))
        return;
    const auto p = checkedPayment();
    if (!p)
        return;
    if (p->customerName.isEmpty()) {
        m_ctx.messages().info(QStringLiteral("客户姓名不能为空。"));
        m_name->setFocus();
        return;
    }
    // Asked before the settlement begins: no window stays open while a transaction is.
    QString contact;
    // given reports whether the cashier confirmed the contact box. Both it and the text go to the
    // service.
    const bool given = InputDialog::ask(this, QStringLiteral("备注"), QStringLiteral("请输入该客户的联系方式。"), contact);
    SettledBill s;
    if (!settling([&] { s = m_checkout.settleOnCredit(m_bill, *p, contact, given); }))
        return;
    // A credit settlement is marked as such, and printData() then adds the credit customer's name.
    m_ctx.session().setSettlementMark(BillMark::Credit);
    finishSettlement(s, m_autoPrint->isChecked());
}

void Tsyjzgl::settleFree()
{
    const auto p = checkedPayment();
    if (!p)
        return;
    // A free bill needs an approval from the approval window. Cancelling it, or accepting without
    // an approval, settles nothing.
    TFormghqx approval(m_ctx, TFormghqx::Kind::FreeOfCharge, Decimal(), this);
    if (approval.exec() != QDialog::Accepted || !approval.approval())
        return;
    SettledBill s;
    if (settling([&] { s = m_checkout.settleFree(m_bill, *p, *approval.approval()); }))
        finishSettlement(s, false);
}

} // namespace cy
