/*
 * Stock-out document editor with a kind field, a warehouse on each line, and a remark that becomes
 * editable in modify mode. Each line's price and quantity stay exact as Decimal values on the grid
 * items, and the total is summed at full precision. Editing a line goes through the line editor
 * with a stock check, which rebuilds the document's lines with the proposed values before they are
 * accepted. Once the operator has agreed, 删除 and 确定 close the window after their service call
 * whether it succeeded or not; only a success sets changed().
 */
#include "tform108.h"

#include "tdjxgform.h"

#include "backoffice/formfields.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "core/session.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

namespace {

// The hidden Warehouse column holds each line's own warehouse, which visibleLines reads back.
enum Column { Goods, Dash1, Name, ShortName, Brand, Dash2, Spec, Unit, Category, Price, Quantity, Amount, Warehouse, Columns };

const char *const kTitles[Columns] = {"货 品 编 号", "-", "货 品 名 称", "简拼", "品 牌", "-", "规 格",
                                      "单 位",       "分 类", "单 价", " 数 量 ", "合 计", "仓库"};

// Read-only, centred item; a valid value is stored under Qt::UserRole.
QTableWidgetItem *cell(const QString &text, const QVariant &value = QVariant())
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (value.isValid())
        item->setData(Qt::UserRole, value);
    return item;
}

// Only Price and Quantity cells carry a stored Decimal; the item must exist.
Decimal decimalAt(const QTableWidget *grid, int row, int column)
{
    return grid->item(row, column)->data(Qt::UserRole).value<Decimal>();
}

} // namespace

TForm108::TForm108(AppContext &ctx, const QString &number, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm108"));
    setWindowTitle(QStringLiteral("出库单编辑"));
    auto *v = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("出库单编辑"), this);
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 6);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);

    m_number = formfields::named<QLineEdit>("number", this);
    m_number->setReadOnly(true);
    m_source = formfields::named<QLineEdit>("sourceNumber", this);
    m_source->setReadOnly(true);
    m_date = formfields::named<QDateEdit>("date", this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_kind = formfields::named<QLineEdit>("kind", this);
    m_kind->setReadOnly(true);
    m_total = formfields::named<QLineEdit>("total", this);
    m_total->setReadOnly(true);
    m_remark = formfields::named<QLineEdit>("remark", this);
    m_remark->setReadOnly(true);
    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("出库单号："), this), 0, 0);
    form->addWidget(m_number, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("原始单号："), this), 0, 2);
    form->addWidget(m_source, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("出库日期："), this), 0, 4);
    form->addWidget(m_date, 0, 5);
    form->addWidget(new QLabel(QStringLiteral("出库类型："), this), 1, 0);
    form->addWidget(m_kind, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("出库合计："), this), 1, 2);
    form->addWidget(m_total, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("备注："), this), 1, 4);
    form->addWidget(m_remark, 1, 5);
    v->addLayout(form);

    m_grid = formfields::named<QTableWidget>("lines", this);
    m_grid->setColumnCount(Columns);
    QStringList titles;
    for (const char *t : kTitles)
        titles << QString::fromUtf8(t);
    m_grid->setHorizontalHeaderLabels(titles);
    for (int c : {Dash1, ShortName, Dash2, Category, Warehouse})
        m_grid->setColumnHidden(c, true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setToolTip(QStringLiteral("点击右键可删除行"));
    m_grid->setColumnWidth(Goods, 140);
    m_grid->setColumnWidth(Name, 140);
    v->addWidget(m_grid, 1);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("lineMenu"));
    m_menu->addAction(QStringLiteral("修改该行"), this, [this] { editRow(m_grid->currentRow()); })->setObjectName(QStringLiteral("editRow"));
    m_menu->addAction(QStringLiteral("删除该行"), this, [this] { removeRow(m_grid->currentRow()); })->setObjectName(QStringLiteral("removeRow"));
    // The menu appears only after modifyMode sets the custom policy; with the default policy this
    // signal is not emitted.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_delete = formfields::named<QPushButton>("deleteDocument", this, QStringLiteral("删除"));
    m_modify = formfields::named<QPushButton>("modifyMode", this, QStringLiteral("修改模式"));
    m_confirm = formfields::named<QPushButton>("confirm", this, QStringLiteral("确定"));
    auto *leave = formfields::named<QPushButton>("leave", this, QStringLiteral("退出"));
    for (QPushButton *b : {m_delete, m_modify, m_confirm, leave}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_confirm->setVisible(false);
    connect(m_delete, &QPushButton::clicked, this, &TForm108::deleteDocument);
    connect(m_modify, &QPushButton::clicked, this, &TForm108::modifyMode);
    connect(m_confirm, &QPushButton::clicked, this, &TForm108::confirm);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    v->addLayout(buttons);

    auto *status = new QStatusBar(this);
    status->addWidget(new QLabel(QStringLiteral("操作人："), status));
    auto *op = new QLabel(ctx.session().op().name, status);
    op->setObjectName(QStringLiteral("operator"));
    status->addWidget(op);
    v->addWidget(status);
    resize(900, 480);
    // Fields are filled last, once they all exist.
    load(number);
}

