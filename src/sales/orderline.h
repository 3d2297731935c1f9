#pragma once

// One current order line of a table (a row of dcqrjl), as the windows show it.

#include "core/decimal.h"

#include <QDateTime>
#include <QString>

namespace cy {

struct OrderLine
{
    qint64 id = 0;
    QString ddid;
    QString table;
    QString category;
    QString dishCode;
    QString dishName;
    QString unit;
    Decimal price;      // cd_jg
    Decimal quantity;   // cd_sl
    Decimal returned;   // tc_sl
    bool confirmed = false; // sc_qr: served
    Decimal countQuantity;  // js_sl
    Decimal amount;     // hj
    QString request;    // gkyq
    QString waiterNumber;
    QString waiterName;
    bool ticked = false;    // zt
    bool placed = false;    // sfxd
    QDateTime servedAt;     // sc_sj
    bool gift = false;      // sfzs
    QString returnReason;   // tcly
    bool done = false;      // wcsj set: a kitchen screen marked it made

    // The dish name with the kitchen's done mark, as the order lists show it.
    QString dishNameMarked() const { return done ? dishName + QStringLiteral("（已出菜）") : dishName; }
};

} // namespace cy
