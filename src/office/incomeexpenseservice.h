#pragma once

// Other cash income (cwsr) and cash expenses (cwzc), the finance window's pages "其它收入" and
// "费用支出": each entry is one row of its table and one cash journal row, written together in one
// transaction that draws the entry's number ("S"/"Z" + yyyyMMdd + operator part + four digits).
// Entries are never changed or deleted here. Income requires "cw_qt", expenses "cw_zc".

#include "financefields.h"

#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace cy {

class Clock;
class Database;
class Session;

enum class LedgerKind { Income, Expense };

struct LedgerEntry
{
    qint64 id = 0;
    QString number;      // czbh
    QString item;        // srxm / zcxm
    Decimal amount;      // je
    QString counterpart; // wlf
    QString handler;     // jbr: the handler's operator number
    QString summary;     // zy
    QDate date;          // rq
    QString op;          // czr
};

// An entry as the page gives it: the amount as typed, the handler by operator number.
struct NewLedgerEntry
{
    QDate date;
    QString item;
    QString amount;
    QString counterpart;
    QString handler;
    QString summary;
};

class IncomeExpenseService
{
public:
    IncomeExpenseService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(session)
    {
    }

    // The number the next entry will likely get; the save draws the one it keeps.
    QString previewNumber(LedgerKind kind) const;
    // Writes the entry and its cash row (type "1" "现金收入 " + number, or type "4" "费用支出 " +
    // number, dated as the entry); returns the number drawn. Refusals, in this order, each naming
    // its field: "收入项目不能为空。"/"支出项目不能为空。" (item), "金额不能为空。" (amount),
    // "往来方不能为空。" (counterpart), "经办人不能为空。" (handler).
    QString save(LedgerKind kind, const NewLedgerEntry &entry);
    // Every entry, in entry order.
    QList<LedgerEntry> entries(LedgerKind kind) const;
    // The items used so far, each once, empty ones left out.
    QStringList items(LedgerKind kind) const;
    QList<Handler> handlers(LedgerKind kind) const;

private:
    void requireRight(LedgerKind kind) const;

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
