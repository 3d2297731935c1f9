#pragma once

// The finance window's page "汇总报表": a period (the first of the month to today when the page
// opens), "查询" showing the sixteen totals, each caption in blue and its value in red, and "打印"
// printing the totals last shown (all "0.00" before any 查询) with the period.

#include "financeprint.h"

#include "office/financesummaryservice.h"

#include <QHash>
#include <QWidget>

class QDateEdit;
class QLabel;

namespace cy {

class AppContext;

class SummaryPage : public QWidget
{
    Q_OBJECT

public:
    explicit SummaryPage(AppContext &ctx, QWidget *parent = nullptr);

    void load();   // opening the page
    void search(); // 查询
    void print();  // 打印

    // The value shown under its report name ("aa", "bb2", …).
    QString figure(const char *name) const;
    void setReportShower(ReportShower shower) { m_showReport = std::move(shower); }

signals:
    void closeRequested();

private:
    void show(const FinanceSummary &s);

    AppContext &m_ctx;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QHash<QString, QLabel *> m_values;
    FinanceSummary m_shown;
    ReportShower m_showReport;
};

} // namespace cy
