#pragma once

// Operators (yhb) and their 32 rights (passxm) as the settings window keeps them. Every method
// requires "xt_yhsz" of the logged-in operator. Saving and changing write the operator and all
// 32 rights in one transaction, so nobody is ever left with part of a tick set, and two back
// offices changing one operator end with one whole set (the last). The house never loses its last
// operator who may manage operators, nor the operator who is logged in.

#include "core/decimal.h"

#include <QList>
#include <QSet>
#include <QString>

namespace cy {

class Database;
class Session;

struct OperatorRecord
{
    QString number;        // BH
    QString name;          // czyxm
    QString job;           // zw
    bool usable = true;    // czyzt: "可用" / "停用"
    Decimal roundOffCap;   // mlsx
    Decimal discountFloor; // dzdx, percent
    Decimal giftCap;       // zssx
    QSet<QString> rights;  // the granted right codes
};

class OperatorAdminService
{
public:
    OperatorAdminService(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // Largest amount the limit fields take; the discount floor goes to 100.
    static Decimal maxAmount() { return Decimal::fromRaw(9999999900); }

    // Every operator, or those whose name holds `nameKeyword` (rights left empty).
    QList<OperatorRecord> list(const QString &nameKeyword = QString()) const;
    // The codes the operator holds.
    QSet<QString> rightsOf(const QString &number) const;

    // A new operator with the password (trimmed, stored as its hash) and the ticked rights.
    void add(const OperatorRecord &op, const QString &password, const QString &confirm);
    // Changes job, status, limits and every right of the operator of that number and name; the
    // password stays.
    void modify(const OperatorRecord &op);
    void remove(const QString &number, const QString &name);

private:
    void requireRight() const;
    void checkLimits(const OperatorRecord &op) const;
    // Writes all 32 rights of the operator; a failed write fails the whole change.
    void writeRights(const OperatorRecord &op);
    // Refuses a change that leaves no usable operator with "xt_yhsz".
    void keepAnAdministrator();

    Database &m_db;
    const Session &m_session;
};

} // namespace cy
