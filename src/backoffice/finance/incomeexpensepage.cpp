/*
 * Builds one entry page for either ledger kind: a form above a list of that kind's entries. The
 * kind picks the heading, the object names, the first two column titles, the item search dialog
 * and the argument of every service call. load fills the form and the list, and save writes
 * through the service, then refreshes the number and the list.
 */
#include "incomeexpensepage.h"

#include "financewidgets.h"
#include "tcwformzccx.h"

#include "widgets/amountedit.h"
#include "widgets/footerrow.h"

#include "core/clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace cy {

namespace {

using E = LedgerEntry;

// The footer shows 合计 under the number, the row count under the item and the sum of amounts under
// 金额.
QList<RecordColumn<E>> columns(bool income)
{
    return {column(income ? "收入编号" : "支出编号", 130, &E::number).footed(footerLabel("合计")),
            column(income ? "收入项目" : "支出项目", 120, &E::item).footed(footerCount()),
            column("金额", 90, &E::amount, true).footed(footerSum(&E::amount)),
            column("往来方", 120, &E::counterpart),
            column("经办人", 70, &E::handler),
            column("摘要", 160, &E::summary),
            column("日期", 90, &E::date)};
}

} // namespace

IncomeExpensePage::IncomeExpensePage(AppContext &ctx, LedgerKind kind, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_kind(kind)
{
    const bool income = kind == LedgerKind::Income;
    setObjectName(income ? QStringLiteral("incomePage") : QStringLiteral("expensePage"));
    auto *v = new QVBoxLayout(this);

    auto *heading = new QLabel(income ? QStringLiteral("其它现金收入") : QStringLiteral("费用现金支出"), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 6);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setAlignment(Qt::AlignCenter);
    v->addWidget(heading);

    m_number = formfields::named<QLineEdit>("number", this);
    m_number->setReadOnly(true);
    m_date = formfields::named<QDateEdit>("date", this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_item = formfields::named<QLineEdit>("item", this);
    auto *find = formfields::named<QToolButton>("findItem", this);
    find->setToolTip(QStringLiteral("查找"));
    find->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_find = find;
    connect(find, &QToolButton::clicked, this, &IncomeExpensePage::chooseItem);
    m_amount = financewidgets::amountField("amount", this);
    m_amount->setFormatsOnLeaving(true);
    m_counterpart = formfields::named<QLineEdit>("counterpart", this);
    m_summary = formfields::named<QPlainTextEdit>("summary", this);
    m_summary->setTabChangesFocus(true);
    m_summary->setFixedHeight(54);
    m_handler = financewidgets::pickList("handler", {}, this);

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(8);
    auto label = [this](const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto *itemRow = new QHBoxLayout;
    itemRow->setContentsMargins(0, 0, 0, 0);
    itemRow->addWidget(m_item, 1);
    itemRow->addWidget(find);
    // The captions of number and item read the same on both pages.
    form->addWidget(label("收入单号："), 0, 0);
    form->addWidget(m_number, 0, 1);
    form->addWidget(label("日期："), 0, 2);
    form->addWidget(m_date, 0, 3);
    form->addWidget(label("收入项目："), 1, 0);
    form->addLayout(itemRow, 1, 1);
    form->addWidget(label("金 额："), 1, 2);
    form->addWidget(m_amount, 1, 3);
    form->addWidget(label("往来方："), 2, 0);
    form->addWidget(m_counterpart, 2, 1);
    form->addWidget(label("经办人："), 2, 2);
    form->addWidget(m_handler, 2, 3);
    form->addWidget(label("摘 要："), 3, 0, Qt::AlignRight | Qt::AlignTop);
    form->addWidget(m_summary, 3, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    v->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    formfields::addTools(buttons, this, {{"保 存", "save", [this] { save(); }}, {"退 出", "leave", [this] { leave(); }}},
                         QSize(90, 30));
    v->addLayout(buttons);

    // Enter moves from item to amount to counterpart to handler; the number, date and summary are
    // outside this chain.
    financewidgets::enterOrder({m_item, m_amount, m_counterpart, m_handler});

    using S = IncomeExpenseService;
    // The list asks the service for every entry of this page's kind and keys its rows by entry
    // number.
    m_records = std::make_unique<RecordPage<E>>(
        ctx, this, serviceSource<E, S>(ctx, {.list = [kind](S &s) { return s.entries(kind); }}), columns(income),
        RecordGridLook{income ? "incomeGrid" : "expenseGrid", income ? "incomeFooter" : "expenseFooter", 24},
        [](const E &e) { return e.number; });
    v->addWidget(m_records->view(), 1);
    v->addWidget(m_records->footer());
}

IncomeExpensePage::~IncomeExpensePage() = default;

void IncomeExpensePage::load()
{
    // The next number and the handlers are fetched through the record page's run; its result is
    // not checked, so the steps below do not depend on it.
    m_records->run([&] {
        const IncomeExpenseService s = service();
        m_number->setText(s.previewNumber(m_kind));
        financewidgets::setHandlers(m_handler, s.handlers(m_kind));
    });
    // The first handler is chosen whenever there is one, overriding any choice that setHandlers
    // kept.
    if (m_handler->count() > 0)
        m_handler->setCurrentIndex(0);
    m_date->setDate(m_ctx.clock().today());
    m_amount->setText(QStringLiteral("0.00"));
    m_records->showAll();
}

void IncomeExpensePage::save()
{
    // The amount goes to the service as the typed text, and the handler as its operator number,
    // which is empty when none is chosen.
    const NewLedgerEntry e{m_date->date(), m_item->text(), m_amount->text(), m_counterpart->text(),
                           financewidgets::handlerNumber(m_handler), m_summary->toPlainText()};
    QString number;
    // On failure the message is shown and the form stays as typed, so it can be corrected and
    // saved again.
    if (!m_ctx.messages().run(this, [&] { number = service().save(m_kind, e); }, QStringLiteral("保存失败。")))
        return;
    // The number the entry was saved under, which another till may have made differ from the one
    // shown.
    m_number->setText(number);
    m_ctx.messages().info(QStringLiteral("保存成功。"));
    // Only item, amount and counterpart are cleared; date, handler and summary carry over to the
    // next entry.
    m_item->clear();
    m_amount->clear();
    m_counterpart->clear();
    // The next number then replaces the saved one, and the list is reloaded so that it includes
    // the new entry.
    m_records->run([&] { m_number->setText(service().previewNumber(m_kind)); });
    m_records->reload();
}

void IncomeExpensePage::leave()
{
    // Leaving clears the same three fields as a save does; date, handler and summary stay as they
    // were.
    m_item->clear();
    m_amount->clear();
    m_counterpart->clear();
    emit closeRequested();
}

void IncomeExpensePage::chooseItem()
{
    const QString item = m_kind == LedgerKind::Income ? TcwFormxmcx(m_ctx, this).choose(m_find)
                                                      : Tcwformzccx(m_ctx, this).choose(m_find);
    // An empty result leaves the item field as it was.
    if (!item.isEmpty())
        m_item->setText(item);
}

} // namespace cy
