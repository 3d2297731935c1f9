/*
 * Lets the cashier split a bill by dishes: the left table shows what stays with the table, the
 * right one shows the new part, and both are built from m_whole plus m_taken, the quantity taken
 * of each line keyed by line id. Taps, the partial button and the keypad only change m_taken, then
 * call refresh, which rebuilds both tables and the id lists that map each row back to its line.
 * confirm asks SplitCheckout to build the part bill from taken(), and the window is accepted only
 * when that succeeds.
 */
#include "tformfd.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"
#include "widgets/numerickeypad.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

namespace {

// Both tables are read-only, select whole rows and allow one row at a time, so a clicked row index
// can be looked up in m_leftRows or m_rightRows.
QTableWidget *linesTable(const QString &name, QWidget *parent)
{
    auto *t = new QTableWidget(0, 4, parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels({QStringLiteral("菜单名称"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("合计")});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        t->setColumnWidth(c, 70);
    t->setMinimumSize(420, 300);
    return t;
}

// Appends one row for this line with the given quantity, not the line's own. Price 12 and quantity
// 2 show 24. A gift line is marked in its name and shows the default Decimal as its amount, the
// same value refresh starts its total from.
void addRow(QTableWidget *t, const OrderLine &l, Decimal quantity)
{
    const int r = t->rowCount();
    t->insertRow(r);
    const Decimal amount = l.gift ? Decimal() : l.price * quantity;
    const QStringList cells{l.dishName + (l.gift ? QStringLiteral("（赠）") : QString()), l.price.toString(),
                            quantity.toPlainString(), amount.toString()};
    for (int c = 0; c < cells.size(); ++c)
        t->setItem(r, c, new QTableWidgetItem(cells[c]));
}

} // namespace

TFormfd::TFormfd(AppContext &ctx, const Bill &whole, QWidget *parent) : QDialog(parent), m_ctx(ctx), m_whole(whole)
{
    setWindowTitle(QStringLiteral("按菜品分单"));
    setObjectName(QStringLiteral("TFormfd"));
    auto *outer = new QVBoxLayout(this);
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("餐台消费：") + whole.table, this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("本单："), this), 0, 1);
    m_left = linesTable(QStringLiteral("remaining"), this);
    m_right = linesTable(QStringLiteral("part"), this);
    lists->addWidget(m_left, 1, 0);
    lists->addWidget(m_right, 1, 1);
    outer->addLayout(lists);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("本单金额："), this));
    m_amount = new QLabel(QStringLiteral("0.00"), this);
    m_amount->setObjectName(QStringLiteral("amount"));
    QFont f = m_amount->font();
    f.setBold(true);
    f.setPixelSize(20);
    m_amount->setFont(f);
    m_amount->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_amount->setMinimumWidth(120);
    bottom->addWidget(m_amount);
    bottom->addStretch();
    auto *partial = new QPushButton(QStringLiteral("部分数量"), this);
    partial->setObjectName(QStringLiteral("partial"));
    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    for (QPushButton *b : {partial, ok, cancel}) {
        b->setMinimumSize(92, 40);
        bottom->addWidget(b);
    }
    outer->addLayout(bottom);

    // The column is ignored: a click anywhere in a row acts on the whole line.
    connect(m_left, &QTableWidget::cellClicked, this, [this](int row, int) { takeWhole(row); });
    connect(m_right, &QTableWidget::cellClicked, this, [this](int row, int) { giveBack(row); });
    // Partial quantities apply only to the left table's current row. With none selected, the
    // cashier is told to pick a dish first.
    connect(partial, &QPushButton::clicked, this, [this, partial] {
        const int row = m_left->currentRow();
        if (row < 0) {
            m_ctx.messages().info(QStringLiteral("请先选择要分出的菜品。"));
            return;
        }
        NumericKeypad keypad(QStringLiteral("分出数量"), this);
        keypad.setObjectName(QStringLiteral("partialQuantity"));
        keypad.placeBeside(partial);
        // A cancelled keypad leaves m_taken untouched.
        if (keypad.exec() == QDialog::Accepted)
            takePartial(row, keypad.text());
    });
    connect(ok, &QPushButton::clicked, this, &TFormfd::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

// Follows the order of the bill's lines and skips lines with nothing taken, so a line given back
// does not appear.
QList<PartLine> TFormfd::taken() const
{
    QList<PartLine> out;
    for (const OrderLine &l : m_whole.lines)
        if (m_taken.value(l.id) > Decimal())
            out.append({l.id, m_taken.value(l.id)});
    return out;
}

// Both id lists are cleared and refilled in the same pass as their tables, so row i always belongs
// to m_leftRows[i] or m_rightRows[i]. A line can show on both sides when only part of it is taken.
void TFormfd::refresh()
{
    m_left->setRowCount(0);
    m_right->setRowCount(0);
    m_leftRows.clear();
    m_rightRows.clear();
    Decimal amount;
    for (const OrderLine &l : m_whole.lines) {
        // left() is the line's quantity minus what is taken, so a fully taken line drops off the
        // left side.
        if (left(l) > Decimal()) {
            addRow(m_left, l, left(l));
            m_leftRows << l.id;
        }
        const Decimal q = m_taken.value(l.id);
        if (q > Decimal()) {
            addRow(m_right, l, q);
            m_rightRows << l.id;
            // Gift lines show on the right but add nothing to the part's amount.
            if (!l.gift)
                amount += l.price * q;
        }
    }
    m_amount->setText(amount.toString());
}

void TFormfd::takeWhole(int leftRow)
{
    // Out-of-range rows, such as -1, are ignored.
    if (leftRow < 0 || leftRow >= m_leftRows.size())
        return;
    const qint64 id = m_leftRows[leftRow];
    for (const OrderLine &l : m_whole.lines)
        if (l.id == id)
            m_taken[id] = l.quantity;
    refresh();
}

void TFormfd::giveBack(int rightRow)
{
    if (rightRow < 0 || rightRow >= m_rightRows.size())
        return;
    // Returns everything taken of the line at once, even when it was taken in several partial
    // steps.
    m_taken.remove(m_rightRows[rightRow]);
    refresh();
}

bool TFormfd::takePartial(int leftRow, const QString &typed)
{
    if (leftRow < 0 || leftRow >= m_leftRows.size())
        return false;
    const qint64 id = m_leftRows[leftRow];
    for (const OrderLine &l : m_whole.lines) {
        if (l.id != id)
            continue;
        // rest carries only what is still left, so partialQuantity checks the typed amount against
        // the remainder. Quantity 5 with 2 taken gives rest 3, and typing 1 makes the taken amount
        // 3 and leaves 2.
        OrderLine rest = l;
        rest.quantity = left(l);
        Decimal q;
        // A rejected amount is shown through Messages::run and returns false before m_taken or the
        // tables change.
        if (!m_ctx.messages().run(this, [&] { q = SplitCheckout::partialQuantity(typed, rest); }))
            return false;
        m_taken[id] += q;
    }
    refresh();
    return true;
}

void TFormfd::confirm()
{
    const SplitCheckout split = m_ctx.service<SplitCheckout>();
    // If the service refuses the split, the error is shown and the window stays open with the
    // choice intact.
    if (m_ctx.messages().run(this, [&] { m_part = split.part(m_whole, taken()); }))
        accept();
}

} // namespace cy
