#pragma once

// "出款": money taken out of an account (the cash account too); the deposit window with the
// label "出款账户:" and a save that pays out.

#include "tjkform.h"

namespace cy {

class Tckform : public Tjkform
{
    Q_OBJECT

public:
    explicit Tckform(AppContext &ctx, QWidget *parent = nullptr) : Tjkform(ctx, false, parent) {}
};

} // namespace cy
