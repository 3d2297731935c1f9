#pragma once

// The cash drawer hung on the bill printer: the pulse that opens it after a settlement that took
// cash, when the bill settings ask for it, and the manager's opening without a sale, which leaves
// a row in the drawer journal (qxjl): who, when, on which till, and whether the drawer opened.

#include "checkoutservice.h"

#include "print/networkprinter.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

// One row of the drawer journal.
struct DrawerOpening
{
    QString operatorNumber;
    QString operatorName;
    QDateTime at;
    QString till;
    QString outcome; // empty when the drawer opened, else why not
};

class CashDrawer
{
public:
    CashDrawer(Database &db, const Clock &clock, const Session &session) : m_db(db), m_clock(clock), m_session(session) {}

    // The registered bill printer's address when it is a network printer. Throws DbError.
    static std::optional<NetworkAddress> billPrinterAddress(Database &db);
    // What the drawer switch means while it was never chosen: on where the bill printer is a
    // network printer. Throws DbError.
    static bool onByDefault(Database &db) { return billPrinterAddress(db).has_value(); }
    // The cash a settled bill took: the whole settlement of a cash bill, the cash part of a joint
    // payment, nothing for credit and free bills.
    static Decimal cashTaken(const SettledBill &bill);

    // Sends the pulse to the drawer's printer. Empty when the printer took it and is ready,
    // otherwise why not, in the cashier's words.
    static QString pulse(const std::optional<NetworkAddress> &printer);

    // 「打开钱箱」 without a sale, on this till. Needs the checkout right. The journal row is
    // written before the pulse goes, so the opening leaves its trace whatever happens next; a
    // failed pulse is recorded in it. Returns empty when the drawer opened, otherwise why not.
    QString openByHand(const QString &till);

    // The journal, newest first.
    QList<DrawerOpening> journal(int limit = 100) const;

private:
    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
