/*
 * Lists stock rows from kccx with their goods data, ordered by warehouse and goods number, for the
 * page that opened the picker. Each public query first checks that page's right, then narrows the
 * shared select in read() with a where clause and its named parameters. inWarehouse, search and
 * ofBrand leave out rows whose quantity is 0; all and ofCategories keep them.
 */
#include "stockpickservice.h"

#include "warehouselists.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/session.h"

namespace cy {

void StockPickService::requireRight() const
{
    // Any page other than stock-out and return, which here is the stock-take, falls to
    // rights::StockTake. The check is made against the session operator's number.
    const QString &right = m_page == PickFor::StockOut ? rights::StockOut
                           : m_page == PickFor::Return ? rights::SupplierReturns
                                                       : rights::StockTake;
    RightsStore(m_db).require(m_session.op().number, right);
}

QList<std::pair<QString, QString>> StockPickService::warehouses() const
{
    requireRight();
    return warehouselists::warehouses(m_db);
}

QStringList StockPickService::brands() const
{
    requireRight();
    QStringList out;
    Rows r = m_db.query(QStringLiteral("select pp from spb order by ID"));
    while (r.next())
        out << r.text(0);
    return out;
}

QList<StockPick> StockPickService::read(const QString &where, const Params &params) const
{
    QList<StockPick> out;
    // The where text is spliced in as given, and is empty for all(); values travel only as
    // parameters. Columns are read by position into StockPick's fields in the same order, so the
    // select list and the struct must change together.
    Rows r = m_db.query(QStringLiteral("select ssck, spbh, spmc, spjp, pp, gg, jldw, jj, sl, hj, hw, spflbh from kccx %1 "
                                       "order by ssck, spbh")
                            .arg(where),
                        params);
    out.reserve(r.count());
    while (r.next())
        out.append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.decimal(7), r.decimal(8),
                    r.decimal(9), r.text(10), r.text(11)});
    return out;
}

QList<StockPick> StockPickService::all() const
{
    requireRight();
    return read(QString(), {});
}

QList<StockPick> StockPickService::inWarehouse(const QString &warehouse) const
{
    requireRight();
    if (warehouse.isEmpty())
        throw UserError(QStringLiteral("请先选择仓库。"));
    return read(QStringLiteral("where ssck = :a and sl <> 0"), {{"a", warehouse}});
}

QList<StockPick> StockPickService::search(By by, const QString &keyword) const
{
    requireRight();
    if (keyword.isEmpty())
        throw FieldError(QStringLiteral("请先输入关键字。"), QStringLiteral("keyword"));
    // Indexed in By's order: ShortName, Name, Spec, Location and Number map to spjp, spmc, gg, hw
    // and spbh.
    static const char *const columns[] = {"spjp", "spmc", "gg", "hw", "spbh"};
    QString k = keyword;
    // Backslash is doubled first so the escapes added for % and _ are not doubled again. The
    // keyword then matches literally inside the wildcards, e.g. 50% becomes the pattern %50\%%.
    k.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    k.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    k.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return read(QStringLiteral("where sl <> 0 and %1 like :k escape '\\'").arg(QLatin1String(columns[int(by)])),
                {{"k", QLatin1Char('%') + k + QLatin1Char('%')}});
}

QList<StockPick> StockPickService::ofBrand(const QString &brand) const
{
    requireRight();
    if (brand.isEmpty())
        throw UserError(QStringLiteral("请先选择品牌。"));
    return read(QStringLiteral("where pp = :a and sl <> 0"), {{"a", brand}});
}

QList<StockPick> StockPickService::ofCategories(const QList<qint64> &categories) const
{
    requireRight();
    // No categories gives no rows without querying, rather than building an empty in-list.
    if (categories.isEmpty())
        return {};
    QStringList names;
    Params params;
    for (qint64 id : categories) {
        // Each placeholder is named from the parameter count before its append, so names and
        // parameters line up: categories {7, 9} give in (:c0, :c1) with c0 = "7" and c1 = "9".
        names << QStringLiteral(":c%1").arg(params.size());
        params.append({QStringLiteral("c%1").arg(params.size()), QString::number(id)});
    }
    return read(QStringLiteral("where spflbh in (%1)").arg(names.join(QStringLiteral(", "))), params);
}

} // namespace cy
