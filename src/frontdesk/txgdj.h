#pragma once

// The price window (caption "修改价格"): the selected order line's price and quantity, typed or
// keyed on the keypad (which types into whichever of the two fields last had the focus). The
// change is made only while the line still has the price and quantity shown here.

#include "sales/orderline.h"

#include <QDialog>

class QLineEdit;

namespace cy {

class AppContext;
class FrontDesk;
class Keypad;
class Messages;

class Txgdj : public QDialog
{
    Q_OBJECT

public:
    Txgdj(AppContext &ctx, FrontDesk &desk, const OrderLine &line, QWidget *parent = nullptr);

    QLineEdit *priceField() const { return m_price; }
    QLineEdit *quantityField() const { return m_quantity; }
    Keypad *keypad() const { return m_keypad; }
    // "确 定": a refusal keeps the window open with the focus on the field it names.
    void confirm();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_ctx;
    FrontDesk &m_desk;
    Messages &m_messages;
    const OrderLine m_line;
    QLineEdit *m_price;
    QLineEdit *m_quantity;
    Keypad *m_keypad;
};

} // namespace cy
