#pragma once

// A read shared by several pages (the category tree, the name lookups) is allowed to an operator
// who holds the right of any one of them.

#include "core/errors.h"
#include "core/rightsstore.h"

#include <QStringList>

namespace cy {

inline void requireAnyRight(Database &db, const QString &operatorNumber, const QStringList &rights)
{
    RightsStore store(db);
    for (const QString &right : rights)
        if (store.has(operatorNumber, right))
            return;
    throw UserError(RightsStore::refusal());
}

} // namespace cy
