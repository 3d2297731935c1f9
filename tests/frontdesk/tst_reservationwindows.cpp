// The booking windows driven as a cashier would: a new booking with its candidate tables and
// time defaults, the management window's search, change, cancel and "客到", seating a reserved
// table from the map, and the rights at every door.

#include "fixtures/testmain.h"
#include "fixtures/till.h"
#include "fixtures/uihelpers.h"

#include "frontdesk/bookingfields.h"
#include "frontdesk/bookinggrid.h"
#include "frontdesk/tformyd.h"
#include "frontdesk/tformydkd.h"
#include "frontdesk/tformydxg.h"
#include "frontdesk/tqtyyform.h"
#include "frontdesk/tydgl.h"

#include "core/database.h"
#include "sales/reservationservice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

using namespace cy;
using namespace cy::test;

namespace {

// The phone every booking in this file is made under; the assertions find its rows through the
// lxdh column.
const QString kPhone = QStringLiteral("13912345678");

// The demonstration restaurant at 16:30.
struct BookingTill : Till
{
    // The operator defaults to "001"; mapEntries passes "002" so that it can take that operator's
    // "sy_yd" right away without touching the default one.
    explicit BookingTill(const QString &op = QStringLiteral("001")) : Till(op, QTime(16, 30)) {}
    // Builds a time on 2024-03-15, shifted by days, at h:00 sharp; for example at(19, 7) is
    // 2024-03-22 19:00. The date has to be the till's day, since seatFromTheMap expects a booking
    // made now to show "2024-03-15 16:30".
    QDateTime at(int h, int days = 0) const { return QDateTime(QDate(2024, 3, 15).addDays(days), QTime(h, 0)); }
    // A new service is built on each call over the till's database, clock and session, so no test
    // keeps one.
    ReservationService service() { return ReservationService(db.db(), clock, session); }
    // Books straight through the service with 6 guests, "标准" and "晚上" fixed, held until 30 minutes
    // (1800 s) after the time. refusalsFocusTheirField relies on the 6 when it checks that the
    // booking was not rewritten.
    void book(const QString &main, const QStringList &ticked, const QString &name, const QString &phone, const QDateTime &when)
    {
        service().book({main, ticked, name, phone, QStringLiteral("6"), QStringLiteral("标准"), QStringLiteral("晚上"), when,
                        when.addSecs(1800)});
    }
    // Builds the map window on the first call only: it sizes it to 1366x768, shows it, then calls
    // start(). Later calls return the same window.
    Tqtyyform &window()
    {
        if (!w) {
            w = std::make_unique<Tqtyyform>(ctx);
            w->resize(1366, 768);
            w->show();
            w->start();
        }
        return *w;
    }
    // Owning the window here keeps it alive as long as the till.
    std::unique_ptr<Tqtyyform> w;
};

// Looks a widget up by object name and stops the whole run with qFatal when none matches. A
// renamed widget therefore ends every test, not just the one that asked.
template<typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Collects the display text of column c for each row in model order; an empty grid gives an empty
// list.
QStringList column(BookingGrid *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

// Picks the first row whose column 1 holds the table; with no match the test is failed with the
// table as the message.
void selectTable(BookingGrid *grid, const QString &table)
{
    const int row = int(column(grid, 1).indexOf(table));
    QVERIFY2(row >= 0, qPrintable(table));
    grid->selectRow(row);
}

// Ticks the first item whose text matches exactly; a missing item fails the test with that text.
void tick(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    items.first()->setCheckState(Qt::Checked);
}

} // namespace

// Each slot builds its own till, so no database state passes from one test to the next.
class TestReservationWindows : public QObject
{
    Q_OBJECT

private slots:
    // At 16:30, 19:00 is far enough for every table; at 17:30 only the free ones. The list opens
    // once the time is touched; the meal period and the booking date preset the rest.
    void newBookingWindow()
    {
        BookingTill t;
        // The window opens on A01 as its main table; it is not shown in the labels below until A01
        // is read back.
        TFormyd w(t.ctx, QStringLiteral("A01"));
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("预订"));
        QCOMPARE(child<QLabel>(&w, "mainTable")->text(), QStringLiteral("A01"));
        QCOMPARE(child<QComboBox>(&w, "roomType")->count(), 4);
        auto *tables = child<QListWidget>(&w, "tables");
        // The list of extra tables stays disabled until a time is set.
        QVERIFY(!tables->isEnabled());

