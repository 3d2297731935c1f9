#pragma once

// The finance window (caption "财务管理"); its pages come with the finance modules.

#include "backoffice/modulewindow.h"

namespace cy {

class TFormcwgl : public ModuleWindow
{
    Q_OBJECT

public:
    TFormcwgl(const QString &textDir, QWidget *parent = nullptr)
        : ModuleWindow(QStringLiteral("财务管理"), QStringLiteral("TFormcwgl"), textDir + QStringLiteral("/cwgl.bmp"), parent)
    {
    }
};

} // namespace cy
