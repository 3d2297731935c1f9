#include "tablemapservice.h"
#include "splitcheckout.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "core/schema.h"

#include "core/tablelock.h"

namespace cy {

namespace {

QList<TableEntry> readTables(Database &db, const QString &sql, const Params &params)
{
    QList<TableEntry> out;
    db.eachRow(sql, params, [&out](const Database::TextRow &r) { out.append({r.text(0), r.text(1), r.text(2), r.text(3)}); });
    return out;
}

const QString kTableColumns = QStringLiteral("select ct_bh, ct_th, ct_zt, ct_lx from ctdw");

} // namespace

QList<RoomType> TableMapService::roomTypes() const
{
    Rows r = m_db.query(QStringLiteral("select fwlx_bh, fwlx_mc from fwlx order by ID asc"));
    QList<RoomType> out;
    while (r.next())
        out.append({r.text(0), r.text(1)});
    return out;
}

void StatusCounts::add(const QString &code, int n)
{
    total += n;
    switch (tableState(code)) {
    case TableState::Idle: idle += n; break;
    case TableState::Reserved: reserved += n; break;
    case TableState::Occupied: occupied += n; break;
    case TableState::Ordering: ordering += n; break;
    case TableState::Settled: settled += n; break;
    case TableState::Unknown: break;
    }
}

int StatusCounts::of(TableState state) const
{
    switch (state) {
    case TableState::Idle: return idle;
    case TableState::Reserved: return reserved;
    case TableState::Occupied: return occupied;
    case TableState::Ordering: return ordering;
    case TableState::Settled: return settled;
    case TableState::Unknown: break;
    }
    return 0;
}

QList<TableEntry> TableMapService::tables(const QString &roomTypeCode, std::optional<TableState> state) const
{
    QStringList where;
    Params params;
    if (!roomTypeCode.isEmpty()) {
        where << QStringLiteral("ct_lx = :lx");
        params.append({QStringLiteral("lx"), roomTypeCode});
    }
    if (state) {
        where << QStringLiteral("ct_zt = :zt");
        params.append({QStringLiteral("zt"), tableStateCode(*state)});
    }
    QString sql = kTableColumns;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    return readTables(m_db, sql + QStringLiteral(" order by ID asc"), params);
}

QList<TableEntry> TableMapService::search(const QString &text) const
{
    if (!schema::searchable(text))
        return {};
    return readTables(m_db, kTableColumns + QStringLiteral(" where ct_th like :p order by ID asc"),
                      {{"p", QLatin1Char('%') + text + QLatin1Char('%')}});
}

QHash<QString, QString> TableMapService::statuses() const
{
    QHash<QString, QString> out;
    out.reserve(512);
    m_db.eachRow(QStringLiteral("select ct_th, ct_zt from ctdw"), {},
                 [&out](const Database::TextRow &r) { out.insert(r.text(0), r.text(1)); });
    return out;
}

StatusCounts TableMapService::countsOf(const QHash<QString, QString> &statuses)
{
    StatusCounts c;
    for (const QString &s : statuses)
        c.add(s);
    return c;
}

bool TableMapService::refresh(MapUpdate &update)
{
    reservationSweep();
    // The stamp as the sweep left it, its own writes included: read once per refresh.
    const qint64 stamp = m_sweptStamp;
    if (stamp != -1 && stamp == m_readStamp)
        return false;
    update = MapUpdate();
    static const QString sql = QStringLiteral("select ct_th, ct_zt from ctdw order by ID");
    // The rows come in the order of the last read: each is compared where it is.
    qsizetype i = 0;
    bool same = true;
    m_db.eachRow(sql, {}, [&](const Database::TextRow &r) {
        if (!same)
            return;
        if (i >= m_seen.size() || r.bytes(0) != m_seen[i].number) {
            same = false;
            return;
        }
        Seen &seen = m_seen[i++];
        const QByteArrayView status = r.bytes(1);
        if (status != seen.status) {
            seen.status = status.toByteArray();
            update.changed.insert(seen.text, QString::fromUtf8(seen.status));
        }
    });
    if (!same || i != m_seen.size()) {
        // Tables were added, removed or moved: read them all again.
        m_seen.clear();
        update.changed.clear();
        update.whole = true;
        m_db.eachRow(sql, {}, [&](const Database::TextRow &r) {
            Seen s{r.bytes(0).toByteArray(), r.text(0), r.bytes(1).toByteArray()};
            update.changed.insert(s.text, QString::fromUtf8(s.status));
            m_seen.append(std::move(s));
        });
    }
    for (const Seen &s : std::as_const(m_seen)) {
        ++update.counts.total;
        const QByteArray &z = s.status;
        if (z == "0")
            ++update.counts.idle;
        else if (z == "1")
            ++update.counts.reserved;
        else if (z == "2")
            ++update.counts.occupied;
        else if (z == "3")
            ++update.counts.ordering;
        else if (z == "4")
            ++update.counts.settled;
    }
    m_readStamp = stamp;
    return true;
}

StatusCounts TableMapService::counts(const QString &roomTypeCode) const
{
    // A failed read reaches the caller (DbError): the map says the counts could not be read
    // instead of showing zeros.
    StatusCounts c;
    Rows r = roomTypeCode.isEmpty()
        ? m_db.query(QStringLiteral("select ct_zt, count(*) as n from ctdw group by ct_zt"))
        : m_db.query(QStringLiteral("select ct_zt, count(*) as n from ctdw where ct_lx = :lx group by ct_zt"),
                     {{"lx", roomTypeCode}});
    while (r.next())
        c.add(r.text(0), r.toInt(1));
    return c;
}

TableFacts TableMapService::facts(const QString &table) const
{
    // The facts panel goes without a fact it cannot read: it shows "0" for it until the next
    // refresh reads it.
    const Lookups l(m_db);
    const QString failed = QStringLiteral("0");
    return {l.lenient([&] { return l.guests(table); }, failed), l.lenient([&] { return l.amountSoFar(table); }, failed),
            l.lenient([&] { return l.openingTime(table); }, failed),
            l.lenient([&] { return l.timeUsed(table, m_clock); }, failed)};
}

qint64 TableMapService::openRecordOf(Database &db, const QString &table)
{
    return Rows::toInt64(db.scalar(QStringLiteral("select ID from ktjl where ct_th = :th"), {{"th", table.trimmed()}}));
}

QString TableMapService::tableOfRecord(Database &db, qint64 record)
{
    if (record == 0)
        return QString();
    return Rows::toText(db.scalar(QStringLiteral("select ct_th from ktjl where ID = :id"), {{"id", record}})).trimmed();
}

std::optional<TableGroup> TableMapService::group(const QString &table) const
{
    return DiningTables(m_db).group(table);
}

namespace {

// The order lines of a query on dcqrjl, in the order it returned them.
QList<OrderLine> readOrderLines(Rows r)
{
    QList<OrderLine> out;
    out.reserve(r.count());
    while (r.next()) {
        OrderLine l;
        l.id = r.toInt64(QStringLiteral("ID"));
        l.ddid = r.text(QStringLiteral("ddid"));
        l.table = r.text(QStringLiteral("ct_th"));
        l.category = r.text(QStringLiteral("cd_flbh"));
        l.dishCode = r.text(QStringLiteral("cd_bh"));
        l.dishName = r.text(QStringLiteral("cd_mc"));
        l.unit = r.text(QStringLiteral("cd_dw"));
        l.price = r.decimal(QStringLiteral("cd_jg"));
        l.quantity = r.decimal(QStringLiteral("cd_sl"));
        l.returned = r.decimal(QStringLiteral("tc_sl"));
        l.confirmed = r.toBool(QStringLiteral("sc_qr"));
        l.countQuantity = r.decimal(QStringLiteral("js_sl"));
        l.amount = r.decimal(QStringLiteral("hj"));
        l.request = r.text(QStringLiteral("gkyq"));
        l.waiterNumber = r.text(QStringLiteral("fwsbh"));
        l.waiterName = r.text(QStringLiteral("fwymc"));
        l.ticked = r.toBool(QStringLiteral("zt"));
        l.placed = r.toBool(QStringLiteral("sfxd"));
        l.servedAt = r.dateTime(QStringLiteral("sc_sj"));
        l.gift = r.toBool(QStringLiteral("sfzs"));
        l.returnReason = r.text(QStringLiteral("tcly"));
        l.done = !r.isNull(QStringLiteral("wcsj"));
        out.append(l);
    }
    return out;
}

} // namespace

QStringList TableMapService::tableNumberLetters() const
{
    QStringList out;
    Rows r = m_db.query(QStringLiteral("select ct_th from ctdw"));
    while (r.next())
        for (const QChar c : r.text(0).trimmed())
            if (!c.isDigit() && c != QLatin1Char('.') && !c.isSpace() && !out.contains(QString(c)))
                out << QString(c);
    out.sort();
    return out;
}

QList<OrderLine> TableMapService::orderLinesOf(Database &db, const QString &table)
{
    return readOrderLines(
        db.query(QStringLiteral("select * from dcqrjl where ct_th = :th order by ID asc"), {{"th", table.trimmed()}}));
}

QList<OrderLine> TableMapService::groupLines(const QString &mainTable) const
{
    return readOrderLines(m_db.query(QStringLiteral("select * from dcqrjl where ")
                                         + DiningTables::inGroup(QStringLiteral("ct_th"), QStringLiteral("th"))
                                         + QStringLiteral(" order by ct_th asc, ID asc"),
                                     {{"th", mainTable.trimmed()}}));
}

bool TableMapService::clearTable(const QString &table)
{
    const QString th = table.trimmed();
    const bool cleared = m_db.transaction([&] {
        TableLock::lock(m_db, th);
        return DiningTables(m_db).claim(th, {TableState::Settled}, TableState::Idle);
    });
    reservationSweep();
    return cleared;
}

bool TableMapService::hasOrderLines(const QString &table) const
{
    return !m_db.query(QStringLiteral("select ct_th from dcqrjl where ct_th = :th"), {{"th", table.trimmed()}}).isEmpty();
}

qsizetype TableMapService::lineCount(const QString &table) const
{
    return Rows::toInt64(m_db.scalar(QStringLiteral("select count(*) from dcqrjl where ct_th = :th"), {{"th", table.trimmed()}}));
}

void TableMapService::cancelTable(const QString &table, qsizetype linesSeen)
{
    const QString th = table.trimmed();
    m_db.transaction([&] {
        // The table and the main table of its group: cancelling a member changes the group.
        DiningTables tables(m_db);
        const QString main = tables.mainOf(th);
        TableLock::lock(m_db, QStringList{th, main});
        SplitCheckout::refuseWhileShared(m_db, {th});
        if (tables.mainOf(th) != main)
            throw UserError(QStringLiteral("该餐台的状态已经改变，请重新选台。"));
        // A main table with members would leave them pointing at a table that is no longer open.
        if (!main.isEmpty() && main == th && tables.memberCount(main) > 0)
            throw UserError(QStringLiteral("该餐台是关联主台，请先分台。"));
        // Only an open table is cancelled, and its lines only as many as the cashier was asked
        // about: a dish another till ordered since the question was asked is never dropped unseen.
        if (!tables.claim(th, {TableState::Occupied, TableState::Ordering}, TableState::Idle))
            throw UserError(QStringLiteral("该餐台的状态已经改变，请重新选台。"));
        if (lineCount(th) != linesSeen)
            throw LinesChanged(QStringLiteral("该餐台刚刚点了菜，请重新退台。"));
        m_db.exec(QStringLiteral("delete from dcqrjl where ct_th = :th"), {{"th", th}});
        m_db.exec(QStringLiteral("delete from ktjl where ct_th = :th"), {{"th", th}});
        m_db.exec(QStringLiteral("delete from dclsjl where ct_th = :th"), {{"th", th}});
        // The last member gone, the main table is a plain table again.
        if (!main.isEmpty() && main != th && tables.memberCount(main) == 0)
            tables.dissolve(main);
    });
}

void TableMapService::reservationSweep()
{
    const QDateTime now = m_clock.now();
    const qint64 before = m_db.changeStamp();
    if (before != -1 && before == m_sweptStamp && m_nextSweepEvent.isValid() && now < m_nextSweepEvent)
        return;
    // Idle tables with a guest due within a day become reserved; reserved tables without any
    // reservation left become idle; both only from the status they may leave. The map sweeps
    // whenever a till wrote, so a sweep with nothing to do reads once and writes nothing.
    const QDateTime tomorrow = now.addDays(1);
    DiningTables tables(m_db);
    const DiningTables::SweepOutlook outlook = tables.sweepOutlook(now, tomorrow);
    bool swept = false;
    if (outlook.needed) {
        m_db.transaction([&] {
            m_db.exec(QStringLiteral("delete from ctydgl where ydsj < :now"), {{"now", now}});
            tables.sweepReservations(now, tomorrow);
        });
        swept = true;
    }
    // Until some till writes, the outcome changes only when a reservation comes within a day
    // or its time passes. Deleting the expired reservations moves neither time.
    m_nextSweepEvent = outlook.passes.isValid() ? outlook.passes : now.addYears(100);
    if (const QDateTime comes = outlook.comes.addDays(-1); outlook.comes.isValid() && comes < m_nextSweepEvent)
        m_nextSweepEvent = comes;
    // The stamp read before the sweep stands unless the sweep wrote: a till that wrote after it
    // was read moves the stamp again, so its change is read by the next refresh.
    m_sweptStamp = swept ? m_db.changeStamp() : before;
}

} // namespace cy
