/*
 * Records other income and expenses through one code path steered by LedgerKind. shapeOf picks the
 * table, the item column and its caption, and requireRight picks the right. A save trims and
 * checks every field outside the transaction. Inside it, the save draws the number, inserts the
 * entry and posts the matching cash journal row, so a failure in either write leaves neither.
 * Listing, item suggestions and handlers only read, each behind the same right as saving.
 */
#include "incomeexpenseservice.h"

#include "core/errors.h"

#include "core/cashledger.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

namespace cy {

namespace {

// The table of a kind and its item column: fixed names, never values.
struct Shape
{
    QString table;
    QString itemColumn;
    QString itemCaption;
};

Shape shapeOf(LedgerKind kind)
{
    if (kind == LedgerKind::Income)
        return {QStringLiteral("cwsr"), QStringLiteral("srxm"), QStringLiteral("收入项目")};
    return {QStringLiteral("cwzc"), QStringLiteral("zcxm"), QStringLiteral("支出项目")};
}

// Runs the schema's check and rethrows its refusal as a FieldError carrying the page's field name,
// so the page can focus that field.
void checkField(const QString &caption, const QString &value, const QString &table, const QString &column,
                const QString &focus)
{
    try {
        schema::checkText(caption, value, table, column);
    } catch (const UserError &e) {
        throw FieldError(e.text(), focus);
    }
}

} // namespace

void IncomeExpenseService::requireRight(LedgerKind kind) const
{
    RightsStore(m_db).require(m_session.op().number, kind == LedgerKind::Income ? rights::OtherIncome : rights::Expenses);
}

// Computed outside any transaction, and nothing is reserved. Another save in between can take this
// number, so save draws its own.
QString IncomeExpenseService::previewNumber(LedgerKind kind) const
{
    requireRight(kind);
    Numbering n(m_db, m_clock);
    return kind == LedgerKind::Income ? n.nextIncomeNumber(m_session.op().number) : n.nextExpenseNumber(m_session.op().number);
}

QString IncomeExpenseService::save(LedgerKind kind, const NewLedgerEntry &e)
{
    requireRight(kind);
    const Shape s = shapeOf(kind);
    const bool income = kind == LedgerKind::Income;
    const QString item = e.item.trimmed();
    if (item.isEmpty())
        throw FieldError(s.itemCaption + QStringLiteral("不能为空。"), QStringLiteral("item"));
    const Decimal amount = typedAmount(e.amount, QStringLiteral("金额不能为空。"), QStringLiteral("amount"));
    const QString counterpart = e.counterpart.trimmed();
    if (counterpart.isEmpty())
        throw FieldError(QStringLiteral("往来方不能为空。"), QStringLiteral("counterpart"));
    const QString handler = e.handler.trimmed();
    if (handler.isEmpty())
        throw FieldError(QStringLiteral("经办人不能为空。"), QStringLiteral("handler"));
    // The summary may be empty. It is only trimmed and then checked against the zy column.
    const QString summary = e.summary.trimmed();
    checkField(s.itemCaption, item, s.table, s.itemColumn, QStringLiteral("item"));
    checkField(QStringLiteral("往来方"), counterpart, s.table, QStringLiteral("wlf"), QStringLiteral("counterpart"));
    checkField(QStringLiteral("摘要"), summary, s.table, QStringLiteral("zy"), QStringLiteral("summary"));
    // An invalid date, as when the page leaves it unset, falls back to the clock's day. The same
    // date is written to the entry and to its cash row.
    const QDate date = e.date.isValid() ? e.date : m_clock.today();
    const QString op = m_session.op().number;
    // Drawing the number inside the transaction means it commits together with the insert that
    // uses it, or not at all.
    return m_db.transaction([&] {
        Numbering n(m_db, m_clock);
        const QString number = income ? n.nextIncomeNumber(op) : n.nextExpenseNumber(op);
        // The table and item column come from shapeOf, so formatting them into the statement only
        // picks one of two fixed shapes. Every value is bound.
        m_db.exec(QStringLiteral("insert into %1 (czbh, %2, je, wlf, jbr, zy, rq, czr) values (:a, :b, :c, :d, :e, :f, :g, :h)")
                      .arg(s.table, s.itemColumn),
                  {{"a", number},
                   {"b", item},
                   {"c", QVariant::fromValue(amount)},
                   {"d", counterpart},
                   {"e", handler},
                   {"f", summary},
                   {"g", date},
                   {"h", op}});
        // Income moves cash in with type "1" and an expense moves it out with type "4". The
        // handler becomes the cash row's person, and the text ends with the drawn number, e.g.
        // "费用支出 " followed by it.
        CashLedger(m_db, m_clock)
            .postCash(income ? CashLedger::Direction::In : CashLedger::Direction::Out, amount, handler,
                      (income ? QStringLiteral("现金收入 ") : QStringLiteral("费用支出 ")) + number,
                      income ? QStringLiteral("1") : QStringLiteral("4"), op, date);
        return number;
    });
}

QList<LedgerEntry> IncomeExpenseService::entries(LedgerKind kind) const
{
    requireRight(kind);
    const Shape s = shapeOf(kind);
    QList<LedgerEntry> out;
    // Ordering by ID gives the order in which entries were written.
    Rows r = m_db.query(QStringLiteral("select ID, czbh, %1, je, wlf, jbr, zy, rq, czr from %2 order by ID").arg(s.itemColumn, s.table));
    out.reserve(r.count());
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.text(1), r.text(2), r.decimal(3), r.text(4), r.text(5), r.text(6), r.date(7),
                    r.text(8)});
    return out;
}

QStringList IncomeExpenseService::items(LedgerKind kind) const
{
    requireRight(kind);
    const Shape s = shapeOf(kind);
    QStringList out;
    // distinct together with the <> '' filter lists each used item once. Ordering by the item
    // sorts the suggestions in the database's text order.
    Rows r = m_db.query(QStringLiteral("select distinct %1 from %2 where %1 <> '' order by %1").arg(s.itemColumn, s.table));
    while (r.next())
        out << r.text(0);
    return out;
}

QList<Handler> IncomeExpenseService::handlers(LedgerKind kind) const
{
    requireRight(kind);
    // Both kinds share one handler list. The kind only decides which right is checked.
    return cy::handlers(m_db);
}

} // namespace cy
