#pragma once

// What the operators' limits allow on one order line, read as they stand now, inside the
// operation's transaction: a gift worth no more than the gift ceiling of the operator who gave it
// (or of an approver whose ceiling covers it), and a price lowered no further than the discount
// floor allows, as the checkout's discount would be (or with an approver's floor).

#include "core/decimal.h"
#include "core/operatorservice.h"

#include <QString>
#include <optional>

namespace cy {

class Database;

namespace linelimits {

// The refusal of a gift beyond a ceiling, as the gift itself says it.
QString giftRefusal();
// The refusal of a price below a discount floor, as the checkout's discount says it.
QString discountRefusal();

// A gift line worth `value`: within the ceiling of the operator `giver` (an unknown operator has
// none), or of the approver when there is an approval. Beyond the giver's: ApprovalNeeded; beyond
// the approver's: UserError; both with giftRefusal().
void requireGift(Database &db, Decimal value, const QString &giver, const std::optional<Approval> &approval);

// A price lowered from `reference` (the menu's price) to `price`: the share paid, price / reference
// in percent, must not be below the discount floor of the operator `number` (or of the approver).
// A price at or above the reference needs nothing. Beyond the operator's floor: ApprovalNeeded;
// beyond the approver's: UserError; both with discountRefusal().
void requirePrice(Database &db, Decimal price, Decimal reference, const QString &number,
                  const std::optional<Approval> &approval);

} // namespace linelimits

} // namespace cy
