#pragma once

// The small reads the services share: one column looked up by a code or a name, the facts about
// an open table, the display geometry and the kitchen routing tests. Holds nothing between calls;
// keys are always bound, so a key with a quote in it is simply a key that matches no row.

#include "errors.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace cy {

class Clock;
class Database;

// Every read here lets a failure through as DbError, so nothing is ever decided from a failed
// read. A display that can go without a value says so at the call, with lenient().
class Lookups
{
public:
    explicit Lookups(Database &db) : m_db(db) {}
    // The same lookups, named for an operation that relies on what it reads.
    static Lookups strictly(Database &db) { return Lookups(db); }

    // For a display that can go without the value: what read() gives, or fallback when the read
    // fails. Inside a transaction the failure still goes through: the transaction is spoilt.
    template <typename T, typename Read>
    T lenient(Read &&read, T fallback) const
    {
        try {
            return read();
        } catch (const DbError &) {
            if (inTransaction())
                throw;
            return fallback;
        }
    }

    // Lookups whose caller keeps its own value when nothing is found return nullopt then.

    // Room type code by name (fwlx). nullopt when no row or the code is empty (null).
    std::optional<QString> roomTypeCodeByName(const QString &name) const;
    // Room type name by code. nullopt when no row or the name is null.
    std::optional<QString> roomTypeNameByCode(const QString &code) const;
    // The charging standard text of a room type. nullopt when no row.
    std::optional<QString> chargingStandardOfRoomType(const QString &code) const;

    // Employees (ygxx); empty when nothing is found.
    QString employeeNameByNumber(const QString &number) const;

    // Dining tables (ctdw); empty when nothing is found.
    QString waiterNumberOfTable(const QString &tableNumber) const;
    QString roomTypeOfTable(const QString &tableNumber) const;

    // Dish categories (cdfl); empty when not found.
    QString categoryCodeByName(const QString &name) const;

    // Dishes (cdxm); empty when nothing is found.
    QString dishNameByCode(const QString &code) const;

    // Operators (yhb); nullopt when not found.
    std::optional<QString> operatorNumberByName(const QString &name) const;

    // Warehouse data; empty when nothing is found.
    // The ID of the first goods category of that name, as text.
    QString goodsCategoryIdByName(const QString &name) const;
    // The name of a goods category by its ID given as text; text that is no whole number finds
    // nothing.
    QString goodsCategoryNameById(const QString &id) const;
    QString warehouseCodeByName(const QString &name) const;
    QString supplierCodeByName(const QString &name) const;

    // The printer registered for business reports (dyjgl, dylb 3); empty when there is none.
    QString reportPrinterName() const;

    // Facts about an open table (ktjl, dcqrjl), for the table map and the kitchen tickets. Each
    // gives empty text when there is no open row.
    bool isOpen(const QString &tableNumber) const;
    // "6 人"; empty when the guest count is not recorded.
    QString guests(const QString &tableNumber) const;
    // The sum of the table's order lines, "128.50 元"; empty when it has no lines.
    QString amountSoFar(const QString &tableNumber) const;
    // The opening time, "03-15 18:30".
    QString openingTime(const QString &tableNumber) const;
    // Time since opening, "2小时5分钟". Only the time of day of the difference is shown, so whole
    // days drop out (25 hours reads 1小时0分钟); an opening time in the future (another till's
    // clock running ahead) reads 0小时0分钟.
    QString timeUsed(const QString &tableNumber, const QDateTime &now) const;
    QString timeUsed(const QString &tableNumber, const Clock &clock) const;

    // The front-desk display geometry (ctcdwg, first row): 0 when there is no row.
    int tableButtonWidth() const;
    int tableButtonHeight() const;
    int dishPanelColumns() const;
    int dishNameFontSize() const;
    // The colour name of dish names; "clblue" when there is none.
    QString dishNameColour() const;

    // Kitchen routing: whether a printer has work for a table. A failed read stops the ticket
    // printing rather than skip a printer.
    // Unplaced lines of the table whose department prints on this printer.
    bool printerHasUnplacedLines(const QString &tableNumber, const QString &printer) const;
    // A line of this dish on the table that this printer makes.
    bool printerMakesDish(const QString &tableNumber, const QString &dishCode, const QString &printer) const;
    // Ticked (selected) lines of the table that this printer makes.
    bool printerHasSelectedLines(const QString &tableNumber, const QString &printer) const;

private:
    bool inTransaction() const;
    Database &m_db;
};

} // namespace cy
