#pragma once

// The pictures of the back office's house view: a dining table seen from above in the colour of
// its state (one picture for each of the five), and the two pictures of the joined-tables tree.

#include "core/tablestate.h"

#include <QIcon>
#include <QString>

namespace cy::tableicons {

// The picture of a state; a null icon for Unknown.
QIcon forState(TableState state);
// The picture of a stored state code (compared trimmed); a null icon for none of the five.
QIcon forStatus(const QString &status);
// Tree pictures: 0 a main table with tables joined to it, 1 a table.
QIcon treeImage(int index);

} // namespace cy::tableicons
