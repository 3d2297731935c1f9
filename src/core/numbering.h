#pragma once

// Generates the codes and document numbers of the system: each series reads its last value, adds
// one to the running number in it and formats it again, with today's date from the clock. The
// series whose codes may also be typed by hand (dishes, departments) and the printers read the
// highest code of their own shape instead of the last row, so a generated code is always free.
//
// Two tills can draw at the same moment, so a number is only reserved when it is drawn inside the
// transaction that inserts it: there each series first takes its own lock (an advisory lock on
// PostgreSQL; on SQLite the write transaction already lets one writer in at a time) and the lock
// holds until that transaction ends. Called outside a transaction a generator only previews the
// next number: another till may draw the same one before it is used. Unique indexes on every code
// are the last guard.
//
// A running number that would outgrow its width, or a last value whose number part is not a
// number, throws UserError naming the series; only the order line prefix, the bill number and
// the meal number wrap round.

#include <QDate>
#include <QString>

namespace cy {

class Clock;
class Database;
struct NumberSeries;

class Numbering
{
public:
    Numbering(Database &db, const Clock &clock) : m_db(db), m_clock(clock) {}

    // The four-digit running number that starts an order line's ddid ("0001"); after 9999 it
    // starts again at 0001 (the rest of the ddid keeps it unique). On a server it comes from a
    // sequence and runs on by itself instead of following the last line.
    QString nextOrderLinePrefix();
    // "ZD" + yyyyMMdd + six digits: ZD20240315000124. The six digits run on across days and
    // start again at 000001 after 999999 (the date keeps the number unique).
    QString nextBillNumber();
    // Takes the bill series' lock for the rest of the transaction without drawing a number: a
    // shift handover holds it while it reads the time and the bills, so no settlement of the same
    // cashier stamped before that time is still uncommitted. Inside a transaction only.
    void lockBillSeries();
    // A settlement's first step, before its transaction reads anything: it waits here for the
    // settlements of other tills that are under way, and then reads what they wrote. So the bill
    // and meal numbers it draws follow theirs without the server seeing two settlements overlap
    // (which it would refuse, one of them every time). Inside a transaction only.
    void lockBillSeriesFirst();
    // The meal collection number of a day's bills, four digits restarting at 0001 each day and
    // after 9999 within the day (a number called out at the counter, not a key). An invalid day
    // means today.
    QString nextMealNumber(QDate day = QDate());
    // yyyyMMdd + six digits; the last serial is the highest one, not the newest row.
    QString nextMemberSerial();
    // "DY" + three digits.
    QString nextPrinterCode();
    // Four digits.
    QString nextDishCode();
    // yyyyMMdd + six digits.
    QString nextTableCode();
    QString nextRoomTypeCode();
    QString nextChargingStandardCode();
    QString nextGoodsCode();
    // "zz" + four digits.
    QString nextDepartmentCode();
    // yyyyMMdd + four digits.
    QString nextSupplierCode();
    // yyyyMMdd + three digits.
    QString nextWarehouseCode();
    // yyyyMMdd + operator part + six digits.
    QString nextStockInNumber(const QString &operatorNumber);
    QString nextStockOutNumber(const QString &operatorNumber);
    // yyyyMMdd + the operator number as a number of at least two digits (stockTakeOperatorPart)
    // + six digits continuing from the last stock-take, read from its end.
    QString nextStockTakeNumber(const QString &operatorNumber);
    // "S" or "Z" + yyyyMMdd + operator part + four digits.
    QString nextIncomeNumber(const QString &operatorNumber);
    QString nextExpenseNumber(const QString &operatorNumber);

    // Take a series' lock without drawing a number, for a row whose code was typed by hand: adds
    // of that series still wait for each other. Only meaningful inside a transaction.
    void lockDishCodes();
    void lockDepartmentCodes();

    // The two characters of an operator number from its second one ("001" gives "01"), padded on
    // the left with zeros when the number is shorter, so the running number keeps its position.
    static QString operatorPart(const QString &operatorNumber);
    // A numeric operator number as a number of at least two digits ("3" and "003" give "03",
    // "123" gives "123"); any other as operatorPart.
    static QString stockTakeOperatorPart(const QString &operatorNumber);

    // Locks that are not a numbered series but serialise writers the same way: taken inside a
    // transaction, held until it ends (an advisory lock on PostgreSQL; nothing more on SQLite,
    // whose write transaction already lets one writer in at a time).
    enum class Lock {
        CashJournal = 18, // every writer of xjgl and of a bank account's balance (CashLedger)
        // 19 is the stock-take numbers' series.
        Payables = 20,    // every settlement or discount of payables and receivables (read the debt under it)
    };
    static void lock(Database &db, Lock which);

private:
    QString next(const struct NumberSeries &series, const QString &operatorNumber = QString());

    Database &m_db;
    const Clock &m_clock;
};

} // namespace cy
