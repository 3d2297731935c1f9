/*
 * Employee rows of ygxx for the settings window. Each public method first demands the operator's
 * employees right. list reads through one left join to fwlx to get the area name. add and modify
 * run checked and their write inside one transaction, so the validation and its insert or update
 * see the same data. checked turns the typed area name into its fwlx_bh code, which values binds
 * along with the trimmed fields. remove lets its delete statement itself test for tables that
 * still name the waiter.
 */
#include "employeeservice.h"

#include "core/errors.h"

#include "core/database.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

namespace cy {

namespace {

// The column order fixes the indexes that list reads: 0 (number) through 11 (remark), with 5 (the
// area code) skipped and 6 the area name from fwlx; the left join keeps employees whose code
// matches no room type.
const QString kList = QStringLiteral(
    "select a.fwybh, a.fwyxm, a.xb, a.sfz, a.lxfs, a.fwq, b.fwlx_mc, a.fwdj, a.fwzt, a.sr, a.gzrq, a.bz "
    "from ygxx a left join fwlx b on a.fwq = b.fwlx_bh");

// The keyword inside the pattern as it was typed: its own % and _ keep their meaning.
QString likePattern(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

} // namespace

void EmployeeService::requireRight() const
{
    RightsStore(m_db).require(m_session.op().number, rights::Employees);
}

QList<EmployeeRecord> EmployeeService::list(const QString &nameKeyword) const
{
    requireRight();
    QList<EmployeeRecord> out;
    // An empty keyword lists everyone; a keyword that schema::searchable rejects returns an empty
    // list without any query.
    const bool search = !nameKeyword.isEmpty();
    if (search && !schema::searchable(nameKeyword))
        return out;
    // The where clause is added only when searching, and the parameter list follows the same test,
    // so :k is bound exactly when the statement uses it.
    Rows r = m_db.query(kList + (search ? QStringLiteral(" where a.fwyxm like :k") : QString())
                            + QStringLiteral(" order by a.ID"),
                        search ? Params{{"k", likePattern(nameKeyword)}} : Params{});
    while (r.next()) {
        EmployeeRecord e;
        e.number = r.text(0);
        e.name = r.text(1);
        e.sex = r.text(2);
        e.idCard = r.text(3);
        e.contact = r.text(4);
        e.areaName = r.text(6);
        e.grade = r.text(7);
        e.status = r.text(8);
        // Dates come back as date-times and keep only the day.
        e.birthday = r.dateTime(9).date();
        e.payDate = r.dateTime(10).date();
        e.remark = r.text(11);
        out << e;
    }
    return out;
}

QStringList EmployeeService::areaNames() const
{
    QStringList out;
    Rows r = m_db.query(QStringLiteral("select fwlx_mc from fwlx order by ID"));
    while (r.next())
        out << r.text(0);
    return out;
}

QString EmployeeService::checked(const EmployeeRecord &e, bool adding) const
{
    // The checks run in the order the header promises, and the first failure stops the rest; the
    // duplicate test applies only when adding, since modify addresses an existing number.
    if (e.number.trimmed().isEmpty())
        throw FieldError(QStringLiteral("编号不能为空。"), QStringLiteral("number"));
    if (adding && !m_db.query(QStringLiteral("select fwybh from ygxx where fwybh = :bh"), {{"bh", e.number.trimmed()}}).isEmpty())
        throw FieldError(QStringLiteral("员工编号已存在请重新录入新名称。"), QStringLiteral("number"));
    if (e.name.trimmed().isEmpty())
        throw FieldError(QStringLiteral("姓名不能为空。"), QStringLiteral("name"));
    if (e.sex.trimmed().isEmpty())
        throw FieldError(QStringLiteral("性别不能为空。"), QStringLiteral("sex"));
    if (e.idCard.trimmed().isEmpty())
        throw FieldError(QStringLiteral("身份证不能为空。"), QStringLiteral("idCard"));
    if (e.areaName.trimmed().isEmpty())
        throw FieldError(QStringLiteral("服务区域不能为空。"), QStringLiteral("area"));
    // Each text is checked against its own column of ygxx with a caption for the message; contact,
    // grade, status and remark go through this check even though they may be empty.
    const struct
    {
        const char *caption;
        QString value;
        const char *column;
    } texts[] = {{"编号", e.number, "fwybh"},  {"姓名", e.name, "fwyxm"},   {"性别", e.sex, "xb"},
                 {"身份证", e.idCard, "sfz"},  {"联系方式", e.contact, "lxfs"}, {"服务等级", e.grade, "fwdj"},
                 {"服务状态", e.status, "fwzt"}, {"备注", e.remark, "bz"}};
    for (const auto &t : texts)
        schema::checkText(QString::fromUtf8(t.caption), t.value.trimmed(), QStringLiteral("ygxx"), QString::fromLatin1(t.column));
    // If several room types share the name, the one with the lowest ID gives the code; a name that
    // matches none is refused with the same message as an empty area.
    Rows area = m_db.query(QStringLiteral("select fwlx_bh from fwlx where fwlx_mc = :mc order by ID"), {{"mc", e.areaName.trimmed()}});
    if (!area.first())
        throw FieldError(QStringLiteral("服务区域不能为空。"), QStringLiteral("area"));
    return area.text(0);
}

namespace {

// Binds every text field trimmed, plus the area code already resolved by checked; an invalid
// (unset) date is bound as a null value instead of a date.
Params values(const EmployeeRecord &e, const QString &areaCode)
{
    return {{"bh", e.number.trimmed()}, {"xm", e.name.trimmed()},   {"xb", e.sex.trimmed()},
            {"sfz", e.idCard.trimmed()}, {"lx", e.contact.trimmed()}, {"fwq", areaCode},
            {"dj", e.grade.trimmed()},   {"zt", e.status.trimmed()},  {"sr", e.birthday.isValid() ? QVariant(e.birthday) : QVariant()},
            {"gz", e.payDate.isValid() ? QVariant(e.payDate) : QVariant()}, {"bz", e.remark.trimmed()}};
}

} // namespace

void EmployeeService::add(const EmployeeRecord &e)
{
    requireRight();
    // The check runs inside the same transaction as the insert; a unique-index DbError becomes the
    // same refusal of the number, and any other database error is rethrown unchanged.
    try {
        m_db.transaction([&] {
            const QString area = checked(e, true);
            m_db.exec(QStringLiteral("insert into ygxx (fwybh, fwyxm, xb, sfz, lxfs, fwq, fwdj, fwzt, sr, gzrq, bz) "
                                     "values (:bh, :xm, :xb, :sfz, :lx, :fwq, :dj, :zt, :sr, :gz, :bz)"),
                      values(e, area));
        });
    } catch (const DbError &err) {
        // Another back office saved the number first: its unique index says so.
        if (err.isUniqueViolation())
            throw FieldError(QStringLiteral("员工编号已存在请重新录入新名称。"), QStringLiteral("number"));
        throw;
    }
}

void EmployeeService::modify(const EmployeeRecord &e)
{
    requireRight();
    m_db.transaction([&] {
        // The number is the key and is never changed; zero updated rows means no employee has it,
        // and the refusal is raised inside the transaction.
        const QString area = checked(e, false);
        const int changed = m_db.exec(QStringLiteral("update ygxx set fwyxm = :xm, xb = :xb, sfz = :sfz, lxfs = :lx, fwq = :fwq, "
                                                     "fwdj = :dj, fwzt = :zt, sr = :sr, gzrq = :gz, bz = :bz where fwybh = :bh"),
                                      values(e, area));
        if (changed == 0)
            throw FieldError(QStringLiteral("该员工不存在，请双击列表中的记录再修改。"), QStringLiteral("number"));
    });
}

void EmployeeService::remove(const QString &numberIn)
{
    requireRight();
    const QString number = numberIn.trimmed();
    // A blank number is refused before any transaction starts.
    if (number.isEmpty())
        throw FieldError(QStringLiteral("请先选择员工记录再删除。"), QStringLiteral("number"));
    m_db.transaction([&] {
        // One statement: a table assigned to the waiter meanwhile keeps the row.
        const int removed = m_db.exec(QStringLiteral("delete from ygxx where fwybh = :bh and not exists "
                                                     "(select 1 from ctdw where ct_fwybh = :bh)"),
                                      {{"bh", number}});
        // Zero deleted rows has two causes; only a table still naming the number turns it into an
        // error, so a number that matches no employee raises nothing.
        if (removed == 0
            && !m_db.query(QStringLiteral("select ct_fwybh from ctdw where ct_fwybh = :bh"), {{"bh", number}}).isEmpty())
            throw UserError(QStringLiteral("该服务员名称已在餐台设置里使用，不能删除。"));
    });
}

} // namespace cy
