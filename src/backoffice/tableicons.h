#pragma once

// The pictures of the back office's house view: a dining table seen from above in the colour of
// its status (images 0–4 for statuses "0"–"4"), and the two pictures of the joined-tables tree.

#include <QIcon>
#include <QString>

namespace cy::tableicons {

// The picture of a status; a null icon for a status that is none of "0"–"4" (compared trimmed).
QIcon forStatus(const QString &status);
// The image index of a status, -1 for none.
int indexOf(const QString &status);
// Tree pictures: 0 a main table with tables joined to it, 1 a table.
QIcon treeImage(int index);

} // namespace cy::tableicons
