#pragma once

// The end of a cashier's shift: where the shift started, the cash his ordinary bills of the shift
// kept, and the handover itself: both operators confirm by password, the drawer cash and the
// takings go into the handover log (jbjl) and a summary of exactly the bills of the shift into
// jbbb, together or not at all. A shift runs from just after its start (exclusive; the first one
// of a cashier from today 00:00 inclusive) to the handover time (inclusive), so one cashier's
// consecutive summaries cover each of his bills once.

#include "core/decimal.h"
#include "core/errors.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cy {

class Clock;
class Database;

// The cash the shift's ordinary bills kept is no longer the figure the operator counted against:
// a bill was settled meanwhile. Nothing was written; `figure` is the one to show now.
class ExpectedCashChanged : public UserError
{
public:
    explicit ExpectedCashChanged(Decimal figure)
        : UserError(QStringLiteral("应收营业款现金已经变化，请重新核对。")), m_figure(figure)
    {
    }
    Decimal figure() const { return m_figure; }

private:
    Decimal m_figure;
};

// The sums of a shift summary, named as jbbb names them.
struct ShiftSums
{
    Decimal xfhj;  // consumption, all kinds
    Decimal mlhj;  // rounded off, all kinds
    Decimal jsje;  // settled, all kinds
    Decimal fpje;  // invoiced, all kinds
    Decimal gzje;  // settled on credit
    Decimal mdje;  // settled free
    Decimal jsyhk; // bank card, ordinary bills
    Decimal jsczk; // stored-value card, ordinary bills
    Decimal jsdjq; // voucher, ordinary bills
    Decimal jsxyk; // credit card, ordinary bills
    Decimal ssje;  // cash kept, ordinary bills
    Decimal czxj;  // cash taken for members' top-ups
    Decimal tkxj;  // cash paid out for members' refunds
    int bills = 0;
    friend bool operator==(const ShiftSums &, const ShiftSums &) = default;
};

// The cash the outgoing cashier should hand in: what his ordinary bills kept, plus what members'
// top-ups brought into the drawer, less what refunds took out of it.
struct ShiftCash
{
    Decimal bills;
    Decimal topUps;
    Decimal refunds;
    Decimal total() const { return bills + topUps - refunds; }
};

struct HandoverRequest
{
    QString outgoing; // the logged-in operator's name
    QString outgoingNumber; // and number, which the cash journal records
    QString outgoingPassword;
    QString incoming; // the chosen operator's name
    QString incomingPassword;
    QString drawerCash; // as typed; empty means 0
    QString takings;    // as typed; empty means 0
    QString remarks;
    // The expected cash (ShiftCash::total) the window showed; when set, a different figure at the
    // handover refuses it.
    std::optional<Decimal> expectedShown;
};

struct HandoverDone
{
    QDateTime shiftStart;
    QDateTime at;
    ShiftSums sums;
};

// One row of the handover log.
struct HandoverEntry
{
    QDateTime at;       // jbsj
    QString outgoing;   // jbr
    QString incoming;   // jiebr
    Decimal drawerCash; // qxje
    Decimal takings;    // sjje
    QString remarks;    // bz
};

class HandoverService
{
public:
    HandoverService(Database &db, const Clock &clock) : m_db(db), m_clock(clock) {}

    // The later of the operator's last take-over and the end of his last summary; with neither,
    // today at 00:00.
    QDateTime shiftStart(const QString &operatorName) const;
    // The cash of the shift so far, as the handover sums it: his ordinary bills' cash (ssje of
    // jsfs "0") after the shift start, and the cash of the members' top-ups and refunds he took
    // (the cash journal's rows of his number) in the same time.
    ShiftCash cashOfShift(const QString &operatorName, const QString &operatorNumber) const;
    Decimal expectedCash(const QString &operatorName, const QString &operatorNumber = QString()) const
    {
        return cashOfShift(operatorName, operatorNumber).total();
    }

    // Verifies both passwords ("交班人的身份不能确认！" / "接班人的身份不能确认！") and the two amounts
    // (numbers of at least 0), then writes the log row and the summary in one transaction under
    // the bill series' lock. The handover time is the clock's, or the latest bill's of the shift
    // when that is later (a till whose clock runs ahead). Throws NotConfirmed and FieldError for
    // the operator's input (naming its field), ExpectedCashChanged, and DbError for a failure of the database (nothing is then
    // written).
    HandoverDone handOver(const HandoverRequest &request);

    // The handover log in the order it was written.
    QList<HandoverEntry> log() const;
    // The operators one can hand over to: every operator name.
    QStringList operatorNames() const;

private:
    Database &m_db;
    const Clock &m_clock;
};

} // namespace cy
