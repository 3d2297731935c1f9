/*
 * Edits a table's order lines in dcqrjl. orderDish adds one unit of a dish, opening the table on
 * the spot when it was never opened. changeQuantity, behind raiseQuantity and lowerQuantity, grows
 * or shrinks a line, or adds an extra line once the line was placed. The tick methods set zt, and
 * confirmServing marks the ticked lines served and copies them to xdjl. Each method here that
 * writes, apart from addExtraLine (which runs inside its caller's work), takes the table's
 * TableLock inside a transaction. The order-line changes also pass
 * SplitCheckout::refuseWhileShared.
 */
#include "orderingservice.h"
#include "splitcheckout.h"

#include "diningtables.h"
#include "linelimits.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/rightsstore.h"
#include "core/rights.h"
#include "core/session.h"

#include "core/tablelock.h"

#include "tablemapservice.h"

namespace cy {

namespace {

// hj of a line at this quantity: the price times the quantity, rounded half away from zero to
// the stored precision; a gift stays at 0.
Decimal amountFor(Decimal price, Decimal quantity, bool gift)
{
    // A gift's hj is zero, however large the price or the quantity.
    return gift ? Decimal() : price * quantity;
}

// The minute a line was ordered in, as its order number ends: "yy-MM-dd-hhmm", written without
// the locale's formatter for the years it has to cover (any other goes through it).
QString orderMinute(const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    // An invalid date or time, or a year outside 0 to 9999, goes to QDateTime::toString with the
    // same pattern.
    if (!d.isValid() || !t.isValid() || d.year() < 0 || d.year() > 9999)
        return now.toString(QStringLiteral("yy-MM-dd-hhmm"));
    // Each part is written as exactly two digits, with dashes only before the month, the day and
    // the hour. The parts 24, 3, 3, 9, 5 give 24-03-03-0905.
    const int parts[5] = {d.year() % 100, d.month(), d.day(), t.hour(), t.minute()};
    // Five two-digit parts and three dashes make thirteen characters.
    QChar out[13];
    int at = 0;
    for (int i = 0; i < 5; ++i) {
        if (i > 0 && i < 4)
            out[at++] = QLatin1Char('-');
        out[at++] = QLatin1Char(char('0' + parts[i] / 10));
        out[at++] = QLatin1Char(char('0' + parts[i] % 10));
    }
    return QString(out, at);
}

} // namespace

qint64 OrderingService::orderDish(const QString &tableIn, const QString &dishCode, std::optional<Seen> seen)
{
    const QString table = tableIn.trimmed();
    if (table.isEmpty())
        throw UserError(QStringLiteral("请先选择台号再进行点单。"));
    // The right is checked after the empty-table test and before the transaction.
    RightsStore(m_db).require(m_session.op().number, rights::Ordering);
    // The takeout table skips the disabled-dish check, the seen-guests check and the state claim.
    const bool isTakeout = table == takeout();
    const QDateTime now = m_clock.now();

    return m_db.transaction([&] {
        // The table's row first: ordering, settling and cancelling one table go one at a time.
        TableLock::lock(m_db, table);
        SplitCheckout::refuseWhileShared(m_db, {table});
        Lookups lookups = Lookups::strictly(m_db);
        DiningTables tables(m_db);
        // The dish is found by its trimmed code. An unknown code stops the order before anything
        // is written.
        Rows dish = m_db.query(QStringLiteral("select cd_bh, cd_mc, fl_bh, cd_dw, cd_dj, gq, ty from cdxm where cd_bh = :bh"),
                               {{"bh", dishCode.trimmed()}});
        if (!dish.first())
            throw UserError(QStringLiteral("没有该菜品，请重新选择。"));
        // Read by position: cd_bh, cd_mc, fl_bh, cd_dw, cd_dj, gq, ty.
        if (dish.toBool(5))
            throw UserError(QStringLiteral("该菜单已沽清，暂不能出售。"));
        if (!isTakeout && dish.toBool(6))
            throw UserError(QStringLiteral("该菜单已停用，暂不能出售。"));

        // This runs only when the caller says what it saw at the table and that record is nonzero.
        if (!isTakeout && seen && seen->record != 0) {
            // The cashier ordered for guests seen at this table: when they were moved away or
            // have gone, the order goes nowhere, and above all does not open the empty table.
            const QString movedTo = TableMapService::tableOfRecord(m_db, seen->record);
            // An empty answer from tableOfRecord passes this test and goes on to the idle check.
            if (!movedTo.isEmpty() && movedTo != table)
                throw UserError(QStringLiteral("该餐台的客人已换到 %1，请重新选台。").arg(movedTo));
            if (tables.state(table) == TableState::Idle)
                throw UserError(QStringLiteral("该餐台已经空闲，请重新选台。"));
        }
        // Idle, occupied and ordering tables all become ordering. Any other state is refused by
        // what state reads now, and every state other than reserved or settled is reported as not
        // existing.
        if (!isTakeout
            && !tables.claim(table, {TableState::Idle, TableState::Occupied, TableState::Ordering}, TableState::Ordering)) {
            const TableState state = tables.state(table);
            if (state == TableState::Reserved)
                throw UserError(QStringLiteral("该餐台客人未到，请重新选台。"));
            if (state == TableState::Settled)
                throw UserError(QStringLiteral("该餐台已结账，请重新选台。"));
            throw UserError(QStringLiteral("该餐台不存在，请重新选台。"));
        }
        // The order-number prefix is drawn inside this transaction and the table lock. The ddid
        // below is built from it.
        const QString prefix = Numbering(m_db, m_clock).nextOrderLinePrefix();

        if (!lookups.isOpen(table)) {
            // Ordering for a table that was never opened opens it on the spot.
            // A table on its own, with nothing said of its guests.
            if (isTakeout) {
                // Takeout is opened with "-" in place of room type, waiter and standard, a zero
                // minimum charge, remark 外卖 and no guest count.
                tables.writeOpenRecord({table, QStringLiteral("-"), QStringLiteral("-"), Decimal(), QStringLiteral("-"), now,
                                        QStringLiteral("外卖"), false, true, QString(), std::nullopt});
            } else {
                Rows t = m_db.query(QStringLiteral("select ct_lx, ct_fwy, ct_zdxf from ctdw where ct_th = :th"), {{"th", table}});
                t.first();
                // A table ordered without opening takes its room type, waiter and minimum charge
                // from ctdw and is recorded as 直接开台, on its own.
                tables.writeOpenRecord({table, lookups.roomTypeNameByCode(t.text(0)).value_or(QString()), t.text(1),
                                        t.decimal(2), lookups.chargingStandardOfRoomType(t.text(0)).value_or(QString()), now,
                                        QStringLiteral("直接开台"), false, true, QString(), std::nullopt});
            }
        }

        // The table's own waiter, or the first employee when it has none (always for takeout).
        QString waiterNumber = isTakeout ? QString() : lookups.waiterNumberOfTable(table);
        QString waiterName = waiterNumber.isEmpty() ? QString() : lookups.employeeNameByNumber(waiterNumber);
        // When the table has no waiter number, the first employee by ID gives both the number and
        // the name. With no employees, both stay empty.
        if (waiterNumber.isEmpty()) {
            Rows first = m_db.query(QStringLiteral("select fwybh, fwyxm from ygxx order by ID asc limit 1"));
            if (first.first()) {
                waiterNumber = first.text(0);
                waiterName = first.text(1);
            }
        }

        const QString code = dish.text(0).trimmed();
        // For example, prefix P, table A1, dish 001 at 24-03-03-0905 give P A1 001 24-03-03-0905
        // run together. Only the ends are trimmed.
        const QString ddid = (prefix + table + code + orderMinute(now)).trimmed();
        const Decimal price = dish.decimal(4);
        // Inserts one unit at the dish's price, already confirmed (sc_qr true), with js_sl 1 and
        // gkyq "-", and returns what insert gives back for the new row.
        return m_db.insert(
            QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_flbh, cd_bh, cd_mc, cd_dw, cd_jg, cd_sl, sc_qr, js_sl, hj, "
                           "gkyq, fwsbh, fwymc) values (:ddid, :ct_th, :cd_flbh, :cd_bh, :cd_mc, :cd_dw, :cd_jg, :cd_sl, "
                           ":sc_qr, :js_sl, :hj, '-', :fwsbh, :fwymc)"),
            {{"ddid", ddid},
             {"ct_th", table},
             {"cd_flbh", dish.text(2)},
             {"cd_bh", code},
             {"cd_mc", dish.text(1)},
             {"cd_dw", dish.text(3)},
             {"cd_jg", QVariant::fromValue(price)},
             {"cd_sl", QVariant::fromValue(Decimal(1))},
             {"sc_qr", true},
             {"js_sl", QVariant::fromValue(Decimal(1))},
             {"hj", QVariant::fromValue(price)},
             {"fwsbh", waiterNumber},
             {"fwymc", waiterName}});
    });
}

