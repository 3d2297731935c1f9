#pragma once

// Checkout: the bill of one table or of a joined group, the discount and round-off within the
// acting operator's limits, the member lookup, and the three settlements (ordinary, on credit,
// free of charge). Every settlement is one transaction that first claims the tables: it settles
// only while their status still allows it and their lines are still the ones the cashier saw.

#include "billprintdata.h"
#include "orderline.h"

#include "core/decimal.h"
#include "core/errors.h"
#include "core/operator.h"
#include "core/operatorservice.h"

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
    Decimal amountDue;       // the lines' amounts, gifts left out, and the minimum charge's top-up
    // With the switch "zdxf" on: what makes a bill below the open-table records' minimum charge
    // up to it ("最低消费补足"); 0 otherwise. It is in the amount due, on the bill as a line of its
    // own, and in the consumption lines as an item of its own.
    Decimal minimumTopUp;
    bool complete = false;   // false: nothing to charge ("该单有未完成项目不能结账。")
    QString waiter;
    QString cashier;
    QString billNumber;      // previewed; the settlement draws the number it stores
    QString mealNumber;
    // The open-table record of each table when the bill was read: where its guests went when
    // the table is found idle at the settlement.
    QHash<QString, qint64> records;
    // A part of the table's bill (split by dishes): every line of the tables as the cashier saw
    // them when the part was chosen, which its settlement claims; empty for the whole bill. The
    // part's own lines are in `lines`, each with the ID of the line it comes from and the
    // quantity taken from it.
    QList<OrderLine> tableLines;
    bool isPart() const { return !tableLines.isEmpty(); }
    // The amount due as the window shows it: plain for a group (88.5), "0.00" otherwise.
    QString amountDueText() const;
    // The lines as the bill shows and prints them: the order lines, then the minimum charge's
    // top-up when there is one.
    QList<OrderLine> shownLines() const;
    // The name and code the top-up goes by on the bill and in the consumption lines.
    static QString minimumChargeName() { return QStringLiteral("最低消费补足"); }
    static QString minimumChargeCode() { return QStringLiteral("ZDXF"); }
};

struct Member
{
    QString number;
    QString name;
    QString cardType;
    Decimal balance; // stored value
    // Why the card pays nothing (stored value, points, member prices): "该会员卡已停用。",
    // "该会员卡已过有效期。"; empty for a card in use.
    QString refusal;
    bool hasPassword = false; // paying from its stored value asks for the card's password
};

// A discount or round-off as the checkout service made it: what was asked, whose limit allows
// it, and what it left when it was made. Only CheckoutService makes one (a default one is "no
// adjustment"). The settlement applies it again to the lines it settles, checks once more that
// the operator's limit covers it, and refuses it otherwise: nothing else can lower a bill.
class Adjustment
{
public:
    enum class Kind { None, Discount, RoundOff };

    Adjustment() = default;
    Kind kind() const { return m_kind; }
    int ratePercent() const { return m_rate; }         // discount: the share of the price paid
    bool allItems() const { return m_allItems; }       // discount: every line or discountable dishes
    Decimal roundOffAmount() const { return m_amount; }
    const QString &authorisedBy() const { return m_by; } // the operator whose limit covers it
    // What it left when it was made: 结算金额, 优惠 and the rate stored with the bill.
    Decimal settlement() const { return m_settlement; }
    Decimal concession() const { return m_concession; }
    Decimal discountRate() const { return m_kind == Kind::Discount ? Decimal(m_rate) : Decimal(); }

private:
    friend class CheckoutService;
    friend class SplitCheckout;
    Kind m_kind = Kind::None;
    int m_rate = 0;
    bool m_allItems = false;
    Decimal m_amount;
    QString m_by;
    Decimal m_settlement;
    Decimal m_concession;
};

// What the cashier settled with.
struct Payment
{
    Adjustment adjustment; // the last discount or round-off, none by default
    Decimal settlement;    // 结算金额 as the cashier saw it: must be what the adjustment leaves
    Decimal concession;    // 优惠 as shown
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
    QString memberPassword; // typed for a card with a password when stored value pays

    Decimal otherPayments() const { return bankCard + creditCard + storedValue + voucher; }
    // 找零: cash less what cash must cover.
    Decimal change() const { return joint ? cash - (settlement - otherPayments()) : cash - settlement; }
};

// The kind of a settled bill (jzjl.jsfs) and the title mark of the next bill print.
enum class SettlementKind { Ordinary, Credit, Free };
QString storedForm(SettlementKind kind); // "0", "1", "2"

struct SettledBill
{
    QString billNumber;
    QString mealNumber;
    QDateTime at;
    SettlementKind kind = SettlementKind::Ordinary;
    Payment payment; // as settled: the amounts the bill stores and prints
};

