/*
 * Finds the bill printer's network address, works out how much cash a settled bill took, sends the
 * drawer pulse through that printer and keeps the journal of openings made without a sale.
 * openByHand ties these together. It checks the checkout right, reads the printer address and
 * commits a journal row whose outcome is empty. It then sends the pulse and, only if the pulse
 * fails, writes the reason into that row in a second transaction. A printer that is not
 * registered, or is registered but not listed as a network printer, gives no address, and pulse
 * turns that into a refusal.
 */
#include "cashdrawer.h"

#include "billprinter.h"
#include "printerset.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/session.h"

#include "print/escpos.h"

namespace cy {

std::optional<NetworkAddress> CashDrawer::billPrinterAddress(Database &db)
{
    // An empty name means no bill printer is registered, and the network list is then never read.
    const QString printer = BillPrinter::registeredBillPrinter(db);
    if (printer.isEmpty())
        return std::nullopt;
    const QHash<QString, NetworkAddress> network = PrinterSet::networkPrinters(db);
    // Looked up by the registered name: a bill printer that exists but is missing from the network
    // list has no address, so the drawer cannot be pulsed through it.
    const auto it = network.constFind(printer);
    if (it == network.constEnd())
        return std::nullopt;
    return *it;
}

Decimal CashDrawer::cashTaken(const SettledBill &bill)
{
    // Credit and free settlements take no cash, whatever the payment holds.
    if (bill.kind != SettlementKind::Ordinary)
        return Decimal();
    const Payment &p = bill.payment;
    // For a joint payment, cash is only what the other payments leave uncovered: a settlement of
    // 100 with otherPayments() at 30 gives 70.
    const Decimal cash = p.joint ? p.settlement - p.otherPayments() : p.settlement;
    // Clamped at zero, so a joint payment whose other parts reach the settlement reports no cash
    // rather than a negative sum.
    return cash > Decimal() ? cash : Decimal();
}

QString CashDrawer::pulse(const std::optional<NetworkAddress> &printer)
{
    // No address means the printer is absent or not a network printer, and nothing is sent.
    if (!printer)
        return QStringLiteral("结账单打印机不是网口打印机");
    // The pulse and the printer's answer travel in one exchange; the answer's fault text is then
    // compared with the three escpos texts for a pulse that never arrived.
    const PrinterState s = NetworkPrinter::exchange(*printer, escpos::drawerPulse());
    // The drawer answers to the pulse even when the roll is out; only a printer that never took
    // the pulse leaves it shut.
    if (s.fault == escpos::unreachableText() || s.fault == escpos::noAnswerText() || s.fault == escpos::offlineText())
        return s.fault;
    return QString();
}

QString CashDrawer::openByHand(const QString &till)
{
    // Checked before anything is written, so a cashier without the right leaves no journal row.
    RightsStore(m_db).require(m_session.op().number, rights::Checkout);
    const std::optional<NetworkAddress> printer = billPrinterAddress(m_db);
    const QDateTime now = m_clock.now();
    // The row is committed in a transaction of its own before the pulse goes; the ID the insert
    // returns is kept so that a failure can be written back to this row.
    const qint64 id = m_db.transaction([&] {
        return m_db.insert(QStringLiteral("insert into qxjl (czybh, czy, dksj, syj, jg) values (:czybh, :czy, :dksj, :syj, :jg)"),
                           {{"czybh", m_session.op().number},
                            {"czy", m_session.op().name},
                            {"dksj", now},
                            {"syj", till},
                            {"jg", QString()}});
    });
    // The pulse is sent after the transaction has ended, so no transaction stays open while the
    // printer is waited on.
    const QString failure = pulse(printer);
    if (!failure.isEmpty())
        m_db.transaction([&] { m_db.exec(QStringLiteral("update qxjl set jg = :jg where ID = :id"), {{"jg", failure}, {"id", id}}); });
    return failure;
}

QList<DrawerOpening> CashDrawer::journal(int limit) const
{
    QList<DrawerOpening> out;
    // Ordered by time and then by ID, so openings in the same second come out newest first as
    // well; limit caps the rows and defaults to 100.
    Rows r = m_db.query(QStringLiteral("select czybh, czy, dksj, syj, jg from qxjl order by dksj desc, ID desc limit :n"),
                        {{"n", limit}});
    while (r.next())
        out.append(DrawerOpening{r.text(0), r.text(1), r.dateTime(2), r.text(3), r.text(4)});
    return out;
}

} // namespace cy
