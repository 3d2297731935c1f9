/*
 * Runs stock-takes: each operator's working count lines in pdlsb, their save into a header (kcpd)
 * with record lines (pdjl), and the application of the counted differences to the stock through
 * StockLedger::applyCount. A line is added per goods and warehouse against the stock row's
 * quantity at that moment, and its stored difference is counted minus book. A save either applies
 * the count at once or leaves the header pending (zt false) for applyPending to claim later.
 * Working lines are seen by their operator and when no operator is recorded on them. Each public
 * entry checks the stock-take right; add is reached only through addByNumber and addPicked, which
 * check it.
 */
#include "stocktakeservice.h"

#include "warehouselists.h"

#include "menusetupservice.h"
#include "stockledger.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/numbering.h"
#include "core/rights.h"

namespace cy {

namespace {

// Decimal values go to the database and into report rows wrapped in a QVariant.
QVariant dec(Decimal d)
{
    return QVariant::fromValue(d);
}

QVariant optionalDec(const std::optional<Decimal> &d)
{
    // nullopt becomes a null QVariant, so an uncounted quantity is stored as NULL rather than 0.
    return d ? dec(*d) : QVariant();
}

std::optional<Decimal> optionalOf(const QVariant &v)
{
    // The reverse of optionalDec: a NULL column reads as nullopt.
    return v.isNull() ? std::nullopt : std::optional<Decimal>(Rows::toDecimal(v));
}

Decimal typedCount(const QString &text)
{
    // Surrounding spaces are ignored. Text that does not parse and negative counts are both
    // refused with notANumber against the quantity field; zero is accepted.
    const std::optional<Decimal> q = Decimal::parse(text.trimmed());
    if (!q || q->isNegative())
        throw FieldError(StockTakeService::notANumber(), QStringLiteral("quantity"));
    return *q;
}

// A counted line as the stock takes it: counted − book (an uncounted line counts 0), with the
// goods' category, unit and purchase price for a row that has to be made again.
struct Counted
{
    QString goods;
    QString warehouse;
    // The book quantity recorded on the line when it was added, not the stock at the time of
    // applying.
    Decimal book;
    // nullopt for a line added by number and never given a count.
    std::optional<Decimal> counted;
    QString category;
    QString unit;
    Decimal price;
};

QList<StockLine> countedLines(const QList<Counted> &lines)
{
    QList<StockLine> out;
    out.reserve(lines.size());
    for (const Counted &c : lines)
        out.append({c.warehouse, c.goods, c.category, c.unit, c.price, c.counted.value_or(Decimal()) - c.book, {}});
    return out;
}

} // namespace

void StockTakeService::requireRight() const
{
    m_acting.require(m_db, rights::StockTake);
}

QString StockTakeService::previewNumber() const
{
    requireRight();
    // Only a preview; save draws its own number, which may differ.
    return Numbering(m_db, m_clock).nextStockTakeNumber(op());
}

QList<std::pair<QString, QString>> StockTakeService::warehouses() const
{
    requireRight();
    return warehouselists::warehouses(m_db);
}

QStringList StockTakeService::numbers() const
{
    requireRight();
    QStringList out;
    // The stock-take numbers in the order their headers were inserted.
    Rows r = m_db.query(QStringLiteral("select pddh from kcpd order by ID"));
    while (r.next())
        out << r.text(0);
    return out;
}

QList<StockTakeLine> StockTakeService::workingLines() const
{
    requireRight();
    QList<StockTakeLine> out;
    // The lines of this operator plus those with no operator recorded. The left join keeps a line
    // whose warehouse is not in ckb, and NULL counts and differences become nullopt.
    Rows r = m_db.query(QStringLiteral("select a.ID, a.pddh, a.hpbh, a.txm, a.hpmc, a.kcsl, a.pdsl, a.wcsl, a.ck, b.ckmc "
                                       "from pdlsb a left join ckb b on a.ck = b.ckbh where a.czy = :op or a.czy is null order by a.ID"),
                        {{"op", op()}});
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.text(1), r.text(2), r.text(3), r.text(4), r.decimal(5), optionalOf(r.value(6)),
                    optionalOf(r.value(7)), r.text(8), r.text(9)});
    return out;
}

