/*
 * Shows the lines of a table's bill in a read-only grid with a footer of line count and total, and
 * prints it. load picks the source. A table group gives the group's lines, with the group shown in
 * a tree. Otherwise the table's open lines are shown, or, when none are open, the last bill the
 * table was settled with, plus a chooser over the sitting's bills when there are several.
 * showLines lists the payments of each share of a settled bill, recomputes m_total and the footer,
 * and then hands the lines to the model. print draws the settled bill's stored print, or a
 * provisional bill built from the shown lines.
 */
#include "tformzdxq.h"

#include "sales/splitcheckout.h"

#include "ui/orderlinemodel.h"

#include "widgets/appcontext.h"
#include "widgets/tablecaption.h"
#include "widgets/footerrow.h"
#include "widgets/messages.h"
#include "widgets/rowcolourdelegate.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/storeinfo.h"
#include "print/printdevice.h"
#include "sales/tablemapservice.h"

#include <QApplication>
#include <QGroupBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace cy {

namespace {

// The footer texts are indexed by these values and ColumnCount sizes that list, so the order has
// to match the entries returned by columns().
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

// The list's columns in the order of Col.
QList<OrderLineModel::Column> columns()
{
    using C = OrderLineModel::Column;
    return {
        C::field("台号", 56, &OrderLine::table),         C::field("菜单编号", 70, &OrderLine::dishCode),
        C::field("菜单名称", 150, &OrderLine::dishName), C::field("单位", 44, &OrderLine::unit),
        C::money("单价", 70, &OrderLine::price),         C::plain("消费数量", 66, &OrderLine::quantity),
        C::plain("退菜数量", 66, &OrderLine::returned),  C::plain("计数", 46, &OrderLine::countQuantity),
        C::money("合计", 80, &OrderLine::amount),        C::field("服务员", 66, &OrderLine::waiterName),
        C::flag("赠送", 42, &OrderLine::gift),           C::flag("是否下单", 62, &OrderLine::placed),
    };
}

} // namespace

