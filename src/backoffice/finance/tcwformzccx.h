#pragma once

// "费用支出项目查询": the expense items used so far; the income items' window over the expenses.

#include "tcwformxmcx.h"

namespace cy {

class Tcwformzccx : public TcwFormxmcx
{
    Q_OBJECT

public:
    explicit Tcwformzccx(AppContext &ctx, QWidget *parent = nullptr) : TcwFormxmcx(ctx, LedgerKind::Expense, parent) {}
};

} // namespace cy
