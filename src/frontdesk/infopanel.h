#pragma once

// The map's information panel: 当前台号, 用餐人数, 当前消费, 开台时间 and 已用时间 of the current
// table, and the "外 卖" button that starts takeout.

#include "sales/frontdesk.h"

#include <QFrame>

class QLabel;

namespace cy {

class InfoPanel : public QFrame
{
    Q_OBJECT

public:
    explicit InfoPanel(QWidget *parent);
    void showFacts(const FrontDesk::Facts &facts);

signals:
    void takeoutClicked();

private:
    QLabel *m_table;
    QLabel *m_guests;
    QLabel *m_amount;
    QLabel *m_opened;
    QLabel *m_used;
};

} // namespace cy
