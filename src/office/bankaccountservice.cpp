/*
 * Keeps the bank accounts of the yhzh table and their movements in jckjl, with a "现金" account
 * whose balance mirrors the cash ledger. Every public call first checks the cash-and-bank right.
 * Each change that touches balances runs in one transaction under CashLedger's lock, calls
 * syncCashAccount when cash is involved, and then posts bank movements and, for cash, matching
 * cash movements. MovementFilter keeps fetched movements alongside upper-cased search texts built
 * from them, for keyword filtering without another query.
 */
#include "bankaccountservice.h"

#include "core/errors.h"
#include "menusetupservice.h"
#include "refusingduplicates.h"

#include "core/cashledger.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/inputrange.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

namespace cy {

namespace {

const QString kDuplicate = QStringLiteral("不能保存相同的银行户名称。");

// Exact comparison, so a name differing only in case or inner spaces counts as a different
// account.
bool nameTaken(Database &db, const QString &name)
{
    return !db.query(QStringLiteral("select ID from yhzh where zhmc = :m"), {{"m", name}}).isEmpty();
}

} // namespace

void BankAccountService::requireRight() const
{
    m_acting.require(m_db, rights::CashAndBank);
}

QString BankAccountService::op() const
{
    return m_acting.operatorNumber();
}

// Brings the cash account's stored balance in line with the ledger, creating the row when missing;
// every caller has already taken the ledger lock inside a transaction.
void BankAccountService::syncCashAccount()
{
    const Decimal balance = CashLedger(m_db, m_clock).cashBalance();
    Rows r = m_db.query(QStringLiteral("select zje from yhzh where zhmc = :m"), {{"m", cash()}});
    // first() failing means no cash account row exists yet, so it is inserted with the ledger's
    // balance.
    if (!r.first()) {
        m_db.exec(QStringLiteral("insert into yhzh (zhmc, zje, bz) values (:a, :b, :c)"),
                  {{"a", cash()}, {"b", QVariant::fromValue(balance)}, {"c", QStringLiteral("现金统计")}});
        return;
    }
    // Written only when it differs: opening the page changes nothing most of the time.
    if (r.value(0).isNull() || r.decimal(0) != balance)
        m_db.exec(QStringLiteral("update yhzh set zje = :b where zhmc = :m"), {{"b", QVariant::fromValue(balance)}, {"m", cash()}});
}

void BankAccountService::refreshCashAccount()
{
    requireRight();
    // The lock comes first so the ledger balance cannot move between reading and writing it.
    m_db.transaction([&] {
        CashLedger(m_db, m_clock).lock();
        syncCashAccount();
    });
}

QList<BankAccount> BankAccountService::accounts() const
{
    requireRight();
    QList<BankAccount> out;
    // Ordered by ID, so accounts come in the order they were created.
    Rows r = m_db.query(QStringLiteral("select ID, zhmc, zje, bz from yhzh order by ID"));
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.text(1), r.decimal(2), r.text(3)});
    return out;
}

QStringList BankAccountService::accountNames() const
{
    QStringList out;
    // Goes through accounts(), so the right is checked here too.
    for (const BankAccount &a : accounts())
        out << a.name;
    return out;
}

QList<Handler> BankAccountService::handlers() const
{
    requireRight();
    return cy::handlers(m_db);
}

