#pragma once

// The fields both room-type windows share: the name, the minimum consumption, the pick-only list
// of charging standards, 保存 and 退出. The add window puts the charging-standard area under
// them; the modify window fills them from a row.

#include "office/tablesetupservice.h"

#include <QDialog>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace cy {

class Clock;
class Database;
class Messages;
class Session;

class RoomTypeForm : public QDialog
{
    Q_OBJECT

public:
    // minimumLabel: the two windows write the label's colon differently.
    RoomTypeForm(Database &db, const Clock &clock, const Session &session, Messages &messages, const QString &caption,
                 const QString &minimumLabel, QWidget *parent);

    // 保存.
    virtual void save() = 0;

protected:
    TableSetupService service() const;
    // Fills the standard list again, keeping the choice when it is still there.
    void reloadStandards();
    RoomTypeInput input() const;
    QWidget *fieldOf(SetupError::Field field) const;

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
    Messages &m_messages;
    QGridLayout *m_form;
    QLineEdit *m_name;
    QLineEdit *m_minimum;
    QComboBox *m_standard;
    QPushButton *m_save;
};

} // namespace cy
