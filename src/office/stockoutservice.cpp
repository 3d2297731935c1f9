/*
 * Serves the stock-out screens. A per-operator working list of picked lines lives in ckjl_tmp and
 * is saved as a stock-out (ckzb header plus ckjl lines) while the stock is issued; stored
 * stock-outs and supplier returns can be loaded, checked, deleted and modified. Each entry first
 * checks the operator's right when a session exists, and returns need the supplier-returns right.
 * Changes run in one transaction: the stored document is read again and compared with the loaded
 * one, and the header is deleted or updated only while its number, kind and total still match.
 * Only then are the lines rewritten and the stock moved through StockLedger, with thzb, cgth and
 * the payable rows in yfhzb kept in step for returns.
 */
#include "stockoutservice.h"

#include "warehouselists.h"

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

// The working table name passed to every issuework call here.
const QString kWork = QStringLiteral("ckjl_tmp");

QVariant dec(Decimal d)
{
    return QVariant::fromValue(d);
}

using warehouselists::containing;

using warehouselists::choices;

// The supplier of a stored return: its thzb row's, or for a return without one the supplier of
// the name stored in ckzb.
QString returnSupplier(Database &db, const IssueDocument &d)
{
    const QVariant ghs = db.scalar(QStringLiteral("select ghs from thzb where thdh = :n"), {{"n", d.number}});
    // A null or empty ghs falls back to the supplier code found by the party name.
    if (ghs.isValid() && !ghs.toString().isEmpty())
        return ghs.toString();
    return Lookups::strictly(db).supplierCodeByName(d.party);
}

// All lines go to ckjl with the document's kind code and the caller's timestamp. A return also
// copies them to cgth.
void insertLines(Database &db, const IssueDocument &d, const QDateTime &when, const QList<IssueLine> &lines)
{
    for (const IssueLine &l : lines)
        db.exec(QStringLiteral("insert into ckjl (ckdh, ysdh, ckrq, spbh, spfl, jj, sl, hj, ckfl, ssck) "
                               "values (:a, :b, :c, :d, :e, :f, :g, :h, :i, :j)"),
                {{"a", d.number},
                 {"b", d.sourceNumber},
                 {"c", when},
                 {"d", l.goods},
                 {"e", l.category},
                 {"f", dec(l.price)},
                 {"g", dec(l.quantity)},
                 {"h", dec(l.amount)},
                 {"i", issuework::kindCode(d.kind)},
                 {"j", l.warehouse}});
    if (d.kind != IssueKind::Return)
        return;
    for (const IssueLine &l : lines)
        db.exec(QStringLiteral("insert into cgth (thdh, ysdh, thrq, spbh, spfl, jj, sl, hj) values (:a, :b, :c, :d, :e, :f, :g, :h)"),
                {{"a", d.number},
                 {"b", d.sourceNumber},
                 {"c", when},
                 {"d", l.goods},
                 {"e", l.category},
                 {"f", dec(l.price)},
                 {"g", dec(l.quantity)},
                 {"h", dec(l.amount)}});
}

// Writes one yfhzb row; the caller picks the amount. A deletion passes the whole total, and a
// modification passes old minus new, so 100 to 80 writes 20.
void payable(Database &db, const QDate &date, const QString &supplier, const IssueDocument &d, Decimal amount, const QString &summary,
             const QString &op)
{
    db.exec(QStringLiteral("insert into yfhzb (fsrq, khmc, rkdh, ysdh, zje, zy, jbr, czr) values (:a, :b, :c, :d, :e, :f, :g, :h)"),
            {{"a", date},
             {"b", supplier},
             {"c", d.number},
             {"d", d.sourceNumber},
             {"e", dec(amount)},
             {"f", summary},
             {"g", d.receiver},
             {"h", op}});
}

} // namespace

void StockOutService::requireRight() const
{
    // Without a session, no right is checked.
    if (m_session)
        RightsStore(m_db).require(m_session->op().number, rights::StockOut);
}

void StockOutService::requireKind(IssueKind kind) const
{
    // A return needs SupplierReturns; every other kind needs StockOut.
    if (m_session)
        RightsStore(m_db).require(m_session->op().number, kind == IssueKind::Return ? rights::SupplierReturns : rights::StockOut);
}

QString StockOutService::op() const
{
    // Empty without a session, so the working lines and numbering are then looked up for an empty
    // operator.
    return m_session ? m_session->op().number : QString();
}

