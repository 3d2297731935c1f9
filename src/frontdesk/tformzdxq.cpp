#include "tformzdxq.h"

#include "widgets/messages.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "print/printdevice.h"
#include "sales/tablemapservice.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace cy {

namespace {

enum Col {
    ColTable,
    ColCode,
    ColName,
    ColUnit,
    ColPrice,
    ColQuantity,
    ColReturned,
    ColCount,
    ColAmount,
    ColWaiter,
    ColGift,
    ColPlaced,
    ColumnCount
};

struct ColumnInfo
{
    const char *title;
    int width;
};

const ColumnInfo columns[ColumnCount] = {
    {"台号", 56},     {"菜单编号", 70}, {"菜单名称", 150}, {"单位", 44}, {"单价", 70},  {"消费数量", 66},
    {"退菜数量", 66}, {"计数", 46},     {"合计", 80},      {"服务员", 66}, {"赠送", 42}, {"是否下单", 62},
};

bool isNumeric(int col)
{
    return col == ColPrice || col == ColQuantity || col == ColReturned || col == ColCount || col == ColAmount;
}

const QColor kAqua(0, 255, 255);
const QColor kFooterYellow(255, 255, 0);

// Paints the selected row aqua and a gift line red, also when it is selected, so that gifts stay
// visible wherever the cashier clicks.
class LineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool gift = index.data(Qt::UserRole).toBool();
        const bool selected = option.state & QStyle::State_Selected;
        if (!gift && !selected) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.backgroundBrush = gift ? QColor(Qt::red) : kAqua;
        opt.palette.setColor(QPalette::Text, gift ? QColor(Qt::white) : QColor(Qt::black));
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, option.widget);
    }
};

} // namespace

// The footer row under the list, red bold on yellow; its cells follow the list's columns as they
// are resized and scrolled.
class TFormzdxq::Footer : public QWidget
{
public:
    Footer(QTableView *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
    {
        setFixedHeight(26);
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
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
        p.fillRect(rect(), kFooterYellow);
        p.setPen(QColor(160, 160, 160));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        QHeaderView *h = m_grid->horizontalHeader();
        const int offset = m_grid->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
        p.setClipRect(QRect(offset, 0, m_grid->viewport()->width(), height()));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        for (int col = 0; col < m_texts.size() && col < h->count(); ++col) {
            const QRect cell(offset + h->sectionViewportPosition(col), 0, h->sectionSize(col), height());
            p.setPen(QColor(200, 200, 120));
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.setPen(Qt::red);
            const Qt::Alignment align = isNumeric(col) ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(cell.adjusted(4, 0, -4, 0), align | Qt::AlignVCenter, m_texts[col]);
        }
    }

private:
    QTableView *m_grid;
    QStringList m_texts;
};

// The order lines as the list shows them; read-only.
class TFormzdxq::Model : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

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
        case Qt::UserRole:
            return l.gift;
        case Qt::CheckStateRole:
            if (col == ColGift)
                return l.gift ? Qt::Checked : Qt::Unchecked;
            if (col == ColPlaced)
                return l.placed ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::TextAlignmentRole:
            return int((isNumeric(col) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        case Qt::DisplayRole:
            break;
        default:
            return {};
        }
        switch (col) {
        case ColTable: return l.table;
        case ColCode: return l.dishCode;
        case ColName: return l.dishName;
        case ColUnit: return l.unit;
        case ColPrice: return l.price.toString(2);
        case ColQuantity: return l.quantity.toPlainString();
        case ColReturned: return l.returned.toPlainString();
        case ColCount: return l.countQuantity.toPlainString();
        case ColAmount: return l.amount.toString(2);
        case ColWaiter: return l.waiterName;
        default: return {};
        }
    }

private:
    QList<OrderLine> m_lines;
};

