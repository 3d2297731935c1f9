#pragma once

// The warehouse summaries (往来账目) of a period, each one grouped read of the documents, so two
// tills running them at once each get their own figures: 出入库汇总 (per goods received in the
// period: received, issued (returns included) and the stock now over every warehouse), 入库累总
// and 出库累总 (per goods and its purchase price now, all or under one condition), and the
// accounts with the suppliers (all-time totals per supplier, or one supplier's goods bought and
// returned in the period). Everything needs "ck_zm"; the command line runs it unattended.

#include "financefields.h"
#include "reportservice.h"

#include "core/acting.h"

#include <QList>
#include <QString>

namespace cy {

class Database;

class WarehouseSummaryService
{
public:
    WarehouseSummaryService(Database &db, const Session &session) : m_db(db), m_acting(session) {}
    static WarehouseSummaryService unattended(Database &db) { return WarehouseSummaryService(db, Acting::unattended()); }

    using Choices = QList<std::pair<QString, QString>>;
    Choices suppliers() const;   // (number, name)
    Choices operators() const;   // (number, name)
    Choices departments() const; // (name, name)
    Choices employees() const;   // (name, name)

    // 出入库汇总: all, or the goods whose number, name or brand holds the keyword.
    enum class FlowBy { All, Number, Name, Brand };
    ReportTable flows(const DayPeriod &period, FlowBy by = FlowBy::All, const QString &keyword = QString()) const;
    // 入库累总查询: all, or by supplier number, handler or keeper (operator numbers). Chosen is the
    // 按条件查询： without a condition: "请选择查询条件。".
    enum class ReceiptBy { All, Supplier, Handler, Keeper, Chosen };
    ReportTable received(const DayPeriod &period, ReceiptBy by = ReceiptBy::All, const QString &key = QString()) const;
    // 出库累总查询: all, or by department name, receiver name or keeper (an operator number).
    enum class IssueBy { All, Department, Receiver, Keeper, Chosen };
    ReportTable issued(const DayPeriod &period, IssueBy by = IssueBy::All, const QString &key = QString()) const;
    // 供货往来账目 全部: per supplier with stock-ins, all time: stock-in total, still owed, returned.
    ReportTable accounts() const;
    // 按供货商查明细：: per goods bought from the supplier in the period, with its returns then.
    ReportTable supplierDetail(const DayPeriod &period, const QString &supplier) const;

    static QString noCondition() { return QStringLiteral("请选择查询条件。"); }

private:
    WarehouseSummaryService(Database &db, Acting acting) : m_db(db), m_acting(acting) {}
    void requireRight() const;
    Choices choices(const QString &sql) const;
    ReportTable totalsPerGoods(const QString &dataSet, const QString &lines, const QString &header, const QString &dateColumn,
                               const QString &condition, const DayPeriod &period, const QString &key) const;

    Database &m_db;
    Acting m_acting;
};

} // namespace cy
