#pragma once

// Amounts a person types are yuan and fen: an amount with a fraction of a fen (0.0038) is a slip
// of the keys, not a price, and is refused where the services read typed amounts.

#include "decimal.h"

#include <QString>

namespace cy {

inline QString fractionOfFen()
{
    return QStringLiteral("金额最多两位小数。");
}

inline bool isWholeFen(Decimal amount)
{
    return amount == amount.roundedToFen();
}

} // namespace cy
