/*
 * Applies document lines to the stock table kcb inside the caller's transaction. Each change sorts
 * its lines by warehouse and goods. It then either locks their rows (lock) and writes by
 * expression, or reads them under the lock into a State map (readLocked) and works out each new
 * row in Decimal before write or insertOrAdd. State is updated after every line, so repeated lines
 * of one goods build on each other. rowsCondition and parts turn a line list into bounded,
 * deduplicated where clauses. refreshAmounts scans every row outside a transaction and corrects
 * stale amounts under a no-wait lock.
 */
#include "stockledger.h"

#include "core/database.h"
#include "core/errors.h"

#include "reportrows.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace cy {

namespace {

// The 0x1f separator keeps ("A","BC") and ("AB","C") apart; readLocked builds the same form from
// the returned ssck and spbh, so the two must stay in step.
QString keyOf(const StockLine &l)
{
    return l.warehouse + QChar(0x1f) + l.goods;
}

QVariant dec(Decimal d)
{
    return QVariant::fromValue(d);
}

} // namespace

// The rows of the lines as read under their lock, kept up to date as the lines are applied, so a
// goods that appears twice in one document sees its own first line.
struct StockLedger::State
{
    // Keyed by keyOf. nullopt means no row was found when read, and the key stays nullopt until a
    // line creates the row.
    QHash<QString, std::optional<StockRow>> rows;
};

// The sort is stable, so lines of one (warehouse, goods) keep their document order and are applied
// in it. It works on a copy and leaves the input untouched.
QList<StockLine> StockLedger::sorted(const QList<StockLine> &lines) const
{
    QList<StockLine> out = lines;
    std::stable_sort(out.begin(), out.end(), [](const StockLine &a, const StockLine &b) {
        return a.warehouse != b.warehouse ? a.warehouse < b.warehouse : a.goods < b.goods;
    });
    return out;
}

namespace {

// "(ssck = :w0 and spbh in (:g0, :g1, …)) or …" over the distinct rows of the lines, one term per
// run of lines of one warehouse (sorted lines make one run per warehouse).
QString rowsCondition(const QList<StockLine> &lines, Params &params)
{
    QStringList terms;
    QStringList goods;
    QString warehouse;
    QSet<QString> seen;
    // n numbers the goods parameters across the whole call, so every :gN is unique; warehouse
    // parameters take their number from terms.size() instead.
    int n = 0;
    // Emits the pending run as one term and binds its warehouse. With no goods pending it does
    // nothing, so the first call and a final call on empty input add no term.
    const auto close = [&] {
        if (goods.isEmpty())
            return;
        const QString w = QStringLiteral("w%1").arg(terms.size());
        terms << QStringLiteral("(ssck = :%1 and spbh in (%2))").arg(w, goods.join(QStringLiteral(", ")));
        params.append({w, warehouse});
        goods.clear();
    };
    for (const StockLine &l : lines) {
        // Each row enters the condition once, however many lines name it.
        if (seen.contains(keyOf(l)))
            continue;
        seen.insert(keyOf(l));
        // The goods.isEmpty() test also opens a run for the first line when its warehouse equals
        // the initial empty string. Example: (A,x),(A,y),(B,x) gives "(ssck = :w0 and spbh in
        // (:g0, :g1)) or (ssck = :w1 and spbh in (:g2))".
        if (l.warehouse != warehouse || goods.isEmpty()) {
            close();
            warehouse = l.warehouse;
        }
        const QString g = QStringLiteral("g%1").arg(n++);
        goods << QLatin1Char(':') + g;
        params.append({g, l.goods});
    }
    close();
    // Empty input gives an empty string; the callers never query with one, because their parts
    // list is empty then.
    return terms.join(QStringLiteral(" or "));
}

// The distinct rows of sorted lines in parts small enough for one statement's condition (an
// engine limits how deep a condition may nest), kept in their order so the locks follow it.
QList<QList<StockLine>> parts(const QList<StockLine> &lines)
{
    constexpr qsizetype kPart = 500;
    QList<QList<StockLine>> out;
    QSet<QString> seen;
    for (const StockLine &l : lines) {
        if (seen.contains(keyOf(l)))
            continue;
        seen.insert(keyOf(l));
        // A new part starts for the first row and whenever the last part holds kPart rows. For
        // example, 1200 distinct rows give parts of 500, 500 and 200.
        if (out.isEmpty() || out.last().size() == kPart)
            out.append(QList<StockLine>());
        out.last().append(l);
    }
    return out;
}

} // namespace

