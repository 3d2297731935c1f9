/*
 * Shows the chosen table's order lines in a read-only grid with a yellow totals footer, and a side
 * panel with the table's joined group as a tree. showTable reads both through TableMapService. A
 * DbError is passed on through readFailed instead of being thrown, and the view then shows no
 * lines or hides the panel. The footer is filled by column position, so LineColumn must follow any
 * change to lineColumns.
 */
#include "tablelinesview.h"

#include "tableicons.h"

#include "ui/orderlinemodel.h"
#include "widgets/appcontext.h"
#include "widgets/footerrow.h"

#include "sales/tablemapservice.h"

#include "core/errors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace cy {

namespace {

// Thirteen columns, each with its title, width and OrderLine member; their order fixes the
// positions that LineColumn names.
QList<OrderLineModel::Column> lineColumns()
{
    using C = OrderLineModel::Column;
    return {
        C::field("台号", 56, &OrderLine::table),
        C::flag("上菜确认", 64, &OrderLine::confirmed),
        C::field("消费名称", 120, &OrderLine::dishName),
        C::field("客人要求", 72, &OrderLine::request),
        C::money("消费单价", 66, &OrderLine::price),
        C::field("单位", 40, &OrderLine::unit),
        C::plain("点菜", 44, &OrderLine::quantity),
        C::plain("退菜", 44, &OrderLine::returned),
        C::field("退菜理由", 72, &OrderLine::returnReason),
        C::plain("计数", 44, &OrderLine::countQuantity),
        C::money("合计", 66, &OrderLine::amount),
        C::field("服务员", 56, &OrderLine::waiterName),
        C::flag("赠送", 40, &OrderLine::gift),
    };
}
// Positions in lineColumns: 0 is 台号, 2 is 消费名称, 6 is 点菜 and 10 is 合计, while 13 is the column count
// used to size the footer list.
enum LineColumn { LTable = 0, LName = 2, LQuantity = 6, LAmount = 10, LColumns = 13 };

} // namespace

TableLinesView::TableLinesView(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    auto *lh = new QHBoxLayout(this);
    lh->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QVBoxLayout;
    grid->setSpacing(0);
    m_model = new OrderLineModel(lineColumns(), this);
    m_lines = new QTableView(this);
    m_lines->setObjectName(QStringLiteral("lines"));
    m_lines->setToolTip(QStringLiteral("双击进入下单记录"));
    m_footer = new FooterRow(m_lines, this);
    m_footer->setObjectName(QStringLiteral("linesFooter"));
    m_footer->setColours(QColor(255, 255, 160), Qt::black);
    // The one model is attached to both the grid and its footer row.
    m_model->showIn(m_lines, m_footer);
    connect(m_lines, &QTableView::doubleClicked, this, &TableLinesView::orderRecordRequested);
    grid->addWidget(m_lines, 1);
    grid->addWidget(m_footer);
    lh->addLayout(grid, 1);
    m_groupPanel = new QFrame(this);
    m_groupPanel->setObjectName(QStringLiteral("groupPanel"));
    m_groupPanel->setFixedWidth(150);
    auto *gv = new QVBoxLayout(m_groupPanel);
    gv->setContentsMargins(0, 0, 0, 0);
    gv->addWidget(new QLabel(QStringLiteral("关联台号"), m_groupPanel));
    m_group = new QTreeWidget(m_groupPanel);
    m_group->setObjectName(QStringLiteral("group"));
    m_group->setHeaderHidden(true);
    gv->addWidget(m_group, 1);
    // The panel starts hidden; showGroup shows it only when the table has a group.
    m_groupPanel->hide();
    lh->addWidget(m_groupPanel);
    // An empty number gives an empty grid with a footer that counts zero lines.
    showLines(QString());
}

void TableLinesView::showTable(const QString &number)
{
    showLines(number);
    showGroup(number);
}

void TableLinesView::showLines(const QString &number)
{
    QList<OrderLine> lines;
    // An empty number skips the read and clears the grid.
    if (!number.isEmpty()) {
        try {
            lines = m_ctx.service<TableMapService>().orderLines(number);
        } catch (const DbError &e) {
            // After a failed read, lines stays empty, so the grid and footer show nothing instead
            // of the previous table's lines.
            emit readFailed(e.text());
        }
    }
    m_model->setLines(lines);
    Decimal quantity;
    Decimal amount;
    // The totals cover every line read: two lines with amounts 10 and 25.5 give 35.50 under 合计 and
    // a count of 2.
    for (const OrderLine &l : lines) {
        quantity += l.quantity;
        amount += l.amount;
    }
    // Columns that are not set below stay empty strings.
    QStringList footer(LColumns);
    footer[LTable] = QStringLiteral("合计：");
    footer[LName] = QString::number(lines.size());
    footer[LQuantity] = quantity.toPlainString();
    footer[LAmount] = amount.toString(2);
    m_footer->setTexts(footer);
}

void TableLinesView::showGroup(const QString &number)
{
    std::optional<TableGroup> g;
    if (!number.isEmpty()) {
        try {
            g = m_ctx.service<TableMapService>().group(number);
        } catch (const DbError &e) {
            emit readFailed(e.text());
        }
    }
    m_group->clear();
    // No group, an empty number or a failed read all clear the tree and hide the panel.
    if (!g) {
        m_groupPanel->hide();
        return;
    }
    // The main table is the root, labelled with its number followed by 主台.
    auto *root = new QTreeWidgetItem(m_group, {g->main + QStringLiteral("主台")});
    // Each table in first place: the tree lists them in the reverse of the order they were read.
    for (const QString &m : g->members) {
        auto *child = new QTreeWidgetItem(QStringList{m});
        child->setIcon(0, tableicons::treeImage(1));
        // Putting each child at position 0 means members A, B, C are shown as C, B, A.
        root->insertChild(0, child);
    }
    // The root gets the group picture only when it has members; otherwise it shows as a single
    // table.
    root->setIcon(0, tableicons::treeImage(g->members.isEmpty() ? 1 : 0));
    m_group->expandAll();
    m_groupPanel->show();
}

} // namespace cy
