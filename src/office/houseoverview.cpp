#include "houseoverview.h"

#include "core/database.h"
#include "core/lookups.h"

namespace cy {

HouseOverview::HouseOverview(Database &db, const Clock &clock) : m_db(db), m_map(db, clock) {}

bool HouseOverview::refresh()
{
    m_map.reservationSweep();
    // The stamp after the sweep: its own writes are read below, and only once.
    const qint64 stamp = m_map.sweptStamp();
    if (stamp != -1 && stamp == m_readStamp)
        return false;
    m_tables = m_map.tables();
    m_roomTypes = m_map.roomTypes();
    m_readStamp = stamp;
    return true;
}

StatusCounts HouseOverview::counts(const QString &roomTypeCode) const
{
    StatusCounts c;
    for (const TableEntry &t : m_tables) {
        if (!roomTypeCode.isEmpty() && t.roomType != roomTypeCode)
            continue;
        c.add(t.status);
    }
    return c;
}

void HouseOverview::showRoomType(const QString &code)
{
    m_roomType = code;
    m_status.clear();
    m_searching = false;
    m_found.clear();
}

void HouseOverview::showStatus(TableState state)
{
    m_status = tableStateCode(state);
    m_searching = false;
    m_found.clear();
}

void HouseOverview::showSearch(const QString &text)
{
    // Read from the database with the pattern bound, as the number is typed; which tables were
    // found stays fixed, while their status keeps following the house.
    const QList<TableEntry> found = m_map.search(text);
    m_found.clear();
    for (const TableEntry &t : found)
        m_found.insert(t.code);
    m_searching = true;
    m_roomType.clear();
    m_status.clear();
}

QList<TableEntry> HouseOverview::visible() const
{
    QList<TableEntry> out;
    for (const TableEntry &t : m_tables) {
        if (m_searching) {
            if (!m_found.contains(t.code))
                continue;
        } else {
            if (!m_roomType.isEmpty() && t.roomType != m_roomType)
                continue;
            if (!m_status.isEmpty() && t.status != m_status)
                continue;
        }
        out.append(t);
    }
    return out;
}

} // namespace cy