void StockLedger::lock(const QList<StockLine> &lines)
{
    // The transaction check comes first, so even an empty list or a SQLite database throws outside
    // a transaction.
    if (!m_db.inTransaction())
        throw DbError(QStringLiteral("库存加锁必须在事务中进行"));
    if (m_db.isSqlite() || lines.isEmpty())
        return;
    for (const QList<StockLine> &part : parts(sorted(lines))) {
        Params params;
        const QString where = rowsCondition(part, params);
        // The selected IDs are discarded; the statement exists only to take the row locks, in
        // ssck, spbh order within each part.
        m_db.query(QStringLiteral("select ID from kcb where %1 order by ssck, spbh for update").arg(where), params);
    }
}

void StockLedger::readLocked(const QList<StockLine> &lines, State &state)
{
    if (!m_db.inTransaction())
        throw DbError(QStringLiteral("库存加锁必须在事务中进行"));
    // Every key is preset to nullopt. Rows the query does not return stay nullopt, and s.rows[key]
    // in the callers always finds an existing entry.
    for (const StockLine &l : lines)
        state.rows.insert(keyOf(l), std::nullopt);
    // Callers pass sorted lines, so the parts, and with them the locks, follow (warehouse, goods)
    // order.
    for (const QList<StockLine> &part : parts(lines)) {
        Params params;
        const QString where = rowsCondition(part, params);
        Rows r = m_db.query(QStringLiteral("select ssck, spbh, jj, sl, hj from kcb where %1 order by ssck, spbh%2")
                                .arg(where, m_db.isSqlite() ? QString() : QStringLiteral(" for update")),
                            params);
        // Found rows replace their nullopt; the key is rebuilt from the returned columns in
        // keyOf's form.
        while (r.next())
            state.rows.insert(r.text(0) + QChar(0x1f) + r.text(1), StockRow{r.decimal(2), r.decimal(3), r.decimal(4)});
    }
}

void StockLedger::write(const StockLine &key, const StockRow &before, const StockRow &after)
{
    // Quantity and amount are written as differences between the before and after rows, not as
    // absolute values. Example: before 10 and 50, after 7 and 35 gives sl = sl + -3 and hj = hj +
    // -15. jj is only set when the price changed.
    if (after.price == before.price) {
        m_db.exec(QStringLiteral("update kcb set sl = sl + :ds, hj = hj + :dh where ssck = :w and spbh = :g"),
                  {{"ds", dec(after.quantity - before.quantity)},
                   {"dh", dec(after.amount - before.amount)},
                   {"w", key.warehouse},
                   {"g", key.goods}});
        return;
    }
    m_db.exec(QStringLiteral("update kcb set jj = :jj, sl = sl + :ds, hj = hj + :dh where ssck = :w and spbh = :g"),
              {{"jj", dec(after.price)},
               {"ds", dec(after.quantity - before.quantity)},
               {"dh", dec(after.amount - before.amount)},
               {"w", key.warehouse},
               {"g", key.goods}});
}

void StockLedger::insertOrAdd(const StockLine &line, Decimal price, Decimal quantity, Decimal amount)
{
    // An upsert on (ssck, spbh). A new row takes the line's category and unit; an existing row
    // takes the new price and adds the quantity and amount.
    m_db.exec(QStringLiteral("insert into kcb (ssck, spbh, spflbh, jldw, jj, sl, hj) values (:w, :g, :c, :u, :jj, :sl, :hj) "
                             "on conflict (ssck, spbh) do update set jj = excluded.jj, sl = kcb.sl + excluded.sl, "
                             "hj = kcb.hj + excluded.hj"),
              {{"w", line.warehouse},
               {"g", line.goods},
               {"c", line.category},
               {"u", line.unit},
               {"jj", dec(price)},
               {"sl", dec(quantity)},
               {"hj", dec(amount)}});
}

