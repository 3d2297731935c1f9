#pragma once

// The business reports window (caption "营业报表"), opened only with the right "sy_bb"; its
// reports come with the reports module.

#include "modulewindow.h"

namespace cy {

class Tyybbform : public ModuleWindow
{
    Q_OBJECT

public:
    Tyybbform(const QString &textDir, QWidget *parent = nullptr)
        : ModuleWindow(QStringLiteral("营业报表"), QStringLiteral("Tyybbform"), textDir + QStringLiteral("/yybb.bmp"), parent)
    {
    }
};

} // namespace cy
