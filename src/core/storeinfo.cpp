/*
 * Reads the store facts in bdwxx, ordering by ID so the lowest-ID row supplies the name;
 * nameOrEmpty hands that read to Lookups::lenient with an empty string as the fallback.
 */
#include "storeinfo.h"

#include "database.h"
#include "lookups.h"

namespace cy {

QString StoreInfo::name() const
{
    return Rows::toText(m_db.scalar(QStringLiteral("select dwmc from bdwxx order by ID asc limit 1")));
}

QString StoreInfo::nameOrEmpty() const
{
    return Lookups(m_db).lenient([this] { return name(); }, QString());
}

Rows StoreInfo::rows() const
{
    return m_db.query(QStringLiteral("select * from bdwxx order by ID asc"));
}

} // namespace cy