QString StockOutService::previewNumber() const
{
    requireRight();
    // save draws its number again inside its own transaction and returns that one, so this preview
    // is only what the next number would be now.
    return Numbering(m_db, m_clock).nextStockOutNumber(op());
}

QStringList StockOutService::departments() const
{
    requireRight();
    QStringList out;
    Rows r = m_db.query(QStringLiteral("select bmmc from zzbmb order by ID"));
    while (r.next())
        out << r.text(0);
    return out;
}

StockOutService::Choices StockOutService::departmentChoices() const
{
    requireRight();
    return choices(m_db, QStringLiteral("select bmmc, bmmc from zzbmb order by ID"));
}

StockOutService::Choices StockOutService::receiverChoices() const
{
    requireRight();
    return choices(m_db, QStringLiteral("select fwyxm, fwyxm from ygxx order by ID"));
}

StockOutService::Choices StockOutService::warehouseChoices() const
{
    requireRight();
    return warehouselists::warehouses(m_db);
}

StockOutService::Choices StockOutService::operatorChoices() const
{
    requireRight();
    return warehouselists::operators(m_db);
}

QStringList StockOutService::brands() const
{
    requireRight();
    return warehouselists::brands(m_db);
}

QList<IssueWorkLine> StockOutService::workingLines() const
{
    requireRight();
    return issuework::read(m_db, kWork, op());
}

void StockOutService::pickLine(const QString &warehouse, const QString &goods, const QString &quantity)
{
    requireRight();
    issuework::pick(m_db, kWork, op(), warehouse, goods, quantity);
}

void StockOutService::deleteLine(qint64 id)
{
    requireRight();
    issuework::remove(m_db, kWork, op(), id);
}

QString StockOutService::save(const StockOutHeader &h)
{
    requireRight();
    const QString department = h.department.trimmed();
    // Each missing field throws a FieldError naming the field, before any transaction starts.
    if (department.isEmpty())
        throw FieldError(QStringLiteral("部门名称不能为空。"), QStringLiteral("department"));
    if (h.number.trimmed().isEmpty())
        throw FieldError(QStringLiteral("出库单号不能为空。"), QStringLiteral("number"));
    const QString receiver = h.receiver.trimmed();
    if (receiver.isEmpty())
        throw FieldError(QStringLiteral("邻料人不能为空。"), QStringLiteral("receiver"));
    const QString source = h.sourceNumber.trimmed();
    const QString remark = h.remark.trimmed();
    schema::checkText(QStringLiteral("原始单号"), source, QStringLiteral("ckzb"), QStringLiteral("ysdh"));
    schema::checkText(QStringLiteral("备注"), remark, QStringLiteral("ckzb"), QStringLiteral("bz"));
    const QString me = op();
    // The date comes from the header or today, and the time is always now.
    const QDateTime when(h.date.isValid() ? h.date : m_clock.today(), m_clock.now().time());
    return m_db.transaction([&] {
        // The working lines are read inside the transaction, so the saved lines are those present
        // when it runs.
        const QList<IssueWorkLine> work = issuework::read(m_db, kWork, me);
        if (work.isEmpty())
            throw UserError(QStringLiteral("请选择货品信息。"));
        const QString number = Numbering(m_db, m_clock).nextStockOutNumber(me);
        // Issuing comes before any insert. A missing stock row throws here, and no line or header
        // row is written after it.
        StockLedger(m_db).issue(issuework::stockLines(work));
        // Stock-out lines and header carry the kind code "1" directly rather than going through
        // issuework::kindCode.
        for (const IssueWorkLine &w : work)
            m_db.exec(QStringLiteral("insert into ckjl (ckdh, ysdh, ckrq, spbh, spfl, jj, sl, hj, ckfl, ssck) "
                                     "values (:a, :b, :c, :d, :e, :f, :g, :h, :i, :j)"),
                      {{"a", number},
                       {"b", source},
                       {"c", when},
                       {"d", w.goods},
                       {"e", w.category},
                       {"f", dec(w.price)},
                       {"g", dec(Decimal::fromUnits(w.quantity))},
                       {"h", dec(w.amount)},
                       {"i", QStringLiteral("1")},
                       {"j", w.warehouse}});
        m_db.exec(QStringLiteral("insert into ckzb (ckdh, ysdh, ckrq, ckzje, lhbm, lhr, cgy, ckfl, bz) "
                                 "values (:a, :b, :c, :d, :e, :f, :g, :h, :i)"),
                  {{"a", number},
                   {"b", source},
                   {"c", when},
                   {"d", dec(issuework::total(work))},
                   {"e", department},
                   {"f", receiver},
                   {"g", me},
                   {"h", QStringLiteral("1")},
                   {"i", remark}});
        // Only the lines just saved are removed from the working list.
        issuework::removeSaved(m_db, kWork, work);
        return number;
    });
}

