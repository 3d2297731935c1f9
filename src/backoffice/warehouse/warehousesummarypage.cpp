/*
 * Builds a summary page with a shared date period above four tabs. makeTab() builds each tab's
 * controls and stores them in m_parts[tab]. search() calls read(), which turns the tab's radio
 * buttons and combo boxes into a WarehouseSummaryService call and its enums; the resulting table
 * goes into the tab's model, and its footer text goes into the tab's label. print() and
 * exportGrid() then read that same model. open() sets both dates to today and fills the supplier
 * list that the Accounts tab's detail query needs. chooseCondition() refills the value lists of
 * the Received and Issued tabs when the user picks a condition.
 */
#include "warehousesummarypage.h"

#include "recordgrids.h"

#include "backoffice/formfields.h"
#include "backoffice/reporttablemodel.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"
#include "widgets/spreadsheetexport.h"

#include "office/reportprint.h"

#include "core/clock.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

// The display widths of the supplier grids, in characters: the name 20 and the amounts 16 for all
// suppliers; the first two columns 20 and the others 14 for one supplier's goods.
void supplierWidths(QTableView *grid, int columns)
{
    // The width of a '0' in the grid's font is the character unit. For example, if '0' is 7 pixels
    // wide, a four-column grid gets 140 pixels for column 0 and 112 for each of the others.
    const int unit = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < columns; ++c)
        grid->setColumnWidth(c, unit * (columns == 4 ? (c == 0 ? 20 : 16) : (c < 2 ? 20 : 14)));
}

} // namespace

WarehouseSummaryPage::WarehouseSummaryPage(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_export(std::make_unique<SpreadsheetExport>(this, ctx.messages(), QStringLiteral("文件命名")))
{
    setObjectName(QStringLiteral("accountsPage"));
    auto *v = new QVBoxLayout(this);
    auto *period = new QHBoxLayout;
    m_from = formfields::named<QDateEdit>("from", this);
    m_to = formfields::named<QDateEdit>("to", this);
    for (QDateEdit *d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    period->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("截止日期："), this));
    period->addWidget(m_to);
    period->addStretch();
    v->addLayout(period);
    m_tabs = formfields::named<QTabWidget>("tabs", this);
    // Only Flows has a keyword edit. Received and Issued each get a condition combo and a value
    // list. Accounts gets a value list with no condition combo, because its condition list is
    // empty.
    m_tabs->addTab(makeTab(Flows, "flows", {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("品牌")}, true),
                   QStringLiteral("出入库汇总"));
    m_tabs->addTab(makeTab(Received, "received", {QStringLiteral("供货商"), QStringLiteral("经办人"), QStringLiteral("仓管员")}, false),
                   QStringLiteral("入库累总查询"));
    m_tabs->addTab(makeTab(Issued, "issued", {QStringLiteral("领料部门"), QStringLiteral("领料人"), QStringLiteral("仓管员")}, false),
                   QStringLiteral("出库累总查询"));
    m_tabs->addTab(makeTab(Accounts, "accounts", {}, false), QStringLiteral("供货往来账目查询"));
    v->addWidget(m_tabs, 1);
}

WarehouseSummaryPage::~WarehouseSummaryPage() = default;

