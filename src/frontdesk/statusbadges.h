#pragma once

// The badges of the five table statuses on the map's buttons and in its legend.

#include <QIcon>
#include <QString>

namespace cy::badges {

// 空台 预订 占用 上台 未清 for '0'..'4'.
QString word(const QString &status);
QIcon icon(const QString &status);

} // namespace cy::badges
