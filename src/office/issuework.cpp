/*
 * Shared steps for issue documents of kind stock-out or return. Lines are picked into a work table
 * named by the caller. Each work line belongs to one operator, and lines with no operator are seen
 * by all. Picking reads the goods' stock row in kccx and inserts a work line in one transaction.
 * Work lines are read back, totalled and turned into StockLine values, then deleted by ID once
 * saved. stored and same read a saved document from ckzb/ckjl and compare two documents. lineTable
 * and documents feed the line report and the document list.
 */
#include "issuework.h"

#include "stockledger.h"

#include "core/database.h"
#include "core/errors.h"

namespace cy::issuework {

namespace {

QVariant dec(Decimal d)
{
    return QVariant::fromValue(d);
}

// A quantity typed into the picker: a whole number above 0.
qint64 typedQuantity(const QString &typed)
{
    const QString t = typed.trimmed();
    const std::optional<Decimal> q = Decimal::parse(t);
    if (t.isEmpty() || !q)
        throw FieldError(QStringLiteral("数量不能为空。"), QStringLiteral("quantity"));
    // The raw value is the number times Decimal::Scale, so a non-zero remainder means a fraction:
    // "2.5" is refused, while "3" returns 3. Zero, negatives and more than 999999999 are refused
    // too.
    if (q->raw() <= 0 || q->raw() % Decimal::Scale != 0 || q->raw() / Decimal::Scale > 999999999)
        throw FieldError(QStringLiteral("数量必须是大于0的整数。"), QStringLiteral("quantity"));
    return q->raw() / Decimal::Scale;
}

} // namespace

// A return is stored as "2" and every other kind as "1". stored and documents map "2" back to
// Return and any other code to StockOut.
QString kindCode(IssueKind kind)
{
    return kind == IssueKind::Return ? QStringLiteral("2") : QStringLiteral("1");
}

// Returns the work lines of op plus those with no operator, in pick order. The table name is
// formatted into the statement, not bound.
QList<IssueWorkLine> read(Database &db, const QString &table, const QString &op)
{
    QList<IssueWorkLine> out;
    Rows r = db.query(QStringLiteral("select ID, spbh, spflbh, spmc, jldw, jj, cksl, hj, ssck from %1 "
                                     "where czy = :op or czy is null order by ID")
                          .arg(table),
                      {{"op", op}});
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.text(1), r.text(2), r.text(3), r.text(4), r.decimal(5), Rows::toInt64(r.value(6)),
                    r.decimal(7), r.text(8)});
    return out;
}

void pick(Database &db, const QString &table, const QString &op, const QString &warehouse, const QString &goods,
          const QString &quantity)
{
    const QString g = goods.trimmed();
    // "-" is refused like an empty choice, and so is a code with no stock row in the chosen
    // warehouse below.
    if (g.isEmpty() || g == QLatin1String("-"))
        throw UserError(QStringLiteral("请选择货品信息。"));
    const qint64 q = typedQuantity(quantity);
    db.transaction([&] {
        // Reading the stock and inserting the line in one transaction keeps the check and the
        // insert on the same stock figure.
        Rows r = db.query(QStringLiteral("select spbh, spflbh, spmc, jldw, jj, sl from kccx where spbh = :g and ssck = :w"),
                          {{"g", g}, {"w", warehouse}});
        if (!r.first())
            throw UserError(QStringLiteral("请选择货品信息。"));
        // A quantity equal to the stock passes.
        if (r.decimal(5) - Decimal::fromUnits(q) < Decimal())
            throw FieldError(QStringLiteral("您输入的数量超出库存，请重新录入"), QStringLiteral("quantity"));
        // The work line copies the stock row's price, and its amount is price × quantity: 2.50 × 4
        // gives 10.00.
        const Decimal price = r.decimal(4);
        db.exec(QStringLiteral("insert into %1 (spbh, spflbh, spmc, jldw, jj, cksl, hj, ssck, czy) "
                               "values (:a, :b, :c, :d, :e, :f, :g, :h, :op)")
                    .arg(table),
                {{"a", r.text(0)},
                 {"b", r.text(1)},
                 {"c", r.text(2)},
                 {"d", r.text(3)},
                 {"e", dec(price)},
                 {"f", q},
                 {"g", dec(price * Decimal::fromUnits(q))},
                 {"h", warehouse},
                 {"op", op}});
    });
}

// Only a line of op, or one with no operator, can be deleted. Any other ID removes nothing, and no
// error is raised.
void remove(Database &db, const QString &table, const QString &op, qint64 id)
{
    db.exec(QStringLiteral("delete from %1 where ID = :id and (czy = :op or czy is null)").arg(table), {{"id", id}, {"op", op}});
}

// Builds one placeholder per line, :i0, :i1 and so on. The parameter count before each append
// gives the index, and each placeholder is bound to that line's ID.
void removeSaved(Database &db, const QString &table, const QList<IssueWorkLine> &lines)
{
    QStringList ids;
    Params params;
    for (const IssueWorkLine &w : lines) {
        ids << QStringLiteral(":i%1").arg(params.size());
        params.append({QStringLiteral("i%1").arg(params.size()), w.id});
    }
    db.exec(QStringLiteral("delete from %1 where ID in (%2)").arg(table, ids.join(QStringLiteral(", "))), params);
}

// Work lines hold whole quantities, and fromUnits turns them into the Decimals the ledger takes.
QList<StockLine> stockLines(const QList<IssueWorkLine> &lines)
{
    QList<StockLine> out;
    for (const IssueWorkLine &l : lines)
        out.append({l.warehouse, l.goods, l.category, l.unit, l.price, Decimal::fromUnits(l.quantity), l.amount});
    return out;
}

