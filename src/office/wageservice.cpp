/*
 * Keeps the wage sheet (yggzb): the people to choose from, entering, loading, changing, deleting
 * and listing a month's wage rows, and posting chosen rows to the cash ledger. Each method that
 * touches the database starts with requireRight, which checks only when there is a session.
 * Entries pass through check, which trims, requires the fields that must not be empty, parses the
 * twelve numbers in column order and resolves the month. save and modify bind those numbers as :v0
 * to :v11. post claims rows by setting sfrz, compares their summed net pay with the amount, then
 * writes a cash ledger entry and a gzbb record in one transaction.
 */
#include "wageservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

#include "menusetupservice.h"

namespace cy {

namespace {

// rowOf reads these columns by position: 0 ID, 1 to 4 text, 5 to 16 the twelve numbers, 17 maker,
// 18 zt, 19 sfrz.
const QString kColumns = QStringLiteral(
    "ID, gzny, bh, xm, bm, jbgz, jlgz, jbbz, bz, yfgz, cqts, jbjs, fk, kk, kg, cd, sfgz, zbr, zt, sfrz");

WageRow rowOf(const Rows &r)
{
    WageRow w;
    w.id = Rows::toInt64(r.value(0));
    w.month = r.text(1);
    w.number = r.text(2);
    w.name = r.text(3);
    w.department = r.text(4);
    // Columns 5 to 16 go in the order listed, which matches kColumns and Checked::values. Example:
    // i = 0 reads column 5 (jbgz) into basic, and i = 11 reads column 16 (sfgz) into net.
    Decimal *numbers[] = {&w.basic, &w.reward, &w.overtime, &w.allowance, &w.gross, &w.days,
                          &w.hours, &w.fines, &w.deductions, &w.absences, &w.lates, &w.net};
    for (int i = 0; i < int(std::size(numbers)); ++i)
        *numbers[i] = r.decimal(5 + i);
    w.maker = r.text(17);
    // zt holds the paid flag sent with the entry; sfrz marks a row already posted.
    w.paid = r.toBool(18);
    w.posted = r.toBool(19);
    return w;
}

// A field that must hold a number: empty text counts 0 unless the field is required (checked
// before), anything else than a number is refused naming the field.
Decimal number(const QString &text, const char *caption, const char *field)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Decimal();
    // Example: " 12.5 " parses to 12.5. "abc" is refused as the caption followed by 必须是数字。 on that
    // field.
    const std::optional<Decimal> d = Decimal::parse(t);
    if (!d)
        throw FieldError(QString::fromUtf8(caption) + QStringLiteral("必须是数字。"), QString::fromLatin1(field));
    return *d;
}

// Placeholders ":i0, :i1, …" for a list of IDs, each bound.
QString idList(const QList<qint64> &ids, Params &p)
{
    // Example: three IDs give ":i0, :i1, :i2" and append i0 to i2 to p. The same p must go with
    // every statement that uses the text. An empty list would give empty parentheses, which post
    // rules out before calling this.
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString n = QStringLiteral("i%1").arg(i);
        names << QLatin1Char(':') + n;
        p.append({n, ids.at(i)});
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

struct WageService::Checked
{
    QString month, name, department;
    Decimal values[12]; // jbgz … sfgz in column order
};

void WageService::requireRight() const
{
    // Without a session, nothing is checked.
    if (m_session)
        RightsStore(m_db).require(m_session->op().number, rights::Wages);
}

QList<PeopleGroup> WageService::peopleTree() const
{
    requireRight();
    // The first group is a heading with no names. One group per title follows, then the waiters.
    QList<PeopleGroup> out{{QStringLiteral("员工列表"), {}}};
    // Each name is put at the front, which reverses the query's order. Example: BH 1, 2, 3 are
    // listed as 3, 2, 1.
    auto prepend = [](Rows r, PeopleGroup &g) {
        while (r.next())
            g.names.prepend(r.text(0));
    };
    // The titles in one order whatever the engine's collation.
    QStringList titles;
    Rows t = m_db.query(QStringLiteral("select distinct zw from yhb where zw is not null and zw <> ''"));
    while (t.next())
        titles << t.text(0);
    titles.sort();
    for (const QString &title : std::as_const(titles)) {
        PeopleGroup g{title, {}};
        // Each distinct title gets its own query for the operators who hold it.
        prepend(m_db.query(QStringLiteral("select czyxm from yhb where zw = :a order by BH"), {{"a", g.title}}), g);
        out.append(g);
    }
    PeopleGroup waiters{QStringLiteral("服务员"), {}};
    prepend(m_db.query(QStringLiteral("select fwyxm from ygxx order by ID")), waiters);
    out.append(waiters);
    return out;
}

QStringList WageService::nameChoices() const
{
    requireRight();
    QStringList out;
    // Operators' names come first, then waiters'. A name found in both tables appears twice.
    for (const QString &sql : {QStringLiteral("select czyxm from yhb order by BH"), QStringLiteral("select fwyxm from ygxx order by ID")}) {
        Rows r = m_db.query(sql);
        while (r.next())
            out << r.text(0);
    }
    return out;
}

std::optional<WagePerson> WageService::findPerson(const QString &name) const
{
    requireRight();
    const QString n = name.trimmed();
    // Waiters are searched first, so a name that both a waiter and an operator have resolves to
    // the waiter with the title 服务员. When a name appears more than once, the lowest ID or BH wins.
    Rows e = m_db.query(QStringLiteral("select fwybh, fwyxm from ygxx where fwyxm = :a order by ID"), {{"a", n}});
    if (e.first())
        return WagePerson{e.text(0), e.text(1), QStringLiteral("服务员")};
    Rows o = m_db.query(QStringLiteral("select BH, czyxm, zw from yhb where czyxm = :a order by BH"), {{"a", n}});
    if (o.first())
        return WagePerson{o.text(0), o.text(1), o.text(2)};
    return std::nullopt;
}

std::optional<Decimal> WageService::grossProposal(const QString &basic, const QString &reward, const QString &overtime,
                                                  const QString &allowance)
{
    // Sums the four fields to propose a gross pay, with no right check and no database access. It
    // gives nullopt as soon as one field does not parse.
    Decimal sum;
    for (const QString &t : {basic, reward, overtime, allowance}) {
        const std::optional<Decimal> d = Decimal::parse(t.trimmed());
        if (!d)
            return std::nullopt;
        sum += *d;
    }
    return sum;
}

WageService::Checked WageService::check(const WageEntry &e) const
{
    Checked c;
    c.name = e.name.trimmed();
    c.department = e.department.trimmed();
    // Refusals come in this order: name, department, basic, gross, net, then any value that is not
    // a number, then the lengths of name and department.
    if (c.name.isEmpty())
        throw FieldError(QStringLiteral("员工姓名不能为空。"), QStringLiteral("name"));
    if (c.department.isEmpty())
        throw FieldError(QStringLiteral("员工部门不能为空。"), QStringLiteral("department"));
    if (e.basic.trimmed().isEmpty())
        throw FieldError(QStringLiteral("基本工资不能为空。"), QStringLiteral("basic"));
    if (e.gross.trimmed().isEmpty())
        throw FieldError(QStringLiteral("应发工资不能为空。"), QStringLiteral("gross"));
    if (e.net.trimmed().isEmpty())
        throw FieldError(QStringLiteral("实发工资不能为空。"), QStringLiteral("net"));
    const struct
    {
        const QString &text;
        const char *caption;
        const char *field;
    } fields[] = {{e.basic, "基本工资", "basic"},   {e.reward, "奖励工资", "reward"},     {e.overtime, "加班工资", "overtime"},
                  {e.allowance, "补助", "allowance"}, {e.gross, "应发工资", "gross"},     {e.days, "出勤天数", "days"},
                  {e.hours, "加班计时", "hours"},    {e.fines, "罚款", "fines"},           {e.deductions, "扣款", "deductions"},
                  {e.absences, "旷工次数", "absences"}, {e.lates, "迟到次数", "lates"},     {e.net, "实发工资", "net"}};
    // By this point basic, gross and net are known not to be empty. The other nine fields count as
    // 0 when empty.
    for (int i = 0; i < 12; ++i)
        c.values[i] = number(fields[i].text, fields[i].caption, fields[i].field);
    try {
        schema::checkText(QStringLiteral("姓名"), c.name, QStringLiteral("yggzb"), QStringLiteral("xm"));
    } catch (const UserError &x) {
        throw FieldError(x.text(), QStringLiteral("name"));
    }
    try {
        schema::checkText(QStringLiteral("部门"), c.department, QStringLiteral("yggzb"), QStringLiteral("bm"));
    } catch (const UserError &x) {
        throw FieldError(x.text(), QStringLiteral("department"));
    }
    // A month that is not set falls back to today, and either one is turned into the month text.
    c.month = monthText(e.month.isValid() ? e.month : m_clock.today());
    return c;
}

qint64 WageService::save(const WageEntry &e)
{
    requireRight();
    const Checked c = check(e);
    // The number (bh) is trimmed but may be empty. The maker is the operator's name, or empty
    // without a session, and sfrz starts as false.
    Params p{{"a", c.month}, {"b", e.number.trimmed()}, {"c", c.name}, {"d", c.department}};
    for (int i = 0; i < 12; ++i)
        p.append({QStringLiteral("v%1").arg(i), QVariant::fromValue(c.values[i])});
    p.append({QStringLiteral("q"), m_session ? m_session->op().name : QString()});
    p.append({QStringLiteral("r"), e.paid});
    return m_db.transaction([&] {
        m_db.exec(QStringLiteral("insert into yggzb (gzny, bh, xm, bm, jbgz, jlgz, jbbz, bz, yfgz, cqts, jbjs, fk, kk, kg, cd, sfgz, "
                                 "zbr, zt, sfrz) values (:a, :b, :c, :d, :v0, :v1, :v2, :v3, :v4, :v5, :v6, :v7, :v8, :v9, "
                                 ":v10, :v11, :q, :r, false)"),
                  p);
        // The new row's ID is read as the largest ID, in the same transaction as the insert.
        return Rows::toInt64(m_db.scalar(QStringLiteral("select max(ID) from yggzb")));
    });
}

std::optional<WageRow> WageService::load(qint64 id) const
{
    requireRight();
    Rows r = m_db.query(QStringLiteral("select %1 from yggzb where ID = :a").arg(kColumns), {{"a", id}});
    if (!r.first())
        return std::nullopt;
    return rowOf(r);
}

void WageService::modify(qint64 id, const WageEntry &e)
{
    requireRight();
    const Checked c = check(e);
    // Only the month, the twelve numbers and the paid flag are rewritten. Number, name, department
    // and maker keep their stored values, even though check still tests name and department.
    Params p{{"id", id}, {"a", c.month}, {"r", e.paid}};
    for (int i = 0; i < 12; ++i)
        p.append({QStringLiteral("v%1").arg(i), QVariant::fromValue(c.values[i])});
    m_db.transaction([&] {
        // Zero rows changed means the row was deleted. The refusal text is the one
        // MenuSetupService uses.
        if (m_db.exec(QStringLiteral("update yggzb set gzny = :a, jbgz = :v0, jlgz = :v1, jbbz = :v2, bz = :v3, yfgz = :v4, "
                                     "cqts = :v5, jbjs = :v6, fk = :v7, kk = :v8, kg = :v9, cd = :v10, sfgz = :v11, zt = :r "
                                     "where ID = :id"),
                      p) == 0)
            throw UserError(MenuSetupService::deletedMeanwhile());
    });
}

void WageService::remove(qint64 id, const QString &name)
{
    requireRight();
    const QString n = name.trimmed();
    if (n.isEmpty())
        throw UserError(QStringLiteral("请选择员工记录。"));
    m_db.transaction([&] {
        // Both ID and name must match, so a selection whose ID now holds another name is refused
        // as deleted.
        if (m_db.exec(QStringLiteral("delete from yggzb where ID = :a and xm = :b"), {{"a", id}, {"b", n}}) == 0)
            throw UserError(MenuSetupService::deletedMeanwhile());
    });
}

QList<WageRow> WageService::list(const QDate &month, const std::optional<QString> &name) const
{
    requireRight();
    QString sql = QStringLiteral("select %1 from yggzb where gzny = :a").arg(kColumns);
    Params p{{"a", monthText(month)}};
    // Without a name, every row of the month is listed. A given name must match xm exactly after
    // trimming.
    if (name) {
        sql += QStringLiteral(" and xm = :b");
        p.append({QStringLiteral("b"), name->trimmed()});
    }
    QList<WageRow> out;
    Rows r = m_db.query(sql + QStringLiteral(" order by ID"), p);
    out.reserve(r.count());
    while (r.next())
        out.append(rowOf(r));
    return out;
}

Decimal WageService::post(const WagePosting &posting, const Settlement &to)
{
    requireRight();
    if (posting.ids.isEmpty())
        throw UserError(QStringLiteral("没有工资记录，不能入账。"));
    // A typed amount must be above zero. An untyped amount must equal the rows' total, which is
    // checked below.
    if (posting.typed && (posting.amount.isZero() || posting.amount.isNegative()))
        throw FieldError(QStringLiteral("请输入结算金额。"), QStringLiteral("amount"));
    const QString op = m_session ? m_session->op().number : QString();
    const QString remark = posting.remark;
    const QString changed = QStringLiteral("工资记录已经改变，请重新查询。");
    return m_db.transaction([&] {
        Params p;
        const QString in = idList(posting.ids, p);
        // The claim locks the rows, so nobody changes them between it and the reading of the total.
        const int claimed = m_db.exec(QStringLiteral("update yggzb set sfrz = true where sfrz = false and ID in (%1)").arg(in), p);
        // Fewer rows claimed than IDs sent. Example: of three IDs, one already posted gives
        // claimed 2 and present 3, so the refusal is about posted rows. One deleted gives present
        // 2, so the list has changed.
        if (claimed != posting.ids.size()) {
            const qint64 present = Rows::toInt64(m_db.scalar(QStringLiteral("select count(*) from yggzb where ID in (%1)").arg(in), p));
            throw UserError(present == posting.ids.size() ? QStringLiteral("下列工资表中有已入账记录，不能再次入账。") : changed);
        }
        // The total as the list shows it: the rows' net pay summed, to the fen.
        const Decimal total =
            Rows::toDecimal(m_db.scalar(QStringLiteral("select sum(sfgz) from yggzb where ID in (%1)").arg(in), p)).roundedToFen();
        if (!posting.typed && total != posting.amount)
            throw UserError(changed);
        // The amount posted is always the one sent: the operator's typed figure, or the total it
        // was just found equal to.
        const Decimal amount = posting.amount;
        // Money goes out of the chosen account. The remark gets the prefix 工资入账 and is trimmed, so
        // an empty remark leaves only 工资入账.
        CashLedger(m_db, m_clock)
            .post(to, CashLedger::Direction::Out, amount, op, (QStringLiteral("工资入账 ") + remark).trimmed(), QStringLiteral("5"),
                  QStringLiteral("发放工资") + posting.month, op);
        // fszh records 1 for a cash settlement and 2 otherwise, with the same 发放工资 text and month
        // as the ledger entry.
        m_db.exec(QStringLiteral("insert into gzbb (fsrq, gzje, fszh, bz) values (:a, :b, :c, :d)"),
                  {{"a", m_clock.today()},
                   {"b", QVariant::fromValue(amount)},
                   {"c", to.cash ? QStringLiteral("1") : QStringLiteral("2")},
                   {"d", QStringLiteral("发放工资") + posting.month}});
        return amount;
    });
}

} // namespace cy
