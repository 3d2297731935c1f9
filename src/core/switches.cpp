/*
 * Looks a switch up by code: of rows sharing a code, the lowest ID decides, and no row reads as
 * off.
 */
#include "switches.h"

#include "database.h"

namespace cy {

bool Switches::isOn(const QString &code) const
{
    Rows r = m_db.query(QStringLiteral("select xs from xmcs where xmbh = :bh order by ID asc"), {{"bh", code}});
    return r.first() && r.toBool(0);
}

} // namespace cy
