/*
 * Builds the settlement page from a payables tab and a receivables tab, each a filter bar over a
 * master list and a detail list. On payables a stack shows either totals per supplier or single
 * items, and clicking a row fills a second stack with that supplier's settlements or the item's
 * document lines. On receivables, credits are listed by a chosen condition, and clicking one lists
 * its bill lines. The list sources read m_itemsOf, m_settlementsOf, m_linesOf, m_linesAmount and
 * m_billOf, so each is set before its list's showAll. Settling opens a window for the current row
 * and relists afterwards.
 */
#include "settlementpage.h"

#include "financewidgets.h"
#include "settlementwindow.h"
#include "tcwformyfk.h"
#include "tcwformysk.h"

#include "backoffice/warehouse/warehouselookups.h"
#include "widgets/footerrow.h"

#include "core/clock.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace cy {

namespace {

using T = PayableTotal;
using P = PayableItem;
using S = SettlementRecord;
using L = DocumentLine;
using C = CreditRecord;
using B = BillLine;

// The lists give their widths in characters.
constexpr int kCharacter = 8;

// A column that shows a date-time member as text down to the second.
template<typename X>
RecordColumn<X> timeColumn(const char *title, int width, QDateTime X::*member)
{
    return {QString::fromUtf8(title), width,
            [member](const X &r) { return QVariant((r.*member).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))); }};
}

// The bar above a detail list that names the chosen supplier or customer; it starts empty.
QLabel *captionBar(const char *name, QWidget *parent)
{
    auto *l = formfields::named<QLabel>(name, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(26);
    l->setStyleSheet(QStringLiteral("background: #3a6ea5; color: white; font-weight: bold;"));
    return l;
}

} // namespace

SettlementPage::SettlementPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("settlementPage"));
    auto *v = new QVBoxLayout(this);
    auto *title = formfields::named<QLabel>("title", this, QStringLiteral("应收应付结算"));
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 6);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    m_tabs = formfields::named<QTabWidget>("tabs", this);
    // Payables is the first tab and receivables the second.
    m_tabs->addTab(payablesTab(), QStringLiteral("应付款"));
    m_tabs->addTab(receivablesTab(), QStringLiteral("应收款"));
    v->addWidget(m_tabs, 1);
}

SettlementPage::~SettlementPage() = default;

