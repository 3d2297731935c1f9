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

bool RightsStore::write(const QString &operatorNumber, const QString &operatorName, const QString &code, bool granted)
{
    try {
        m_db.transaction([&] {
            const int changed = m_db.exec(QStringLiteral("update passxm set qx = :qx where BH = :bh and xmbh = :xm"),
                                          {{"qx", granted}, {"bh", operatorNumber}, {"xm", code}});
            if (changed == 0)
                m_db.exec(QStringLiteral("insert into passxm (BH, yhm, xmbh, qx) values (:bh, :yhm, :xm, :qx)"),
                          {{"bh", operatorNumber}, {"yhm", operatorName}, {"xm", code}, {"qx", granted}});
        });
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace cy
