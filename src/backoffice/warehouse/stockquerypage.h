#pragma once

// Page 5 of the warehouse window, "库存查询": on opening the stock amounts are put right (price ×
// quantity) and the totals over every warehouse shown; three choices (全部, 按仓库： with the
// warehouses, 按其它条件： with 简拼/名称/规格/货位/货品编号 and 关键字：), a category tree (a click lists
// the stock of the category and every category below it), the grid sorted by a click on a column
// title, and 查询, 打印 (layout kcbb), 导出, 删除 (the goods' rows at 0), 零库存, 负库存, 退出.

#include "office/stockqueryservice.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace cy {

class AppContext;
class CategoryTree;
class ReportTableModel;
class SpreadsheetExport;
namespace report {
class Report;
}

class StockQueryPage : public QWidget
{
    Q_OBJECT

public:
    explicit StockQueryPage(AppContext &ctx, QWidget *parent = nullptr);
    ~StockQueryPage() override;

    void open();
    void search();                   // 查询
    void chooseWarehouse(int index); // choosing a warehouse runs 查询
    void showCategory(qint64 id);    // a click on a category
    void deleteZero();               // 删除
    void showZero();                 // 零库存
    void showNegative();             // 负库存
    void print();                    // 打印
    void exportGrid();               // 导出

    const ReportTable &table() const;
    QTableView *grid() const { return m_grid; }
    SpreadsheetExport &exporter() { return *m_export; }
    void setReportShower(std::function<void(report::Report &)> shower) { m_shower = std::move(shower); }

signals:
    void exitRequested();

private:
    StockQueryService service() const;
    void show(const std::function<ReportTable(StockQueryService &)> &read);

    AppContext &m_ctx;
    QRadioButton *m_all;
    QRadioButton *m_byWarehouse;
    QRadioButton *m_byCondition;
    QComboBox *m_warehouse;
    QComboBox *m_condition;
    QLineEdit *m_keyword;
    CategoryTree *m_tree;
    QTableView *m_grid;
    ReportTableModel *m_model;
    QLabel *m_footer;
    QString m_warehouseCode;
    std::unique_ptr<SpreadsheetExport> m_export;
    std::function<void(report::Report &)> m_shower;
};

} // namespace cy
