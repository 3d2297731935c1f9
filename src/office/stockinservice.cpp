/*
 * Runs the stock-in work. Each operator builds working lines in sprk_tmp, copied from the goods in
 * spb at a price. save turns them into one document: stock received through StockLedger, lines in
 * rkjl, the header in rkzb, a row in wlzmb and, when unpaid, a payable in yfhzb, after which the
 * working lines are removed. A stored document can be deleted or modified only while its stored
 * columns still match what the editor loaded, and the payable is corrected by the difference.
 * Every method but insertLine and stored starts with requireRight; those two run inside callers
 * that already checked.
 */
#include "stockinservice.h"

#include "warehouselists.h"
#include "reportreading.h"

#include "stockledger.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

namespace cy {

namespace {

// Money and quantities are bound as Decimal variants.
QVariant dec(Decimal d)
{
    return QVariant::fromValue(d);
}

using warehouselists::containing;

// A quantity typed into 入库数量 or 批量数值: a whole number above 0.
qint64 typedQuantity(const QString &typed)
{
    const QString t = typed.trimmed();
    const std::optional<Decimal> q = Decimal::parse(t);
    if (t.isEmpty() || !q)
        throw FieldError(QStringLiteral("数量不能为空。"), QStringLiteral("quantity"));
    // Decimal keeps raw as units times Decimal::Scale. "3" gives 3 × Scale and passes as 3. "2.5"
    // leaves a remainder and is refused, as are "0", negatives and anything above 999999999.
    if (q->raw() <= 0 || q->raw() % Decimal::Scale != 0 || q->raw() / Decimal::Scale > 999999999)
        throw FieldError(StockInService::wholeQuantity(), QStringLiteral("quantity"));
    return q->raw() / Decimal::Scale;
}

// A line with no operator (czy null) is shown to every operator, and anyone may delete it,
// alongside each operator's own lines.
const QString kWorkLines = QStringLiteral("select ID, spbh, spflbh, spmc, spjp, pp, gg, jldw, jj, rksl, hj from sprk_tmp "
                                          "where czy = :op or czy is null order by ID");

QList<StockInWorkLine> readWorkLines(Database &db, const QString &op)
{
    QList<StockInWorkLine> out;
    Rows r = db.query(kWorkLines, {{"op", op}});
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.text(7),
                    r.decimal(8), Rows::toInt64(r.value(9)), r.decimal(10)});
    return out;
}

// The stored columns of two documents agree: what the editor loaded is still what is stored.
bool sameStored(const StockInDocument &a, const StockInDocument &b)
{
    // Only stored columns are compared: total, date and time, warehouse and, line by line in
    // order, goods, category, price, quantity and amount. The names and brands joined from spb are
    // not compared.
    if (a.total != b.total || a.date != b.date || a.warehouse != b.warehouse || a.lines.size() != b.lines.size())
        return false;
    for (qsizetype i = 0; i < a.lines.size(); ++i) {
        const StockInLine &x = a.lines.at(i);
        const StockInLine &y = b.lines.at(i);
        if (x.goods != y.goods || x.category != y.category || x.price != y.price || x.quantity != y.quantity
            || x.amount != y.amount)
            return false;
    }
    return true;
}

// Every line takes the document's warehouse.
QList<StockLine> stockLines(const QString &warehouse, const QList<StockInLine> &lines)
{
    QList<StockLine> out;
    for (const StockInLine &l : lines)
        out.append({warehouse, l.goods, l.category, l.unit, l.price, l.quantity, l.amount});
    return out;
}

// Rows are typed from the columns' kinds, so columns are set first.
ReportTable made(const QString &dataSet, const QList<ReportColumn> &columns)
{
    ReportTable t;
    t.dataSet = dataSet;
    t.columns = columns;
    t.rows = ReportRows(t.kinds());
    return t;
}

