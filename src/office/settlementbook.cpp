/*
 * Implements the settlement book shared by payables and receivables. A per-kind Shape supplies the
 * table, column and summary texts, so each query and insert is written once for both kinds. The
 * check methods validate typed input without writing anything. settle and discount take the
 * payables lock inside a transaction, repeat the debt check there and write through record; settle
 * also closes the ticked rows in batches and posts the money through CashLedger. Every method
 * except op, partyName and record starts with requireRight, and that check is skipped when no
 * session is attached.
 */
#include "settlementbook.h"

#include "core/errors.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

#include <algorithm>

namespace cy {

namespace {

// The tables and texts of each kind: fixed names, never values.
struct Shape
{
    QString items;        // yfhzb / yshzb
    QString number;       // rkdh / xsdh
    QString records;      // yfjsb / yskjsb
    QString party;        // the records' party column: ghs / khmc
    QString before;       // qkzje / yszje
    // Prefixed to the remark in the closed items row of a settlement; discounted takes its place
    // for a discount.
    QString settled;      // the closed row's summary before the remark
    QString discounted;
    QString cashSummary;  // before the party's name
    QString entryType;
    QString bankSummary;
    // Decides whether CashLedger records the settled amount as money paid out or taken in.
    CashLedger::Direction direction;
};

// Returns one of two function-local statics, built once on first use, so the returned reference
// stays valid for the program's life.
const Shape &shapeOf(DueKind kind)
{
    // Values follow the field order of Shape: items table, number column, records table, party
    // column, before column, then the summaries, the entry type, the bank summary and the
    // direction.
    static const Shape payables{QStringLiteral("yfhzb"),  QStringLiteral("rkdh"),     QStringLiteral("yfjsb"),
                                QStringLiteral("ghs"),    QStringLiteral("qkzje"),    QStringLiteral("应付结算"),
                                QStringLiteral("应付结算优惠"), QStringLiteral("应付款结算 "), QStringLiteral("7"),
                                QStringLiteral("应付货款结算"), CashLedger::Direction::Out};
    static const Shape receivables{QStringLiteral("yshzb"),  QStringLiteral("xsdh"),     QStringLiteral("yskjsb"),
                                   QStringLiteral("khmc"),   QStringLiteral("yszje"),    QStringLiteral("应收结算"),
                                   QStringLiteral("应收结算优惠"), QStringLiteral("应收款结算 "), QStringLiteral("3"),
                                   QStringLiteral("应收款结算"), CashLedger::Direction::In};
    return kind == DueKind::Payables ? payables : receivables;
}

// A summary built from a party's name may run past its column: it is cut to fit rather than
// keeping the settlement from ever being written.
QString fitted(const QString &text, const char *table, const char *column)
{
    // The text comes back unchanged when the schema knows neither the table nor the column, or
    // gives no positive width. Otherwise the first width UTF-16 units are kept, so a width of 40
    // cuts a 45-unit summary to 40.
    const schema::Table *t = schema::table(QString::fromLatin1(table));
    const schema::Column *c = t ? t->column(QString::fromLatin1(column)) : nullptr;
    return c && c->width > 0 ? text.left(c->width) : text;
}

// Placeholders for a list of IDs (":i0, :i1, …") with the values bound to them.
QString idList(const QList<qint64> &ids, Params &p)
{
    // Appends to p rather than replacing it, so the caller's own parameters stay first. Ids {5, 9}
    // give ":i0, :i1" with i0 = 5 and i1 = 9. Names restart at i0 on each call, so one Params can
    // hold only one list.
    QStringList names;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString n = QStringLiteral("i%1").arg(i);
        names << QLatin1Char(':') + n;
        p.append({n, ids.at(i)});
    }
    return names.join(QStringLiteral(", "));
}

// IDs go into one statement at most this many at a time.
constexpr qsizetype kIdsPerStatement = 500;

} // namespace

void SettlementBook::requireRight() const
{
    // With no session, as on the command line, the right is not checked and op() gives an empty
    // operator.
    if (m_session)
        RightsStore(m_db).require(m_session->op().number, rights::Receivables);
}

QString SettlementBook::op() const
{
    return m_session ? m_session->op().number : QString();
}

QString SettlementBook::partyName(const QString &party) const
{
    // Receivables parties are already names. A payables party is a supplier number, looked up in
    // ghs (the earliest row when several share it) and returned as is when no row or an empty name
    // is found.
    if (m_kind == DueKind::Receivables)
        return party;
    const QString name = Rows::toText(
        m_db.scalar(QStringLiteral("select ghsmc from ghs where ghsbh = :k order by ID limit 1"), {{"k", party}}));
    return name.isEmpty() ? party : name;
}

