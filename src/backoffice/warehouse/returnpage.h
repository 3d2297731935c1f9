#pragma once

// Page 3 of the warehouse window, "采购退货单": the return's fields (退货单号 a preview of the
// number the save draws, 供货商 and 经办人 picked from their lookups, 原始单号, 退货日期, 备注; the
// supplier, handler, source number and remark keep what they hold when the page opens again), the
// operator's working lines with the hidden 所属仓库, and the buttons 选择货品, 删除, 保存, 查询
// (the return query) and 退出.

#include "backoffice/recordpage.h"

#include "office/returnservice.h"

#include <QWidget>

#include <memory>

class QDateEdit;
class QLineEdit;

namespace cy {

class ReturnPage : public QWidget
{
    Q_OBJECT

public:
    explicit ReturnPage(AppContext &ctx, QWidget *parent = nullptr);
    ~ReturnPage() override;

    void open();
    void chooseGoods();    // 选择货品
    void chooseSupplier(); // 选择 beside 供货商
    void chooseHandler();  // 选择 beside 经办人
    void deleteLine();     // 删除
    void save();           // 保存
    void query();          // 查询
    void reloadLines();

    RecordPage<IssueWorkLine> &lines() { return *m_lines; }

signals:
    void exitRequested();

private:
    ReturnService service() const { return m_ctx.service<ReturnService>(); }

    AppContext &m_ctx;
    QLineEdit *m_number;
    QLineEdit *m_supplier;
    QLineEdit *m_source;
    QDateEdit *m_date;
    QLineEdit *m_handler;
    QLineEdit *m_remark;
    QWidget *m_supplierButton;
    QWidget *m_handlerButton;
    std::unique_ptr<RecordPage<IssueWorkLine>> m_lines;
};

} // namespace cy
