/*
 * Runs the merge dialog. The constructor asks the table-operations service for the current table's
 * group main table and for the tables that may join it, and lists those tables unticked as
 * candidates. select copies the ticked candidates into the chosen list, rebuilding that list each
 * time. Typing an exact candidate number ticks it and calls select as well. confirm merges the
 * tables still ticked in the chosen list, tells the front desk the groups changed, and closes
 * whatever the outcome.
 */
#include "tformbt.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "sales/frontdesk.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace cy {

namespace {

// Items are enabled and checkable but not selectable, so a tap only flips the tick.
QListWidgetItem *tickable(QListWidget *list, const QString &table, bool ticked)
{
    auto *item = new QListWidgetItem(table, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

QListWidget *tableList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setMinimumSize(150, 180);
    QFont f = list->font();
    f.setPixelSize(18);
    list->setFont(f);
    return list;
}

} // namespace

TFormbt::TFormbt(AppContext &ctx, FrontDesk &desk, QWidget *parent)
    : TableNumberForm(ctx.messages(), QStringLiteral("并台"), QStringLiteral("TFormbt"), QStringLiteral("并入台号："), parent),
      m_ctx(ctx), m_desk(desk)
{
    offerLetters(desk.tableLetters());
    m_candidates = tableList(this, "candidates");
    m_chosen = tableList(this, "chosen");
    auto *selectButton = new QToolButton(this);
    selectButton->setObjectName(QStringLiteral("select"));
    selectButton->setArrowType(Qt::RightArrow);
    selectButton->setToolTip(QStringLiteral("选择"));
    selectButton->setFixedSize(48, 48);
    selectButton->setIconSize(QSize(28, 28));
    selectButton->setFocusPolicy(Qt::NoFocus);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("可选台号"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("已选台号"), this), 0, 2);
    grid->addWidget(m_candidates, 1, 0);
    grid->addWidget(selectButton, 1, 1, Qt::AlignCenter);
    grid->addWidget(m_chosen, 1, 2);
    body()->addLayout(grid);

    const TableOperationsService ops = m_ctx.service<TableOperationsService>();
    QString main;
    QStringList tables;
    // Both reads share one run. If either fails, its message is shown and main and tables keep
    // what was read before the failure, so the title may end at the colon and the candidate list
    // may be empty.
    m_messages.run([&] {
        main = ops.groupMain(m_desk.table());
        tables = ops.mergeCandidates(m_desk.table());
    });
    setWindowTitle(QStringLiteral("并台操作 主台：") + main);
    for (const QString &t : std::as_const(tables))
        tickable(m_candidates, t, false);

    connect(selectButton, &QToolButton::clicked, this, &TFormbt::select);
    connect(field(), &QLineEdit::textChanged, this, &TFormbt::typed);
}

void TFormbt::select()
{
    // The list is cleared first, so a table unticked among the candidates drops out here on the
    // next select. Right after each call, the chosen list matches the candidate ticks.
    m_chosen->clear();
    for (int i = 0; i < m_candidates->count(); ++i) {
        const QListWidgetItem *item = m_candidates->item(i);
        if (item->checkState() == Qt::Checked)
            tickable(m_chosen, item->text(), true);
    }
}

void TFormbt::typed(const QString &text)
{
    // Only an exact match of the trimmed text counts. On a match the field is cleared so the next
    // number starts fresh, while text that matches no candidate stays for more keys.
    const QList<QListWidgetItem *> found = m_candidates->findItems(text.trimmed(), Qt::MatchExactly);
    if (text.trimmed().isEmpty() || found.isEmpty())
        return;
    found.first()->setCheckState(Qt::Checked);
    field()->clear();
    select();
}

void TFormbt::confirm()
{
    // Only ticks in the chosen list count, so a table unticked there after select is left out of
    // the merge.
    QStringList tables;
    for (int i = 0; i < m_chosen->count(); ++i)
        if (m_chosen->item(i)->checkState() == Qt::Checked)
            tables << m_chosen->item(i)->text();
    // Nothing chosen closes without a group of one; a refusal is told; either way the map shows
    // the groups as they now are.
    m_messages.run([&] { m_ctx.service<TableOperationsService>().merge(m_desk.table(), tables); });
    // This runs in its own run, so the map is told about the groups even when the merge was
    // refused.
    m_messages.run([&] { m_desk.groupEdited(); });
    accept();
}

} // namespace cy
