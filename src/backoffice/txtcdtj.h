#pragma once

// "菜单添加": a new dish. The code field shows the next code (typed instead under "手动编号");
// Enter moves on to the next field; after a save the window sets itself up again for the next
// dish (a new code, the lists reloaded) and keeps what was typed.

#include "dishform.h"

namespace cy {

class Txtcdtj : public DishForm
{
    Q_OBJECT

public:
    Txtcdtj(AppContext &ctx, const QString &imagesDir, QWidget *parent = nullptr);

    void save() override;

private:
    void setUp();
};

} // namespace cy
