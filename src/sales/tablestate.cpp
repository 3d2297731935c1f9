/*
 * Converts between TableState and the status codes stored for a table. A stored code maps to the
 * state whose code equals it, and to Unknown when no state's code matches.
 */
#include "tablestate.h"

#include "core/lookups.h"

namespace cy {

TableState tableState(const QString &code)
{
    // A linear search over kTableStates. Unknown is not in that list, so it is returned only when
    // nothing matches.
    for (TableState s : kTableStates)
        if (code == tableStateCode(s))
            return s;
    return TableState::Unknown;
}

QString tableStateCode(TableState state)
{
    switch (state) {
    case TableState::Idle: return TableStatus::Idle;
    case TableState::Reserved: return TableStatus::Reserved;
    case TableState::Occupied: return TableStatus::Occupied;
    case TableState::Ordering: return TableStatus::Ordering;
    case TableState::Settled: return TableStatus::Settled;
    case TableState::Unknown: break;
    }
    return QString();
}

} // namespace cy
