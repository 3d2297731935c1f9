#pragma once

// "进款": money paid into an account (the cash account too), with the handler and a summary.
// 确 定 posts it, says "操作成功。" and closes the window; a refusal keeps it open with the focus
// on the field concerned. The withdrawal window "出款" (Tckform) is this window paying out.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace cy {

class AmountEdit;
class AppContext;

class Tjkform : public QDialog
{
    Q_OBJECT

public:
    explicit Tjkform(AppContext &ctx, QWidget *parent = nullptr) : Tjkform(ctx, true, parent) {}

    void confirm(); // 确 定

protected:
    Tjkform(AppContext &ctx, bool in, QWidget *parent);

private:
    AppContext &m_ctx;
    bool m_in;
    QComboBox *m_account;
    QComboBox *m_handler;
    AmountEdit *m_amount;
    QLineEdit *m_summary;
};

} // namespace cy
