#pragma once

// "转账": money from one account to another, with the handler and a remark. 确 定 moves it and
// closes the window; a refusal keeps it open with the focus on the field concerned.

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace cy {

class AmountEdit;
class AppContext;

class Tyhzzform : public QDialog
{
    Q_OBJECT

public:
    explicit Tyhzzform(AppContext &ctx, QWidget *parent = nullptr);

    void confirm(); // 确 定

private:
    AppContext &m_ctx;
    QComboBox *m_from;
    QComboBox *m_to;
    AmountEdit *m_amount;
    QComboBox *m_handler;
    QLineEdit *m_remark;
};

} // namespace cy
