/*
 * Runs the hurry dialog over the current table's order lines, shown through an OrderLineModel with
 * tick, name, price and quantity columns and a yellow footer row. Each click flips one line's tick
 * through the dish-operations service, tells the front desk that line changed, and rereads all the
 * lines. The OK button has the dish service build a hurry report from the front desk's kitchen
 * service and current table. It then emits what was sent, if anything, and reports the outcome.
 */
#include "tformccd.h"

#include "kitchenreporting.h"

#include "ui/orderlinemodel.h"

#include "widgets/appcontext.h"
#include "widgets/footerrow.h"
#include "widgets/messages.h"

#include "sales/dishoperationsservice.h"
#include "sales/frontdesk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

// These are the footer's column indexes, in the same order as the four columns the model is built
// with.
enum Col { ColTicked, ColName, ColPrice, ColQuantity, ColumnCount };

} // namespace

TFormccd::TFormccd(AppContext &ctx, FrontDesk &desk, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_desk(desk), m_messages(ctx.messages())
{
    setWindowTitle(QStringLiteral("催菜单"));
    setObjectName(QStringLiteral("TFormccd"));

    using C = OrderLineModel::Column;
    m_model = new OrderLineModel({C::flag("选中", 50, &OrderLine::ticked), C::field("商品名称", 180, &OrderLine::dishName),
                                  C::money("单价", 80, &OrderLine::price), C::plain("点单数量", 80, &OrderLine::quantity)},
                                 this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_footer = new FooterRow(m_grid, this);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setColours(QColor(255, 255, 160), Qt::black);
    m_model->showIn(m_grid, m_footer);

    auto *hint = new QLabel(QStringLiteral("双击进入下单记录"), this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hint);
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setMinimumSize(100, 44);
        buttons->addWidget(b);
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(0);
    outer->addWidget(m_grid, 1);
    outer->addWidget(m_footer);
    outer->addSpacing(8);
    outer->addLayout(buttons);
    resize(460, 420);

    // A click on any cell of a row arrives here, so the whole line works as its tick box.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) { toggle(index.row()); });
    connect(ok, &QPushButton::clicked, this, &TFormccd::print);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    reload();
}

QString TFormccd::footerText(int column) const
{
    return m_footer->text(column);
}

void TFormccd::reload()
{
    m_model->setLines(m_desk.lines());
    Decimal quantity;
    for (const OrderLine &l : m_model->lines())
        quantity += l.quantity;
    // The line count goes under 单价 and the quantity sum under 点单数量. For example, two lines with
    // quantities 2 and 1.5 give a count of 2 and a sum of 3.5.
    QStringList texts(ColumnCount);
    texts[ColName] = QStringLiteral("合计：");
    texts[ColPrice] = QString::number(m_model->lines().size());
    texts[ColQuantity] = quantity.toPlainString();
    m_footer->setTexts(texts);
}

void TFormccd::toggle(int row)
{
    if (row < 0 || row >= m_model->lines().size())
        return;
    // The line is copied, not referenced, because reload replaces the model's lines.
    const OrderLine line = m_model->lines().at(row);
    // Setting the tick and notifying the desk share one run, so a failed setTick skips
    // lineChanged. The grid is reread either way and the row selected again to keep the place.
    m_messages.run([&] {
        m_ctx.service<DishOperationsService>().setTick(line.id, !line.ticked);
        m_desk.lineChanged(line.id);
    });
    reload();
    m_grid->selectRow(row);
}

void TFormccd::print()
{
    // With no lines, nothing is printed and no message is shown.
    if (m_model->lines().isEmpty())
        return;
    KitchenReport report;
    // A failed run has already shown its message, so returning here skips both the signal and the
    // report.
    if (!m_messages.run([&] {
            KitchenTicketService kitchen = m_desk.kitchen();
            report = DishOperationsService::hurry(kitchen, m_desk.table());
        }))
        return;
    const QString sent = report.sentText();
    // kitchenSent fires only when the report has sent text. The report itself is told either way.
    if (!sent.isEmpty())
        emit kitchenSent(sent);
    tellKitchenReport(m_messages, report);
}

} // namespace cy
