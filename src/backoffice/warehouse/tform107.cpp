/*
 * Stock-in document editor: it loads one document by number and shows its header and its lines in
 * a grid. Each line's price and quantity are kept as Decimal values on the grid items beside their
 * text, and totals are summed from those values. The window opens read-only. 修改模式 switches it into
 * editing for the rest of its life, enabling the line context menu, the total field and 确定.
 * Deleting and confirming work on the document held since loading; a success sets changed() and
 * closes the window.
 */
#include "tform107.h"

#include "trkdxgform.h"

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

// Columns is the column count. Dash1, ShortName, Dash2, Category and Warehouse are hidden but
// still filled, read back and checked for completeness.
enum Column { Goods, Dash1, Name, ShortName, Brand, Dash2, Spec, Unit, Category, Price, Quantity, Amount, Warehouse, Columns };

const char *const kTitles[Columns] = {"货 品 编 号", "-", "货 品 名 称", "简拼", "品 牌", "-", "规 格",
                                      "单 位",       "分 类", "进 价", "数 量", "合 计", "仓库"};

// Every cell is read-only, so the grid changes only through the context menu actions. A valid
// value is stored under Qt::UserRole for exact arithmetic.
QTableWidgetItem *cell(const QString &text, const QVariant &value = QVariant())
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (value.isValid())
        item->setData(Qt::UserRole, value);
    return item;
}

// Only Price and Quantity cells carry a stored Decimal; any other column yields a default Decimal.
// The item must exist.
Decimal decimalAt(const QTableWidget *grid, int row, int column)
{
    return grid->item(row, column)->data(Qt::UserRole).value<Decimal>();
}

} // namespace

TForm107::TForm107(AppContext &ctx, const QString &number, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm107"));
    setWindowTitle(QStringLiteral("入库单编辑"));
    auto *v = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("入库单编辑"), this);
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
    m_total = formfields::named<QLineEdit>("total", this);
    m_total->setReadOnly(true);
    m_remark = formfields::named<QLineEdit>("remark", this);
    m_remark->setReadOnly(true);
    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("入库单号："), this), 0, 0);
    form->addWidget(m_number, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("原始单号："), this), 0, 2);
    form->addWidget(m_source, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("入库日期："), this), 0, 4);
    form->addWidget(m_date, 0, 5);
    form->addWidget(new QLabel(QStringLiteral("入库合计："), this), 1, 0);
    form->addWidget(m_total, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("备注："), this), 1, 2);
    form->addWidget(m_remark, 1, 3, 1, 3);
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
    m_grid->setToolTip(QStringLiteral("点击<修改>按钮后右键可修改和删除行"));
    m_grid->setColumnWidth(Goods, 140);
    m_grid->setColumnWidth(Name, 140);
    v->addWidget(m_grid, 1);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("lineMenu"));
    // Both actions act on the grid's current row; editRow and removeRow ignore -1 when there is
    // none.
    m_menu->addAction(QStringLiteral("修改该行"), this, [this] { editRow(m_grid->currentRow()); })->setObjectName(QStringLiteral("editRow"));
    m_menu->addAction(QStringLiteral("删除该行"), this, [this] { removeRow(m_grid->currentRow()); })->setObjectName(QStringLiteral("removeRow"));
    // With the grid's default context menu policy this signal is not emitted, so the menu appears
    // only after modifyMode switches the policy.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_delete = formfields::named<QPushButton>("deleteDocument", this, QStringLiteral("删除"));
    m_modify = formfields::named<QPushButton>("modifyMode", this, QStringLiteral("修改模式"));
    m_confirm = formfields::named<QPushButton>("confirm", this, QStringLiteral("确定"));
    auto *cancel = formfields::named<QPushButton>("cancel", this, QStringLiteral("取消"));
    for (QPushButton *b : {m_delete, m_modify, m_confirm, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_confirm->setVisible(false);
    connect(m_delete, &QPushButton::clicked, this, &TForm107::deleteDocument);
    connect(m_modify, &QPushButton::clicked, this, &TForm107::modifyMode);
    connect(m_confirm, &QPushButton::clicked, this, &TForm107::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    v->addLayout(buttons);

    auto *status = new QStatusBar(this);
    status->addWidget(new QLabel(QStringLiteral("操作人："), status));
    auto *op = new QLabel(ctx.session().op().name, status);
    op->setObjectName(QStringLiteral("operator"));
    status->addWidget(op);
    v->addWidget(status);
    resize(900, 480);
    // Loading comes last, once every field it fills exists.
    load(number);
}

TForm107::~TForm107() = default;

void TForm107::load(const QString &number)
{
    // A failed load leaves m_loaded empty: only the number is shown, and 删除 and 确定 then return at
    // once.
    m_ctx.messages().run([&] { m_loaded = m_ctx.service<StockInService>().loadDocument(number); });
    m_number->setText(number);
    if (!m_loaded)
        return;
    m_source->setText(m_loaded->sourceNumber);
    m_date->setDate(m_loaded->date.date());
    m_total->setText(m_loaded->total.toString(2));
    m_remark->setText(m_loaded->remark);
    showLines(m_loaded->lines);
}

void TForm107::showLines(const QList<StockInLine> &lines)
{
    m_grid->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const StockInLine &l = lines.at(r);
        const QString values[Columns] = {l.goods, QStringLiteral("-"), l.name, l.shortName, l.brand, QStringLiteral("-"), l.spec, l.unit,
                                         l.category, l.price.toPlainString(), l.quantity.toPlainString(), l.amount.toPlainString(),
                                         m_loaded->warehouse};
        for (int c = 0; c < Columns; ++c)
            m_grid->setItem(r, c, cell(values[c]));
        // The warehouse column repeats the document's single warehouse on every row. Price and
        // quantity also get their Decimal values, because sums and the line editor read those and
        // not the text.
        m_grid->item(r, Price)->setData(Qt::UserRole, QVariant::fromValue(l.price));
        m_grid->item(r, Quantity)->setData(Qt::UserRole, QVariant::fromValue(l.quantity));
    }
}

QList<StockInLine> TForm107::visibleLines() const
{
    QList<StockInLine> out;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const auto text = [&](int c) { return m_grid->item(r, c)->text(); };
        // Text columns are read back as shown, and price and quantity from their stored Decimals.
        // The amount is passed as a default Decimal, and the warehouse is not part of the line.
        out.append({text(Goods), text(Name), text(ShortName), text(Brand), text(Spec), text(Unit), text(Category),
                    decimalAt(m_grid, r, Price), decimalAt(m_grid, r, Quantity), Decimal()});
    }
    return out;
}