void BankAccountService::create(const QString &nameIn, const QString &openingAmount, const QString &remarkIn)
{
    requireRight();
    // Checked before trimming; the name field is reported first when both are empty.
    if (nameIn.isEmpty() || openingAmount.isEmpty())
        throw FieldError(QStringLiteral("账户名称和金额不能为空"),
                         nameIn.isEmpty() ? QStringLiteral("accountName") : QStringLiteral("openingAmount"));
    const QString name = nameIn.trimmed();
    const QString remark = remarkIn.trimmed();
    // Only blanks, or only ".", is no name and no amount either.
    const std::optional<Decimal> opening = Decimal::parse(openingAmount);
    if (name.isEmpty() || !opening)
        throw FieldError(QStringLiteral("账户名称和金额不能为空"),
                         name.isEmpty() ? QStringLiteral("accountName") : QStringLiteral("openingAmount"));
    if (const QString e = InputRange::amountError(QStringLiteral("期初金额"), *opening); !e.isEmpty())
        throw FieldError(e, QStringLiteral("openingAmount"));
    try {
        schema::checkText(QStringLiteral("账户名称"), name, QStringLiteral("yhzh"), QStringLiteral("zhmc"));
        schema::checkText(QStringLiteral("备注"), remark, QStringLiteral("yhzh"), QStringLiteral("bz"));
    } catch (const UserError &e) {
        // The field is chosen by the message's leading label, so these labels must stay distinct.
        throw FieldError(e.text(), e.text().startsWith(QStringLiteral("账户名称")) ? QStringLiteral("accountName")
                                                                                   : QStringLiteral("remark"));
    }
    // "现金" is the cash account's name even before the page has made it.
    if (name == cash())
        throw FieldError(kDuplicate, QStringLiteral("accountName"));
    // The insert runs through refusingDuplicates together with a predicate that checks the name
    // again and the duplicate error to use.
    refusingDuplicates(
        m_db,
        [&] {
            if (nameTaken(m_db, name))
                throw FieldError(kDuplicate, QStringLiteral("accountName"));
            m_db.exec(QStringLiteral("insert into yhzh (zhmc, zje, bz) values (:a, :b, :c)"),
                      {{"a", name}, {"b", QVariant::fromValue(*opening)}, {"c", remark}});
        },
        [&] { return nameTaken(m_db, name); }, FieldError(kDuplicate, QStringLiteral("accountName")));
}

void BankAccountService::remove(qint64 id)
{
    requireRight();
    m_db.transaction([&] {
        // Under the lock of every balance's writers: a movement under way ends before the check.
        CashLedger(m_db, m_clock).lock();
        // The delete matches only a row whose balance is zero or null; exec returns the affected
        // row count, and 1 means it went.
        if (m_db.exec(QStringLiteral("delete from yhzh where ID = :id and coalesce(zje, 0) = 0"), {{"id", id}}) == 1)
            return;
        // No row deleted is then told apart: an account already gone, or one with a balance.
        if (m_db.query(QStringLiteral("select ID from yhzh where ID = :id"), {{"id", id}}).isEmpty())
            throw UserError(MenuSetupService::deletedMeanwhile());
        throw UserError(QStringLiteral("账户余额不为零，不能删除。"));
    });
}

void BankAccountService::transfer(const MoneyTransfer &t)
{
    requireRight();
    const QString from = t.from.trimmed();
    const QString to = t.to.trimmed();
    if (from.isEmpty() || to.isEmpty())
        throw FieldError(QStringLiteral("转出账户和转入账户不能为空。"),
                         from.isEmpty() ? QStringLiteral("fromAccount") : QStringLiteral("toAccount"));
    const QString both = QStringLiteral("金额和经办人不能为空。");
    // The amount text is converted by typedAmount, which reports a failure with the shared message
    // on the "amount" field.
    const Decimal amount = typedAmount(t.amount, both, QStringLiteral("amount"));
    const QString handler = t.handler.trimmed();
    // A blank handler is reported with the same message as the amount, on the amount field.
    if (handler.isEmpty())
        throw FieldError(both, QStringLiteral("amount"));
    // Compared after trimming, so " 现金" and "现金" count as the same account.
    if (from == to)
        throw FieldError(QStringLiteral("转出和转入不能为同一账户。"), QStringLiteral("toAccount"));
    const QString remark = t.remark.trimmed();
    try {
        schema::checkText(QStringLiteral("备注"), remark, QStringLiteral("jckjl"), QStringLiteral("zy"));
    } catch (const UserError &e) {
        throw FieldError(e.text(), QStringLiteral("remark"));
    }
    // The trimmed text as typed goes into the cash summary: a transfer of "100" from cash to
    // account A is summarised as "现金转银行100A".
    const QString typed = t.amount.trimmed();
    m_db.transaction([&] {
        CashLedger ledger(m_db, m_clock);
        ledger.lock();
        // The cash account's stored balance is brought up to the ledger before the bank postings
        // move it.
        if (from == cash() || to == cash())
            syncCashAccount();
        // Each side by expression, its movement row with the balance read after it; an account
        // deleted meanwhile fails the whole transfer ("请选择银行账户。").
        ledger.postBank(CashLedger::Direction::In, to, amount, handler, remark, op());
        ledger.postBank(CashLedger::Direction::Out, from, amount, handler, remark, op());
        if (from == cash())
            ledger.postCash(CashLedger::Direction::Out, amount, handler, QStringLiteral("现金转银行") + typed + to,
                            QStringLiteral("0"), op());
        if (to == cash())
            ledger.postCash(CashLedger::Direction::In, amount, handler, QStringLiteral("银行转现金") + typed + from,
                            QStringLiteral("8"), op());
    });
}