TFormzdxq::TFormzdxq(Database &db, const Clock &clock, Messages &messages, const AppPaths &paths,
                     const QString &table, QWidget *parent, PrintDeviceFactory printers)
    : QDialog(parent), m_db(db), m_clock(clock), m_messages(messages),
      m_iniFile(paths.file(QStringLiteral("text/dyj.ini"))), m_table(table.trimmed()),
      m_printers(printers ? std::move(printers) : PrintDeviceFactory(&BillPrinter::systemDevice))
{
    setWindowTitle(QStringLiteral("账单详情"));
    setObjectName(QStringLiteral("TFormzdxq"));
    resize(1060, 580);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topPanel"));
    bar->setFixedHeight(76);
    auto *top = new QHBoxLayout(bar);
    top->setContentsMargins(12, 8, 12, 8);
    QFont big;
    big.setPixelSize(24);
    big.setBold(true);
    auto *caption = new QLabel(QStringLiteral("台号："), bar);
    caption->setFont(big);
    auto *tableLabel = new QLabel(m_table, bar);
    tableLabel->setObjectName(QStringLiteral("tableLabel"));
    tableLabel->setFont(big);
    tableLabel->setStyleSheet(QStringLiteral("color: blue;"));
    top->addWidget(caption);
    top->addWidget(tableLabel);
    top->addStretch();
    auto makeButton = [bar, top](const QString &text, const char *name) {
        auto *b = new QPushButton(text, bar);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(84, 56);
        b->setAutoDefault(false);
        QFont f = b->font();
        f.setPixelSize(16);
        f.setBold(true);
        b->setFont(f);
        top->addWidget(b);
        return b;
    };
    QPushButton *printButton = makeButton(QStringLiteral("打印"), "print");
    QPushButton *exitButton = makeButton(QStringLiteral("退出"), "exit");

    auto *box = new QGroupBox(QStringLiteral("消费清单"), this);
    box->setObjectName(QStringLiteral("linesBox"));

    m_groupPanel = new QWidget(box);
    m_groupPanel->setObjectName(QStringLiteral("groupPanel"));
    m_groupPanel->setFixedWidth(150);
    auto *groupLayout = new QVBoxLayout(m_groupPanel);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(new QLabel(QStringLiteral("关联台号"), m_groupPanel));
    m_tree = new QTreeWidget(m_groupPanel);
    m_tree->setObjectName(QStringLiteral("groupTree"));
    m_tree->setHeaderHidden(true);
    groupLayout->addWidget(m_tree);

    m_model = new Model(this);
    m_grid = new QTableView(box);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new LineDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->verticalHeader()->setFixedWidth(14);
    for (int c = 0; c < ColumnCount; ++c)
        m_grid->setColumnWidth(c, columns[c].width);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_footer = new Footer(m_grid, box);
    m_footer->setObjectName(QStringLiteral("footer"));

    auto *listSide = new QVBoxLayout;
    listSide->setSpacing(0);
    listSide->addWidget(m_grid, 1);
    listSide->addWidget(m_footer);
    auto *inside = new QHBoxLayout(box);
    inside->addWidget(m_groupPanel);
    inside->addLayout(listSide, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 0, 6, 6);
    outer->addWidget(bar);
    outer->addWidget(box, 1);

    connect(printButton, &QPushButton::clicked, this, &TFormzdxq::print);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

TFormzdxq::~TFormzdxq() = default;

const QList<OrderLine> &TFormzdxq::lines() const
{
    return m_model->lines();
}

QString TFormzdxq::footerText(int column) const
{
    return m_footer->text(column);
}

void TFormzdxq::load()
{
    QList<OrderLine> lines;
    m_tree->clear();
    try {
        TableMapService map(m_db, m_clock);
        const std::optional<TableGroup> group = map.group(m_table);
        m_group = group.has_value();
        if (group) {
            auto *root = new QTreeWidgetItem(m_tree, {group->main + QStringLiteral("主台")});
            // Each member goes in first, so the last one read heads the list.
            for (const QString &member : group->members)
                root->insertChild(0, new QTreeWidgetItem({member}));
            m_tree->expandAll();
            lines = map.groupLines(group->main);
        } else {
            lines = map.orderLines(m_table);
        }
    } catch (const DbError &err) {
        m_messages.error(err.text());
    }
    m_groupPanel->setVisible(m_group);

    m_total = Decimal();
    for (const OrderLine &l : lines)
        m_total += l.amount;
    QStringList texts(ColumnCount);
    texts[ColTable] = QStringLiteral("合计：");
    texts[ColName] = QString::number(lines.size());
    texts[ColAmount] = m_total.toString(2);
    m_footer->setTexts(texts);
    m_model->setLines(std::move(lines));
}

ProvisionalBill TFormzdxq::provisionalBill() const
{
    ProvisionalBill bill;
    bill.storeName = Lookups(m_db).storeName();
    bill.table = m_table;
    bill.total = m_total;
    bill.printedAt = m_clock.now();
    for (const OrderLine &l : m_model->lines())
        bill.lines.append({l.dishName, l.price, l.quantity, l.amount});
    return bill;
}

void TFormzdxq::print()
{
    const BillSettings settings = BillSettings::read(m_iniFile);
    const std::optional<BillPaper> paper = BillPrinter::paper(settings);
    if (!paper)
        return;
    QString printer;
    try {
        printer = BillPrinter::registeredBillPrinter(m_db);
    } catch (const DbError &err) {
        m_messages.error(err.text());
        return;
    }
    const ProvisionalBill bill = provisionalBill();
    QString error;
    {
        // The window waits until the document has been handed to the printer.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const std::unique_ptr<PrintDevice> device = m_printers();
        error = device ? BillPrinter::print(*device, printer,
                                            [&](PrintDevice &d) {
                                                BillPrinter::drawProvisionalBill(d, bill, settings, *paper);
                                            })
                       : QStringLiteral("没有安装打印机，账单没有打印。");
        QApplication::restoreOverrideCursor();
    }
    if (!error.isEmpty())
        m_messages.info(error);
}

} // namespace cy