TForm108::~TForm108() = default;

void TForm108::load(const QString &number)
{
    // If loading throws, m_loaded stays empty, only the number is shown, and 删除 and 确定 return at
    // once.
    m_ctx.messages().run([&] { m_loaded = m_ctx.service<StockOutService>().loadDocument(number); });
    m_number->setText(number);
    if (!m_loaded)
        return;
    m_source->setText(m_loaded->sourceNumber);
    m_date->setDate(m_loaded->date.date());
    // Any kind other than a return is shown as 领料单.
    m_kind->setText(m_loaded->kind == IssueKind::Return ? QStringLiteral("退货单") : QStringLiteral("领料单"));
    // The total is shown in full precision, the same way sumLines writes it.
    m_total->setText(m_loaded->total.toPlainString());
    m_remark->setText(m_loaded->remark);
    m_grid->setRowCount(int(m_loaded->lines.size()));
    for (int r = 0; r < m_loaded->lines.size(); ++r)
        setRow(r, m_loaded->lines.at(r));
}

// Replaces every cell of the row with fresh items, so it serves both loading and a line edit.
// Price and quantity also get their Decimal values, which sums and the stock check read.
void TForm108::setRow(int r, const IssueLine &l)
{
    const QString values[Columns] = {l.goods, QStringLiteral("-"), l.name, l.shortName, l.brand, QStringLiteral("-"), l.spec, l.unit,
                                     l.category, l.price.toPlainString(), l.quantity.toPlainString(), l.amount.toPlainString(),
                                     l.warehouse};
    for (int c = 0; c < Columns; ++c)
        m_grid->setItem(r, c, cell(values[c]));
    m_grid->item(r, Price)->setData(Qt::UserRole, QVariant::fromValue(l.price));
    m_grid->item(r, Quantity)->setData(Qt::UserRole, QVariant::fromValue(l.quantity));
}

QList<IssueLine> TForm108::visibleLines() const
{
    QList<IssueLine> out;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const auto text = [&](int c) { return m_grid->item(r, c)->text(); };
        const Decimal price = decimalAt(m_grid, r, Price);
        const Decimal quantity = decimalAt(m_grid, r, Quantity);
        // The amount is recomputed from the stored price and quantity, e.g. 2.5 × 4 gives 10, and
        // the hidden warehouse is read back per line.
        out.append({text(Goods), text(Name), text(ShortName), text(Brand), text(Spec), text(Unit), text(Category), price, quantity,
                    price * quantity, text(Warehouse)});
    }
    return out;
}

bool TForm108::complete() const
{
    // Checks every cell, hidden ones included, and reports only the first gap. A missing item
    // counts as empty.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 0; c < Columns; ++c)
            if (!m_grid->item(r, c) || m_grid->item(r, c)->text().trimmed().isEmpty()) {
                m_ctx.messages().info(QStringLiteral("请输入完整的信息。"));
                return false;
            }
    return true;
}

void TForm108::sumLines()
{
    // The total in full precision, as the lines come to.
    Decimal sum;
    // Stored Decimals are used, never the cell text. Example: 1.333 × 3 and 2 × 0.5 give 4.999,
    // shown as is rather than rounded.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        sum += decimalAt(m_grid, r, Price) * decimalAt(m_grid, r, Quantity);
    m_total->setText(sum.toPlainString());
}

