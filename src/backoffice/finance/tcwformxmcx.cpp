/*
 * Builds the item lookup window for either income or expense items. The constructor fills a list
 * from the income/expense service for the given kind, and a double-click stores that item's text
 * and accepts the window. choose() places the window beside an anchor, runs it modally and returns
 * whatever was stored.
 */
#include "tcwformxmcx.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace cy {

TcwFormxmcx::TcwFormxmcx(AppContext &ctx, LedgerKind kind, QWidget *parent) : QDialog(parent)
{
    const bool income = kind == LedgerKind::Income;
    // One class serves both kinds, so the object name and caption follow the kind.
    setObjectName(income ? QStringLiteral("TcwFormxmcx") : QStringLiteral("Tcwformzccx"));
    setWindowTitle(income ? QStringLiteral("收支项目查询") : QStringLiteral("费用支出项目查询"));
    m_items = new QListWidget(this);
    m_items->setObjectName(QStringLiteral("items"));
    ctx.messages().run([&] { m_items->addItems(ctx.service<IncomeExpenseService>().items(kind)); });
    connect(m_items, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_chosen = item->text();
        accept();
    });
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(m_items);
    resize(220, 260);
}

QString TcwFormxmcx::choose(QWidget *anchor)
{
    // With a null anchor the window keeps its default place; otherwise its top-left sits 4 pixels
    // right of the anchor's right edge, level with its top.
    if (anchor)
        move(anchor->mapToGlobal(QPoint(anchor->width() + 4, 0)));
    // m_chosen is set only by a double-click, so closing the window any other way returns the
    // empty string, or the item from an earlier run of this same window.
    exec();
    return m_chosen;
}

} // namespace cy
