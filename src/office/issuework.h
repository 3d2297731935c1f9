#pragma once

// What stock-outs and returns share: the operator's working lines (ckjl_tmp for a stock-out,
// cgth_tmp for a return, the same columns), a line made from a stock row at its stock price, and
// a stored document of ckzb/ckjl read as the editor loads it. Used by StockOutService and
// ReturnService only.

#include "financefields.h"
#include "reportservice.h"

#include "core/database.h"
#include "core/decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace cy {

struct StockLine;

// A working line of the stock-out or return page.
struct IssueWorkLine
{
    qint64 id = 0;
    QString goods;       // spbh
    QString category;    // spflbh
    QString name;        // spmc
    QString unit;        // jldw
    Decimal price;       // jj: the stock price when picked
    qint64 quantity = 0; // cksl: whole
    Decimal amount;      // hj
    QString warehouse;   // ssck
};

// The two kinds of ckzb documents.
enum class IssueKind { StockOut, Return };

// One line of a stored stock-out or return, with its goods as they are now (empty when gone).
struct IssueLine
{
    QString goods;     // spbh
    QString name;      // spmc
    QString shortName; // spjp
    QString brand;     // pp
    QString spec;      // gg
    QString unit;      // jldw
    QString category;  // ckjl.spfl
    Decimal price;
    Decimal quantity;
    Decimal amount;
    QString warehouse; // ssck
};

// A stored stock-out or return as the editor loads it.
struct IssueDocument
{
    QString number;       // ckdh
    QString sourceNumber; // ysdh
    QDateTime date;       // ckrq
    Decimal total;        // ckzje
    QString party;        // lhbm: the department, or the supplier's name of a return
    QString receiver;     // lhr: the receiving person, or the handler's number of a return
    QString op;           // cgy
    IssueKind kind = IssueKind::StockOut;
    QString remark;       // bz
    QList<IssueLine> lines;
};

// A document of the record window's list (stock-outs and returns).
struct IssueListEntry
{
    QString number;       // ckdh
    QString sourceNumber; // ysdh
    QString party;        // lhbm: department or supplier name
    QString remark;       // bz
    IssueKind kind = IssueKind::StockOut;
};

namespace issuework {

QString kindCode(IssueKind kind);

// The operator's working lines of the table (and those that belong to no operator), in entry order.
QList<IssueWorkLine> read(Database &db, const QString &table, const QString &op);
// One line of the stock row of a goods in a warehouse at its stock price, the typed quantity a
// whole number above 0 that the stock covers. Refusals: "请选择货品信息。", "数量不能为空。",
// 「数量必须是大于0的整数。」, "您输入的数量超出库存，请重新录入".
void pick(Database &db, const QString &table, const QString &op, const QString &warehouse, const QString &goods,
          const QString &quantity);
// Removes one of the operator's lines; a line already gone is nothing to do.
void remove(Database &db, const QString &table, const QString &op, qint64 id);
// Removes the lines a save took, by their IDs.
void removeSaved(Database &db, const QString &table, const QList<IssueWorkLine> &lines);
QList<StockLine> stockLines(const QList<IssueWorkLine> &lines);
QList<StockLine> stockLines(const QList<IssueLine> &lines);
// The exact amounts summed and rounded to the fen: a document's total.
Decimal total(const QList<IssueWorkLine> &lines);
// A document as stored now; nullopt when there is none.
std::optional<IssueDocument> stored(Database &db, const QString &number);
// What the editor loaded is still what is stored.
bool same(const IssueDocument &a, const IssueDocument &b);
// The ckjl lines under a condition on `b` (ckjl) as the record windows list them (data set
// "xsjl"): 日期, 货品名称, 品牌, 规格, 单位, 单价, 数量, 合计.
ReportTable lineTable(Database &db, const QString &where, const Params &params);
// The ckzb documents dated in the period, of one kind or of both, in entry order.
QList<IssueListEntry> documents(Database &db, const DayPeriod &period, std::optional<IssueKind> kind);

} // namespace issuework

} // namespace cy
