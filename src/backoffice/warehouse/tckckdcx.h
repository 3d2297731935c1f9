#pragma once

// The stock-out record window "出库记录查询", placed at the bottom right of the screen, with a
// period over two tabs. " 出库单查询 " lists the stock-outs and returns of the period and their
// lines (a click on a document shows its lines), prints the selected document's voucher (ckd) and
// opens the document editor for it (删除). " 出库明细查询 " lists the lines of the period under
// the ticked conditions, prints them (ckhz) and exports them.

#include "office/stockoutservice.h"

#include "recordgrids.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;

namespace cy {

class AppContext;
class ReportTableModel;
class SpreadsheetExport;
namespace report {
class Report;
}

class Tckckdcx : public QDialog
{
    Q_OBJECT

public:
    explicit Tckckdcx(AppContext &ctx, QWidget *parent = nullptr);
    ~Tckckdcx() override;

    void query();               // tab 1 "  查询  "
    void showDocument(int row); // a click on a document
    void print();               // tab 1 打印
    void openEditor();          // tab 1 删除
    void queryDetails();        // tab 2 "  查询  "
    void printDetails();        // tab 2 打印
    void exportDetails();       // 导出

    StockOutConditions conditions() const;
    const ReportTable &lines() const;
    const ReportTable &details() const;
    QTableWidget *documents() const { return m_documents; }
    SpreadsheetExport &exporter() { return *m_export; }
    // Tests take the report instead of the preview.
    void setReportShower(std::function<void(report::Report &)> shower) { m_shower = std::move(shower); }

protected:
    void done(int result) override;

private:
    DayPeriod period() const;
    void clearLists();

    AppContext &m_ctx;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QTableWidget *m_documents;
    QTableView *m_linesView;
    ReportTableModel *m_lines;
    QLabel *m_linesFooter;
    QTableView *m_detailsView;
    ReportTableModel *m_details;
    QLabel *m_detailsFooter;
    recordgrids::Condition m_category, m_warehouse, m_brand, m_department, m_receiver, m_name, m_keeper, m_goods;
    QString m_selected;
    std::unique_ptr<SpreadsheetExport> m_export;
    std::function<void(report::Report &)> m_shower;
};

} // namespace cy
