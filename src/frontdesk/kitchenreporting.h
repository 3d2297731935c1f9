#pragma once

// How the front desk tells the cashier what a print for the kitchen did: a notice for each
// printer whose ticket waits in its queue, then one box with what did not reach the kitchen.

#include "sales/kitchenticketservice.h"
#include "widgets/messages.h"

namespace cy {

inline void tellKitchenReport(Messages &messages, const KitchenReport &report)
{
    for (const QString &n : report.waitingNotices())
        messages.notify(n);
    const QString text = report.text();
    if (!text.isEmpty())
        messages.info(text);
}

} // namespace cy
