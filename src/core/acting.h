#pragma once

// Whom a service acts for. The windows hand a service the session of the operator logged in to
// their program, and every guarded operation checks that operator's right, whoever calls it. The
// administration command `cygl` has no operator: the few services it uses are built unattended,
// by a named constructor, and then allow the operations they offer to it. There is no third way:
// a service is never built for nobody.

#include <QString>

namespace cy {

class Database;
class Session;

class Acting
{
public:
    // For the operator of the session.
    explicit Acting(const Session &session) : m_session(&session) {}
    // For the administration command, without an operator.
    static Acting unattended() { return Acting(); }

    bool isUnattended() const { return m_session == nullptr; }
    // Throws UserError "你没有该项操作的权限。" when the operator lacks the right (or no operator
    // is logged in to the session). Unattended, every right the service offers is allowed.
    void require(Database &db, const QString &right) const;
    // The acting operator's number; empty when unattended.
    QString operatorNumber() const;

private:
    Acting() = default;

    const Session *m_session = nullptr;
};

} // namespace cy
