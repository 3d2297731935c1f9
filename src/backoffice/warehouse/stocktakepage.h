#pragma once

// Page 6 of the warehouse window, the stock-take, in two tabs. "   仓库盘点   ": 盘点单号 (a preview
// of the number the save draws), 日  期, 仓库： (entering it shows the warehouse list in its place),
// 输入编号： (Enter or Down adds the goods of that number in the chosen warehouse and opens its count
// at once), the operator's working lines with their context menu, 盘点货品 (the stock picker),
// 修改数量 (Tpdslxgform), 删除货品, the tick box "保存盘点记录并修改库存", 保 存 and 退 出.
// "   盘点记录   ": the stored lines by number, pending, shortages or surpluses, 修正库存 (enabled
// once the pending list found rows), 打 印 (the built-in report "仓库盘点记录"), 导 出 and 退 出.

#include "backoffice/recordpage.h"

#include "office/stocktakeservice.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace cy {

class ReportTableModel;
class SpreadsheetExport;
class TcFormkccx;
namespace report {
class Report;
}

class StockTakePage : public QWidget
{
    Q_OBJECT

public:
    explicit StockTakePage(AppContext &ctx, QWidget *parent = nullptr);
    ~StockTakePage() override;

    void open();
    void showWarehouseList();        // entering 仓库：
    void chooseWarehouse(int index); // choosing from the list
    void addTyped();                 // Enter or Down in 输入编号：
    void pickGoods();                // 盘点货品
    void changeCount();              // 修改数量
    void deleteLine();               // 删除货品
    void save();                     // 保 存
    void showNumber(int index);      // 按盘点单号：
    void showPending();              // 未修正库存记录
    void showShortages();            // 盘亏记录
    void showSurpluses();            // 盘盈记录
    void applyPending();             // 修正库存
    void print();                    // 打 印
    void exportRecords();            // 导 出

    RecordPage<StockTakeLine> &lines() { return *m_lines; }
    const ReportTable &records() const;
    SpreadsheetExport &exporter() { return *m_export; }
    // Tests: the report instead of the preview, the picker before it runs.
    void setReportShower(std::function<void(report::Report &)> shower) { m_shower = std::move(shower); }
    void setPickerHook(std::function<void(TcFormkccx &)> hook) { m_pickerHook = std::move(hook); }

signals:
    void exitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StockTakeService service() const { return m_ctx.service<StockTakeService>(); }
    // The working lines read again with the line of that ID selected, and its count opened.
    void countLine(qint64 id);
    void showRecords(StockTakeRecords which, const QString &number = QString());

    AppContext &m_ctx;
    QTabWidget *m_tabs;
    QLabel *m_number;
    QDateEdit *m_date;
    QStackedWidget *m_warehouseSwap;
    QLineEdit *m_warehouse;
    QComboBox *m_warehouseList;
    QString m_warehouseCode;
    QLineEdit *m_code;
    QCheckBox *m_apply;
    std::unique_ptr<RecordPage<StockTakeLine>> m_lines;
    QComboBox *m_numbers;
    QTableView *m_recordGrid;
    ReportTableModel *m_recordModel;
    QLabel *m_recordFooter;
    QPushButton *m_applyPending;
    std::unique_ptr<SpreadsheetExport> m_export;
    std::function<void(report::Report &)> m_shower;
    std::function<void(TcFormkccx &)> m_pickerHook;
};

} // namespace cy
