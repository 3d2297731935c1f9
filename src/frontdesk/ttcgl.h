#pragma once

// The return window (caption "退菜管理"): part of the selected order line goes back, with a
// reason typed or picked from the stored return reasons. "退菜合计：" shows the price times the
// quantity being typed, which is what the return record keeps.

#include "sales/dishoperationsservice.h"
#include "sales/orderline.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

namespace cy {

class AppContext;
class FrontDesk;
class Messages;

class Ttcgl : public QDialog
{
    Q_OBJECT

public:
    // gifts: whether the line may be a gift (a placed line lowered with ▼ comes here whatever it is).
    Ttcgl(AppContext &ctx, FrontDesk &desk, const OrderLine &line, QWidget *parent = nullptr,
          DishOperationsService::Gifts gifts = DishOperationsService::Gifts::Refused);

    QLineEdit *quantityField() const { return m_quantity; }
    QLineEdit *reasonField() const { return m_reason; }
    QListWidget *reasons() const { return m_reasons; }
    QString totalText() const;
    // "确 定": the return; a refusal keeps the window open with the focus on the quantity.
    void confirm();

private:
    void showTotal();

    const AppContext &m_ctx;
    FrontDesk &m_desk;
    Messages &m_messages;
    const OrderLine m_line;
    const DishOperationsService::Gifts m_gifts;
    QLabel *m_total;
    QLineEdit *m_quantity;
    QLineEdit *m_reason;
    QListWidget *m_reasons;
};

} // namespace cy
