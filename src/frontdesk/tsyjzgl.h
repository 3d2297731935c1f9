#pragma once

// The checkout window (caption "结账"): the bill of the selected table or its group, discount
// and round-off, cash or joint payment with member card, invoice, and the ordinary, credit and
// free settlements. Settling writes through the checkout service; the bill is printed after the
// settlement has been committed.

#include "sales/billprintdata.h"
#include "sales/checkoutservice.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace cy {

class AppContext;
class Clock;
class Database;
class FooterRow;
class OrderLineModel;
class Keypad;
class Messages;
class Session;

class Tsyjzgl : public QDialog
{
    Q_OBJECT

public:
    Tsyjzgl(AppContext &ctx, const QString &table, QWidget *parent = nullptr);

    // Called with the bill to print, after a settlement (when auto print is on) and for 打 单.
    void setPrinter(std::function<void(const BillPrintData &)> print) { m_print = std::move(print); }
    // Called with every bill settled here, once it is committed (the cash drawer opens on it).
    void setOnSettled(std::function<void(const SettledBill &)> settled) { m_onSettled = std::move(settled); }

    const Bill &bill() const { return m_bill; }
    // The payment as the fields stand. An amount field that cannot be read as an amount throws
    // FieldError naming the field.
    Payment payment() const;
    // The same, none when an amount field cannot be read.
    std::optional<Payment> readablePayment() const;
    // The bill as it would print now: after a settlement the amounts settled, before it the
    // amounts shown.
    BillPrintData printData() const;
    bool settled() const { return m_settled.has_value(); }
    const std::optional<SettledBill> &settledBill() const { return m_settled; }

    // The buttons' actions.
    void settle();
    void settleOnCredit();
    void settleFree();
    void openDiscount();
    void openRoundOff();
    void printNow();
    void setMember(bool on);
    void setJoint(bool on);
    void setInvoice(bool on);
    // "分单": asks which way, or goes on with the shares the table has running.
    void splitBill();
    // Chooses a part of the bill by dishes; the window then settles that part.
    void splitByDishes();
    // Opens the equal shares of the bill as the adjustment leaves it.
    void splitInShares();
    // Applies a discount or round-off result.
    void applyAdjustment(const Adjustment &a);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void fill();
    void updateChange();
    void memberNumberChanged();
    void finishSettlement(const SettledBill &s, bool print);
    // After a part was settled: the rest of the table's bill, with the fields as on opening.
    void reloadAfterPart();
    // The payment as the cashier means it, or the refusal shown with the focus on its field.
    std::optional<Payment> checkedPayment();
    // Runs a step of the settlement through the messages: a refusal naming a field keeps the
    // window open on it, any other refusal closes it. True when the step went through.
    bool settling(const std::function<void()> &operation);

    AppContext &m_ctx;
    CheckoutService m_checkout;
    Bill m_bill;
    std::optional<SettledBill> m_settled;
    std::function<void(const BillPrintData &)> m_print;
    std::function<void(const SettledBill &)> m_onSettled;
    Adjustment m_adjustment; // the last discount or round-off
    Decimal m_balance;
    std::optional<Member> m_member; // as last looked up by its number
    bool m_failed = false;   // the bill could not be read

    QLabel *m_billNumber;
    QLabel *m_tableLabel;
    QLabel *m_waiter;
    QLabel *m_meal;
    QLabel *m_due;
    QLabel *m_settlementLabel;
    QLabel *m_concession;
    QLabel *m_minimum;
    QLabel *m_change;
    QLabel *m_cardType;
    QLabel *m_balanceLabel;
    QLabel *m_customerCaption;
    QLabel *m_invoiceCaption;
    QLineEdit *m_cash;
    QLineEdit *m_bank;
    QLineEdit *m_credit;
    QLineEdit *m_stored;
    QLineEdit *m_voucher;
    QLineEdit *m_invoice;
    QLineEdit *m_customer;
    QLineEdit *m_name;
    QCheckBox *m_jointBox;
    QCheckBox *m_invoiceBox;
    QCheckBox *m_memberBox;
    QCheckBox *m_autoPrint;
    QGroupBox *m_payArea;
    QGroupBox *m_linesPanel;
    QTableView *m_lines;
    OrderLineModel *m_lineModel;
    FooterRow *m_linesFooter;
    QTreeWidget *m_group;
    Keypad *m_keys;
    QPushButton *m_discount;
    QPushButton *m_credit_;
    QPushButton *m_free;
    QPushButton *m_split;
    QLabel *m_sharesNote;
    bool m_sharesRunning = false;
};

} // namespace cy
