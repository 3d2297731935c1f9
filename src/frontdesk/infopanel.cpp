/*
 * Lays out the current table's facts as caption and value pairs, with the takeout button at the
 * right, and fills the values from a FrontDesk::Facts. showFacts sets all five values together,
 * and the constructor calls it with a default Facts so the labels start from that.
 */
#include "infopanel.h"

#include "mapparts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace cy {

InfoPanel::InfoPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("info"));
    setProperty("panel", true);
    auto *grid = new QGridLayout(this);
    m_table = parts::value(QStringLiteral("infoTable"), this);
    m_guests = parts::value(QStringLiteral("infoGuests"), this);
    m_amount = parts::value(QStringLiteral("infoAmount"), this);
    m_opened = parts::value(QStringLiteral("infoOpened"), this);
    m_used = parts::value(QStringLiteral("infoUsed"), this);
    const QList<std::pair<QString, QLabel *>> facts = {
        {QStringLiteral("当前台号："), m_table},  {QStringLiteral("用餐人数："), m_guests},
        {QStringLiteral("当前消费："), m_amount}, {QStringLiteral("开台时间："), m_opened},
        {QStringLiteral("已用时间："), m_used},
    };
    // Row i holds the caption in column 0 and its value label in column 1, in the order of facts.
    for (int i = 0; i < facts.size(); ++i) {
        grid->addWidget(new QLabel(facts[i].first, this), i, 0);
        grid->addWidget(facts[i].second, i, 1);
    }
    auto *takeout = parts::button(QStringLiteral("外 卖"), QStringLiteral("takeout"), this, QSize(72, 60));
    // With a row span of 3 the button stands beside 当前台号, 用餐人数 and 当前消费.
    grid->addWidget(takeout, 0, 2, 3, 1);
    connect(takeout, &QPushButton::clicked, this, &InfoPanel::takeoutClicked);
    showFacts({});
}

void InfoPanel::showFacts(const FrontDesk::Facts &facts)
{
    m_table->setText(facts.table);
    m_guests->setText(facts.guests);
    m_amount->setText(facts.amount);
    m_opened->setText(facts.openedAt);
    m_used->setText(facts.timeUsed);
}

} // namespace cy