std::optional<IssueDocument> StockOutService::loadDocument(const QString &number) const
{
    std::optional<IssueDocument> d = issuework::stored(m_db, number);
    // A missing document is checked against the StockOut right and returned as nullopt.
    requireKind(d ? d->kind : IssueKind::StockOut);
    return d;
}

void StockOutService::checkStock(const IssueDocument &loaded, const QList<IssueLine> &lines, const QString &warehouse,
                                 const QString &goods) const
{
    requireKind(loaded.kind);
    const std::optional<StockRow> row = StockLedger(m_db).row(warehouse, goods);
    // A stock row gone is left alone by the modification, as a missing row is.
    if (!row)
        return;
    // Available = current stock + this goods' quantities in the stored document (they come back on
    // modification) − the edited quantities. Example: stock 3, stored 5 and edited 7 leave 1;
    // edited 9 leaves -1 and throws.
    Decimal left = row->quantity;
    // Uses the document as stored now, not the loaded copy.
    const std::optional<IssueDocument> now = issuework::stored(m_db, loaded.number);
    for (const IssueLine &l : now ? now->lines : QList<IssueLine>())
        if (l.warehouse == warehouse && l.goods == goods)
            left += l.quantity;
    for (const IssueLine &l : lines)
        if (l.warehouse == warehouse && l.goods == goods)
            left -= l.quantity;
    if (left.isNegative())
        throw FieldError(QStringLiteral("您输入的数量超出库存。"), QStringLiteral("quantity"));
}

void StockOutService::deleteDocument(const IssueDocument &loaded, const QDate &date)
{
    requireKind(loaded.kind);
    const QString me = op();
    m_db.transaction([&] {
        const std::optional<IssueDocument> now = issuework::stored(m_db, loaded.number);
        // The stored document must still match what the caller loaded; otherwise the change is
        // refused.
        if (!now || !issuework::same(*now, loaded))
            throw UserError(changedMeanwhile());
        // The delete is also guarded by number, kind and total. Any affected count other than 1
        // means the header changed and throws.
        if (m_db.exec(QStringLiteral("delete from ckzb where ckdh = :n and ckfl = :k and ckzje = :t"),
                      {{"n", now->number}, {"k", issuework::kindCode(now->kind)}, {"t", dec(now->total)}})
            != 1)
            throw UserError(changedMeanwhile());
        m_db.exec(QStringLiteral("delete from ckjl where ckdh = :n"), {{"n", now->number}});
        // The stock goes back for the stored lines, not the loaded ones.
        StockLedger(m_db).reverseIssue(issuework::stockLines(now->lines));
        if (now->kind != IssueKind::Return)
            return;
        // The supplier is found before thzb is deleted, since returnSupplier reads thzb.
        const QString supplier = returnSupplier(m_db, *now);
        m_db.exec(QStringLiteral("delete from thzb where thdh = :n"), {{"n", now->number}});
        m_db.exec(QStringLiteral("delete from cgth where thdh = :n"), {{"n", now->number}});
        // The payable entry carries the full total, dated by the argument or today.
        payable(m_db, date.isValid() ? date : m_clock.today(), supplier, *now, now->total, QStringLiteral("采购退货单删除"), me);
    });
}

