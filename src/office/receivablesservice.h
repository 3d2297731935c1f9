#pragma once

// The receivables of the finance page "应收应付", tab "应收款": the credit records of bills booked
// on credit at the front desk (gzjl) found by one condition, the lines of a bill (xfjl), and the
// settlement of a customer's receivables (yshzb), the customer known by the name typed at the
// credit settlement.

#include "settlementbook.h"

#include <QDateTime>

namespace cy {

// The conditions of "选择查询条件：", in the list's order.
enum class CreditCondition { All, MemberNumber, CustomerName, Phone, Amount, Time, Cashier, BillNumber };

struct CreditRecord
{
    qint64 id = 0;
    QString bill;     // jzid
    QString member;   // hybh
    QString customer; // gkmc
    QString phone;    // lxdh
    Decimal amount;   // gzje
    QDateTime time;   // gzsj
    QString cashier;  // syy
};

struct BillLine
{
    QString table;    // ct_th
    QDateTime time;   // jzsj
    QString dish;     // cd_bh
    QString name;     // cd_mc
    QString unit;     // cd_dw
    Decimal price;    // cd_dj
    Decimal quantity; // jf_sl
    Decimal amount;   // xfhj
};

class ReceivablesService : public SettlementBook
{
public:
    ReceivablesService(Database &db, const Clock &clock, const Session &session)
        : SettlementBook(db, clock, &session, DueKind::Receivables)
    {
    }
    static ReceivablesService unattended(Database &db, const Clock &clock) { return ReceivablesService(db, clock); }

    // The credit records, in entry order. The keyword is matched as the operator typed it (a
    // "%" or "_" of its own is a wildcard): like for member number, name, phone and bill number,
    // equal for the cashier; 挂账金额 takes it as an amount (not one: no rows); 挂账时间 takes the
    // records of `day`.
    QList<CreditRecord> credits(CreditCondition condition, const QString &keyword = QString(), QDate day = QDate()) const;
    // The consumption lines of a bill.
    QList<BillLine> billLines(const QString &bill) const;

private:
    ReceivablesService(Database &db, const Clock &clock) : SettlementBook(db, clock, nullptr, DueKind::Receivables) {}
};

} // namespace cy
