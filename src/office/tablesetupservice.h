#pragma once

// The manager's lists of room types (fwlx), charging standards (jfbz) and dining tables (ctdw):
// reading them for the settings window and adding, changing and deleting rows. Every method
// requires the right "xt_ctsz" of the logged-in operator, whoever calls it. Each change runs in
// one transaction that checks what it must (names and numbers not taken, a table not in use) and
// writes; a check and its write never come apart, so two back offices or a till working at the
// same moment cannot slip between them. A refusal of what was typed is a FieldError naming the
// window's field: name, minimum, standard, standardName, standardContent, standardAmount, number,
// seats or remark.

#include "core/decimal.h"
#include "core/errors.h"

#include <QList>
#include <QString>
#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

struct RoomTypeRecord
{
    QString code;     // fwlx_bh
    QString name;     // fwlx_mc
    Decimal minimum;  // zdxf
    QString standard; // jfbz: the name of its charging standard
};

struct ChargingStandard
{
    QString code;    // jfbh
    QString name;    // jfmc
    QString content; // jfnr
    Decimal amount;  // jfjg
};

// A row of the table list: the table with its room type's name.
struct TableRecord
{
    QString code;         // ct_bh
    QString number;       // ct_th
    QString status;       // ct_zt
    QString roomTypeCode; // ct_lx
    QString roomTypeName; // fwlx_mc, empty when the room type is gone
    Decimal minimum;      // ct_zdxf
    QString waiterNumber; // ct_fwybh
    QString waiter;       // ct_fwy
    int seats = 0;        // ct_rs
    QString remark;       // ct_bz
};

struct Employee
{
    QString number; // ygxx.fwybh
    QString name;   // ygxx.fwyxm
};

// What the room-type windows send. Amounts are whole numbers; nullopt is an empty field.
struct RoomTypeInput
{
    QString name;
    std::optional<qint64> minimum;
    QString standard; // the chosen standard's name; empty when none is chosen
};

struct StandardInput
{
    QString name;
    QString content;
    std::optional<qint64> amount;
};

struct TableInput
{
    QString roomTypeCode; // empty when no room type is chosen
    QString number;
    QString waiterNumber; // the chosen employee; both empty when none is chosen
    QString waiterName;
    std::optional<qint64> minimum;
    QString remark;
    std::optional<qint64> seats;
};

class TableSetupService
{
public:
    // The largest whole number the amount and seat fields take.
    static constexpr qint64 kMaxWhole = 999999;

    TableSetupService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(session)
    {
    }

    // The lists, in the order the rows were added.
    QList<RoomTypeRecord> roomTypes() const;
    QList<ChargingStandard> chargingStandards() const;
    // Every table, or those of one room type.
    QList<TableRecord> tables(const QString &roomTypeCode = QString()) const;
    // Tables whose number contains the text.
    QList<TableRecord> searchTables(const QString &text) const;
    QList<Employee> employees() const;

    // Each returns the code it gave the new row.
    QString addRoomType(const RoomTypeInput &input);
    QString addChargingStandard(const StandardInput &input);
    QString addTable(const TableInput &input);

    void modifyRoomType(const QString &code, const RoomTypeInput &input);
    // Changes a table's fields; its number only while the table is idle and has nothing under
    // that number (open record, order lines, reservation). The status is never touched.
    void modifyTable(const QString &code, const TableInput &input);

    // Deletes the room type with its tables, only when every one of them is idle and unused.
    void deleteRoomType(const QString &code);
    // Whether a room type still has tables (deleting it then deletes them too).
    bool roomTypeHasTables(const QString &code) const;
    // Deletes an idle table that has no open record, order lines or reservation.
    void deleteTable(const QString &code);

    // The refusals the windows compare with.
    static QString deletedMeanwhile() { return QStringLiteral("该记录已被删除，请刷新后重试。"); }

private:
    void requireRight() const;
    void checkRoomType(const RoomTypeInput &input) const;
    void checkTable(const TableInput &input, bool modifying) const;

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