std::optional<QString> OrderingService::lockLineTable(qint64 lineId)
{
    // A line that does not exist gives nullopt, and no lock is taken.
    const QVariant table = m_db.scalar(QStringLiteral("select ct_th from dcqrjl where ID = :id"), {{"id", lineId}});
    if (table.isNull())
        return std::nullopt;
    // The lock is held for the rest of the caller's transaction, and shared tables are refused
    // before the line is touched.
    TableLock::lock(m_db, Rows::toText(table));
    SplitCheckout::refuseWhileShared(m_db, {Rows::toText(table)});
    return Rows::toText(table);
}

// Copies the placed line's table, dish, kitchen flag, request, waiter and gift fields into a new
// line with the given price and quantity. The gift's hj is 0.
qint64 OrderingService::addExtraLine(Database &db, const Clock &clock, qint64 placedLine, Decimal price, Decimal quantity)
{
    Rows line = db.query(QStringLiteral("select ct_th, cd_flbh, cd_bh, cd_mc, cd_dw, sc_qr, gkyq, fwsbh, fwymc, sfzs, zsczy "
                                        "from dcqrjl where ID = :id"),
                         {{"id", placedLine}});
    if (!line.first())
        throw UserError(QStringLiteral("该点菜记录已不存在，请重新选择。"));
    const QDateTime now = clock.now();
    const QString table = line.text(0);
    const QString code = line.text(2).trimmed();
    const bool gift = line.toBool(9);
    // The new line gets a fresh prefix and the current minute, so its ddid differs from the placed
    // line's.
    const QString ddid = (Numbering(db, clock).nextOrderLinePrefix() + table + code
                          + orderMinute(now))
                             .trimmed();
    return db.insert(QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_flbh, cd_bh, cd_mc, cd_dw, cd_jg, cd_sl, sc_qr, js_sl, "
                                    "hj, gkyq, fwsbh, fwymc, sfzs, zsczy) values (:ddid, :ct_th, :cd_flbh, :cd_bh, :cd_mc, "
                                    ":cd_dw, :cd_jg, :cd_sl, :sc_qr, :js_sl, :hj, :gkyq, :fwsbh, :fwymc, :sfzs, :zsczy)"),
                     {{"ddid", ddid},
                      {"ct_th", table},
                      {"cd_flbh", line.text(1)},
                      {"cd_bh", code},
                      {"cd_mc", line.text(3)},
                      {"cd_dw", line.text(4)},
                      {"cd_jg", QVariant::fromValue(price)},
                      {"cd_sl", QVariant::fromValue(quantity)},
                      {"sc_qr", line.toBool(5)},
                      {"js_sl", QVariant::fromValue(quantity)},
                      {"hj", QVariant::fromValue(amountFor(price, quantity, gift))},
                      {"gkyq", line.text(6)},
                      {"fwsbh", line.text(7)},
                      {"fwymc", line.text(8)},
                      {"sfzs", gift},
                      {"zsczy", line.text(10)}});
}

