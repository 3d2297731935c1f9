#pragma once

// A demonstration restaurant at a fixed time with an operator logged in, for the front-desk
// service tests.

#include "fixtures/testdb.h"

#include "core/errors.h"
#include "core/lookups.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <functional>

namespace cy::test {

// The text of the refusal an operation threw (payment refusals and approvals needed included),
// empty when it went through.
inline QString refusal(const std::function<void()> &f)
{
    try {
        f();
    } catch (const UserError &e) {
        return e.text();
    }
    return QString();
}

struct Floor
{
    explicit Floor(const QString &operatorNumber = QStringLiteral("001"), Seed seed = Seed::Demo)
        : db(seed), clock(QDateTime(QDate(2024, 3, 15), QTime(18, 30)))
    {
        if (auto op = OperatorService(db.db()).findByNumber(operatorNumber))
            session.setOperator(*op);
    }
    QString status(const QString &table) { return Lookups(db.db()).tableStatus(table); }
    qint64 count(const QString &sql, const Params &params = {})
    {
        return Rows::toInt64(db->scalar(sql, params));
    }

    TestDb db;
    FixedClock clock;
    Session session;
};

} // namespace cy::test