// Lines of a stored document already carry Decimal quantities and pass through unchanged.
QList<StockLine> stockLines(const QList<IssueLine> &lines)
{
    QList<StockLine> out;
    for (const IssueLine &l : lines)
        out.append({l.warehouse, l.goods, l.category, l.unit, l.price, l.quantity, l.amount});
    return out;
}

// Sums the line amounts as stored and rounds to the fen once, at the end.
Decimal total(const QList<IssueWorkLine> &lines)
{
    Decimal sum;
    for (const IssueWorkLine &l : lines)
        sum += l.amount;
    return sum.roundedToFen();
}

std::optional<IssueDocument> stored(Database &db, const QString &number)
{
    Rows h = db.query(QStringLiteral("select ckdh, ysdh, ckrq, ckzje, lhbm, lhr, cgy, ckfl, bz from ckzb where ckdh = :n"), {{"n", number}});
    // An unknown number gives nullopt, without reading any lines.
    if (!h.first())
        return std::nullopt;
    // The lines start empty and are filled in ckjl order below. A ckfl of "2" reads as Return and
    // anything else as StockOut.
    IssueDocument d{h.text(0),
                    h.text(1),
                    h.dateTime(2),
                    h.decimal(3),
                    h.text(4),
                    h.text(5),
                    h.text(6),
                    h.text(7) == QLatin1String("2") ? IssueKind::Return : IssueKind::StockOut,
                    h.text(8),
                    {}};
    // The left join keeps a line even when spb has no goods with its code, in which case the goods
    // columns come back without a match.
    Rows r = db.query(QStringLiteral("select a.spbh, b.spmc, b.spjp, b.pp, b.gg, b.jldw, a.spfl, a.jj, a.sl, a.hj, a.ssck "
                                     "from ckjl a left join spb b on a.spbh = b.spbh where a.ckdh = :n order by a.ID"),
                      {{"n", number}});
    while (r.next())
        d.lines.append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.decimal(7), r.decimal(8),
                        r.decimal(9), r.text(10)});
    return d;
}

// Compares the total, date, kind, op, remark and the number of lines. Lines are compared pairwise
// in order on goods, category, price, quantity, amount and warehouse. Other header fields and the
// lines' descriptive fields are not compared.
bool same(const IssueDocument &a, const IssueDocument &b)
{
    if (a.total != b.total || a.date != b.date || a.kind != b.kind || a.op != b.op || a.remark != b.remark
        || a.lines.size() != b.lines.size())
        return false;
    for (qsizetype i = 0; i < a.lines.size(); ++i) {
        const IssueLine &x = a.lines.at(i);
        const IssueLine &y = b.lines.at(i);
        if (x.goods != y.goods || x.category != y.category || x.price != y.price || x.quantity != y.quantity || x.amount != y.amount
            || x.warehouse != y.warehouse)
            return false;
    }
    return true;
}

// where is pasted into the statement as SQL text and params are bound, so callers write it against
// the aliases b for ckjl and a for spb. The inner join drops any line whose goods is missing from
// spb. The footer labels the date column and sums the quantity and amount columns.
ReportTable lineTable(Database &db, const QString &where, const Params &params)
{
    ReportTable t;
    t.dataSet = QStringLiteral("xsjl");
    t.columns = {{QStringLiteral("日期"), QStringLiteral("ckrq"), ColumnKind::DateTime, FooterKind::Label},
                 {QStringLiteral("货品名称"), QStringLiteral("spmc"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("品牌"), QStringLiteral("pp"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("规格"), QStringLiteral("gg"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("单位"), QStringLiteral("jldw"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("单价"), QStringLiteral("jj"), ColumnKind::Money, FooterKind::None},
                 {QStringLiteral("数量"), QStringLiteral("sl"), ColumnKind::Quantity, FooterKind::Sum},
                 {QStringLiteral("合计"), QStringLiteral("hj"), ColumnKind::Money, FooterKind::Sum}};
    t.rows = ReportRows(t.kinds());
    Rows r = db.query(QStringLiteral("select b.ckrq, a.spmc, a.pp, a.gg, a.jldw, b.jj, b.sl, b.hj "
                                     "from ckjl b join spb a on b.spbh = a.spbh where %1 order by b.ID")
                          .arg(where),
                      params);
    t.rows.reserve(r.count());
    while (r.next())
        t.rows.append({r.dateTime(0), r.text(1), r.text(2), r.text(3), r.text(4), dec(r.decimal(5)), dec(r.decimal(6)), dec(r.decimal(7))});
    return t;
}

QList<IssueListEntry> documents(Database &db, const DayPeriod &period, std::optional<IssueKind> kind)
{
    // The period is the half-open range from midnight of its first day up to, but not including,
    // midnight of period.until().
    Params p{{"a", QDateTime(period.first, QTime(0, 0))}, {"b", QDateTime(period.until(), QTime(0, 0))}};
    QString sql = QStringLiteral("select ckdh, ysdh, lhbm, bz, ckfl from ckzb where ckrq >= :a and ckrq < :b");
    // Without a kind, stock-outs and returns are both listed.
    if (kind) {
        sql += QStringLiteral(" and ckfl = :k");
        p.append({QStringLiteral("k"), kindCode(*kind)});
    }
    Rows r = db.query(sql + QStringLiteral(" order by ID"), p);
    QList<IssueListEntry> out;
    out.reserve(r.count());
    while (r.next())
        out.append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4) == QLatin1String("2") ? IssueKind::Return : IssueKind::StockOut});
    return out;
}

} // namespace cy::issuework