QList<OpenItem> SettlementBook::openItems(const QString &party) const
{
    requireRight();
    const Shape &s = shapeOf(m_kind);
    QList<OpenItem> out;
    // Both kinds keep the party in khmc and the open flag in jszt. Only rows still open (false)
    // are listed, in ID order.
    Rows r = m_db.query(QStringLiteral("select ID, fsrq, %1, ysdh, zje, zy from %2 where khmc = :k and jszt = :f order by ID")
                            .arg(s.number, s.items),
                        {{"k", party}, {"f", false}});
    out.reserve(r.count());
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.date(1), r.text(2), r.text(3), r.decimal(4), r.text(5)});
    return out;
}

Decimal SettlementBook::debt(const QString &party) const
{
    requireRight();
    // Closed rows count too: each settlement or discount adds a negative row, so the sum falls by
    // every amount settled.
    return Rows::toDecimal(
        m_db.scalar(QStringLiteral("select sum(zje) from %1 where khmc = :k").arg(shapeOf(m_kind).items), {{"k", party}}));
}

QList<Handler> SettlementBook::handlers() const
{
    requireRight();
    return cy::handlers(m_db);
}

QStringList SettlementBook::bankAccounts() const
{
    requireRight();
    return CashLedger(m_db, m_clock).bankAccounts();
}

Decimal SettlementBook::checked(const QString &party, const QString &amountText, const QString &handler,
                                const QString &remark, bool discount) const
{
    requireRight();
    // Read here only for the zero check and the discount ceiling; settle and discount read the
    // debt again under the lock. Rounding to fen makes a remainder below one fen count as no debt.
    const Decimal d = debt(party);
    if (d.roundedToFen().isZero())
        throw UserError(noDebt());
    const Decimal amount =
        typedAmount(amountText, discount ? QStringLiteral("请输入优惠金额。") : QStringLiteral("请输入结算金额。"), QStringLiteral("amount"));
    if (handler.trimmed().isEmpty())
        throw FieldError(QStringLiteral("经办人不能为空。"), QStringLiteral("handler"));
    // Only a discount is held to the debt; a settlement amount may exceed it.
    if (discount && d < amount)
        throw FieldError(QStringLiteral("优惠金额大于欠款金额。"), QStringLiteral("amount"));
    const Shape &s = shapeOf(m_kind);
    // Both remark columns are checked: the closed row stores the kind's prefix plus the remark,
    // and the settlement record stores the remark alone. A width refusal is rethrown as a
    // FieldError on remark, so the page marks that field.
    try {
        schema::checkText(QStringLiteral("备注"), ((discount ? s.discounted : s.settled) + remark).trimmed(), s.items,
                          QStringLiteral("zy"));
        schema::checkText(QStringLiteral("备注"), remark.trimmed(), s.records, QStringLiteral("zy"));
    } catch (const UserError &e) {
        throw FieldError(e.text(), QStringLiteral("remark"));
    }
    return amount;
}

Decimal SettlementBook::checkSettlement(const QString &party, const QString &amount, const QString &handler,
                                        const QString &remark) const
{
    return checked(party, amount, handler, remark, false);
}

Decimal SettlementBook::checkDiscount(const QString &party, const QString &amount, const QString &handler,
                                      const QString &remark) const
{
    return checked(party, amount, handler, remark, true);
}

void SettlementBook::record(const QString &party, Decimal d, Decimal amount, const QString &handler, const QString &remark,
                            bool discount)
{
    const Shape &s = shapeOf(m_kind);
    const QDate today = m_clock.today();
    // The closed row has the literal "0000" as number and source and minus the amount as zje. Its
    // jszt is already true, so it never appears among the open items.
    m_db.exec(QStringLiteral("insert into %1 (fsrq, khmc, %2, ysdh, zje, zy, jbr, czr, jszt) "
                             "values (:a, :b, :c, :d, :e, :f, :g, :h, :i)")
                  .arg(s.items, s.number),
              {{"a", today},
               {"b", party},
               {"c", QStringLiteral("0000")},
               {"d", QStringLiteral("0000")},
               {"e", QVariant::fromValue(-amount)},
               {"f", ((discount ? s.discounted : s.settled) + remark).trimmed()},
               {"g", handler.trimmed()},
               {"h", op()},
               {"i", true}});
    // Keeps the debt before and after: a debt of 300.00 settled by 120.00 records 300.00, 120.00
    // and 180.00. The party column is ghs for payables and khmc for receivables.
    m_db.exec(QStringLiteral("insert into %1 (jsrq, %2, %3, bcjse, bcjsye, czr, zy) values (:a, :b, :c, :d, :e, :f, :g)")
                  .arg(s.records, s.party, s.before),
              {{"a", today},
               {"b", party},
               {"c", QVariant::fromValue(d)},
               {"d", QVariant::fromValue(amount)},
               {"e", QVariant::fromValue(d - amount)},
               {"f", op()},
               {"g", remark.trimmed()}});
}