qint64 OrderingService::changeQuantity(qint64 lineId, int step, const std::optional<Approval> &approval)
{
    const auto [deleted, selected] = m_db.transaction([&]() -> std::pair<bool, qint64> {
        const auto table = lockLineTable(lineId);
        // The line is read again together with its table. If it moved to another table between the
        // first read and the lock, nothing is found and the user is told the record is gone.
        Rows line = table ? m_db.query(QStringLiteral("select cd_jg, cd_sl, sfzs, sfxd, zsczy from dcqrjl "
                                                      "where ID = :id and ct_th = :th"),
                                       {{"id", lineId}, {"th", *table}})
                          : Rows();
        if (!line.first())
            throw UserError(QStringLiteral("该点菜记录已不存在，请重新选择。"));
        const Decimal price = line.decimal(0);
        const Decimal old = line.decimal(1);
        const bool gift = line.toBool(2);
        const bool placed = line.toBool(3);
        // Who gave a gift away; a gift from before that was recorded counts as the operator's own.
        QString giver = line.text(4).trimmed();
        // With the operator as the giver, their own ceiling applies to an old gift.
        if (giver.isEmpty())
            giver = m_session.op().number;
        if (placed) {
            // A placed line is never lowered here, whatever its gift state.
            if (step < 0)
                throw ReturnNeeded(QStringLiteral("该菜已送厨房，减少数量请退菜。"));
            // The kitchen has the placed quantity; the extra goes to it as a line of its own.
            if (gift)
                linelimits::requireGift(m_db, price * Decimal(step), giver, approval);
            // The placed line stays as it is. The new line's id is returned, so the window selects
            // it.
            return {false, addExtraLine(m_db, m_clock, lineId, price, Decimal(step))};
        }
        const Decimal quantity = old + Decimal(step);
        // Zero or below deletes the line. Quantity 1 lowered by 1 gives 0, so the line goes and
        // deleted is true.
        if (!(quantity > Decimal())) {
            m_db.exec(QStringLiteral("delete from dcqrjl where ID = :id"), {{"id", lineId}});
            return {true, 0};
        }
        // A gift that grows is a larger gift: its whole value is held to the ceiling again.
        if (gift && step > 0)
            linelimits::requireGift(m_db, price * quantity, giver, approval);
        // cd_sl is raised in SQL and only while it still equals the value read. If it no longer
        // does, no row changes and no error is raised.
        m_db.exec(QStringLiteral("update dcqrjl set cd_sl = cd_sl + :step, hj = :hj where ID = :id and cd_sl = :old"),
                  {{"step", QVariant::fromValue(Decimal(step))},
                   {"hj", QVariant::fromValue(amountFor(price, quantity, gift))},
                   {"id", lineId},
                   {"old", QVariant::fromValue(old)}});
        return {false, lineId};
    });
    // m_lastDeleted is set only after the transaction returns, so a throw leaves the previous
    // value.
    m_lastDeleted = deleted;
    return selected;
}

