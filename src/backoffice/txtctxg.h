#pragma once

// The window "餐台信息修改": the current table row of the settings window, changed in place. It
// closes after a save; a number another table has, a renamed table in use or a row another back
// office deleted meanwhile is refused and the window stays.

#include "tableform.h"

namespace cy {

class Txtctxg : public TableForm
{
    Q_OBJECT

public:
    Txtctxg(AppContext &ctx, QWidget *parent = nullptr);

    // Fills the fields from the row, the lists positioned on its room type and its waiter.
    void load(const TableRecord &row);
    void save() override;

private:
    QString m_code;
};

} // namespace cy
