#pragma once

// The quantity editor "修改盘点数量" of the stock-take page: the selected line's 货品编号, 商品名称
// and 条形码 in the group "商品信息", its count in 盘点数量：, 修改 (the default button) and 取消.
// 修改 hands the typed count to the page's change; a refusal keeps the window open.

#include <QDialog>

#include <functional>

class QLineEdit;

namespace cy {

class Messages;
struct StockTakeLine;

class Tpdslxgform : public QDialog
{
    Q_OBJECT

public:
    // change: stores the typed count of the line, or throws its refusal.
    using Change = std::function<void(const QString &counted)>;
    Tpdslxgform(Messages &messages, const StockTakeLine &line, Change change, QWidget *parent = nullptr);

    void confirm(); // 修改

private:
    Messages &m_messages;
    Change m_change;
    QLineEdit *m_count;
};

} // namespace cy
