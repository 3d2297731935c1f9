#pragma once

// The equal-shares window (caption "平分"): the amount the checkout window leaves after its
// discount or round-off, divided into N shares; each share is paid on its own, in cash or by one
// other method, and prints a receipt of its own marked "第 k/N 份". The shares are recorded as they
// are paid: closing the window keeps them, and opening it again for the table shows them, paid
// ones ticked. "取消分份" drops them while none is paid; "退 款" gives a paid share back with the
// approval of an operator who may grant free settlements.

#include "sales/billprintdata.h"
#include "sales/checkoutservice.h"
#include "sales/splitcheckout.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace cy {

class AppContext;

class TFormpf : public QDialog
{
    Q_OBJECT

public:
    TFormpf(AppContext &ctx, const Bill &bill, const Adjustment &adjustment, QWidget *parent = nullptr);

    // Called with each share's receipt.
    void setPrinter(std::function<void(const BillPrintData &)> print) { m_print = std::move(print); }

    const SharePlan &plan() const { return m_plan; }
    // The bill the last share wrote, once it was paid.
    const std::optional<SettledBill> &settledBill() const { return m_settled; }

    // The buttons' actions.
    void start();
    void pay();
    void refund();
    void cancelShares();
    // The share the payment goes to: the selected one when it is to pay, else the next to pay.
    int shareToPay() const;

private:
    void showPlan();
    BillPrintData receipt(const SharePaid &paid) const;

    AppContext &m_ctx;
    const Bill m_bill;
    const Adjustment m_adjustment;
    SplitCheckout m_split;
    SharePlan m_plan;
    std::optional<SettledBill> m_settled;
    std::function<void(const BillPrintData &)> m_print;

    QLabel *m_amount;
    QLineEdit *m_count;
    QPushButton *m_start;
    QTableWidget *m_shares;
    QLabel *m_state;
    QComboBox *m_method;
    QLineEdit *m_tendered;
    QPushButton *m_pay;
    QPushButton *m_refund;
    QPushButton *m_cancel;
};

} // namespace cy
