/*
 * Checks a right for the session's operator in the rights store; an unattended acting skips every
 * check and has no number.
 */
#include "acting.h"

#include "rightsstore.h"
#include "session.h"

namespace cy {

void Acting::require(Database &db, const QString &right) const
{
    if (isUnattended())
        return;
    m_session->requireOperator();
    RightsStore(db).require(m_session->op().number, right);
}

QString Acting::operatorNumber() const
{
    return m_session ? m_session->op().number : QString();
}

} // namespace cy