void SettlementBook::settle(const QString &party, const QList<qint64> &tickedIn, const QString &amountText,
                            const QString &handler, const QString &remark, const Settlement &to)
{
    const Decimal amount = checkSettlement(party, amountText, handler, remark);
    const Shape &s = shapeOf(m_kind);
    // Sorting lets unique drop repeats, so the update count can be matched against distinct IDs.
    // Without this, an ID ticked twice would close one row and look like a row taken meanwhile.
    QList<qint64> ticked = tickedIn;
    std::sort(ticked.begin(), ticked.end());
    ticked.erase(std::unique(ticked.begin(), ticked.end()), ticked.end());
    // The posting name is looked up before the transaction begins.
    const QString name = partyName(party);
    m_db.transaction([&] {
        // The lock is taken before the debt is read. A second settlement of the same party
        // therefore waits, then sees this one's rows.
        Numbering::lock(m_db, Numbering::Lock::Payables);
        const Decimal d = debt(party);
        if (d.roundedToFen().isZero())
            throw UserError(noDebt());
        // Closes exactly the rows ticked, each only while it is still open and the party's.
        for (qsizetype from = 0; from < ticked.size(); from += kIdsPerStatement) {
            // Batches of kIdsPerStatement: 1200 ticked IDs become statements of 500, 500 and 200.
            const QList<qint64> part = ticked.mid(from, kIdsPerStatement);
            Params p{{QStringLiteral("k"), party}, {QStringLiteral("t"), true}, {QStringLiteral("f"), false}};
            const QString ids = idList(part, p);
            // An ID already closed, owned by another party or deleted matches no row. The count
            // then falls short and the throw abandons the whole transaction.
            if (m_db.exec(QStringLiteral("update %1 set jszt = :t where ID in (%2) and khmc = :k and jszt = :f").arg(s.items, ids), p)
                != part.size())
                throw UserError(changedMeanwhile());
            // The credit records of the bills just closed leave the credit list.
            if (m_kind == DueKind::Receivables)
                m_db.exec(QStringLiteral("delete from gzjl where jzid in (select xsdh from yshzb where ID in (%1))").arg(ids), p.mid(3));
        }
        // With no ticked IDs the loop does nothing, and only the two rows of record and the cash
        // posting are written.
        record(party, d, amount, handler, remark, false);
        // Each summary is cut to its own column, xjgl.zy for the cash journal and jckjl.zy for the
        // bank record; the handler is posted trimmed.
        CashLedger(m_db, m_clock)
            .post(to, s.direction, amount, handler.trimmed(), fitted((s.cashSummary + name).trimmed(), "xjgl", "zy"), s.entryType,
                  fitted(s.bankSummary + name, "jckjl", "zy"), op());
    });
}

void SettlementBook::discount(const QString &party, const QString &amountText, const QString &handler, const QString &remark)
{
    const Decimal amount = checkDiscount(party, amountText, handler, remark);
    m_db.transaction([&] {
        Numbering::lock(m_db, Numbering::Lock::Payables);
        const Decimal d = debt(party);
        if (d.roundedToFen().isZero())
            throw UserError(noDebt());
        // Checked again against the debt read under the lock, since the debt may have fallen after
        // checkDiscount.
        if (d < amount)
            throw FieldError(QStringLiteral("优惠金额大于欠款金额。"), QStringLiteral("amount"));
        record(party, d, amount, handler, remark, true);
    });
}

QList<SettlementRecord> SettlementBook::records(const QString &party, const DayPeriod &period) const
{
    requireRight();
    QString sql;
    // Rows from period.first up to, but not including, period.until() are returned.
    Params p{{QStringLiteral("b"), period.first}, {QStringLiteral("c"), period.until()}};
    if (m_kind == DueKind::Payables) {
        // The left join shows the supplier's name, or its number when no supplier row matches.
        sql = QStringLiteral("select a.ID, a.jsrq, coalesce(b.ghsmc, a.ghs), a.qkzje, a.bcjse, a.bcjsye, a.czr, a.zy "
                             "from yfjsb a left join ghs b on a.ghs = b.ghsbh "
                             "where a.ghs = :a and a.jsrq >= :b and a.jsrq < :c order by a.ID");
        p.append({QStringLiteral("a"), party});
    } else {
        // Receivables ignore party: every customer's records of the period are listed.
        sql = QStringLiteral("select ID, jsrq, khmc, yszje, bcjse, bcjsye, czr, zy from yskjsb "
                             "where jsrq >= :b and jsrq < :c order by ID");
    }
    QList<SettlementRecord> out;
    Rows r = m_db.query(sql, p);
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.date(1), r.text(2), r.decimal(3), r.decimal(4), r.decimal(5), r.text(6), r.text(7)});
    return out;
}

} // namespace cy
