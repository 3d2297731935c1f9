// Bookings: which tables a booking may take, taking and checking them, the customer's counts,
// changing, cancelling and searching, and seating the guests from a booking.

#include "salesfixture.h"

#include "fixtures/testmain.h"

#include "sales/openingservice.h"
#include "sales/reservationservice.h"
#include "sales/tablemapservice.h"

#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

// The phone as the service stores it: request() pads it with spaces, and every query here looks
// for this trimmed form, so a passing test shows the padding is dropped.
const QString kPhone = QStringLiteral("13912345678");

// The floor at 16:30 with operator 002 (a cashier with the front-desk rights).
struct Desk
{
    Floor f{QStringLiteral("002")};
    // Each Desk starts at 16:30 on 2024-03-15, and at() builds times on that same date. at(19) is
    // therefore two and a half hours ahead, which the candidates rows treat as far enough away for
    // any table.
    Desk() { f.clock.set(QDateTime(QDate(2024, 3, 15), QTime(16, 30))); }
    // A new service on each call, over the floor's database, clock and session. A right changed by
    // deny() is then seen by the very next call.
    ReservationService service() { return ReservationService(f.db.db(), f.clock, f.session); }
    // days moves the date. For example, at(19, 0, 7) is 19:00 a week later, the kept booking in
    // openSeveralTables.
    QDateTime at(int h, int m = 0, int days = 0) const
    {
        return QDateTime(QDate(2024, 3, 15).addDays(days), QTime(h, m));
    }
    // The name and phone carry spaces on both sides; bookSeveralTables reads back gkxm as 刘女士,
    // trimmed. With no time given the booking is 19:00, held 1800 s to 19:30, the blsj that test
    // expects.
    BookingRequest request(const QString &main, const QStringList &ticked = {}, const QDateTime &when = QDateTime())
    {
        BookingRequest r;
        r.mainTable = main;
        r.ticked = ticked;
        r.name = QStringLiteral(" 刘女士 ");
        r.phone = QStringLiteral(" %1 ").arg(kPhone);
        r.guests = QStringLiteral("6");
        r.standard = QStringLiteral("标准");
        r.period = QStringLiteral("晚上");
        r.at = when.isValid() ? when : at(19);
        r.holdUntil = r.at.addSecs(1800);
        return r;
    }
    // Returns the query's single value as qint64, so it serves for row counts and for reading one
    // column such as ydcs, cgcs or ID.
    qint64 count(const QString &sql, const Params &p = {}) { return f.count(sql, p); }
    qint64 bookingsOf(const QString &table)
    {
        return count(QStringLiteral("select count(*) from ctydgl where ct_th = :th"), {{"th", table}});
    }
    // The ID of the booking row for this table and time, read through count(). twoGuestsOnOneTable
    // and openSeveralTables check it is above 0 to show the row is still there.
    qint64 idOf(const QString &table, const QDateTime &when)
    {
        return count(QStringLiteral("select ID from ctydgl where ct_th = :th and ydsj = :sj"), {{"th", table}, {"sj", when}});
    }
    // bookSeveralTables shows the sweep setting the booked idle tables to status "1".
    void sweep() { TableMapService(f.db.db(), f.clock).reservationSweep(); }
    // Sets qx to false for operator 002's right xm. The rights test uses sy_yd for booking,
    // changing and cancelling, and sy_kd for seating from a booking.
    void deny(const QString &right)
    {
        f.db->exec(QStringLiteral("update passxm set qx = :n where BH = '002' and xmbh = :xm"), {{"n", false}, {"xm", right}});
    }
    // The guest count goes back as text and the minimum charge with two decimals. The remark is
    // 生日宴, which openSeveralTables reads back as bz. ticked names the booking's other tables to
    // seat with the main one.
    BookingOpeningRequest openingOf(const BookingOpeningForm &form, const QStringList &ticked)
    {
        return {form.bookingId, QString::number(form.guests), form.minimumCharge.toString(2), form.chargingStandard,
                form.waiter, QStringLiteral("生日宴"), ticked};
    }
};

} // namespace

