#pragma once

// One operator of the programs (a row of yhb), without the password.

#include "decimal.h"

#include <QString>

namespace cy {

struct Operator
{
    QString number;        // yhb.BH
    QString name;          // yhb.czyxm
    QString job;           // yhb.zw
    bool usable = true;    // yhb.czyzt
    Decimal roundOffCap;   // yhb.mlsx: the most this operator may round off a bill
    Decimal discountFloor; // yhb.dzdx: the lowest discount rate, in percent, this operator may grant
    Decimal giftCap;       // yhb.zssx: the largest line amount this operator may give away
};

} // namespace cy
