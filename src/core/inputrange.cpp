/*
 * Turns a typed figure into a refusal text or an exception: each public check hands its field and
 * value, with the amount or quantity limit, to one shared test, and the throwing forms raise that
 * text only when it is not empty.
 */
#include "inputrange.h"

#include "errors.h"

namespace cy {

namespace {

QString rangeError(const QString &field, Decimal value, Decimal limit)
{
    // Compares the absolute value, so −10 000 000.00 is refused as well as 10 000 000.00, and a
    // value exactly at the limit is out of range.
    if (value.abs() < limit)
        return QString();
    return QStringLiteral("%1超出范围，应小于 %2。").arg(field, limit.toPlainString());
}

} // namespace

QString InputRange::amountError(const QString &field, Decimal value)
{
    return rangeError(field, value, kAmountLimit);
}

QString InputRange::quantityError(const QString &field, Decimal value)
{
    return rangeError(field, value, kQuantityLimit);
}

void InputRange::checkAmount(const QString &field, Decimal value)
{
    if (const QString e = amountError(field, value); !e.isEmpty())
        throw UserError(e);
}

void InputRange::checkQuantity(const QString &field, Decimal value)
{
    if (const QString e = quantityError(field, value); !e.isEmpty())
        throw UserError(e);
}

} // namespace cy
