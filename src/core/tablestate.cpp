/*
 * Converts between TableState and the one-digit codes stored in ctdw.ct_zt, by position in
 * kTableStates.
 */
#include "tablestate.h"

namespace cy {

// The codes are the digits 0 to 4, in the order of kTableStates.
TableState tableState(const QString &code)
{
    if (code.size() == 1) {
        const char16_t c = code.front().unicode();
        // A single character from '0' to '4' indexes kTableStates by its distance from '0', so "2"
        // gives Occupied; empty, "5" or "02" give Unknown.
        if (c >= u'0' && c <= u'4')
            return kTableStates[c - u'0'];
    }
    return TableState::Unknown;
}

QString tableStateCode(TableState state)
{
    static const QString codes[] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                    QStringLiteral("4")};
    switch (state) {
    case TableState::Idle: return codes[0];
    case TableState::Reserved: return codes[1];
    case TableState::Occupied: return codes[2];
    case TableState::Ordering: return codes[3];
    case TableState::Settled: return codes[4];
    case TableState::Unknown: break;
    }
    // Reached for Unknown and for any value outside the enum's five states.
    return QString();
}

} // namespace cy
