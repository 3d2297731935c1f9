#pragma once

// Checkout: the bill of one table or of a joined group, the discount and round-off within the
// acting operator's limits, the member lookup, and the three settlements (ordinary, on credit,
// free of charge). Every settlement is one transaction that first claims the tables: it settles
// only while their status still allows it and their lines are still the ones the cashier saw.

#include "orderline.h"

#include "core/decimal.h"
#include "core/errors.h"
#include "core/operator.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

struct Bill
{
    QString table;           // the table checkout was started on ("外卖" for takeout)
    bool group = false;
    QString mainTable;       // of the group
    QStringList groupTables; // every table of the group, in the order read
    QList<OrderLine> lines;  // a group's lines ordered by table
    Decimal amountDue;       // the lines' amounts, gifts left out
    bool complete = false;   // false: nothing to charge ("该单有未完成项目不能结账。")
    QString waiter;
    QString cashier;
    QString billNumber;      // previewed; the settlement draws the number it stores
    QString mealNumber;
    // The amount due as the window shows it: plain for a group (88.5), "0.00" otherwise.
    QString amountDueText() const;
};

struct Member
{
    QString number;
    QString name;
    QString cardType;
    Decimal balance; // stored value
};

// What the cashier settled with.
struct Payment
{
    Decimal settlement;    // 结算金额
    Decimal concession;    // 优惠
    Decimal discountRate;  // the rate of the discount applied, 0 when none
    Decimal cash;          // 实收现金 as typed
    bool joint = false;
    Decimal bankCard;
    Decimal creditCard;
    Decimal storedValue;
    Decimal voucher;
    bool invoice = false;
    Decimal invoiceAmount;
    bool member = false;
    QString memberNumber;
    QString customerName;  // 名称
    Decimal memberBalance; // the balance shown for the member (0 when none was found)

    Decimal otherPayments() const { return bankCard + creditCard + storedValue + voucher; }
    // 找零: cash less what cash must cover.
    Decimal change() const { return joint ? cash - (settlement - otherPayments()) : cash - settlement; }
};

struct SettledBill
{
    QString billNumber;
    QString mealNumber;
    QDateTime at;
    QString kind; // "0", "1", "2"
};

class CheckoutService
{
public:
    CheckoutService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(session)
    {
    }

    // The checks before the checkout window opens: the right "sy_jz", the table's status, and
    // for a group every line confirmed as served. Throws UserError with the message to show.
    void checkCanStart(const QString &table) const;
    Bill prepare(const QString &table) const;

    // A discount of ratePercent (the share of the price that is paid) on every line or on the
    // dishes that allow one, by the acting operator, starting from the amount due. current holds
    // the settlement and concession shown now, which a rate that changes nothing leaves as they
    // are. Throws ApprovalNeeded beyond the operator's floor, UserError for an unknown operator.
    Payment discount(const Bill &bill, int ratePercent, bool allItems, const QString &actingOperator,
                     const Payment &current) const;
    // A round-off of the amount by the acting operator; ApprovalNeeded beyond the cap.
    Payment roundOff(const Bill &bill, Decimal amount, const QString &actingOperator) const;

    std::optional<Member> findMember(const QString &number) const;

    // The three settlements. Payment problems throw PaymentError and write nothing; a table
    // another till settled, or whose lines changed since the bill was read, throws UserError;
    // a database failure throws DbError; in every case nothing is written.
    SettledBill settle(const Bill &bill, const Payment &payment);
    SettledBill settleOnCredit(const Bill &bill, const Payment &payment, const QString &contact, bool contactGiven);
    SettledBill settleFree(const Bill &bill, const Payment &payment, const Operator &approver);

    // The checks of an ordinary settlement's payment, without writing.
    static void checkPayment(const Payment &payment);
    // The credit customer's name and contact must fit their columns (UserError naming the field).
    static void checkCreditTexts(const QString &name, const QString &contact);

private:
    // What a line charges: the parts compared to see whether a bill changed.
    struct ChargedLine
    {
        Decimal price;
        Decimal quantity;
        Decimal amount;
        bool gift = false;
    };
    SettledBill write(const Bill &bill, const Payment &payment, const QString &kind);
    QList<OrderLine> currentLines(const Bill &bill) const;
    // What each line of the tables charges now, by line ID.
    QHash<qint64, ChargedLine> chargedLines(const QStringList &tables) const;
    static bool sameLines(const QHash<qint64, ChargedLine> &now, const QList<OrderLine> &seen);

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
