#pragma once

// The cash journal (xjgl) as the finance window's page "现金日记账" and the command line list it:
// the rows of a period, of every handler or of one, in entry order, each with the running balance
// it was written with. A row whose handler is no operator any more is listed with the handler's
// number (it counts in the balance all the same). Requires "cw_xjrjz" of the acting operator; the
// command line's reports build it unattended, without one.

#include "financefields.h"

#include "core/acting.h"
#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace cy {

class Database;
class Session;

struct JournalRow
{
    qint64 id = 0;
    QDate date;                    // tdate
    std::optional<Decimal> in;     // tadd: empty on a row of cash out
    std::optional<Decimal> out;    // tout: empty on a row of cash in
    std::optional<Decimal> balance; // xjye
    QString handler;               // the handler's name, or the number when no operator has it
    QString summary;               // zy
    QString op;                    // czr
};

class CashJournalService
{
public:
    CashJournalService(Database &db, const Session &session) : m_db(db), m_acting(session) {}
    // For the command line's reports, which have no logged-in operator.
    static CashJournalService unattended(Database &db) { return CashJournalService(db, Acting::unattended()); }

    // The first day "全部" lists from: 17 March 1905.
    static QDate firstDay() { return QDate(1905, 3, 17); }

    // The rows of the period; of one handler (an operator number, compared as it is) when given.
    QList<JournalRow> journal(const DayPeriod &period, const std::optional<QString> &handler = std::nullopt) const;
    QList<Handler> handlers() const;

private:
    CashJournalService(Database &db, Acting acting) : m_db(db), m_acting(acting) {}
    void requireRight() const;

    Database &m_db;
    Acting m_acting;
};

} // namespace cy
