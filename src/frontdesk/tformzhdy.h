#pragma once

// The kitchen notice window (caption "知会后厨内容"): a customer's request about the dish of the
// selected order line, typed or picked from the stored requests, printed on the kitchen printers
// that make the dish. It stays open after printing, so the cashier can send it again; it writes
// nothing.

#include "sales/kitchenticketservice.h"
#include "sales/orderline.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace cy {

class Messages;

class TFormzhdy : public QDialog
{
    Q_OBJECT

public:
    TFormzhdy(KitchenTicketService kitchen, Messages &messages, const QString &table, const OrderLine &line,
              QWidget *parent = nullptr);

    QLineEdit *textField() const { return m_text; }
    QTableWidget *requests() const { return m_requests; }
    // "确 定": prints the notice and tells what did not reach the kitchen.
    void send();

private:
    void pick(int row, int column);

    KitchenTicketService m_kitchen;
    Messages &m_messages;
    const QString m_table;
    const QString m_dishCode;
    QTableWidget *m_requests;
    QLineEdit *m_text;
};

} // namespace cy
