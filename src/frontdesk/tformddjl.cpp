/*
 * Shows a table's order lines for serving confirmation. A top panel holds the table number, the
 * select-all box and the action buttons. The nested Model feeds the grid, and the nested Footer
 * paints the count and sums under the grid's columns. Every change goes to the ordering service by
 * table or line and is followed by reload, which rereads the lines through the table-map service,
 * keeps the selected row in range and recomputes the footer. The first showing centres the dialog
 * and calls refresh, which unticks confirmed lines before loading. In back-office mode only 退出 is
 * shown, confirmServing returns at once, and prices are not rounded.
 */
#include "tformddjl.h"

#include "widgets/messages.h"

#include "core/errors.h"
#include "sales/orderingservice.h"
#include "sales/tablemapservice.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

// This order is used for the model's columns, the header widths and the footer texts. The columns
// table below follows it with ColumnCount entries.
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

struct ColumnInfo
{
    const char *title;
    int width;
};

// Titles are UTF-8 literals read through QString::fromUtf8. Widths are in pixels and applied once
// in the constructor.
const ColumnInfo columns[ColumnCount] = {
    {"选择", 44},     {"编号", 196},    {"上菜确认", 66}, {"菜单名称", 130}, {"单位", 44},
    {"价格", 66},     {"点单数量", 66}, {"退菜", 48},     {"计数数量", 66},  {"合计", 76},
    {"上菜时间", 142}, {"客人要求", 80}, {"退菜理由", 80}, {"服务员", 64},    {"赠送", 44},
};

// These columns are right-aligned in both the grid and the footer, so figures line up under each
// other.
bool isNumeric(int col)
{
    return col == ColPrice || col == ColQuantity || col == ColReturned || col == ColCount || col == ColAmount;
}

// Paints the selected row on red, with white text to stay readable, but leaves the cell with the
// focus in the standard highlight while the grid has the focus.
class RedSelectionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const bool focusCell = view && view->hasFocus() && view->currentIndex() == index;
        // Unselected cells, and the current cell while the grid has focus, get the standard
        // painting, so the keyboard position stays visible inside the red row.
        if (!(option.state & QStyle::State_Selected) || focusCell) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The selected flag is removed so the style paints the red background and white text given
        // here instead of its own highlight colour.
        opt.state &= ~QStyle::State_Selected;
        opt.backgroundBrush = QColor(Qt::red);
        opt.palette.setColor(QPalette::Text, Qt::white);
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, option.widget);
    }
};

} // namespace

// The yellow row under the grid with the count and sums; its cells follow the grid's columns as
// they are resized and scrolled.
class TFormddjl::Footer : public QWidget
{
public:
    // Repainting on every column resize and horizontal scroll keeps the footer cells under the
    // grid's columns.
    Footer(QTableView *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
    {
        setFixedHeight(26);
        QHeaderView *h = grid->horizontalHeader();
        connect(h, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
    void setTexts(const QStringList &texts)
    {
        m_texts = texts;
        update();
    }
    QString text(int col) const { return m_texts.value(col); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 160));
        p.setPen(QColor(160, 160, 160));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        QHeaderView *h = m_grid->horizontalHeader();
        // The grid's cells start inside its frame; the footer's cells start at the same place.
        const int offset = m_grid->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
        // Clipping to the viewport's span hides the parts of scrolled columns that fall outside
        // the grid's visible cells, on either side.
        p.setClipRect(QRect(offset, 0, m_grid->viewport()->width(), height()));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        // The loop stops at the shorter of the texts and the header's columns, so missing texts
        // leave their cells blank.
        for (int col = 0; col < m_texts.size() && col < h->count(); ++col) {
            const QRect cell(offset + h->sectionViewportPosition(col), 0, h->sectionSize(col), height());
            p.setPen(QColor(200, 200, 120));
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.setPen(Qt::black);
            const Qt::Alignment align = isNumeric(col) ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(cell.adjusted(4, 0, -4, 0), align | Qt::AlignVCenter, m_texts[col]);
        }
    }

private:
    QTableView *m_grid;
    QStringList m_texts;
};

// The table's order lines as the confirmation grid shows them.
class TFormddjl::Model : public QAbstractTableModel
{
public:
    Model(bool plainPrice, QObject *parent) : QAbstractTableModel(parent), m_plainPrice(plainPrice) {}

