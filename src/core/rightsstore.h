#pragma once

// The rights of operators (table passxm): one row per operator and right code. An operator
// without a row for a code does not have that right. Guarded operations ask here, whoever calls.

#include <QString>

namespace cy {

class Database;

class RightsStore
{
public:
    explicit RightsStore(Database &db) : m_db(db) {}

    // True when the operator holds the right. A failing read throws DbError.
    bool has(const QString &operatorNumber, const QString &code) const;
    // Throws UserError "你没有该项操作的权限。" when the operator lacks the right.
    void require(const QString &operatorNumber, const QString &code) const;

    static QString refusal() { return QStringLiteral("你没有该项操作的权限。"); }

private:
    Database &m_db;
};

} // namespace cy
