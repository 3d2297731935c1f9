/*
 * Reads and changes table status (ctdw.ct_zt) and open-table records (ktjl), including joined
 * groups. A group is kept in ktjl: the main table's record has sfgl and sfzt true and glth naming
 * itself; each member has sfgl true, sfzt false and glth naming the main. Status changes are
 * conditional updates that move a table only out of the states it may leave, so callers learn from
 * the affected row count whether they won. Reservations (ctydgl) feed the sweep that marks tables
 * reserved and frees them again.
 */
#include "diningtables.h"

#include "core/database.h"
#include "core/placeholders.h"

namespace cy {

namespace {

QString code(TableState s)
{
    return tableStateCode(s);
}

// The two states of a table whose guests are seated: 占用 and 上台, bound as :open0 and :open1.
const QString kOpen = QStringLiteral("(:open0, :open1)");

// Appends exactly the names kOpen uses, so every statement that contains kOpen must call this on
// its params.
void bindOpen(Params &params)
{
    params.append({QStringLiteral("open0"), code(TableState::Occupied)});
    params.append({QStringLiteral("open1"), code(TableState::Ordering)});
}

// Rows is taken by value and advanced with next; no rows gives an empty list.
QStringList firstColumn(Rows r)
{
    QStringList out;
    while (r.next())
        out << r.text(0);
    return out;
}

} // namespace

// When a table number appears in several ctdw rows, the one with the lowest ID decides.
QString DiningTables::stateCode(const QString &table) const
{
    return Rows::toText(
        m_db.scalar(QStringLiteral("select ct_zt from ctdw where ct_th = :th order by ID asc limit 1"), {{"th", table}}));
}

TableState DiningTables::state(const QString &table) const
{
    return tableState(stateCode(table));
}

// True only when the table was in one of `from` and is now `to`; an empty `from` changes nothing
// and gives false.
bool DiningTables::claim(const QString &table, std::initializer_list<TableState> from, TableState to)
{
    QStringList codes;
    for (TableState s : from)
        codes << code(s);
    return claimCode(table, codes, code(to));
}

// Example with two states: the statement is "update ctdw set ct_zt = :zt where ct_th = :th and
// ct_zt in (:f0, :f1)", with f0 and f1 bound to the codes in order. Any changed row counts as
// success.
bool DiningTables::claimCode(const QString &table, const QStringList &fromCodes, const QString &toCode)
{
    if (fromCodes.isEmpty())
        return false;
    // One placeholder per state it may leave; the codes themselves are bound. The statement for
    // each number of states is made once.
    thread_local QList<QString> statements;
    const qsizetype n = fromCodes.size();
    // Indexed by the number of states; slot 0 stays unused because an empty list returns above.
    if (statements.size() <= n)
        statements.resize(n + 1);
    if (statements[n].isEmpty()) {
        QString sql = QStringLiteral("update ctdw set ct_zt = :zt where ct_th = :th and ct_zt in (");
        for (qsizetype i = 0; i < n; ++i)
            sql += (i > 0 ? QLatin1String(", :f") : QLatin1String(":f")) + QString::number(i);
        statements[n] = sql + QLatin1Char(')');
    }
    Params params{{"zt", toCode}, {"th", table}};
    params.reserve(2 + n);
    for (qsizetype i = 0; i < n; ++i)
        params.append({QLatin1Char('f') + QString::number(i), fromCodes.at(i)});
    const QString sql = statements.at(n);
    return m_db.exec(sql, params) > 0;
}

// Every idle table but `except`, in ID order.
QStringList DiningTables::idleTables(const QString &except) const
{
    return firstColumn(m_db.query(QStringLiteral("select ct_th from ctdw where ct_zt = :idle and ct_th <> :th order by ID asc"),
                                  {{"idle", code(TableState::Idle)}, {"th", except}}));
}

// Seated tables other than `except` that no group holds: a table with any ktjl record marked sfgl
// is left out.
QStringList DiningTables::joinCandidates(const QString &except) const
{
    Params params{{"th", except}};
    bindOpen(params);
    return firstColumn(m_db.query(QStringLiteral("select ct_th from ctdw where ct_zt in ") + kOpen
                                      + QStringLiteral(" and ct_th <> :th and ct_th not in (select ct_th from ktjl where "
                                                       "sfgl = true) order by ID asc"),
                                  params));
}

// Only tables still seated go idle; a table already in another state, such as reserved, is left as
// it is.
void DiningTables::freeOpen(const QStringList &tables)
{
    Params params{{"idle", code(TableState::Idle)}};
    bindOpen(params);
    const QString in = placeholderList(tables, params);
    m_db.exec(QStringLiteral("update ctdw set ct_zt = :idle where ct_zt in ") + kOpen + QStringLiteral(" and ct_th in ") + in,
              params);
}

// needed is true when a reservation's time has passed, when an idle table has a reservation
// between now and tomorrow, or when a reserved table has no reservation left. passes is the
// earliest reservation after now; comes is the earliest at or after tomorrow. With no result row,
// the default outlook comes back.
DiningTables::SweepOutlook DiningTables::sweepOutlook(const QDateTime &now, const QDateTime &tomorrow) const
{
    // The check starts from the few reservations and reserved tables, never from every table.
    Rows need = m_db.query(QStringLiteral("select (select count(*) from ctydgl where ydsj < :now) as expired, "
                                          "(select count(*) from ctydgl y cross join ctdw c where c.ct_th = y.ct_th "
                                          "and y.ydsj > :now and y.ydsj < :tomorrow and c.ct_zt = :idle) as reserve, "
                                          "(select count(*) from ctdw c where c.ct_zt = :reserved and not exists "
                                          "(select 1 from ctydgl y where y.ct_th = c.ct_th)) as free, "
                                          "(select min(ydsj) from ctydgl where ydsj > :now) as passes, "
                                          "(select min(ydsj) from ctydgl where ydsj >= :tomorrow) as comes"),
                           {{"now", now},
                            {"tomorrow", tomorrow},
                            {"idle", code(TableState::Idle)},
                            {"reserved", code(TableState::Reserved)}});
    SweepOutlook o;
    if (!need.first())
        return o;
    o.needed = need.toInt(0) != 0 || need.toInt(1) != 0 || need.toInt(2) != 0;
    o.passes = need.dateTime(3);
    o.comes = need.dateTime(4);
    return o;
}

// The first update marks idle tables reserved when they have a reservation before tomorrow. The
// second frees reserved tables that no reservation names, so a table whose reservation time has
// passed stays reserved while its row remains. The null filter is needed because one null in a NOT
// IN list would make the condition never true.
void DiningTables::sweepReservations(const QDateTime &now, const QDateTime &tomorrow)
{
    // Both only from the state they may leave.
    const QString idle = code(TableState::Idle);
    const QString reserved = code(TableState::Reserved);
    m_db.exec(QStringLiteral("update ctdw set ct_zt = :reserved where ct_zt = :idle and ct_th in "
                             "(select ct_th from ctydgl where ydsj > :now and ydsj < :tomorrow)"),
              {{"reserved", reserved}, {"idle", idle}, {"now", now}, {"tomorrow", tomorrow}});
    m_db.exec(QStringLiteral("update ctdw set ct_zt = :idle where ct_zt = :reserved and ct_th not in "
                             "(select ct_th from ctydgl where ct_th is not null)"),
              {{"idle", idle}, {"reserved", reserved}});
}

// Without a guest count, jcrs is left out of the insert, so the column takes the table's default.
void DiningTables::writeOpenRecord(const OpenTableRecord &k)
{
    Params params{{"ct_th", k.table},
                  {"fw_lx", k.roomTypeName},
                  {"fwy", k.waiter},
                  {"zdxf", QVariant::fromValue(k.minimumCharge)},
                  {"jfbz", k.chargingStandard},
                  {"ktsj", k.openedAt},
                  {"bz", k.remark},
                  {"sfgl", k.grouped},
                  {"sfzt", k.main},
                  {"glth", k.mainTable}};
    if (!k.guests) {
        m_db.exec(QStringLiteral("insert into ktjl (ct_th, fw_lx, fwy, zdxf, jfbz, ktsj, bz, sfgl, sfzt, glth) "
                                 "values (:ct_th, :fw_lx, :fwy, :zdxf, :jfbz, :ktsj, :bz, :sfgl, :sfzt, :glth)"),
                  params);
        return;
    }
    params.append({QStringLiteral("jcrs"), *k.guests});
    m_db.exec(QStringLiteral("insert into ktjl (ct_th, fw_lx, fwy, zdxf, jfbz, ktsj, bz, sfgl, sfzt, glth, jcrs) "
                             "values (:ct_th, :fw_lx, :fwy, :zdxf, :jfbz, :ktsj, :bz, :sfgl, :sfzt, :glth, :jcrs)"),
              params);
}

// exists stays false when the table has no open-table record; with several records, the first one
// returned decides.
GroupPlace DiningTables::place(const QString &table) const
{
    GroupPlace out;
    Rows r = m_db.query(QStringLiteral("select sfgl, sfzt, glth from ktjl where ct_th = :th"), {{"th", table}});
    if (r.first()) {
        out.exists = true;
        out.joined = r.toBool(0);
        out.main = r.toBool(1);
        out.mainTable = r.text(2).trimmed();
    }
    return out;
}

// The table number is trimmed before the lookup. members are the non-main tables in ID order,
// found by glth as stored.
std::optional<TableGroup> DiningTables::group(const QString &table) const
{
    Rows g = m_db.query(QStringLiteral("select glth from ktjl where ct_th = :th and sfgl = true"), {{"th", table.trimmed()}});
    if (!g.first())
        return std::nullopt;
    TableGroup out;
    out.main = g.text(0);
    out.members = firstColumn(
        m_db.query(QStringLiteral("select ct_th from ktjl where glth = :th and sfgl = true and sfzt = false order by ID asc"),
                   {{"th", out.main}}));
    return out;
}

QString DiningTables::mainOf(const QString &table) const
{
    return Rows::toText(m_db.scalar(QStringLiteral("select glth from ktjl where ct_th = :th and sfgl = true"), {{"th", table}}))
        .trimmed();
}

bool DiningTables::isJoined(const QString &table) const
{
    return !m_db.query(QStringLiteral("select ct_th from ktjl where ct_th = :th and sfgl = true"), {{"th", table}}).isEmpty();
}

// Includes the main table itself, since its own record names it in glth; an empty main gives an
// empty list without a query.
QStringList DiningTables::groupTables(const QString &main) const
{
    if (main.isEmpty())
        return {};
    return firstColumn(
        m_db.query(QStringLiteral("select ct_th from ktjl where glth = :m and sfgl = true order by ID asc"), {{"m", main}}));
}

// Counts the members only: the main's own record has sfzt true.
qint64 DiningTables::memberCount(const QString &main) const
{
    return Rows::toInt64(
        m_db.scalar(QStringLiteral("select count(*) from ktjl where glth = :m and sfgl = true and sfzt = false"), {{"m", main}}));
}

// Example: inGroup("ct_th", "m") gives "ct_th in (select ct_th from ktjl where sfgl = true and
// glth = :m)"; the caller must bind that name to the main table.
QString DiningTables::inGroup(const QString &column, const QString &param)
{
    return column + QStringLiteral(" in (select ct_th from ktjl where sfgl = true and glth = :") + param + QLatin1Char(')');
}

// Marks the table's own record as a group's main, naming itself in glth.
void DiningTables::makeMain(const QString &table)
{
    m_db.exec(QStringLiteral("update ktjl set sfgl = true, sfzt = true, glth = :m where ct_th = :th"), {{"m", table}, {"th", table}});
}

// Both %1 take the same placeholders. Only tables that are in no group and still seated are
// joined, so the count returned can be smaller than the number chosen.
int DiningTables::join(const QString &main, const QStringList &chosen)
{
    // The chosen tables are claimed together: open, recorded, in no group.
    Params params{{"m", main}};
    bindOpen(params);
    const QString in = placeholderList(chosen, params);
    return m_db.exec(QStringLiteral("update ktjl set sfgl = true, sfzt = false, glth = :m where sfgl = false "
                                    "and ct_th in %1 and ct_th in (select ct_th from ctdw where ct_zt in %2 "
                                    "and ct_th in %1)")
                         .arg(in, kOpen),
                     params);
}

// The list's parameters are bound before m. Returns the chosen tables that are members (not the
// main) of this main's group and still have a ctdw row.
QStringList DiningTables::membersAmong(const QString &main, const QStringList &chosen) const
{
    Params params;
    const QString in = placeholderList(chosen, params);
    params.append({QStringLiteral("m"), main});
    QStringList out;
    m_db.eachRow(QStringLiteral("select k.ct_th from ktjl k join ctdw c on c.ct_th = k.ct_th where k.glth = :m "
                                "and k.sfgl = true and k.sfzt = false and k.ct_th in ") + in,
                 params, [&out](const Database::TextRow &r) { out << r.text(0); });
    return out;
}

// Only a member of this very main can leave; true when exactly one record changed. The record
// becomes ungrouped, with sfzt true and glth empty.
bool DiningTables::leave(const QString &table, const QString &main)
{
    return m_db.exec(QStringLiteral("update ktjl set sfgl = false, sfzt = true, glth = '' "
                                    "where ct_th = :th and glth = :m and sfgl = true and sfzt = false"),
                     {{"th", table}, {"m", main}})
           == 1;
}

// Resets only the main table's own record; member records are not changed here.
void DiningTables::dissolve(const QString &main)
{
    m_db.exec(QStringLiteral("update ktjl set sfgl = false, sfzt = true, glth = '' where ct_th = :m"), {{"m", main}});
}

// Points every record that names `from` in glth at `to`, including the old main's own record,
// whose sfzt stays true.
void DiningTables::moveGroup(const QString &from, const QString &to)
{
    m_db.exec(QStringLiteral("update ktjl set glth = :t where glth = :s"), {{"t", to}, {"s", from}});
}

} // namespace cy