// Reads straight from the engine's text of each value into the report's compact rows (no variant
// per value: a month of lines loads in about the time the engine takes), in the order of the ID
// given as the last column.
void readRows(Database &db, const QString &sql, const Params &params, ReportTable &t)
{
    // The ID sits one past the report columns: with ten columns it is column 10. It is read as an
    // integer when the engine has one, otherwise parsed from its text. The rows are sorted by
    // these IDs at the end, so the SQL needs no order by.
    const QList<ColumnKind> kinds = t.kinds();
    t.rows = ReportRows(kinds);
    ReportRows &rows = t.rows;
    std::vector<std::int64_t> ids;
    const int idColumn = int(kinds.size());
    db.eachRow(sql, params, [&](const Database::TextRow &r) {
        qint64 n = 0;
        ids.push_back(r.integer(idColumn, &n) ? n : ReportRows::parseNumber(r.bytes(idColumn)));
        appendReportRow(rows, kinds, r);
    });
    rows.orderBy(ids);
}

// The lines of the first tab: one query over rkjl and the goods.
ReportTable lineTable(Database &db, const QString &where, const Params &params)
{
    ReportTable t = made(QStringLiteral("rkjl"), {{QStringLiteral("入库日期"), QStringLiteral("rkrq"), ColumnKind::DateTime, FooterKind::Label},
                                                  {QStringLiteral("货品编号"), QStringLiteral("spbh"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("货品名称"), QStringLiteral("spmc"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("品牌"), QStringLiteral("pp"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("颜色"), QStringLiteral("gg"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("单位"), QStringLiteral("jldw"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("进价"), QStringLiteral("jj"), ColumnKind::Money, FooterKind::None},
                                                  {QStringLiteral("数量"), QStringLiteral("sl"), ColumnKind::Quantity, FooterKind::Sum},
                                                  {QStringLiteral("合计"), QStringLiteral("hj"), ColumnKind::Money, FooterKind::Sum},
                                                  {QStringLiteral("备注"), QStringLiteral("bz"), ColumnKind::Text, FooterKind::None}});
    // The inner join on spb leaves out lines whose goods no longer exist; b.ID trails the report
    // columns for readRows.
    readRows(db,
             QStringLiteral("select b.rkrq, a.spbh, a.spmc, a.pp, a.gg, a.jldw, b.jj, b.sl, b.hj, a.bz, b.ID "
                            "from rkjl b join spb a on a.spbh = b.spbh where %1")
                 .arg(where),
             params, t);
    return t;
}

} // namespace

void StockInService::requireRight() const
{
    // With no session, as on the command line, the right is not checked and op() gives an empty
    // operator.
    if (m_session)
        RightsStore(m_db).require(m_session->op().number, rights::StockIn);
}

QString StockInService::op() const
{
    return m_session ? m_session->op().number : QString();
}

QString StockInService::previewNumber() const
{
    requireRight();
    // Only a preview: the number is not reserved. save draws its own inside the transaction, and
    // that number may differ when another save came first.
    return Numbering(m_db, m_clock).nextStockInNumber(op());
}

QStringList StockInService::warehouseNames() const
{
    requireRight();
    QStringList out;
    Rows r = m_db.query(QStringLiteral("select ckmc from ckb order by ID"));
    while (r.next())
        out << r.text(0);
    return out;
}

namespace {

const QString kGoods = QStringLiteral("select spbh, spflbh, spmc, spjp, pp, gg, jldw, jj, cd, hw, bz from spb");

QList<GoodsRecord> readGoods(Database &db, const QString &sql, const Params &params = {})
{
    QList<GoodsRecord> out;
    Rows r = db.query(sql, params);
    out.reserve(r.count());
    while (r.next())
        out.append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.decimal(7), r.text(8),
                    r.text(9), r.text(10)});
    return out;
}

} // namespace

namespace {

using warehouselists::choices;

} // namespace

StockInService::Choices StockInService::warehouseChoices() const
{
    requireRight();
    return warehouselists::warehouses(m_db);
}

StockInService::Choices StockInService::supplierChoices() const
{
    requireRight();
    return choices(m_db, QStringLiteral("select ghsbh, ghsmc from ghs order by ID"));
}

StockInService::Choices StockInService::operatorChoices() const
{
    requireRight();
    return warehouselists::operators(m_db);
}

QStringList StockInService::brands() const
{
    requireRight();
    return warehouselists::brands(m_db);
}

QList<GoodsRecord> StockInService::goods() const
{
    requireRight();
    return readGoods(m_db, kGoods + QStringLiteral(" order by spbh"));
}

QList<GoodsRecord> StockInService::goodsOfCategories(const QList<qint64> &categories) const
{
    requireRight();
    // An empty selection returns nothing without a query.
    if (categories.isEmpty())
        return {};
    QStringList names;
    Params params;
    for (qint64 id : categories) {
        // The name index is taken before the append, so name and parameter share it. Categories
        // {4, 7} become :c0 and :c1, bound to the texts "4" and "7".
        names << QStringLiteral(":c%1").arg(params.size());
        params.append({QStringLiteral("c%1").arg(params.size()), QString::number(id)});
    }
    return readGoods(m_db, kGoods + QStringLiteral(" where spflbh in (%1) order by spbh").arg(names.join(QStringLiteral(", "))), params);
}

QList<GoodsRecord> StockInService::searchGoods(GoodsBy by, const QString &keyword) const
{
    requireRight();
    // A keyword that schema::searchable rejects gives an empty list.
    if (!schema::searchable(keyword))
        return {};
    // Indexed by the int value of GoodsBy, so this order must follow the enum's.
    static const char *const columns[] = {"spjp", "spbh", "spmc", "gg", "pp"};
    // containing wraps the keyword for a like match, with backslash as the escape.
    return readGoods(m_db, kGoods + QStringLiteral(" where %1 like :k escape '\\' order by spbh").arg(QLatin1String(columns[int(by)])),
                     {{"k", containing(keyword)}});
}

QList<StockInWorkLine> StockInService::workingLines() const
{
    requireRight();
    return readWorkLines(m_db, op());
}

void StockInService::insertLine(const QString &goods, Decimal price, qint64 quantity)
{
    // A price of 12.50 at quantity 4 gives an amount of 50.00.
    const Decimal amount = price * Decimal::fromUnits(quantity);
    // Copies the goods' own columns from spb along with the given price, quantity and operator. A
    // goods code with no spb row inserts nothing, and that is refused.
    const int added = m_db.exec(QStringLiteral("insert into sprk_tmp (spbh, spflbh, spmc, spjp, pp, gg, jldw, jj, rksl, hj, czy) "
                                               "select spbh, spflbh, spmc, spjp, pp, gg, jldw, :jj, :sl, :hj, :op from spb where spbh = :g"),
                                {{"jj", dec(price)}, {"sl", quantity}, {"hj", dec(amount)}, {"op", op()}, {"g", goods}});
    if (added != 1)
        throw UserError(QStringLiteral("请选择货品信息。"));
}

void StockInService::addLine(const QString &goods, const QString &price, const QString &quantity)
{
    requireRight();
    const QString g = goods.trimmed();
    // "-" counts as no goods chosen.
    if (g.isEmpty() || g == QLatin1String("-"))
        throw UserError(QStringLiteral("请选择货品信息。"));
    const std::optional<Decimal> p = Decimal::parse(price.trimmed());
    // A zero price is accepted; a negative or unparsable one is refused on field price.
    if (!p || p->isNegative())
        throw FieldError(QStringLiteral("进价不能为空。"), QStringLiteral("price"));
    const qint64 q = typedQuantity(quantity);
    m_db.transaction([&] { insertLine(g, *p, q); });
}

void StockInService::addLines(const QStringList &goods, const QString &quantity)
{
    requireRight();
    if (goods.isEmpty())
        throw UserError(QStringLiteral("请先查询后再批量导入。"));
    // The quantity is checked once and used for every goods, and each line takes the goods' stored
    // price. The single transaction keeps all of the inserted lines or none.
    const qint64 q = typedQuantity(quantity);
    m_db.transaction([&] {
        for (const QString &g : goods) {
            const QVariant price = m_db.scalar(QStringLiteral("select jj from spb where spbh = :g"), {{"g", g}});
            // Goods deleted since the list was read are left out.
            if (price.isValid())
                insertLine(g, Rows::toDecimal(price), q);
        }
    });
}

void StockInService::deleteLine(qint64 id)
{
    requireRight();
    // Matches only the operator's own or unowned lines. Another operator's ID deletes nothing and
    // raises no error.
    m_db.exec(QStringLiteral("delete from sprk_tmp where ID = :id and (czy = :op or czy is null)"), {{"id", id}, {"op", op()}});
}

QString StockInService::save(const StockInHeader &h)
{
    // Refusals before the transaction come in this order: supplier, number, warehouse, handler,
    // then the widths of source and remark. The header's number is only checked for presence; the
    // stored number is drawn anew.
    requireRight();
    const QString supplierName = h.supplier.trimmed();
    if (supplierName.isEmpty())
        throw FieldError(QStringLiteral("供货商名称不能为空。"), QStringLiteral("supplier"));
    if (h.number.trimmed().isEmpty())
        throw FieldError(QStringLiteral("入库单号不能为空。"), QStringLiteral("number"));
    // The warehouse name is used untrimmed, here and in the lookup.
    if (h.warehouse.isEmpty())
        throw FieldError(QStringLiteral("仓库名称不能为空。"), QStringLiteral("warehouse"));
    const QString handlerName = h.handler.trimmed();
    if (handlerName.isEmpty())
        throw FieldError(QStringLiteral("经办人不能为空。"), QStringLiteral("handler"));
    const QString source = h.sourceNumber.trimmed();
    const QString remark = h.remark.trimmed();
    schema::checkText(QStringLiteral("原始单号"), source, QStringLiteral("rkzb"), QStringLiteral("ysdh"));
    schema::checkText(QStringLiteral("备注"), remark, QStringLiteral("rkzb"), QStringLiteral("bz"));
    const QString me = op();
    // The document gets the chosen date, or today when none is valid, with the current time of
    // day.
    const QDateTime when(h.date.isValid() ? h.date : m_clock.today(), m_clock.now().time());
    return m_db.transaction([&] {
        // Read inside the transaction. Unowned lines are taken into this document along with the
        // operator's own.
        const QList<StockInWorkLine> work = readWorkLines(m_db, me);
        if (work.isEmpty())
            throw UserError(QStringLiteral("请选择货品信息。"));
        // Strict lookups turn names into codes; an empty result means the row no longer exists.
        const Lookups look = Lookups::strictly(m_db);
        const QString supplier = look.supplierCodeByName(supplierName);
        if (supplier.isEmpty())
            throw FieldError(QStringLiteral("该供货商已不存在，请重新选择。"), QStringLiteral("supplier"));
        const QString warehouse = look.warehouseCodeByName(h.warehouse);
        if (warehouse.isEmpty())
            throw FieldError(QStringLiteral("该仓库已不存在，请重新选择。"), QStringLiteral("warehouse"));
        const std::optional<QString> handler = look.operatorNumberByName(handlerName);
        if (!handler || handler->isEmpty())
            throw FieldError(QStringLiteral("该经办人已不存在，请重新选择。"), QStringLiteral("handler"));
        const QString number = Numbering(m_db, m_clock).nextStockInNumber(me);

        QList<StockLine> lines;
        Decimal sum;
        for (const StockInWorkLine &w : work) {
            lines.append({warehouse, w.goods, w.category, w.unit, w.price, Decimal::fromUnits(w.quantity), w.amount});
            sum += w.amount;
        }
        // Stock is received before any document row is written. The lines keep their own amounts,
        // while the header total is their sum rounded to fen.
        StockLedger(m_db).receive(lines);
        for (const StockInWorkLine &w : work)
            m_db.exec(QStringLiteral("insert into rkjl (rkdh, ysdh, rkrq, spbh, spfl, jj, sl, hj) values (:a, :b, :c, :d, :e, :f, :g, :h)"),
                      {{"a", number},
                       {"b", source},
                       {"c", when},
                       {"d", w.goods},
                       {"e", w.category},
                       {"f", dec(w.price)},
                       {"g", dec(Decimal::fromUnits(w.quantity))},
                       {"h", dec(w.amount)}});
        const Decimal total = sum.roundedToFen();
        m_db.exec(QStringLiteral("insert into rkzb (rkdh, ysdh, rkrq, rkzje, ck, ghs, jszt, jbr, cgy, bz) "
                                 "values (:a, :b, :c, :d, :e, :f, :g, :h, :i, :j)"),
                  {{"a", number},
                   {"b", source},
                   {"c", when},
                   {"d", dec(total)},
                   {"e", warehouse},
                   {"f", supplier},
                   {"g", h.paid},
                   {"h", *handler},
                   {"i", me},
                   {"j", remark}});
        // cgxm gets the warehouse name as typed, not its code.
        m_db.exec(QStringLiteral("insert into wlzmb (ghsbh, yfk, cgxm, jbr, bz) values (:a, :b, :c, :d, :e)"),
                  {{"a", supplier}, {"b", dec(total)}, {"c", h.warehouse}, {"d", *handler}, {"e", remark}});
        // An unpaid document raises the supplier's debt by its total; a paid one adds nothing to
        // yfhzb.
        if (!h.paid)
            m_db.exec(QStringLiteral("insert into yfhzb (fsrq, khmc, rkdh, ysdh, zje, zy, jbr, czr) "
                                     "values (:a, :b, :c, :d, :e, :f, :g, :h)"),
                      {{"a", when.date()},
                       {"b", supplier},
                       {"c", number},
                       {"d", source},
                       {"e", dec(total)},
                       {"f", remark},
                       {"g", *handler},
                       {"h", me}});
        QStringList ids;
        Params params;
        for (const StockInWorkLine &w : work) {
            ids << QStringLiteral(":i%1").arg(params.size());
            params.append({QStringLiteral("i%1").arg(params.size()), w.id});
        }
        // Removes only the IDs read above, so the working list is emptied of exactly what this
        // document took.
        m_db.exec(QStringLiteral("delete from sprk_tmp where ID in (%1)").arg(ids.join(QStringLiteral(", "))), params);
        return number;
    });
}

std::optional<StockInDocument> StockInService::stored(const QString &number) const
{
    // Has no right check of its own: loadDocument checks first, and delete and modify call this
    // inside their transaction to re-read the current state. A missing header gives nullopt.
    Rows h = m_db.query(QStringLiteral("select rkdh, ysdh, rkrq, ck, rkzje, ghs, jszt, jbr, cgy, bz from rkzb where rkdh = :n"),
                        {{"n", number}});
    if (!h.first())
        return std::nullopt;
    StockInDocument d{h.text(0), h.text(1), h.dateTime(2), h.text(3), h.decimal(4), h.text(5), h.toBool(6), h.text(7), h.text(8),
                      h.text(9), {}};
    // The left join keeps lines whose goods were deleted; their names then come back empty.
    Rows r = m_db.query(QStringLiteral("select a.spbh, b.spmc, b.spjp, b.pp, b.gg, b.jldw, a.spfl, a.jj, a.sl, a.hj "
                                       "from rkjl a left join spb b on a.spbh = b.spbh where a.rkdh = :n order by a.ID"),
                        {{"n", number}});
    while (r.next())
        d.lines.append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.decimal(7), r.decimal(8),
                        r.decimal(9)});
    return d;
}

