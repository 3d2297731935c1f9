/*
 * Builds and runs the settlement dialog of one party, reading and writing through a SettlementBook
 * picked by m_kind. The constructor lays out four rows: the open-items grid, the entry row, the
 * period row and the records grid. load() resets the dates, ticks and amount, reads the debt and
 * handlers, then lists the items. Clicking an item calls toggle(), which flips the tick on its
 * number in m_ticked and re-proposes the amount. settle() and discount() validate first, then
 * write, and both close the window through finish().
 */
#include "settlementwindow.h"

#include "financewidgets.h"

#include "widgets/amountedit.h"
#include "widgets/footerrow.h"
#include "widgets/tjsfsform.h"

#include "office/payablesservice.h"
#include "office/receivablesservice.h"

#include "core/clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using I = OpenItem;
using R = SettlementRecord;

// Columns of the settlement-records grid; only the party column's caption depends on whether this
// is the payables window.
QList<RecordColumn<R>> recordColumns(bool payables)
{
    return {column("结算日期", 100, &R::date),
            column(payables ? "供货商名称" : "顾客名称", 160, &R::party),
            column("欠款总金额", 100, &R::before, true),
            column("本次结算额", 100, &R::amount, true),
            column("结算余额", 100, &R::after, true),
            column("摘要", 0, &R::remark)};
}

// Shared set-up for the two period fields: a calendar popup and a yyyy-MM-dd display.
QDateEdit *dateField(const char *name, QWidget *parent)
{
    auto *d = formfields::named<QDateEdit>(name, parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace

SettlementWindow::SettlementWindow(AppContext &ctx, DueKind kind, const QString &party, const QString &name, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind), m_party(party)
{
    const bool payables = kind == DueKind::Payables;
    setObjectName(payables ? QStringLiteral("TcwFormyfk") : QStringLiteral("TcwFormysk"));
    setWindowTitle(payables ? QStringLiteral("应付货款结算") : QStringLiteral("应收款结算"));
    auto *v = new QVBoxLayout(this);

    auto *header = formfields::named<QLabel>("partyName", this, name);
    QFont hf = header->font();
    hf.setPointSize(hf.pointSize() + 4);
    hf.setBold(true);
    header->setFont(hf);
    header->setAlignment(Qt::AlignCenter);
    v->addWidget(header);

    // The 选择 cell is computed from m_ticked on every draw, so it shows √ on every listed row whose
    // number is ticked. The footer shows 合计, the row count under 单号 and the amount total.
    QList<RecordColumn<I>> itemColumns{
        RecordColumn<I>{QStringLiteral("选择"), 50, [this](const I &i) { return QVariant(ticked(i) ? QStringLiteral("√") : QString()); }}
            .footed(footerLabel("合计")),
        column("日期", 100, &I::date),
        column("单号", 170, &I::number).footed(footerCount()),
        column("原始单号", 120, &I::source),
        column("金额", 100, &I::amount, true).footed(footerSum(&I::amount)),
        column("摘要", 0, &I::summary)};
    // The source calls book().openItems(m_party) each time the page lists, so it follows m_kind
    // and the party given at construction. Rows are keyed by their ID.
    m_items = std::make_unique<RecordPage<I>>(ctx, this, listSource<I>([this] { return book().openItems(m_party); }),
                                              itemColumns, RecordGridLook{"itemGrid", "itemFooter", 24},
                                              [](const I &i) { return QString::number(i.id); });
    v->addWidget(m_items->view(), 1);
    v->addWidget(m_items->footer());
    // A click on any cell of a row toggles that row's number; there is no separate check box.
    connect(m_items->view(), &QTableView::clicked, this, [this](const QModelIndex &i) { toggle(i.row()); });

    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(payables ? QStringLiteral("应付款：") : QStringLiteral("应收款："), this));
    m_debt = formfields::named<QLabel>("debt", this);
    m_debt->setMinimumWidth(80);
    m_debt->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    entry->addWidget(m_debt);
    entry->addWidget(new QLabel(QStringLiteral("元"), this));
    entry->addSpacing(16);
    entry->addWidget(new QLabel(QStringLiteral("本次结算:"), this));
    m_amount = financewidgets::amountField("amount", this);
    m_amount->setMaximumWidth(110);
    entry->addWidget(m_amount);
    entry->addSpacing(16);
    entry->addWidget(new QLabel(QStringLiteral("经办人："), this));
    m_handler = financewidgets::pickList("handler", {}, this);
    m_handler->setMinimumWidth(110);
    entry->addWidget(m_handler);
    entry->addSpacing(16);
    entry->addWidget(new QLabel(QStringLiteral("备注："), this));
    m_remark = formfields::named<QLineEdit>("remark", this, QStringLiteral("-"));
    entry->addWidget(m_remark, 1);
    formfields::addTools(entry, this,
                         {{"结算", "settle", [this] { settle(); }}, {"优惠", "discount", [this] { discount(); }}}, QSize(72, 30));
    v->addLayout(entry);
    financewidgets::enterOrder({m_amount, m_handler, m_remark});

    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    m_from = dateField("from", this);
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("截止日期："), this));
    m_to = dateField("to", this);
    period->addWidget(m_to);
    formfields::addTools(period, this, {{"结算记录", "showRecords", [this] { showRecords(); }}}, QSize(88, 30));
    period->addStretch();
    v->addLayout(period);

    // The period dates are read when the page lists, not here. Changing them has no effect until
    // showRecords() runs.
    m_records = std::make_unique<RecordPage<R>>(
        ctx, this, listSource<R>([this] { return book().records(m_party, {m_from->date(), m_to->date()}); }),
        recordColumns(payables), RecordGridLook{"recordGrid", "", 24}, [](const R &r) { return QString::number(r.id); });
    v->addWidget(m_records->view(), 1);
    resize(900, 640);
}

