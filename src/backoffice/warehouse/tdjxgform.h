#pragma once

// The line editor "修改" of the stock-out document editor: 价 格 (shown as "0.00" once left) and
// 数 量 of the selected line. 确 定 refuses an empty or lone-point field with "数量和售价不能为空。"
// and runs the editor's stock test on the new values; a refusal keeps the window open.

#include "core/decimal.h"

#include <QDialog>

#include <functional>

class QLineEdit;

namespace cy {

class Messages;

class Tdjxgform : public QDialog
{
    Q_OBJECT

public:
    // check: throws the refusal of the new price and quantity, if any.
    using Check = std::function<void(Decimal price, Decimal quantity)>;
    Tdjxgform(Messages &messages, Decimal price, Decimal quantity, Check check, QWidget *parent = nullptr);

    void confirm();
    Decimal price() const { return m_priceValue; }
    Decimal quantity() const { return m_quantityValue; }

private:
    Messages &m_messages;
    Check m_check;
    QLineEdit *m_price;
    QLineEdit *m_quantity;
    Decimal m_priceValue;
    Decimal m_quantityValue;
};

} // namespace cy
