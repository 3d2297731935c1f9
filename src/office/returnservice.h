#pragma once

// Returns to suppliers (采购退货单): the operator's working lines (cgth_tmp, each operator's own)
// picked from the stock at its price, and the save that issues them from the stock through
// StockLedger, stores the return twice (ckzb/ckjl kind "2" for the stock-out record window and
// editor, thzb/cgth for the supplier reports) and lowers the supplier's debt by its total (yfhzb);
// the return query's lists. Every operation needs "ck_th"; a stored return is deleted or modified
// through StockOutService's editor operations.

#include "financefields.h"
#include "issuework.h"
#include "reportservice.h"

#include <QDate>
#include <QList>
#include <QString>

namespace cy {

class Clock;
class Database;
class Session;

// The page's fields as the operator filled them: names, as shown.
struct ReturnHeader
{
    QString number;       // 退货单号 (the preview)
    QString supplier;     // 供货商
    QString sourceNumber; // 原始单号
    QDate date;           // 退货日期
    QString handler;      // 经办人
    QString remark;       // 备注
};

class ReturnService
{
public:
    ReturnService(Database &db, const Clock &clock, const Session &session) : m_db(db), m_clock(clock), m_session(session) {}

    // The number the next return will likely get (the series stock-outs share).
    QString previewNumber() const;

    QList<IssueWorkLine> workingLines() const;
    // One line of the stock row of goods in warehouse (issuework::pick).
    void pickLine(const QString &warehouse, const QString &goods, const QString &quantity);
    void deleteLine(qint64 id);

    // Saves the operator's working lines as one return; returns the number drawn. Refusals, in
    // this order: "供货商名称不能为空。", "出库单号不能为空。", "经办人不能为空。" (each naming its
    // field), "请选择货品信息。" (no line), a supplier or handler that no longer exists,
    // "库存中没有该货品记录。" (a stock row gone).
    QString save(const ReturnHeader &header);

    // The return query: the returns of a period and their lines, the lines of one return.
    QList<IssueListEntry> returns(const DayPeriod &period) const;
    ReportTable lines(const DayPeriod &period) const;
    ReportTable documentLines(const QString &number) const;

private:
    void requireRight() const;

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
