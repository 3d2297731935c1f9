#pragma once

// The fields both table windows share: the pick-only room type list, the table number, the
// pick-only waiter list, the minimum consumption, the remark and the number of diners, 保存 and
// 退出. Choosing a room type sets the minimum consumption to the type's; each waiter in the list
// carries the employee's number, so two employees of one name stay apart.

#include "office/tablesetupservice.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace cy {

class Clock;
class Database;
class Messages;
class Session;

class TableForm : public QDialog
{
    Q_OBJECT

public:
    TableForm(Database &db, const Clock &clock, const Session &session, Messages &messages, const QString &caption,
              QWidget *parent);

    // 保存.
    virtual void save() = 0;

protected:
    TableSetupService service() const;
    // Fills both lists again.
    void reloadLists();
    TableInput input() const;
    QWidget *fieldOf(SetupError::Field field) const;
    // After the operator picked a room type or a waiter.
    virtual void roomTypeChosen();
    virtual void waiterChosen() {}

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
    Messages &m_messages;
    QComboBox *m_roomType;
    QLineEdit *m_number;
    QComboBox *m_waiter;
    QLineEdit *m_minimum;
    QLineEdit *m_remark;
    QLineEdit *m_seats;
    QPushButton *m_save;
};

} // namespace cy
