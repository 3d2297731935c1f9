#pragma once

// The small reads and status writes every window shares: table counts, one column looked up by a
// code or a name, the facts about an open table, the display geometry and the kitchen routing
// tests. Holds nothing between calls; keys are always bound, so a key with a quote in it is simply
// a key that matches no row.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace cy {

class Clock;
class Database;

// The status codes of a dining table (ctdw.ct_zt).
namespace TableStatus {
inline const QString Idle = QStringLiteral("0");     // 空台
inline const QString Reserved = QStringLiteral("1"); // 预订
inline const QString Occupied = QStringLiteral("2"); // 占用
inline const QString Ordering = QStringLiteral("3"); // 上台
inline const QString Settled = QStringLiteral("4");  // 未清
// The pseudo-table of takeout orders: open-table records and order lines, but no table row.
inline const QString Takeout = QStringLiteral("外卖");
} // namespace TableStatus

// The reads here exist in two kinds. The lenient kind, for display, gives an empty or zero value
// when a read fails, as each function says. The strict kind (Lookups::strictly) lets every failure
// through as DbError, so an operation never decides from a failed read; inside a transaction
// every lookup is strict, whichever kind was made.
class Lookups
{
public:
    explicit Lookups(Database &db) : m_db(db) {}
    static Lookups strictly(Database &db)
    {
        Lookups l(db);
        l.m_strict = true;
        return l;
    }

    // Counts of dining tables; 0 when the read fails.
    int countTables() const;
    int countTablesInStatus(const QString &status) const;
    int countTablesOfType(const QString &roomTypeCode) const;
    int countTablesOfTypeInStatus(const QString &roomTypeCode, const QString &status) const;

    // Lookups whose caller keeps its own value when nothing is found return nullopt then. Where a
    // failed read gives empty text, that is an engaged empty string, so the two stay apart.

    // Room type code by name (fwlx). nullopt when no row or the code is empty (null); "" on failure.
    std::optional<QString> roomTypeCodeByName(const QString &name) const;
    // Room type name by code. nullopt when no row or the name is null; "" on failure.
    std::optional<QString> roomTypeNameByCode(const QString &code) const;
    // The charging standard text of a room type. nullopt when no row; "" on failure.
    std::optional<QString> chargingStandardOfRoomType(const QString &code) const;
    // The minimum charge of a room type, in whole yuan (rounded half away from zero); 0 when
    // nothing is found or the read fails.
    qint64 minimumChargeOfRoomTypeName(const QString &name) const;

    // Employees (ygxx); empty when nothing is found or the read fails.
    QString employeeNumberByName(const QString &name) const;
    QString employeeNameByNumber(const QString &number) const;
    // The name of the first employee, the default waiter of a table that has none.
    QString firstEmployeeName() const;

    // Dining tables (ctdw); empty when nothing is found or the read fails.
    QString waiterNumberOfTable(const QString &tableNumber) const;
    QString roomTypeOfTable(const QString &tableNumber) const;
    QString tableNumberByCode(const QString &tableCode) const;
    QString tableStatus(const QString &tableNumber) const;

    // Dish categories (cdfl).
    QString categoryCodeByName(const QString &name) const;                 // empty when not found
    std::optional<QString> categoryNameByCode(const QString &code) const;  // nullopt when not found or failed
    QString categoryColourByCode(const QString &code) const;               // empty when not found

    // Dishes (cdxm); empty or no when nothing is found or the read fails.
    QString dishNameByCode(const QString &code) const;
    bool isDishSoldOut(const QString &code) const;
    bool isDishDisabled(const QString &code) const;

    // Production departments (zzbmb); nullopt when not found or the read fails.
    std::optional<QString> departmentCodeByName(const QString &name) const;
    std::optional<QString> departmentNameByCode(const QString &code) const;

    // Operators (yhb); nullopt when not found or the read fails. The front desk shows nullopt as
    // empty text; the back office keeps what it had.
    std::optional<QString> operatorNameByNumber(const QString &number) const;
    std::optional<QString> operatorNumberByName(const QString &name) const;

    // Warehouse data; empty when nothing is found or the read fails.
    // The ID of the first goods category of that name, as text.
    QString goodsCategoryIdByName(const QString &name) const;
    // The name of a goods category by its ID given as text; text that is no whole number finds
    // nothing.
    QString goodsCategoryNameById(const QString &id) const;
    QString warehouseCodeByName(const QString &name) const;
    QString supplierCodeByName(const QString &name) const;

    // The store name (bdwxx, first row); empty when there is none.
    QString storeName() const;
    // The printer registered for business reports (dyjgl, dylb 3); empty when there is none.
    QString reportPrinterName() const;

    // Facts about an open table (ktjl, dcqrjl), for the table map and the kitchen tickets.
    // Each gives "0" when the read fails (isOpen: false) and empty text when there is no open row.
    bool isOpen(const QString &tableNumber) const;
    // The main table of the table's group (glth).
    QString mainTable(const QString &tableNumber) const;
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

    // The front-desk display geometry (ctcdwg, first row): 0 when it cannot be read.
    int tableButtonWidth() const;
    int tableButtonHeight() const;
    int dishPanelColumns() const;
    int dishNameFontSize() const;
    // The colour name of dish names; "clblue" when it cannot be read or is empty.
    QString dishNameColour() const;

    // Kitchen routing: whether a printer has work for a table. Read failures are thrown (DbError)
    // so that the ticket printing stops rather than skip a printer.
    // Unplaced lines of the table whose department prints on this printer.
    bool printerHasUnplacedLines(const QString &tableNumber, const QString &printer) const;
    // A line of this dish on the table that this printer makes.
    bool printerMakesDish(const QString &tableNumber, const QString &dishCode, const QString &printer) const;
    // Ticked (selected) lines of the table that this printer makes.
    bool printerHasSelectedLines(const QString &tableNumber, const QString &printer) const;

    // Sets a table's status whatever it was; the last writer wins. Errors are thrown.
    void setStatus(const QString &tableNumber, const QString &status);
    // Sets the status only when the table is now in one of allowedFrom, so that two tills acting
    // on one table cannot both succeed. True when the row changed. Errors are thrown.
    bool changeStatus(const QString &tableNumber, const QStringList &allowedFrom, const QString &status);

private:
    bool strict() const;
    Database &m_db;
    bool m_strict = false;
};

} // namespace cy
