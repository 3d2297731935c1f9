#pragma once

// The map's status panel "餐台状态": how many tables are 空台, 预订, 占用, 上台 and 未清, and 总计.

#include "sales/tablemapservice.h"

#include <QFrame>
#include <QList>

class QLabel;

namespace cy {

class StatusCountPanel : public QFrame
{
    Q_OBJECT

public:
    explicit StatusCountPanel(QWidget *parent);
    void showCounts(const StatusCounts &counts);
    // The counts could not be read: every count says so rather than show a number.
    void showUnreadable();

private:
    QList<QLabel *> m_counts; // in the order of the states, then 总计
};

} // namespace cy
