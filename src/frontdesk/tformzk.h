#pragma once

// The discount window (caption "打折设置"): a rate in percent of the price that is paid, on
// every item or only on the dishes that allow a discount. It acts for the logged-in operator
// until another operator approves a rate beyond that operator's floor.

#include "sales/checkoutservice.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace cy {

class AppContext;
class Messages;

class TFormzk : public QDialog
{
    Q_OBJECT

public:
    TFormzk(AppContext &ctx, const Bill &bill, const Adjustment &current, QWidget *parent = nullptr);

    // The discount once the window was confirmed.
    const Adjustment &result() const { return m_result; }
    // The approval of another operator, once one was given.
    const std::optional<Approval> &approval() const { return m_approval; }
    QLineEdit *rateField() const { return m_rate; }
    void setAllItems(bool all);

private:
    void confirm();

    AppContext &m_ctx;
    const CheckoutService m_checkout;
    Messages &m_messages;
    const Bill &m_bill;
    Adjustment m_current;
    Adjustment m_result;
    std::optional<Approval> m_approval;
    QLineEdit *m_rate;
    QRadioButton *m_all;
    QRadioButton *m_some;
};

} // namespace cy
