/*
 * Keeps operators in yhb and their per-right rows in passxm. Every public method first checks
 * rights::Operators for the session's operator through requireRight. add and modify validate
 * outside the transaction, then write the yhb row and call writeRights for every right in
 * rights::all() inside one m_db.transaction. modify and remove end that transaction with
 * keepAnAdministrator, so a change that leaves no usable holder of rights::Operators rolls back
 * whole.
 */
#include "operatoradminservice.h"

#include "core/errors.h"

#include "core/database.h"
#include "core/password.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

namespace cy {

void OperatorAdminService::requireRight() const
{
    RightsStore(m_db).require(m_session.op().number, rights::Operators);
}

QList<OperatorRecord> OperatorAdminService::list(const QString &nameKeyword) const
{
    requireRight();
    QList<OperatorRecord> out;
    const bool search = !nameKeyword.isEmpty();
    // A keyword that schema::searchable refuses gives an empty list without a query.
    if (search && !schema::searchable(nameKeyword))
        return out;
    // The keyword is bound wrapped in % on both sides, so "李" matches any name holding it;
    // ordering by ID keeps entry order.
    Rows r = m_db.query(QStringLiteral("select BH, czyxm, zw, czyzt, mlsx, dzdx, zssx from yhb")
                            + (search ? QStringLiteral(" where czyxm like :k") : QString()) + QStringLiteral(" order by ID"),
                        search ? Params{{"k", QLatin1Char('%') + nameKeyword + QLatin1Char('%')}} : Params{});
    while (r.next()) {
        OperatorRecord o;
        o.number = r.text(0);
        o.name = r.text(1);
        o.job = r.text(2);
        o.usable = r.toBool(3);
        o.roundOffCap = r.decimal(4);
        o.discountFloor = r.decimal(5);
        o.giftCap = r.decimal(6);
        out << o;
    }
    return out;
}

QSet<QString> OperatorAdminService::rightsOf(const QString &number) const
{
    requireRight();
    QSet<QString> out;
    // Only rows with qx true count; a right stored as false is absent from the set.
    Rows r = m_db.query(QStringLiteral("select xmbh from passxm where BH = :bh and qx = true"), {{"bh", number}});
    while (r.next())
        out.insert(r.text(0));
    return out;
}

void OperatorAdminService::checkLimits(const OperatorRecord &op) const
{
    const Decimal zero;
    // Bounds are inclusive: a gift cap equal to maxAmount() or a discount floor of exactly 100
    // passes, while a negative value in any of the three fails.
    if (op.roundOffCap < zero || op.roundOffCap > maxAmount() || op.giftCap < zero || op.giftCap > maxAmount()
        || op.discountFloor < zero || op.discountFloor > Decimal::fromUnits(100))
        throw UserError(QStringLiteral("抹零、赠送上限应在 0 到 999999.99 之间，打折底限应在 0 到 100 之间。"));
    // Each trimmed text is checked by schema::checkText against its yhb column, under the label
    // the operator sees.
    schema::checkText(QStringLiteral("编号"), op.number.trimmed(), QStringLiteral("yhb"), QStringLiteral("BH"));
    schema::checkText(QStringLiteral("姓名"), op.name.trimmed(), QStringLiteral("yhb"), QStringLiteral("czyxm"));
    schema::checkText(QStringLiteral("职务"), op.job.trimmed(), QStringLiteral("yhb"), QStringLiteral("zw"));
}

void OperatorAdminService::writeRights(const OperatorRecord &op)
{
    for (const rights::Right &r : rights::all()) {
        const QString code = QString::fromLatin1(r.code);
        const bool granted = op.rights.contains(code);
        // Update first and insert only when no row matched, so an operator lacking a row for some
        // right gets one. The yhm of every row is refreshed to the trimmed name. Codes in
        // op.rights that rights::all() does not list are never written.
        const int changed = m_db.exec(QStringLiteral("update passxm set qx = :qx, yhm = :yhm where BH = :bh and xmbh = :xm"),
                                      {{"qx", granted}, {"yhm", op.name.trimmed()}, {"bh", op.number.trimmed()}, {"xm", code}});
        if (changed == 0)
            m_db.exec(QStringLiteral("insert into passxm (BH, yhm, xmbh, qx) values (:bh, :yhm, :xm, :qx)"),
                      {{"bh", op.number.trimmed()}, {"yhm", op.name.trimmed()}, {"xm", code}, {"qx", granted}});
    }
}

void OperatorAdminService::keepAnAdministrator()
{
    // Counts passxm rows granting rights::Operators to operators whose czyzt is true. It runs
    // inside the caller's transaction, so it sees that transaction's own writes, and its throw
    // undoes them.
    const qint64 left = Rows::toInt64(m_db.scalar(
        QStringLiteral("select count(*) from yhb y join passxm p on p.BH = y.BH "
                       "where p.xmbh = :xm and p.qx = true and y.czyzt = true"),
        {{"xm", rights::Operators}}));
    if (left == 0)
        throw UserError(QStringLiteral("至少要保留一位拥有用户设置权限的操作员。"));
}

void OperatorAdminService::add(const OperatorRecord &op, const QString &password, const QString &confirm)
{
    requireRight();
    const QString number = op.number.trimmed();
    if (number.isEmpty() || op.name.trimmed().isEmpty())
        throw FieldError(QStringLiteral("编号和名称不能为空值。"), number.isEmpty() ? QStringLiteral("number") : QStringLiteral("name"));
    checkLimits(op);
    // The hash is slow on purpose: made once, before the transaction that may run twice.
    auto checkPasswords = [&] {
        // Both are compared trimmed, so " ab" and "ab " match; a mismatch is reported before
        // emptiness.
        if (password.trimmed() != confirm.trimmed())
            throw FieldError(QStringLiteral("两次录入的密码不一样。"), QStringLiteral("password"));
        if (password.trimmed().isEmpty())
            throw FieldError(QStringLiteral("密码不能为空。"), QStringLiteral("password"));
    };
    // This is checked before hashing so a taken number is refused without the slow hash. The check
    // inside the transaction repeats it because another back office may insert the number in
    // between.
    if (!m_db.query(QStringLiteral("select BH from yhb where BH = :bh"), {{"bh", number}}).isEmpty())
        throw FieldError(QStringLiteral("输入的编号重复。"), QStringLiteral("number"));
    checkPasswords();
    const QString stored = password::hash(password.trimmed());
    try {
        m_db.transaction([&] {
            if (!m_db.query(QStringLiteral("select BH from yhb where BH = :bh"), {{"bh", number}}).isEmpty())
                throw FieldError(QStringLiteral("输入的编号重复。"), QStringLiteral("number"));
            m_db.exec(QStringLiteral("insert into yhb (BH, czyxm, czymm, zw, czyzt, mlsx, dzdx, zssx) "
                                     "values (:bh, :xm, :mm, :zw, :zt, :ml, :dz, :zs)"),
                      {{"bh", number}, {"xm", op.name.trimmed()}, {"mm", stored}, {"zw", op.job.trimmed()},
                       {"zt", op.usable}, {"ml", QVariant::fromValue(op.roundOffCap)},
                       {"dz", QVariant::fromValue(op.discountFloor)}, {"zs", QVariant::fromValue(op.giftCap)}});
            // Rights left behind by a deleted operator of this number (an approval right among
            // them) are not inherited: the new operator has exactly the ticked ones.
            m_db.exec(QStringLiteral("delete from passxm where BH = :bh"), {{"bh", number}});
            writeRights(op);
        });
    } catch (const DbError &e) {
        if (e.isUniqueViolation())
            throw FieldError(QStringLiteral("输入的编号重复。"), QStringLiteral("number"));
        throw;
    }
}

void OperatorAdminService::modify(const OperatorRecord &op)
{
    requireRight();
    // Both number and name must match the yhb row, so modify cannot rename; a mismatch gives the
    // same refusal as an empty selection.
    if (op.number.trimmed().isEmpty() || op.name.trimmed().isEmpty())
        throw UserError(QStringLiteral("请选择双击列表中的用户名。"));
    checkLimits(op);
    m_db.transaction([&] {
        // The operator's row first: a second back office changing the same operator waits here
        // and then writes its whole set after this one.
        const int changed = m_db.exec(QStringLiteral("update yhb set zw = :zw, czyzt = :zt, mlsx = :ml, dzdx = :dz, zssx = :zs "
                                                     "where BH = :bh and czyxm = :xm"),
                                      {{"zw", op.job.trimmed()}, {"zt", op.usable}, {"ml", QVariant::fromValue(op.roundOffCap)},
                                       {"dz", QVariant::fromValue(op.discountFloor)}, {"zs", QVariant::fromValue(op.giftCap)},
                                       {"bh", op.number.trimmed()}, {"xm", op.name.trimmed()}});
        if (changed == 0)
            throw UserError(QStringLiteral("请选择双击列表中的用户名。"));
        // Rights and czyzt are written before keepAnAdministrator, so its count sees the new ticks
        // and status.
        writeRights(op);
        keepAnAdministrator();
    });
}

void OperatorAdminService::remove(const QString &numberIn, const QString &nameIn)
{
    requireRight();
    const QString number = numberIn.trimmed();
    const QString name = nameIn.trimmed();
    if (number.isEmpty() || name.isEmpty())
        throw UserError(QStringLiteral("请选择双击列表中的用户名。"));
    // The trimmed number is compared with the session operator's number.
    if (number == m_session.op().number)
        throw UserError(QStringLiteral("不能删除当前登录的操作员。"));
    m_db.transaction([&] {
        // Deletes by number and name together, and refuses when no row matched (already gone or
        // named differently). keepAnAdministrator then rolls the delete back if it removed the
        // last usable holder of rights::Operators.
        if (m_db.exec(QStringLiteral("delete from yhb where BH = :bh and czyxm = :xm"), {{"bh", number}, {"xm", name}}) == 0)
            throw UserError(QStringLiteral("请选择双击列表中的用户名。"));
        keepAnAdministrator();
    });
}

} // namespace cy
