#pragma once

// "新建银行账户": a new account with its name, its opening balance and a remark. 确 定 saves it
// and closes the window; a refusal keeps it open with the focus on the field concerned.

#include <QDialog>

class QLineEdit;

namespace cy {

class AmountEdit;
class AppContext;

class Txjyhzhform : public QDialog
{
    Q_OBJECT

public:
    explicit Txjyhzhform(AppContext &ctx, QWidget *parent = nullptr);

    void confirm(); // 确 定

private:
    AppContext &m_ctx;
    QLineEdit *m_name;
    AmountEdit *m_opening;
    QLineEdit *m_remark;
};

} // namespace cy