void BankAccountService::deposit(const MoneyMove &m)
{
    move(m, true);
}

void BankAccountService::withdraw(const MoneyMove &m)
{
    move(m, false);
}

void BankAccountService::move(const MoneyMove &m, bool in)
{
    requireRight();
    const QString account = m.account.trimmed();
    if (account.isEmpty())
        throw FieldError(QStringLiteral("进款账户不能为空。"), QStringLiteral("account"));
    const Decimal amount = typedAmount(m.amount, QStringLiteral("金额不能为空。"), QStringLiteral("amount"));
    const QString handler = m.handler.trimmed();
    if (handler.isEmpty())
        throw FieldError(QStringLiteral("经办人不能为空。"), QStringLiteral("handler"));
    const QString remark = m.remark.trimmed();
    try {
        schema::checkText(QStringLiteral("摘要"), remark, QStringLiteral("jckjl"), QStringLiteral("zy"));
    } catch (const UserError &e) {
        throw FieldError(e.text(), QStringLiteral("summary"));
    }
    const auto direction = in ? CashLedger::Direction::In : CashLedger::Direction::Out;
    // Built from the untrimmed amount and remark, only the whole text trimmed, e.g. "现金进款" + "50"
    // + " tips" gives "现金进款50 tips".
    const QString cashSummary = ((in ? QStringLiteral("现金进款") : QStringLiteral("现金出款")) + m.amount + m.remark).trimmed();
    m_db.transaction([&] {
        CashLedger ledger(m_db, m_clock);
        ledger.lock();
        if (account == cash())
            syncCashAccount();
        ledger.postBank(direction, account, amount, handler, remark, op());
        // Only the cash account also writes to the cash ledger; any other account gets just its
        // bank movement.
        if (account == cash())
            ledger.postCash(direction, amount, handler, cashSummary, in ? QStringLiteral("0") : QStringLiteral("8"), op());
    });
}

QList<AccountMovement> BankAccountService::movements(const QString &account, std::optional<DayPeriod> period) const
{
    requireRight();
    // The handler is shown by operator name when jbr matches an operator number, otherwise as
    // stored.
    QString sql = QStringLiteral("select a.ID, a.rq, a.zhmc, a.jk, a.ck, a.zy, a.zhye, coalesce(b.czyxm, a.jbr), a.czr "
                                 "from jckjl a left join yhb b on a.jbr = b.BH where 1 = 1");
    Params p;
    // An empty account name means movements of all accounts.
    if (!account.isEmpty()) {
        sql += QStringLiteral(" and a.zhmc = :m");
        p.append({QStringLiteral("m"), account});
    }
    if (period) {
        // Half-open range: rows from the first day up to, not including, until().
        sql += QStringLiteral(" and a.rq >= :a and a.rq < :b");
        p.append({QStringLiteral("a"), period->first});
        p.append({QStringLiteral("b"), period->until()});
    }
    QList<AccountMovement> out;
    Rows r = m_db.query(sql + QStringLiteral(" order by a.ID"), p);
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.date(1), r.text(2), r.decimal(3), r.decimal(4), r.text(5), r.decimal(6), r.text(7), r.text(8)});
    return out;
}

void MovementFilter::setRows(QList<AccountMovement> rows)
{
    m_rows = std::move(rows);
    m_texts.clear();
    m_texts.reserve(m_rows.size());
    const QChar apart(0x1F); // never typed: a keyword does not match across two columns
    // Each text is upper-cased once here, so matching() compares upper-cased key against
    // upper-cased text without folding each row again.
    for (const AccountMovement &m : std::as_const(m_rows))
        m_texts << (m.date.toString(QStringLiteral("yyyy-MM-dd")) + apart + m.account + apart + m.in.toString(2) + apart
                    + m.out.toString(2) + apart + m.summary + apart + m.balance.toString(2) + apart + m.handler + apart + m.op)
                       .toUpper();
}

QList<AccountMovement> MovementFilter::matching(const QString &keyword) const
{
    // An empty keyword returns every row unfiltered.
    if (keyword.isEmpty())
        return m_rows;
    const QString key = keyword.toUpper();
    QList<AccountMovement> out;
    // m_texts is filled in the same order as m_rows, so index i of one matches index i of the
    // other.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_texts.at(i).contains(key))
            out.append(m_rows.at(i));
    return out;
}

} // namespace cy
