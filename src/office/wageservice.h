#pragma once

// The monthly wage sheet (yggzb) of the finance window's page "工资管理": one row per person and
// month with the pay components, gross and net pay; and the posting of a listed month as one wage
// payment (gzbb) that leaves cash or a bank account. Every operation requires "cw_gzgl" of the
// logged-in operator (the command line's wage report runs without one).

#include "core/cashledger.h"
#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

// A row of the wage sheet as stored.
struct WageRow
{
    qint64 id = 0;
    QString month;      // gzny, "yyyyMM"
    QString number;     // bh: an employee's or an operator's number
    QString name;       // xm
    QString department; // bm
    Decimal basic;      // jbgz
    Decimal reward;     // jlgz
    Decimal overtime;   // jbbz
    Decimal allowance;  // bz
    Decimal gross;      // yfgz
    Decimal days;       // cqts
    Decimal hours;      // jbjs
    Decimal fines;      // fk
    Decimal deductions; // kk
    Decimal absences;   // kg
    Decimal lates;      // cd
    Decimal net;        // sfgz
    QString maker;      // zbr: the name of the operator who entered it
    bool paid = false;   // zt, set by hand
    bool posted = false; // sfrz, set by posting
};

// A row as the page's fields give it: every number as typed.
struct WageEntry
{
    QDate month;
    QString number;
    QString name;
    QString department;
    QString basic, reward, overtime, allowance, gross;
    QString days, hours, fines, deductions, absences, lates, net;
    bool paid = false;
};

// A group of the people tree: a job title with its operators, or "服务员" with the employees,
// the names in the order the tree shows them.
struct PeopleGroup
{
    QString title;
    QStringList names;
};

// Who a chosen name is: an employee (department "服务员") or else an operator (its job title).
struct WagePerson
{
    QString number;
    QString name;
    QString department;
};

// What a posting pays: the listed rows, the month shown, and the amount — the total the list
// showed, or an amount typed by hand.
struct WagePosting
{
    QList<qint64> ids;
    QString month;
    Decimal amount;
    bool typed = false;
    QString remark;
};

class WageService
{
public:
    WageService(Database &db, const Clock &clock, const Session &session) : m_db(db), m_clock(clock), m_session(&session) {}
    // For the command line's wage report, which runs without a logged-in operator.
    static WageService unattended(Database &db, const Clock &clock) { return WageService(db, clock); }

    // "员工列表" first (no names), then each job title of the operators, then "服务员" with the
    // employees; each name is put before the ones read earlier, so a group lists its names in
    // reverse order of reading.
    QList<PeopleGroup> peopleTree() const;
    // The names of the query bar: every operator, then every employee.
    QStringList nameChoices() const;
    // The employee of that name, else the operator; nothing when neither has it.
    std::optional<WagePerson> findPerson(const QString &name) const;

    // The gross pay proposed from basic, reward, overtime and allowance; nothing when one of
    // them is not a number.
    static std::optional<Decimal> grossProposal(const QString &basic, const QString &reward, const QString &overtime,
                                                const QString &allowance);

    // Refusals, each naming its field: "员工姓名不能为空。", "员工部门不能为空。", "基本工资不能为空。",
    // "应发工资不能为空。", "实发工资不能为空。", then a number field holding something else than
    // a number ("出勤天数必须是数字。", …). An empty optional number counts 0. Returns the new ID.
    qint64 save(const WageEntry &entry);
    std::optional<WageRow> load(qint64 id) const;
    // The month, the numbers and 是否发放 of the row; its number, name, department and maker
    // stay. The same checks as save; a row gone meanwhile is refused.
    void modify(qint64 id, const WageEntry &entry);
    // "请选择员工记录。" when no name is given; the row of that ID and name is deleted.
    void remove(qint64 id, const QString &name);
    // The rows of a month, of everyone or of one name, in entry order.
    QList<WageRow> list(const QDate &month, const std::optional<QString> &name = std::nullopt) const;

    // Posts the rows as one payment through the chosen account: each row marked posted (refused
    // with "下列工资表中有已入账记录，不能再次入账。" when one already is), the money out as a cash
    // row of type "5" or a bank movement, and the payment row. The total of the rows read in the
    // transaction must still be the amount shown unless it was typed. Returns the amount paid.
    Decimal post(const WagePosting &posting, const Settlement &to);

    static QString monthText(const QDate &month) { return month.toString(QStringLiteral("yyyyMM")); }

private:
    WageService(Database &db, const Clock &clock) : m_db(db), m_clock(clock) {}
    void requireRight() const;
    struct Checked;
    Checked check(const WageEntry &entry) const;

    Database &m_db;
    const Clock &m_clock;
    const Session *m_session = nullptr;
};

} // namespace cy
