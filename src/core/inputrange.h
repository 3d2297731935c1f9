#pragma once

// The ranges of the figures a person types: an amount of money stays below 10 000 000.00, a
// quantity below 100 000 (what a restaurant really reaches, and far inside what a Decimal holds,
// so that prices times quantities and the sums of a day never overflow). A figure outside its
// range is refused naming the field: "单价超出范围，应小于 10000000。". Every service checks what
// it is given, whoever calls it; the windows focus the field the refusal names.

#include "decimal.h"

#include <QString>

namespace cy {

class InputRange
{
public:
    // Amounts and prices: below this, either sign.
    static constexpr Decimal kAmountLimit = Decimal::fromRaw(10'000'000LL * Decimal::Scale);
    // Quantities, points and counts: below this, either sign.
    static constexpr Decimal kQuantityLimit = Decimal::fromRaw(100'000LL * Decimal::Scale);

    // The refusal for an amount or a quantity out of range; empty when it is in range.
    static QString amountError(const QString &field, Decimal value);
    static QString quantityError(const QString &field, Decimal value);
    // The same, thrown as UserError.
    static void checkAmount(const QString &field, Decimal value);
    static void checkQuantity(const QString &field, Decimal value);
};

} // namespace cy
