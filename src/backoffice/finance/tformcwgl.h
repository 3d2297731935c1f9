#pragma once

// The finance window (caption "财务管理"); its pages come with the finance modules.

#include "backoffice/modulewindow.h"
#include "widgets/appcontext.h"

namespace cy {

class TFormcwgl : public ModuleWindow
{
    Q_OBJECT

public:
    explicit TFormcwgl(AppContext &ctx, QWidget *parent = nullptr)
        : ModuleWindow(QStringLiteral("财务管理"), QStringLiteral("TFormcwgl"), ctx.paths().text() + QStringLiteral("/cwgl.bmp"),
                       parent)
    {
    }
};

} // namespace cy
