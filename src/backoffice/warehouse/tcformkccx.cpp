/*
 * Builds the stock picker dialog and drives it from three inputs: the choice row, the category
 * tree and the stock grid. Every listing, whether from 查询, a warehouse pick, a category click or
 * the first load, goes through show(), which replaces m_rows and the grid model together, so grid
 * row n is always m_rows[n]. A double-click copies that row into m_chosen and the lower panel. 添加
 * then sends the chosen goods and the typed quantity to the stock-out or return service, or to the
 * count taker for a stock-take, chosen by the PickFor given at construction. A success clears the
 * panel and accepts the dialog.
 */
#include "tcformkccx.h"

#include "recordgrids.h"
#include "tformspxz.h"

#include "backoffice/formfields.h"

#include "widgets/appcontext.h"
#include "widgets/categorytree.h"
#include "widgets/messages.h"
#include "widgets/texttablemodel.h"

#include "office/goodscategoryservice.h"
#include "office/returnservice.h"
#include "office/stockoutservice.h"

#include "core/errors.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

TcFormkccx::TcFormkccx(AppContext &ctx, PickFor page, QWidget *parent) : QDialog(parent), m_ctx(ctx), m_page(page)
{
    setObjectName(QStringLiteral("TcFormkccx"));
    setWindowTitle(QStringLiteral("库存商品选择"));
    auto *v = new QVBoxLayout(this);

    auto *choices = new QGridLayout;
    // The group makes the three choices exclusive, and search() runs the query of whichever one is
    // checked.
    auto *group = new QButtonGroup(this);
    m_byWarehouse = formfields::named<QRadioButton>("byWarehouse", this, QStringLiteral("仓库："));
    m_byCondition = formfields::named<QRadioButton>("byCondition", this, QStringLiteral("条件："));
    m_byBrand = formfields::named<QRadioButton>("byBrand", this, QStringLiteral("品牌："));
    for (QRadioButton *b : {m_byWarehouse, m_byCondition, m_byBrand})
        group->addButton(b);
    // The first listing, made below, shows all stock whatever is checked; this default only
    // decides what the first 查询 runs.
    m_byWarehouse->setChecked(true);
    m_warehouse = formfields::named<QComboBox>("warehouse", this);
    m_condition = formfields::named<QComboBox>("condition", this);
    // search() casts the index in this list to StockPickService::By, so these five items have to
    // stay in the same order as that enumeration.
    m_condition->addItems({QStringLiteral("简拼"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("货位"),
                           QStringLiteral("编号")});
    m_keyword = formfields::named<QLineEdit>("keyword", this);
    m_brand = formfields::named<QComboBox>("brand", this);
    auto *find = formfields::named<QPushButton>("search", this, QStringLiteral("查询"));
    // With auto-default off, pressing Enter in the keyword field does not click 查询 through the
    // dialog's default-button handling.
    find->setAutoDefault(false);
    connect(find, &QPushButton::clicked, this, &TcFormkccx::search);
    choices->addWidget(m_byWarehouse, 0, 0);
    choices->addWidget(m_warehouse, 0, 1);
    choices->addWidget(m_byCondition, 0, 2);
    choices->addWidget(m_condition, 0, 3);
    choices->addWidget(new QLabel(QStringLiteral("关键字："), this), 0, 4);
    choices->addWidget(m_keyword, 0, 5);
    choices->addWidget(m_byBrand, 0, 6);
    choices->addWidget(m_brand, 0, 7);
    choices->addWidget(find, 0, 8);
    choices->setColumnStretch(5, 1);
    v->addLayout(choices);

    auto *split = new QSplitter(this);
    m_tree = new CategoryTree(split);
    m_tree->setObjectName(QStringLiteral("categories"));
    // currentId() is read at click time; showCategory ignores an id of 0.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { showCategory(m_tree->currentId()); });
    auto *right = new QWidget(split);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    m_grid = formfields::named<QTableView>("stockGrid", right);
    m_grid->setToolTip(QStringLiteral("双击选择货品记录"));
    m_model = new TextTableModel({QStringLiteral("货品编号"), QStringLiteral("货品名称"), QStringLiteral("品牌"), QStringLiteral("规格"),
                                  QStringLiteral("单位"), QStringLiteral("进价"), QStringLiteral("数量"), QStringLiteral("合计")},
                                 {5, 6, 7}, m_grid);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // The row index can be used directly in m_rows because show() fills both from the same list.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { choose(i.row()); });
    rv->addWidget(m_grid, 1);
    m_footer = formfields::named<QLabel>("stockFooter", right);
    rv->addWidget(m_footer);
    split->setStretchFactor(1, 1);
    // Gives the category tree 180 and the grid 720 of the dialog's 900 width; the grid also takes
    // any extra width through the stretch factor.
    split->setSizes({180, 720});
    v->addWidget(split, 1);

    auto *panel = new QGridLayout;
    m_goodsNumber = formfields::named<QLabel>("goodsNumber", this, QStringLiteral("-"));
    m_goodsName = formfields::named<QLabel>("goodsName", this);
    m_goodsBrand = formfields::named<QLabel>("goodsBrand", this);
    m_goodsUnit = formfields::named<QLabel>("goodsUnit", this);
    m_marker = formfields::named<QLabel>("marker", this, QStringLiteral("✔"));
    // The tick stays hidden until choose() loads a row, and add() hides it again.
    m_marker->setVisible(false);
    m_quantity = formfields::named<QLineEdit>("quantity", this);
    m_quantity->setText(QStringLiteral("1"));
    numberField(m_quantity);
    m_price = formfields::named<QLineEdit>("price", this);
    m_price->setText(QStringLiteral("0.00"));
    // Only choose() fills the price, from the chosen row; the operator enters just the quantity.
    m_price->setReadOnly(true);
    panel->addWidget(new QLabel(QStringLiteral("编号:"), this), 0, 0);
    panel->addWidget(m_goodsNumber, 0, 1);
    panel->addWidget(m_marker, 0, 2);
    panel->addWidget(new QLabel(QStringLiteral("名称:"), this), 0, 3);
    panel->addWidget(m_goodsName, 0, 4);
    panel->addWidget(new QLabel(QStringLiteral("品牌:"), this), 0, 5);
    panel->addWidget(m_goodsBrand, 0, 6);
    panel->addWidget(new QLabel(QStringLiteral("单位："), this), 0, 7);
    panel->addWidget(m_goodsUnit, 0, 8);
    auto *quantityLabel = formfields::named<QLabel>("quantityLabel", this,
                                                    page == PickFor::StockTake ? QStringLiteral("盘点数量") : QStringLiteral("出库数量"));
    panel->addWidget(quantityLabel, 1, 0);
    panel->addWidget(m_quantity, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("单价:"), this), 1, 3);
    panel->addWidget(m_price, 1, 4);
    auto *addButton = formfields::named<QPushButton>("add", this, QStringLiteral("添加"));
    auto *back = formfields::named<QPushButton>("back", this, QStringLiteral("返回"));
    addButton->setAutoDefault(false);
    back->setAutoDefault(false);
    connect(addButton, &QPushButton::clicked, this, &TcFormkccx::add);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    panel->addWidget(addButton, 1, 7);
    panel->addWidget(back, 1, 8);
    panel->setColumnStretch(4, 1);
    v->addLayout(panel);

    resize(900, 540);
    recordgrids::placeBottomRight(this);

    // Messages::run reports a thrown error and returns false. If loading fails, the combos, tree
    // or grid stay partly filled, but the dialog is still built.
    ctx.messages().run([&] {
        const StockPickService s = service();
        for (const auto &[number, name] : s.warehouses())
            m_warehouse->addItem(name, number);
        m_warehouse->setCurrentIndex(0);
        // With no warehouses, index 0 does not exist, currentData() is invalid and the cached
        // number is empty.
        m_warehouseNumber = m_warehouse->currentData().toString();
        m_brand->addItems(s.brands());
        m_tree->load(ctx.service<GoodsCategoryService>().list());
        // The first listing is all stock, not only the first warehouse's.
        show(s.all());
    });
    // QComboBox emits activated only on a user pick, so a pick re-runs the search with that
    // warehouse's number.
    connect(m_warehouse, &QComboBox::activated, this, &TcFormkccx::chooseWarehouse);
}

