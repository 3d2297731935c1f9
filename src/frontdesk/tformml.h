#pragma once

// The round-off window (caption "抹零"): an amount taken off the bill, within the acting
// operator's cap or with another operator's approval.

#include "sales/checkoutservice.h"

#include <QDialog>

class QLineEdit;

namespace cy {

class Database;
class Messages;

class TFormml : public QDialog
{
    Q_OBJECT

public:
    TFormml(Database &db, const CheckoutService &checkout, Messages &messages, const Bill &bill,
            const QString &actingOperator, QWidget *parent = nullptr);

    const Payment &result() const { return m_result; }
    const QString &actingOperator() const { return m_acting; }
    QLineEdit *amountField() const { return m_amount; }

private:
    void confirm();

    Database &m_db;
    const CheckoutService &m_checkout;
    Messages &m_messages;
    const Bill &m_bill;
    Payment m_result;
    QString m_acting;
    QLineEdit *m_amount;
};

} // namespace cy
