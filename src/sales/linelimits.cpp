#include "linelimits.h"

#include "core/database.h"
#include "core/errors.h"

namespace cy::linelimits {

QString giftRefusal()
{
    return QStringLiteral("你赠送的金额超出权限，请重新录入。");
}

QString discountRefusal()
{
    return QStringLiteral("你输入的折率超出权限，请重新录入。");
}

void requireGift(Database &db, Decimal value, const QString &giver, const std::optional<Approval> &approval)
{
    // The ceilings as they stand now, not as they were at login or at the approval.
    const QString number = approval ? approval->approver().number : giver;
    const std::optional<Operator> op = OperatorService(db).findByNumber(number);
    if (op && !(value > op->giftCap))
        return;
    if (approval)
        throw UserError(giftRefusal());
    throw ApprovalNeeded(giftRefusal());
}

void requirePrice(Database &db, Decimal price, Decimal reference, const QString &number,
                  const std::optional<Approval> &approval)
{
    if (!(price < reference))
        return;
    const std::optional<Operator> op = OperatorService(db).findByNumber(approval ? approval->approver().number : number);
    // The checkout's rule on one line: the share paid may not be below the floor, in percent.
    if (op && !(price * Decimal(100) < reference * op->discountFloor))
        return;
    if (approval)
        throw UserError(discountRefusal());
    throw ApprovalNeeded(discountRefusal());
}

} // namespace cy::linelimits
