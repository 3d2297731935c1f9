#include "rightsstore.h"

#include "database.h"
#include "errors.h"

namespace cy {

bool RightsStore::has(const QString &operatorNumber, const QString &code) const
{
    try {
        Rows r = m_db.query(QStringLiteral("select qx from passxm where BH = :bh and xmbh = :xm"),
                            {{"bh", operatorNumber}, {"xm", code}});
        return r.first() && r.toBool(0);
    } catch (const DbError &) {
        return false;
    }
}

void RightsStore::require(const QString &operatorNumber, const QString &code) const
{
    if (!has(operatorNumber, code))
        throw UserError(refusal());
}

bool RightsStore::write(const QString &operatorNumber, const QString &operatorName, const QString &code, bool granted)
{
    try {
        Transaction tx(m_db);
        const int changed = m_db.exec(QStringLiteral("update passxm set qx = :qx where BH = :bh and xmbh = :xm"),
                                      {{"qx", granted}, {"bh", operatorNumber}, {"xm", code}});
        if (changed == 0)
            m_db.exec(QStringLiteral("insert into passxm (BH, yhm, xmbh, qx) values (:bh, :yhm, :xm, :qx)"),
                      {{"bh", operatorNumber}, {"yhm", operatorName}, {"xm", code}, {"qx", granted}});
        tx.commit();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace cy
