#pragma once

// The money accounts of the finance window's page "现金银行": the cash account "现金" and the bank
// accounts (yhzh), their movements (jckjl) and the cash journal rows a movement of cash writes
// (xjgl). Every movement goes through CashLedger inside one transaction under the cash-journal
// lock: a bank balance changes by expression and its movement row carries the balance read back
// after the change; a movement of cash is a journal row with its running balance, and the cash
// account's balance is set from the journal before it moves, so its movement row shows the cash
// on hand. Every method requires "cw_xjyh" of the acting operator; the command line's reports build
// it unattended, without one.

#include "financefields.h"

#include "core/acting.h"
#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

struct BankAccount
{
    qint64 id = 0;
    QString name;    // zhmc
    Decimal balance; // zje
    QString remark;  // bz
};

struct AccountMovement
{
    qint64 id = 0;
    QDate date;       // rq
    QString account;  // zhmc
    Decimal in;       // jk
    Decimal out;      // ck
    QString summary;  // zy
    Decimal balance;  // zhye: the account's balance after the movement
    QString handler;  // the handler's name, or the number when no operator has it any more
    QString op;       // czr: the operator who entered it
};

// A movement as the dialogs give it: the texts as typed, the handler by operator number.
struct MoneyMove
{
    QString account;
    QString amount;
    QString handler;
    QString remark;
};

struct MoneyTransfer
{
    QString from;
    QString to;
    QString amount;
    QString handler;
    QString remark;
};

class BankAccountService
{
public:
    BankAccountService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_acting(session)
    {
    }
    // For the command line's reports, which have no logged-in operator: reading only.
    static BankAccountService unattended(Database &db, const Clock &clock)
    {
        return BankAccountService(db, clock, Acting::unattended());
    }

    // The cash account's name.
    static QString cash() { return QStringLiteral("现金"); }

    // What opening the page does: the cash account is made when there is none ("现金", remark
    // "现金统计") and its balance set to the cash on hand (the journal's balance).
    void refreshCashAccount();
    // Every account, in the order they were made.
    QList<BankAccount> accounts() const;
    QStringList accountNames() const;
    QList<Handler> handlers() const;

    // A new account with its opening balance (no movement). Refusals: "账户名称和金额不能为空"
    // (field accountName or openingAmount) and "不能保存相同的银行户名称。" (accountName), also when
    // another till saved the name at the same moment.
    void create(const QString &name, const QString &openingAmount, const QString &remark);
    // Deletes the account, only at balance 0 (its movements stay): 「账户余额不为零，不能删除。」;
    // one already gone: "该记录已被删除，请刷新后重试。".
    void remove(qint64 id);

    // Money from one account to another. Refusals, in this order: "转出账户和转入账户不能为空。"
    // (fromAccount), "金额和经办人不能为空。" (amount), "转出和转入不能为同一账户。" (toAccount);
    // an account that no longer exists: "请选择银行账户。", nothing written.
    void transfer(const MoneyTransfer &t);
    // Money paid into or taken out of an account. Refusals: "进款账户不能为空。" (account),
    // "金额不能为空。" (amount), "经办人不能为空。" (handler), "请选择银行账户。".
    void deposit(const MoneyMove &m);
    void withdraw(const MoneyMove &m);

    // The movements in entry order: all, or those of one account within a period.
    QList<AccountMovement> movements(const QString &account = QString(), std::optional<DayPeriod> period = std::nullopt) const;

private:
    BankAccountService(Database &db, const Clock &clock, Acting acting) : m_db(db), m_clock(clock), m_acting(acting) {}
    void requireRight() const;
    QString op() const;
    // Inside a transaction holding the cash-journal lock: the cash account as opening the page
    // leaves it.
    void syncCashAccount();
    void move(const MoneyMove &m, bool in);

    Database &m_db;
    const Clock &m_clock;
    Acting m_acting;
};

// The movement list filtered while the keyword is typed, without reading the database again:
// a row stays when the keyword, in upper case, occurs in the upper-cased text of any of its
// columns as the grid shows them (each row's texts are made once, when the rows are set).
class MovementFilter
{
public:
    void setRows(QList<AccountMovement> rows);
    const QList<AccountMovement> &rows() const { return m_rows; }
    QList<AccountMovement> matching(const QString &keyword) const;

private:
    QList<AccountMovement> m_rows;
    QStringList m_texts;
};

} // namespace cy