void StockOutService::modifyDocument(const IssueDocument &loaded, const QDate &date, const QString &total, const QString &remark,
                                     const QList<IssueLine> &edited)
{
    requireKind(loaded.kind);
    if (edited.isEmpty())
        throw UserError(QStringLiteral("请输入完整的信息。"));
    QList<IssueLine> lines;
    for (IssueLine l : edited) {
        // Each of the seven text cells must be non-blank.
        for (const QString &cell : {l.goods, l.name, l.brand, l.spec, l.unit, l.category, l.warehouse})
            if (cell.trimmed().isEmpty())
                throw UserError(QStringLiteral("请输入完整的信息。"));
        // The amount is recomputed as price × quantity, replacing whatever the caller passed.
        l.amount = l.price * l.quantity;
        lines.append(l);
    }
    // The header total is stored as entered, and only needs to parse.
    const std::optional<Decimal> newTotal = Decimal::parse(total.trimmed());
    if (!newTotal)
        throw FieldError(QStringLiteral("合计不能为空。"), QStringLiteral("total"));
    const QString bz = remark.trimmed();
    schema::checkText(QStringLiteral("备注"), bz, QStringLiteral("ckzb"), QStringLiteral("bz"));
    const QString me = op();
    m_db.transaction([&] {
        const std::optional<IssueDocument> now = issuework::stored(m_db, loaded.number);
        if (!now || !issuework::same(*now, loaded))
            throw UserError(changedMeanwhile());
        // Only the day can change; the time of day stays the stored one.
        const QDate day = date.isValid() ? date : now->date.date();
        const QDateTime when(day, now->date.time());
        // The update only applies while number, kind and old total still match, which catches a
        // concurrent change between the comparison and the write.
        if (m_db.exec(QStringLiteral("update ckzb set ckrq = :d, ckzje = :t, cgy = :op, bz = :bz "
                                     "where ckdh = :n and ckfl = :k and ckzje = :old"),
                      {{"d", when},
                       {"t", dec(*newTotal)},
                       {"op", me},
                       {"bz", bz},
                       {"n", now->number},
                       {"k", issuework::kindCode(now->kind)},
                       {"old", dec(now->total)}})
            != 1)
            throw UserError(changedMeanwhile());
        // The old lines are deleted, the stock moves from old to new lines, and then the new lines
        // are inserted with the same timestamp.
        m_db.exec(QStringLiteral("delete from ckjl where ckdh = :n"), {{"n", now->number}});
        if (now->kind == IssueKind::Return)
            m_db.exec(QStringLiteral("delete from cgth where thdh = :n"), {{"n", now->number}});
        // The old side uses the stored lines, and the new side uses the edited lines with their
        // recomputed amounts.
        StockLedger(m_db).reissue(issuework::stockLines(now->lines), issuework::stockLines(lines));
        insertLines(m_db, *now, when, lines);
        if (now->kind != IssueKind::Return)
            return;
        const QString supplier = returnSupplier(m_db, *now);
        m_db.exec(QStringLiteral("update thzb set thrq = :d, thzje = :t, cgy = :op, bz = :bz where thdh = :n"),
                  {{"d", when}, {"t", dec(*newTotal)}, {"op", me}, {"bz", bz}, {"n", now->number}});
        // A payable entry is written only when the total changes. Its amount is old minus new, so
        // 100 to 80 writes 20.
        if (*newTotal != now->total)
            payable(m_db, day, supplier, *now, now->total - *newTotal, QStringLiteral("采购退货冲抵应付款"), me);
    });
}

QList<IssueListEntry> StockOutService::documents(const DayPeriod &period) const
{
    requireRight();
    return issuework::documents(m_db, period, std::nullopt);
}

ReportTable StockOutService::lines(const DayPeriod &period) const
{
    requireRight();
    // The range is half-open: from first at 00:00 up to, but not including, until() at 00:00.
    return issuework::lineTable(m_db, QStringLiteral("b.ckrq >= :a and b.ckrq < :b"),
                                {{"a", QDateTime(period.first, QTime(0, 0))}, {"b", QDateTime(period.until(), QTime(0, 0))}});
}

ReportTable StockOutService::documentLines(const QString &number) const
{
    requireRight();
    return issuework::lineTable(m_db, QStringLiteral("b.ckdh = :n"), {{"n", number}});
}