    // A model reset drops the view's selection and current index, which is why reload reselects
    // the row afterwards.
    void setLines(QList<OrderLine> lines)
    {
        beginResetModel();
        m_lines = std::move(lines);
        endResetModel();
    }
    const QList<OrderLine> &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
            return QString::fromUtf8(columns[section].title);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // Items are neither checkable nor editable, so the check boxes only display. Ticks change
    // through lineClicked and the menu.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const OrderLine &l = m_lines.at(index.row());
        const int col = index.column();
        switch (role) {
        // Three columns show a check box: 选择 for ticked, 上菜确认 for confirmed and 赠送 for gift. Every
        // other column returns an empty value, so no box is drawn there.
        case Qt::CheckStateRole:
            if (col == ColTicked)
                return l.ticked ? Qt::Checked : Qt::Unchecked;
            if (col == ColConfirmed)
                return l.confirmed ? Qt::Checked : Qt::Unchecked;
            if (col == ColGift)
                return l.gift ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::ForegroundRole:
            // Confirmed lines are drawn in blue, all others in black.
            return l.confirmed ? QColor(Qt::blue) : QColor(Qt::black);
        case Qt::TextAlignmentRole:
            return int((isNumeric(col) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        case Qt::DisplayRole:
            break;
        default:
            return {};
        }
        // The check-box columns fall through to default and show no text beside their box.
        switch (col) {
        case ColDdid: return l.ddid;
        case ColName: return l.dishName;
        case ColUnit: return l.unit;
        // In back-office mode the price is shown as toPlainString gives it; otherwise it has two
        // decimals. The amount always has two decimals.
        case ColPrice: return m_plainPrice ? l.price.toPlainString() : l.price.toString(2);
        case ColQuantity: return l.quantity.toPlainString();
        case ColReturned: return l.returned.toPlainString();
        case ColCount: return l.countQuantity.toPlainString();
        case ColAmount: return l.amount.toString(2);
        case ColServedAt:
            // A line with no valid served time shows an empty cell.
            return l.servedAt.isValid() ? l.servedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
        case ColRequest: return l.request;
        case ColReason: return l.returnReason;
        case ColWaiter: return l.waiterName;
        default: return {};
        }
    }

private:
    bool m_plainPrice;
    QList<OrderLine> m_lines;
};

// These window hints give a title bar without the usual close and size buttons. The table number
// is stored trimmed and is the key for every service call.
TFormddjl::TFormddjl(Database &db, const Clock &clock, const Session &session, Messages &messages,
                     const QString &table, bool backOffice, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_db(db), m_clock(clock),
      m_session(session), m_messages(messages), m_table(table.trimmed()), m_backOffice(backOffice)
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
    auto *caption = new QLabel(QStringLiteral("台号："), panel);
    caption->setFont(big);
    auto *tableLabel = new QLabel(m_table, panel);
    tableLabel->setObjectName(QStringLiteral("tableLabel"));
    tableLabel->setFont(big);
    tableLabel->setStyleSheet(QStringLiteral("color: blue;"));
    top->addWidget(caption);
    top->addWidget(tableLabel);
    top->addSpacing(24);
    // The select-all box is created only outside back-office mode. The connection at the end
    // checks m_all before using it.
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
        // Buttons are wired by their object name, and a name matched by neither branch gets no
        // connection.
        if (QByteArray(b.name) == "confirm")
            connect(button, &QPushButton::clicked, this, &TFormddjl::confirmServing);
        else if (QByteArray(b.name) == "exit")
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
    }

