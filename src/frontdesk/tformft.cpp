/*
 * Split-table window on top of TableNumberForm. It loads the current table's group into a tree,
 * with the main table as the root and the members as children. Members reach the ticked list
 * through the select button or by typing their exact number. confirm sends the ticked tables to
 * TableOperationsService::split, tells the desk the group was edited, and then closes.
 */
#include "tformft.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "sales/frontdesk.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace cy {

TFormft::TFormft(AppContext &ctx, FrontDesk &desk, QWidget *parent)
    : TableNumberForm(ctx.messages(), QStringLiteral("分台管理"), QStringLiteral("TFormft"), QStringLiteral("拆分台号："), parent),
      m_ctx(ctx), m_desk(desk)
{
    offerLetters(desk.tableLetters());
    QFont big = font();
    big.setPixelSize(18);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setHeaderLabel(QStringLiteral("关联台号"));
    m_tree->setMinimumSize(150, 180);
    m_tree->setFont(big);
    m_chosen = new QListWidget(this);
    m_chosen->setObjectName(QStringLiteral("chosen"));
    m_chosen->setMinimumSize(150, 180);
    m_chosen->setFont(big);
    auto *selectButton = new QToolButton(this);
    selectButton->setObjectName(QStringLiteral("select"));
    selectButton->setArrowType(Qt::RightArrow);
    selectButton->setToolTip(QStringLiteral("选择"));
    selectButton->setFixedSize(48, 48);
    selectButton->setIconSize(QSize(28, 28));
    selectButton->setFocusPolicy(Qt::NoFocus);

    auto *grid = new QGridLayout;
    grid->addWidget(m_tree, 1, 0);
    grid->addWidget(selectButton, 1, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("已选台号"), this), 0, 2);
    grid->addWidget(m_chosen, 1, 2);
    body()->addLayout(grid);

    std::optional<TableGroup> group;
    // If the lookup fails or finds no group, the tree stays empty. Selecting and typing then do
    // nothing.
    m_messages.run([&] { group = m_ctx.service<TableOperationsService>().splitMembers(m_desk.table()); });
    if (group) {
        auto *root = new QTreeWidgetItem(m_tree, {group->main});
        for (const QString &m : std::as_const(group->members))
            new QTreeWidgetItem(root, {m});
        m_tree->expandAll();
    }

    connect(selectButton, &QToolButton::clicked, this, &TFormft::select);
    connect(field(), &QLineEdit::textChanged, this, &TFormft::typed);
}

void TFormft::select()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // Only a child can move, which keeps the main table in its group.
    if (!item || !item->parent())
        return; // only members leave a group
    auto *chosen = new QListWidgetItem(item->text(0), m_chosen);
    // The item is user-checkable, so the cashier can untick a table before confirming. confirm
    // sends only ticked entries.
    chosen->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    chosen->setCheckState(Qt::Checked);
    // Deleting the tree item means the same member cannot be moved twice.
    delete item;
}

void TFormft::typed(const QString &text)
{
    const QString table = text.trimmed();
    // Looks only at the first top-level item, the one the constructor creates. A match must equal
    // the whole trimmed text.
    if (table.isEmpty() || m_tree->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *root = m_tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == table) {
            m_tree->setCurrentItem(root->child(i));
            // Clearing the field fires textChanged again with empty text, and that call returns at
            // the empty check.
            field()->clear();
            select();
            return;
        }
    }
}

void TFormft::confirm()
{
    QStringList tables;
    for (int i = 0; i < m_chosen->count(); ++i)
        if (m_chosen->item(i)->checkState() == Qt::Checked)
            tables << m_chosen->item(i)->text();
    // Each step runs in its own Messages::run, so groupEdited still runs after split has failed,
    // and the window is accepted either way.
    m_messages.run([&] { m_ctx.service<TableOperationsService>().split(m_desk.table(), tables); });
    m_messages.run([&] { m_desk.groupEdited(); });
    accept();
}

} // namespace cy
