#pragma once

// The payables of the finance page "应收应付", tab "应付款": what is owed to each supplier (yfhzb,
// written by the warehouse for unpaid stock-ins, their deletions and returns), the open items,
// the settlements of a supplier and the lines of the document behind an item. A supplier is
// known by its number (yfhzb.khmc = ghs.ghsbh): two suppliers of one name stay apart.

#include "settlementbook.h"

#include <optional>

namespace cy {

// A supplier's debt, as 汇总 lists it.
struct PayableTotal
{
    QString supplier; // khmc: the supplier's number
    QString name;     // its name; the number when no supplier has it
    Decimal amount;   // the sum of all its rows
};

// An open payable, as 明细 and 按供货商 list it.
struct PayableItem
{
    qint64 id = 0;
    QString number;   // rkdh
    QString source;   // ysdh
    QDate date;       // fsrq
    Decimal amount;   // zje
    QString supplier; // khmc
    QString name;     // the supplier's name
    QString remark;   // zy
};

// A line of the stock-in or return behind a payable.
struct DocumentLine
{
    QString goods;    // spbh
    QString name;     // spmc
    QString brand;    // pp
    QString size;     // gg
    QString unit;     // jldw
    Decimal price;    // jj
    Decimal quantity; // sl
    Decimal amount;   // hj
};

class PayablesService : public SettlementBook
{
public:
    PayablesService(Database &db, const Clock &clock, const Session &session)
        : SettlementBook(db, clock, &session, DueKind::Payables)
    {
    }
    // For the command line's reports, which have no logged-in operator: reading only.
    static PayablesService unattended(Database &db, const Clock &clock) { return PayablesService(db, clock); }

    // Every supplier's debt (closed rows count), by name.
    QList<PayableTotal> totals() const;
    // The open payables, in entry order: all, or those of the suppliers of one name.
    QList<PayableItem> items(const std::optional<QString> &supplierName = std::nullopt) const;
    // The settlements and discounts of a supplier, in entry order.
    QList<SettlementRecord> supplierSettlements(const QString &supplier) const;
    // The lines behind an item: a stock-in's (rkjl) when its amount is above 0, a return's (cgth)
    // when below; none at 0.
    QList<DocumentLine> documentLines(const QString &number, Decimal amount) const;

private:
    PayablesService(Database &db, const Clock &clock) : SettlementBook(db, clock, nullptr, DueKind::Payables) {}
};

} // namespace cy
