#pragma once

// Bookings of tables (ctydgl) and the customers who make them (khydjl): the tables a booking may
// take, taking, listing, searching, changing and cancelling bookings, and seating the guests of a
// booking, which opens its tables as one group. Every write is one transaction; "sy_yd" is needed
// to book, change and cancel and "sy_kd" to open, whichever window asks.

#include "core/decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

// One row of ctydgl: one booked table.
struct Booking
{
    qint64 id = 0;
    QString roomType;   // fwlx, the room type name of the table
    QString table;      // ct_th
    QString name;       // gkxm
    QString phone;      // lxdh
    int guests = 0;     // jcrs
    QString standard;   // dcbz: 标准, 套餐 or 婚宴
    QString period;     // jcsd: 上午, 中午, 下午, 晚上 or 凌晨
    QDateTime at;       // ydsj
    QDateTime holdUntil;// blsj
    QDateTime takenAt;  // dtsj
};

// A new booking, or the new state of a changed one.
struct BookingRequest
{
    QString mainTable;  // may be empty; for a change, the booking's table
    QStringList ticked; // further tables, in the order of the list (booked from the last)
    QString name;
    QString phone;
    QString guests;     // as typed
    QString standard;
    QString period;
    QDateTime at;
    QDateTime holdUntil;
};

// What the window that seats a booking's guests shows when it opens.
struct BookingOpeningForm
{
    qint64 bookingId = 0;
    QString table;
    QString tableCode;
    QString roomTypeName;
    int guests = 0;          // the booking's jcrs
    Decimal minimumCharge;   // ctdw.ct_zdxf
    QString chargingStandard;
    QString waiter;          // ctdw.ct_fwy
    QStringList waiters;     // every employee's name
    QStringList otherTables; // the booking's other tables
    QString name;
    QString phone;
    QDateTime at;
    QDateTime takenAt;
    bool thenOrder = false;  // switch "autoclick"
};

struct BookingOpeningRequest
{
    qint64 bookingId = 0;
    QString guests;          // as typed
    QString minimumCharge;   // as typed
    QString chargingStandard;
    QString waiter;
    QString remark;
    QStringList ticked;      // of the other tables, in the order of the list
};

class ReservationService
{
public:
    // Bookings closer than this take only tables that are free now.
    static constexpr int kNearSecs = 2 * 3600;

    ReservationService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(session)
    {
    }

    // The tables a booking at that time may take besides the main table: every table (of the
    // room type, when one is named) when it is 2 hours or more away, else only the idle and the
    // settled ones. "所有" or an empty name means every room type.
    QStringList candidates(const QDateTime &at, const QString &roomTypeName, const QString &mainTable) const;

    // Books the main table and the ticked ones, counts the booking for the phone. Returns the
    // tables booked. Throws UserError for a missing right, FieldError (naming the booking form's
    // field) for input the operator must correct.
    QStringList book(const BookingRequest &request);
    // Bookings still to come, earliest first; of one table when it is given.
    QList<Booking> coming(const QString &table = QString()) const;
    // Coming bookings whose table number or guest name holds the key.
    QList<Booking> search(const QString &key) const;
    std::optional<Booking> booking(qint64 id) const;
    // Throws Unavailable "该预订记录已不存在。" when it is gone.
    void cancel(qint64 id);
    // As book(); Unavailable when the booking is gone.
    void change(qint64 id, const BookingRequest &request);
    // Refuses without "sy_yd": the windows ask before they open a booking form.
    void requireBookingRight() const;

    // The booking chosen in the management window, or the earliest coming one of a reserved
    // table on the map. Throws when the operator lacks "sy_kd"; Unavailable when the booking is
    // gone or the table is in use.
    BookingOpeningForm prepareOpening(qint64 bookingId) const;
    BookingOpeningForm prepareOpening(const QString &table) const;
    // Opens the booking's table, and the ticked ones as its group; deletes the booking's rows and
    // counts the visit. Returns the main table. Unavailable when the booking is gone or one of
    // its tables is in use; FieldError for the figures typed.
    QString openFromBooking(const BookingOpeningRequest &request);

private:
    int checkRequest(const BookingRequest &r) const;
    void countBooking(const QString &phone, const QString &name);

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
