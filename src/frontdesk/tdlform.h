#pragma once

// The front desk's login window.

#include "widgets/logindialog.h"

namespace cy {

class Tdlform : public LoginDialog
{
    Q_OBJECT

public:
    using LoginDialog::LoginDialog;
};

} // namespace cy
