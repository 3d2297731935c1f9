#pragma once

// The transfer window (caption "转台"): the selected order line of the current table moves to
// the table typed in "转单到台号：", which must have dishes on it. A refusal keeps the window open
// for another number.

#include "tablenumberform.h"

namespace cy {

class AppContext;
class FrontDesk;

class TFormzt : public TableNumberForm
{
    Q_OBJECT

public:
    TFormzt(AppContext &ctx, FrontDesk &desk, QWidget *parent = nullptr);
    void confirm() override;

private:
    FrontDesk &m_desk;
};

} // namespace cy