// The bill settings file path is fixed here, but print reads its contents again on each click.
TFormzdxq::TFormzdxq(AppContext &ctx, const QString &table, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_messages(ctx.messages()), m_iniFile(ctx.paths().file(QStringLiteral("text/dyj.ini"))),
      m_table(table.trimmed())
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
    addTableCaption(top, bar, m_table, big);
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
    // A table settled in parts: which of its bills is shown.
    m_billChoice = new QComboBox(bar);
    m_billChoice->setObjectName(QStringLiteral("bills"));
    m_billChoice->setMinimumWidth(200);
    // Shown only by load, when a settled table has more than one bill in its sitting.
    m_billChoice->hide();
    top->addWidget(m_billChoice);
    QPushButton *printButton = makeButton(QStringLiteral("打印"), "print");
    QPushButton *exitButton = makeButton(QStringLiteral("退出"), "exit");

    auto *box = new QGroupBox(QStringLiteral("消费清单"), this);
    box->setObjectName(QStringLiteral("linesBox"));

    // Shown only when load finds a table group (m_group).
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

    m_model = new OrderLineModel(columns(), this);
    m_grid = new QTableView(box);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_footer = new FooterRow(m_grid, box);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setColours(Qt::yellow, Qt::red);
    m_model->showIn(m_grid, m_footer);
    // The selected row is aqua, and a gift line red also when it is selected, so that gifts stay
    // visible wherever the cashier clicks.
    m_grid->setItemDelegate(new RowColourDelegate(
        [this](const QModelIndex &index, bool selected) -> std::optional<RowColourDelegate::Colours> {
            if (m_model->lines().at(index.row()).gift)
                return RowColourDelegate::Colours{Qt::red, Qt::white};
            if (selected)
                return RowColourDelegate::Colours{QColor(0, 255, 255), Qt::black};
            // No colours returned leaves the row to the delegate's default drawing.
            return std::nullopt;
        },
        m_grid));
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto *listSide = new QVBoxLayout;
    listSide->setSpacing(0);
    listSide->addWidget(m_grid, 1);
    listSide->addWidget(m_footer);
    // A bill paid in shares lists how each share was paid.
    m_shares = new QLabel(box);
    m_shares->setObjectName(QStringLiteral("shares"));
    m_shares->hide();
    listSide->addWidget(m_shares);
    auto *inside = new QHBoxLayout(box);
    inside->addWidget(m_groupPanel);
    inside->addLayout(listSide, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 0, 6, 6);
    outer->addWidget(bar);
    outer->addWidget(box, 1);

    connect(printButton, &QPushButton::clicked, this, &TFormzdxq::print);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before load fills the combo; load blocks the signal while filling, so filling
    // never calls showBill.
    connect(m_billChoice, &QComboBox::currentIndexChanged, this, &TFormzdxq::showBill);

    // Called last, once every widget it fills exists.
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

// All reads run inside one messages().run, so a failure partway leaves lines empty and showLines
// displays an empty list with a zero total.
void TFormzdxq::load()
{
    QList<OrderLine> lines;
    m_tree->clear();
    m_messages.run(this, [&] {
        TableMapService map = m_ctx.service<TableMapService>();
        const std::optional<TableGroup> group = map.group(m_table);
        m_group = group.has_value();
        if (group) {
            auto *root = new QTreeWidgetItem(m_tree, {group->main + QStringLiteral("主台")});
            // Each member goes in first, so the last one read heads the list.
            for (const QString &member : group->members)
                root->insertChild(0, new QTreeWidgetItem({member}));
            m_tree->expandAll();
            // The lines are read by the group's main table, so opening the window on a member
            // shows the whole group.
            lines = map.groupLines(group->main);
        } else {
            lines = map.orderLines(m_table);
            // Nothing open on a table just settled: the bill it was settled with.
            if (lines.isEmpty()) {
                // A bill is looked for only when nothing is open; m_bills is read only when such a
                // bill exists, so it stays empty otherwise.
                const CheckoutService checkout = m_ctx.service<CheckoutService>();
                m_settled = checkout.lastBill(m_table);
                if (m_settled) {
                    lines = m_settled->lines;
                    m_bills = checkout.sittingBills(m_table);
                }
            }
        }
    });
    m_groupPanel->setVisible(m_group);
    // With 3 bills the items read "第 1/3 单 " up to "第 3/3 单 ", each followed by its bill number.
    // Index 2 is preselected while the signal is blocked, so the lines shown are still those from
    // lastBill.
    if (m_bills.size() > 1) {
        const QSignalBlocker quiet(m_billChoice);
        for (int i = 0; i < m_bills.size(); ++i)
            m_billChoice->addItem(QStringLiteral("第 %1/%2 单 ").arg(i + 1).arg(m_bills.size()) + m_bills[i]);
        m_billChoice->setCurrentIndex(int(m_bills.size()) - 1);
        m_billChoice->show();
    }
    showLines(std::move(lines));
}

void TFormzdxq::showBill(int index)
{
    // An index of -1 (an emptied combo) or one past m_bills is ignored.
    if (index < 0 || index >= m_bills.size())
        return;
    std::optional<StoredBill> bill;
    m_messages.run(this, [&] { bill = m_ctx.service<CheckoutService>().storedBill(m_bills[index]); });
    // A failed read keeps the bill already on screen.
    if (!bill)
        return;
    // Replacing m_settled makes the shares list and print follow the chosen bill.
    m_settled = bill;
    showLines(bill->lines);
}

void TFormzdxq::showLines(QList<OrderLine> lines)
{
    // Rebuilt on every call; a table with open lines has no m_settled, so its shares label stays
    // hidden.
    m_shareTexts.clear();
    if (m_settled) {
        QList<Share> paid;
        m_messages.run(this, [&] { paid = m_ctx.service<SplitCheckout>().payments(m_settled->billNumber); });
        for (const Share &s : paid) {
            QStringList by;
            // Payment kinds at zero are left out. A share paid 100 in cash and 50 by bank card
            // lists only 现金 and 银行卡, joined by "，", followed by the cashier and the time paid.
            for (const auto &[caption, value] : QList<std::pair<QString, Decimal>>{{QStringLiteral("现金"), s.cash},
                                                                                  {QStringLiteral("银行卡"), s.bankCard},
                                                                                  {QStringLiteral("信用卡"), s.creditCard},
                                                                                  {QStringLiteral("储值卡"), s.storedValue},
                                                                                  {QStringLiteral("代金卷"), s.voucher}})
                if (!value.isZero())
                    by << caption + QLatin1Char(' ') + value.toString();
            m_shareTexts << QStringLiteral("第 %1 份  %2  %3  %4  %5")
                                .arg(s.number)
                                .arg(s.amount.toString(), by.join(QStringLiteral("，")), s.cashier,
                                     s.paidAt.toString(QStringLiteral("HH:mm:ss")));
        }
    }
    m_shares->setText(m_shareTexts.join(QLatin1Char('\n')));
    m_shares->setVisible(!m_shareTexts.isEmpty());

    // Reset before summing, so switching bills never adds to the previous total; lines of 38.00
    // and 12.50 give a footer amount of "50.50".
    m_total = Decimal();
    for (const OrderLine &l : lines)
        m_total += l.amount;
    // ColumnCount empty strings; only the table, name and amount columns get text, and the name
    // column holds the line count.
    QStringList texts(ColumnCount);
    texts[ColTable] = QStringLiteral("合计：");
    texts[ColName] = QString::number(lines.size());
    texts[ColAmount] = m_total.toString(2);
    m_footer->setTexts(texts);
    // The lines are moved into the model last, after their count and sum were taken.
    m_model->setLines(std::move(lines));
}

// Built from the lines on screen and the m_total computed with them, so the printout matches the
// footer.
ProvisionalBill TFormzdxq::provisionalBill() const
{
    ProvisionalBill bill;
    bill.storeName = m_ctx.service<StoreInfo>().nameOrEmpty();
    bill.table = m_table;
    bill.total = m_total;
    bill.printedAt = m_ctx.clock().now();
    for (const OrderLine &l : m_model->lines())
        bill.lines.append({l.dishName, l.price, l.quantity, l.amount});
    return bill;
}

void TFormzdxq::print()
{
    // Read on each print, so changed settings apply without reopening the window. Settings without
    // a paper end the print silently.
    const BillSettings settings = BillSettings::read(m_iniFile);
    const std::optional<BillPaper> paper = BillPrinter::paper(settings);
    if (!paper)
        return;
    QString printer;
    // If the printer lookup fails, printing stops before anything is drawn.
    if (!m_messages.run(this, [&] { printer = BillPrinter::registeredBillPrinter(m_ctx.db()); }))
        return;
    const ProvisionalBill bill = provisionalBill();
    QString error;
    const auto draw = [&](PrintDevice &d) {
        // A settled bill reprints its stored print data; only open lines go out as a provisional
        // bill.
        if (m_settled)
            BillPrinter::drawBill(d, m_settled->print, settings, *paper);
        else
            BillPrinter::drawProvisionalBill(d, bill, settings, *paper);
    };
    {
        // The window waits until the document has been handed to the printer.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const PrintDeviceFactory &devices = m_ctx.printDevices();
        // An empty factory or a factory returning no device gives the "没有安装打印机。" error instead of
        // printing.
        const std::unique_ptr<PrintDevice> device = devices ? devices() : nullptr;
        error = device ? BillPrinter::print(*device, printer, draw) : QStringLiteral("没有安装打印机。");
        // Restored on both paths, since BillPrinter::print returns its error as text here.
        QApplication::restoreOverrideCursor();
    }
    // An empty error means the document reached the printer; any other text is shown to the
    // cashier.
    if (!error.isEmpty())
        m_messages.info(QStringLiteral("账单没有打印出来：") + error);
}

} // namespace cy