        child<QSpinBox>(&w, "bookingHour")->setValue(19);
        child<QSpinBox>(&w, "bookingMinute")->setValue(0);
        // Setting 19:00 enables the list. Two and a half hours after 16:30, all 23 tables are
        // offered.
        QVERIFY(tables->isEnabled());
        QCOMPARE(w.listedTables().size(), 23);
        // The hold time follows the booking hour.
        QCOMPARE(child<QSpinBox>(&w, "holdHour")->value(), 19);
        child<QComboBox>(&w, "roomType")->setCurrentText(QStringLiteral("包间"));
        // Choosing "包间" narrows the list to 6 tables; index 0 brings back the full list for what
        // follows.
        QCOMPARE(w.listedTables().size(), 6);
        child<QComboBox>(&w, "roomType")->setCurrentIndex(0);

        // "晚上" sets both hours to 18 and leaves the minutes.
        child<QSpinBox>(&w, "holdMinute")->setValue(40);
        auto *period = child<QComboBox>(&w, "period");
        period->setCurrentText(QStringLiteral("晚上"));
        // activated is emitted only on user interaction, so setCurrentText alone would not apply
        // the meal period; the signal is emitted by hand.
        emit period->activated(period->currentIndex());
        QCOMPARE(child<QSpinBox>(&w, "bookingHour")->value(), 18);
        QCOMPARE(child<QSpinBox>(&w, "holdHour")->value(), 18);
        QCOMPARE(child<QSpinBox>(&w, "holdMinute")->value(), 40);
        child<QDateEdit>(&w, "bookingDate")->setDate(QDate(2024, 3, 16));
        // Changing the booking date carries the hold date along.
        QCOMPARE(child<QDateEdit>(&w, "holdDate")->date(), QDate(2024, 3, 16));
        // Goes back to today at 19:00 so that the booking written below matches t.at(19).
        child<QDateEdit>(&w, "bookingDate")->setDate(QDate(2024, 3, 15));
        child<QSpinBox>(&w, "bookingHour")->setValue(19);

        // The name missing: told, the window stays, nothing written.
        click(&w, "ok");
        QCOMPARE(t.messages.last(), QStringLiteral("顾客姓名不能为空。"));
        QVERIFY(w.isVisible());
        // ctydgl still holds the one row it had before the click.
        QCOMPARE(t.count(QStringLiteral("select count(*) from ctydgl")), qint64(1));

        child<QLineEdit>(&w, "name")->setText(QStringLiteral("刘女士"));
        child<QLineEdit>(&w, "phone")->setText(kPhone);
        child<QLineEdit>(&w, "guests")->setText(QStringLiteral("6"));
        // A03 and B02 are ticked in addition to the main table A01.
        tick(tables, QStringLiteral("A03"));
        tick(tables, QStringLiteral("B02"));
        click(&w, "ok");
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Three rows, one each for A01, A03 and B02, all under this phone at 19:00.
        QCOMPARE(t.count(QStringLiteral("select count(*) from ctydgl where lxdh = :dh and ydsj = :at"),
                         {{"dh", kPhone}, {"at", t.at(19)}}),
                 qint64(3));
        // The khydjl row for this phone holds ydcs 1 after its first booking.
        QCOMPARE(t.count(QStringLiteral("select ydcs from khydjl where lxdh = :dh"), {{"dh", kPhone}}), qint64(1));

        // At 17:30 the same time is near: only the free tables.
        t.clock.set(QDateTime(QDate(2024, 3, 15), QTime(17, 30)));
        TFormyd later(t.ctx, QStringLiteral("A01"));
        child<QSpinBox>(&later, "bookingHour")->setValue(19);
        child<QSpinBox>(&later, "bookingMinute")->setValue(0);
        // At this time 18 tables are offered, 5 fewer than at 16:30.
        QCOMPARE(later.listedTables().size(), 18);
        // The main table's coming bookings.
        QCOMPARE(column(child<BookingGrid>(&later, "related"), 2), QStringList{QStringLiteral("刘女士")});
    }

