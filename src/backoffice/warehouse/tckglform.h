#pragma once

// The warehouse window (caption "仓库管理"); its pages come with the warehouse modules.

#include "backoffice/modulewindow.h"
#include "widgets/appcontext.h"

namespace cy {

class Tckglform : public ModuleWindow
{
    Q_OBJECT

public:
    explicit Tckglform(AppContext &ctx, QWidget *parent = nullptr)
        : ModuleWindow(QStringLiteral("仓库管理"), QStringLiteral("Tckglform"), ctx.paths().text() + QStringLiteral("/ckgl.bmp"),
                       parent)
    {
    }
};

} // namespace cy
