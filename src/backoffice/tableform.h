#pragma once

// The fields both table windows share: the pick-only room type list, the table number, the
// pick-only waiter list, the minimum consumption, the remark and the number of diners, 保存 and
// 退出. Choosing a room type sets the minimum consumption to the type's; each waiter in the list
// carries the employee's number, so two employees of one name stay apart.

#include "office/tablesetupservice.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace cy {

class AppContext;

class TableForm : public QDialog
{
    Q_OBJECT

public:
    TableForm(AppContext &ctx, const QString &caption, QWidget *parent);

    // 保存.
    virtual void save() = 0;

protected:
    TableSetupService service() const;
    // Fills both lists again.
    void reloadLists();
    TableInput input() const;
    // Runs a save: a refusal is shown with the focus on its field. True when saved.
    bool runSave(const std::function<void()> &operation);
    // After the operator picked a room type or a waiter.
    virtual void roomTypeChosen();
    virtual void waiterChosen() {}

    AppContext &m_ctx;
    QComboBox *m_roomType;
    QLineEdit *m_number;
    QComboBox *m_waiter;
    QLineEdit *m_minimum;
    QLineEdit *m_remark;
    QLineEdit *m_seats;
    QPushButton *m_save;
};

} // namespace cy
