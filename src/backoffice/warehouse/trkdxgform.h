#pragma once

// The line editor "修改" of the stock-in document editor: 进 价 (shown as "0.00" once left) and
// 数 量 of the selected line. 确 定 refuses an empty or lone-point field with "数量和进价不能为空。"
// and keeps the window open.

#include "core/decimal.h"

#include <QDialog>

class QLineEdit;

namespace cy {

class Messages;

class Trkdxgform : public QDialog
{
    Q_OBJECT

public:
    Trkdxgform(Messages &messages, Decimal price, Decimal quantity, QWidget *parent = nullptr);

    void confirm();
    Decimal price() const { return m_priceValue; }
    Decimal quantity() const { return m_quantityValue; }

private:
    Messages &m_messages;
    QLineEdit *m_price;
    QLineEdit *m_quantity;
    Decimal m_priceValue;
    Decimal m_quantityValue;
};

} // namespace cy