TcFormkccx::~TcFormkccx() = default;

StockPickService TcFormkccx::service() const
{
    // Each call builds a new service from the database, the session and the page kind, so no
    // service state outlives one query.
    return StockPickService(m_ctx.db(), m_ctx.session(), m_page);
}

// An example footer: rows with quantities 2 and 3.5 sum to 5.5 and show as " 合计：    数量 5.5". An
// empty list leaves the sum a default Decimal.
void TcFormkccx::show(QList<StockPick> rows)
{
    m_rows = std::move(rows);
    QList<QStringList> texts;
    texts.reserve(m_rows.size());
    Decimal quantity;
    for (const StockPick &p : std::as_const(m_rows)) {
        // The price is shown with 2 decimals and the amount with 3; the quantity is kept as plain
        // text.
        texts.append({p.goods, p.name, p.brand, p.spec, p.unit, p.price.toString(2), p.quantity.toPlainString(), p.amount.toString(3)});
        quantity += p.quantity;
    }
    m_model->setRows(std::move(texts));
    m_footer->setText(QStringLiteral(" 合计：    数量 %1").arg(quantity.toPlainString()));
    // The column widths are set again after every fill.
    m_grid->setColumnWidth(0, 120);
    for (int c : {2, 3, 4})
        m_grid->setColumnWidth(c, 60);
    for (int c : {5, 6, 7})
        m_grid->setColumnWidth(c, 70);
}