std::optional<StockInDocument> StockInService::loadDocument(const QString &number) const
{
    requireRight();
    return stored(number);
}

void StockInService::deleteDocument(const StockInDocument &loaded)
{
    requireRight();
    const QString me = op();
    m_db.transaction([&] {
        const std::optional<StockInDocument> now = stored(loaded.number);
        // Refused when the document is gone or any compared column differs from what the editor
        // loaded.
        if (!now || !sameStored(*now, loaded))
            throw UserError(changedMeanwhile());
        // The header delete is also matched on the total and must remove exactly one row.
        if (m_db.exec(QStringLiteral("delete from rkzb where rkdh = :n and rkzje = :t"), {{"n", now->number}, {"t", dec(now->total)}}) != 1)
            throw UserError(changedMeanwhile());
        m_db.exec(QStringLiteral("delete from rkjl where rkdh = :n"), {{"n", now->number}});
        StockLedger(m_db).reverseReceipt(stockLines(now->warehouse, now->lines));
        // The debt of an unpaid document is taken back by a negative row dated today: a total of
        // 250.00 adds −250.00 under the fixed summary.
        if (!now->paid)
            m_db.exec(QStringLiteral("insert into yfhzb (fsrq, khmc, rkdh, ysdh, zje, zy, jbr, czr) "
                                     "values (:a, :b, :c, :d, :e, :f, :g, :h)"),
                      {{"a", m_clock.today()},
                       {"b", now->supplier},
                       {"c", now->number},
                       {"d", now->sourceNumber},
                       {"e", dec(-now->total)},
                       {"f", QStringLiteral("未结算入库单删除")},
                       {"g", now->handler},
                       {"h", me}});
    });
}

