#pragma once

// One goods category (spflb) as the category windows and pickers read it: its ID, its name and
// the ID of the category above it (0 at the top level).

#include <QList>
#include <QMetaType>
#include <QString>

namespace cy {

struct GoodsCategory
{
    qint64 id = 0;     // ID
    QString name;      // flmc
    qint64 parent = 0; // flid
};

} // namespace cy

Q_DECLARE_METATYPE(cy::GoodsCategory)
