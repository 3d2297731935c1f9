#pragma once

// The front desk's main window (caption "青樾餐饮前台营业管理"). For now it carries the title
// picture, the operator in the status bar, the screen lock and the password change; the table
// map comes into it next.

#include "widgets/mainwindowbase.h"

namespace cy {

class Tqtyyform : public MainWindowBase
{
    Q_OBJECT

public:
    Tqtyyform(Database &db, Session &session, Messages &messages, const AppPaths &paths, QWidget *parent = nullptr);
    static QString caption() { return QStringLiteral("青樾餐饮前台营业管理"); }
};

} // namespace cy
