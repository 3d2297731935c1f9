#pragma once

// What payables (owed to suppliers, yfhzb with their settlements in yfjsb) and receivables (owed
// by credit customers, yshzb with yskjsb) have in common: a party's open items, its debt (the sum
// of all its rows, open or closed), a settlement that closes the items the operator ticked, records
// the payment and moves the money through the cash journal or a bank account, a discount that only
// lowers the debt, and the settlement records.
//
// A settlement or discount runs in one transaction under the payables lock, taken before the debt
// is read, so two settlements of one party at once record consistent before and after figures.
// The ticked items are claimed by their IDs: when another till closed any of them first, nothing
// is written. Every method requires "cw_ysyf" of the logged-in operator (the command line's
// reports run without one).

#include "financefields.h"

#include "core/cashledger.h"
#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace cy {

class Clock;
class Database;
class Session;

enum class DueKind { Payables, Receivables };

// An open item of a party: a stock-in, a return, a deleted stock-in's reversal, or a credit bill.
struct OpenItem
{
    qint64 id = 0;
    QDate date;      // fsrq
    QString number;  // rkdh / xsdh
    QString source;  // ysdh
    Decimal amount;  // zje: positive raises the debt
    QString summary; // zy
};

// A settlement or discount as recorded (yfjsb / yskjsb).
struct SettlementRecord
{
    qint64 id = 0;
    QDate date;     // jsrq
    QString party;  // the supplier's name (its number when it has none) / the customer's name
    Decimal before; // qkzje / yszje
    Decimal amount; // bcjse
    Decimal after;  // bcjsye
    QString op;     // czr
    QString remark; // zy
};

class SettlementBook
{
public:
    // The party's open items, in entry order.
    QList<OpenItem> openItems(const QString &party) const;
    // What the party owes: the sum over all its rows, closed ones included.
    Decimal debt(const QString &party) const;
    QList<Handler> handlers() const;
    // The bank accounts a settlement may go through.
    QStringList bankAccounts() const;

    // The checks of 结算 and 优惠 before the settlement method is asked for, in their order:
    // "没有找到欠款记录请重新查询。" (a debt of 0.00), "请输入结算金额。"/"请输入优惠金额。" (field
    // amount), "经办人不能为空。" (field handler), and for a discount "优惠金额大于欠款金额。" (field
    // amount); a remark too long for its column names the field remark. Returns the amount.
    Decimal checkSettlement(const QString &party, const QString &amount, const QString &handler, const QString &remark) const;
    Decimal checkDiscount(const QString &party, const QString &amount, const QString &handler, const QString &remark) const;

    // Closes the ticked items (ticked: the IDs of their open rows), writes the closed row of minus
    // the amount ("应付结算"/"应收结算" + remark) and the settlement record with the debt before and
    // after, and pays the amount out (payables) or takes it in (receivables) as chosen; the credit
    // records of the receivables closed leave the credit list. The amount is not held to the debt.
    // Refusals besides the checks: 「欠款记录已经改变，请重新查询。」 when any ticked item was closed
    // or is gone meanwhile; "请选择银行账户。" when the account no longer exists.
    void settle(const QString &party, const QList<qint64> &ticked, const QString &amount, const QString &handler,
                const QString &remark, const Settlement &to);
    // Lowers the debt by the amount: a closed row ("应付结算优惠"/"应收结算优惠" + remark) and the
    // settlement record. No item is closed, no money moves.
    void discount(const QString &party, const QString &amount, const QString &handler, const QString &remark);

    // The settlement records of a period (both days whole): the party's for payables, every
    // customer's for receivables.
    QList<SettlementRecord> records(const QString &party, const DayPeriod &period) const;

    static QString changedMeanwhile() { return QStringLiteral("欠款记录已经改变，请重新查询。"); }
    static QString noDebt() { return QStringLiteral("没有找到欠款记录请重新查询。"); }

protected:
    SettlementBook(Database &db, const Clock &clock, const Session *session, DueKind kind)
        : m_db(db), m_clock(clock), m_session(session), m_kind(kind)
    {
    }
    void requireRight() const;
    QString op() const;
    // The name a party is shown and posted under.
    QString partyName(const QString &party) const;

    Database &m_db;
    const Clock &m_clock;
    const Session *m_session = nullptr;

private:
    Decimal checked(const QString &party, const QString &amount, const QString &handler, const QString &remark,
                    bool discount) const;
    void record(const QString &party, Decimal debt, Decimal amount, const QString &handler, const QString &remark,
                bool discount);

    DueKind m_kind;
};

} // namespace cy
