/*
 * Keeps the cash journal's running balance and the bank account totals consistent by taking the
 * cash-journal lock before any balance that is then written is read. postCash reads the last
 * balance, applies the amount and appends a row carrying the result. postBank changes the account
 * total in place and records the movement with the total read back afterwards. post only routes a
 * settlement to one of the two.
 */
#include "cashledger.h"

#include "clock.h"
#include "database.h"
#include "errors.h"
#include "numbering.h"

namespace cy {

void CashLedger::lock()
{
    Numbering::lock(m_db, Numbering::Lock::CashJournal);
}

Decimal CashLedger::cashBalanceBySums()
{
    Rows r = m_db.query(QStringLiteral("select sum(tadd), sum(tout) from xjgl"));
    if (!r.first())
        return Decimal();
    return r.decimal(0) - r.decimal(1);
}

Decimal CashLedger::cashBalance()
{
    // The latest row by ID, not by tdate, is used: a postCash row dated to an earlier day still
    // carries the newest balance.
    Rows r = m_db.query(QStringLiteral("select xjye from xjgl order by ID desc limit 1"));
    if (!r.first())
        return Decimal();
    if (r.value(0).isNull())
        return cashBalanceBySums();
    return r.decimal(0);
}

Decimal CashLedger::postCash(Direction direction, Decimal amount, const QString &handler, const QString &summary,
                             const QString &entryType, const QString &op, QDate day)
{
    // The lock is taken before cashBalance is read, so no other till can append a row between that
    // read and this insert.
    lock();
    // For example, a last xjye of 100.00 with Out 30.00 gives 70.00, which is stored as this row's
    // xjye.
    const Decimal after = direction == Direction::In ? cashBalance() + amount : cashBalance() - amount;
    const QString column = direction == Direction::In ? QStringLiteral("tadd") : QStringLiteral("tout");
    // Read once so that tsj and the default tdate come from the same instant.
    const QDateTime now = m_clock.now();
    m_db.exec(QStringLiteral("insert into xjgl (tdate, %1, xjye, jbr, zy, szlx, czr, tsj) "
                             "values (:a, :b, :c, :d, :e, :f, :g, :h)")
                  .arg(column),
              {{"a", day.isValid() ? day : now.date()},
               {"b", QVariant::fromValue(amount)},
               {"c", QVariant::fromValue(after)},
               {"d", handler},
               {"e", summary},
               {"f", entryType},
               {"g", op},
               {"h", now}});
    return after;
}

Decimal CashLedger::postBank(Direction direction, const QString &account, Decimal amount, const QString &handler,
                             const QString &summary, const QString &op)
{
    const QString name = account.trimmed();
    if (name.isEmpty())
        throw UserError(QStringLiteral("请选择银行账户。"));
    lock();
    // Signed so that one update serves both directions: In 50 adds 50, and Out 50 adds -50.
    const Decimal change = direction == Direction::In ? amount : -amount;
    // By expression: another till's movement on the same account is never overwritten.
    const int changed = m_db.exec(QStringLiteral("update yhzh set zje = coalesce(zje, 0) + :d where zhmc = :m"),
                                  {{"d", QVariant::fromValue(change)}, {"m", name}});
    // Zero matching rows (no such name) and several (duplicate names) are both refused with the
    // same message.
    if (changed != 1)
        throw UserError(QStringLiteral("请选择银行账户。"));
    // Read back after the update, so the recorded balance includes movements that other writers
    // committed earlier.
    const Decimal after = Rows::toDecimal(m_db.scalar(QStringLiteral("select zje from yhzh where zhmc = :m"), {{"m", name}}));
    const bool in = direction == Direction::In;
    m_db.exec(QStringLiteral("insert into jckjl (zhmc, jk, ck, zy, zhye, jbr, czr, rq) "
                             "values (:a, :b, :c, :d, :e, :f, :g, :h)"),
              {{"a", name},
               {"b", QVariant::fromValue(in ? amount : Decimal())},
               {"c", QVariant::fromValue(in ? Decimal() : amount)},
               {"d", summary},
               {"e", QVariant::fromValue(after)},
               {"f", handler},
               {"g", op},
               {"h", m_clock.today()}});
    return after;
}

void CashLedger::post(const Settlement &to, Direction direction, Decimal amount, const QString &handler,
                      const QString &cashSummary, const QString &entryType, const QString &bankSummary,
                      const QString &op)
{
    // Cash rows get cashSummary and entryType; bank rows get bankSummary and to.account, which is
    // ignored for cash.
    if (to.cash)
        postCash(direction, amount, handler, cashSummary, entryType, op);
    else
        postBank(direction, to.account, amount, handler, bankSummary, op);
}

QStringList CashLedger::bankAccounts()
{
    QStringList out;
    // The "现金" row in yhzh is filtered out, and the rest are listed in ID order.
    Rows r = m_db.query(QStringLiteral("select zhmc from yhzh where zhmc <> :cash order by ID"),
                        {{"cash", QStringLiteral("现金")}});
    while (r.next())
        out << r.text(0);
    return out;
}

} // namespace cy