QWidget *WarehouseSummaryPage::makeTab(Tab tab, const char *prefix, const QStringList &conditions, bool keyword)
{
    // Object names are built as prefix + part; for example, "flows" and "Grid" give "flowsGrid".
    const auto name = [prefix](const char *part) { return QString::fromLatin1(prefix) + QString::fromLatin1(part); };
    auto *page = new QWidget(m_tabs);
    auto *v = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    // m_tabs must already exist, because each page is parented to it. The constructor creates
    // m_tabs before making any tab.
    Parts &p = m_parts[tab];
    auto *group = new QButtonGroup(page);
    p.all = new QRadioButton(QStringLiteral("全部"), page);
    p.all->setObjectName(name("All"));
    p.byCondition = new QRadioButton(tab == Accounts ? QStringLiteral("按供货商查明细：") : QStringLiteral("按条件查询："), page);
    p.byCondition->setObjectName(name("ByCondition"));
    group->addButton(p.all);
    group->addButton(p.byCondition);
    p.all->setChecked(true);
    row->addWidget(p.all);
    row->addWidget(p.byCondition);
    // A tab with no conditions, here Accounts, keeps condition null, and read() then treats its
    // condition as -1.
    if (!conditions.isEmpty()) {
        p.condition = new QComboBox(page);
        p.condition->setObjectName(name("Condition"));
        p.condition->addItems(conditions);
        // Starts with no condition chosen, so read() sees -1 until the user picks one.
        p.condition->setCurrentIndex(-1);
        p.condition->setMinimumWidth(100);
        // activated fires only on a user's pick, not when the items are filled or the index is set
        // in code.
        connect(p.condition, &QComboBox::activated, this, [this, tab](int index) { chooseCondition(tab, index); });
        row->addWidget(p.condition);
    }
    // Each tab gets exactly one of a keyword edit or a value list, never both. read() and
    // chooseCondition() rely on this.
    if (keyword) {
        row->addWidget(new QLabel(QStringLiteral("关键字："), page));
        p.keyword = new QLineEdit(page);
        p.keyword->setObjectName(name("Keyword"));
        row->addWidget(p.keyword);
    } else {
        p.values = new QComboBox(page);
        p.values->setObjectName(name("Values"));
        p.values->setMinimumWidth(180);
        row->addWidget(p.values);
    }
    formfields::addTools(row, page,
                         {{"查询", "search", [this, tab] { search(tab); }},
                          {"打印", "print", [this, tab] { print(tab); }},
                          {"导出", "export", [this, tab] { exportGrid(tab); }}},
                         QSize(64, 28));
    // addTools names the buttons "search", "print" and "export" in every tab. Adding the tab
    // prefix, as in "flowssearch", keeps the names distinct across the four pages.
    for (const char *n : {"search", "print", "export"})
        if (auto *b = page->findChild<QWidget *>(QString::fromLatin1(n), Qt::FindDirectChildrenOnly))
            b->setObjectName(name(n));
    row->addStretch();
    v->addLayout(row);
    p.grid = recordgrids::grid(qPrintable(name("Grid")), p.model, page);
    v->addWidget(p.grid, 1);
    p.footer = new QLabel(page);
    p.footer->setObjectName(name("Footer"));
    v->addWidget(p.footer);
    return page;
}

WarehouseSummaryService WarehouseSummaryPage::service() const
{
    return m_ctx.service<WarehouseSummaryService>();
}

void WarehouseSummaryPage::open()
{
    // Every open() resets the period to today, whatever was set before.
    const QDate today = m_ctx.clock().today();
    setPeriod(today, today);
    m_ctx.messages().run(this, [&] {
        QComboBox *suppliers = m_parts[Accounts].values;
        suppliers->clear();
        // Each item shows the supplier name and carries its code as data. read() passes
        // currentData(), the code, to supplierDetail.
        for (const auto &[code, supplier] : service().suppliers())
            suppliers->addItem(supplier, code);
        // Selects the first supplier; if the list is empty, the index stays at -1 and the key read
        // later is empty.
        suppliers->setCurrentIndex(0);
    });
}

