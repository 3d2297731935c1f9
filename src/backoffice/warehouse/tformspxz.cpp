/*
 * Lets the operator pick goods for stock-in lines and pass them to the stock-in service. The
 * category tree, the keyword search and the initial load all feed show(), which keeps the listed
 * goods in m_goods in grid-row order. A double-click copies one row into the lower panel; 添加 sends
 * that goods with the typed price and quantity, while 批量添加 sends every listed number with the
 * batch quantity. Each service call runs through the message helper, and the picker accepts only
 * when the call succeeded. Also provides numberField, used here on the price and quantity fields.
 */
#include "tformspxz.h"

#include "backoffice/formfields.h"

#include "widgets/appcontext.h"
#include "widgets/categorytree.h"
#include "widgets/messages.h"
#include "widgets/texttablemodel.h"

#include "office/goodscategoryservice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

// Enter in a field moves the focus to the next control.
class EnterMovesOn : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Return and Enter are consumed whether or not the watched object is a widget; every other
        // event passes on.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (auto *w = qobject_cast<QWidget *>(watched))
                    w->nextInFocusChain()->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }
};

} // namespace

void numberField(QLineEdit *field)
{
    // Accepts digits with at most one point anywhere: "12.5", ".5", "12." and the empty text all
    // pass, "1.2.3" does not. Validator and filter are parented to the field and go with it.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), field));
    field->installEventFilter(new EnterMovesOn(field));
}

Tformspxz::Tformspxz(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Tformspxz"));
    setWindowTitle(QStringLiteral("入库选择货品"));
    auto *v = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("输入关键字："), this));
    m_keyword = formfields::named<QLineEdit>("keyword", this);
    bar->addWidget(m_keyword, 1);
    bar->addWidget(new QLabel(QStringLiteral("选择条件："), this));
    m_condition = formfields::named<QComboBox>("condition", this);
    // search() casts the item index to StockInService::GoodsBy, so this order and the enum's go
    // together.
    m_condition->addItems({QStringLiteral("简拼"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"),
                           QStringLiteral("品牌")});
    // Picking a condition puts the cursor back into the keyword field.
    connect(m_condition, &QComboBox::activated, this, [this] { m_keyword->setFocus(); });
    bar->addWidget(m_condition);
    auto *find = formfields::named<QPushButton>("search", this, QStringLiteral("查询"));
    connect(find, &QPushButton::clicked, this, &Tformspxz::search);
    bar->addWidget(find);
    bar->addWidget(new QLabel(QStringLiteral("批量数值:"), this));
    m_batch = formfields::named<QLineEdit>("batchQuantity", this);
    m_batch->setText(QStringLiteral("1"));
    m_batch->setMaximumWidth(60);
    numberField(m_batch);
    bar->addWidget(m_batch);
    auto *batch = formfields::named<QPushButton>("addAll", this, QStringLiteral("批量添加"));
    batch->setToolTip(QStringLiteral("批量添加列表中的数据"));
    connect(batch, &QPushButton::clicked, this, &Tformspxz::addAll);
    bar->addWidget(batch);
    v->addLayout(bar);

    auto *split = new QSplitter(this);
    m_tree = new CategoryTree(split);
    m_tree->setObjectName(QStringLiteral("categories"));
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { showCategory(m_tree->currentId()); });
    auto *right = new QWidget(split);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    m_grid = formfields::named<QTableView>("goodsGrid", right);
    m_grid->setToolTip(QStringLiteral("双击选择货品到下方"));
    m_model = new TextTableModel({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("简拼"), QStringLiteral("品牌"),
                                  QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("进价"), QStringLiteral("货位"),
                                  QStringLiteral("备注")},
                                 {6}, m_grid);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { choose(i.row()); });
    rv->addWidget(m_grid, 1);
    m_footer = formfields::named<QLabel>("goodsFooter", right);
    rv->addWidget(m_footer);
    split->setStretchFactor(1, 1);
    v->addWidget(split, 1);

    auto *panel = new QGridLayout;
    m_goodsNumber = formfields::named<QLabel>("goodsNumber", this, QStringLiteral("-"));
    m_goodsName = formfields::named<QLabel>("goodsName", this);
    m_marker = formfields::named<QLabel>("marker", this, QStringLiteral("✔"));
    m_marker->setVisible(false);
    m_price = formfields::named<QLineEdit>("price", this);
    numberField(m_price);
    m_quantity = formfields::named<QLineEdit>("quantity", this);
    m_quantity->setText(QStringLiteral("1"));
    m_quantity->setMaxLength(10);
    numberField(m_quantity);
    panel->addWidget(new QLabel(QStringLiteral("编号:"), this), 0, 0);
    panel->addWidget(m_goodsNumber, 0, 1);
    panel->addWidget(m_marker, 0, 2);
    panel->addWidget(new QLabel(QStringLiteral("名称:"), this), 0, 3);
    panel->addWidget(m_goodsName, 0, 4);
    panel->addWidget(new QLabel(QStringLiteral("进价:"), this), 1, 0);
    panel->addWidget(m_price, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("入库数量:"), this), 1, 3);
    panel->addWidget(m_quantity, 1, 4);
    auto *addButton = formfields::named<QPushButton>("add", this, QStringLiteral("添加"));
    auto *back = formfields::named<QPushButton>("back", this, QStringLiteral("返回"));
    addButton->setAutoDefault(false);
    back->setAutoDefault(false);
    connect(addButton, &QPushButton::clicked, this, &Tformspxz::add);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    panel->addWidget(addButton, 1, 5);
    panel->addWidget(back, 1, 6);
    panel->setColumnStretch(4, 1);
    v->addLayout(panel);

    resize(860, 520);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        // Bottom-right corner, 30 pixels above the screen's bottom edge: on a 1920 × 1080 screen
        // the 860 × 520 window moves to 1060, 530.
        move(r.width() - width(), r.height() - height() - 30);
    }

    // If reading the categories throws, the goods list is not loaded either, since the throw
    // leaves the lambda.
    ctx.messages().run([&] {
        m_tree->load(ctx.service<GoodsCategoryService>().list());
        show(ctx.service<StockInService>().goods());
    });
    m_queried = true;
    m_keyword->setFocus();
}

