#pragma once

// The fields both table windows share: the pick-only room type list, the table number, the
// pick-only waiter list, the minimum consumption, the remark and the number of diners, 保存 and
// 退出. Choosing a room type sets the minimum consumption to the type's; each waiter in the list
// carries the employee's number, so two employees of one name stay apart.

#include "recordform.h"

#include "office/tablesetupservice.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace cy {

class TableForm : public RecordForm
{
    Q_OBJECT

public:
    TableForm(AppContext &ctx, const QString &caption, QWidget *parent);

protected:
    TableSetupService service() const;
    // Fills both lists again.
    void reloadLists();
    TableInput input() const;
    // After the operator picked a room type or a waiter.
    virtual void roomTypeChosen();
    virtual void waiterChosen() {}

    QComboBox *m_roomType;
    QLineEdit *m_number;
    QComboBox *m_waiter;
    QLineEdit *m_minimum;
    QLineEdit *m_remark;
    QLineEdit *m_seats;
};

} // namespace cy