void StockInService::modifyDocument(const StockInDocument &loaded, const QDate &date, const QString &total,
                                    const QList<StockInLine> &edited)
{
    requireRight();
    // Every line must have goods, name, brand, spec, unit and category filled in.
    if (edited.isEmpty())
        throw UserError(QStringLiteral("请输入完整的信息。"));
    QList<StockInLine> lines;
    for (StockInLine l : edited) {
        for (const QString &cell : {l.goods, l.name, l.brand, l.spec, l.unit, l.category})
            if (cell.trimmed().isEmpty())
                throw UserError(QStringLiteral("请输入完整的信息。"));
        // The amount is always recomputed as price times quantity, whatever amount the editor
        // sent.
        l.amount = l.price * l.quantity;
        lines.append(l);
    }
    // The new total is the typed figure, stored as given and not compared with the lines' sum.
    const std::optional<Decimal> newTotal = Decimal::parse(total.trimmed());
    if (!newTotal)
        throw FieldError(QStringLiteral("合计不能为空。"), QStringLiteral("total"));
    const QString me = op();
    m_db.transaction([&] {
        const std::optional<StockInDocument> now = stored(loaded.number);
        if (!now || !sameStored(*now, loaded))
            throw UserError(changedMeanwhile());
        // A new date keeps the stored time of day; an invalid date keeps the stored date.
        const QDateTime when(date.isValid() ? date : now->date.date(), now->date.time());
        // Matched on the old total as well, and exactly one header row must change.
        if (m_db.exec(QStringLiteral("update rkzb set rkrq = :d, rkzje = :t where rkdh = :n and rkzje = :old"),
                      {{"d", when}, {"t", dec(*newTotal)}, {"n", now->number}, {"old", dec(now->total)}})
            != 1)
            throw UserError(changedMeanwhile());
        m_db.exec(QStringLiteral("delete from rkjl where rkdh = :n"), {{"n", now->number}});
        StockLedger ledger(m_db);
        const QList<StockLine> oldLines = stockLines(now->warehouse, now->lines);
        const QList<StockLine> newLines = stockLines(now->warehouse, lines);
        // Both the old and the new lines' stock rows are locked first. Then the old receipt is
        // reversed with Price::Keep and the new lines are received with averaging.
        ledger.lock(oldLines + newLines);
        ledger.reverseReceipt(oldLines, StockLedger::Price::Keep);
        ledger.receiveAveraged(newLines);
        for (const StockInLine &l : lines)
            m_db.exec(QStringLiteral("insert into rkjl (rkdh, ysdh, rkrq, spbh, spfl, jj, sl, hj) values (:a, :b, :c, :d, :e, :f, :g, :h)"),
                      {{"a", now->number},
                       {"b", now->sourceNumber},
                       {"c", when},
                       {"d", l.goods},
                       {"e", l.category},
                       {"f", dec(l.price)},
                       {"g", dec(l.quantity)},
                       {"h", dec(l.amount)}});
        // Only the difference goes to yfhzb, and only when the document is unpaid and its total
        // changed: 250.00 to 280.00 adds 30.00.
        if (!now->paid && *newTotal != now->total)
            m_db.exec(QStringLiteral("insert into yfhzb (fsrq, khmc, rkdh, ysdh, zje, zy, jbr, czr) "
                                     "values (:a, :b, :c, :d, :e, :f, :g, :h)"),
                      {{"a", m_clock.today()},
                       {"b", now->supplier},
                       {"c", now->number},
                       {"d", now->sourceNumber},
                       {"e", dec(*newTotal - now->total)},
                       {"f", QStringLiteral("入库单修改")},
                       {"g", now->handler},
                       {"h", me}});
    });
}

