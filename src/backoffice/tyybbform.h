#pragma once

// The business reports window (caption "营业报表"), opened only with the right "sy_bb": seven
// report buttons on the left, the pages, the time bar ("超始时间：" / "截止时间：" with hour and
// minute) and the operator in the status bar. Each query takes its start and end from the time
// bar and keeps them for the next print. Grids show the report's rows with their footer, sort by
// a click on a title, print through the report layouts of the program folder's reports/ and
// export to an Excel workbook.

#include "office/reportservice.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace cy {

class AppContext;
class FooterRow;
class ReportTableModel;
class SpreadsheetExport;
namespace report {
class Report;
}

class Tyybbform : public QDialog
{
    Q_OBJECT

public:
    enum Page { Start, Bills, Summary, Query, Category, Chart, Shifts, PageCount };

    explicit Tyybbform(AppContext &ctx, QWidget *parent = nullptr);
    ~Tyybbform() override;

    // A report button: closes every report's rows, then shows its page (filling its lists).
    void openPage(Page page);
    Page currentPage() const;
    // 综合统计报表: fills the statistics for the time bar's window and prints them at once.
    void compositeStatistics();

    // The current page's buttons.
    void query();
    void print();
    void exportGrid();

    // The rows a grid page shows now, and its footer.
    const ReportTable &table(Page page) const;
    QStringList footer(Page page) const;
    // The points of the chart: days and totals.
    const QList<DailySales> &chartPoints() const { return m_chartPoints; }
    // The window of the last query.
    const ReportPeriod &lastPeriod() const { return m_period; }

    // What "打印" does with a report: the preview unless replaced (by tests).
    using ReportShower = std::function<void(report::Report &)>;
    void setReportShower(ReportShower shower) { m_showReport = std::move(shower); }
    // The keyword of "单个菜单": the dialog "关键字查询" unless replaced; false when cancelled.
    using KeywordAsker = std::function<bool(QString &)>;
    void setKeywordAsker(KeywordAsker asker) { m_askKeyword = std::move(asker); }
    SpreadsheetExport &exporter() { return *m_export; }
    void setReportsFolder(const QString &folder) { m_reportsDir = folder; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Grid
    {
        ReportTable table;
        ReportTableModel *model = nullptr;
        QTableView *view = nullptr;
        FooterRow *footer = nullptr;
    };
    ReportService service() const;
    void readApart(const std::function<void(const ReportService &)> &work);
    ReportPeriod periodFromBar() const;
    QWidget *makeGridPage(Page page, QWidget *controls);
    QWidget *makeChartPage();
    QWidget *makeTimeBar();
    void closeAll();
    void fillCategories(QComboBox *list);
    void showTable(Page page, ReportTable table);
    void queryChart();
    void printChart();
    void printTable(const QString &layoutName, const ReportTable &table, const QVariantMap &variables);
    void present(report::Report &r);

    AppContext &m_ctx;
    QString m_reportsDir;
    ReportShower m_showReport;
    KeywordAsker m_askKeyword;
    std::unique_ptr<SpreadsheetExport> m_export;
    ReportPeriod m_period;
    std::array<Grid, PageCount> m_grids;
    QList<DailySales> m_chartPoints;

    QStackedWidget *m_pages = nullptr;
    QDateEdit *m_startDate = nullptr;
    QComboBox *m_startHour = nullptr;
    QComboBox *m_startMinute = nullptr;
    QDateEdit *m_endDate = nullptr;
    QComboBox *m_endHour = nullptr;
    QComboBox *m_endMinute = nullptr;
    QComboBox *m_cashier = nullptr;
    QComboBox *m_payKind = nullptr;
    QComboBox *m_summaryKind = nullptr;
    QComboBox *m_grouping = nullptr;
    QComboBox *m_item = nullptr;
    QComboBox *m_condition = nullptr;
    QLineEdit *m_keyword = nullptr;
    QRadioButton *m_byCategory = nullptr;
    QComboBox *m_categoryList = nullptr;
    QComboBox *m_dishList = nullptr;
    QString m_categoryCode; // of the category chosen on "消费分类汇总", empty for all
    QRadioButton *m_chartBills = nullptr;
    QComboBox *m_chartCategories = nullptr;
    QString m_chartCategoryCode;
    QChartView *m_chart = nullptr;
    QLabel *m_operator = nullptr;
};

} // namespace cy
