#include "switches.h"

#include "database.h"
#include "errors.h"

namespace cy {

bool Switches::isOn(const QString &code) const
{
    Rows r = m_db.query(QStringLiteral("select xs from xmcs where xmbh = :bh order by ID asc"), {{"bh", code}});
    return r.first() && r.toBool(0);
}

bool Switches::write(const QString &code, const QString &name, bool on)
{
    try {
        m_db.transaction([&] {
            if (m_db.exec(QStringLiteral("update xmcs set xs = :xs where xmbh = :bh"), {{"xs", on}, {"bh", code}}) == 0)
                m_db.exec(QStringLiteral("insert into xmcs (xmbh, xmmc, xs) values (:bh, :mc, :xs)"),
                          {{"bh", code}, {"mc", name}, {"xs", on}});
        });
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace cy
