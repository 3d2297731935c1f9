#pragma once

// What the back office's windows ask before they open a page or print: whether the logged-in
// operator holds a right, which printer reports go to, and a category's code for a report's filter. The windows ask here rather than
// reading the rights and lookups themselves.

#include <QString>

namespace cy {

class Database;
class Session;

class OfficeAccess
{
public:
    OfficeAccess(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // Throws UserError "你没有该项操作的权限。" when the logged-in operator lacks the right.
    void require(const QString &right) const;
    // The printer registered for reports; empty when none is.
    QString reportPrinter() const;
    // The code of the dish category of that name; empty when there is none.
    QString categoryCode(const QString &name) const;

private:
    Database &m_db;
    const Session &m_session;
};

} // namespace cy