qint64 OrderingService::raiseQuantity(qint64 lineId, const std::optional<Approval> &approval)
{
    return changeQuantity(lineId, 1, approval);
}

bool OrderingService::lowerQuantity(qint64 lineId)
{
    // Lowering takes no approval: a shrinking gift is never checked, and a placed line throws
    // ReturnNeeded.
    changeQuantity(lineId, -1, std::nullopt);
    return m_lastDeleted;
}

void OrderingService::untickConfirmed(const QString &tableIn)
{
    const QString table = tableIn.trimmed();
    m_db.transaction([&] {
        TableLock::lock(m_db, table);
        // Clears the tick on every confirmed line of the table and leaves unconfirmed lines as
        // they are.
        m_db.exec(QStringLiteral("update dcqrjl set zt = :zt where ct_th = :th and sc_qr = true"), {{"zt", false}, {"th", table}});
    });
}

void OrderingService::tickUnconfirmed(const QString &tableIn, bool ticked)
{
    const QString table = tableIn.trimmed();
    m_db.transaction([&] {
        TableLock::lock(m_db, table);
        // Sets or clears the tick only on the table's unconfirmed lines.
        m_db.exec(QStringLiteral("update dcqrjl set zt = :zt where sc_qr = false and ct_th = :th"), {{"zt", ticked}, {"th", table}});
    });
}

void OrderingService::toggleTick(const QString &ddid)
{
    m_db.transaction([&] {
        const QVariant table = m_db.scalar(QStringLiteral("select ct_th from dcqrjl where ddid = :ddid"), {{"ddid", ddid}});
        // An unknown ddid does nothing and takes no lock.
        if (table.isNull())
            return;
        TableLock::lock(m_db, Rows::toText(table));
        // Flips the tick only while the line is unconfirmed. A confirmed line keeps its zt.
        m_db.exec(QStringLiteral("update dcqrjl set zt = not zt where ddid = :ddid and sc_qr = false"), {{"ddid", ddid}});
    });
}

void OrderingService::confirmServing(const QString &tableIn)
{
    const QString table = tableIn.trimmed();
    const QDateTime now = m_clock.now();
    m_db.transaction([&] {
        TableLock::lock(m_db, table);
        // Marks the ticked lines served at this time, before they are copied.
        m_db.exec(QStringLiteral("update dcqrjl set sc_qr = true, sc_sj = :now where ct_th = :th and zt = true"),
                  {{"now", now}, {"th", table}});
        // Copies every line of the table whose zt is true, with its current quantity, returned
        // count and hj.
        m_db.exec(QStringLiteral("insert into xdjl (ddid, ct_th, cd_flbh, cd_bh, cd_dw, cd_jg, cd_sl, tc_sl, hj, fwsbh, sfzs) "
                                 "select ddid, ct_th, cd_flbh, cd_bh, cd_dw, cd_jg, cd_sl, tc_sl, hj, fwsbh, sfzs from dcqrjl "
                                 "where ct_th = :th and zt = true"),
                  {{"th", table}});
        // Takeout never changes state. Otherwise, an occupied table becomes ordering, and a table
        // in any other state is left as it is.
        if (table != takeout())
            DiningTables(m_db).claim(table, {TableState::Occupied, TableState::Ordering}, TableState::Ordering);
    });
}

} // namespace cy