QWidget *SettlementPage::payablesTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("payablesTab"));
    auto *v = new QVBoxLayout(tab);
    auto *bar = new QHBoxLayout;
    m_byTotals = formfields::named<QRadioButton>("byTotals", tab, QStringLiteral("汇总"));
    m_byItems = formfields::named<QRadioButton>("byItems", tab, QStringLiteral("明细"));
    m_bySupplier = formfields::named<QRadioButton>("bySupplier", tab, QStringLiteral("按供货商"));
    // The group makes the three choices exclusive.
    auto *group = new QButtonGroup(tab);
    for (QRadioButton *b : {m_byTotals, m_byItems, m_bySupplier}) {
        group->addButton(b);
        bar->addWidget(b);
    }
    // setChecked emits no clicked signal, so nothing is listed on opening until a click or 查询.
    m_byTotals->setChecked(true);
    // 汇总 and 明细 list at once; 按供货商 waits for 查询.
    connect(m_byTotals, &QRadioButton::clicked, this, &SettlementPage::searchPayables);
    connect(m_byItems, &QRadioButton::clicked, this, &SettlementPage::searchPayables);
    bar->addSpacing(12);
    m_supplier = formfields::named<QLineEdit>("supplierName", tab);
    m_supplier->setMinimumWidth(180);
    bar->addWidget(m_supplier);
    m_findSupplier = formfields::named<QToolButton>("findSupplier", tab);
    m_findSupplier->setToolTip(QStringLiteral("查询"));
    m_findSupplier->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(m_findSupplier, &QToolButton::clicked, this, &SettlementPage::findSupplier);
    bar->addWidget(m_findSupplier);
    bar->addSpacing(12);
    formfields::addTools(bar, tab,
                         {{"查询", "searchPayables", [this] { searchPayables(); }},
                          {"结算", "settlePayable", [this] { settlePayable(); }}},
                         QSize(72, 30));
    bar->addStretch();
    v->addLayout(bar);

    // Totals per supplier, keyed by supplier; widths are counted in characters of kCharacter
    // pixels, so 20 characters make 160 pixels.
    m_totals = std::make_unique<RecordPage<T>>(
        m_ctx, tab, listSource<T>([this] { return m_ctx.service<PayablesService>().totals(); }),
        QList<RecordColumn<T>>{column("供货商名称", 20 * kCharacter, &T::name).footed(footerLabel("合计")),
                               column("应付总金额", 16 * kCharacter, &T::amount).footed(footerSum(&T::amount))},
        RecordGridLook{"payableTotals", "payableTotalsFooter", 24, true, "file1", true}, [](const T &t) { return t.supplier; });
    // Single payables, read with m_itemsOf, which searchPayables sets before each listing.
    m_items = std::make_unique<RecordPage<P>>(
        m_ctx, tab, listSource<P>([this] { return m_ctx.service<PayablesService>().items(m_itemsOf); }),
        QList<RecordColumn<P>>{column("单号", 20 * kCharacter, &P::number).footed(footerLabel("合计")),
                               column("原始单号", 20 * kCharacter, &P::source), column("日期", 20 * kCharacter, &P::date),
                               column("金额", 20 * kCharacter, &P::amount).footed(footerSum(&P::amount)),
                               column("供货商名称", 20 * kCharacter, &P::name), column("备注", 40 * kCharacter, &P::remark)},
        RecordGridLook{"payableItems", "payableItemsFooter", 24, true, "file1", true}, [](const P &p) { return QString::number(p.id); });
    // Page 0 holds the totals and page 1 the items; showingTotals and searchPayables rely on this
    // order.
    m_payableLists = formfields::named<QStackedWidget>("payableLists", tab);
    for (RecordPageBase *list : std::initializer_list<RecordPageBase *>{m_totals.get(), m_items.get()}) {
        auto *w = new QWidget(m_payableLists);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(list->view(), 1);
        l->addWidget(list->footer());
        m_payableLists->addWidget(w);
    }
    v->addWidget(m_payableLists, 3);
    // Clicks in either list go to choosePayable, which looks at the stack's current page rather
    // than at the radio buttons.
    connect(m_totals->view(), &QTableView::clicked, this, [this](const QModelIndex &i) { choosePayable(i.row()); });
    connect(m_items->view(), &QTableView::clicked, this, [this](const QModelIndex &i) { choosePayable(i.row()); });

    m_payableCaption = captionBar("payableCaption", tab);
    v->addWidget(m_payableCaption);

    // Settlements of the supplier held in m_settlementsOf, which choosePayable sets.
    m_settlements = std::make_unique<RecordPage<S>>(
        m_ctx, tab, listSource<S>([this] { return m_ctx.service<PayablesService>().supplierSettlements(m_settlementsOf); }),
        QList<RecordColumn<S>>{column("结算日期", 110, &S::date).footed(footerLabel("合计")),
                               column("应付款总金额", 120, &S::before), column("本次结算额", 120, &S::amount).footed(footerSum(&S::amount)),
                               column("本次结算余额", 120, &S::after), column("操作人", 90, &S::op), column("摘要", 0, &S::remark)},
        RecordGridLook{"supplierSettlements", "supplierSettlementsFooter", 24, true, "file1", true},
        [](const S &s) { return QString::number(s.id); });
    // Lines of the document in m_linesOf, passed together with its amount in m_linesAmount.
    m_lines = std::make_unique<RecordPage<L>>(
        m_ctx, tab, listSource<L>([this] { return m_ctx.service<PayablesService>().documentLines(m_linesOf, m_linesAmount); }),
        QList<RecordColumn<L>>{column("商品编号", 110, &L::goods).footed(footerLabel("合计")), column("商品名称", 140, &L::name),
                               column("品牌", 100, &L::brand), column("规格", 90, &L::size), column("单位", 60, &L::unit),
                               column("进价", 90, &L::price), column("数量", 80, &L::quantity).footed(footerCount()),
                               column("合计", 0, &L::amount).footed(footerSum(&L::amount))},
        RecordGridLook{"documentLines", "documentLinesFooter", 24, true, "file1", true},
        [](const L &l) { return l.goods; });
    // Page 0 holds the settlements and page 1 the document lines, matching the two branches of
    // choosePayable.
    m_payableDetails = formfields::named<QStackedWidget>("payableDetails", tab);
    for (RecordPageBase *list : std::initializer_list<RecordPageBase *>{m_settlements.get(), m_lines.get()}) {
        auto *w = new QWidget(m_payableDetails);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(list->view(), 1);
        l->addWidget(list->footer());
        m_payableDetails->addWidget(w);
    }
    v->addWidget(m_payableDetails, 2);
    return tab;
}

