#pragma once

// The discount window (caption "打折设置"): a rate in percent of the price that is paid, on
// every item or only on the dishes that allow a discount. It acts for the logged-in operator
// until another operator approves a rate beyond that operator's floor.

#include "sales/checkoutservice.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace cy {

class Database;
class Messages;

class TFormzk : public QDialog
{
    Q_OBJECT

public:
    TFormzk(Database &db, const CheckoutService &checkout, Messages &messages, const Bill &bill, const Payment &current,
            const QString &actingOperator, QWidget *parent = nullptr);

    // The settlement, concession and rate once the window was confirmed.
    const Payment &result() const { return m_result; }
    const QString &actingOperator() const { return m_acting; }
    QLineEdit *rateField() const { return m_rate; }
    void setAllItems(bool all);

private:
    void confirm();

    Database &m_db;
    const CheckoutService &m_checkout;
    Messages &m_messages;
    const Bill &m_bill;
    Payment m_current;
    Payment m_result;
    QString m_acting;
    QLineEdit *m_rate;
    QRadioButton *m_all;
    QRadioButton *m_some;
};

} // namespace cy