StockTakeAdded StockTakeService::add(const QDate &date, const QString &number, const QString &warehouse, const QString &goods,
                                     bool typed, const std::optional<Decimal> &counted)
{
    const QString me = op();
    // The page's date with the current time of day; an invalid date falls back to today.
    const QDateTime when(date.isValid() ? date : m_clock.today(), m_clock.now().time());
    return m_db.transaction([&] {
        Rows r = m_db.query(QStringLiteral("select a.spbh, b.spmc, a.sl from kcb a left join spb b on a.spbh = b.spbh "
                                           "where a.spbh = :g and a.ssck = :w"),
                            {{"g", goods}, {"w", warehouse}});
        // No stock row for this goods in this warehouse refuses the line, naming the code field.
        if (!r.first())
            throw FieldError(QStringLiteral("没有该条码的货品记录。"), QStringLiteral("code"));
        // One line per goods and warehouse: the one the operator already has is counted again.
        const QVariant existing = m_db.scalar(QStringLiteral("select ID from pdlsb where hpbh = :g and ck = :w "
                                                             "and (czy = :op or czy is null) order by ID limit 1"),
                                              {{"g", goods}, {"w", warehouse}, {"op", me}});
        // The existing line's ID comes back with the flag true, and nothing is written, even if a
        // count came with the call.
        if (existing.isValid() && !existing.isNull())
            return StockTakeAdded{Rows::toInt64(existing), true};
        const Decimal book = r.decimal(2);
        // The barcode column gets the goods number only for lines typed by number. The difference
        // is stored only when a count is given, e.g. book 10 and counted 12 store 2.
        const qint64 id = m_db.insert(QStringLiteral("insert into pdlsb (pdrq, pddh, hpbh, txm, hpmc, kcsl, pdsl, wcsl, ck, czy) "
                                                     "values (:a, :b, :c, :d, :e, :f, :g, :h, :i, :j)"),
                                      {{"a", when},
                                       {"b", number.trimmed()},
                                       {"c", r.text(0)},
                                       {"d", typed ? r.text(0) : QString()},
                                       {"e", r.text(1)},
                                       {"f", dec(book)},
                                       {"g", optionalDec(counted)},
                                       {"h", counted ? dec(*counted - book) : QVariant()},
                                       {"i", warehouse},
                                       {"j", me}});
        return StockTakeAdded{id, false};
    });
}

StockTakeAdded StockTakeService::addByNumber(const QDate &date, const QString &number, const QString &warehouse, const QString &goods)
{
    requireRight();
    // The warehouse must be chosen before a code is looked up. A blank code gets the same message
    // as an unknown one.
    if (warehouse.trimmed().isEmpty())
        throw FieldError(QStringLiteral("仓库名称不能为空。"), QStringLiteral("warehouse"));
    const QString g = goods.trimmed();
    if (g.isEmpty())
        throw FieldError(QStringLiteral("没有该条码的货品记录。"), QStringLiteral("code"));
    return add(date, number, warehouse, g, true, std::nullopt);
}

StockTakeAdded StockTakeService::addPicked(const QDate &date, const QString &number, const QString &warehouse, const QString &goods,
                                           const QString &counted)
{
    requireRight();
    // The count is parsed before any database work, so a bad count writes nothing. The goods
    // number is used as given, untrimmed.
    const Decimal q = typedCount(counted);
    return add(date, number, warehouse, goods, false, q);
}

void StockTakeService::changeCount(qint64 id, const QString &counted)
{
    requireRight();
    // A count of 7 against a book quantity of 10 stores a difference of −3. The update may touch
    // only this operator's line or an unowned one, and it must hit exactly one row; otherwise the
    // line is reported as deleted meanwhile.
    const Decimal q = typedCount(counted);
    // The difference against this line's own book quantity (a subtraction, no scale involved).
    if (m_db.exec(QStringLiteral("update pdlsb set pdsl = :q, wcsl = :q - kcsl where ID = :id and (czy = :op or czy is null)"),
                  {{"q", dec(q)}, {"id", id}, {"op", op()}})
        != 1)
        throw UserError(MenuSetupService::deletedMeanwhile());
}

