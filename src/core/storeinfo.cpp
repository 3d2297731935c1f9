#include "storeinfo.h"

#include "lookups.h"

namespace cy {

QString StoreInfo::name() const
{
    return Lookups(m_db).storeName();
}

} // namespace cy
