#include "tableoperationsservice.h"
#include "splitcheckout.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/placeholders.h"
#include "core/session.h"
#include "core/errors.h"
#include "core/tablelock.h"

#include <QHash>

namespace cy {

namespace {

QString stateChanged(const QString &table)
{
    return QStringLiteral("餐台 %1 的状态已经改变，请重新选择。").arg(table);
}

const QString kLineGone = QStringLiteral("该点菜记录已不存在，请重新选择。");
const QString kGroupChanged = QStringLiteral("关联台号已经改变，请重新分台。");

// The trimmed, distinct, non-empty numbers of a list, without `except`.
QStringList cleaned(const QStringList &tables, const QString &except = QString())
{
    QStringList out;
    for (const QString &t : tables) {
        const QString n = t.trimmed();
        if (!n.isEmpty() && n != except && !out.contains(n))
            out << n;
    }
    return out;
}

} // namespace

void TableOperationsService::transfer(qint64 lineId, const QString &sourceIn, const QString &targetIn)
{
    m_session.requireOperator();
    const QString source = sourceIn.trimmed();
    const QString target = targetIn.trimmed();
    if (target.isEmpty())
        throw UserError(QStringLiteral("转单到的台号不能为空。"));
    m_db.transaction([&] {
        TableLock::lock(m_db, QStringList{source, target});
        SplitCheckout::refuseWhileShared(m_db, {source, target});
        // The target is claimed as it must be (dishes on it); a table settled a moment ago, or a
        // number of no table, is refused before the line moves.
        if (!DiningTables(m_db).claim(target, {TableState::Ordering}, TableState::Ordering))
            throw UserError(QStringLiteral("您选择的台号还没有上台，请重新选择。"));
        if (m_db.exec(QStringLiteral("update dcqrjl set ct_th = :t where ID = :id and ct_th = :s"),
                      {{"t", target}, {"id", lineId}, {"s", source}})
            == 0)
            throw UserError(kLineGone);
    });
}

void TableOperationsService::change(const QString &sourceIn, const QString &targetIn, const QString &seenStatus)
{
    m_session.requireOperator();
    const QString source = sourceIn.trimmed();
    const QString target = targetIn.trimmed();
    if (target.isEmpty())
        throw UserError(QStringLiteral("更换到的台号不能为空。"));
    if (source.isEmpty() || source == kTakeoutTable)
        throw UserError(stateChanged(source));
    m_db.transaction([&] {
        DiningTables tables(m_db);
        // The group of a main table moves with it: its members' records are locked as well.
        QStringList locks{source, target};
        const GroupPlace before = tables.place(source);
        if (before.joined && before.mainTable == source)
            locks += tables.groupTables(source);
        TableLock::lock(m_db, locks);
        SplitCheckout::refuseWhileShared(m_db, locks);

        // The target takes the source's state as stored, whichever it is.
        const QString status = tables.stateCode(source);
        const QString from = seenStatus.isEmpty() ? status : seenStatus;
        if (status.isEmpty() || status != from)
            throw UserError(stateChanged(source));
        if (target == source || !tables.claimCode(target, {tableStateCode(TableState::Idle)}, status))
            throw UserError(QStringLiteral("您选择的台号正在使用，请选空台。"));
        if (!tables.claimCode(source, {from}, tableStateCode(TableState::Idle)))
            throw UserError(stateChanged(source));

        const Params both = {{"t", target}, {"s", source}};
        m_db.exec(QStringLiteral("update dcqrjl set ct_th = :t where ct_th = :s"), both);
        const GroupPlace record = tables.place(source);
        if (record.joined && record.mainTable == source)
            tables.moveGroup(source, target);
        m_db.exec(QStringLiteral("update ktjl set ct_th = :t where ct_th = :s"), both);
    });
}

QString TableOperationsService::groupMain(const QString &table) const
{
    const GroupPlace r = DiningTables(m_db).place(table.trimmed());
    return r.joined ? r.mainTable : QString();
}

QStringList TableOperationsService::mergeCandidates(const QString &tableIn) const
{
    return DiningTables(m_db).joinCandidates(tableIn.trimmed());
}

void TableOperationsService::checkCanMerge(const QString &tableIn) const
{
    const QString table = tableIn.trimmed();
    const DiningTables tables(m_db);
    const TableState state = tables.state(table);
    if (table == kTakeoutTable || !tables.place(table).exists
        || (state != TableState::Occupied && state != TableState::Ordering))
        throw UserError(QStringLiteral("该餐台还未开单，不能并台。"));
}

void TableOperationsService::merge(const QString &tableIn, const QStringList &chosenIn)
{
    m_session.requireOperator();
    const QString table = tableIn.trimmed();
    const QStringList chosen = cleaned(chosenIn, table);
    if (chosen.isEmpty())
        return; // a group of one table is no group
    const QString notOpen = QStringLiteral("该餐台还未开单，不能并台。");
    if (table.isEmpty() || table == kTakeoutTable)
        throw UserError(notOpen);
    m_db.transaction([&] {
        DiningTables tables(m_db);
        const GroupPlace before = tables.place(table);
        TableLock::lock(m_db, QStringList(chosen) << table << (before.joined ? before.mainTable : QString()));
        SplitCheckout::refuseWhileShared(m_db, QStringList(chosen) << table);

        // Only a table with an open-table record heads or joins a group: a reserved table has
        // none, and a group without a main table number would mix strangers' bills.
        const GroupPlace self = tables.place(table);
        const TableState state = tables.state(table);
        if (!self.exists || (state != TableState::Occupied && state != TableState::Ordering))
            throw UserError(notOpen);
        if (self.joined && self.mainTable != before.mainTable)
            throw UserError(stateChanged(table)); // joined elsewhere since the group was locked
        QString main = self.mainTable;
        if (!self.joined || main.isEmpty()) {
            main = table;
            tables.makeMain(main);
        }
        // The chosen tables are claimed together as the window offered them: open, recorded, in
        // no group. When one of them is not, the whole merge is refused naming it.
        if (tables.join(main, chosen) != chosen.size()) {
            const QStringList taken = tables.membersAmong(main, chosen);
            for (const QString &c : chosen)
                if (!taken.contains(c))
                    throw UserError(stateChanged(c));
            throw UserError(stateChanged(chosen.first()));
        }
    });
}

std::optional<TableGroup> TableOperationsService::splitMembers(const QString &table) const
{
    // The group as every window shows it; one without a main table number is none.
    std::optional<TableGroup> out = DiningTables(m_db).group(table);
    if (!out || out->main.trimmed().isEmpty())
        return std::nullopt;
    out->main = out->main.trimmed();
    return out;
}

void TableOperationsService::split(const QString &tableIn, const QStringList &chosenIn)
{
    m_session.requireOperator();
    const QString table = tableIn.trimmed();
    const QStringList chosen = cleaned(chosenIn);
    if (chosen.isEmpty())
        return;
    m_db.transaction([&] {
        const QString main = groupMain(table);
        if (main.isEmpty())
            throw UserError(kGroupChanged);
        TableLock::lock(m_db, QStringList(chosen) << main << table);
        SplitCheckout::refuseWhileShared(m_db, QStringList(chosen) << main << table);
        if (groupMain(table) != main)
            throw UserError(kGroupChanged);
        DiningTables tables(m_db);
        for (const QString &c : chosen) {
            if (!tables.leave(c, main))
                throw UserError(kGroupChanged);
        }
        // The group ends with its last member, whatever the window showed when it opened.
        if (tables.memberCount(main) == 0)
            tables.dissolve(main);
    });
}

QStringList TableOperationsService::lockCancelled(const QString &table)
{
    // The group as it is before locking, then again once its tables are locked: a table that
    // joined in between is locked and cancelled too.
    QStringList tables;
    for (int round = 0; round < 3; ++round) {
        const QString main = groupMain(table);
        QStringList now = main.isEmpty() ? QStringList{table} : DiningTables(m_db).groupTables(main);
        if (!now.contains(table))
            now << table;
        now.sort();
        if (now == tables)
            break;
        TableLock::lock(m_db, now);
        tables = now;
    }
    SplitCheckout::refuseWhileShared(m_db, tables);
    return tables;
}

QList<OrderLine> TableOperationsService::cancelLines(const QString &tableIn) const
{
    const QString table = tableIn.trimmed();
    if (table.isEmpty())
        return {};
    const QString main = groupMain(table);
    QStringList tables = main.isEmpty() ? QStringList{table} : DiningTables(m_db).groupTables(main);
    if (!tables.contains(table))
        tables << table;
    tables.sort();
    QList<OrderLine> out;
    for (const QString &t : std::as_const(tables))
        out += TableMapService::orderLinesOf(m_db, t);
    return out;
}

QList<OrderLine> TableOperationsService::claimLines(const QStringList &tables, const QList<OrderLine> &seen)
{
    QList<OrderLine> now;
    for (const QString &t : tables)
        now += TableMapService::orderLinesOf(m_db, t);
    QHash<qint64, Decimal> asSeen;
    for (const OrderLine &l : seen)
        asSeen.insert(l.id, l.quantity);
    bool same = now.size() == asSeen.size();
    for (const OrderLine &l : std::as_const(now)) {
        const auto it = asSeen.constFind(l.id);
        if (it == asSeen.cend() || *it != l.quantity)
            same = false;
    }
    if (!same)
        throw LinesChanged(QStringLiteral("该餐台刚刚点了菜，请重新退台。"));
    return now;
}

QList<TableOperationsService::Returned> TableOperationsService::recordPlacedReturns(const QList<OrderLine> &lines,
                                                                                   const QDateTime &at)
{
    // The lines the kitchen had, each returned whole with the reason "退台", in the order ordered.
    QList<Returned> out;
    for (const OrderLine &l : lines) {
        if (!l.placed || !(l.quantity > Decimal()))
            continue;
        m_db.exec(QStringLiteral("insert into gktcjl (ddid, ct_th, ycsj, cd_bh, cd_mc, cd_dw, cd_dj, tc_sl, tc_hj, tc_yy, "
                                 "fwybh, czybh) values (:ddid, :th, :at, :bh, :mc, :dw, :dj, :sl, :hj, :yy, :fwy, :czy)"),
                  {{"ddid", l.ddid},
                   {"th", l.table},
                   {"at", at},
                   {"bh", l.dishCode},
                   {"mc", l.dishName},
                   {"dw", l.unit},
                   {"dj", QVariant::fromValue(l.price)},
                   {"sl", QVariant::fromValue(l.quantity)},
                   {"hj", QVariant::fromValue(l.price * l.quantity)},
                   {"yy", QStringLiteral("退台")},
                   {"fwy", l.waiterNumber},
                   {"czy", m_session.op().number}});
        if (out.isEmpty() || out.last().table != l.table)
            out.append(Returned{l.table, {}});
        out.last().dishes.append(ReturnedDish{l.dishCode, l.dishName, l.quantity});
    }
    return out;
}

QStringList TableOperationsService::cancel(const QString &tableIn, const QList<OrderLine> &seen, QList<Returned> *returned)
{
    m_session.requireOperator();
    const QString table = tableIn.trimmed();
    if (table.isEmpty())
        return {};
    const QDateTime at = m_clock.now();
    return m_db.transaction([&] {
        const QStringList tables = lockCancelled(table);
        const QList<OrderLine> lines = claimLines(tables, seen);
        Params params;
        const QString in = placeholderList(tables, params);
        const QList<Returned> placed = recordPlacedReturns(lines, at);
        if (returned)
            *returned = placed;
        m_db.exec(QStringLiteral("delete from xdjl where ct_th in ") + in, params);
        // Exactly the lines claimed go, by their IDs.
        if (!lines.isEmpty()) {
            Params ids;
            QStringList names;
            for (const OrderLine &l : lines) {
                names << QStringLiteral(":id%1").arg(ids.size());
                ids.append({QStringLiteral("id%1").arg(ids.size()), l.id});
            }
            if (m_db.exec(QStringLiteral("delete from dcqrjl where ID in (%1)").arg(names.join(QStringLiteral(", "))), ids)
                != lines.size())
                throw LinesChanged(QStringLiteral("该餐台刚刚点了菜，请重新退台。"));
        }
        m_db.exec(QStringLiteral("delete from ktjl where ct_th in ") + in, params);
        // A table another till settled meanwhile stays settled with its bill.
        DiningTables(m_db).freeOpen(tables);
        return tables;
    });
}

} // namespace cy