Tformspxz::~Tformspxz() = default;

void Tformspxz::show(QList<GoodsRecord> goods)
{
    // Row r of the grid is m_goods[r]; choose() relies on this.
    m_goods = std::move(goods);
    QList<QStringList> rows;
    rows.reserve(m_goods.size());
    for (const GoodsRecord &g : std::as_const(m_goods))
        rows.append({g.number, g.name, g.shortName, g.brand, g.spec, g.unit, g.price.toString(2), g.location, g.remark});
    m_model->setRows(std::move(rows));
    m_footer->setText(QStringLiteral("%1 个").arg(m_goods.size()));
    m_grid->setColumnWidth(0, 130);
}

void Tformspxz::showCategory(qint64 id)
{
    // Id 0 (no current category) lists nothing and leaves the grid as it is.
    if (id == 0)
        return;
    // The goods of every id from the tree's subtreeIds, meaning the clicked category and those
    // below it, replace the list.
    m_ctx.messages().run(this, [&] { show(m_ctx.service<StockInService>().goodsOfCategories(m_tree->subtreeIds(id))); });
    m_queried = true;
}

void Tformspxz::search()
{
    const int by = m_condition->currentIndex();
    // -1 means the combo has no current item.
    if (by < 0)
        return;
    m_ctx.messages().run(this, [&] {
        show(m_ctx.service<StockInService>().searchGoods(StockInService::GoodsBy(by), m_keyword->text()));
    });
    m_queried = true;
}

void Tformspxz::choose(int row)
{
    // Rows outside m_goods are ignored.
    if (row < 0 || row >= m_goods.size())
        return;
    const GoodsRecord &g = m_goods.at(row);
    m_goodsNumber->setText(g.number);
    m_goodsName->setText(g.name);
    // The price field gets the stored price with two decimals and stays editable; the quantity
    // keeps its last value.
    m_price->setText(g.price.toString(2));
    m_marker->setVisible(true);
}

void Tformspxz::add()
{
    // An empty name means no goods was chosen, and the service then gets an empty number instead
    // of the placeholder "-".
    const QString number = m_goodsName->text().isEmpty() ? QString() : m_goodsNumber->text();
    if (!m_ctx.messages().run(this, [&] { m_ctx.service<StockInService>().addLine(number, m_price->text(), m_quantity->text()); }))
        return;
    // The panel is reset and the picker closed only after the service accepted the line; a refusal
    // leaves both as they were.
    m_goodsNumber->setText(QStringLiteral("-"));
    m_goodsName->clear();
    m_marker->setVisible(false);
    accept();
}

void Tformspxz::addAll()
{
    QStringList numbers;
    // Every listed goods goes in, in list order, even when the list is empty; the batch text is
    // passed as typed.
    for (const GoodsRecord &g : std::as_const(m_goods))
        numbers << g.number;
    if (!m_ctx.messages().run(this, [&] { m_ctx.service<StockInService>().addLines(numbers, m_batch->text()); }))
        return;
    accept();
}

} // namespace cy
