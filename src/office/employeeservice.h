#pragma once

// Employees and waiters (ygxx) as the settings window keeps them: the list with each one's service
// area by name, adding, changing and deleting. Every method requires "xt_ygsz" of the logged-in
// operator. Each change is one statement or one transaction that checks and writes together, so
// two back offices never slip between a check and its write.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace cy {

class Database;
class Session;

struct EmployeeRecord
{
    QString number;   // fwybh
    QString name;     // fwyxm
    QString sex;      // xb
    QString idCard;   // sfz
    QString contact;  // lxfs
    QString areaName; // the service area (a room type's name); fwq keeps its code
    QString grade;    // fwdj
    QString status;   // fwzt
    QDate birthday;   // sr
    QDate payDate;    // gzrq
    QString remark;   // bz
};

class EmployeeService
{
public:
    EmployeeService(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // Every employee, or those whose name holds `nameKeyword`, with the area's name.
    QList<EmployeeRecord> list(const QString &nameKeyword = QString()) const;
    // The service areas to choose from: every room type's name.
    QStringList areaNames() const;

    // Refuses what is missing or wrong with a FieldError naming the field (number, name, sex,
    // idCard, area), checked in the page's order; nothing written on a refusal.
    void add(const EmployeeRecord &e);
    // Changes the employee of that number; one that is gone is refused.
    void modify(const EmployeeRecord &e);
    // Deletes the employee unless a table names them as its waiter (checked in the delete).
    void remove(const QString &number);

private:
    void requireRight() const;
    // Checks the fields and returns the area's code.
    QString checked(const EmployeeRecord &e, bool adding) const;

    Database &m_db;
    const Session &m_session;
};

} // namespace cy
