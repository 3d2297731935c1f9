/*
 * Shows the finance totals of a period as caption/value label pairs laid out from the kRows table.
 * Each value label is registered in m_values under its report name. search() asks
 * FinanceSummaryService for the period, and show() writes every field through its member pointer
 * and keeps the summary in m_shown. print() reports m_shown with the dates currently in the
 * fields.
 */
#include "summarypage.h"

#include "backoffice/formfields.h"
#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "office/financereports.h"

#include "core/clock.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace cy {

namespace {

// One table entry: the caption text, the value label's object name and key in m_values, and the
// FinanceSummary member that supplies its value.
struct Shown
{
    const char *caption;
    const char *name;
    Decimal FinanceSummary::*value;
};

// The rows of the sheet as the page shows them.
const QList<QList<Shown>> kRows = {
    {{"营业总收入：", "aa", &FinanceSummary::aa}, {"其它收入总额：", "aa1", &FinanceSummary::aa1}, {"合计收入总额：", "aa2", &FinanceSummary::aa2}},
    {{"营业采购总额：", "ff", &FinanceSummary::ff}, {"工资支出总额：", "ff1", &FinanceSummary::ff1}, {"支出总额", "ff2", &FinanceSummary::ff2}},
    {{"计算余额：", "ye", &FinanceSummary::ye}},
    {{"现金账户总金额：", "bb", &FinanceSummary::bb}, {"银行账户总金额：", "bb1", &FinanceSummary::bb1}, {"合计总额：", "bb2", &FinanceSummary::bb2}},
    {{"应收营业款总额：", "dd", &FinanceSummary::dd}, {"应付货款总额：", "dd1", &FinanceSummary::dd1}, {"应收应付差额：", "dd2", &FinanceSummary::dd2}},
    {{"实收现金总额：", "cc", &FinanceSummary::cc}, {"银行账户收款总额：", "cc1", &FinanceSummary::cc1}, {"当期实际进账总额：", "cc2", &FinanceSummary::cc2}},
};

// Colours a label's text through its palette's WindowText role.
void colour(QLabel *label, const QColor &c)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

} // namespace

SummaryPage::SummaryPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("summaryPage"));
    auto *v = new QVBoxLayout(this);
    auto *title = formfields::named<QLabel>("title", this, QStringLiteral("汇总报表"));
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 8);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);

    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("查询日期区间："), this));
    m_from = formfields::named<QDateEdit>("from", this);
    m_to = formfields::named<QDateEdit>("to", this);
    for (QDateEdit *d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(m_to);
    formfields::addTools(top, this,
                         {{"查询", "search", [this] { search(); }},
                          {"打印", "print", [this] { print(); }},
                          {"退出", "leave", [this] { emit closeRequested(); }}},
                         QSize(72, 28));
    top->addStretch();
    v->addLayout(top);
    v->addSpacing(16);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(22);
    QFont big = font();
    big.setPointSize(big.pointSize() + 2);
    // Entry c of row r goes to grid columns 2c (caption) and 2c+1 (value). For example, the single
    // 计算余额 entry of row 2 fills only columns 0 and 1. Every name in kRows is inserted into
    // m_values here.
    for (int r = 0; r < kRows.size(); ++r)
        for (int c = 0; c < kRows[r].size(); ++c) {
            const Shown &s = kRows[r][c];
            auto *caption = new QLabel(QString::fromUtf8(s.caption), this);
            caption->setFont(big);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            colour(caption, Qt::blue);
            auto *value = formfields::named<QLabel>(s.name, this, QStringLiteral("0.00"));
            value->setFont(big);
            value->setMinimumWidth(120);
            colour(value, Qt::red);
            grid->addWidget(caption, r, 2 * c);
            grid->addWidget(value, r, 2 * c + 1);
            m_values.insert(QString::fromLatin1(s.name), value);
        }
    v->addLayout(grid);
    v->addStretch(1);
}

// Sets the period to the first of this month through today; it does not search.
void SummaryPage::load()
{
    const QDate today = m_ctx.clock().today();
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
}

// An unknown name gives an empty string rather than a label's text.
QString SummaryPage::figure(const char *name) const
{
    const QLabel *l = m_values.value(QString::fromLatin1(name));
    return l ? l->text() : QString();
}

void SummaryPage::search()
{
    FinanceSummary s;
    // show() runs only when the service call succeeded; on failure the values already shown stay.
    if (m_ctx.messages().run(this, [&] { s = m_ctx.service<FinanceSummaryService>().summary({m_from->date(), m_to->date()}); }))
        show(s);
}

// The lookup always finds a label, because the constructor inserted one for every entry of kRows.
// Values are written with two decimals.
void SummaryPage::show(const FinanceSummary &s)
{
    m_shown = s;
    for (const QList<Shown> &row : kRows)
        for (const Shown &f : row)
            m_values.value(QString::fromLatin1(f.name))->setText((s.*(f.value)).toString(2));
}

void SummaryPage::print()
{
    // The totals last shown, with the dates now chosen.
    FinanceSummary s = m_shown;
    // Before any 查询, m_shown is a default FinanceSummary. The dates set here may differ from the
    // period the totals were searched for.
    s.period = {m_from->date(), m_to->date()};
    showFinanceReport(m_ctx, this, summaryReport(s), summaryVariables(s), m_showReport);
}

} // namespace cy