class TestReservations : public QObject
{
    Q_OBJECT

private slots:
    // At 16:30 a booking two hours or more away may take any table, a nearer one only the free
    // ones; the room-type filter and the main table narrow the list.
    void candidates_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("expected");
        // 24 tables, 19 idle (A01, the main table, among them); 包间 has 6, 4 of them idle.
        QTest::newRow("19:00 at 16:30: every table") << QTime(16, 30) << QStringLiteral("所有") << 23;
        // 17:30 is an hour and a half before 19:00, so only free tables count: 19 idle minus the
        // main table A01 gives 18. The far rows give 23, the 24 tables minus A01.
        QTest::newRow("19:00 at 17:30: free tables only") << QTime(17, 30) << QStringLiteral("所有") << 18;
        // Exactly 17:00 still counts as two hours. An empty room type gives the same 23 as 所有.
        QTest::newRow("exactly two hours: every table") << QTime(17, 0) << QString() << 23;
        // 17:00:01 is one second inside two hours, so the free-tables rule applies.
        QTest::newRow("one second short of two hours") << QTime(17, 0, 1) << QString() << 18;
        QTest::newRow("包间, far") << QTime(16, 30) << QStringLiteral("包间") << 6;
        QTest::newRow("包间, near") << QTime(17, 30) << QStringLiteral("包间") << 4;
        // An unknown room type gives an empty list, not a refusal.
        QTest::newRow("unknown room type") << QTime(16, 30) << QStringLiteral("露台") << 0;
    }
    void candidates()
    {
        QFETCH(QTime, now);
        QFETCH(QString, type);
        QFETCH(int, expected);
        Desk d;
        // Each row sets its own time; the booking stays at 19:00.
        d.f.clock.set(QDateTime(QDate(2024, 3, 15), now));
        // A01 is passed as the main table, and the list never includes it.
        const QStringList list = d.service().candidates(d.at(19), type, QStringLiteral("A01"));
        QCOMPARE(list.size(), expected);
        QVERIFY(!list.contains(QStringLiteral("A01")));
        // From 17:00:01 the near rule applies, so A02, which has guests, must be absent.
        if (now >= QTime(17, 0, 1))
            QVERIFY(!list.contains(QStringLiteral("A02"))); // in use
    }

    // Every refusal leaves the database as it was.
    void badInput_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // A name of spaces only is refused like an empty one, as the trimming leaves nothing.
        QTest::newRow("no name") << "name" << "  " << "顾客姓名不能为空。";
        QTest::newRow("no phone") << "phone" << "" << "顾客联系电话不能为空。";
        QTest::newRow("no meal period") << "period" << "" << "预定时间段不能为空。";
        // The hold time is 60 s before the booking time.
        QTest::newRow("hold before booking") << "hold" << "-60" << "保留时间不能小于预定时间。";
        QTest::newRow("booking in the past") << "at" << "-3600" << "预定时间不正确。";
        // A booking at the clock's very moment is refused as well as one in the past.
        QTest::newRow("booking right now") << "at" << "0" << "预定时间不正确。";
        QTest::newRow("diners not a number") << "guests" << "六" << "就餐人数必须是整数。";
        QTest::newRow("diners not whole") << "guests" << "2.5" << "就餐人数必须是整数。";
        // -1 parses as a whole number, so it fails the range check instead of the integer check.
        QTest::newRow("diners negative") << "guests" << "-1" << "就餐人数必须是 1 到 999 之间的整数。";
        QTest::newRow("no table") << "main" << "" << "请选择预订餐台。";
        // The takeout pseudo-table is refused as if no table were chosen.
        QTest::newRow("takeout is no table") << "main" << "外卖" << "请选择预订餐台。";
    }
    void badInput()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Desk d;
        BookingRequest r = d.request(QStringLiteral("A01"));
        if (field == QLatin1String("name"))
            r.name = value;
        else if (field == QLatin1String("phone"))
            r.phone = value;
        else if (field == QLatin1String("period"))
            r.period = value;
        else if (field == QLatin1String("hold"))
            r.holdUntil = r.at.addSecs(value.toInt());
        else if (field == QLatin1String("at")) {
            // Booking time relative to the clock, with the hold set equal to it so only the
            // booking-time rule can refuse.
            r.at = d.f.clock.now().addSecs(value.toInt());
            r.holdUntil = r.at;
        } else if (field == QLatin1String("guests"))
            r.guests = value;
        else if (field == QLatin1String("main"))
            r.mainTable = value;
        // The row count before, compared after the refusal: no booking row is written.
        const qint64 before = d.count(QStringLiteral("select count(*) from ctydgl"));
        QCOMPARE(refusal([&] { d.service().book(r); }), message);
        QCOMPARE(d.count(QStringLiteral("select count(*) from ctydgl")), before);
        // Nor is a customer row made for the phone.
        QCOMPARE(d.count(QStringLiteral("select count(*) from khydjl where lxdh = :dh"), {{"dh", kPhone}}), qint64(0));
    }

    // A booking of three tables: one row each with one phone and one time, the main table first
    // and the ticked ones from the last; the customer counted once per booking.
    void bookSeveralTables()
    {
        Desk d;
        const QStringList booked = d.service().book(d.request(QStringLiteral("A01"), {QStringLiteral("B02"), QStringLiteral("A03")}));
        QCOMPARE(booked, (QStringList{"A01", "A03", "B02"}));
        Rows rows = d.f.db->query(QStringLiteral("select fwlx, ct_th, gkxm, lxdh, jcrs, dcbz, jcsd, ydsj, blsj, dtsj "
                                                 "from ctydgl where lxdh = :dh order by ID asc"),
                                  {{"dh", kPhone}});
        QCOMPARE(rows.count(), 3);
        QStringList order;
        while (rows.next()) {
            order << rows.text(QStringLiteral("ct_th"));
            // In this demo floor the B tables are 包间 and the others 大厅, and each row gets its own
            // table's room type.
            QCOMPARE(rows.text(QStringLiteral("fwlx")),
                     rows.text(QStringLiteral("ct_th")).startsWith(QLatin1Char('B')) ? QStringLiteral("包间") : QStringLiteral("大厅"));
            QCOMPARE(rows.text(QStringLiteral("gkxm")), QStringLiteral("刘女士"));
            QCOMPARE(rows.toInt(QStringLiteral("jcrs")), 6);
            QCOMPARE(rows.text(QStringLiteral("dcbz")), QStringLiteral("标准"));
            QCOMPARE(rows.text(QStringLiteral("jcsd")), QStringLiteral("晚上"));
            QCOMPARE(rows.dateTime(QStringLiteral("ydsj")), d.at(19));
            // blsj is the hold time, 19:30; dtsj is when the booking was taken, the clock's 16:30.
            QCOMPARE(rows.dateTime(QStringLiteral("blsj")), d.at(19, 30));
            QCOMPARE(rows.dateTime(QStringLiteral("dtsj")), d.at(16, 30));
        }
        QCOMPARE(order, booked);
        // Three rows but one booking: ydcs is 1, not 3.
        QCOMPARE(d.count(QStringLiteral("select ydcs from khydjl where lxdh = :dh"), {{"dh", kPhone}}), qint64(1));

        // The same phone again: the same customer row, one more booking.
        d.service().book(d.request(QStringLiteral("A04")));
        QCOMPARE(d.count(QStringLiteral("select count(*) from khydjl where lxdh = :dh"), {{"dh", kPhone}}), qint64(1));
        QCOMPARE(d.count(QStringLiteral("select ydcs from khydjl where lxdh = :dh"), {{"dh", kPhone}}), qint64(2));

        // Within a day, the sweep shows the booked idle tables reserved.
        d.sweep();
        // A04 comes from the second booking; all four are within a day of the sweep.
        for (const char *t : {"A01", "A03", "B02", "A04"})
            QCOMPARE(d.f.status(QString::fromLatin1(t)), QStringLiteral("1"));
    }

    // Without the table chosen on the map, a ticked table alone is a booking.
    void bookWithoutMainTable()
    {
        Desk d;
        QCOMPARE(d.service().book(d.request(QString(), {QStringLiteral("A07")})), QStringList{"A07"});
        QCOMPARE(d.bookingsOf(QString()), qint64(0));
    }

    // The rights are the service's, whichever window calls it.
    void rights()
    {
        Desk d;
        d.service().book(d.request(QStringLiteral("A01")));
        const qint64 id = d.idOf(QStringLiteral("A01"), d.at(19));
        const QString refused = QStringLiteral("你没有该项操作的权限。");

        d.deny(QStringLiteral("sy_yd"));
        QCOMPARE(refusal([&] { d.service().book(d.request(QStringLiteral("A02"))); }), refused);
        QCOMPARE(refusal([&] { d.service().change(id, d.request(QStringLiteral("A01"))); }), refused);
        QCOMPARE(refusal([&] { d.service().cancel(id); }), refused);
        QCOMPARE(refusal([&] { d.service().requireBookingRight(); }), refused);
        QCOMPARE(d.bookingsOf(QStringLiteral("A01")), qint64(1));

        // sy_yd stays denied too. From here the opening calls run with both rights gone, whether
        // the booking is given by id or by table. A01 stays "0", so nothing was seated.
        d.deny(QStringLiteral("sy_kd"));
        QCOMPARE(refusal([&] { d.service().prepareOpening(id); }), refused);
        QCOMPARE(refusal([&] { d.service().prepareOpening(QStringLiteral("A01")); }), refused);
        // A request of booking id, six guests and a zero minimum charge, with the other fields
        // empty.
        QCOMPARE(refusal([&] { d.service().openFromBooking({id, "6", "0", {}, {}, {}, {}}); }), refused);
        QCOMPARE(d.f.status(QStringLiteral("A01")), QStringLiteral("0"));
    }

    // Seating a three-table booking with both other tables ticked: one group, every booked row
    // of this booking gone, the guest's booking of next week kept, the visit counted.
    void openSeveralTables()
    {
        Desk d;
        d.service().book(d.request(QStringLiteral("A01"), {QStringLiteral("B02"), QStringLiteral("A03")}));
        // The same guest's booking of A01 a week later, which the seating must leave alone.
        d.service().book(d.request(QStringLiteral("A01"), {}, d.at(19, 0, 7)));
        d.sweep();
        d.f.clock.set(d.at(18, 50));

        // Chosen by table: the form comes from A01's booking, with the other tables sorted as A03,
        // B02.
        const BookingOpeningForm form = d.service().prepareOpening(QStringLiteral("A01"));
        QCOMPARE(form.table, QStringLiteral("A01"));
        QCOMPARE(form.name, QStringLiteral("刘女士"));
        QCOMPARE(form.phone, kPhone);
        QCOMPARE(form.at, d.at(19));
        QCOMPARE(form.takenAt, d.at(16, 30));
        QCOMPARE(form.guests, 6);
        QCOMPARE(form.otherTables, (QStringList{"A03", "B02"}));
        QCOMPARE(form.roomTypeName, QStringLiteral("大厅"));
        QVERIFY(!form.waiters.isEmpty());

        // Seating with every other table ticked returns the main table, and all three go to status
        // "2".
        QCOMPARE(d.service().openFromBooking(d.openingOf(form, form.otherTables)), QStringLiteral("A01"));
        for (const char *t : {"A01", "A03", "B02"})
            QCOMPARE(d.f.status(QString::fromLatin1(t)), QStringLiteral("2"));
        Rows k = d.f.db->query(QStringLiteral("select ct_th, sfgl, sfzt, glth, jcrs, bz, ktsj from ktjl "
                                              "where ct_th in ('A01', 'A03', 'B02') order by ct_th"));
        QCOMPARE(k.count(), 3);
        while (k.next()) {
            const bool main = k.text(0) == QLatin1String("A01");
            // Every record is grouped (sfgl) with glth pointing at A01, and only the main table
            // has sfzt set.
            QVERIFY(k.toBool(1));
            QCOMPARE(k.toBool(2), main);
            QCOMPARE(k.text(3), QStringLiteral("A01"));
            QCOMPARE(k.toInt(4), 6);
            QCOMPARE(k.text(5), QStringLiteral("生日宴"));
            QCOMPARE(k.dateTime(6), d.at(18, 50));
        }
        // All of the 19:00 rows for this phone are gone.
        QCOMPARE(d.count(QStringLiteral("select count(*) from ctydgl where lxdh = :dh and ydsj = :sj"),
                         {{"dh", kPhone}, {"sj", d.at(19)}}),
                 qint64(0));
        // The booking a week later remains.
        QCOMPARE(d.idOf(QStringLiteral("A01"), d.at(19, 0, 7)) > 0, true);
        // One seating counts one visit in cgcs.
        QCOMPARE(d.count(QStringLiteral("select cgcs from khydjl where lxdh = :dh"), {{"dh", kPhone}}), qint64(1));
    }

    // With no other table ticked the record stands alone; the unticked tables' rows of the
    // booking go all the same, and those tables stay as they were.
    void openMainTableOnly()
    {
        Desk d;
        d.service().book(d.request(QStringLiteral("A01"), {QStringLiteral("A03")}));
        // Chosen by id, the A03 row becomes the form's table and A01 becomes the other table.
        const BookingOpeningForm form = d.service().prepareOpening(d.idOf(QStringLiteral("A03"), d.at(19)));
        QCOMPARE(form.table, QStringLiteral("A03"));
        QCOMPARE(form.otherTables, QStringList{"A01"});
        d.service().openFromBooking(d.openingOf(form, {}));
        Rows k = d.f.db->query(QStringLiteral("select sfgl, sfzt, glth from ktjl where ct_th = 'A03'"));
        QVERIFY(k.first());
        // Seated alone: not grouped, yet sfzt is set and glth is empty.
        QVERIFY(!k.toBool(0));
        QVERIFY(k.toBool(1));
        QCOMPARE(k.text(2), QString());
        QCOMPARE(d.f.status(QStringLiteral("A01")), QStringLiteral("0"));
        QCOMPARE(d.count(QStringLiteral("select count(*) from ctydgl where lxdh = :dh"), {{"dh", kPhone}}), qint64(0));
    }

    // Two guests booked on one table: the map seats the earliest, the management window the one
    // chosen; the other guest's booking stays.
    void twoGuestsOnOneTable()
    {
        Desk d;
        // The 20:00 booking is taken first under another phone and name; the 18:00 one second.
        BookingRequest late = d.request(QStringLiteral("A01"), {}, d.at(20));
        late.phone = QStringLiteral("13800000000");
        late.name = QStringLiteral("王先生");
        d.service().book(late);
        d.service().book(d.request(QStringLiteral("A01"), {}, d.at(18)));

        // By table the earliest, 18:00, is chosen, even though it was booked second.
        QCOMPARE(d.service().prepareOpening(QStringLiteral("A01")).phone, kPhone);
        const qint64 chosen = d.idOf(QStringLiteral("A01"), d.at(20));
        const BookingOpeningForm form = d.service().prepareOpening(chosen);
        QCOMPARE(form.name, QStringLiteral("王先生"));
        d.service().openFromBooking(d.openingOf(form, {}));
        QCOMPARE(d.bookingsOf(QStringLiteral("A01")), qint64(1));
        QVERIFY(d.idOf(QStringLiteral("A01"), d.at(18)) > 0);
    }

    // A table with guests at it is never taken: not the booked table, not a ticked one; nothing
    // of the opening is written.
    void tablesInUse_data()
    {
        QTest::addColumn<QString>("busy");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("booked table ordering") << "A01" << "3" << "该餐台还在使用，不能开台。";
        QTest::newRow("booked table occupied") << "A01" << "2" << "该餐台还在使用，不能开台。";
        // For a ticked table the message names the table before the reason.
        QTest::newRow("ticked table ordering") << "A03" << "3" << "同时预定餐台 A03：该餐台还在使用，不能开台。";
    }
    void tablesInUse()
    {
        QFETCH(QString, busy);
        QFETCH(QString, status);
        QFETCH(QString, message);
        Desk d;
        d.service().book(d.request(QStringLiteral("A01"), {QStringLiteral("A03")}));
        // The form is taken while both tables are free, and only then is the status set directly.
        const BookingOpeningForm form = d.service().prepareOpening(QStringLiteral("A01"));
        d.f.db->exec(QStringLiteral("update ctdw set ct_zt = :zt where ct_th = :th"), {{"zt", status}, {"th", busy}});
        // When the main table is the busy one, preparing again by id is refused too.
        if (busy == QLatin1String("A01"))
            QCOMPARE(refusal([&] { d.service().prepareOpening(form.bookingId); }), message);
        QCOMPARE(refusal([&] { d.service().openFromBooking(d.openingOf(form, form.otherTables)); }), message);
        QCOMPARE(d.f.status(busy), status);
        // The other table keeps "0", no opening record exists and both booking rows remain.
        QCOMPARE(d.f.status(busy == QLatin1String("A01") ? QStringLiteral("A03") : QStringLiteral("A01")), QStringLiteral("0"));
        QCOMPARE(d.count(QStringLiteral("select count(*) from ktjl where ct_th in ('A01', 'A03')")), qint64(0));
        QCOMPARE(d.count(QStringLiteral("select count(*) from ctydgl where lxdh = :dh"), {{"dh", kPhone}}), qint64(2));
        // coalesce counts a missing cgcs as 0; no visit is counted for a refused seating.
        QCOMPARE(d.count(QStringLiteral("select coalesce(cgcs, 0) from khydjl where lxdh = :dh"), {{"dh", kPhone}}), qint64(0));
    }

    // What the opening window may send back wrong.
    void openingInput_data()
    {
        QTest::addColumn<QString>("guests");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("message");
        QTest::newRow("diners not whole") << "3.5" << "0" << "就餐人数必须是整数。";
        QTest::newRow("diners empty") << "" << "0" << "就餐人数必须是整数。";
        QTest::newRow("no diners") << "0" << "100" << "就餐人数必须是 1 到 999 之间的整数。";
        QTest::newRow("minimum not a number") << "4" << "abc" << "最低消费必须是数字。";
        QTest::newRow("four diners") << "4" << "100" << QString();
    }
    void openingInput()
    {
        QFETCH(QString, guests);
        QFETCH(QString, minimum);
        QFETCH(QString, message);
        Desk d;
        d.service().book(d.request(QStringLiteral("A01")));
        BookingOpeningRequest r = d.openingOf(d.service().prepareOpening(QStringLiteral("A01")), {});
        r.guests = guests;
        r.minimumCharge = minimum;
        QCOMPARE(refusal([&] { d.service().openFromBooking(r); }), message);
        QCOMPARE(d.f.status(QStringLiteral("A01")), message.isEmpty() ? QStringLiteral("2") : QStringLiteral("0"));
        QCOMPARE(d.bookingsOf(QStringLiteral("A01")), message.isEmpty() ? qint64(0) : qint64(1));
    }

    // A change rewrites the row; only a new phone counts as a new booking; a booking gone
    // meanwhile is told, for a change, a cancellation and an opening alike.
    void changeAndCancel()
    {
        Desk d;
        d.service().book(d.request(QStringLiteral("A01")));
        const qint64 id = d.idOf(QStringLiteral("A01"), d.at(19));
        d.f.clock.set(d.at(17));

        BookingRequest moved = d.request(QStringLiteral("B02"), {}, d.at(19, 30));
        moved.guests = QStringLiteral("8");
        // The same phone moves the booking to B02 at 19:30 for eight guests, with the room type
        // following the table. ydcs stays 1.
        d.service().change(id, moved);
        const std::optional<Booking> b = d.service().booking(id);
        QVERIFY(b);
        QCOMPARE(b->table, QStringLiteral("B02"));
        QCOMPARE(b->roomType, QStringLiteral("包间"));
        QCOMPARE(b->guests, 8);
        QCOMPARE(b->at, d.at(19, 30));
        QCOMPARE(b->takenAt, d.at(17));
        QCOMPARE(d.count(QStringLiteral("select ydcs from khydjl where lxdh = :dh"), {{"dh", kPhone}}), qint64(1));

        // A new phone counts one booking for the new customer and leaves the old customer's count
        // at 1.
        moved.phone = QStringLiteral("13700000001");
        d.service().change(id, moved);
        QCOMPARE(d.count(QStringLiteral("select ydcs from khydjl where lxdh = :dh"), {{"dh", kPhone}}), qint64(1));
        QCOMPARE(d.count(QStringLiteral("select ydcs from khydjl where lxdh = '13700000001'")), qint64(1));

        d.service().cancel(id);
        QCOMPARE(d.bookingsOf(QStringLiteral("B02")), qint64(0));
        const QString gone = QStringLiteral("该预订记录已不存在。");
        QCOMPARE(refusal([&] { d.service().cancel(id); }), gone);
        QCOMPARE(refusal([&] { d.service().change(id, moved); }), gone);
        QCOMPARE(refusal([&] { d.service().prepareOpening(id); }), gone);
        QCOMPARE(refusal([&] { d.service().openFromBooking({id, "6", "0", {}, {}, {}, {}}); }), gone);
        QCOMPARE(d.count(QStringLiteral("select count(*) from ctydgl where ID = :id"), {{"id", id}}), qint64(0));
    }

    // The list shows coming bookings only; the search matches the table number or the name,
    // with the key bound as it is typed.
    void listAndSearch_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("tables");
        // The lower-case key a0 still finds A01 and A03.
        QTest::newRow("table") << "a0" << QStringList{"A01", "A03"};
        // 王 finds 王先生's B02 but not the 王五 row, which lies in the past.
        QTest::newRow("name") << "王" << QStringList{"B02"};
        QTest::newRow("empty key: all coming") << "" << QStringList{"A01", "A03", "B02"};
        // A quote matches nothing and raises no error, since the key is bound, not pasted into the
        // query.
        QTest::newRow("quote") << "'" << QStringList();
        QTest::newRow("no match") << "Z9" << QStringList();
    }
    void listAndSearch()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, tables);
        Desk d;
        d.service().book(d.request(QStringLiteral("A01"), {QStringLiteral("A03")}));
        BookingRequest other = d.request(QStringLiteral("B02"), {}, d.at(20));
        other.name = QStringLiteral("王先生");
        d.service().book(other);
        d.f.db->exec(QStringLiteral("insert into ctydgl (ct_th, gkxm, ydsj) values ('A05', '王五', :at)"), {{"at", d.at(16)}});
        QCOMPARE(d.service().coming().size(), 3);
        QStringList found;
        for (const Booking &b : d.service().search(key))
            found << b.table;
        found.sort();
        QCOMPARE(found, tables);
    }
};

CY_TEST_MAIN(TestReservations)
#include "tst_reservations.moc"
