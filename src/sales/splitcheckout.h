#pragma once

// Splitting a table's bill at checkout, in two ways.
//
// By dishes: the cashier takes lines (or part of a line) off the table's bill into a part that is
// settled as a bill of its own through the ordinary settlements; the rest stays on the table.
// Settling a part claims every line of the tables as the cashier saw them, so a line ordered,
// returned, moved or repriced meanwhile refuses it. The part that takes what is left is the
// table's ordinary bill.
//
// By equal shares: the amount of the whole bill (after its discount or round-off) is divided
// into N shares, each paid on its own. A share paid is recorded at once (ffjz); the bill is
// written, and the table settled, with the last share. While shares run, the lines of the table
// are frozen: every operation that would change them refuses.

#include "checkoutservice.h"

#include "core/decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

// A line taken into a part: the order line and how much of it.
struct PartLine
{
    qint64 id = 0;
    Decimal quantity;
};

// One share of a bill paid in shares.
struct Share
{
    int number = 0; // 1 … count
    Decimal amount;
    bool paid = false;
    // The payment that paid it (when paid).
    QDateTime paidAt;
    QString cashier;
    Decimal cash; // kept
    Decimal bankCard;
    Decimal creditCard;
    Decimal storedValue;
    Decimal voucher;
    QString member;
};

// The shares of a table's bill as they are recorded.
struct SharePlan
{
    bool running = false; // shares are recorded and the bill is not yet written
    int count = 0;
    Decimal amount;     // the whole bill after its adjustment: what the shares sum to
    Decimal concession; // of the whole bill
    Adjustment adjustment;
    QList<Share> shares;
    int paidCount() const;
    Decimal paidAmount() const;
    Decimal remaining() const { return amount - paidAmount(); }
    // The share to pay next: the first one not paid; 0 when all are.
    int nextToPay() const;
};

// What paying a share did: the shares as they stand now, and the bill when it was the last.
struct SharePaid
{
    int number = 0; // the share paid
    SharePlan plan;
    Payment payment; // of this share, as taken
    QDateTime at;
    std::optional<SettledBill> bill;
};

class SplitCheckout
{
public:
    SplitCheckout(Database &db, const Clock &clock, const Session &session);

    // 「该餐台正在分份结账，请先完成或取消分份。」
    static QString sharingRefusal();
    // Refuses (UserError) when shares of any of these tables, or of their groups, are running.
    // Inside the caller's transaction, after the tables are locked.
    static void refuseWhileShared(Database &db, const QStringList &tables);

    // Whether the bill can be split at all: a table or group (not takeout) with something to
    // charge and at least two lines or one line of quantity two or more.
    static bool canSplit(const Bill &bill);

    // By dishes. The quantity typed to move part of a line: more than 0 and less than the line's.
    static Decimal partialQuantity(const QString &typed, const OrderLine &line);
    // The part of `whole` made of the lines taken, each with the quantity taken (at most the
    // line's). A part that takes everything is `whole` itself. Refuses a part without anything
    // to charge or that leaves nothing to charge, takeout, and tables with a minimum charge.
    Bill part(const Bill &whole, const QList<PartLine> &taken) const;

    // By equal shares. The number of shares as typed: a whole number from 2 to 20.
    static int shareCount(const QString &typed);
    // The amount in `count` shares of whole fen, the first ones taking the fen left over.
    static QList<Decimal> divide(Decimal amount, int count);

    // The shares recorded for the bill's table, none running when there are none.
    SharePlan shares(const Bill &bill) const;
    // Records `count` shares of what the adjustment leaves of the bill; the lines are frozen from
    // now on. Refuses a bill whose lines changed, as a settlement does.
    SharePlan startShares(const Bill &bill, const Adjustment &adjustment, int count);
    // Pays share `number` with the payment (its settlement is the share's amount): cash or joint,
    // a member's stored value included. The last share writes the bill, settles the tables and
    // marks every share with the bill, all in one transaction.
    SharePaid payShare(const Bill &bill, int number, const Payment &payment);
    // Drops the shares while none is paid; the lines are free again.
    void cancelShares(const Bill &bill);
    // Gives back the payment of share `number`, approved by an operator holding the right of free
    // settlements; the refund is a record of its own and the share is to pay again.
    SharePlan refundShare(const Bill &bill, int number, const Approval &approval);

    // The payments of a bill paid in shares, in the order made; a refund has its amounts negated.
    // Empty for any other bill.
    QList<Share> payments(const QString &billNumber) const;

    // Used by the checkout's settlement of a part, inside its transaction: takes the part's lines
    // off the tables (a line taken in part keeps the rest of its quantity), or throws `changed`.
    static void takePart(Database &db, const Bill &part, const QString &changed);
    // What the dishes that allow a discount come to in the part.
    static Decimal discountableSum(Database &db, const Bill &part);

private:
    struct Key
    {
        QString table;
        qint64 record = 0;
    };
    static Key keyOf(const Bill &bill);
    SharePlan read(const Key &key) const;
    // Inside a transaction, after the tables are locked: refuses when the tables are no longer
    // open, their group changed, or their lines are not the ones of the bill.
    void checkUnchanged(const Bill &bill) const;

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
    CheckoutService m_checkout;
};

} // namespace cy
