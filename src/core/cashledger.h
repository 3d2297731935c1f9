#pragma once

// Posts money to the cash journal (xjgl) and to the bank accounts (yhzh with their movements in
// jckjl). Every writer of the journal or of an account's balance goes through here, inside its own
// transaction, and first takes the cash-journal lock: so two tills never read the same running
// balance, and each row's xjye is the balance before it plus or minus its amount.
//
// The cash balance is the journal's last xjye, which every writer under the lock keeps equal to
// the sum of tadd less the sum of tout; a journal whose last row carries no balance (written by
// something else) falls back to the sums.

#include "decimal.h"

#include <QDate>
#include <QString>

namespace cy {

class Clock;
class Database;

// Where money was received or paid: the cash drawer or a bank account, as the settlement-method
// window ("结算方式") chose it.
struct Settlement
{
    bool cash = true;
    QString account; // the bank account's zhmc when not cash
};

class CashLedger
{
public:
    CashLedger(Database &db, const Clock &clock) : m_db(db), m_clock(clock) {}

    enum class Direction { In, Out };

    // The cash on hand. Inside a write transaction call lock() first so that it stays true until
    // the row that depends on it is written.
    Decimal cashBalance();
    // The cash on hand by the two sums of the whole journal (what the finance pages define).
    Decimal cashBalanceBySums();

    // Takes the cash-journal lock until the transaction ends. Every post takes it too.
    void lock();

    // A cash row: tadd (In) or tout (Out) = amount, xjye = balance after. handler and op are
    // operator numbers (yhb.BH). The row is dated `day` (an income or expense dated by the
    // operator), today when it is not given; the balance is the one at the moment of writing
    // either way. Returns the balance after.
    Decimal postCash(Direction direction, Decimal amount, const QString &handler, const QString &summary,
                     const QString &entryType, const QString &op, QDate day = QDate());
    // A bank movement: the account's zje changes by the amount, and a jckjl row records it with
    // the new balance. Throws UserError "请选择银行账户。" when the account is empty or no longer
    // exists. Returns the balance after.
    Decimal postBank(Direction direction, const QString &account, Decimal amount, const QString &handler,
                     const QString &summary, const QString &op);
    // One of the two, as chosen.
    void post(const Settlement &to, Direction direction, Decimal amount, const QString &handler,
              const QString &cashSummary, const QString &entryType, const QString &bankSummary, const QString &op);

    // The bank accounts a payment may go to: every account but "现金", by name.
    QStringList bankAccounts();

private:
    Database &m_db;
    const Clock &m_clock;
};

} // namespace cy
