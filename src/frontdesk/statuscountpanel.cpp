/*
 * Builds the 餐台状态 grid. The caption spans the top row, and below it stands one column per state in
 * kTableStates plus 总计, each with a word above a bold count label. The count labels are kept in
 * m_counts in that same column order. showCounts and showUnreadable write into them by position.
 */
#include "statuscountpanel.h"

#include "mapparts.h"
#include "statusbadges.h"

#include <QGridLayout>
#include <QLabel>

namespace cy {

StatusCountPanel::StatusCountPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("status"));
    setProperty("panel", true);
    auto *grid = new QGridLayout(this);
    auto *caption = new QLabel(QStringLiteral("餐台状态"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    grid->addWidget(caption, 0, 0, 1, 6);
    int column = 0;
    const auto add = [&](const QString &word, const QString &name) {
        auto *w = new QLabel(word, this);
        w->setAlignment(Qt::AlignCenter);
        QLabel *count = parts::value(name, this);
        count->setAlignment(Qt::AlignCenter);
        count->setWordWrap(true);
        m_counts << count;
        grid->addWidget(w, 1, column);
        grid->addWidget(count, 2, column);
        ++column;
    };
    for (TableState s : kTableStates)
        add(badges::word(s), QStringLiteral("count") + tableStateCode(s));
    add(QStringLiteral("总计"), QStringLiteral("countTotal"));
}

void StatusCountPanel::showCounts(const StatusCounts &c)
{
    // Label i gets values[i], so kTableStates must list idle, reserved, occupied, ordering and
    // settled in this order, and there must be no more than five of them, or the labels and values
    // would not match.
    const int values[] = {c.idle, c.reserved, c.occupied, c.ordering, c.settled, c.total};
    for (int i = 0; i < m_counts.size(); ++i)
        m_counts[i]->setText(QString::number(values[i]));
}

void StatusCountPanel::showUnreadable()
{
    // Every label, 总计 included, shows the failure text.
    for (QLabel *count : m_counts)
        count->setText(QStringLiteral("读取失败"));
}

} // namespace cy