QList<StockInListEntry> StockInService::documents(const DayPeriod &period) const
{
    requireRight();
    QList<StockInListEntry> out;
    // Covers whole days, from midnight of period.first up to midnight of period.until(). The
    // supplier's name and phone come from a left join and may be empty.
    Rows r = m_db.query(QStringLiteral("select a.rkdh, a.ysdh, a.ghs, a.jszt, a.jbr, a.cgy, b.ghsmc, b.lxdh, a.bz "
                                       "from rkzb a left join ghs b on a.ghs = b.ghsbh where a.rkrq >= :a and a.rkrq < :b order by a.ID"),
                        {{"a", QDateTime(period.first, QTime(0, 0))}, {"b", QDateTime(period.until(), QTime(0, 0))}});
    out.reserve(r.count());
    while (r.next())
        out.append({r.text(0), r.text(1), r.text(2), r.toBool(3), r.text(4), r.text(5), r.text(6), r.text(7), r.text(8)});
    return out;
}

ReportTable StockInService::lines(const DayPeriod &period) const
{
    requireRight();
    // The same half-open range of whole days as documents, applied to each line's own rkrq.
    return lineTable(m_db, QStringLiteral("b.rkrq >= :a and b.rkrq < :b"),
                     {{"a", QDateTime(period.first, QTime(0, 0))}, {"b", QDateTime(period.until(), QTime(0, 0))}});
}

