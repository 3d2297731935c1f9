#pragma once

// "应收款结算": the settlement window of one credit customer's receivables, the customer known by
// the name typed at the credit settlement.

#include "settlementwindow.h"

namespace cy {

class TcwFormysk : public SettlementWindow
{
    Q_OBJECT

public:
    TcwFormysk(AppContext &ctx, const QString &customer, QWidget *parent = nullptr)
        : SettlementWindow(ctx, DueKind::Receivables, customer, customer, parent)
    {
    }
};

} // namespace cy
