/*
 * Finance helpers: the operator list read from yhb by number, and the parsing and range check of a
 * typed amount.
 */
#include "financefields.h"

#include "core/errors.h"

#include "core/database.h"
#include "core/inputrange.h"

namespace cy {

QList<Handler> handlers(Database &db)
{
    QList<Handler> out;
    Rows r = db.query(QStringLiteral("select BH, czyxm from yhb order by BH"));
    while (r.next())
        out.append({r.text(0), r.text(1)});
    return out;
}

Decimal typedAmount(const QString &text, const QString &empty, const QString &focus)
{
    const std::optional<Decimal> amount = Decimal::parse(text.trimmed());
    // Unparsable, zero and negative amounts share the caller's message; only a positive amount
    // reaches the range check.
    if (!amount || amount->isZero() || amount->isNegative())
        throw FieldError(empty, focus);
    if (const QString out = InputRange::amountError(QStringLiteral("金额"), *amount); !out.isEmpty())
        throw FieldError(out, focus);
    return *amount;
}

} // namespace cy