QWidget *SettlementPage::receivablesTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("receivablesTab"));
    auto *v = new QVBoxLayout(tab);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("选择查询条件："), tab));
    // The chosen index is turned directly into a CreditCondition, so reordering these items
    // changes which condition each one means.
    m_condition = financewidgets::pickList(
        "condition",
        {QStringLiteral("全部"), QStringLiteral("会员编号"), QStringLiteral("顾客名称"), QStringLiteral("联系电话"),
         QStringLiteral("挂账金额"), QStringLiteral("挂账时间"), QStringLiteral("收银员"), QStringLiteral("结账单号")},
        tab);
    connect(m_condition, &QComboBox::activated, this, &SettlementPage::chooseCondition);
    bar->addWidget(m_condition);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("关键字："), tab));
    m_keyword = formfields::named<QLineEdit>("keyword", tab);
    m_keyword->setMinimumWidth(160);
    bar->addWidget(m_keyword);
    // The date takes the keyword's place only while the time condition is chosen; it starts
    // hidden.
    m_creditDate = formfields::named<QDateEdit>("creditDate", tab);
    m_creditDate->setCalendarPopup(true);
    m_creditDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_creditDate->hide();
    bar->addWidget(m_creditDate);
    bar->addSpacing(12);
    formfields::addTools(bar, tab,
                         {{"查询", "searchCredits", [this] { searchCredits(); }},
                          {"结算", "settleReceivable", [this] { settleReceivable(); }}},
                         QSize(72, 30));
    bar->addStretch();
    v->addLayout(bar);

    m_credits = std::make_unique<RecordPage<C>>(
        m_ctx, tab, listSource<C>([this] {
            // With nothing chosen, the index -1 is raised to 0, the first item; the keyword and
            // the date are both passed whatever the condition is.
            return m_ctx.service<ReceivablesService>().credits(CreditCondition(std::max(0, m_condition->currentIndex())),
                                                               m_keyword->text(), m_creditDate->date());
        }),
        QList<RecordColumn<C>>{column("单号", 170, &C::bill).footed(footerLabel("合计")), column("会员编号", 90, &C::member),
                               column("顾客名称", 130, &C::customer), column("联系电话", 120, &C::phone),
                               column("挂账金额", 100, &C::amount, true).footed(footerSum(&C::amount)),
                               timeColumn("挂账时间", 150, &C::time), column("收银员", 0, &C::cashier)},
        RecordGridLook{"creditGrid", "creditFooter", 24}, [](const C &c) { return QString::number(c.id); });
    v->addWidget(m_credits->view(), 3);
    v->addWidget(m_credits->footer());
    connect(m_credits->view(), &QTableView::clicked, this, [this](const QModelIndex &i) { chooseCredit(i.row()); });

    m_creditCaption = captionBar("creditCaption", tab);
    v->addWidget(m_creditCaption);
    // Bill lines of the bill held in m_billOf, which chooseCredit sets.
    m_billLines = std::make_unique<RecordPage<B>>(
        m_ctx, tab, listSource<B>([this] { return m_ctx.service<ReceivablesService>().billLines(m_billOf); }),
        QList<RecordColumn<B>>{column("餐台台号", 80, &B::table).footed(footerLabel("合计")), timeColumn("结账时间", 150, &B::time),
                               column("菜单编号", 80, &B::dish), column("菜单名称", 140, &B::name), column("单位", 60, &B::unit),
                               column("单价", 80, &B::price, true), column("消费数量", 80, &B::quantity, true).footed(footerSum(&B::quantity)),
                               column("合计", 0, &B::amount, true).footed(footerSum(&B::amount))},
        RecordGridLook{"billLines", "billLinesFooter", 24}, [](const B &b) { return b.dish; });
    v->addWidget(m_billLines->view(), 2);
    v->addWidget(m_billLines->footer());
    return tab;
}

void SettlementPage::load()
{
    // The credit date starts at today; no list is filled on opening.
    m_creditDate->setDate(m_ctx.clock().today());
}

