/*
 * Builds the stock-query page and fills its grid from StockQueryService reads. Each action
 * (opening, 查询, a category click, the zero and negative views) hands a reading function to show().
 * show() runs it inside the message runner, then sets the footer, clears the sort indicator and
 * gives the table to the model. open() has to run first: it loads the warehouse list, sets
 * m_warehouseCode and loads the category tree, and search() and showCategory() then read these.
 * Print, export and 删除 all work on the table the model holds at that moment.
 */
#include "stockquerypage.h"

#include "recordgrids.h"

#include "backoffice/formfields.h"
#include "backoffice/reporttablemodel.h"

#include "widgets/appcontext.h"
#include "widgets/categorytree.h"
#include "widgets/messages.h"
#include "widgets/spreadsheetexport.h"

#include "office/goodscategoryservice.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

StockQueryPage::StockQueryPage(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_export(std::make_unique<SpreadsheetExport>(this, ctx.messages(), QStringLiteral("文件命名")))
{
    setObjectName(QStringLiteral("stockQueryPage"));
    auto *v = new QVBoxLayout(this);
    auto *choices = new QGridLayout;
    auto *group = new QButtonGroup(this);
    m_all = formfields::named<QRadioButton>("all", this, QStringLiteral("全部"));
    m_byWarehouse = formfields::named<QRadioButton>("byWarehouse", this, QStringLiteral("按仓库："));
    m_byCondition = formfields::named<QRadioButton>("byCondition", this, QStringLiteral("按其它条件："));
    // All three choices share one QButtonGroup, so checking one unchecks the others. search()
    // branches on whichever of them is checked.
    for (QRadioButton *b : {m_all, m_byWarehouse, m_byCondition})
        group->addButton(b);
    m_all->setChecked(true);
    m_warehouse = formfields::named<QComboBox>("warehouse", this);
    m_warehouse->setMinimumWidth(140);
    // activated fires only when the user picks an item, so filling and setting the list in open()
    // does not start a search.
    connect(m_warehouse, &QComboBox::activated, this, &StockQueryPage::chooseWarehouse);
    m_condition = formfields::named<QComboBox>("condition", this);
    // The position of each item is the value cast to StockQueryService::By in search(), so this
    // order has to match that enum's order.
    m_condition->addItems({QStringLiteral("简拼"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("货位"),
                           QStringLiteral("货品编号")});
    m_keyword = formfields::named<QLineEdit>("keyword", this);
    connect(m_keyword, &QLineEdit::returnPressed, this, &StockQueryPage::search);
    choices->addWidget(m_all, 0, 0);
    choices->addWidget(m_byWarehouse, 0, 1);
    choices->addWidget(m_warehouse, 0, 2);
    choices->addWidget(m_byCondition, 0, 3);
    choices->addWidget(m_condition, 0, 4);
    choices->addWidget(new QLabel(QStringLiteral("关键字："), this), 0, 5);
    choices->addWidget(m_keyword, 0, 6);
    choices->setColumnStretch(6, 1);
    v->addLayout(choices);
    v->addLayout(formfields::toolRow(this, {{"查询", "search", [this] { search(); }},
                                            {"打印", "print", [this] { print(); }},
                                            {"导出", "export", [this] { exportGrid(); }},
                                            {"删除", "deleteZero", [this] { deleteZero(); }},
                                            {"零库存", "zero", [this] { showZero(); }},
                                            {"负库存", "negative", [this] { showNegative(); }},
                                            {"退出", "leave", [this] { emit exitRequested(); }}}));

    auto *split = new QSplitter(this);
    m_tree = new CategoryTree(split);
    m_tree->setObjectName(QStringLiteral("categories"));
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { showCategory(m_tree->currentId()); });
    auto *right = new QWidget(split);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    m_grid = recordgrids::grid("stockGrid", m_model, right);
    m_grid->setSortingEnabled(true);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    // A section of -1 clears the indicator, so the rows keep the service's order until a column
    // title is clicked.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    rv->addWidget(m_grid, 1);
    m_footer = formfields::named<QLabel>("stockFooter", right);
    rv->addWidget(m_footer);
    split->setStretchFactor(1, 1);
    // The tree starts at 180 and the grid at 820. Stretch factor 1 gives any extra width to the
    // grid side.
    split->setSizes({180, 820});
    v->addWidget(split, 1);
}

StockQueryPage::~StockQueryPage() = default;

StockQueryService StockQueryPage::service() const
{
    return m_ctx.service<StockQueryService>();
}

void StockQueryPage::show(const std::function<ReportTable(StockQueryService &)> &read)
{
    // setTable is reached only after read returns, so a failing read leaves the previous table and
    // footer on screen.
    m_ctx.messages().run(this, [&] {
        StockQueryService s = service();
        ReportTable t = read(s);
        m_footer->setText(recordgrids::footerText(t));
        // Clearing the indicator before the new rows arrive stops an older column sort from being
        // shown over rows in service order.
        m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        m_model->setTable(std::move(t));
        m_grid->resizeColumnsToContents();
    });
}

void StockQueryPage::open()
{
    m_all->setChecked(true);
    m_condition->setCurrentIndex(0);
    m_ctx.messages().run(this, [&] {
        StockQueryService s = service();
        // A row another till holds leaves the amounts for the next opening; the query runs anyway.
        s.refreshAmounts();
        // Clearing first stops a second opening from listing every warehouse twice.
        m_warehouse->clear();
        for (const auto &[code, name] : s.warehouses())
            m_warehouse->addItem(name, code);
        m_warehouse->setCurrentIndex(0);
        // With no warehouses the current index is -1 and currentData is invalid, so the code
        // becomes an empty string.
        m_warehouseCode = m_warehouse->currentData().toString();
        m_tree->load(m_ctx.service<GoodsCategoryService>().list());
    });
    // This runs separately from the block above, so the totals are still read even if refreshing
    // or loading the lists failed.
    show([](StockQueryService &s) { return s.totals(); });
}

void StockQueryPage::search()
{
    if (m_all->isChecked())
        show([](StockQueryService &s) { return s.totals(); });
    else if (m_byWarehouse->isChecked())
        show([this](StockQueryService &s) { return s.inWarehouse(m_warehouse->currentIndex() < 0 ? QString() : m_warehouseCode); });
    else
        show([this](StockQueryService &s) { return s.search(StockQueryService::By(std::max(0, m_condition->currentIndex())), m_keyword->text()); });
}

void StockQueryPage::chooseWarehouse(int index)
{
    m_warehouseCode = m_warehouse->itemData(index).toString();
    // search() follows the checked choice, so picking a warehouse while 全部 is checked still shows
    // the totals.
    search();
}

void StockQueryPage::showCategory(qint64 id)
{
    // A current id of 0 changes nothing. Otherwise the list covers the clicked category and every
    // category below it.
    if (id != 0)
        show([this, id](StockQueryService &s) { return s.ofCategories(m_tree->subtreeIds(id)); });
}

void StockQueryPage::showZero()
{
    show([](StockQueryService &s) { return s.zero(); });
}

void StockQueryPage::showNegative()
{
    show([](StockQueryService &s) { return s.negative(); });
}

void StockQueryPage::deleteZero()
{
    // With no selected cell the row is -1. That case, and a row past the table's end, returns
    // without asking the service.
    const int row = m_grid->currentIndex().row();
    const ReportTable &t = table();
    if (row < 0 || row >= t.rows.size())
        return;
    // The goods value comes from column 1 and the quantity from column 7 of the table row at the
    // selected index.
    const QString goods = t.rows.value(row, 1).toString();
    const Decimal quantity = t.rows.decimal(row, 7);
    // The confirmation appears only when the runner reports success. A failure shows "操作失败。"
    // instead.
    if (m_ctx.messages().run(this, [&] { service().deleteZeroStock(goods, quantity); }, QStringLiteral("操作失败。")))
        m_ctx.messages().info(StockQueryService::deleted());
}

const ReportTable &StockQueryPage::table() const
{
    return m_model->table();
}

void StockQueryPage::print()
{
    // Any shower set through setReportShower is passed on, so it receives the report.
    recordgrids::show(m_ctx, this, QStringLiteral("kcbb"), table(), {}, m_shower);
}

void StockQueryPage::exportGrid()
{
    const ReportTable &t = table();
    // The export writes the titles, each row by index and the footer of the table currently shown.
    m_export->save(t.titles(), t.rows.size(), [&](qsizetype r) { return t.rows.row(r); }, t.footer());
}

} // namespace cy
