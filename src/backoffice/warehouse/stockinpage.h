#pragma once

// Page 2 of the warehouse window, "采购入库单": the document's fields (入库单号 a preview of the
// number the save draws, 原始单号, 供货商 and 经办人 picked from their lookups, 入库日期, 接收仓库,
// 是否结算, 备 注), the operator's working lines with their footer, and the buttons 选择货品,
// 删除, 保存, 查询 and 退出. After a save, whether it went through or not, the page opens again as
// the page button opens it.

#include "backoffice/recordpage.h"

#include "office/stockinservice.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace cy {

class StockInPage : public QWidget
{
    Q_OBJECT

public:
    explicit StockInPage(AppContext &ctx, QWidget *parent = nullptr);
    ~StockInPage() override;

    // What the page button does: the next number, today, the warehouses, the working lines.
    void open();
    void chooseGoods();    // 选择货品
    void chooseSupplier(); // 选择 beside 供货商
    void chooseHandler();  // 选择 beside 经办人
    void deleteLine();     // 删除
    void save();           // 保存
    void query();          // 查询
    void reloadLines();

    RecordPage<StockInWorkLine> &lines() { return *m_lines; }

signals:
    void exitRequested();

private:
    StockInService service() const { return m_ctx.service<StockInService>(); }

    AppContext &m_ctx;
    QLineEdit *m_number;
    QLineEdit *m_source;
    QLineEdit *m_supplier;
    QDateEdit *m_date;
    QComboBox *m_warehouse;
    QCheckBox *m_paid;
    QLineEdit *m_handler;
    QLineEdit *m_remark;
    QWidget *m_supplierButton;
    QWidget *m_handlerButton;
    std::unique_ptr<RecordPage<StockInWorkLine>> m_lines;
};

} // namespace cy
