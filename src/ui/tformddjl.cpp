/*
 * A dialog that lists one table's order lines, lets the cashier tick them, and confirms them as
 * served; the back office gets a read-only variant. In cashier mode every tick, tick-all and
 * confirmation is written through OrderingService, and the lines are then read again from
 * TableMapService. In back-office mode the ticks live only in m_ownTicks, keyed by ddid, and are
 * laid over each read. reload keeps the current row when it still exists and recomputes the
 * footer. In cashier mode refresh first clears the stored ticks on confirmed lines.
 */
#include "tformddjl.h"

#include "widgets/appcontext.h"

#include "orderlinemodel.h"

#include "widgets/tablecaption.h"
#include "widgets/footerrow.h"
#include "widgets/messages.h"
#include "widgets/rowcolourdelegate.h"

#include "core/errors.h"
#include "sales/orderingservice.h"
#include "sales/tablemapservice.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace cy {

namespace {

// The values must follow the order of the list that columns() returns, because the footer and
// updateFooter index columns by these names.
enum Col {
    ColTicked,
    ColDdid,
    ColConfirmed,
    ColName,
    ColUnit,
    ColPrice,
    ColQuantity,
    ColReturned,
    ColCount,
    ColAmount,
    ColServedAt,
    ColRequest,
    ColReason,
    ColWaiter,
    ColGift,
    ColumnCount
};

// The grid's columns in the order of Col. The back office shows prices as they are stored.
QList<OrderLineModel::Column> columns(bool plainPrice)
{
    using C = OrderLineModel::Column;
    // Each entry's position is its Col value; moving an entry here means changing Col to match.
    return {
        C::flag("选择", 44, &OrderLine::ticked),
        C::field("编号", 196, &OrderLine::ddid),
        C::flag("上菜确认", 66, &OrderLine::confirmed),
        C{"菜单名称", 130, &OrderLine::dishNameMarked},
        C::field("单位", 44, &OrderLine::unit),
        plainPrice ? C::plain("价格", 66, &OrderLine::price) : C::money("价格", 66, &OrderLine::price),
        C::plain("点单数量", 66, &OrderLine::quantity),
        C::plain("退菜", 48, &OrderLine::returned),
        C::plain("计数数量", 66, &OrderLine::countQuantity),
        C::money("合计", 76, &OrderLine::amount),
        {"上菜时间", 142,
         [](const OrderLine &l) {
             // A line with no valid serving time shows an empty cell.
             return l.servedAt.isValid() ? l.servedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
         }},
        C::field("客人要求", 80, &OrderLine::request),
        C::field("退菜理由", 80, &OrderLine::returnReason),
        C::field("服务员", 64, &OrderLine::waiterName),
        C::flag("赠送", 44, &OrderLine::gift),
    };
}

} // namespace

