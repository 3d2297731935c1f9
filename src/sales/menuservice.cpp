/*
 * Reads the menu panel's categories and dishes from cdfl and cdxm. Every dish query goes through
 * read, which joins each dish to its category to get the display colour and keeps cdxm's ID order.
 */
#include "menuservice.h"

#include "core/schema.h"

namespace cy {

QList<DishCategory> MenuService::categories() const
{
    Rows r = m_db.query(QStringLiteral("select cdfl_bh, cdfl_mc from cdfl order by ID asc"));
    QList<DishCategory> out;
    while (r.next())
        out.append({r.text(0), r.text(1)});
    return out;
}

QList<Dish> MenuService::read(const QString &where, const Params &params) const
{
    // The where clause is pasted into the statement text. The callers here pass only fixed clauses
    // and send their values as bound parameters.
    Rows r = m_db.query(QStringLiteral("select a.cd_bh, a.cd_mc, a.fl_bh, a.cd_dw, a.cd_dj, a.gq, a.ty, b.ysfl "
                                       "from cdxm a left join cdfl b on a.fl_bh = b.cdfl_bh %1 order by a.ID asc")
                            .arg(where),
                        params);
    QList<Dish> out;
    out.reserve(r.count());
    while (r.next()) {
        Dish d;
        d.code = r.text(0);
        d.name = r.text(1);
        d.category = r.text(2);
        d.unit = r.text(3);
        d.price = r.decimal(4);
        d.soldOut = r.toBool(5);
        d.disabled = r.toBool(6);
        d.colour = r.text(7);
        out.append(d);
    }
    return out;
}

QList<Dish> MenuService::dishes(const QString &category, bool withDisabled) const
{
    // A category always hides disabled dishes, whatever withDisabled says.
    if (!category.isEmpty())
        return read(QStringLiteral("where a.fl_bh = :fl and a.ty = false"), {{"fl", category}});
    if (withDisabled)
        return read(QString(), {});
    return read(QStringLiteral("where a.ty = false"), {});
}

QList<Dish> MenuService::search(const QString &text) const
{
    if (!schema::searchable(text))
        return {};
    // Text that schema::searchable rejects gives no rows at all. Otherwise the text may sit
    // anywhere in the code (matched as stored) or anywhere in jpmc (matched case-insensitively).
    return read(QStringLiteral("where a.cd_bh like :p or upper(a.jpmc) like upper(:p)"),
                {{"p", QLatin1Char('%') + text + QLatin1Char('%')}});
}

} // namespace cy
