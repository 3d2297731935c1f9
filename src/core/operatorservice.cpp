/*
 * Reads and updates the operators of table yhb through Database. fromRow turns a row selected with
 * kColumns into an Operator. Passwords are compared only through password::verify against the
 * stored hash. approve builds on verify and findByNumber and passes the free-settlement check to
 * RightsStore. defaultPasswordInUse can keep its costly answer in a memo file, keyed by a
 * fingerprint of the stored hash.
 */
#include "operatorservice.h"

#include "database.h"
#include "errors.h"
#include "password.h"
#include "rights.h"
#include "rightsstore.h"
#include "schema.h"

#include <QFile>
#include <QSaveFile>

namespace cy {

namespace {

// The columns an operator is read from, in this order (fromRow reads them by position).
const QString kColumns = QStringLiteral("BH, czyxm, czymm, zw, czyzt, mlsx, dzdx, zssx");
const QString kByNumber = QStringLiteral("select %1 from yhb where BH = :bh").arg(kColumns);

// Position 2 (czymm) is selected but never copied, so an Operator carries no hash. The row must
// already be positioned by first() or next().
Operator fromRow(const Rows &r)
{
    Operator o;
    o.number = r.text(0);
    o.name = r.text(1);
    o.job = r.text(3);
    o.usable = r.toBool(4);
    o.roundOffCap = r.decimal(5);
    o.discountFloor = r.decimal(6);
    o.giftCap = r.decimal(7);
    return o;
}

} // namespace

std::optional<Operator> OperatorService::findByNumber(const QString &number) const
{
    if (!schema::searchable(number))
        return std::nullopt;
    Rows r = m_db.query(kByNumber, {{"bh", number.trimmed()}});
    if (!r.first())
        return std::nullopt;
    return fromRow(r);
}

QStringList OperatorService::numbers() const
{
    Rows r = m_db.query(QStringLiteral("select BH from yhb order by ID asc"));
    QStringList out;
    while (r.next())
        out << r.text(0);
    return out;
}

bool OperatorService::defaultPasswordInUse(const QString &memoFile) const
{
    if (memoFile.isEmpty())
        return verify(defaultNumber(), defaultPassword());
    Rows r = m_db.query(QStringLiteral("select czymm from yhb where BH = :bh"), {{"bh", defaultNumber()}});
    if (!r.first())
        return false;
    const QString stored = r.text(0);
    // The memo is one line: the stored hash's fingerprint, a space, 1 or 0.
    const QByteArray print = password::fingerprint(stored);
    QFile in(memoFile);
    if (in.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> memo = in.readLine(256).trimmed().split(' ');
        // The memo counts only when it has exactly two fields, the first equals this stored hash's
        // fingerprint and the second is 1 or 0. Anything else, or a file that will not open, falls
        // through to the slow check.
        if (memo.size() == 2 && memo[0] == print && (memo[1] == "1" || memo[1] == "0"))
            return memo[1] == "1";
    }
    const bool inUse = password::verify(defaultPassword(), stored);
    // QSaveFile replaces the memo only on commit, so a failed write leaves the old file, or none,
    // rather than a partial line. Its failure is ignored.
    QSaveFile out(memoFile);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(print + (inUse ? " 1\n" : " 0\n"));
        out.commit();
    }
    return inUse;
}

std::optional<Operator> OperatorService::login(const QString &name, const QString &password)
{
    if (!schema::searchable(name))
        return std::nullopt;
    Rows r = m_db.query(QStringLiteral("select %1 from yhb where czyxm = :xm order by ID asc").arg(kColumns),
                        {{"xm", name}});
    // Remembers that a stopped operator matched, so the refusal is thrown only if no usable
    // operator with the same name and password comes after it.
    bool stopped = false;
    while (r.next()) {
        if (!password::verify(password, r.text(QStringLiteral("czymm"))))
            continue;
        Operator o = fromRow(r);
        // A stopped operator is refused, though another of the same name and password may log in.
        if (!o.usable) {
            stopped = true;
            continue;
        }
        // Only the first usable match in ID order gets the login mark.
        m_db.exec(QStringLiteral("update yhb set dlzt = 1 where BH = :bh"), {{"bh", o.number}});
        return o;
    }
    if (stopped)
        throw UserError(QStringLiteral("该操作员已停用。"));
    return std::nullopt;
}

bool OperatorService::changePassword(const QString &number, const QString &oldPassword, const QString &newPassword)
{
    // Checked before any lookup, so an empty new password throws even when the old one is wrong.
    if (newPassword.isEmpty())
        throw UserError(QStringLiteral("新设密码不能为空。"));
    if (!schema::searchable(number))
        return false;
    Rows r = m_db.query(QStringLiteral("select czymm from yhb where BH = :bh"), {{"bh", number}});
    if (!r.first() || !password::verify(oldPassword, r.text(0)))
        return false;
    // Hashed once, before the write: the write itself may run again.
    const QString oldHash = r.text(0);
    const QString newHash = password::hash(newPassword);
    // The old hash is part of the condition: a change made meanwhile by another till wins.
    return m_db.transaction([&] {
        // Success means exactly one row changed. Zero rows means the stored hash changed after it
        // was read above.
        return m_db.exec(QStringLiteral("update yhb set czymm = :new where BH = :bh and czymm = :old"),
                         {{"new", newHash}, {"bh", number}, {"old", oldHash}})
               == 1;
    });
}

QStringList OperatorService::names() const
{
    QStringList out;
    Rows r = m_db.query(QStringLiteral("select czyxm from yhb order by ID asc"));
    while (r.next()) {
        const QString name = r.text(0);
        // Empty names are left out, and a repeated name keeps its first place: A, B, A gives A, B.
        if (!name.isEmpty() && !out.contains(name))
            out << name;
    }
    return out;
}

bool OperatorService::verifyByName(const QString &name, const QString &password) const
{
    if (name.isEmpty() || !schema::searchable(name))
        return false;
    Rows r = m_db.query(QStringLiteral("select czymm from yhb where czyxm = :xm order by ID asc"), {{"xm", name}});
    while (r.next())
        if (password::verify(password, r.text(0)))
            return true;
    return false;
}

bool OperatorService::verify(const QString &number, const QString &password) const
{
    if (!schema::searchable(number))
        return false;
    Rows r = m_db.query(QStringLiteral("select czymm from yhb where BH = :bh"), {{"bh", number}});
    // An unknown number gives false without any hashing.
    return r.first() && password::verify(password, r.text(0));
}

std::optional<Approval> OperatorService::approve(const QString &number, const QString &name, const QString &password,
                                                 ApprovalPurpose purpose, Decimal giftAmount) const
{
    // The name only has to be non-empty; the approver is found by number alone.
    if (number.trimmed().isEmpty())
        throw UserError(QStringLiteral("编号不能为空。"));
    if (name.trimmed().isEmpty())
        throw UserError(QStringLiteral("姓名不能为空。"));
    if (!verify(number.trimmed(), password.trimmed()))
        return std::nullopt;
    const auto op = findByNumber(number);
    if (!op)
        return std::nullopt;
    if (purpose == ApprovalPurpose::FreeOfCharge)
        RightsStore(m_db).require(op->number, rights::FreeOfCharge);
    // An amount equal to the cap passes: with a cap of 50, 50 is approved and 50.01 throws.
    if (purpose == ApprovalPurpose::Gift && op->giftCap < giftAmount)
        throw UserError(QStringLiteral("你赠送的金额超出权限，请重新录入。"));
    // Only OperatorService can reach Approval's private constructor, through its friend
    // declaration.
    return Approval(*op);
}

} // namespace cy