    // The back-office flag also serves as the model's plain-price flag.
    m_model = new Model(m_backOffice, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new RedSelectionDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->verticalHeader()->setFixedWidth(14);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int c = 0; c < ColumnCount; ++c)
        m_grid->setColumnWidth(c, columns[c].width);
    // The custom policy lets the right-click pop m_menu at the press point, mapped from the
    // viewport to global coordinates.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_footer = new Footer(m_grid, this);
    m_footer->setObjectName(QStringLiteral("footer"));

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
    // Toggling rereads the lines, then ticks or unticks the table's unconfirmed lines through
    // tickUnconfirmed. tickAll reloads again, so the grid shows the result.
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
    // This runs once. Later showings keep the position and lines as they were. Centring happens
    // after QDialog::showEvent, when the frame geometry is known.
    if (m_shown)
        return;
    m_shown = true;
    placeCentred();
    refresh();
}

void TFormddjl::placeCentred()
{
    // A dialog with no screen yet stays where it is.
    if (QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
}

void TFormddjl::reload()
{
    // The row is read before the reset clears it. It is reselected only when still in range, so if
    // the last line vanished, nothing is selected.
    const int row = m_grid->currentIndex().row();
    try {
        // On a database error the message is shown, the previous lines stay, and the footer is
        // still computed from them.
        m_model->setLines(TableMapService(m_db, m_clock).orderLines(m_table));
    } catch (const DbError &err) {
        m_messages.error(err.text());
    }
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
    // For example, lines with quantities 2 and 1, returns 0 and 1 and amounts 20 and 8.5 give 合计：,
    // a count of 2 under 菜单名称, and sums of 3, 1 and 28.5, the last with two decimals.
    QStringList texts(ColumnCount);
    texts[ColTicked] = QStringLiteral("合计：");
    texts[ColName] = QString::number(m_model->lines().size());
    texts[ColQuantity] = quantity.toPlainString();
    texts[ColReturned] = returned.toPlainString();
    texts[ColAmount] = amount.toString(2);
    m_footer->setTexts(texts);
}

void TFormddjl::refresh()
{
    // Lines ticked elsewhere (the hurry window ticks confirmed lines too) start unticked here.
    try {
        // An error here is shown, and the reload still runs so the grid reflects the database.
        OrderingService(m_db, m_clock, m_session).untickConfirmed(m_table);
    } catch (const DbError &err) {
        m_messages.error(err.text());
    }
    reload();
}

void TFormddjl::tickAll(bool ticked)
{
    try {
        // Only unconfirmed lines are set, so confirmed lines keep their tick state.
        OrderingService(m_db, m_clock, m_session).tickUnconfirmed(m_table, ticked);
    } catch (const DbError &err) {
        m_messages.error(err.text());
    }
    reload();
}

void TFormddjl::lineClicked(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const OrderLine line = m_model->lines().at(row);
    // Confirmed lines cannot be ticked here. Clicking one only rereads the lines and reselects it.
    if (!line.confirmed) {
        try {
            OrderingService(m_db, m_clock, m_session).toggleTick(line.ddid);
        } catch (const DbError &err) {
            m_messages.error(err.text());
        }
    }
    reload();
    // The clicked row is selected again after reload, so it stays highlighted even when the row
    // reload kept was another.
    m_grid->selectRow(row);
}

void TFormddjl::confirmServing()
{
    if (m_backOffice)
        return;
    // The lines are reread first, though the confirmation itself works by table, not by the grid's
    // rows.
    reload();
    try {
        OrderingService(m_db, m_clock, m_session).confirmServing(m_table);
    } catch (const UserError &err) {
        m_messages.info(err.text());
    } catch (const DbError &err) {
        m_messages.error(err.text());
    }
    // refresh unticks confirmed lines, so lines just confirmed come back unticked and drawn in
    // blue.
    refresh();
    emit changed();
}

} // namespace cy
