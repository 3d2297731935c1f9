#pragma once

// Operators and their passwords: login, the default-password hint, password change, the screen
// lock and the approval of another operator. Passwords are only ever compared with the stored
// salted hash, in code.

#include "operator.h"

#include <QStringList>
#include <optional>

namespace cy {

class Database;
class OperatorService;

// Another operator's approval of an action the current operator may not do alone: the approver
// typed number and password, and they were checked. Only OperatorService::approve makes one, so
// an approval cannot be made up by a caller.
class Approval
{
public:
    const Operator &approver() const { return m_approver; }

private:
    friend class OperatorService;
    explicit Approval(Operator approver) : m_approver(std::move(approver)) {}
    Operator m_approver;
};

// What an approval is asked for: an adjustment beyond the cashier's limit (the adjustment checks
// the approver's own limit), a free settlement (the approver must hold "jzmd"), or giving a line
// away (the line's amount must be within the approver's gift cap).
enum class ApprovalPurpose { Adjustment, FreeOfCharge, Gift };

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
    // The check costs a slow hash (a tenth of a second and 64 MiB). With `memoFile` the answer is
    // kept there for the stored hash it was found for, so the next check of the same stored hash
    // (the next start) reads the file instead; a changed password changes the stored hash and is
    // checked again. The file holds a digest of the stored hash and the answer, nothing more; one
    // that cannot be read or written only costs the slow hash.
    bool defaultPasswordInUse(const QString &memoFile = QString()) const;

    // Login by name and password: the operator whose name and password match, with the login
    // mark set. Several operators may share a name; the one whose password matches logs in.
    // Throws UserError "该操作员已停用。" when the only operator it matches is stopped (czyzt).
    std::optional<Operator> login(const QString &name, const QString &password);

    // Changes an operator's password when the old one is right. False when it is not (nothing
    // changes). Throws UserError for an empty new password.
    bool changePassword(const QString &number, const QString &oldPassword, const QString &newPassword);

    // Every operator name, in the table's order, each once.
    QStringList names() const;

    // True when some operator of this name has this password: the shift handover, which knows
    // operators by name. Bound and compared with the stored hash, never by equality in SQL.
    bool verifyByName(const QString &name, const QString &password) const;

    // True when the password is that of the operator with this number (screen lock, approval).
    bool verify(const QString &number, const QString &password) const;

    // The approval of the operator with this number, when number and password match (nullopt
    // otherwise). Throws UserError with the approval window's messages for empty input, and when
    // the approver may not allow this purpose: "你没有该项操作的权限。" for a free settlement
    // without "jzmd", "你赠送的金额超出权限，请重新录入。" for a gift above the approver's cap.
    std::optional<Approval> approve(const QString &number, const QString &name, const QString &password,
                                    ApprovalPurpose purpose = ApprovalPurpose::Adjustment,
                                    Decimal giftAmount = Decimal()) const;

private:
    Database &m_db;
};

} // namespace cy
