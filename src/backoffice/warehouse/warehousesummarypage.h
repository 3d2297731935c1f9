#pragma once

// Page 8 of the warehouse window, "往来账目": a period (起始日期：, 截止日期：, both today when the
// page opens) above four tabs, each with its choices, 查询, 打印 and 导出 of its grid: 出入库汇总
// (全部 or 按条件查询： 商品编号/商品名称/品牌 with 关键字：), 入库累总查询 (全部 or 供货商/经办人/仓管员
// with their value list), 出库累总查询 (全部 or 领料部门/领料人/仓管员), 供货往来账目查询 (全部 or
// 按供货商查明细： with the suppliers).

#include "office/warehousesummaryservice.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace cy {

class AppContext;
class ReportTableModel;
class SpreadsheetExport;
namespace report {
class Report;
}

class WarehouseSummaryPage : public QWidget
{
    Q_OBJECT

public:
    enum Tab { Flows, Received, Issued, Accounts, TabCount };

    explicit WarehouseSummaryPage(AppContext &ctx, QWidget *parent = nullptr);
    ~WarehouseSummaryPage() override;

    void open();
    void setPeriod(const QDate &from, const QDate &to);
    void chooseCondition(Tab tab, int index); // a condition of a tab: its value list, or the keyword's focus
    void search(Tab tab);                     // 查询
    void print(Tab tab);                      // 打印
    void exportGrid(Tab tab);                 // 导出

    const ReportTable &table(Tab tab) const;
    QTabWidget *tabs() const { return m_tabs; }
    SpreadsheetExport &exporter() { return *m_export; }
    void setReportShower(std::function<void(report::Report &)> shower) { m_shower = std::move(shower); }

signals:
    void exitRequested();

private:
    struct Parts
    {
        QRadioButton *all = nullptr;
        QRadioButton *byCondition = nullptr;
        QComboBox *condition = nullptr;
        QComboBox *values = nullptr;
        QLineEdit *keyword = nullptr;
        QTableView *grid = nullptr;
        ReportTableModel *model = nullptr;
        QLabel *footer = nullptr;
    };
    QWidget *makeTab(Tab tab, const char *prefix, const QStringList &conditions, bool keyword);
    WarehouseSummaryService service() const;
    ReportTable read(Tab tab) const;

    AppContext &m_ctx;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QTabWidget *m_tabs;
    std::array<Parts, TabCount> m_parts;
    std::unique_ptr<SpreadsheetExport> m_export;
    std::function<void(report::Report &)> m_shower;
};

} // namespace cy
