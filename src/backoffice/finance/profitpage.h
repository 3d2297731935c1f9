#pragma once

// The finance window's page "利润计算": a period (the first of the month to today when the page
// opens), "计算" showing its income, expenditure and balance in three groups, the months, the
// average profit and the profit rate, and beside them the chart "利润分析图表" of the monthly
// profits posted within the period.

#include "office/financesummaryservice.h"

#include <QHash>
#include <QWidget>

class QChartView;
class QDateEdit;
class QLabel;

namespace cy {

class AppContext;

class ProfitPage : public QWidget
{
    Q_OBJECT

public:
    explicit ProfitPage(AppContext &ctx, QWidget *parent = nullptr);

    void load();    // opening the page
    void compute(); // 计算

    // The figure shown under its object name ("sales", "rate", …).
    QString figure(const char *name) const;
    QChartView *chart() const { return m_chart; }

signals:
    void closeRequested();

private:
    void show(const ProfitFigures &f, const QList<MonthProfit> &bars);

    AppContext &m_ctx;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QHash<QString, QLabel *> m_figures;
    QChartView *m_chart;
};

} // namespace cy