void WarehouseSummaryPage::setPeriod(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

void WarehouseSummaryPage::chooseCondition(Tab tab, int index)
{
    Parts &p = m_parts[tab];
    // Flows has a keyword edit, so picking a condition only moves focus to it; no list is loaded.
    if (p.keyword) {
        p.keyword->setFocus();
        return;
    }
    m_ctx.messages().run(this, [&] {
        const WarehouseSummaryService s = service();
        WarehouseSummaryService::Choices values;
        // Index 0 of Received (供货商) loads suppliers, and both other entries load operators. For
        // Issued, 0 loads departments, 1 employees and 2 operators.
        if (tab == Received)
            values = index == 0 ? s.suppliers() : s.operators();
        else
            values = index == 0 ? s.departments() : index == 1 ? s.employees() : s.operators();
        p.values->clear();
        for (const auto &[key, text] : values)
            p.values->addItem(text, key);
        p.values->setCurrentIndex(0);
    });
}

ReportTable WarehouseSummaryPage::read(Tab tab) const
{
    const Parts &p = m_parts[tab];
    const DayPeriod period{m_from->date(), m_to->date()};
    const WarehouseSummaryService s = service();
    const bool byCondition = p.byCondition->isChecked();
    // -1 stands for "no condition combo" and also for "none picked yet".
    const int condition = p.condition ? p.condition->currentIndex() : -1;
    const QString key = p.values ? p.values->currentData().toString() : QString();
    switch (tab) {
    case Flows:
        // A picked index is shifted by one into the enum; for example, 品牌 at index 2 becomes
        // FlowBy(3). With 全部, or with no condition picked, the query is FlowBy::All, still
        // filtered by the keyword text.
        return s.flows(period, byCondition && condition >= 0 ? WarehouseSummaryService::FlowBy(condition + 1) : WarehouseSummaryService::FlowBy::All,
                       p.keyword->text());
    case Received:
        // With 按条件查询 on but no condition picked, the value list's key is sent as
        // ReceiptBy::Chosen; a picked condition becomes ReceiptBy(index + 1).
        return s.received(period, !byCondition ? WarehouseSummaryService::ReceiptBy::All
                                  : condition < 0 ? WarehouseSummaryService::ReceiptBy::Chosen
                                                  : WarehouseSummaryService::ReceiptBy(condition + 1),
                          key);
    case Issued:
        return s.issued(period, !byCondition ? WarehouseSummaryService::IssueBy::All
                                : condition < 0 ? WarehouseSummaryService::IssueBy::Chosen
                                                : WarehouseSummaryService::IssueBy(condition + 1),
                        key);
    default:
        // With 按供货商查明细 checked, one supplier's detail is fetched for the period using the selected
        // code; otherwise accounts() is called, which takes no period.
        return byCondition ? s.supplierDetail(period, key) : s.accounts();
    }
}

void WarehouseSummaryPage::search(Tab tab)
{
    Parts &p = m_parts[tab];
    m_ctx.messages().run(this, [&] {
        ReportTable t = read(tab);
        // The footer text and the column count are both taken before the table is moved into the
        // model.
        p.footer->setText(recordgrids::footerText(t));
        const int columns = int(t.columns.size());
        p.model->setTable(std::move(t));
        // Fits the columns to their content first; the Accounts grid then gets fixed widths by
        // character count.
        p.grid->resizeColumnsToContents();
        if (tab == Accounts)
            supplierWidths(p.grid, columns);
    }, QStringLiteral("操作失败。"));
}

const ReportTable &WarehouseSummaryPage::table(Tab tab) const
{
    return m_parts[tab].model->table();
}

void WarehouseSummaryPage::print(Tab tab)
{
    const ReportTable &t = table(tab);
    // The period dates go to the report as the qssj and jzsj variables.
    const QVariantMap vars{{QStringLiteral("qssj"), m_from->date()}, {QStringLiteral("jzsj"), m_to->date()}};
    // Indexed by Tab, in the order Flows, Received, Issued, Accounts. It is used only when the
    // table carries no data-set name.
    static const char *const layouts[] = {"crkhzb", "rklzb", "cklzb", "wlzmba"};
    const QString layout = t.dataSet.isEmpty() ? QString::fromLatin1(layouts[tab]) : reportLayoutName(t.dataSet);
    recordgrids::show(m_ctx, this, layout, t, vars, m_shower);
}

void WarehouseSummaryPage::exportGrid(Tab tab)
{
    const ReportTable &t = table(tab);
    // The row callback captures t by reference and is called only during save().
    m_export->save(t.titles(), t.rows.size(), [&](qsizetype r) { return t.rows.row(r); }, t.footer());
}

} // namespace cy