// With only the title hint under CustomizeWindowHint, the title bar has no close button; 退出
// rejects the dialog.
TFormddjl::TFormddjl(AppContext &ctx, const QString &table, bool backOffice, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx),
      m_table(table.trimmed()), m_backOffice(backOffice)
{
    setWindowTitle(QStringLiteral("已消费的点单记录"));
    setObjectName(QStringLiteral("TFormddjl"));
    setFixedSize(952, 545);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("topPanel"));
    panel->setFixedHeight(94);
    auto *top = new QHBoxLayout(panel);
    top->setContentsMargins(10, 8, 8, 8);
    QFont big(QStringLiteral("宋体"));
    big.setPixelSize(21);
    big.setBold(true);
    // The back office opened without a table shows the label's placeholder.
    addTableCaption(top, panel, m_backOffice && m_table.isEmpty() ? QStringLiteral("主单台号") : m_table, big);
    top->addSpacing(24);
    // The back office gets no select-all box, which the connection at the end of the constructor
    // checks for.
    if (!m_backOffice) {
        m_all = new QCheckBox(QStringLiteral("全选"), panel);
        m_all->setObjectName(QStringLiteral("selectAll"));
        m_all->setStyleSheet(QStringLiteral("color: red;"));
        QFont f = m_all->font();
        f.setPixelSize(16);
        f.setBold(true);
        m_all->setFont(f);
        top->addWidget(m_all);
    }
    top->addStretch();

    // Only 上菜确认 and 退出 act; the other buttons are kept where the cashier expects them.
    struct Button
    {
        const char *text;
        const char *name;
    };
    const QList<Button> buttons = m_backOffice
        ? QList<Button>{{"退出", "exit"}}
        : QList<Button>{{"上菜确认", "confirm"}, {"退菜", "returnDish"}, {"催菜", "hurry"}, {"转单", "transfer"},
                        {"赠送", "gift"},        {"计时", "timing"},     {"退出", "exit"}};
    for (const Button &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), panel);
        button->setObjectName(QLatin1String(b.name));
        button->setFixedSize(80, 78);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        QFont f = button->font();
        f.setPixelSize(15);
        f.setBold(true);
        button->setFont(f);
        top->addWidget(button);
        if (QByteArray(b.name) == "confirm")
            connect(button, &QPushButton::clicked, this, &TFormddjl::confirmServing);
        else if (QByteArray(b.name) == "exit")
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
    }

    // columns() gets m_backOffice as plainPrice.
    m_model = new OrderLineModel(columns(m_backOffice), this);
    // Lines confirmed as served are written in blue.
    m_model->setTextColour([](const OrderLine &l) { return l.confirmed ? QColor(Qt::blue) : QColor(Qt::black); });
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_footer = new FooterRow(m_grid, this);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setColours(QColor(255, 255, 160), Qt::black);
    // Must follow the footer's creation: it sets the grid's model and widths, and it aligns each
    // footer column like its grid column.
    m_model->showIn(m_grid, m_footer);
    // The selected row is red with white text, but the cell with the focus keeps the standard
    // highlight while the grid has the focus.
    m_grid->setItemDelegate(new RowColourDelegate(
        [this](const QModelIndex &index, bool selected) -> std::optional<RowColourDelegate::Colours> {
            if (!selected || (m_grid->hasFocus() && m_grid->currentIndex() == index))
                return std::nullopt;
            return RowColourDelegate::Colours{Qt::red, Qt::white};
        },
        m_grid));
    // The scroll bar is always on, so the footer's width does not change as lines are added.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("popupMenu"));
    QAction *refreshAction = m_menu->addAction(QStringLiteral("刷新"), this, &TFormddjl::refresh);
    refreshAction->setObjectName(QStringLiteral("refreshAction"));
    QAction *allAction = m_menu->addAction(QStringLiteral("全选"), this, [this] { tickAll(true); });
    allAction->setObjectName(QStringLiteral("tickAllAction"));
    QAction *noneAction = m_menu->addAction(QStringLiteral("全不选"), this, [this] { tickAll(false); });
    noneAction->setObjectName(QStringLiteral("tickNoneAction"));
    QAction *editAction = m_menu->addAction(QStringLiteral("修改"));
    editAction->setObjectName(QStringLiteral("editAction"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 4);
    outer->setSpacing(0);
    outer->addWidget(panel);
    outer->addWidget(m_grid, 1);
    outer->addWidget(m_footer);

    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) { lineClicked(index.row()); });
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });
    // Toggling the box reads the lines first and then ticks or unticks all of them, and tickAll
    // reads them once more.
    if (m_all)
        connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
            reload();
            tickAll(on);
        });
}

TFormddjl::~TFormddjl() = default;

QString TFormddjl::footerText(int column) const
{
    return m_footer->text(column);
}

const QList<OrderLine> &TFormddjl::lines() const
{
    return m_model->lines();
}

void TFormddjl::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show centres the dialog and reads the lines; a later show keeps its position
    // and data.
    if (m_shown)
        return;
    m_shown = true;
    placeCentred();
    refresh();
}

