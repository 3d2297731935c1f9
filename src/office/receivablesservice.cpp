/*
 * Reads credit records (gzjl) and bill lines (xfjl) for the finance page; each method calls the
 * inherited requireRight and then queries m_db. credits turns the chosen CreditCondition into one
 * where clause with its parameters, binding the keyword as typed for the text conditions, and
 * returns rows in ID order.
 */
#include "receivablesservice.h"

#include "core/database.h"
#include "core/schema.h"

namespace cy {

QList<CreditRecord> ReceivablesService::credits(CreditCondition condition, const QString &keyword, QDate day) const
{
    requireRight();
    QString where;
    Params p;
    switch (condition) {
    case CreditCondition::All: break;
    case CreditCondition::MemberNumber: where = QStringLiteral("hybh like :k"); break;
    case CreditCondition::CustomerName: where = QStringLiteral("gkmc like :k"); break;
    case CreditCondition::Phone: where = QStringLiteral("lxdh like :k"); break;
    case CreditCondition::BillNumber: where = QStringLiteral("jzid like :k"); break;
    // Cashier matches exactly; the four conditions above use like with the keyword unwrapped, so
    // "张" alone matches only "张".
    case CreditCondition::Cashier: where = QStringLiteral("syy = :k"); break;
    case CreditCondition::Amount: {
        // Amounts are stored exactly: the keyword is read as one and compared for equality.
        const std::optional<Decimal> amount = Decimal::parse(keyword.trimmed());
        if (!amount)
            return {};
        where = QStringLiteral("gzje = :k");
        p.append({QStringLiteral("k"), QVariant::fromValue(*amount)});
        break;
    }
    case CreditCondition::Time:
        where = QStringLiteral("gzsj >= :a and gzsj < :b");
        p.append({QStringLiteral("a"), QDateTime(day, QTime(0, 0))});
        p.append({QStringLiteral("b"), QDateTime(day.addDays(1), QTime(0, 0))});
        break;
    }
    // An empty p with a where clause means a text condition still needs its keyword; Amount and
    // Time have already bound theirs, and All needs none.
    if (p.isEmpty() && !where.isEmpty()) {
        // A keyword that schema::searchable refuses gives an empty list.
        if (!schema::searchable(keyword))
            return {};
        p.append({QStringLiteral("k"), keyword});
    }
    Rows r = m_db.query(QStringLiteral("select ID, jzid, hybh, gkmc, lxdh, gzje, gzsj, syy from gzjl")
                            + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where) + QStringLiteral(" order by ID"),
                        p);
    QList<CreditRecord> out;
    out.reserve(r.count());
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.text(1), r.text(2), r.text(3), r.text(4), r.decimal(5), r.dateTime(6), r.text(7)});
    return out;
}

QList<BillLine> ReceivablesService::billLines(const QString &bill) const
{
    requireRight();
    // Lines come in ID order; an unknown bill gives an empty list.
    Rows r = m_db.query(QStringLiteral("select ct_th, jzsj, cd_bh, cd_mc, cd_dw, cd_dj, jf_sl, xfhj from xfjl where jzid = :id order by ID"),
                        {{"id", bill}});
    QList<BillLine> out;
    while (r.next())
        out.append({r.text(0), r.dateTime(1), r.text(2), r.text(3), r.text(4), r.decimal(5), r.decimal(6), r.decimal(7)});
    return out;
}

} // namespace cy
