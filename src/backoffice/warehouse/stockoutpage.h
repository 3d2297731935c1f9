#pragma once

// Page 4 of the warehouse window, "领料出库单": the document's fields (出库单号 a preview of the
// number the save draws, 原始单号, 领料部门 from the departments, 入库日期 as the label has always
// read, 领料人 picked from the employees, 备注), the operator's working lines with the hidden
// 合计, and the buttons 选择货品, 删除, 保存, 查询 and 退出. After a save, whether it went through
// or not, the page opens again as the page button opens it.

#include "backoffice/recordpage.h"

#include "office/stockoutservice.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace cy {

class StockOutPage : public QWidget
{
    Q_OBJECT

public:
    explicit StockOutPage(AppContext &ctx, QWidget *parent = nullptr);
    ~StockOutPage() override;

    void open();
    void chooseGoods();    // 选择货品
    void chooseReceiver(); // 选择 beside 领料人
    void deleteLine();     // 删除
    void save();           // 保存
    void query();          // 查询
    void reloadLines();

    RecordPage<IssueWorkLine> &lines() { return *m_lines; }

signals:
    void exitRequested();

private:
    StockOutService service() const { return m_ctx.service<StockOutService>(); }

    AppContext &m_ctx;
    QLineEdit *m_number;
    QLineEdit *m_source;
    QComboBox *m_department;
    QDateEdit *m_date;
    QLineEdit *m_receiver;
    QLineEdit *m_remark;
    QWidget *m_receiverButton;
    std::unique_ptr<RecordPage<IssueWorkLine>> m_lines;
};

} // namespace cy
