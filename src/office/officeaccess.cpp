/*
 * Answers the back office windows' access questions: each call builds a RightsStore or Lookups
 * over the shared database and asks it once.
 */
#include "officeaccess.h"

#include "core/lookups.h"
#include "core/rightsstore.h"
#include "core/session.h"

namespace cy {

void OfficeAccess::require(const QString &right) const
{
    RightsStore(m_db).require(m_session.op().number, right);
}

QString OfficeAccess::reportPrinter() const
{
    return Lookups(m_db).reportPrinterName();
}

QString OfficeAccess::categoryCode(const QString &name) const
{
    return Lookups(m_db).categoryCodeByName(name);
}

} // namespace cy
