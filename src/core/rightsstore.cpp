#include "rightsstore.h"

#include "database.h"
#include "errors.h"

namespace cy {

bool RightsStore::has(const QString &operatorNumber, const QString &code) const
{
    // A failed read is a failure, never "no right": it reaches the caller as DbError.
    Rows r = m_db.query(QStringLiteral("select qx from passxm where BH = :bh and xmbh = :xm"),
                        {{"bh", operatorNumber}, {"xm", code}});
    return r.first() && r.toBool(0);
}

void RightsStore::require(const QString &operatorNumber, const QString &code) const
{
    if (!has(operatorNumber, code))
        throw UserError(refusal());
}

} // namespace cy
