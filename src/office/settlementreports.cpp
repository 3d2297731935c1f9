/*
 * Turns the payables and receivables lists into ReportTable values for the command line's output.
 * Each function fixes a data set name and its columns through made. Each column has a header text,
 * a field name, a value kind and a footer role. Then one row per entry is appended, with its
 * values in column order. Money goes in as Decimal variants through money.
 */
#include "settlementreports.h"

namespace cy {

namespace {

// The rows are created from the columns' kinds, so columns must be set first. Each appended row
// then has to give one value per column, in the same order.
ReportTable made(const QString &dataSet, const QList<ReportColumn> &columns)
{
    ReportTable t;
    t.dataSet = dataSet;
    t.columns = columns;
    t.rows = ReportRows(t.kinds());
    return t;
}

// Wraps the Decimal itself, so the money columns keep the exact amount the services computed.
QVariant money(Decimal d)
{
    return QVariant::fromValue(d);
}

} // namespace

ReportTable payableTotalsReport(const QList<PayableTotal> &rows)
{
    // The supplier column carries the footer label and the amount column the sum over all listed
    // suppliers.
    ReportTable t = made(QStringLiteral("yfkhz"), {{QStringLiteral("供货商名称"), QStringLiteral("ghsmc"), ColumnKind::Text, FooterKind::Label},
                                                   {QStringLiteral("应付总金额"), QStringLiteral("zje"), ColumnKind::Money, FooterKind::Sum}});
    t.rows.reserve(rows.size());
    for (const PayableTotal &r : rows)
        t.rows.append({r.name, money(r.amount)});
    return t;
}

ReportTable payableItemsReport(const QList<PayableItem> &rows, bool bySupplier)
{
    // Only the amount is summed. bySupplier changes nothing but the supplier column's title.
    ReportTable t = made(QStringLiteral("yfkmx"), {{QStringLiteral("单号"), QStringLiteral("rkdh"), ColumnKind::Text, FooterKind::Label},
                                                   {QStringLiteral("原始单号"), QStringLiteral("ysdh"), ColumnKind::Text, FooterKind::None},
                                                   {QStringLiteral("日期"), QStringLiteral("fsrq"), ColumnKind::Date, FooterKind::None},
                                                   {QStringLiteral("金额"), QStringLiteral("zje"), ColumnKind::Money, FooterKind::Sum},
                                                   {bySupplier ? QStringLiteral("供货商") : QStringLiteral("供货商名称"),
                                                    QStringLiteral("ghsmc"), ColumnKind::Text, FooterKind::None},
                                                   {QStringLiteral("备注"), QStringLiteral("zy"), ColumnKind::Text, FooterKind::None}});
    t.rows.reserve(rows.size());
    for (const PayableItem &r : rows)
        t.rows.append({r.number, r.source, r.date, money(r.amount), r.name, r.remark});
    return t;
}

ReportTable creditsReport(const QList<CreditRecord> &rows)
{
    // The credit amount is the only summed column; the credit time is a date and time, not a plain
    // date.
    ReportTable t = made(QStringLiteral("gzjl"), {{QStringLiteral("单号"), QStringLiteral("jzid"), ColumnKind::Text, FooterKind::Label},
                                                  {QStringLiteral("会员编号"), QStringLiteral("hybh"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("顾客名称"), QStringLiteral("gkmc"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("联系电话"), QStringLiteral("lxdh"), ColumnKind::Text, FooterKind::None},
                                                  {QStringLiteral("挂账金额"), QStringLiteral("gzje"), ColumnKind::Money, FooterKind::Sum},
                                                  {QStringLiteral("挂账时间"), QStringLiteral("gzsj"), ColumnKind::DateTime, FooterKind::None},
                                                  {QStringLiteral("收银员"), QStringLiteral("syy"), ColumnKind::Text, FooterKind::None}});
    t.rows.reserve(rows.size());
    for (const CreditRecord &r : rows)
        t.rows.append({r.bill, r.member, r.customer, r.phone, money(r.amount), r.time, r.cashier});
    return t;
}

ReportTable settlementRecordsReport(const QList<SettlementRecord> &rows, DueKind kind)
{
    const bool payables = kind == DueKind::Payables;
    // The kind chooses the data set, the party column's title and its field name. Only the settled
    // amount bcjse is summed, the operator field of SettlementRecord is not shown, and each row
    // fills the six columns in order.
    ReportTable t = made(payables ? QStringLiteral("yfjsjl") : QStringLiteral("yskjsjl"),
                         {{QStringLiteral("结算日期"), QStringLiteral("jsrq"), ColumnKind::Date, FooterKind::Label},
                          {payables ? QStringLiteral("供货商名称") : QStringLiteral("顾客名称"), payables ? QStringLiteral("ghsmc") : QStringLiteral("khmc"),
                           ColumnKind::Text, FooterKind::None},
                          {QStringLiteral("欠款总金额"), QStringLiteral("qkzje"), ColumnKind::Money, FooterKind::None},
                          {QStringLiteral("本次结算额"), QStringLiteral("bcjse"), ColumnKind::Money, FooterKind::Sum},
                          {QStringLiteral("结算余额"), QStringLiteral("bcjsye"), ColumnKind::Money, FooterKind::None},
                          {QStringLiteral("摘要"), QStringLiteral("zy"), ColumnKind::Text, FooterKind::None}});
    t.rows.reserve(rows.size());
    for (const SettlementRecord &r : rows)
        t.rows.append({r.date, r.party, money(r.before), money(r.amount), money(r.after), r.remark});
    return t;
}

} // namespace cy
