/*
 * Keeps table bookings in ctydgl and per-phone booking and visit counts in khydjl, and seats a
 * booking's guests through DiningTables. Every read of bookings goes through readBookings(), which
 * maps the fixed column list kColumns to Booking fields by position. Writes that may insert a
 * khydjl row run inside withCustomerRow(), so a phone that another till added first makes the
 * whole transaction run again. A booking of several tables is several ctydgl rows sharing phone
 * (lxdh) and time (ydsj); prepareOpening() and openFromBooking() find a booking's other tables by
 * that pair. Each write checks its right first: the booking right for book, change and cancel, the
 * opening right for the opening calls.
 */
#include "reservationservice.h"

#include "diningtables.h"
#include "openingservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/inputrange.h"
#include "core/lookups.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"
#include "core/switches.h"
#include "core/tablelock.h"

namespace cy {

namespace {

// readBookings() reads these columns by position, so a column added or moved here must be matched
// there.
const QString kColumns = QStringLiteral("select ID, fwlx, ct_th, gkxm, lxdh, jcrs, dcbz, jcsd, ydsj, blsj, dtsj from ctydgl ");

QString gone()
{
    return QStringLiteral("该预订记录已不存在。");
}

QString inUse()
{
    return QStringLiteral("该餐台还在使用，不能开台。");
}

// "yyyy-MM-dd HH:mm:ss" as both engines give a date and time as text, read without the general
// parser: the management grid reads three per booking of thousands.
QDateTime dateTimeOf(QByteArrayView t)
{
    // Any non-digit makes the value -1, which makes the QDate or QTime built from it invalid and
    // sends the text to the general parser.
    auto digits = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i) {
            const char c = t[i];
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    // Only exactly 19 characters with separators at positions 4, 7, 10, 13 and 16 take the fast
    // path; any other text, or impossible fields such as month 13, goes to Rows::toDateTime.
    if (t.size() == 19 && t[4] == '-' && t[7] == '-' && t[10] == ' ' && t[13] == ':' && t[16] == ':') {
        const QDate d(digits(0, 4), digits(5, 2), digits(8, 2));
        const QTime h(digits(11, 2), digits(14, 2), digits(17, 2));
        if (d.isValid() && h.isValid())
            return QDateTime(d, h);
    }
    return Rows::toDateTime(QString::fromUtf8(t));
}

// The three time columns are read as bytes for dateTimeOf(); an id or guest count that is not a
// number becomes 0.
QList<Booking> readBookings(Database &db, const QString &where, const Params &params)
{
    QList<Booking> out;
    db.eachRow(kColumns + where, params, [&](const Database::TextRow &r) {
        Booking b;
        b.id = r.text(0).toLongLong();
        b.roomType = r.text(1);
        b.table = r.text(2);
        b.name = r.text(3);
        b.phone = r.text(4);
        b.guests = r.text(5).toInt();
        b.standard = r.text(6);
        b.period = r.text(7);
        b.at = dateTimeOf(r.bytes(8));
        b.holdUntil = dateTimeOf(r.bytes(9));
        b.takenAt = dateTimeOf(r.bytes(10));
        out << b;
    });
    return out;
}

// Runs a write that may add a customer row. When another till added the same phone first, the
// unique index refuses the second row; the whole write then runs again and finds the row.
template<typename F>
void withCustomerRow(Database &db, F &&operation)
{
    // At most three attempts. A unique-index refusal is retried only when no transaction is still
    // open around this one, because only then has the whole write been rolled back; every other
    // error, and a third refusal, is passed on.
    for (int attempt = 1;; ++attempt) {
        try {
            db.transaction(operation);
            return;
        } catch (const DbError &e) {
            if (!e.isUniqueViolation() || attempt >= 3 || db.inTransaction())
                throw;
        }
    }
}

} // namespace

void ReservationService::requireBookingRight() const
{
    // The right is looked up for the session operator's number on every call, not cached.
    RightsStore(m_db).require(m_session.op().number, rights::Reservations);
}

QStringList ReservationService::candidates(const QDateTime &at, const QString &roomTypeName,
                                           const QString &mainTable) const
{
    // The main table is always left out, compared after trimming.
    QString sql = QStringLiteral("select ct_th from ctdw where ct_th <> :th");
    Params params = {{"th", mainTable.trimmed()}};
    const QString type = roomTypeName.trimmed();
    if (!type.isEmpty() && type != QStringLiteral("所有")) {
        // A named room type with no code, or an empty code, gives no candidates rather than every
        // table.
        const std::optional<QString> code = Lookups(m_db).roomTypeCodeByName(type);
        if (!code || code->isEmpty())
            return {};
        sql += QStringLiteral(" and ct_lx = :lx");
        params << std::pair<QString, QVariant>(QStringLiteral("lx"), *code);
    }
    // Closer than two hours, a table must be free now; from two hours on, any table will do.
    if (m_clock.now().secsTo(at) < kNearSecs) {
        sql += QStringLiteral(" and (ct_zt = :idle or ct_zt = :settled)");
        params << std::pair<QString, QVariant>(QStringLiteral("idle"), tableStateCode(TableState::Idle))
               << std::pair<QString, QVariant>(QStringLiteral("settled"), tableStateCode(TableState::Settled));
    }
    QStringList out;
    for (const QStringList &row : m_db.texts(sql + QStringLiteral(" order by ID asc"), params))
        out << row.value(0);
    return out;
}

int ReservationService::checkRequest(const BookingRequest &r) const
{
    // The fields of the booking windows a refusal names.
    const QString name = QStringLiteral("name");
    const QString phone = QStringLiteral("phone");
    if (r.name.trimmed().isEmpty())
        throw FieldError(QStringLiteral("顾客姓名不能为空。"), name);
    if (r.phone.trimmed().isEmpty())
        throw FieldError(QStringLiteral("顾客联系电话不能为空。"), phone);
    if (r.period.trimmed().isEmpty())
        throw FieldError(QStringLiteral("预定时间段不能为空。"), QStringLiteral("period"));
    // The hold time may equal the booking time but not precede it; the booking time itself must be
    // strictly after now.
    if (!r.at.isValid() || !r.holdUntil.isValid() || r.holdUntil < r.at)
        throw FieldError(QStringLiteral("保留时间不能小于预定时间。"), QStringLiteral("holdHour"));
    if (r.at <= m_clock.now())
        throw FieldError(QStringLiteral("预定时间不正确。"), QStringLiteral("bookingHour"));
    // The guest count is parsed before the length checks, so a bad count is reported before a text
    // that is too long.
    const int guests = OpeningService::guestsOf(r.guests);
    // Only the name and phone checks are wrapped in inField, so only their refusals name a form
    // field.
    inField(name, [&] {
        schema::checkText(QStringLiteral("顾客姓名"), r.name.trimmed(), QStringLiteral("ctydgl"), QStringLiteral("gkxm"));
    });
    inField(phone, [&] {
        schema::checkText(QStringLiteral("联系电话"), r.phone.trimmed(), QStringLiteral("ctydgl"), QStringLiteral("lxdh"));
    });
    schema::checkText(QStringLiteral("订餐标准"), r.standard.trimmed(), QStringLiteral("ctydgl"), QStringLiteral("dcbz"));
    schema::checkText(QStringLiteral("就餐时段"), r.period.trimmed(), QStringLiteral("ctydgl"), QStringLiteral("jcsd"));
    return guests;
}

void ReservationService::countBooking(const QString &phone, const QString &name)
{
    // Updates first and inserts only when no row matched, so an existing customer keeps the stored
    // name. Two tills inserting the same phone at once is the case withCustomerRow() retries.
    if (m_db.exec(QStringLiteral("update khydjl set ydcs = coalesce(ydcs, 0) + 1 where lxdh = :dh"), {{"dh", phone}}) == 0)
        m_db.exec(QStringLiteral("insert into khydjl (lxdh, gkxm, ydcs, cgcs) values (:dh, :xm, 1, 0)"),
                  {{"dh", phone}, {"xm", name}});
}

QStringList ReservationService::book(const BookingRequest &r)
{
    requireBookingRight();
    const int guests = checkRequest(r);
    // The main table first, then the ticked ones from the last to the first; takeout is no table.
    QStringList tables;
    // Trims, drops blanks and the takeout table, and keeps a repeat at its first place. Example:
    // main A with ticked [B, C, A] gives A, C, B.
    auto add = [&](const QString &t) {
        const QString th = t.trimmed();
        if (!th.isEmpty() && th != kTakeoutTable && !tables.contains(th))
            tables << th;
    };
    add(r.mainTable);
    for (auto it = r.ticked.crbegin(); it != r.ticked.crend(); ++it)
        add(*it);
    if (tables.isEmpty())
        throw UserError(QStringLiteral("请选择预订餐台。"));

    // now is taken once, outside the retry, so every row of this booking and every attempt share
    // one taken time (dtsj).
    const QDateTime now = m_clock.now();
    const QString name = r.name.trimmed();
    const QString phone = r.phone.trimmed();
    withCustomerRow(m_db, [&] {
        Lookups lookups = Lookups::strictly(m_db);
        for (const QString &th : tables) {
            // A missing table throws inside the transaction, so rows already inserted for earlier
            // tables are rolled back with it.
            Rows t = m_db.query(QStringLiteral("select ct_lx from ctdw where ct_th = :th"), {{"th", th}});
            if (!t.first())
                throw UserError(QStringLiteral("该餐台不存在，请重新选台。"));
            m_db.exec(QStringLiteral("insert into ctydgl (fwlx, ct_th, gkxm, lxdh, jcrs, dcbz, jcsd, ydsj, blsj, dtsj) "
                                     "values (:a, :b, :c, :d, :e, :f, :g, :h, :i, :j)"),
                      {{"a", lookups.roomTypeNameByCode(t.text(0)).value_or(QString())},
                       {"b", th},
                       {"c", name},
                       {"d", phone},
                       {"e", guests},
                       {"f", r.standard.trimmed()},
                       {"g", r.period.trimmed()},
                       {"h", r.at},
                       {"i", r.holdUntil},
                       {"j", now}});
        }
        // Counted once per booking, however many tables it takes.
        countBooking(phone, name);
    });
    return tables;
}

QList<Booking> ReservationService::coming(const QString &table) const
{
    // Only bookings strictly after now; ID orders rows at the same time, such as the tables of one
    // booking.
    if (table.trimmed().isEmpty())
        return readBookings(m_db, QStringLiteral("where ydsj > :now order by ydsj asc, ID asc"), {{"now", m_clock.now()}});
    return readBookings(m_db, QStringLiteral("where ct_th = :th and ydsj > :now order by ydsj asc, ID asc"),
                        {{"th", table.trimmed()}, {"now", m_clock.now()}});
}

QList<Booking> ReservationService::search(const QString &key) const
{
    // A key that schema::searchable refuses gives an empty list rather than every coming booking.
    if (!schema::searchable(key))
        return {};
    // The key is a pattern piece as typed, bound, never part of the statement.
    const QString pattern = QLatin1Char('%') + key + QLatin1Char('%');
    // The table number is matched ignoring case; the guest name is matched as the engine compares
    // it.
    return readBookings(m_db,
                        QStringLiteral("where ydsj > :now and (upper(ct_th) like upper(:p) or gkxm like :p) "
                                       "order by ydsj asc, ID asc"),
                        {{"now", m_clock.now()}, {"p", pattern}});
}

std::optional<Booking> ReservationService::booking(qint64 id) const
{
    // No time filter here, so a past booking is still found by its ID.
    const QList<Booking> b = readBookings(m_db, QStringLiteral("where ID = :id"), {{"id", id}});
    if (b.isEmpty())
        return std::nullopt;
    return b.first();
}

void ReservationService::cancel(qint64 id)
{
    requireBookingRight();
    m_db.transaction([&] {
        // Deletes only this row, not the booking's other tables that share its phone and time; 0
        // rows means another till removed it first.
        if (m_db.exec(QStringLiteral("delete from ctydgl where ID = :id"), {{"id", id}}) == 0)
            throw Unavailable(gone());
    });
}

void ReservationService::change(qint64 id, const BookingRequest &r)
{
    requireBookingRight();
    const int guests = checkRequest(r);
    const QString th = r.mainTable.trimmed();
    // A change moves this one row only; the request's ticked tables are not used.
    if (th.isEmpty() || th == kTakeoutTable)
        throw UserError(QStringLiteral("请选择预订餐台。"));
    const QString name = r.name.trimmed();
    const QString phone = r.phone.trimmed();
    withCustomerRow(m_db, [&] {
        // The old phone is read in the transaction, and a missing row throws before anything is
        // written.
        Rows old = m_db.query(QStringLiteral("select lxdh from ctydgl where ID = :id"), {{"id", id}});
        if (!old.first())
            throw Unavailable(gone());
        Rows t = m_db.query(QStringLiteral("select ct_lx from ctdw where ct_th = :th"), {{"th", th}});
        if (!t.first())
            throw UserError(QStringLiteral("该餐台不存在，请重新选台。"));
        // dtsj is set to now, so a changed booking carries the time of its last change.
        m_db.exec(QStringLiteral("update ctydgl set fwlx = :a, ct_th = :b, gkxm = :c, lxdh = :d, jcrs = :e, dcbz = :f, "
                                 "jcsd = :g, ydsj = :h, blsj = :i, dtsj = :j where ID = :id"),
                  {{"a", Lookups::strictly(m_db).roomTypeNameByCode(t.text(0)).value_or(QString())},
                   {"b", th},
                   {"c", name},
                   {"d", phone},
                   {"e", guests},
                   {"f", r.standard.trimmed()},
                   {"g", r.period.trimmed()},
                   {"h", r.at},
                   {"i", r.holdUntil},
                   {"j", m_clock.now()},
                   {"id", id}});
        // A booking moved to another phone is a new booking of that customer; any other change
        // is the same booking.
        if (old.text(0).trimmed() != phone)
            countBooking(phone, name);
    });
}

BookingOpeningForm ReservationService::prepareOpening(const QString &table) const
{
    RightsStore(m_db).require(m_session.op().number, rights::OpenTable);
    // The table's earliest booking still to come is the one whose guests are here.
    Rows first = m_db.query(QStringLiteral("select ID from ctydgl where ct_th = :th and ydsj > :now "
                                           "order by ydsj asc, ID asc limit 1"),
                            {{"th", table.trimmed()}, {"now", m_clock.now()}});
    if (!first.first())
        throw Unavailable(gone());
    // The table number only picks the booking, with the same filter and order as coming(); the ID
    // overload checks the right again and rereads the booking.
    return prepareOpening(first.toInt64(QStringLiteral("ID")));
}

BookingOpeningForm ReservationService::prepareOpening(qint64 bookingId) const
{
    RightsStore(m_db).require(m_session.op().number, rights::OpenTable);
    // The booking may have been removed by another till since it was listed.
    const std::optional<Booking> b = booking(bookingId);
    if (!b)
        throw Unavailable(gone());
    BookingOpeningForm f;
    f.bookingId = b->id;
    f.table = b->table.trimmed();
    f.guests = b->guests;
    f.name = b->name;
    f.phone = b->phone;
    f.at = b->at;
    f.takenAt = b->takenAt;

    Rows t = m_db.query(QStringLiteral("select ct_bh, ct_lx, ct_zdxf, ct_fwy, ct_zt from ctdw where ct_th = :th"),
                        {{"th", f.table}});
    // A table number with no ctdw row leaves the table fields empty rather than refusing; occupied
    // and ordering tables refuse, while reserved, idle and other states may be seated.
    if (t.first()) {
        const TableState state = tableState(t.text(4));
        if (state == TableState::Occupied || state == TableState::Ordering)
            throw Unavailable(inUse());
        Lookups l(m_db);
        f.tableCode = t.text(0);
        f.roomTypeName = l.roomTypeNameByCode(t.text(1)).value_or(QString());
        f.chargingStandard = l.chargingStandardOfRoomType(t.text(1)).value_or(QString());
        f.minimumCharge = t.decimal(2);
        f.waiter = t.text(3);
    }
    Rows w = m_db.query(QStringLiteral("select fwyxm from ygxx order by ID asc"));
    while (w.next())
        f.waiters << w.text(0);
    // The same phone and the same time mark the booking's other rows; the chosen table, blanks and
    // repeats are skipped.
    Rows o = m_db.query(QStringLiteral("select ct_th from ctydgl where lxdh = :dh and ydsj = :sj and ID <> :id "
                                       "order by ID asc"),
                        {{"dh", b->phone}, {"sj", b->at}, {"id", b->id}});
    while (o.next()) {
        const QString th = o.text(0).trimmed();
        if (th != f.table && !th.isEmpty() && !f.otherTables.contains(th))
            f.otherTables << th;
    }
    f.thenOrder = Switches(m_db).isOn(QStringLiteral("autoclick"));
    return f;
}

QString ReservationService::openFromBooking(const BookingOpeningRequest &r)
{
    RightsStore(m_db).require(m_session.op().number, rights::OpenTable);
    // Typed figures are parsed and texts length-checked before the transaction, so a refusal
    // writes nothing.
    const int guests = OpeningService::guestsOf(r.guests);
    const Decimal minimum = OpeningService::minimumChargeOf(r.minimumCharge);
    const QString remark = r.remark.trimmed();
    schema::checkText(QStringLiteral("服务员"), r.waiter, QStringLiteral("ktjl"), QStringLiteral("fwy"));
    schema::checkText(QStringLiteral("计费标准"), r.chargingStandard, QStringLiteral("ktjl"), QStringLiteral("jfbz"));
    schema::checkText(QStringLiteral("备注"), remark, QStringLiteral("ktjl"), QStringLiteral("bz"));
    const QDateTime now = m_clock.now();

    return m_db.transaction([&] {
        // The table, phone and time come from the stored row, not from the form, which may be
        // stale.
        Rows b = m_db.query(QStringLiteral("select ct_th, lxdh, ydsj from ctydgl where ID = :id"), {{"id", r.bookingId}});
        if (!b.first())
            throw Unavailable(gone());
        const QString main = b.text(0).trimmed();
        const QString phone = b.text(1);
        const QDateTime at = b.dateTime(2);
        QStringList ticked;
        // Ticked tables are taken from the last to the first, dropping blanks, repeats, takeout
        // and the main table. Example: main A with ticked [B, A, C, B] gives B, C.
        for (auto it = r.ticked.crbegin(); it != r.ticked.crend(); ++it) {
            const QString th = it->trimmed();
            if (!th.isEmpty() && th != main && th != kTakeoutTable && !ticked.contains(th))
                ticked << th;
        }
        // Only the booking's own tables are seated from it.
        QStringList booked;
        // Every ticked table must be one of the rows sharing this booking's phone and time; the
        // first that is not refuses the whole opening.
        Rows rows = m_db.query(QStringLiteral("select ct_th from ctydgl where lxdh = :dh and ydsj = :sj"), {{"dh", phone}, {"sj", at}});
        while (rows.next())
            booked << rows.text(0).trimmed();
        for (const QString &th : std::as_const(ticked))
            if (!booked.contains(th))
                throw UserError(QStringLiteral("餐台 %1 不是该预订的餐台。").arg(th));
        // All tables to be seated are passed to TableLock::lock together, before any of them is
        // claimed.
        TableLock::lock(m_db, QStringList(ticked) << main);
        Lookups lookups = Lookups::strictly(m_db);
        DiningTables tables(m_db);
        // Each table is taken only from a state that has no guests at it: another till may have
        // opened it since the booking was chosen.
        const auto take = [&](const QString &th) {
            return tables.claim(th, {TableState::Idle, TableState::Reserved, TableState::Settled}, TableState::Occupied);
        };
        // The main table is claimed first; any failed claim throws and rolls back every table
        // opened before it.
        if (!take(main))
            throw Unavailable(inUse());
        // The main table's record marks a group, naming itself, only when tables are ticked; each
        // ticked table's record names the main table.
        const bool grouped = !ticked.isEmpty();
        tables.writeOpenRecord({main, lookups.roomTypeNameByCode(lookups.roomTypeOfTable(main)).value_or(QString()), r.waiter,
                                minimum, r.chargingStandard, now, remark, grouped, true, grouped ? main : QString(), guests});
        for (const QString &th : ticked) {
            if (!take(th))
                throw Unavailable(QStringLiteral("同时预定餐台 %1：%2").arg(th, inUse()));
            // A ticked table takes the waiter of its own ctdw row; only the main table uses the
            // waiter chosen in the form.
            tables.writeOpenRecord({th, lookups.roomTypeNameByCode(lookups.roomTypeOfTable(th)).value_or(QString()),
                                               lookups.employeeNameByNumber(lookups.waiterNumberOfTable(th)), minimum,
                                               r.chargingStandard, now, remark, true, false, main, guests});
        }
        // This booking's rows only, its other tables ticked or not: the same guest's later
        // bookings stay.
        m_db.exec(QStringLiteral("delete from ctydgl where ID = :id or (lxdh = :dh and ydsj = :sj)"),
                  {{"id", r.bookingId}, {"dh", phone}, {"sj", at}});
        // One visit counted per opening, however many tables were seated.
        m_db.exec(QStringLiteral("update khydjl set cgcs = coalesce(cgcs, 0) + 1 where lxdh = :dh"), {{"dh", phone}});
        return main;
    });
}

} // namespace cy