void TForm108::deleteDocument()
{
    if (!m_loaded || !complete())
        return;
    if (!m_ctx.messages().question(QStringLiteral("您确认要删除该单据吗?")))
        return;
    // The loaded document and the date field's date go to the service. A failure is reported
    // through run and leaves m_changed false.
    if (m_ctx.messages().run(this, [&] { m_ctx.service<StockOutService>().deleteDocument(*m_loaded, m_date->date()); },
                             QStringLiteral("操作失败。"))) {
        m_changed = true;
        m_ctx.messages().info(QStringLiteral("操作成功。"));
    }
    // The window closes either way once the operator has confirmed.
    accept();
}

void TForm108::modifyMode()
{
    m_delete->setEnabled(false);
    m_modify->setEnabled(false);
    m_total->setReadOnly(false);
    // Besides the total, the remark becomes editable; both go to modifyDocument as typed. Nothing
    // makes them read-only again.
    m_remark->setReadOnly(false);
    m_confirm->setVisible(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TForm108::editRow(int row)
{
    if (!m_loaded || row < 0 || row >= m_grid->rowCount())
        return;
    // The goods number and warehouse are taken before the dialog opens, so the check knows which
    // stock to test.
    const QString goods = m_grid->item(row, Goods)->text();
    const QString warehouse = m_grid->item(row, Warehouse)->text();
    // Runs inside the line editor on each 确 定. It rebuilds the lines from the grid, puts the
    // proposed price and quantity into this row, and lets the service test stock for this goods
    // and warehouse. A throw keeps the editor open with the refusal shown.
    const auto check = [&](Decimal price, Decimal quantity) {
        QList<IssueLine> lines = visibleLines();
        lines[row].price = price;
        lines[row].quantity = quantity;
        m_ctx.service<StockOutService>().checkStock(*m_loaded, lines, warehouse, goods);
    };
    Tdjxgform editor(m_ctx.messages(), decimalAt(m_grid, row, Price), decimalAt(m_grid, row, Quantity), check, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    m_ctx.messages().run(this, [&] {
        // The row is rebuilt from the grid with the accepted values and its new amount, e.g. 3 × 5
        // gives 15. The total is then summed again, overwriting any typed total.
        IssueLine l = visibleLines().at(row);
        l.price = editor.price();
        l.quantity = editor.quantity();
        l.amount = l.price * l.quantity;
        setRow(row, l);
        sumLines();
    });
}

void TForm108::removeRow(int row)
{
    // The last line is never removed.
    if (row < 0 || row >= m_grid->rowCount() || m_grid->rowCount() <= 1)
        return;
    m_grid->removeRow(row);
    m_ctx.messages().run(this, [&] { sumLines(); });
}

void TForm108::confirm()
{
    if (!m_loaded)
        return;
    // Here the operator is asked before completeness and the total are checked; a gap or a bad
    // total still stops the save afterwards.
    if (!m_ctx.messages().question(QStringLiteral("您确认要修改该单据吗?")))
        return;
    if (!complete())
        return;
    // The total must parse after trimming, and is passed on as the typed text.
    if (m_total->text().trimmed().isEmpty() || !Decimal::parse(m_total->text().trimmed())) {
        m_ctx.messages().info(QStringLiteral("合计不能为空。"));
        return;
    }
    const QList<IssueLine> lines = visibleLines();
    if (m_ctx.messages().run(this,
                             [&] {
                                 // Saves against the document as loaded, with the date, total and
                                 // remark fields and the lines as they stand in the grid.
                                 m_ctx.service<StockOutService>().modifyDocument(*m_loaded, m_date->date(), m_total->text(), m_remark->text(),
                                                                                 lines);
                             },
                             QStringLiteral("操作失败。"))) {
        m_changed = true;
        m_ctx.messages().info(QStringLiteral("操作成功。"));
    }
    // Closes whether or not the save succeeded; on failure m_changed stays false, so the caller
    // sees no change.
    accept();
}

} // namespace cy