void StockTakeService::deleteLine(qint64 id)
{
    requireRight();
    // The same ownership rule as changeCount: another operator's line, or one already gone, is
    // refused.
    if (m_db.exec(QStringLiteral("delete from pdlsb where ID = :id and (czy = :op or czy is null)"), {{"id", id}, {"op", op()}}) != 1)
        throw UserError(MenuSetupService::deletedMeanwhile());
}

QString StockTakeService::save(const StockTakeHeader &h)
{
    requireRight();
    const QString me = op();
    // The page's number, trimmed, selects the working lines of this stock-take; the number finally
    // stored is drawn separately.
    const QString page = h.number.trimmed();
    const QDateTime when(h.date.isValid() ? h.date : m_clock.today(), m_clock.now().time());
    return m_db.transaction([&] {
        struct Line
        {
            qint64 id;
            QString goods, barcode, warehouse;
            Decimal book;
            QVariant counted, difference;
            QString category, unit;
            Decimal price;
        };
        QList<Line> lines;
        // The left join on spb keeps a line whose goods is missing there, with empty category and
        // unit.
        Rows r = m_db.query(QStringLiteral("select a.ID, a.hpbh, a.txm, a.ck, a.kcsl, a.pdsl, a.wcsl, s.spflbh, s.jldw, s.jj from pdlsb a "
                                           "left join spb s on s.spbh = a.hpbh "
                                           "where a.pddh = :n and (a.czy = :op or a.czy is null) order by a.ID"),
                            {{"n", page}, {"op", me}});
        while (r.next())
            lines.append({Rows::toInt64(r.value(0)), r.text(1), r.text(2), r.text(3), r.decimal(4), r.value(5), r.value(6), r.text(7),
                          r.text(8), r.decimal(9)});
        // Nothing under this number refuses the save with noLines before a number is drawn.
        if (lines.isEmpty())
            throw UserError(noLines());
        // The stored number is drawn here, inside the transaction. The header records in zt
        // whether the count is applied now.
        const QString number = Numbering(m_db, m_clock).nextStockTakeNumber(me);
        m_db.exec(QStringLiteral("insert into kcpd (pdrq, pddh, zt, czy) values (:a, :b, :c, :d)"),
                  {{"a", when}, {"b", number}, {"c", h.apply}, {"d", me}});
        // Applying now passes all lines to applyCount in one call; otherwise the header stays
        // pending for applyPending.
        if (h.apply) {
            QList<Counted> counted;
            for (const Line &l : lines)
                counted.append({l.goods, l.warehouse, l.book, optionalOf(l.counted), l.category, l.unit, l.price});
            StockLedger(m_db).applyCount(countedLines(counted));
        }
        // Each line is copied to pdjl under the drawn number with its count and difference as
        // stored, NULL kept NULL, and its working line is then deleted.
        for (const Line &l : lines) {
            m_db.exec(QStringLiteral("insert into pdjl (pdrq, pddh, hpbh, txm, kcsl, pdsl, wcsl, ck) "
                                     "values (:a, :b, :c, :d, :e, :f, :g, :h)"),
                      {{"a", when},
                       {"b", number},
                       {"c", l.goods},
                       {"d", l.barcode},
                       {"e", dec(l.book)},
                       {"f", l.counted.isNull() ? QVariant() : dec(Rows::toDecimal(l.counted))},
                       {"g", l.difference.isNull() ? QVariant() : dec(Rows::toDecimal(l.difference))},
                       {"h", l.warehouse}});
            // The delete must hit exactly one row. A line another till removed meanwhile is
            // refused with deletedMeanwhile, thrown out of the transaction.
            if (m_db.exec(QStringLiteral("delete from pdlsb where ID = :id"), {{"id", l.id}}) != 1)
                throw UserError(MenuSetupService::deletedMeanwhile());
        }
        return number;
    });
}

