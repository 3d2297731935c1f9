#pragma once

// The warehouse window (caption "仓库管理"); its pages come with the warehouse modules.

#include "backoffice/modulewindow.h"

namespace cy {

class Tckglform : public ModuleWindow
{
    Q_OBJECT

public:
    Tckglform(const QString &textDir, QWidget *parent = nullptr)
        : ModuleWindow(QStringLiteral("仓库管理"), QStringLiteral("Tckglform"), textDir + QStringLiteral("/ckgl.bmp"), parent)
    {
    }
};

} // namespace cy