void StockLedger::receive(const QList<StockLine> &lines)
{
    const QList<StockLine> all = sorted(lines);
    // No read is needed here, because every write is an expression on the locked row; repeated
    // lines of one goods simply add up.
    lock(all);
    for (const StockLine &l : all)
        insertOrAdd(l, l.price, l.quantity, l.amount);
}

void StockLedger::reverseReceipt(const QList<StockLine> &lines, Price price)
{
    const QList<StockLine> all = sorted(lines);
    State s;
    readLocked(all, s);
    for (const StockLine &l : all) {
        std::optional<StockRow> &row = s.rows[keyOf(l)];
        // Example: a line with quantity 5 and amount 20 makes a row with -5 and -20 at price -20 /
        // -5 = 4. A zero quantity takes the line's price and so avoids dividing by 0.
        if (!row) {
            // A row deleted at 0 meanwhile: the stock goes below 0 as the movements say.
            const Decimal q = -l.quantity;
            const Decimal a = -l.amount;
            const Decimal p = q.isZero() ? l.price : a / q;
            insertOrAdd(l, p, q, a);
            // Recorded, so a later line of the same goods takes the write path against this row.
            row = StockRow{p, q, a};
            continue;
        }
        StockRow after{row->price, row->quantity - l.quantity, row->amount - l.amount};
        // Example: a row at 10 and 100 less a line of 4 and 30 leaves 6 and 70, at price 70 / 6.
        // At quantity 0, or with Keep, the old price stays.
        if (price == Price::Average && !after.quantity.isZero())
            after.price = after.amount / after.quantity;
        write(l, *row, after);
        row = after;
    }
}

void StockLedger::receiveAveraged(const QList<StockLine> &lines)
{
    const QList<StockLine> all = sorted(lines);
    State s;
    readLocked(all, s);
    for (const StockLine &l : all) {
        std::optional<StockRow> &row = s.rows[keyOf(l)];
        if (!row) {
            insertOrAdd(l, l.price, l.quantity, l.amount);
            row = StockRow{l.price, l.quantity, l.amount};
            continue;
        }
        StockRow after;
        const Decimal sum = l.quantity + row->quantity;
        // Example: a row at 10 and 50 plus a line of 10 at price 6 and amount 60 gives sum 20,
        // price (60 + 50) / 20 = 5.5 and amount 6 × 10 + 50 = 110. A row at -10 plus the same line
        // gives sum 0, taking the last branch.
        if (row->quantity.isZero())
            after = {l.price, l.quantity, l.price * l.quantity};
        else if (!sum.isZero())
            after = {(l.amount + row->amount) / sum, sum, l.price * l.quantity + row->amount};
        else
            after = {l.price, Decimal(), Decimal()};
        write(l, *row, after);
        row = after;
    }
}

void StockLedger::issue(const QList<StockLine> &lines)
{
    const QList<StockLine> all = sorted(lines);
    lock(all);
    for (const StockLine &l : all) {
        const int changed = m_db.exec(QStringLiteral("update kcb set sl = sl - :q, hj = hj - :a where ssck = :w and spbh = :g"),
                                      {{"q", dec(l.quantity)}, {"a", dec(l.amount)}, {"w", l.warehouse}, {"g", l.goods}});
        // exec returns the affected row count; anything other than 1 throws UserError with
        // missingRow.
        if (changed != 1)
            throw UserError(missingRow());
    }
}

void StockLedger::reverseIssue(const QList<StockLine> &lines)
{
    // Taking a stock-out back is a reissue with no new lines.
    reissue(lines, {});
}

void StockLedger::reissue(const QList<StockLine> &oldLines, const QList<StockLine> &newLines)
{
    State s;
    // Old and new keys are read together in one sorted pass, so all their rows are locked in one
    // order.
    readLocked(sorted(oldLines + newLines), s);
    for (const StockLine &l : sorted(oldLines)) {
        std::optional<StockRow> &row = s.rows[keyOf(l)];
        if (!row) {
            // A row deleted at 0 meanwhile comes back with what was issued, at the line's price.
            insertOrAdd(l, l.price, l.quantity, l.price * l.quantity);
            row = StockRow{l.price, l.quantity, l.price * l.quantity};
            continue;
        }
        // The amount comes from the row's own price, not the line's amount. Example: a row at
        // price 5 and quantity 3 plus a line of 2 gives 5 and 25.
        const Decimal q = row->quantity + l.quantity;
        const StockRow after{row->price, q, row->price * q};
        write(l, *row, after);
        row = after;
    }
    // Runs after the old lines, so a goods on both sides sees its old quantity added back first,
    // and a row recreated above is found here.
    for (const StockLine &l : sorted(newLines)) {
        std::optional<StockRow> &row = s.rows[keyOf(l)];
        if (!row)
            throw UserError(missingRow());
        const Decimal q = row->quantity - l.quantity;
        const StockRow after{row->price, q, row->price * q};
        write(l, *row, after);
        row = after;
    }
}

