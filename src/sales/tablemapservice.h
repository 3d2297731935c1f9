#pragma once

// What the table map reads and the few things it changes itself: the tables with their status
// (one statement for the whole map), the counts, the facts of the current table, its group and
// order lines, clearing and cancelling a table, and the reservation sweep.

#include "diningtables.h"
#include "orderline.h"

#include "core/errors.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cy {

class Clock;
class Database;

struct TableEntry
{
    QString code;     // ct_bh
    QString number;   // ct_th
    QString status;   // ct_zt
    QString roomType; // ct_lx
};

struct RoomType
{
    QString code;
    QString name;
};

struct StatusCounts
{
    int idle = 0;     // 空台
    int reserved = 0; // 预订
    int occupied = 0; // 占用
    int ordering = 0; // 上台
    int settled = 0;  // 未清
    int total = 0;

    // Counts n tables stored with this state code (a code outside the five counts in the total only).
    void add(const QString &code, int n = 1);
    // The count of one state; 0 for Unknown.
    int of(TableState state) const;
};

// What a refresh of the map found: the tables whose status changed since the service's last
// refresh (every table when `whole`: the first time, or after tables were added, removed or
// reordered), and the counts of all tables.
struct MapUpdate
{
    QHash<QString, QString> changed; // table number → status
    bool whole = false;
    StatusCounts counts;
};

// The information panel's facts of a table; "0" where a read failed.
struct TableFacts
{
    QString guests;   // "4 人" or empty
    QString amount;   // "128.00 元" or empty
    QString openedAt; // "03-15 18:30"
    QString timeUsed; // "1小时5分钟"
};

// A table's lines changed between the cashier's question and the cancel: ask again.
class LinesChanged : public UserError
{
public:
    using UserError::UserError;
};

class TableMapService
{
public:
    TableMapService(Database &db, const Clock &clock) : m_db(db), m_clock(clock) {}

    // Room types in their order (the tabs after 全部).
    QList<RoomType> roomTypes() const;
    // Tables in their order; of one room type when roomTypeCode is given, in one status when
    // status is given.
    QList<TableEntry> tables(const QString &roomTypeCode = QString(), std::optional<TableState> state = std::nullopt) const;
    // Tables whose number contains the text.
    QList<TableEntry> search(const QString &text) const;
    // The characters other than digits the house's table numbers use ("A", "B", "C"), in order:
    // the keys the table-number keypads offer beside the digits.
    QStringList tableNumberLetters() const;
    // The status of every table, by table number, read with one statement.
    QHash<QString, QString> statuses() const;
    // Tables per status, of all tables or of one room type, read with one statement. A failed
    // read throws DbError.
    StatusCounts counts(const QString &roomTypeCode = QString()) const;
    static StatusCounts countsOf(const QHash<QString, QString> &statuses);

    // What a refresh of the map needs: the reservation sweep, then the statuses that changed and
    // the counts. The rows are compared with the last read where they are, without making a
    // string of each. False when nothing can have changed since this service's last refresh (no
    // till wrote and no reservation fell due); the map then keeps what it shows.
    bool refresh(MapUpdate &update);

    TableFacts facts(const QString &table) const;
    // The ID of the table's open-table record, 0 when it has none. The record keeps its ID when
    // 换 台 moves the guests, so it tells where they went.
    static qint64 openRecordOf(Database &db, const QString &table);
    // The table an open-table record belongs to now; empty when it is gone (settled, cancelled).
    static QString tableOfRecord(Database &db, qint64 record);
    // The table's group, when it belongs to one.
    std::optional<TableGroup> group(const QString &table) const;
    // The table's order lines in the order they were entered.
    QList<OrderLine> orderLines(const QString &table) const { return orderLinesOf(m_db, table); }
    static QList<OrderLine> orderLinesOf(Database &db, const QString &table);
    // The order lines of every table of the group of `mainTable` (the main table included),
    // ordered by table number and, within a table, in the order they were entered.
    QList<OrderLine> groupLines(const QString &mainTable) const;

    // A settled table ('4') becomes idle, then the reservations are swept. False when the table
    // was no longer settled (another till got there first).
    bool clearTable(const QString &table);
    // Whether the table has order lines (cancelling then asks once more), and how many.
    bool hasOrderLines(const QString &table) const;
    qsizetype lineCount(const QString &table) const;
    // Cancels an open table ('2' or '3'): its order lines, open-table record and scratch rows go,
    // and it becomes idle; all in one transaction. linesSeen: the lines the cashier was asked
    // about (0 when not asked). Refused (UserError) when the table is no longer open, when it is
    // the main table of a group that still has members, and (LinesChanged) when its lines are not
    // the number the cashier was asked about. Cancelling the last member of a group makes its
    // main table a plain table again.
    void cancelTable(const QString &table, qsizetype linesSeen);

    // Deletes reservations whose time has passed, marks idle tables with a reservation within
    // the next 24 hours reserved, and returns reserved tables without a reservation to idle.
    // A sweep repeated on the same service reads nothing while no till has written and no
    // reservation has fallen due since the last one.
    void reservationSweep();
    // The database's change stamp as the last sweep left it (its own writes included), so that
    // a caller refreshing after the sweep need not read the stamp again.
    qint64 sweptStamp() const { return m_sweptStamp; }

private:
    Database &m_db;
    const Clock &m_clock;
    qint64 m_sweptStamp = -1;   // the database's change stamp after the last sweep
    QDateTime m_nextSweepEvent; // when the next reservation enters the day ahead or passes
    qint64 m_readStamp = -1;    // the change stamp of the last refresh
    // What the last refresh read, in the tables' order.
    struct Seen
    {
        QByteArray number; // UTF-8, as the engine hands it
        QString text;
        QByteArray status;
    };
    QList<Seen> m_seen;
};

} // namespace cy
