#include "financereports.h"

namespace cy {

namespace {

ReportTable made(const QString &dataSet, const QList<ReportColumn> &columns)
{
    ReportTable t;
    t.dataSet = dataSet;
    t.columns = columns;
    t.rows = ReportRows(t.kinds());
    return t;
}

QVariant amount(const std::optional<Decimal> &d)
{
    return d ? QVariant::fromValue(*d) : QVariant();
}

} // namespace

ReportTable accountsReport(const QList<BankAccount> &accounts)
{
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

} // namespace cy