    // Every booking window that takes typed fields: a refusal about a field keeps the window open
    // with the focus on that field, and writes nothing. A new booking starts from a good one (the
    // name, phone, guests, meal period and 19:00 filled in); a change and a seating start from the
    // booking of 刘女士 at A01; then one field is spoiled.
    void refusalsFocusTheirField_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Each spoiled field is tried in both the new and the change window. Rows are named like
        // "new: no name".
        for (const char *window : {"new", "change"}) {
            // Starts a data row named "window: what" with the window column already filled. It
            // returns the row so that field, value and message can be streamed on.
            const auto row = [&](const char *what) -> QTestData & {
                return QTest::addRow("%s: %s", window, what) << QString::fromLatin1(window);
            };
            row("no name") << "name" << "" << "顾客姓名不能为空。";
            // A single space counts as no phone at all.
            row("no phone") << "phone" << " " << "顾客联系电话不能为空。";
            // findText("") gives -1 here, so setCurrentIndex leaves no meal period chosen.
            row("no meal period") << "period" << "" << "预定时间段不能为空。";
            // A hold hour of 18 falls before the 19:00 booking.
            row("held until before the time") << "holdHour" << "18" << "保留时间不能小于预定时间。";
            // 15:00 is already past the till's 16:30.
            row("a time gone by") << "bookingHour" << "15" << "预定时间不正确。";
            row("guests not a number") << "guests" << "六" << "就餐人数必须是整数。";
            // Fifty-one copies of one character, one more than the 50 allowed.
            row("name too long") << "name" << QString(51, QChar(0x5218)) << "顾客姓名太长，最多 50 个字。";
        }
        QTest::newRow("seat: guests not a number") << "seat" << "guests" << "4人" << "就餐人数必须是整数。";
        // Zero parses as an integer but is outside 1 to 999, so the message gives the range.
        QTest::newRow("seat: no guests") << "seat" << "guests" << "0" << "就餐人数必须是 1 到 999 之间的整数。";
        QTest::newRow("seat: minimum charge not a number") << "seat" << "minimumCharge" << "1.2.3" << "最低消费必须是数字。";
    }
    void refusalsFocusTheirField()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        BookingTill t;
        t.book(QStringLiteral("A01"), {}, QStringLiteral("刘女士"), kPhone, t.at(19));
        // value(0) returns a default Booking when nothing is coming; the id check makes sure the
        // booking above was found.
        const Booking booking = t.service().coming(QStringLiteral("A01")).value(0);
        QVERIFY(booking.id);
        std::unique_ptr<QDialog> w;
        if (window == QLatin1String("new")) {
            // The new window is first filled with a valid booking on A04, so the only refusal left
            // is the one for the spoiled field.
            w = std::make_unique<TFormyd>(t.ctx, QStringLiteral("A04"));
            child<QLineEdit>(w.get(), "name")->setText(QStringLiteral("王先生"));
            child<QLineEdit>(w.get(), "phone")->setText(QStringLiteral("13800000000"));
            child<QLineEdit>(w.get(), "guests")->setText(QStringLiteral("4"));
            child<QComboBox>(w.get(), "period")->setCurrentText(QStringLiteral("晚上"));
            child<QSpinBox>(w.get(), "bookingHour")->setValue(19);
            child<QSpinBox>(w.get(), "bookingMinute")->setValue(0);
        } else if (window == QLatin1String("change")) {
            w = std::make_unique<TFormydxg>(t.ctx, booking);
        } else {
            // The seat window gets the opening prepared from the booking's id.
            w = std::make_unique<TFormydkd>(t.ctx, t.service().prepareOpening(booking.id));
        }
        // The data's field column is the widget's object name.
        QWidget *spoiled = child<QWidget>(w.get(), qPrintable(field));
        // The value is applied according to the widget's type. A spin box takes value.toInt(), so
        // "18" becomes 18.
        if (auto *e = qobject_cast<QLineEdit *>(spoiled))
            e->setText(value);
        else if (auto *s = qobject_cast<QSpinBox *>(spoiled))
            s->setValue(value.toInt());
        else if (auto *c = qobject_cast<QComboBox *>(spoiled))
            c->setCurrentIndex(c->findText(value));
        // The counts are taken after the windows are set up and before the click, so any write
        // made by the click shows as a difference.
        const qint64 bookings = t.count(QStringLiteral("select count(*) from ctydgl"));
        const qint64 opened = t.count(QStringLiteral("select count(*) from ktjl"));

        // Gives the object name of the widget that holds the focus after ok is clicked.
        const QString focused = focusAfterClicking(w.get(), "ok");
        // Exactly one message is shown, and it is the expected one.
        QCOMPARE(t.messages.texts(), QStringList{message});
        QVERIFY(w->isVisible());
        QCOMPARE(focused, field);
        QCOMPARE(t.count(QStringLiteral("select count(*) from ctydgl")), bookings);
        // The prepared booking still has 刘女士 with 6 guests, so the change window rewrote nothing.
        QCOMPARE(t.count(QStringLiteral("select count(*) from ctydgl where gkxm = :n and jcrs = 6"), {{"n", QStringLiteral("刘女士")}}),
                 qint64(1));
        // No ktjl row was added, so the seat window seated nothing.
        QCOMPARE(t.count(QStringLiteral("select count(*) from ktjl")), opened);
    }

    // The map's doors into the booking windows, and an operator without "sy_yd" at both doors
    // of a new booking.
    void mapEntries()
    {
        BookingTill t(QStringLiteral("002"));
        Tqtyyform &w = t.window();
        // Points the map at A04 so that the table menu acts on that table.
        w.desk().pointAt(QStringLiteral("A04"));
        QString shown;
        // The handler is registered before the trigger because the modal dialog blocks until it is
        // closed.
        onModal<TFormyd>([&](TFormyd *b) {
            shown = b->findChild<QLabel *>(QStringLiteral("mainTable"))->text();
            b->reject();
        });
        w.tableMenu()->findChild<QAction *>(QStringLiteral("menuReserve"))->trigger();
        QCOMPARE(shown, QStringLiteral("A04"));
        onModal<Tydgl>([](Tydgl *m) { m->reject(); });
        // run returns true once the management window has opened, and here been rejected.
        QVERIFY(w.run(Command::ManageReservations));

        // Takes the "sy_yd" right away from operator 002.
        t.db->exec(QStringLiteral("update passxm set qx = :n where BH = '002' and xmbh = 'sy_yd'"), {{"n", false}});
        QVERIFY(!w.run(Command::Reserve));
        Tydgl management(t.ctx, QStringLiteral("A04"));
        // Booking from the management window is refused too, so the same message appears twice.
        management.book();
        QCOMPARE(t.messages.texts(), QStringList(2, QStringLiteral("你没有该项操作的权限。")));
    }

    // Management: the live search by table and by name, a change, a cancellation, and "客到" on
    // a table in use and on a free one.
    void management()
    {
        BookingTill t;
        // The first booking covers A01 and A03 at 19:00; the second covers B02 alone at 20:00.
        t.book(QStringLiteral("A01"), {QStringLiteral("A03")}, QStringLiteral("刘女士"), kPhone, t.at(19));
        t.book(QStringLiteral("B02"), {}, QStringLiteral("王先生"), QStringLiteral("13800000000"), t.at(20));
        // An empty table makes the grid list every coming booking, one row per table.
        Tydgl w(t.ctx, QString());
        w.show();
        BookingGrid *grid = w.grid();
        QCOMPARE(column(grid, 1), (QStringList{"A01", "A03", "B02"}));
        QCOMPARE(grid->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("预订时间"));
        // Column 7 shows times as yyyy-MM-dd hh:mm.
        QCOMPARE(column(grid, 7).first(), QStringLiteral("2024-03-15 19:00"));

        click(&w, "search");
        QVERIFY(w.searchBox()->isVisible());
        // keyClicks types one key at a time, so the grid filters as the text grows; "B0" leaves
        // only B02.
        QTest::keyClicks(w.searchBox(), QStringLiteral("B0"));
        QCOMPARE(column(grid, 1), QStringList{"B02"});
        // A name search finds both rows of 刘女士's booking.
        w.searchBox()->setText(QStringLiteral("刘"));
        QCOMPARE(column(grid, 1), (QStringList{"A01", "A03"}));
        // Clearing the search brings back the full grid before a row is selected.
        w.searchBox()->clear();

        // A change of the diners through the change window.
        selectTable(grid, QStringLiteral("B02"));
        onModal<TFormydxg>([](TFormydxg *c) {
            QCOMPARE(c->table(), QStringLiteral("B02"));
            c->findChild<QLineEdit *>(QStringLiteral("guests"))->setText(QStringLiteral("9"));
            // Moving the booking to B04 renames its row in the grid.
            c->chooseTable(QStringLiteral("B04"));
            c->confirm();
        });
        click(&w, "change");
        QCOMPARE(t.count(QStringLiteral("select jcrs from ctydgl where ct_th = 'B04'")), qint64(9));
        QCOMPARE(column(grid, 1), (QStringList{"A01", "A03", "B04"}));

        selectTable(grid, QStringLiteral("B04"));
        // The queued true answers yes to the confirmation question.
        t.messages.answers.enqueue(true);
        click(&w, "cancel");
        QCOMPARE(t.messages.texts().last(), QStringLiteral("您确认要删除 B04 预订记录吗?"));
        QCOMPARE(column(grid, 1), (QStringList{"A01", "A03"}));
        QCOMPARE(t.count(QStringLiteral("select count(*) from ctydgl where ct_th = 'B04'")), qint64(0));

        // Puts A03's ct_zt at '3' so that the seating below is refused.
        t.db->exec(QStringLiteral("update ctdw set ct_zt = '3' where ct_th = 'A03'"));
        selectTable(grid, QStringLiteral("A03"));
        t.messages.answers.enqueue(true);
        click(&w, "arrived");
        // Only the last two messages are checked: the question, then the refusal.
        QCOMPARE(t.messages.texts().mid(t.messages.texts().size() - 2),
                 (QStringList{"您确认要客到并开台 A03 吗?", "该餐台还在使用，不能开台。"}));

        selectTable(grid, QStringLiteral("A01"));
        t.messages.answers.enqueue(true);
        QStringList listed;
        onModal<TFormydkd>([&](TFormydkd *o) {
            listed = o->listedTables();
            // Confirming with A03 listed but not ticked seats A01 alone.
            o->confirm();
        });
        click(&w, "arrived");
        QCOMPARE(listed, QStringList{"A03"});
        // A01 becomes '2' while A03 keeps the '3' set above. Both rows of the booking still leave
        // the grid.
        QCOMPARE(t.status(QStringLiteral("A01")), QStringLiteral("2"));
        QCOMPARE(t.status(QStringLiteral("A03")), QStringLiteral("3"));
        QCOMPARE(column(grid, 1), QStringList());
    }

    // A reserved table clicked on the map: the window shows the booking and its other tables;
    // seated with both ticked and ordering asked for, the map orders for the main table.
    void seatFromTheMap()
    {
        BookingTill t;
        // Today's booking covers A01, B02 and A03 at 19:00.
        t.book(QStringLiteral("A01"), {QStringLiteral("B02"), QStringLiteral("A03")}, QStringLiteral("刘女士"), kPhone, t.at(19));
        // The same guest books A01 again a week later; this one must survive the seating.
        t.book(QStringLiteral("A01"), {}, QStringLiteral("刘女士"), kPhone, t.at(19, 7));
        Tqtyyform &w = t.window();
        // Refreshing lets the map show A01 at status '1'.
        w.refreshDisplay();
        QCOMPARE(t.status(QStringLiteral("A01")), QStringLiteral("1"));

        QStringList seen;
        onModal<TFormydkd>([&](TFormydkd *o) {
            QCOMPARE(o->windowTitle(), QStringLiteral("预订开单"));
            // The seven fields are read in this order into seen.
            for (const char *name : {"mainTable", "roomType", "guests", "guestName", "guestPhone", "bookedFor", "bookedAt"})
                seen << o->findChild<QLineEdit *>(QLatin1String(name))->text();
            auto *others = o->findChild<QListWidget *>(QStringLiteral("otherTables"));
            // Every other table of the booking is ticked.
            for (int i = 0; i < others->count(); ++i)
                others->item(i)->setCheckState(Qt::Checked);
            o->findChild<QCheckBox *>(QStringLiteral("thenOrder"))->setChecked(true);
            o->confirm();
        });
        w.clickTable(QStringLiteral("A01"));
        // The last field is when the booking was made, the till's 16:30.
        QCOMPARE(seen, (QStringList{"A01", "大厅", "6", "刘女士", kPhone, "2024-03-15 19:00", "2024-03-15 16:30"}));
        for (const char *table : {"A01", "A03", "B02"})
            QCOMPARE(t.status(QString::fromLatin1(table)), QStringLiteral("2"));
        // Three ktjl rows are linked to A01 through glth, one per seated table.
        QCOMPARE(t.count(QStringLiteral("select count(*) from ktjl where glth = 'A01' and sfgl = :y"), {{"y", true}}), qint64(3));
        // Only next week's booking remains under this phone; today's rows are gone.
        QCOMPARE(t.count(QStringLiteral("select count(*) from ctydgl where lxdh = :dh"), {{"dh", kPhone}}), qint64(1));
        // With thenOrder checked, the map turns to ordering for the main table.
        QCOMPARE(w.mode(), Tqtyyform::Mode::Menu);
        QCOMPARE(w.currentTable(), QStringLiteral("A01"));
    }
};

CY_TEST_MAIN(TestReservationWindows)
#include "tst_reservationwindows.moc"
