#pragma once

// "菜单修改": changes a dish. Made once and filled again from the dish row at every showing;
// the code stays disabled, "是否沽清" and "是否停用" are the only way back for a dish sold out or
// withdrawn. A save closes the window (accepted), and the page reloads its dishes.

#include "dishform.h"

namespace cy {

class Tcdxgform : public DishForm
{
    Q_OBJECT

public:
    Tcdxgform(AppContext &ctx, const QString &imagesDir, QWidget *parent = nullptr);

    // Fills the window from the dish's row, its picture read from the database.
    void load(const DishRecord &dish);
    void save() override;
};

} // namespace cy
