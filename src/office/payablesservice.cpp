/*
 * Reads payables for the finance page through the inherited SettlementBook members: every method
 * calls requireRight first and then queries m_db. Supplier names come from a left join of ghs on
 * the supplier number, so a row whose number no supplier carries still appears, named by its
 * number, except when items filters by name.
 */
#include "payablesservice.h"

#include "core/database.h"

namespace cy {

QList<PayableTotal> PayablesService::totals() const
{
    requireRight();
    // Summed per supplier number first, then named: one pass over the rows.
    Rows r = m_db.query(QStringLiteral("select s.khmc, coalesce(b.ghsmc, s.khmc), s.zje "
                                       "from (select khmc, sum(zje) as zje from yfhzb group by khmc) s "
                                       "left join ghs b on b.ghsbh = s.khmc order by 2, 1"));
    QList<PayableTotal> out;
    out.reserve(r.count());
    while (r.next())
        out.append({r.text(0), r.text(1), r.decimal(2)});
    return out;
}

QList<PayableItem> PayablesService::items(const std::optional<QString> &supplierName) const
{
    requireRight();
    QString sql = QStringLiteral("select a.ID, a.rkdh, a.ysdh, a.fsrq, a.zje, a.khmc, coalesce(b.ghsmc, a.khmc), a.zy "
                                 "from yfhzb a left join ghs b on a.khmc = b.ghsbh where a.jszt = :f");
    // jszt bound to false keeps only open items.
    Params p{{QStringLiteral("f"), false}};
    if (supplierName) {
        // Matching on the ghs name takes every supplier of that name; rows without a ghs match
        // drop out here.
        sql += QStringLiteral(" and b.ghsmc = :a");
        p.append({QStringLiteral("a"), supplierName->trimmed()});
    }
    Rows r = m_db.query(sql + QStringLiteral(" order by a.ID"), p);
    QList<PayableItem> out;
    out.reserve(r.count());
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.text(1), r.text(2), r.date(3), r.decimal(4), r.text(5), r.text(6), r.text(7)});
    return out;
}

QList<SettlementRecord> PayablesService::supplierSettlements(const QString &supplier) const
{
    requireRight();
    Rows r = m_db.query(QStringLiteral("select ID, jsrq, qkzje, bcjse, bcjsye, czr, zy from yfjsb where ghs = :g order by ID"),
                        {{"g", supplier}});
    QList<SettlementRecord> out;
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.date(1), supplier, r.decimal(2), r.decimal(3), r.decimal(4), r.text(5), r.text(6)});
    return out;
}

QList<DocumentLine> PayablesService::documentLines(const QString &number, Decimal amount) const
{
    requireRight();
    // A zero amount has no document behind it, so no query runs.
    if (amount.isZero())
        return {};
    // The sign picks the table and key: 120 reads rkjl by rkdh, and -30 reads cgth by thdh. Only
    // these literals enter the statement; the number is bound.
    const bool stockIn = !amount.isNegative();
    Rows r = m_db.query(QStringLiteral("select a.spbh, b.spmc, b.pp, b.gg, b.jldw, a.jj, a.sl, a.hj from %1 a "
                                       "left join spb b on a.spbh = b.spbh where a.%2 = :dh order by a.ID")
                            .arg(stockIn ? QStringLiteral("rkjl") : QStringLiteral("cgth"),
                                 stockIn ? QStringLiteral("rkdh") : QStringLiteral("thdh")),
                        {{"dh", number.trimmed()}});
    QList<DocumentLine> out;
    while (r.next())
        out.append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.decimal(5), r.decimal(6), r.decimal(7)});
    return out;
}

} // namespace cy
