#pragma once

// The window "房屋类型修改": the current room-type row of the settings window, changed in place.
// It closes after a save; when another back office deleted the row meanwhile it says so and stays.

#include "roomtypeform.h"

namespace cy {

class Txtfwlxxg : public RoomTypeForm
{
    Q_OBJECT

public:
    Txtfwlxxg(AppContext &ctx, QWidget *parent = nullptr);

    // Fills the fields from the row, the standard list positioned on its standard.
    void load(const RoomTypeRecord &row);
    void save() override;

private:
    QString m_code;
};

} // namespace cy