void TFormddjl::placeCentred()
{
    // When no screen is known, the dialog stays where it is.
    if (QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
}

// Lines the kitchen has marked done come first: they are the ones to confirm as served.
QList<OrderLine> TFormddjl::doneFirst(QList<OrderLine> lines)
{
    // The partition is stable, so done lines and the rest each keep their order; lines A, B(done),
    // C, D(done) come out as B, D, A, C.
    std::stable_partition(lines.begin(), lines.end(), [](const OrderLine &l) { return l.done; });
    return lines;
}

void TFormddjl::reload()
{
    // The row is saved before setLines resets the model, which drops the selection.
    const int row = m_grid->currentIndex().row();
    m_ctx.messages().run(this, [&] {
        // A back office opened without a table reads nothing, and the grid keeps the lines it
        // already held.
        if (!m_backOffice)
            m_model->setLines(doneFirst(m_ctx.service<TableMapService>().orderLines(m_table)));
        else if (!m_table.isEmpty())
            m_model->setLines(withOwnTicks(m_ctx.service<TableMapService>().orderLines(m_table)));
    });
    // The old row is selected again only if it still exists after the read.
    if (row >= 0 && row < m_model->rowCount())
        m_grid->selectRow(row);
    updateFooter();
}

void TFormddjl::updateFooter()
{
    Decimal quantity;
    Decimal returned;
    Decimal amount;
    for (const OrderLine &l : m_model->lines()) {
        quantity += l.quantity;
        returned += l.returned;
        amount += l.amount;
    }
    // The texts are indexed by Col, with the line count under the name column; two lines with
    // quantities 2 and 1.5 show 3.5 under 点单数量.
    QStringList texts(ColumnCount);
    texts[ColTicked] = QStringLiteral("合计：");
    texts[ColName] = QString::number(m_model->lines().size());
    texts[ColQuantity] = quantity.toPlainString();
    texts[ColReturned] = returned.toPlainString();
    texts[ColAmount] = amount.toString(2);
    m_footer->setTexts(texts);
}

QList<OrderLine> TFormddjl::withOwnTicks(QList<OrderLine> lines) const
{
    // A confirmed line is always unticked. Any other line takes its own tick when one is stored,
    // otherwise the tick that was read; for example, stored false with read true gives false.
    for (OrderLine &l : lines)
        l.ticked = !l.confirmed && m_ownTicks.value(l.ddid, l.ticked);
    return lines;
}

void TFormddjl::refresh()
{
    if (m_backOffice) {
        reload();
        return;
    }
    // Lines ticked elsewhere (the hurry window ticks confirmed lines too) start unticked here.
    m_ctx.messages().run(this, [&] { m_ctx.service<OrderingService>().untickConfirmed(m_table); });
    reload();
}

void TFormddjl::tickAll(bool ticked)
{
    if (m_backOffice) {
        // Back-office ticks go only to m_ownTicks, and confirmed lines are skipped.
        for (const OrderLine &l : m_model->lines())
            if (!l.confirmed)
                m_ownTicks.insert(l.ddid, ticked);
        reload();
        return;
    }
    m_ctx.messages().run(this, [&] { m_ctx.service<OrderingService>().tickUnconfirmed(m_table, ticked); });
    reload();
}

void TFormddjl::lineClicked(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy is taken because reload replaces the model's lines.
    const OrderLine line = m_model->lines().at(row);
    if (m_backOffice) {
        // The stored tick is the opposite of what the row shows now, so each click flips it.
        if (!line.confirmed)
            m_ownTicks.insert(line.ddid, !line.ticked);
    } else if (!line.confirmed) {
        m_ctx.messages().run(this, [&] { m_ctx.service<OrderingService>().toggleTick(line.ddid); });
    }
    reload();
    // The clicked row is selected even when the reload restored a different current row.
    m_grid->selectRow(row);
}

void TFormddjl::confirmServing()
{
    // The back office has no 上菜确认 button, and this guard keeps any other call from writing.
    if (m_backOffice)
        return;
    // The lines are read, the confirmation is written, and then refresh unticks the newly
    // confirmed lines and reads again. changed is emitted whatever run returned.
    reload();
    m_ctx.messages().run(this, [&] { m_ctx.service<OrderingService>().confirmServing(m_table); });
    refresh();
    emit changed();
}

} // namespace cy