ReportTable StockOutService::details(const DayPeriod &period, const StockOutConditions &c) const
{
    requireRight();
    ReportTable t;
    t.dataSet = QStringLiteral("xsjl");
    t.columns = {{QStringLiteral("日期"), QStringLiteral("ckrq"), ColumnKind::DateTime, FooterKind::Label},
                 {QStringLiteral("货品编号"), QStringLiteral("spbh"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("货品名称"), QStringLiteral("spmc"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("品牌"), QStringLiteral("pp"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("规格"), QStringLiteral("gg"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("单位"), QStringLiteral("jldw"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("单价"), QStringLiteral("jj"), ColumnKind::Money, FooterKind::None},
                 {QStringLiteral("数量"), QStringLiteral("sl"), ColumnKind::Quantity, FooterKind::Sum},
                 {QStringLiteral("合计"), QStringLiteral("hj"), ColumnKind::Money, FooterKind::Sum},
                 {QStringLiteral("客户"), QStringLiteral("lhbm"), ColumnKind::Text, FooterKind::None}};
    t.rows = ReportRows(t.kinds());
    QString sql = QStringLiteral("select a.ckrq, a.spbh, b.spmc, b.pp, b.gg, b.jldw, a.jj, a.sl, a.hj, c.lhbm "
                                 "from ckjl a join spb b on a.spbh = b.spbh join ckzb c on a.ckdh = c.ckdh "
                                 "join ckb d on a.ssck = d.ckbh where a.ckrq >= :from and a.ckrq < :until");
    Params p{{"from", QDateTime(period.first, QTime(0, 0))}, {"until", QDateTime(period.until(), QTime(0, 0))}};
    // Each given condition is appended with a parameter named after the current count, so the
    // first is c2 after from and until. Unset conditions add nothing.
    const auto add = [&](const std::optional<QString> &value, const char *condition, bool like) {
        if (!value)
            return;
        const QString name = QStringLiteral("c%1").arg(p.size());
        sql += QString::fromLatin1(condition).arg(QLatin1Char(':') + name);
        // Name and goods filters bind containing(value) for a like with a backslash escape; the
        // others match exactly.
        p.append({name, like ? containing(*value) : *value});
    };
    add(c.category, " and a.spfl = %1", false);
    add(c.brand, " and b.pp = %1", false);
    add(c.warehouse, " and a.ssck = %1", false);
    add(c.receiver, " and c.lhr = %1", false);
    add(c.department, " and c.lhbm = %1", false);
    add(c.keeper, " and c.cgy = %1", false);
    add(c.name, " and b.spmc like %1 escape '\\'", true);
    add(c.goods, " and a.spbh like %1 escape '\\'", true);
    // Rows come in date order, with ID breaking ties.
    Rows r = m_db.query(sql + QStringLiteral(" order by a.ckrq, a.ID"), p);
    t.rows.reserve(r.count());
    while (r.next())
        t.rows.append({r.dateTime(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), dec(r.decimal(6)), dec(r.decimal(7)),
                       dec(r.decimal(8)), r.text(9)});
    return t;
}

ReportTable StockOutService::voucher(const QString &number) const
{
    requireRight();
    ReportTable t;
    t.dataSet = QStringLiteral("xsjl");
    t.columns = {{QStringLiteral("出库单号"), QStringLiteral("ckdh"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("出库日期"), QStringLiteral("ckrq"), ColumnKind::DateTime, FooterKind::None},
                 {QStringLiteral("货品编号"), QStringLiteral("spbh"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("货品名称"), QStringLiteral("spmc"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("品牌"), QStringLiteral("pp"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("规格"), QStringLiteral("gg"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("单位"), QStringLiteral("jldw"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("单价"), QStringLiteral("jj"), ColumnKind::Money, FooterKind::None},
                 {QStringLiteral("出库数量"), QStringLiteral("sl"), ColumnKind::Quantity, FooterKind::Sum},
                 {QStringLiteral("小计"), QStringLiteral("hj"), ColumnKind::Money, FooterKind::Sum},
                 {QStringLiteral("领货部门"), QStringLiteral("lhbm"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("合计"), QStringLiteral("ckzje"), ColumnKind::Money, FooterKind::None},
                 {QStringLiteral("领料人"), QStringLiteral("lhr"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("库管员"), QStringLiteral("czyxm"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("备注"), QStringLiteral("bz"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("原始单号"), QStringLiteral("ysdh"), ColumnKind::Text, FooterKind::None}};
    t.rows = ReportRows(t.kinds());
    // ckzb is an inner join, so a line without its header is not listed. The left joins on spb and
    // yhb keep a line whose goods or keeper has no row.
    Rows r = m_db.query(QStringLiteral("select a.ckdh, a.ckrq, a.spbh, b.spmc, b.pp, b.gg, b.jldw, a.jj, a.sl, a.hj, z.lhbm, z.ckzje, "
                                       "z.lhr, y.czyxm, z.bz, z.ysdh from ckjl a join ckzb z on a.ckdh = z.ckdh "
                                       "left join spb b on a.spbh = b.spbh left join yhb y on z.cgy = y.BH "
                                       "where a.ckdh = :n order by a.ID"),
                        {{"n", number}});
    t.rows.reserve(r.count());
    // Values follow the column list order, with money and quantity columns bound as Decimal.
    while (r.next())
        t.rows.append({r.text(0), r.dateTime(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), dec(r.decimal(7)),
                       dec(r.decimal(8)), dec(r.decimal(9)), r.text(10), dec(r.decimal(11)), r.text(12), r.text(13), r.text(14),
                       r.text(15)});
    return t;
}

} // namespace cy
