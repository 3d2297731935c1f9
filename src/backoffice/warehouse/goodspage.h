#pragma once

// The warehouse window's page "商品设置": the goods fields in their Enter order with 商品编号 and
// its 编号, the query buttons of the category picker and the six value lookups, the toolbar
// 保存/修改/删除/查询/导出/刷新, and the grid of goods, a record page over the warehouse's master
// data. A double-click loads goods into the fields; 商品简拼 is made from the name whenever it
// receives the focus. The number 编号 shows is a preview: 保存 draws the next one and shows it.

#include "backoffice/recordpage.h"

#include "office/warehousemasterservice.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class QPushButton;

namespace cy {

class GoodsPage : public QWidget
{
    Q_OBJECT

public:
    GoodsPage(AppContext &ctx, QWidget *parent = nullptr);
    ~GoodsPage() override;

    // Opening the page: every goods, then 编号.
    void open();
    void drawNumber(); // 编号
    void loadRow(int row);
    void save();
    void modify();
    void remove();
    void find();
    bool exportGrid();
    void refresh();
    // The query buttons: the category picker and the value lookups.
    void chooseCategory();
    void lookUp(GoodsValue column);

    RecordPage<GoodsRecord> &records() { return *m_records; }
    const QList<GoodsRecord> &rows() const { return m_records->rows(); }
    // The hidden category number: the ID of the category named in 商品分类, empty when typed.
    const QString &categoryId() const { return m_categoryId; }
    // Whether 商品编号 holds a preview of 编号 rather than the number of stored goods.
    bool numberDrawn() const { return m_drawn; }

private:
    WarehouseMasterService service() const { return m_ctx.service<WarehouseMasterService>(); }
    GoodsInput typed() const;
    QLineEdit *field(const char *name) const;

    AppContext &m_ctx;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QLineEdit *m_category;
    QLineEdit *m_shortName;
    QString m_categoryId;
    bool m_drawn = false;
    std::unique_ptr<RecordPage<GoodsRecord>> m_records;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace cy