// A settled bill read back to be printed again: the bill as it prints, and its lines as the bill
// details window lists them.
struct StoredBill
{
    QString billNumber;
    BillPrintData print;
    QList<OrderLine> lines;
};

// Which of the checkout's optional settlements and adjustments the house allows (its switches).
struct CheckoutOptions
{
    bool discount = false; // "zkgn"
    bool credit = false;   // "gzgn"
    bool free = false;     // "mdmode"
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
    CheckoutOptions options() const;

    // The bill as it stands without an adjustment: settlement = amount due.
    static Adjustment noAdjustment(const Bill &bill);
    // A discount of ratePercent (the share of the price that is paid) on every line or on the
    // dishes that allow one, starting from the amount due; with rate 0 on every line the current
    // adjustment stays. Allowed by the logged-in operator's floor, or by an approval's. Throws
    // ApprovalNeeded beyond that floor, UserError when discounts are switched off or the
    // authorising operator is unknown.
    Adjustment discount(const Bill &bill, int ratePercent, bool allItems, const Adjustment &current,
                        const std::optional<Approval> &approval = std::nullopt) const;
    // A round-off of the amount; ApprovalNeeded beyond the authorising operator's cap.
    Adjustment roundOff(const Bill &bill, Decimal amount, const std::optional<Approval> &approval = std::nullopt) const;

    std::optional<Member> findMember(const QString &number) const;
    // Why a card with this status (hy_zt) and validity (hy_dqrq, the last day it is valid) pays
    // nothing on `today`; empty when it is in use.
    static QString cardRefusal(const QString &status, const QDate &validUntil, const QDate &today);

    // The three settlements. Each applies the payment's adjustment again to the lines it
    // settles, within the authorising operator's limit as it stands now, and refuses a
    // settlement amount other than the one that leaves. Payment problems throw FieldError (naming the field) and
    // write nothing; a table another till settled, or whose lines changed since the bill was
    // read, throws UserError; a database failure throws DbError; in every case nothing is
    // written. Credit and free settlements need their switches on; a free one an approval by an
    // operator holding "jzmd".
    SettledBill settle(const Bill &bill, const Payment &payment);
    SettledBill settleOnCredit(const Bill &bill, const Payment &payment, const QString &contact, bool contactGiven);
    SettledBill settleFree(const Bill &bill, const Payment &payment, const Approval &approval);

    // The last bill settled for the table, while the table is settled and not yet cleared ('4'),
    // or of takeout; none otherwise. What the cashier gave in cash is printed as the cash kept,
    // with no change.
    std::optional<StoredBill> lastBill(const QString &table) const;
    // The bills of the table's last sitting, in the order settled: one, or the parts it was
    // settled in.
    QStringList sittingBills(const QString &table) const;
    // A settled bill read back by its number, as lastBill reads it.
    std::optional<StoredBill> storedBill(const QString &billNumber) const;

    // The checks of an ordinary settlement's payment, without writing.
    static void checkPayment(const Payment &payment);
    // The credit customer's name and contact must fit their columns (UserError naming the field).
    static void checkCreditTexts(const QString &name, const QString &contact);

    // The time a bill is stamped with, read inside the settlement after its number is drawn:
    // the clock, but never at or before the end of its cashier's last shift summary.
    QDateTime settlementTime();

private:
    friend class SplitCheckout;
    // What a line charges: the parts compared to see whether a bill changed.
    struct ChargedLine
    {
        Decimal price;
        Decimal quantity;
        Decimal amount;
        bool gift = false;
    };
    // `shares`: the bill paid in shares, whose running shares are what it settles.
    SettledBill write(const Bill &bill, const Payment &payment, SettlementKind kind, bool shares = false);
    // What the adjustment leaves of the bill now: settlement and concession, with the limit of
    // its operator checked again. Reads inside the settlement's transaction.
    Adjustment applied(const Bill &bill, const Adjustment &adjustment) const;
    // The operator whose limit covers an adjustment: the approver, or the logged-in operator.
    Operator authoriser(const std::optional<Approval> &approval) const;
    Decimal discountableSum(const Bill &bill) const;
    // What the minimum charge of the bill's tables adds to lines worth `charged`, as the switch
    // stands now; 0 without it.
    Decimal minimumTopUp(const QStringList &tables, Decimal charged) const;
    QList<OrderLine> currentLines(const Bill &bill) const;
    // The waiter the bill names: its first line's, else the table's own waiter.
    QString waiterOf(const Bill &bill) const;
    // What each line of the tables charges now, by line ID.
    QHash<qint64, ChargedLine> chargedLines(const QStringList &tables) const;
    static bool sameLines(const QHash<qint64, ChargedLine> &now, const QList<OrderLine> &seen);

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