int StockTakeService::applyPending()
{
    requireRight();
    return m_db.transaction([&] {
        QStringList pending;
        // Pending headers, in insertion order.
        Rows p = m_db.query(QStringLiteral("select pddh from kcpd where zt = :f order by ID"), {{"f", false}});
        while (p.next())
            pending << p.text(0);
        QList<Counted> counted;
        int applied = 0;
        for (const QString &number : pending) {
            // Claimed from pending: a stock-take another till applied first is left to it.
            if (m_db.exec(QStringLiteral("update kcpd set zt = :t where pddh = :n and zt = :f"), {{"t", true}, {"n", number}, {"f", false}})
                != 1)
                continue;
            // Only headers this call claimed are counted and have their lines gathered.
            ++applied;
            Rows l = m_db.query(QStringLiteral("select a.hpbh, a.ck, a.kcsl, a.pdsl, s.spflbh, s.jldw, s.jj from pdjl a "
                                               "left join spb s on s.spbh = a.hpbh where a.pddh = :n order by a.ID"),
                                {{"n", number}});
            // The book quantity is the one recorded at counting time, so the difference applied is
            // the one counted then, not one against the stock now.
            while (l.next())
                counted.append({l.text(0), l.text(1), l.decimal(2), optionalOf(l.value(3)), l.text(4), l.text(5), l.decimal(6)});
        }
        // All claimed stock-takes go to applyCount in one call. With none claimed, or no lines,
        // the ledger is not touched.
        if (!counted.isEmpty())
            StockLedger(m_db).applyCount(countedLines(counted));
        // The number of stock-takes this call claimed and applied.
        return applied;
    });
}

ReportTable StockTakeService::records(StockTakeRecords which, const QString &number) const
{
    requireRight();
    ReportTable t;
    t.dataSet = QStringLiteral("pdjl");
    // Footers: a label under the date, a count of goods and a sum of the differences.
    t.columns = {{QStringLiteral("盘点日期"), QStringLiteral("pdrq"), ColumnKind::Date, FooterKind::Label},
                 {QStringLiteral("盘点单号"), QStringLiteral("pddh"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("货品编号"), QStringLiteral("hpbh"), ColumnKind::Text, FooterKind::Count},
                 {QStringLiteral("货品名称"), QStringLiteral("spmc"), ColumnKind::Text, FooterKind::None},
                 {QStringLiteral("库存数量"), QStringLiteral("kcsl"), ColumnKind::Quantity, FooterKind::None},
                 {QStringLiteral("盘点数量"), QStringLiteral("pdsl"), ColumnKind::Quantity, FooterKind::None},
                 {QStringLiteral("盈亏"), QStringLiteral("wcsl"), ColumnKind::Quantity, FooterKind::Sum},
                 {QStringLiteral("仓库"), QStringLiteral("ckmc"), ColumnKind::Text, FooterKind::None}};
    t.rows = ReportRows(t.kinds());
    QString where;
    Params p;
    // Number selects one stock-take, and Pending those whose header has zt false. Shortages and
    // Surpluses select a negative or positive difference across all stock-takes; lines with a NULL
    // difference match neither.
    switch (which) {
    case StockTakeRecords::Number: where = QStringLiteral("a.pddh = :n"); p.append({QStringLiteral("n"), number}); break;
    case StockTakeRecords::Pending: where = QStringLiteral("k.zt = :f"); p.append({QStringLiteral("f"), false}); break;
    case StockTakeRecords::Shortages: where = QStringLiteral("a.wcsl < 0"); break;
    case StockTakeRecords::Surpluses: where = QStringLiteral("a.wcsl > 0"); break;
    }
    Rows r = m_db.query(QStringLiteral("select a.pdrq, a.pddh, a.hpbh, d.spmc, a.kcsl, a.pdsl, a.wcsl, c.ckmc from pdjl a "
                                       "left join ckb c on a.ck = c.ckbh left join kcpd k on a.pddh = k.pddh "
                                       "left join spb d on a.hpbh = d.spbh where %1 order by a.ID")
                            .arg(where),
                        p);
    t.rows.reserve(r.count());
    while (r.next())
        t.rows.append({r.date(0), r.text(1), r.text(2), r.text(3), dec(r.decimal(4)), r.value(5).isNull() ? QVariant() : dec(r.decimal(5)),
                       r.value(6).isNull() ? QVariant() : dec(r.decimal(6)), r.text(7)});
    return t;
}

} // namespace cy
