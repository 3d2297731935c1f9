/*
 * Builds the stock query's report tables, all with the column set of stockTable (data set kcb).
 * Every public method first checks the stock-query right through the acting operator. The filtered
 * views go through rows(), which joins the warehouse name and splices in a where clause, while
 * totals() runs its own grouped select over kcb. refreshAmounts hands the amount correction to
 * StockLedger, and deleteZeroStock removes a goods' stock rows at 0.
 */
#include "stockqueryservice.h"

#include "warehouselists.h"

#include "menusetupservice.h"
#include "reportreading.h"
#include "stockledger.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/rights.h"

namespace cy {

namespace {

using warehouselists::containing;

// The rows of the statement into the table, each value straight from the engine's text.
void fill(Database &db, const QString &sql, const QList<std::pair<QString, QVariant>> &params, ReportTable &t)
{
    // The kinds are taken once so every appended row is converted by the same column kinds in the
    // table's column order. Each select list here must therefore follow stockTable's column order.
    const QList<ColumnKind> kinds = t.kinds();
    db.eachRow(sql, params, [&](const Database::TextRow &r) { appendReportRow(t.rows, kinds, r); });
}

ReportTable stockTable()
{
    ReportTable t;
    t.dataSet = QStringLiteral("kcb");
    // Footers: a label under the goods number, a count of names, and sums of quantity and amount;
    // the price is not summed.
    t.columns = {{QStringLiteral("所属仓库"), QStringLiteral("ckmc"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("商品编号"), QStringLiteral("spbh"), ColumnKind::Text, FooterKind::Label},
                 {QStringLiteral("商品名称"), QStringLiteral("spmc"), ColumnKind::Text, FooterKind::Count},
                 {QStringLiteral("单位"), QStringLiteral("jldw"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("品牌"), QStringLiteral("pp"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("规格"), QStringLiteral("gg"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("进价"), QStringLiteral("jj"), ColumnKind::Money, FooterKind::None},
                 {QStringLiteral("数量"), QStringLiteral("sl"), ColumnKind::Quantity, FooterKind::Sum},
                 {QStringLiteral("合计"), QStringLiteral("hj"), ColumnKind::Money, FooterKind::Sum},
                 {QStringLiteral("货位"), QStringLiteral("hw"), ColumnKind::Text, FooterKind::None}};
    // Rows are created with the columns' kinds, so a table returned with no rows still carries its
    // columns.
    t.rows = ReportRows(t.kinds());
    return t;
}

} // namespace

void StockQueryService::requireRight() const
{
    m_acting.require(m_db, rights::StockQueries);
}

int StockQueryService::refreshAmounts()
{
    requireRight();
    return StockLedger(m_db).refreshAmounts();
}

QList<std::pair<QString, QString>> StockQueryService::warehouses() const
{
    requireRight();
    return warehouselists::warehouses(m_db);
}

ReportTable StockQueryService::rows(const QString &where, const QList<std::pair<QString, QVariant>> &params) const
{
    ReportTable t = stockTable();
    // A left join, so a stock row whose warehouse number has no ckb entry still appears, without a
    // warehouse name.
    fill(m_db,
         QStringLiteral("select b.ckmc, a.spbh, a.spmc, a.jldw, a.pp, a.gg, a.jj, a.sl, a.hj, a.hw "
                        "from kccx a left join ckb b on a.ssck = b.ckbh where %1 order by a.spbh, a.ssck")
             .arg(where),
         params, t);
    return t;
}

ReportTable StockQueryService::totals() const
{
    requireRight();
    ReportTable t = stockTable();
    // The warehouse and location columns are empty strings because rows are summed over
    // warehouses. For example, the same goods at price 5 with 3 units in one warehouse and 4 in
    // another gives one row of 7.
    fill(m_db,
         // Grouped by goods, unit and price on the stock rows alone (a goods' name, brand and
         // specification follow from its number), then named.
         QStringLiteral("select '', t.spbh, s.spmc, t.jldw, s.pp, s.gg, t.jj, t.sl, t.hj, '' from "
                        "(select spbh, jldw, jj, sum(sl) as sl, sum(hj) as hj from kcb group by spbh, jj, jldw) t "
                        "left join spb s on s.spbh = t.spbh order by t.spbh, t.jj"),
         {}, t);
    return t;
}

ReportTable StockQueryService::inWarehouse(const QString &warehouse) const
{
    requireRight();
    // Only the blank check trims; the warehouse number is matched as given.
    if (warehouse.trimmed().isEmpty())
        throw UserError(QStringLiteral("请先选择仓库。"));
    return rows(QStringLiteral("a.ssck = :w and a.sl <> 0"), {{QStringLiteral("w"), warehouse}});
}

ReportTable StockQueryService::search(By by, const QString &keyword) const
{
    requireRight();
    if (keyword.isEmpty())
        throw UserError(QStringLiteral("请先输入关键字。"));
    static const char *const columns[] = {"a.spjp", "a.spmc", "a.gg", "a.hw", "a.spbh"};
    // The pattern comes from containing(keyword) and is used with a LIKE whose escape character is
    // backslash. The columns follow By's order, as in the picker.
    return rows(QStringLiteral("a.sl <> 0 and %1 like :k escape '\\'").arg(QLatin1String(columns[int(by)])),
                {{QStringLiteral("k"), containing(keyword)}});
}

ReportTable StockQueryService::ofCategories(const QList<qint64> &categories) const
{
    requireRight();
    QStringList marks;
    Params p;
    for (qint64 id : categories) {
        const QString name = QStringLiteral("c%1").arg(p.size());
        marks << QLatin1Char(':') + name;
        p.append({name, QString::number(id)});
    }
    // With no categories, the empty table is returned without a query.
    if (marks.isEmpty())
        return stockTable();
    return rows(QStringLiteral("a.spflbh in (%1)").arg(marks.join(QStringLiteral(", "))), p);
}

ReportTable StockQueryService::zero() const
{
    requireRight();
    return rows(QStringLiteral("a.sl = 0"), {});
}

ReportTable StockQueryService::negative() const
{
    requireRight();
    return rows(QStringLiteral("a.sl < 0"), {});
}

void StockQueryService::deleteZeroStock(const QString &goods, Decimal shownQuantity)
{
    requireRight();
    // The quantity shown on the page decides the refusal. The delete itself removes only rows at 0
    // now, for this goods in every warehouse.
    if (!shownQuantity.isZero())
        throw UserError(QStringLiteral("该货品还有库存不能删除。"));
    // No row removed means the rows were deleted, or are no longer at 0, since the query. This is
    // reported with the menu setup's deleted-meanwhile message.
    if (m_db.exec(QStringLiteral("delete from kcb where spbh = :g and sl = 0"), {{"g", goods}}) == 0)
        throw UserError(MenuSetupService::deletedMeanwhile());
}

} // namespace cy
