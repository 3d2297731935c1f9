#pragma once

// Writes an amount of money in Chinese capital numerals, as printed documents show totals:
// 1005.2 reads 壹仟零伍元贰角整.

#include "decimal.h"

#include <QString>

namespace cy {

// The amount rounded to whole fen (half away from zero) in capitals; a negative amount starts
// with 负. Amounts of more than fifteen digits of fen (from ten thousand billion yuan on) throw
// UserError "金额太大，无法转换为大写。".
QString moneyToCn(Decimal amount);

} // namespace cy
