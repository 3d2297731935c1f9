/*
 * Builds the warehouse summary tables, each from one parameterised grouped statement whose rows go
 * into a ReportTable through fill. Each public method first calls requireRight; received and
 * issued share totalsPerGoods, which joins the lines to their document headers only when a
 * condition is chosen. A period runs from midnight of its first day up to, but not including,
 * midnight of the day until() gives. The pick lists come from choices, which turns the first two
 * columns of a fixed query into pairs.
 */
#include "warehousesummaryservice.h"

#include "warehouselists.h"

#include "reportreading.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/rights.h"

#include <QDateTime>

namespace cy {

namespace {

using warehouselists::containing;

QDateTime startOf(const DayPeriod &p)
{
    return QDateTime(p.first, QTime(0, 0));
}

// The exclusive upper bound: a row dated at or after this midnight falls outside the period.
QDateTime untilOf(const DayPeriod &p)
{
    return QDateTime(p.until(), QTime(0, 0));
}

// The rows of the statement into the table, each value straight from the engine's text.
void fill(Database &db, const QString &sql, const QList<std::pair<QString, QVariant>> &params, ReportTable &t)
{
    const QList<ColumnKind> kinds = t.kinds();
    // The column kinds are read once, before any row, and each row is appended according to them.
    db.eachRow(sql, params, [&](const Database::TextRow &r) { appendReportRow(t.rows, kinds, r); });
}

ReportColumn col(const char *title, const char *field, ColumnKind kind, FooterKind footer = FooterKind::None)
{
    // Titles are taken as UTF-8 literals and field names as Latin-1.
    return {QString::fromUtf8(title), QString::fromLatin1(field), kind, footer};
}

} // namespace

void WarehouseSummaryService::requireRight() const
{
    // Each public method calls this first; totalsPerGoods does not, and relies on received and
    // issued having done so.
    m_acting.require(m_db, rights::SupplierAccounts);
}

WarehouseSummaryService::Choices WarehouseSummaryService::choices(const QString &sql) const
{
    requireRight();
    Choices out;
    // Column 0 becomes the pair's first value and column 1 its second; departments and employees
    // select the name twice, so both halves hold it.
    Rows r = m_db.query(sql);
    while (r.next())
        out.append({r.text(0), r.text(1)});
    return out;
}

WarehouseSummaryService::Choices WarehouseSummaryService::suppliers() const
{
    return choices(QStringLiteral("select ghsbh, ghsmc from ghs order by ID"));
}

WarehouseSummaryService::Choices WarehouseSummaryService::operators() const
{
    return choices(QStringLiteral("select BH, czyxm from yhb order by BH"));
}

WarehouseSummaryService::Choices WarehouseSummaryService::departments() const
{
    return choices(QStringLiteral("select bmmc, bmmc from zzbmb order by ID"));
}

WarehouseSummaryService::Choices WarehouseSummaryService::employees() const
{
    return choices(QStringLiteral("select fwyxm, fwyxm from ygxx order by ID"));
}

ReportTable WarehouseSummaryService::flows(const DayPeriod &period, FlowBy by, const QString &keyword) const
{
    requireRight();
    ReportTable t;
    t.dataSet = QStringLiteral("crhz");
    t.columns = {col("商品编号", "hpbh", ColumnKind::Text, FooterKind::Label),
                 col("商品名称", "spmc", ColumnKind::Text, FooterKind::Count),
                 col("品牌", "pp", ColumnKind::Text),
                 col("规格", "gg", ColumnKind::Text),
                 col("单位", "jldw", ColumnKind::Text),
                 col("进价", "jj", ColumnKind::Money),
                 col("入库总数量", "rksl", ColumnKind::Quantity, FooterKind::Sum),
                 col("入库总金额", "rkhj", ColumnKind::Money, FooterKind::Sum),
                 col("出库总数量", "cksl", ColumnKind::Quantity, FooterKind::Sum),
                 col("出库总金额", "ckhj", ColumnKind::Money, FooterKind::Sum),
                 col("现库存", "xsl", ColumnKind::Quantity, FooterKind::Sum),
                 col("库存金额", "xhj", ColumnKind::Money, FooterKind::Sum)};
    t.rows = ReportRows(t.kinds());
    // Each use of the period's bounds has its own placeholder name, so no name occurs twice in the
    // statement.
    Params p{{QStringLiteral("a1"), startOf(period)}, {QStringLiteral("b1"), untilOf(period)},
             {QStringLiteral("a2"), startOf(period)}, {QStringLiteral("b2"), untilOf(period)},
             {QStringLiteral("a3"), startOf(period)}, {QStringLiteral("b3"), untilOf(period)}};
    QString where;
    // `by` indexes the column list: Number filters m.spbh, Name s.spmc and Brand s.pp, while All
    // adds neither a where clause nor the k parameter. The filter applies after the left join, so
    // filtering by name or brand drops goods that have no row in spb.
    if (by != FlowBy::All) {
        static const char *const columns[] = {"", "m.spbh", "s.spmc", "s.pp"};
        where = QStringLiteral(" where %1 like :k escape '\\'").arg(QLatin1String(columns[int(by)]));
        p.append({QStringLiteral("k"), containing(keyword)});
    }
    // One grouped read over the period's stock-in and stock-out lines (returns too) and the stock
    // now of the goods received then, side by side; only goods received in the period are kept.
    const QString none = QStringLiteral("cast(null as bigint)");
    // count(rksl) counts only non-null values, and only the rkjl branch supplies one, so the
    // having clause keeps goods with a stock-in line in the period. Example: stock-ins of 5 and 3,
    // one stock-out of 2 and 6 in stock give rksl 8, cksl 2 and xsl 6.
    fill(m_db,
         QStringLiteral("select m.spbh, s.spmc, s.pp, s.gg, s.jldw, s.jj, m.rksl, m.rkhj, m.cksl, m.ckhj, m.xsl, m.xhj from ("
                        "select spbh, sum(rksl) as rksl, sum(rkhj) as rkhj, sum(cksl) as cksl, sum(ckhj) as ckhj, sum(xsl) as xsl, "
                        "sum(xhj) as xhj from ("
                        "select spbh, sl as rksl, hj as rkhj, %1 as cksl, %1 as ckhj, %1 as xsl, %1 as xhj from rkjl "
                        "where rkrq >= :a1 and rkrq < :b1 "
                        "union all select spbh, %1, %1, sl, hj, %1, %1 from ckjl where ckrq >= :a2 and ckrq < :b2 "
                        "union all select spbh, %1, %1, %1, %1, sl, hj from kcb where spbh in "
                        "(select spbh from rkjl where rkrq >= :a3 and rkrq < :b3)) u "
                        "group by spbh having count(rksl) > 0) m "
                        "left join spb s on s.spbh = m.spbh%2 order by m.spbh")
             .arg(none, where),
         p, t);
    return t;
}

ReportTable WarehouseSummaryService::totalsPerGoods(const QString &dataSet, const QString &lines, const QString &header,
                                                    const QString &dateColumn, const QString &condition, const DayPeriod &period,
                                                    const QString &key) const
{
    ReportTable t;
    t.dataSet = dataSet;
    t.columns = {col("商品编号", "spbh", ColumnKind::Text, FooterKind::Label),
                 col("商品名称", "spmc", ColumnKind::Text, FooterKind::Count),
                 col("规格", "gg", ColumnKind::Text),
                 col("单位", "jldw", ColumnKind::Text),
                 col("进价", "jj", ColumnKind::Money),
                 col("数量", "sl", ColumnKind::Quantity, FooterKind::Sum),
                 col("合计", "hj", ColumnKind::Money, FooterKind::Sum)};
    t.rows = ReportRows(t.kinds());
    // The table names and columns come from the callers below, never from data.
    QString sql = QStringLiteral("select a.spbh, b.spmc, b.gg, b.jldw, b.jj, sum(a.sl), sum(a.hj) from %1 a join spb b on a.spbh = b.spbh ")
                      .arg(lines);
    Params p{{QStringLiteral("a"), startOf(period)}, {QStringLiteral("b"), untilOf(period)}};
    if (!condition.isEmpty()) {
        // The header is joined on the lines' document number column: rkdh for rkjl, ckdh for any
        // other lines table.
        sql += QStringLiteral("join %1 c on a.%2 = c.%2 ").arg(header, lines == QLatin1String("rkjl") ? QStringLiteral("rkdh") : QStringLiteral("ckdh"));
        p.append({QStringLiteral("k"), key});
    }
    // dateColumn names the date on both the lines and the header.
    sql += QStringLiteral("where a.%1 >= :a and a.%1 < :b").arg(dateColumn);
    // The lines carry their document's date, so the documents of the period are named too: the
    // engine then starts from the period's documents, not from every document of the supplier
    // or operator.
    if (!condition.isEmpty()) {
        // Example: received by Supplier with a supplier number as key adds join rkzb c on a.rkdh =
        // c.rkdh and the filter c.ghs = :k, with the period repeated on c.rkrq.
        sql += QStringLiteral(" and c.%1 = :k and c.%2 >= :ca and c.%2 < :cb").arg(condition, dateColumn);
        p.append({QStringLiteral("ca"), startOf(period)});
        p.append({QStringLiteral("cb"), untilOf(period)});
    }
    // Grouping on the goods' columns too gives one row per goods with the purchase price it has
    // now.
    fill(m_db, sql + QStringLiteral(" group by a.spbh, b.spmc, b.gg, b.jldw, b.jj order by a.spbh"), p, t);
    return t;
}

ReportTable WarehouseSummaryService::received(const DayPeriod &period, ReceiptBy by, const QString &key) const
{
    requireRight();
    // Chosen is refused before the condition table is indexed; All maps to an empty condition,
    // which leaves out the header join and the key.
    if (by == ReceiptBy::Chosen)
        throw UserError(noCondition());
    // Supplier compares the header's ghs with the key, Handler compares jbr, and Keeper compares
    // cgy.
    static const char *const conditions[] = {"", "ghs", "jbr", "cgy"};
    return totalsPerGoods(QStringLiteral("rklz"), QStringLiteral("rkjl"), QStringLiteral("rkzb"), QStringLiteral("rkrq"),
                          QLatin1String(conditions[int(by)]), period, key);
}

ReportTable WarehouseSummaryService::issued(const DayPeriod &period, IssueBy by, const QString &key) const
{
    requireRight();
    if (by == IssueBy::Chosen)
        throw UserError(noCondition());
    // Department compares the header's lhbm with the key, Receiver compares lhr, and Keeper
    // compares cgy.
    static const char *const conditions[] = {"", "lhbm", "lhr", "cgy"};
    return totalsPerGoods(QStringLiteral("cklz"), QStringLiteral("ckjl"), QStringLiteral("ckzb"), QStringLiteral("ckrq"),
                          QLatin1String(conditions[int(by)]), period, key);
}

ReportTable WarehouseSummaryService::accounts() const
{
    requireRight();
    ReportTable t;
    t.dataSet = QStringLiteral("wl");
    t.columns = {col("供货商名称", "ghsmc", ColumnKind::Text, FooterKind::Label),
                 col("入库总金额", "rkzje", ColumnKind::Money, FooterKind::Sum),
                 col("未结算总金额", "wjszje", ColumnKind::Money, FooterKind::Sum),
                 col("退货总金额", "thzje", ColumnKind::Money, FooterKind::Sum)};
    // Grouping by name merges suppliers that share one. The stock-in sums decide which rows
    // appear; payables and returns are left joined, so a supplier with neither shows empty values
    // in those columns.
    t.rows = ReportRows(t.kinds());
    // Per supplier name, as the supplier views: suppliers with stock-ins, what is still owed them
    // (the sum of their payable rows) and what was returned to them.
    fill(m_db, QStringLiteral(
        "select a.ghsmc, a.rkzje, b.wjszje, c.thzje from "
        "(select g.ghsmc, sum(r.rkzje) as rkzje from rkzb r join ghs g on r.ghs = g.ghsbh group by g.ghsmc) a "
        "left join (select g.ghsmc, sum(y.zje) as wjszje from yfhzb y join ghs g on y.khmc = g.ghsbh group by g.ghsmc) b "
        "on a.ghsmc = b.ghsmc "
        "left join (select g.ghsmc, sum(t.thzje) as thzje from thzb t join ghs g on t.ghs = g.ghsbh group by g.ghsmc) c "
        "on a.ghsmc = c.ghsmc order by a.ghsmc"), {}, t);
    return t;
}

ReportTable WarehouseSummaryService::supplierDetail(const DayPeriod &period, const QString &supplier) const
{
    requireRight();
    ReportTable t;
    t.dataSet = QStringLiteral("wlmx");
    t.columns = {col("商品编号", "spbh", ColumnKind::Text, FooterKind::Label),
                 col("商品名称", "spmc", ColumnKind::Text, FooterKind::Count),
                 col("品牌", "pp", ColumnKind::Text),
                 col("规格", "gg", ColumnKind::Text),
                 col("单位", "jldw", ColumnKind::Text),
                 col("进价", "jj", ColumnKind::Money),
                 col("入库数量", "zsl", ColumnKind::Quantity, FooterKind::Sum),
                 col("入库金额", "zje", ColumnKind::Money, FooterKind::Sum),
                 col("退货数量", "thsl", ColumnKind::Quantity, FooterKind::Sum),
                 col("退货金额", "thzje", ColumnKind::Money, FooterKind::Sum)};
    t.rows = ReportRows(t.kinds());
    // The rows come from the supplier's stock-ins in the period, with returns left joined: goods
    // returned but not bought in the period are not listed, and goods bought but not returned show
    // empty return columns. The supplier is compared with the headers' ghs column.
    fill(m_db, QStringLiteral("select r.spbh, s.spmc, s.pp, s.gg, s.jldw, s.jj, r.zsl, r.zje, c.thsl, c.thzje from "
                                       "(select b.spbh, sum(b.sl) as zsl, sum(b.hj) as zje from rkzb a join rkjl b on a.rkdh = b.rkdh "
                                       "where a.ghs = :g1 and a.rkrq >= :a1 and a.rkrq < :b1 group by b.spbh) r "
                                       "left join (select b.spbh, sum(b.sl) as thsl, sum(b.hj) as thzje from thzb a "
                                       "join cgth b on a.thdh = b.thdh where a.ghs = :g2 and a.thrq >= :a2 and a.thrq < :b2 "
                                       "group by b.spbh) c on c.spbh = r.spbh "
                                       "left join spb s on s.spbh = r.spbh order by r.spbh"),
                        {{"g1", supplier},
                         {"a1", startOf(period)},
                         {"b1", untilOf(period)},
                         {"g2", supplier},
                         {"a2", startOf(period)},
                         {"b2", untilOf(period)}}, t);
    return t;
}

} // namespace cy
