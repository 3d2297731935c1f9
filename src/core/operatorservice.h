#pragma once

// Operators and their passwords: login, the default-password hint, password change, the screen
// lock and the approval of another operator. Passwords are only ever compared with the stored
// salted hash, in code.

#include "operator.h"

#include <QStringList>
#include <optional>

namespace cy {

class Database;

class OperatorService
{
public:
    explicit OperatorService(Database &db) : m_db(db) {}

    static QString defaultNumber() { return QStringLiteral("001"); }
    static QString defaultPassword() { return QStringLiteral("947"); }

    // The operator with this number (trimmed), if there is one.
    std::optional<Operator> findByNumber(const QString &number) const;
    // Every operator number, in the table's order.
    QStringList numbers() const;

    // True while operator "001" still has the default password: the login window shows its hint.
    bool defaultPasswordInUse() const;

    // Login by name and password: the operator whose name and password match, with the login
    // mark set. Several operators may share a name; the one whose password matches logs in.
    std::optional<Operator> login(const QString &name, const QString &password);

    // Changes an operator's password when the old one is right. False when it is not (nothing
    // changes). Throws UserError for an empty new password.
    bool changePassword(const QString &number, const QString &oldPassword, const QString &newPassword);

    // True when the password is that of the operator with this number (screen lock, approval).
    bool verify(const QString &number, const QString &password) const;

    // The approving operator for an action the current operator may not perform, when number and
    // password match. Throws UserError with the approval window's messages for empty input.
    std::optional<Operator> approve(const QString &number, const QString &name, const QString &password) const;

private:
    Database &m_db;
};

} // namespace cy
