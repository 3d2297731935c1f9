/*
 * Turns finance service results into ReportTable values. made fixes a data set name and its
 * columns, and each report then appends rows whose values follow the column order, one per column.
 * The summary report and its variables walk one shared table of figures, so a caption and its
 * variable name always come from the same entry. The profit report renders every figure as already
 * formatted text.
 */
#include "financereports.h"

namespace cy {

namespace {

// The rows are built from the kinds of the columns, so the columns must be set before this line.
ReportTable made(const QString &dataSet, const QList<ReportColumn> &columns)
{
    ReportTable t;
    t.dataSet = dataSet;
    t.columns = columns;
    t.rows = ReportRows(t.kinds());
    return t;
}

// An absent amount becomes a null QVariant, so the cell holds no value instead of zero for a
// missing income, outgoing or balance.
QVariant amount(const std::optional<Decimal> &d)
{
    return d ? QVariant::fromValue(*d) : QVariant();
}

} // namespace

ReportTable accountsReport(const QList<BankAccount> &accounts)
{
    // The name column carries the footer label and only the amount is summed.
    ReportTable t = made(QStringLiteral("yh"), {{QStringLiteral("账户名称"), QStringLiteral("zhmc"), ColumnKind::Text, FooterKind::Label},
                                                {QStringLiteral("金额"), QStringLiteral("zje"), ColumnKind::Money, FooterKind::Sum},
                                                {QStringLiteral("备注"), QStringLiteral("bz"), ColumnKind::Text, FooterKind::None}});
    t.rows.reserve(accounts.size());
    for (const BankAccount &a : accounts)
        t.rows.append({a.name, QVariant::fromValue(a.balance), a.remark});
    return t;
}

ReportTable movementsReport(const QList<AccountMovement> &movements)
{
    // The footer labels the date column, counts the movements under the account name and sums
    // money in and money out; the running balance gets no footer.
    ReportTable t = made(QStringLiteral("yhzh"), {{QStringLiteral("日期"), QStringLiteral("rq"), ColumnKind::Date, FooterKind::Label},
                                                  {QStringLiteral("账户名称"), QStringLiteral("zhmc"), ColumnKind::Text, FooterKind::Count},
                                                  {QStringLiteral("进款"), QStringLiteral("jk"), ColumnKind::Money, FooterKind::Sum},
                                                  {QStringLiteral("出款"), QStringLiteral("ck"), ColumnKind::Money, FooterKind::Sum},
                                                  {QStringLiteral("摘要"), QStringLiteral("zy"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("账户余额"), QStringLiteral("zhye"), ColumnKind::Money, FooterKind::None},
                                                  {QStringLiteral("经办人"), QStringLiteral("czyxm"), ColumnKind::Text, FooterKind::None}});
    t.rows.reserve(movements.size());
    for (const AccountMovement &m : movements)
        t.rows.append({m.date, m.account, QVariant::fromValue(m.in), QVariant::fromValue(m.out), m.summary,
                       QVariant::fromValue(m.balance), m.handler});
    return t;
}

ReportTable journalReport(const QList<JournalRow> &rows)
{
    // The last column has no title and holds the operator who entered the row, kept apart from the
    // handler column.
    ReportTable t = made(QStringLiteral("xjrjz"), {{QStringLiteral("发生日期"), QStringLiteral("tdate"), ColumnKind::Date, FooterKind::Label},
                                                   {QStringLiteral("收入"), QStringLiteral("tadd"), ColumnKind::Money, FooterKind::Sum},
                                                   {QStringLiteral("支出"), QStringLiteral("tout"), ColumnKind::Money, FooterKind::Sum},
                                                   {QStringLiteral("现金余额"), QStringLiteral("xjye"), ColumnKind::Money, FooterKind::None},
                                                   {QStringLiteral("经办人"), QStringLiteral("czyxm"), ColumnKind::Text, FooterKind::None},
                                                   {QStringLiteral("摘要"), QStringLiteral("zy"), ColumnKind::Text, FooterKind::None},
                                                   {QString(), QStringLiteral("czr"), ColumnKind::Text, FooterKind::None}});
    t.rows.reserve(rows.size());
    for (const JournalRow &r : rows)
        t.rows.append({r.date, amount(r.in), amount(r.out), amount(r.balance), r.handler, r.summary, r.op});
    return t;
}

ReportTable wageReport(const QList<WageRow> &rows)
{
    // Shorthands for the wage columns: money gives a Money column with an optional footer, and
    // count gives a Quantity column without one.
    const auto money = [](const char *title, const char *field, FooterKind footer = FooterKind::None) {
        return ReportColumn{QString::fromUtf8(title), QString::fromLatin1(field), ColumnKind::Money, footer};
    };
    const auto count = [](const char *title, const char *field) {
        return ReportColumn{QString::fromUtf8(title), QString::fromLatin1(field), ColumnKind::Quantity, FooterKind::None};
    };
    // Only 实发工资 is summed; the name column carries the label, and the attendance figures (days,
    // hours, absences, lates) are Quantity columns.
    ReportTable t = made(QStringLiteral("gzbb"), {{QStringLiteral("员工姓名"), QStringLiteral("xm"), ColumnKind::Text, FooterKind::Label},
                                                  money("基本工资", "jbgz"), money("奖金", "jlgz"), money("加班工资", "jbbz"),
                                                  money("补助", "bz"), money("应发工资", "yfgz"), money("罚款", "fk"),
                                                  money("扣款", "kk"), count("出勤天数", "cqts"), count("加班计时", "jbjs"),
                                                  count("旷工", "kg"), count("迟到", "cd"), money("实发工资", "sfgz", FooterKind::Sum),
                                                  {QStringLiteral("工资年月"), QStringLiteral("gzny"), ColumnKind::Text, FooterKind::None}});
    t.rows.reserve(rows.size());
    // Every figure, counts included, is a Decimal wrapped into a QVariant; only the name and the
    // month stay plain text.
    const auto v = [](Decimal d) { return QVariant::fromValue(d); };
    for (const WageRow &w : rows)
        t.rows.append({w.name, v(w.basic), v(w.reward), v(w.overtime), v(w.allowance), v(w.gross), v(w.fines), v(w.deductions),
                       v(w.days), v(w.hours), v(w.absences), v(w.lates), v(w.net), w.month});
    return t;
}

namespace {

// One figure of the summary: its printed caption, the variable name summaryVariables uses, and a
// pointer to the FinanceSummary member holding it, read as summary.*value.
struct SummaryFigure
{
    const char *caption; // as the report prints it
    const char *name;
    Decimal FinanceSummary::*value;
};

// In the order the report pairs them.
const SummaryFigure kSummary[] = {
    {"收入总额", "aa2", &FinanceSummary::aa2},     {"营业收入总额", "aa", &FinanceSummary::aa},
    {"非营业收款总额", "aa1", &FinanceSummary::aa1}, {"资金余额", "ye", &FinanceSummary::ye},
    {"支出总额", "ff2", &FinanceSummary::ff2},     {"营业采购总额", "ff", &FinanceSummary::ff},
    {"其它支出总额", "ff1", &FinanceSummary::ff1},   {"现金账户总额", "bb", &FinanceSummary::bb},
    {"银行账户总额", "bb1", &FinanceSummary::bb1},   {"现金银行总额", "bb2", &FinanceSummary::bb2},
    {"应收总额", "dd", &FinanceSummary::dd},       {"应付总额", "dd1", &FinanceSummary::dd1},
    {"应收应付差额", "dd2", &FinanceSummary::dd2},   {"实收现金总额", "cc", &FinanceSummary::cc},
    {"银行收款总额", "cc1", &FinanceSummary::cc1},   {"当期实际进账总额", "cc2", &FinanceSummary::cc2},
};

} // namespace

ReportTable summaryReport(const FinanceSummary &summary)
{
    ReportTable t = made(QStringLiteral("hzbb"), {{QStringLiteral("项目"), QStringLiteral("xm"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("金额"), QStringLiteral("je"), ColumnKind::Money, FooterKind::None}});
    // One row per kSummary entry, in table order; neither column has a footer, since several
    // figures are sums of others (aa2 is aa plus aa1).
    for (const SummaryFigure &f : kSummary)
        t.rows.append({QString::fromUtf8(f.caption), QVariant::fromValue(summary.*(f.value))});
    return t;
}

QVariantMap summaryVariables(const FinanceSummary &summary)
{
    // The period's ends go in as dates under qssj and jzsj, and each figure follows as text with
    // two decimals, so a zero reads "0.00".
    QVariantMap vars{{QStringLiteral("qssj"), summary.period.first}, {QStringLiteral("jzsj"), summary.period.last}};
    for (const SummaryFigure &f : kSummary)
        vars.insert(QString::fromLatin1(f.name), (summary.*(f.value)).toString(2));
    return vars;
}

ReportTable profitReport(const ProfitFigures &f)
{
    ReportTable t = made(QStringLiteral("lrjs"), {{QStringLiteral("项目"), QStringLiteral("xm"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("数值"), QStringLiteral("sz"), ColumnKind::Text, FooterKind::None}});
    // Each row is a caption and a preformatted string, which is why the value column is Text
    // rather than Money.
    const auto row = [&](const char *caption, const QString &value) { t.rows.append({QString::fromUtf8(caption), value}); };
    row("营业收入", f.sales.toString(2));
    row("其它收入", f.otherIncome.toString(2));
    row("收入合计", f.income.toString(2));
    row("费用支出", f.expenses.toString(2));
    row("员工工资", f.wages.toString(2));
    row("支出合计", f.expenditure.toString(2));
    // 总收入 and 总支出 repeat the income and expenditure totals above.
    row("总收入", f.income.toString(2));
    row("总支出", f.expenditure.toString(2));
    row("余额", f.balance.toString(2));
    // Both ends are written as yyyy-MM-dd and joined by one more hyphen.
    row("查询日期", f.period.first.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('-') +
                        f.period.last.toString(QStringLiteral("yyyy-MM-dd")));
    row("查询月数", QString::number(f.months));
    // average and rate arrive already formatted by FinanceSummaryService, including the "0" and
    // "0%" given when the period has no whole month.
    row("平均利润", f.average);
    row("利润率", f.rate);
    return t;
}

} // namespace cy
