#pragma once

// What the back office's main window shows of the house, without the window: every table with
// its status, the room types, the counts, and which tables the overview holds now (a room type's
// tables or all of them, perhaps only those in one status, or the tables a search found). It
// keeps the table map service for its whole life, so a refresh when no till has written reads
// nothing but the database's change stamp.

#include "sales/tablemapservice.h"

#include <QList>
#include <QSet>
#include <QString>

namespace cy {

class Clock;
class Database;

class HouseOverview
{
public:
    HouseOverview(Database &db, const Clock &clock);

    // The reservation sweep, then every table and room type read again unless nothing can have
    // changed since the last read. True when it read.
    bool refresh();

    const QList<RoomType> &roomTypes() const { return m_roomTypes; }
    const QList<TableEntry> &tables() const { return m_tables; }
    // Tables per status, of every table or of one room type.
    StatusCounts counts(const QString &roomTypeCode = QString()) const;

    // What the overview holds. A room type's tables (empty code: all tables); the status filter
    // keeps those in one status of the room type last chosen; a search keeps the tables whose
    // number contains the text, read once, after which the filters work on all tables again.
    void showRoomType(const QString &code);
    void showStatus(TableState state);
    void showSearch(const QString &text);
    // The tables the overview holds now, in table order, with their current status.
    QList<TableEntry> visible() const;
    // The room type the filters work in; empty for all tables.
    const QString &roomTypeCode() const { return m_roomType; }
    const QString &status() const { return m_status; }
    bool searching() const { return m_searching; }

private:
    Database &m_db;
    TableMapService m_map;
    qint64 m_readStamp = -1;
    QList<RoomType> m_roomTypes;
    QList<TableEntry> m_tables;

    QString m_roomType;
    QString m_status;
    bool m_searching = false;
    QSet<QString> m_found; // codes of the tables the search found
};

} // namespace cy