ReportTable StockInService::documentLines(const QString &number) const
{
    requireRight();
    return lineTable(m_db, QStringLiteral("b.rkdh = :n"), {{"n", number}});
}

ReportTable StockInService::details(const DayPeriod &period, const StockInConditions &c) const
{
    requireRight();
    ReportTable t = made(QStringLiteral("rkjl"), {{QStringLiteral("入库单号"), QStringLiteral("rkdh"), ColumnKind::Text, FooterKind::Label},
                                                  {QStringLiteral("入库日期"), QStringLiteral("rkrq"), ColumnKind::DateTime, FooterKind::None},
                                                  {QStringLiteral("货品编号"), QStringLiteral("spbh"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("货品名称"), QStringLiteral("spmc"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("品牌"), QStringLiteral("pp"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("颜色"), QStringLiteral("gg"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("单位"), QStringLiteral("jldw"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("进价"), QStringLiteral("jj"), ColumnKind::Money, FooterKind::None},
                                                  {QStringLiteral("数量"), QStringLiteral("sl"), ColumnKind::Quantity, FooterKind::Sum},
                                                  {QStringLiteral("合计"), QStringLiteral("hj"), ColumnKind::Money, FooterKind::Sum},
                                                  {QStringLiteral("仓库"), QStringLiteral("ckmc"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("原始单号"), QStringLiteral("ysdh"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("供货商"), QStringLiteral("ghsmc"), ColumnKind::Text, FooterKind::None}});
    // The inner joins leave out lines whose goods, header, warehouse or supplier are gone; a.ID
    // trails the report columns for readRows.
    QString sql = QStringLiteral("select a.rkdh, a.rkrq, b.spbh, b.spmc, b.pp, b.gg, b.jldw, a.jj, a.sl, a.hj, d.ckmc, a.ysdh, e.ghsmc, a.ID "
                                 "from rkjl a join spb b on a.spbh = b.spbh join rkzb c on a.rkdh = c.rkdh "
                                 "join ckb d on c.ck = d.ckbh join ghs e on c.ghs = e.ghsbh "
                                 "where a.rkrq >= :from and a.rkrq < :until");
    Params p{{"from", QDateTime(period.first, QTime(0, 0))}, {"until", QDateTime(period.until(), QTime(0, 0))}};
    // Each set condition is appended with a :? marker, its value bound under c plus the next
    // index, and the marker renamed to that name. from and until hold indexes 0 and 1, so with
    // category and brand both set these become :c2 and :c3. An unset condition adds nothing.
    const auto add = [&](const std::optional<QString> &value, const char *condition, bool like) {
        if (!value)
            return;
        sql += QLatin1String(condition);
        // Like conditions match the value anywhere in the column, through containing.
        p.append({QStringLiteral("c%1").arg(p.size()), like ? containing(*value) : *value});
        sql.replace(QStringLiteral(":?"), QStringLiteral(":c%1").arg(p.size() - 1));
    };
    add(c.category, " and a.spfl = :?", false);
    add(c.brand, " and b.pp = :?", false);
    add(c.warehouse, " and c.ck = :?", false);
    add(c.handler, " and c.jbr = :?", false);
    add(c.supplier, " and c.ghs = :?", false);
    add(c.keeper, " and c.cgy like :? escape '\\'", true);
    add(c.name, " and b.spmc like :? escape '\\'", true);
    add(c.goods, " and a.spbh like :? escape '\\'", true);
    readRows(m_db, sql, p, t);
    return t;
}

ReportTable StockInService::voucher(const QString &number) const
{
    requireRight();
    // Each row repeats the header fields (handler, total, maker, supplier, source number,
    // warehouse) beside its line, and only the quantity and the subtotal are summed.
    ReportTable t = made(QStringLiteral("rkjl"), {{QStringLiteral("入库单号"), QStringLiteral("rkdh"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("入库日期"), QStringLiteral("rkrq"), ColumnKind::DateTime, FooterKind::None},
                                                  {QStringLiteral("货品编号"), QStringLiteral("spbh"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("货品名称"), QStringLiteral("spmc"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("品牌"), QStringLiteral("pp"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("规格"), QStringLiteral("gg"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("单位"), QStringLiteral("jldw"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("进价"), QStringLiteral("jj"), ColumnKind::Money, FooterKind::None},
                                                  {QStringLiteral("入库数量"), QStringLiteral("sl"), ColumnKind::Quantity, FooterKind::Sum},
                                                  {QStringLiteral("小计"), QStringLiteral("hj"), ColumnKind::Money, FooterKind::Sum},
                                                  {QStringLiteral("备注"), QStringLiteral("bz"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("经办人"), QStringLiteral("czyxm"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("合计"), QStringLiteral("rkzje"), ColumnKind::Money, FooterKind::None},
                                                  {QStringLiteral("制单"), QStringLiteral("cgy"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("供货客户"), QStringLiteral("ghsmc"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("原始单号"), QStringLiteral("ysdh"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("接收仓库"), QStringLiteral("ckmc"), ColumnKind::Text, FooterKind::None}});
    // The left joins keep every line even when its goods, handler, supplier or warehouse row is
    // gone; those names then come back empty. The handler's name comes from yhb by z.jbr.
    Rows r = m_db.query(QStringLiteral("select a.rkdh, a.rkrq, a.spbh, b.spmc, b.pp, b.gg, b.jldw, a.jj, a.sl, a.hj, b.bz, y.czyxm, "
                                       "z.rkzje, z.cgy, g.ghsmc, z.ysdh, d.ckmc from rkjl a join rkzb z on a.rkdh = z.rkdh "
                                       "left join spb b on a.spbh = b.spbh left join yhb y on z.jbr = y.BH "
                                       "left join ghs g on z.ghs = g.ghsbh left join ckb d on z.ck = d.ckbh "
                                       "where a.rkdh = :n order by a.ID"),
                        {{"n", number}});
    t.rows.reserve(r.count());
    while (r.next())
        t.rows.append({r.text(0), r.dateTime(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), dec(r.decimal(7)),
                       dec(r.decimal(8)), dec(r.decimal(9)), r.text(10), r.text(11), dec(r.decimal(12)), r.text(13), r.text(14),
                       r.text(15), r.text(16)});
    return t;
}

} // namespace cy
