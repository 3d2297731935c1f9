#pragma once

// The window "餐台添加": a new dining table, idle, set up today. It stays open after each save
// with the values entered.

#include "tableform.h"

namespace cy {

class Txtcttj : public TableForm
{
    Q_OBJECT

public:
    Txtcttj(AppContext &ctx, QWidget *parent = nullptr);

    void save() override;

protected:
    void roomTypeChosen() override;
    void waiterChosen() override;
};

} // namespace cy