SettlementWindow::~SettlementWindow() = default;

// Returns a SettlementBook by value on every call, built from the payables or the receivables
// service according to m_kind.
SettlementBook SettlementWindow::book() const
{
    if (m_kind == DueKind::Payables)
        return m_ctx.service<PayablesService>();
    return m_ctx.service<ReceivablesService>();
}

// Ticks are cleared before the items are listed, so the 选择 column starts empty. If reading the
// debt or the handlers fails, run() returns false and load() stops there, with dates, ticks and
// amount already reset.
bool SettlementWindow::load()
{
    const QDate today = m_ctx.clock().today();
    m_from->setDate(today);
    m_to->setDate(today);
    m_ticked.clear();
    m_amount->setText(QStringLiteral("0"));
    Decimal debt;
    QList<Handler> handlers;
    if (!m_items->run([&] {
            SettlementBook b = book();
            debt = b.debt(m_party);
            handlers = b.handlers();
        }))
        return false;
    m_debt->setText(debt.toString(2));
    financewidgets::setHandlers(m_handler, handlers);
    // With no handlers the combo is left with nothing chosen (index -1).
    m_handler->setCurrentIndex(handlers.isEmpty() ? -1 : 0);
    return m_items->showAll();
}

// A row outside the list gives no item and nothing changes. remove() returns false when the number
// was not ticked, so the same call both unticks and ticks.
void SettlementWindow::toggle(int row)
{
    const I *item = m_items->at(row);
    if (!item)
        return;
    if (!m_ticked.remove(item->number))
        m_ticked.insert(item->number);
    // Example: rows A (number N1, 100), B (N1, -100) and C (N2, 50). Ticking A also ticks B,
    // giving a sum of 0, shown through toPlainString because the set is not empty. Ticking C as
    // well gives 50. Only an empty set gives "0.00".
    Decimal sum;
    for (const I &i : m_items->rows())
        if (ticked(i))
            sum += i.amount;
    // Re-showing the same rows redraws the √ column.
    m_items->show(m_items->rows());
    m_amount->setText(m_ticked.isEmpty() ? QStringLiteral("0.00") : sum.toPlainString());
}

// Collects IDs only from the rows now listed, in list order.
QList<qint64> SettlementWindow::tickedIds() const
{
    QList<qint64> out;
    for (const I &i : m_items->rows())
        if (ticked(i))
            out << i.id;
    return out;
}

// On success the message appears before accept(). On failure the window is rejected with no
// message of its own.
void SettlementWindow::finish(bool done)
{
    if (done) {
        m_ctx.messages().info(QStringLiteral("操作成功。"));
        accept();
    } else {
        reject();
    }
}

// The fields are read once and used for both the check and the settlement. If the check or the
// account read fails, the window stays open.
void SettlementWindow::settle()
{
    const QString amount = m_amount->text();
    const QString handler = financewidgets::handlerNumber(m_handler);
    const QString remark = m_remark->text();
    QStringList accounts;
    if (!m_ctx.messages().run(this, [&] {
            SettlementBook b = book();
            b.checkSettlement(m_party, amount, handler, remark);
            accounts = b.bankAccounts();
        }))
        return;
    // Asked before the transaction begins; a cancel closes the window with nothing written.
    const std::optional<Settlement> to = Tjsfsform::choose(this, m_ctx.messages(), accounts);
    // A cancel here rejects the window before anything is written.
    if (!to) {
        reject();
        return;
    }
    // The ticked IDs are taken after the method is chosen, from the items as listed.
    const QList<qint64> ticks = tickedIds();
    finish(m_ctx.messages().run(
        this, [&] { book().settle(m_party, ticks, amount, handler, remark, *to); }, QStringLiteral("请检查是否录入了非法数据。")));
}

// Same flow as settle() but with no method choice and no ticked rows; only the amount, handler and
// remark go to the book.
void SettlementWindow::discount()
{
    const QString amount = m_amount->text();
    const QString handler = financewidgets::handlerNumber(m_handler);
    const QString remark = m_remark->text();
    if (!m_ctx.messages().run(this, [&] { book().checkDiscount(m_party, amount, handler, remark); }))
        return;
    finish(m_ctx.messages().run(
        this, [&] { book().discount(m_party, amount, handler, remark); }, QStringLiteral("请检查是否录入了非法数据。")));
}

// Lists the records for the party between the dates now in the fields.
void SettlementWindow::showRecords()
{
    m_records->showAll();
}

} // namespace cy