void StockLedger::applyCount(const QList<StockLine> &lines)
{
    const QList<StockLine> all = sorted(lines);
    State s;
    readLocked(all, s);
    for (const StockLine &l : all) {
        std::optional<StockRow> &row = s.rows[keyOf(l)];
        if (!row) {
            const StockRow made{l.price, l.quantity, l.price * l.quantity};
            insertOrAdd(l, made.price, made.quantity, made.amount);
            row = made;
            continue;
        }
        // Example: a row at price 4 and quantity 10 with a line of -2 gives 8 and amount 32.
        const Decimal q = row->quantity + l.quantity;
        const StockRow after{row->price, q, row->price * q};
        write(l, *row, after);
        row = after;
    }
}

int StockLedger::refreshAmounts()
{
    // Every row is read once, its values straight from the engine's text: an opening with nothing
    // to put right writes nothing and costs one read.
    QList<StockLine> stale;
    // Uses the column's integer form when the engine gives one, and otherwise the number parsed
    // from its bytes; either goes through Decimal::fromRaw.
    const auto decimalAt = [](const Database::TextRow &r, int c) {
        qint64 n = 0;
        return Decimal::fromRaw(r.integer(c, &n) ? n : ReportRows::parseNumber(r.bytes(c)));
    };
    m_db.eachRow(QStringLiteral("select ssck, spbh, jj, sl, hj from kcb order by ssck, spbh"), {}, [&](const Database::TextRow &r) {
        if (decimalAt(r, 2) * decimalAt(r, 3) != decimalAt(r, 4))
            stale.append({r.text(0), r.text(1), {}, {}, {}, {}, {}});
    });
    // With nothing stale, no transaction is opened at all.
    if (stale.isEmpty())
        return 0;
    try {
        return m_db.transaction([&] {
            int changed = 0;
            // The scan's order by ssck, spbh makes each batch of 200 one condition term per
            // warehouse run.
            for (qsizetype from = 0; from < stale.size(); from += 200) {
                const QList<StockLine> part = stale.mid(from, 200);
                Params params;
                const QString where = rowsCondition(part, params);
                // On a server, nowait makes a row held by another transaction raise an error at
                // once rather than wait.
                Rows r = m_db.query(QStringLiteral("select ID, jj, sl, hj from kcb where %1 order by ssck, spbh%2")
                                        .arg(where, m_db.isSqlite() ? QString() : QStringLiteral(" for update nowait")),
                                    params);
                while (r.next()) {
                    const Decimal amount = r.decimal(1) * r.decimal(2);
                    // Each row is checked again under the lock, since it may have changed or been
                    // put right after the scan.
                    if (amount == r.decimal(3))
                        continue;
                    m_db.exec(QStringLiteral("update kcb set hj = :hj where ID = :id"), {{"hj", dec(amount)}, {"id", r.value(0)}});
                    ++changed;
                }
            }
            return changed;
        });
    } catch (const DbError &e) {
        // 55P03: a row another till holds; the amounts are refreshed at the next opening.
        if (e.nativeCode() == QLatin1String("55P03") || e.isBusy())
            return -1;
        throw;
    }
}

std::optional<StockRow> StockLedger::row(const QString &warehouse, const QString &goods)
{
    // A plain read with no lock. No row gives nullopt.
    Rows r = m_db.query(QStringLiteral("select jj, sl, hj from kcb where ssck = :w and spbh = :g"), {{"w", warehouse}, {"g", goods}});
    if (!r.first())
        return std::nullopt;
    return StockRow{r.decimal(0), r.decimal(1), r.decimal(2)};
}

} // namespace cy
