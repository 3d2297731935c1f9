#pragma once

// The badges of the five table states on the map's buttons and in its legend.

#include "core/tablestate.h"

#include <QIcon>
#include <QString>

namespace cy::badges {

// 空台 预订 占用 上台 未清; empty for an unknown state.
QString word(TableState state);
QIcon icon(TableState state);

} // namespace cy::badges
