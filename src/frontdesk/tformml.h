#pragma once

// The round-off window (caption "抹零"): an amount taken off the bill, within the acting
// operator's cap or with another operator's approval.

#include "sales/checkoutservice.h"

#include <QDialog>

class QLineEdit;

namespace cy {

class AppContext;
class Messages;

class TFormml : public QDialog
{
    Q_OBJECT

public:
    TFormml(AppContext &ctx, const Bill &bill, QWidget *parent = nullptr);

    // The round-off once the window was confirmed.
    const Adjustment &result() const { return m_result; }
    // The approval of another operator, once one was given.
    const std::optional<Approval> &approval() const { return m_approval; }
    QLineEdit *amountField() const { return m_amount; }

private:
    void confirm();

    AppContext &m_ctx;
    const CheckoutService m_checkout;
    Messages &m_messages;
    const Bill &m_bill;
    Adjustment m_result;
    std::optional<Approval> m_approval;
    QLineEdit *m_amount;
};

} // namespace cy