bool SettlementPage::showingTotals() const
{
    // Relies on the totals being page 0 of the list stack.
    return m_payableLists->currentIndex() == 0;
}

void SettlementPage::searchPayables()
{
    if (m_byTotals->isChecked()) {
        m_payableLists->setCurrentIndex(0);
        m_totals->showAll();
        return;
    }
    // Under 按供货商 the items are read for the trimmed typed name, otherwise with no supplier; the
    // fifth column's title follows that choice.
    m_itemsOf = m_bySupplier->isChecked() ? std::optional<QString>(m_supplier->text().trimmed()) : std::nullopt;
    m_items->setColumnTitle(4, m_itemsOf ? QStringLiteral("供货商") : QStringLiteral("供货商名称"));
    m_payableLists->setCurrentIndex(1);
    m_items->showAll();
}

void SettlementPage::choosePayable(int row)
{
    // A totals row lists the supplier's settlements; an item row lists its document's lines.
    if (showingTotals()) {
        const T *t = m_totals->at(row);
        if (!t)
            return;
        m_payableCaption->setText(t->name);
        m_settlementsOf = t->supplier;
        m_payableDetails->setCurrentIndex(0);
        m_settlements->showAll();
        return;
    }
    const P *p = m_items->at(row);
    if (!p)
        return;
    m_payableCaption->setText(p->name);
    // A row of 0.00 is neither a stock-in nor a return: the lines shown stay.
    if (p->amount.isZero())
        return;
    m_linesOf = p->number;
    m_linesAmount = p->amount;
    m_payableDetails->setCurrentIndex(1);
    m_lines->showAll();
}

int SettlementPage::rowFor(const RecordPageBase &list, int count)
{
    // The row to act on: -1 for an empty list, otherwise the current row, or the first row when
    // none is current.
    if (count == 0)
        return -1;
    return list.currentRow() >= 0 ? list.currentRow() : 0;
}

void SettlementPage::settlePayable()
{
    QString supplier;
    QString name;
    if (showingTotals()) {
        // Supplier and name come from whichever list is showing; with no row found the supplier
        // stays empty and nothing opens.
        if (const T *t = m_totals->at(rowFor(*m_totals, int(m_totals->rows().size())))) {
            supplier = t->supplier;
            name = t->name;
        }
    } else if (const P *p = m_items->at(rowFor(*m_items, int(m_items->rows().size())))) {
        supplier = p->supplier;
        name = p->name;
    }
    if (supplier.isEmpty())
        return;
    TcwFormyfk window(m_ctx, supplier, name, this);
    // If the window fails to load, it is not shown and nothing is relisted.
    if (!window.load())
        return;
    window.exec();
    // Relisting follows the current radio choice, so the same view is shown again after settling.
    searchPayables();
}

void SettlementPage::findSupplier()
{
    // With no name picked, the typed supplier stays as it was.
    if (const std::optional<QString> name = TFormghscx::pick(m_ctx, NameLookupFor::Payables, m_findSupplier))
        m_supplier->setText(*name);
}

void SettlementPage::chooseCondition(int index)
{
    // Connected to activated, so it runs only on a user's choice.
    const bool byDay = CreditCondition(index) == CreditCondition::Time;
    m_creditDate->setVisible(byDay);
    m_keyword->setVisible(!byDay);
    if (!byDay)
        m_keyword->setFocus();
}

void SettlementPage::searchCredits()
{
    // The list's source reads the current condition, keyword and date.
    m_credits->showAll();
}

void SettlementPage::chooseCredit(int row)
{
    const C *c = m_credits->at(row);
    if (!c)
        return;
    // The caption names the customer, and the bill's lines are listed below.
    m_creditCaption->setText(c->customer);
    m_billOf = c->bill;
    m_billLines->showAll();
}

void SettlementPage::settleReceivable()
{
    // Settles the current credit row, or the first row when none is current, under the customer's
    // trimmed name.
    const C *c = m_credits->at(rowFor(*m_credits, int(m_credits->rows().size())));
    if (!c)
        return;
    TcwFormysk window(m_ctx, c->customer.trimmed(), this);
    if (!window.load())
        return;
    window.exec();
    // After the window closes, the credits are relisted with the same condition.
    searchCredits();
}

} // namespace cy
