#include "storeinfo.h"

#include "database.h"
#include "errors.h"
#include "lookups.h"

namespace cy {

QString StoreInfo::name() const
{
    return Lookups(m_db).storeName();
}

Rows StoreInfo::rows() const
{
    try {
        return m_db.query(QStringLiteral("select * from bdwxx order by ID asc"));
    } catch (const DbError &) {
        return Rows();
    }
}

} // namespace cy