void TcFormkccx::chooseWarehouse(int index)
{
    // Reads the activated item's own data, not currentData(), and caches it for search().
    m_warehouseNumber = m_warehouse->itemData(index).toString();
    search();
}

void TcFormkccx::search()
{
    m_ctx.messages().run(this, [&] {
        const StockPickService s = service();
        if (m_byWarehouse->isChecked())
            show(s.inWarehouse(m_warehouse->currentIndex() < 0 ? QString() : m_warehouseNumber));
        else if (m_byCondition->isChecked())
            show(s.search(StockPickService::By(std::max(0, m_condition->currentIndex())), m_keyword->text()));
        else
            show(s.ofBrand(m_brand->currentText()));
    });
}

void TcFormkccx::showCategory(qint64 id)
{
    // Id 0 lists nothing and leaves the grid as it was.
    if (id == 0)
        return;
    // subtreeIds(id) supplies the clicked category together with the ones below it, so one query
    // covers the whole branch.
    m_ctx.messages().run(this, [&] { show(service().ofCategories(m_tree->subtreeIds(id))); });
}

void TcFormkccx::choose(int row)
{
    // Rows outside m_rows, such as an index of -1, are ignored and the panel keeps its previous
    // row.
    if (row < 0 || row >= m_rows.size())
        return;
    const StockPick &p = m_rows.at(row);
    // m_chosen keeps its own copy, so a later show() replacing m_rows does not change what 添加
    // sends.
    m_chosen = p;
    m_goodsNumber->setText(p.goods);
    m_goodsName->setText(p.name);
    m_goodsBrand->setText(p.brand);
    m_goodsUnit->setText(p.unit);
    // The panel shows the price in plain form, while the grid shows it to 2 decimals.
    m_price->setText(p.price.toPlainString());
    m_marker->setVisible(true);
}

void TcFormkccx::add()
{
    // A row counts as chosen only while both the copy and the shown name are set; add() clears
    // both after a success.
    const bool chosen = m_chosen && !m_goodsName->text().isEmpty();
    const QString goods = chosen ? m_chosen->goods : QString();
    // With nothing chosen, stock-out and return still call pickLine, with empty goods and
    // warehouse, and leave any refusal to their service.
    const QString warehouse = chosen ? m_chosen->warehouse : QString();
    const QString quantity = m_quantity->text();
    const bool added = m_ctx.messages().run(this, [&] {
        switch (m_page) {
        case PickFor::StockOut: m_ctx.service<StockOutService>().pickLine(warehouse, goods, quantity); break;
        case PickFor::Return: m_ctx.service<ReturnService>().pickLine(warehouse, goods, quantity); break;
        case PickFor::StockTake:
            if (!chosen)
                throw UserError(QStringLiteral("请选择货品信息。"));
            if (quantity.trimmed().isEmpty())
                throw FieldError(QStringLiteral("数量不能为空。"), QStringLiteral("quantity"));
            if (m_countTaker)
                m_countTaker(*m_chosen, quantity);
            break;
        }
    });
    // A thrown refusal keeps the picker open, with the chosen row and the typed quantity left as
    // they were.
    if (!added)
        return;
    m_chosen.reset();
    m_goodsNumber->setText(QStringLiteral("-"));
    m_goodsName->clear();
    m_goodsBrand->clear();
    m_goodsUnit->clear();
    m_marker->setVisible(false);
    accept();
}

} // namespace cy