bool TForm107::complete() const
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

void TForm107::sumLines()
{
    Decimal sum;
    // Sums exact price × quantity per row, so every line change overwrites a typed total. Example:
    // 2.50 × 4 and 1.25 × 2 give 12.50.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        sum += decimalAt(m_grid, r, Price) * decimalAt(m_grid, r, Quantity);
    m_total->setText(sum.toString(2));
}

void TForm107::deleteDocument()
{
    // Needs a loaded document with a complete grid, and then the operator's yes.
    if (!m_loaded || !complete())
        return;
    if (!m_ctx.messages().question(QStringLiteral("您确认要删除该单据吗?")))
        return;
    // On failure run is given 操作失败。 to report and the window stays open; only a success marks the
    // change and closes the window.
    if (!m_ctx.messages().run(this, [&] { m_ctx.service<StockInService>().deleteDocument(*m_loaded); }, QStringLiteral("操作失败。")))
        return;
    m_changed = true;
    m_ctx.messages().info(QStringLiteral("操作成功。"));
    accept();
}

void TForm107::modifyMode()
{
    // A one-way switch: nothing restores the read-only state, so closing the window is the only
    // way back.
    m_delete->setEnabled(false);
    m_modify->setEnabled(false);
    m_total->setReadOnly(false);
    m_confirm->setVisible(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TForm107::editRow(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    // The line editor starts from the stored Decimals, not from the cell text.
    Trkdxgform editor(m_ctx.messages(), decimalAt(m_grid, row, Price), decimalAt(m_grid, row, Quantity), this);
    if (editor.exec() != QDialog::Accepted)
        return;
    // Fresh items replace the three cells. The amount cell gets no stored value, since only price
    // and quantity are summed. Example: 3 × 5 shows 15.
    m_ctx.messages().run(this, [&] {
        const Decimal amount = editor.price() * editor.quantity();
        m_grid->setItem(row, Price, cell(editor.price().toPlainString(), QVariant::fromValue(editor.price())));
        m_grid->setItem(row, Quantity, cell(editor.quantity().toPlainString(), QVariant::fromValue(editor.quantity())));
        m_grid->setItem(row, Amount, cell(amount.toPlainString()));
        sumLines();
    });
}

void TForm107::removeRow(int row)
{
    // The last line cannot be removed, so a document always keeps at least one.
    if (row < 0 || row >= m_grid->rowCount() || m_grid->rowCount() <= 1)
        return;
    m_grid->removeRow(row);
    m_ctx.messages().run(this, [&] { sumLines(); });
}

void TForm107::confirm()
{
    if (!m_loaded || !complete())
        return;
    // The total is the field's text, which the operator may have typed over the computed sum. It
    // must parse as a number and is passed on as text.
    if (m_total->text().trimmed().isEmpty() || !Decimal::parse(m_total->text())) {
        m_ctx.messages().info(QStringLiteral("合计不能为空。"));
        return;
    }
    if (!m_ctx.messages().question(QStringLiteral("您确认要修改该单据吗?")))
        return;
    // Lines are collected after the question, so what is saved is the grid at that moment,
    // together with the date field's date.
    const QList<StockInLine> lines = visibleLines();
    if (!m_ctx.messages().run(this, [&] { m_ctx.service<StockInService>().modifyDocument(*m_loaded, m_date->date(), m_total->text(), lines); },
                              QStringLiteral("操作失败。")))
        return;
    m_changed = true;
    m_ctx.messages().info(QStringLiteral("操作成功。"));
    accept();
}

} // namespace cy
