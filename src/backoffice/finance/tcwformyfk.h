#pragma once

// "应付货款结算": the settlement window of one supplier's payables, the supplier known by its number.

#include "settlementwindow.h"

namespace cy {

class TcwFormyfk : public SettlementWindow
{
    Q_OBJECT

public:
    TcwFormyfk(AppContext &ctx, const QString &supplier, const QString &name, QWidget *parent = nullptr)
        : SettlementWindow(ctx, DueKind::Payables, supplier, name, parent)
    {
    }
};

} // namespace cy
