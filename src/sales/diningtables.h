#pragma once

// The one owner of what a dining table is at a moment: its state (ctdw.ct_zt) and its place in a
// joined group (ktjl: sfgl marks one of a group, sfzt the main table or a table on its own, glth
// names the group's main table). Every statement that changes either, or that selects tables by
// them, is written here and binds the state's code; the services decide when to call it.
//
// A change of state is a claim: it happens only from the states the caller names and says
// whether it happened, so a second till that got there first makes the claim fail cleanly.
// Holds nothing between calls; reads let a failure through as DbError.

#include "core/database.h"
#include "core/decimal.h"
#include "core/tablestate.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

namespace cy {

// A joined group as the windows show it: its main table and the other tables in it.
struct TableGroup
{
    QString main;
    QStringList members;
};

// One open-table record (ktjl) as an opening writes it.
struct OpenTableRecord
{
    QString table;
    QString roomTypeName;
    QString waiter;
    Decimal minimumCharge;
    QString chargingStandard;
    QDateTime openedAt;
    QString remark;
    bool grouped = false;   // one of a joined group
    bool main = true;       // the group's main table, or a table on its own
    QString mainTable;      // the group's main table, empty on its own
    std::optional<int> guests = 0; // none: the record says nothing of guests
};

// A table's open-table record as far as its group goes.
struct GroupPlace
{
    bool exists = false; // the table has an open-table record
    bool joined = false; // one of a group
    bool main = false;   // the group's main table, or a table on its own
    QString mainTable;   // trimmed
};

class DiningTables
{
public:
    explicit DiningTables(Database &db) : m_db(db) {}

    // The state of a table; Unknown when there is no such table or its code is none of the five.
    TableState state(const QString &table) const;
    // The stored code of a table's state as it is, empty when there is no such table.
    QString stateCode(const QString &table) const;
    // Moves the table to `to` while it is in one of `from`; false when it was not (or there is
    // no such table), and then nothing changed.
    bool claim(const QString &table, std::initializer_list<TableState> from, TableState to);
    // The same with the state given by its stored code (a table moving takes its code along).
    bool claimCode(const QString &table, const QStringList &fromCodes, const QString &toCode);

    // The idle tables other than `except`, in the order of the table list.
    QStringList idleTables(const QString &except) const;
    // The open tables (占用 or 上台) in no group, other than `except`, in the order of the list.
    QStringList joinCandidates(const QString &except) const;
    // The open ones (占用 or 上台) among these tables become idle; a table settled meanwhile stays
    // settled with its bill.
    void freeOpen(const QStringList &tables);

    // What the reservation sweep faces, read with one statement: whether it has work (an expired
    // reservation, an idle table with a guest due before `tomorrow`, a reserved table left
    // without reservations), and the times of the first reservation after `now` and of the first
    // from `tomorrow` on (invalid when there is none), after which its outcome can change.
    struct SweepOutlook
    {
        bool needed = true;
        QDateTime passes;
        QDateTime comes;
    };
    SweepOutlook sweepOutlook(const QDateTime &now, const QDateTime &tomorrow) const;
    // Idle tables with a guest due before `tomorrow` become reserved; reserved tables without any
    // reservation left become idle. Inside the caller's transaction.
    void sweepReservations(const QDateTime &now, const QDateTime &tomorrow);

    // Writes a table's open-table record with its place in a group.
    void writeOpenRecord(const OpenTableRecord &record);

    // The table's place in a group as its open-table record says.
    GroupPlace place(const QString &table) const;
    // The group the table belongs to, as the map shows it; none when it is in none.
    std::optional<TableGroup> group(const QString &table) const;
    // The main table of the table's group, empty when it is in none.
    QString mainOf(const QString &table) const;
    // Whether the table is one of a group.
    bool isJoined(const QString &table) const;
    // The tables of the group whose main table is `main`, main included, in the order joined.
    QStringList groupTables(const QString &main) const;
    // How many tables besides the main table are in its group.
    qint64 memberCount(const QString &main) const;
    // A statement's condition on a table-number column: it names a table of the group whose main
    // table is bound as `param`.
    static QString inGroup(const QString &column, const QString &param);

    // The table heads a group of its own, as its main table.
    void makeMain(const QString &table);
    // The chosen tables join the group of `main`, all together, while each is open, has an
    // open-table record and is in no group; how many did.
    int join(const QString &main, const QStringList &chosen);
    // Those of the chosen tables that are members of the group of `main`.
    QStringList membersAmong(const QString &main, const QStringList &chosen) const;
    // The member leaves the group of `main` while it is still a member of it; false otherwise.
    bool leave(const QString &table, const QString &main);
    // The main table becomes a plain table again.
    void dissolve(const QString &main);
    // The group of `from` follows its main table to `to`.
    void moveGroup(const QString &from, const QString &to);

private:
    Database &m_db;
};

} // namespace cy
