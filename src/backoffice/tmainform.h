#pragma once

// The back office's main window (caption "青樾餐饮后台管理"). For now it carries the title
// picture, the operator in the status bar, the screen lock and the password change; the
// modules come into it later.

#include "widgets/mainwindowbase.h"

namespace cy {

class Tmainform : public MainWindowBase
{
    Q_OBJECT

public:
    Tmainform(Database &db, Session &session, Messages &messages, const AppPaths &paths, QWidget *parent = nullptr);
    static QString caption() { return QStringLiteral("青樾餐饮后台管理"); }
};

} // namespace cy
