/*
 * Shows one table's order lines in a model-backed grid with a summing footer row, and beside it a
 * tree of the table's joined group that is hidden until there is a group. showLines replaces the
 * lines, clears any sort and reselects a line by id without emitting. updateFooter sums quantity
 * and amount over the model's lines. sortBy keeps its own column and order so a second click turns
 * the order round. showGroup refills the tree and emits groupShown only when the tree's visibility
 * changes. Moving the current row emits lineSelected with that line's id, or 0 when no row is
 * current.
 */
#include "orderpanel.h"

#include "ui/orderlinemodel.h"

#include "widgets/footerrow.h"
#include "widgets/rowcolourdelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace cy {

OrderPanel::OrderPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("consumption"));
    setProperty("panel", true);
    auto *v = new QVBoxLayout(this);
    m_caption = new QLabel(QStringLiteral("消费明细"), this);
    m_caption->setObjectName(QStringLiteral("linesCaption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    v->addWidget(m_caption);

    using C = OrderLineModel::Column;
    m_model = new OrderLineModel({C{"商品名称", 80, &OrderLine::dishNameMarked}, C::money("单价", 58, &OrderLine::price),
                                  C::plain("点单数量", 62, &OrderLine::quantity), C::money("小计", 58, &OrderLine::amount)},
                                 this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("lines"));
    m_footer = new FooterRow(m_grid, this);
    m_footer->setObjectName(QStringLiteral("linesFooter"));
    m_footer->setColours(QColor(0xff, 0xf8, 0xc8), Qt::black);
    m_footer->setBold(false);
    // The row height is read before showIn and set back after it, so the grid keeps its default
    // row height whatever showIn sets.
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    m_model->showIn(m_grid, m_footer);
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid->verticalHeader()->hide();
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView *titles = m_grid->horizontalHeader();
    // The dish name column takes all spare width; the price, quantity and subtotal columns keep
    // fixed widths.
    titles->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < m_model->columnCount(); ++c)
        titles->setSectionResizeMode(c, QHeaderView::Fixed);
    titles->setSortIndicatorShown(true);
    titles->setSectionsClickable(true);
    // Clicks are routed to sortBy rather than left to the view's own sorting.
    connect(titles, &QHeaderView::sectionClicked, this, &OrderPanel::sortBy);
    // The selected line is aqua; a gift line is red until it is selected; a line already sent to
    // the kitchen is pale green with dark green text, so the cashier sees what "下 单" will send.
    m_grid->setItemDelegate(new RowColourDelegate(
        [this](const QModelIndex &index, bool selected) -> std::optional<RowColourDelegate::Colours> {
            // Selection wins over gift and gift wins over sent, so a selected gift line shows
            // aqua. Lines that match no case keep the default colours.
            if (selected)
                return RowColourDelegate::Colours{QColor(0, 255, 255), Qt::black};
            const OrderLine &line = m_model->lines().at(index.row());
            if (line.gift)
                return RowColourDelegate::Colours{QColor(0xff, 0x60, 0x60), Qt::black};
            if (line.placed)
                return RowColourDelegate::Colours{sentBackground(), QColor(0x10, 0x60, 0x10)};
            return std::nullopt;
        },
        m_grid));
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &now) {
        // 0 means no current row.
        emit lineSelected(now.isValid() ? m_model->lines().at(now.row()).id : 0);
    });

    m_group = new QTreeWidget(this);
    m_group->setObjectName(QStringLiteral("group"));
    m_group->setHeaderLabel(QStringLiteral("关联台号"));
    m_group->setFixedWidth(groupWidth - 6);
    m_group->hide();

    auto *gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(0);
    gridColumn->addWidget(m_grid);
    gridColumn->addWidget(m_footer);
    auto *row = new QHBoxLayout;
    row->addLayout(gridColumn, 1);
    row->addWidget(m_group);
    v->addLayout(row, 1);
    // m_table is still empty here, so the footer starts as "合计：" with blank sums.
    updateFooter();
}

void OrderPanel::showLines(const QString &table, const QList<OrderLine> &lines, qint64 selected)
{
    m_table = table;
    m_caption->setText(table.isEmpty() ? QStringLiteral("消费明细") : QStringLiteral("台号：%1  消费明细").arg(table));
    // Lines stand in the order they were entered until a column title is clicked.
    m_sortColumn = -1;
    // Sort column -1 removes the header's marker, matching m_sortColumn = -1, so the next click on
    // any title sorts ascending.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_model->setLines(lines);
    updateFooter();
    for (int r = 0; r < lines.size(); ++r) {
        if (lines[r].id == selected) {
            // The blocker keeps the selection model from firing currentRowChanged, so choosing the
            // line here does not emit lineSelected. If no line has the id `selected`, nothing is
            // selected.
            const QSignalBlocker block(m_grid->selectionModel());
            m_grid->selectRow(r);
            m_grid->scrollTo(m_model->index(r, 0));
        }
    }
}

void OrderPanel::updateFooter()
{
    Decimal quantity;
    Decimal amount;
    for (const OrderLine &l : m_model->lines()) {
        quantity += l.quantity;
        amount += l.amount;
    }
    // Without a table the sums stay blank; a table without lines sums to 0.
    if (m_table.isEmpty())
        m_footer->setTexts({QStringLiteral("合计："), QString(), QString(), QString()});
    else
        m_footer->setTexts({QStringLiteral("合计："), QString(), quantity.toPlainString(), amount.toString(2)});
}

void OrderPanel::sortBy(int column)
{
    // A title sorts ascending; a second click on it turns the order round. The header has moved
    // its marker by then in its own way, so the order is kept here.
    m_sortOrder = m_sortColumn == column && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    // Setting the marker here overrides whatever the header did with it on the click.
    m_grid->horizontalHeader()->setSortIndicator(column, m_sortOrder);
    m_model->sort(column, m_sortOrder);
}

void OrderPanel::showGroup(const std::optional<TableGroup> &group)
{
    m_group->clear();
    if (group) {
        // The root reads the main table's name followed by 主台.
        auto *root = new QTreeWidgetItem(m_group, {group->main + QStringLiteral("主台")});
        for (const QString &m : group->members)
            root->insertChild(0, new QTreeWidgetItem({m}));
        m_group->expandAll();
    }
    // The tree is cleared in every case, but it is shown or hidden, and groupShown emitted, only
    // when its visibility has to change. A hidden tree with no group, or a shown tree with a
    // group, returns here.
    if (m_group->isHidden() == !group)
        return;
    m_group->setVisible(bool(group));
    emit groupShown(bool(group));
}

} // namespace cy
