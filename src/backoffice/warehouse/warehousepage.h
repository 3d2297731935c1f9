#pragma once

// The warehouse window's page "仓库设置": the warehouse fields in their Enter order, the toolbar
// 保存/修改/删除/导出/退出 and the grid of warehouses, a record page over the warehouse's master
// data. A double-click loads a warehouse and makes it the selected one, which 修改 and 删除 act
// on; the hidden selected number reads "ckid" while none is. Saving and modifying tell nothing
// when they succeed.

#include "backoffice/recordpage.h"

#include "office/warehousemasterservice.h"

#include <QWidget>

#include <memory>

namespace cy {

class WarehousePage : public QWidget
{
    Q_OBJECT

public:
    // The hidden selected number when no warehouse is selected.
    static QString noneSelected() { return QStringLiteral("ckid"); }

    WarehousePage(AppContext &ctx, QWidget *parent = nullptr);
    ~WarehousePage() override;

    void open(); // every warehouse
    void loadRow(int row);
    void save();
    void modify();
    void remove();
    bool exportGrid();

    RecordPage<WarehouseRecord> &records() { return *m_records; }
    const QList<WarehouseRecord> &rows() const { return m_records->rows(); }
    const QString &selected() const { return m_selected; }

signals:
    void exitRequested(); // 退出

private:
    WarehouseMasterService service() const { return m_ctx.service<WarehouseMasterService>(); }
    // The fields, as the warehouse selected (no number when none is).
    WarehouseRecord typed() const;

    AppContext &m_ctx;
    QString m_selected = noneSelected();
    std::unique_ptr<RecordPage<WarehouseRecord>> m_records;
};

} // namespace cy
