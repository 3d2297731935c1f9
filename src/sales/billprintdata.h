#pragma once

// What a printed bill shows, copied from the checkout window when the print is asked for: the
// print job works on this copy only, on its own thread, while the checkout goes on.

#include "core/decimal.h"
#include "core/session.h"
#include "print/billsettings.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace cy {

struct BillPrintData
{
    // The mark of the last settlement: the bill's title.
    BillMark titleKind = BillMark::None;
    // A share's own receipt says which share it is ("第 2/3 份"), under the title.
    QString shareMark;
    QString mealNumber;
    QString table;
    QString cashier;
    QString waiter;

    struct Line
    {
        QString dishName;
        Decimal price;
        Decimal quantity;
        Decimal amount;
    };
    QList<Line> lines;

    // The amounts, formatted when drawn: "0.00", the amount due of a joined group as its plain
    // number (88.5), as the checkout window shows it.
    Decimal amountDue;
    bool groupBill = false;
    Decimal concession;
    Decimal settlement;
    Decimal cashTendered;
    // The other parts of a joint payment; a part of 0 is not printed.
    Decimal bankCard;
    Decimal creditCard;
    Decimal storedValue;
    Decimal voucher;
    Decimal change;
    // A bill settled on credit prints the customer it is booked to, and no change.
    bool onCredit = false;
    QString creditCustomer;

    QDateTime printedAt;
};

} // namespace cy
