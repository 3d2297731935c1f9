#pragma once

// The return query "退货查询", placed at the bottom right of the screen: the returns of a period
// with their lines (a click on a return shows its lines), the lines printed (ckhz) and exported.
// Closing empties both lists.

#include "office/returnservice.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QLabel;
class QTableView;
class QTableWidget;

namespace cy {

class AppContext;
class ReportTableModel;
class SpreadsheetExport;
namespace report {
class Report;
}

class Tthcxform : public QDialog
{
    Q_OBJECT

public:
    explicit Tthcxform(AppContext &ctx, QWidget *parent = nullptr);
    ~Tthcxform() override;

    void query();               // 查询
    void showReturn(int row);   // a click on a return
    void print();               // 打印
    void exportLines();         // 导出

    const ReportTable &lines() const;
    QTableWidget *returns() const { return m_returns; }
    SpreadsheetExport &exporter() { return *m_export; }
    void setReportShower(std::function<void(report::Report &)> shower) { m_shower = std::move(shower); }

protected:
    void done(int result) override;

private:
    AppContext &m_ctx;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QTableWidget *m_returns;
    QTableView *m_linesView;
    ReportTableModel *m_lines;
    QLabel *m_linesFooter;
    std::unique_ptr<SpreadsheetExport> m_export;
    std::function<void(report::Report &)> m_shower;
};

} // namespace cy
