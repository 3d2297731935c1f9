#pragma once

// The fields both room-type windows share: the name, the minimum consumption, the pick-only list
// of charging standards, 保存 and 退出. The add window puts the charging-standard area under
// them; the modify window fills them from a row.

#include "recordform.h"

#include "office/tablesetupservice.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace cy {

class RoomTypeForm : public RecordForm
{
    Q_OBJECT

public:
    // minimumLabel: the two windows write the label's colon differently.
    RoomTypeForm(AppContext &ctx, const QString &caption, const QString &minimumLabel, QWidget *parent);

protected:
    TableSetupService service() const;
    // Fills the standard list again, keeping the choice when it is still there.
    void reloadStandards();
    RoomTypeInput input() const;

    QGridLayout *m_form;
    QLineEdit *m_name;
    QLineEdit *m_minimum;
    QComboBox *m_standard;
};

} // namespace cy
