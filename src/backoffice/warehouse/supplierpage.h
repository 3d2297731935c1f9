#pragma once

// The warehouse window's page "供货商设置": 客户编号 with its 编号, the supplier fields in their
// Enter order, the toolbar 保存/修改/删除/查询/刷新/导出/退出 and the grid of suppliers, a record
// page over the warehouse's master data. A double-click loads a supplier. The number 编号 shows is
// a preview that 保存 draws anew; a number typed or loaded is saved as it stands.

#include "backoffice/recordpage.h"

#include "office/warehousemasterservice.h"

#include <QWidget>

#include <memory>

class QLineEdit;

namespace cy {

class SupplierPage : public QWidget
{
    Q_OBJECT

public:
    SupplierPage(AppContext &ctx, QWidget *parent = nullptr);
    ~SupplierPage() override;

    // Opening the page: 编号, then every supplier.
    void open();
    void drawNumber(); // 编号
    void loadRow(int row);
    void save();
    void modify();
    void remove();
    void find();
    void refresh();
    bool exportGrid();

    RecordPage<SupplierRecord> &records() { return *m_records; }
    const QList<SupplierRecord> &rows() const { return m_records->rows(); }
    bool numberDrawn() const { return m_drawn; }

signals:
    void exitRequested(); // 退出

private:
    WarehouseMasterService service() const { return m_ctx.service<WarehouseMasterService>(); }

    AppContext &m_ctx;
    QLineEdit *m_number;
    bool m_drawn = false;
    std::unique_ptr<RecordPage<SupplierRecord>> m_records;
};

} // namespace cy
