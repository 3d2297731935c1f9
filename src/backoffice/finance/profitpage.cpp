/*
 * Builds the profit page from a date range, four captioned groups of value labels and a bar chart.
 * Each value label is stored in m_figures under its object name, and show writes the figures
 * through those keys while figure reads them back. compute fetches the totals and the monthly
 * profits for the range in one guarded call, then passes them to show, which rewrites every label
 * and rebuilds the chart.
 */
#include "profitpage.h"

#include "backoffice/formfields.h"
#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "core/clock.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QValueAxis>
#include <QVBoxLayout>

namespace cy {

namespace {

// One line of a group: the caption beside a value label, and the label's object name, which is
// also its key in m_figures.
struct Figure
{
    const char *caption;
    const char *name;
};

// A group box: its title, the text colour of its value labels, and its lines in display order.
struct Group
{
    const char *title;
    QColor colour;
    QList<Figure> figures;
};

QDateEdit *datePicker(const char *name, QWidget *parent)
{
    auto *d = formfields::named<QDateEdit>(name, parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace

ProfitPage::ProfitPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("profitPage"));
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    m_from = datePicker("from", this);
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("截止日期："), this));
    m_to = datePicker("to", this);
    top->addWidget(m_to);
    formfields::addTools(top, this, {{"计算", "compute", [this] { compute(); }}, {"退出", "leave", [this] { emit closeRequested(); }}},
                         QSize(72, 28));
    top->addStretch();
    v->addLayout(top);

    auto *body = new QHBoxLayout;
    v->addLayout(body, 1);
    auto *figures = new QVBoxLayout;
    body->addLayout(figures);
    const QColor red(Qt::red), blue(Qt::blue), black(Qt::black);
    // Income figures are drawn in red, expenditure in blue, and the balance and statistics in
    // black.
    const Group groups[] = {
        {"实际收入（元）", red, {{"营业收入：", "sales"}, {"其它收入：", "otherIncome"}, {"合计：", "incomeTotal"}}},
        {"实际支出（元）", blue, {{"费用支出：", "expenses"}, {"员工工资：", "wages"}, {"合计：", "expenditureTotal"}}},
        {"实际余额（元）", black, {{"总收入：", "income"}, {"总支出：", "expenditure"}, {"余额：", "balance"}}},
        {"综合统计", black, {{"查询日期：", "period"}, {"查询月数：", "months"}, {"平均利润：", "average"}, {"利润率：", "rate"}}},
    };
    for (const Group &g : groups) {
        auto *box = new QGroupBox(QString::fromUtf8(g.title), this);
        auto *grid = new QGridLayout(box);
        int row = 0;
        for (const Figure &f : g.figures) {
            grid->addWidget(new QLabel(QString::fromUtf8(f.caption), box), row, 0, Qt::AlignRight);
            // Every value reads 0.00 until the first compute.
            auto *value = formfields::named<QLabel>(f.name, box, QStringLiteral("0.00"));
            value->setMinimumWidth(140);
            QPalette p = value->palette();
            p.setColor(QPalette::WindowText, g.colour);
            value->setPalette(p);
            grid->addWidget(value, row++, 1);
            m_figures.insert(QString::fromLatin1(f.name), value);
        }
        // The note with the profit rate formula is added only under 综合统计, spanning both columns
        // below its last figure.
        if (QLatin1String(g.title) == QLatin1String("综合统计"))
            grid->addWidget(formfields::named<QLabel>("note", box, QStringLiteral("(利润率=当期余额/当期收入x100)")), row, 0, 1, 2);
        figures->addWidget(box);
    }
    figures->addStretch();

    // The chart stays empty until the first compute.
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("利润分析图表"));
    chart->legend()->hide();
    m_chart = new QChartView(chart, this);
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    body->addWidget(m_chart, 1);
}

void ProfitPage::load()
{
    const QDate today = m_ctx.clock().today();
    // The range runs from the first day of the current month through today.
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
}

QString ProfitPage::figure(const char *name) const
{
    const QLabel *l = m_figures.value(QString::fromLatin1(name));
    // An unknown name gives an empty string.
    return l ? l->text() : QString();
}

void ProfitPage::compute()
{
    // The range is passed as chosen; the two dates are not checked against each other here.
    const DayPeriod period{m_from->date(), m_to->date()};
    ProfitFigures f;
    QList<MonthProfit> bars;
    // Both queries run in one guarded call; if either fails its message is shown, and the figures
    // and chart keep their previous values.
    if (!m_ctx.messages().run(this, [&] {
            const FinanceSummaryService s = m_ctx.service<FinanceSummaryService>();
            f = s.profit(period);
            bars = s.monthlyProfits(period);
        }))
        return;
    show(f, bars);
}

void ProfitPage::show(const ProfitFigures &f, const QList<MonthProfit> &bars)
{
    // Every name written below is registered by the constructor, so each lookup finds a label;
    // incomeTotal and income show the same value, as do expenditureTotal and expenditure.
    const auto set = [this](const char *name, const QString &text) { m_figures.value(QString::fromLatin1(name))->setText(text); };
    set("sales", f.sales.toString(2));
    set("otherIncome", f.otherIncome.toString(2));
    set("incomeTotal", f.income.toString(2));
    set("expenses", f.expenses.toString(2));
    set("wages", f.wages.toString(2));
    set("expenditureTotal", f.expenditure.toString(2));
    set("income", f.income.toString(2));
    set("expenditure", f.expenditure.toString(2));
    set("balance", f.balance.toString(2));
    // The period is written as its two ends in the locale's short date format, joined by a hyphen.
    const QLocale locale;
    set("period", locale.toString(f.period.first, QLocale::ShortFormat) + QLatin1Char('-') +
                      locale.toString(f.period.last, QLocale::ShortFormat));
    set("months", QString::number(f.months));
    set("average", f.average);
    set("rate", f.rate);

    QChart *chart = m_chart->chart();
    // The old series and axes are removed first, so repeated computes do not stack bars or axes.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    auto *set_ = new QBarSet(QStringLiteral("利润"));
    QStringList months;
    // One bar per month in the order given, each labelled on the axis with the month's date as
    // yyyy-MM-dd.
    for (const MonthProfit &b : bars) {
        *set_ << b.profit.toString(2).toDouble(); // drawn only: the chart takes floating values
        months << b.month.toString(QStringLiteral("yyyy-MM-dd"));
    }
    auto *series = new QBarSeries;
    series->append(set_);
    series->setLabelsVisible(true);
    // Each bar carries its value as a black label outside its end.
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    set_->setLabelColor(Qt::black);
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(months);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto *y = new QValueAxis;
    y->setTitleText(QStringLiteral("利润合计金额（元）"));
    y->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // Rounding the value axis to nice numbers is skipped when there are no bars.
    if (!bars.isEmpty())
        y->applyNiceNumbers();
}

} // namespace cy
