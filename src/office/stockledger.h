#pragma once

// Every change of the stock (kcb): stock-ins, stock-outs, returns, stock-takes and the amount
// refresh of the stock query go through here, inside the caller's transaction. A call first sorts
// its lines by (warehouse, goods) and, on a server, locks their stock rows in that order, so two
// documents never deadlock; then it reads what it needs under the lock, computes every derived
// value (price from amount and quantity, amount from price and quantity) as a Decimal here, and
// writes quantities and amounts by expression. It shows nothing and writes nothing outside the
// database, since the transaction around it may run more than once.

#include "core/decimal.h"

#include <QList>
#include <QString>

#include <optional>

namespace cy {

class Database;

// One document line as the stock sees it.
struct StockLine
{
    QString warehouse; // ssck (ckbh)
    QString goods;     // spbh
    QString category;  // spflbh, copied into a new stock row
    QString unit;      // jldw, copied into a new stock row
    Decimal price;     // the line's unit price
    Decimal quantity;
    Decimal amount;    // the line's amount
};

// A stock row as it stands.
struct StockRow
{
    Decimal price;    // jj
    Decimal quantity; // sl
    Decimal amount;   // hj
};

class StockLedger
{
public:
    explicit StockLedger(Database &db) : m_db(db) {}

    // Locks the stock rows of the lines in (warehouse, goods) order until the transaction ends
    // (a server only: a file's write transaction already lets one writer in). Every method below
    // does it for its own lines; a document that calls several of them locks all its rows first.
    void lock(const QList<StockLine> &lines);

    // A stock-in: price := the line's price, quantity += q, amount += a; a missing row is made
    // with the line's values (insert-or-add, so two tills receiving new goods at once both count).
    void receive(const QList<StockLine> &lines);
    // A stock-in taken back: quantity -= q, amount -= a, then price := amount / quantity when the
    // quantity is not 0 (Average), or the price left as it is (Keep: the old lines of a modified
    // stock-in, whose new lines set the price). A row deleted at 0 meanwhile comes back below 0.
    enum class Price { Average, Keep };
    void reverseReceipt(const QList<StockLine> &lines, Price price = Price::Average);
    // The new lines of a modified stock-in, at the weighted average price: a row at quantity 0
    // takes the line as it is; otherwise price := (a + amount) / (q + quantity), quantity += q,
    // amount += price × q of the line, except that a sum of 0 leaves price = the line's, 0 and 0.
    void receiveAveraged(const QList<StockLine> &lines);
    // A stock-out or return: quantity -= q, amount -= a; the price stays. A missing row is refused
    // with "库存中没有该货品记录。".
    void issue(const QList<StockLine> &lines);
    // A stock-out or return taken back: quantity += q, then amount := price × quantity.
    void reverseIssue(const QList<StockLine> &lines);
    // A modified stock-out or return: the old lines back in, the new lines out, the amount
    // := price × quantity after each.
    void reissue(const QList<StockLine> &oldLines, const QList<StockLine> &newLines);
    // Counted stock-take lines: quantity += the line's quantity (counted − book when it was
    // taken), then amount := price × quantity, so what was received or issued since the line was
    // taken stays counted. A row deleted at 0 meanwhile comes back with the difference at the
    // line's price (its category and unit from the line).
    void applyCount(const QList<StockLine> &lines);
    // Sets amount := price × quantity on every row where it differs, each row locked and read
    // again first, in its own short transaction. Returns the rows changed, or -1 when another
    // till held a row (the refresh is then left for the next time).
    int refreshAmounts();

    // The row of a goods in a warehouse, when there is one (no lock).
    std::optional<StockRow> row(const QString &warehouse, const QString &goods);

    static QString missingRow() { return QStringLiteral("库存中没有该货品记录。"); }

private:
    struct State;
    // The lines sorted, their rows locked and read: what the steps below work on.
    QList<StockLine> sorted(const QList<StockLine> &lines) const;
    void readLocked(const QList<StockLine> &lines, State &state);
    void write(const StockLine &key, const StockRow &before, const StockRow &after);
    void insertOrAdd(const StockLine &line, Decimal price, Decimal quantity, Decimal amount);

    Database &m_db;
};

} // namespace cy
