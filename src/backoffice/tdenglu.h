#pragma once

// The back office's login window.

#include "widgets/logindialog.h"

namespace cy {

class Tdenglu : public LoginDialog
{
    Q_OBJECT

public:
    using LoginDialog::LoginDialog;
};

} // namespace cy
