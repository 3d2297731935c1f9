// Two tills at the same moment: two connections on two threads run the real front-desk
// operations against one database, round after round. After every round the data keeps every
// business rule (the same check as `cygl check`), every operation reported done is in the
// database, and no refusal shows the engine's raw text.
//
// CYGL_RACE_ROUNDS sets the rounds per pair (a few dozen by default; bench/soak-races runs
// hundreds).

#include "tills.h"

#include "fixtures/kitchenprinters.h"

#include "fixtures/testmain.h"

#include "sales/checkoutservice.h"
#include "sales/dishoperationsservice.h"
#include "sales/kitchenticketservice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"
#include "sales/reservationservice.h"
#include "sales/tablemapservice.h"
#include "sales/tableoperationsservice.h"

#include "core/errors.h"

#include <QTemporaryDir>
#include <QTest>
#include <barrier>
#include <functional>
#include <thread>

using namespace cy;
namespace demo = cy::test::demo;
using cy::test::Job;
using cy::test::Outcome;
using cy::test::rounds;
using cy::test::Tills;

namespace {

Payment cash(const Bill &bill)
{
    Payment p;
    p.settlement = bill.amountDue;
    p.cash = bill.amountDue;
    p.customerName = QStringLiteral("普通客户");
    return p;
}

// The services and checks of the front desk's races.
struct Race : test::Race
{
    OrderingService ordering(Database &d) { return OrderingService(d, f.clock, f.session); }
    CheckoutService checkout(Database &d) { return CheckoutService(d, f.clock, f.session); }
    TableMapService map(Database &d) { return TableMapService(d, f.clock); }
    OpeningService opening(Database &d) { return OpeningService(d, f.clock, f.session); }
    ReservationService bookings(Database &d) { return ReservationService(d, f.clock, f.session); }
    // A booking of these tables for 20:00 by this phone; returns the ID of the first table's row.
    qint64 book(const QStringList &tables, const QString &phone) { return book(db(), tables, phone); }
    qint64 book(Database &d, const QStringList &tables, const QString &phone)
    {
        BookingRequest b{tables.first(), tables.mid(1), QStringLiteral("刘女士"), phone, QStringLiteral("4"),
                         QStringLiteral("标准"), QStringLiteral("晚上"), QDateTime(f.clock.today(), QTime(20, 0)),
                         QDateTime(f.clock.today(), QTime(20, 30))};
        bookings(d).book(b);
        return Rows::toInt64(d.scalar(QStringLiteral("select max(ID) from ctydgl where ct_th = :th"), {{"th", tables.first()}}));
    }
    BookingOpeningRequest seat(qint64 booking, const QStringList &ticked)
    {
        return {booking, QStringLiteral("4"), QStringLiteral("0"), QString(), QString(), QString(), ticked};
    }
    TableOperationsService ops(Database &d) { return TableOperationsService(d, f.clock, f.session); }
    DishOperationsService dishes(Database &d) { return DishOperationsService(d, f.clock, f.session); }

    // The tables empty and idle again, as if cleared.
    void reset(const QStringList &tables)
    {
        db().transaction([&] {
            for (const QString &t : tables) {
                for (const char *rows : {"dcqrjl", "xdjl", "ktjl", "dclsjl"})
                    db().exec(QStringLiteral("delete from %1 where ct_th = :th").arg(QString::fromLatin1(rows)), {{"th", t}});
                db().exec(QStringLiteral("update ctdw set ct_zt = '0' where ct_th = :th"), {{"th", t}});
            }
        });
    }
    // The table opened with one line of rice at this quantity; returns the line.
    qint64 openWithRice(const QString &table, int quantity)
    {
        reset({table});
        if (table != OrderingService::takeout())
            opening(db()).open({table, QStringLiteral("2"), QStringLiteral("0"), QString(), QString(), QString(), {}});
        const qint64 id = ordering(db()).orderDish(table, demo::rice);
        for (int i = 1; i < quantity; ++i)
            ordering(db()).raiseQuantity(id);
        return id;
    }
    Decimal quantityOf(qint64 line)
    {
        return Rows::toDecimal(db().scalar(QStringLiteral("select cd_sl from dcqrjl where ID = :id"), {{"id", line}}));
    }
    Decimal column(qint64 line, const char *name)
    {
        return Rows::toDecimal(
            db().scalar(QStringLiteral("select %1 from dcqrjl where ID = :id").arg(QLatin1String(name)), {{"id", line}}));
    }
    QString mainOf(const QString &table)
    {
        return Rows::toText(db().scalar(QStringLiteral("select glth from ktjl where ct_th = :th and sfgl = true"), {{"th", table}}));
    }
    // Members whose main table's record is not the head of a group.
    qint64 strayMembers()
    {
        return count(QStringLiteral("select count(*) from ktjl m where m.sfgl = true and m.sfzt = false and not exists "
                                    "(select 1 from ktjl h where h.ct_th = m.glth and h.sfgl = true and h.sfzt = true "
                                    "and h.glth = m.glth)"));
    }
    Decimal billedQuantity(const QString &bill)
    {
        return Rows::toDecimal(db().scalar(QStringLiteral("select sum(jf_sl) from xfjl where jzid = :id"), {{"id", bill}}));
    }
};

} // namespace

class TestRaces : public QObject
{
    Q_OBJECT

private slots:
    // A quantity change and the settlement of the same table: the bill never carries a quantity
    // other than the one left on the line, and a change reported done is never lost.
    void quantityChangeAndSettlement_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("step");
        QTest::newRow("raise") << 1 << 1;
        QTest::newRow("lower") << 2 << -1;
    }
    void quantityChangeAndSettlement()
    {
        QFETCH(int, start);
        QFETCH(int, step);
        Race r;
        const QString table = demo::idle::A03;
        for (int i = 0; i < rounds(); ++i) {
            const qint64 line = r.openWithRice(table, start);
            const Bill bill = r.checkout(r.db()).prepare(table);
            auto [settle, change] = r.tills.run(
                [&](Database &d, Outcome &o) { o.bill = r.checkout(d).settle(bill, cash(bill)).billNumber; },
                [&](Database &d, Outcome &) {
                    if (step > 0)
                        r.ordering(d).raiseQuantity(line);
                    else
                        r.ordering(d).lowerQuantity(line);
                });
            CHECK_ROUND(r, settle, change);
            QVERIFY2(settle.done != change.done, qPrintable(settle.refusal + change.refusal));
            if (settle.done)
                QCOMPARE(r.billedQuantity(settle.bill), Decimal(start));
            else
                QCOMPARE(r.quantityOf(line), Decimal(start + step));
        }
    }

    // Cancelling a table (pop-up 退台, the cashier saw no lines) while another till orders for it
    // or opens it: the order or opening either comes first and the cancel is refused, or comes
    // after and finds an idle table; nobody inherits a line.
    void cancelAndOrder()
    {
        Race r;
        const QString table = demo::idle::A04;
        for (int i = 0; i < rounds(); ++i) {
            r.reset({table});
            r.opening(r.db()).open({table, QStringLiteral("2"), QStringLiteral("0"), QString(), QString(), QString(), {}});
            auto [cancel, order] = r.tills.run([&](Database &d, Outcome &) { r.map(d).cancelTable(table, 0); },
                                               [&](Database &d, Outcome &o) { o.id = r.ordering(d).orderDish(table, demo::rice); });
            CHECK_ROUND(r, cancel, order);
            QVERIFY2(order.done, qPrintable(order.refusal));
            QCOMPARE(r.count(QStringLiteral("select count(*) from dcqrjl where ID = :id"), {{"id", order.id}}), qint64(1));
            QCOMPARE(r.f.status(table), QStringLiteral("3"));
            if (!cancel.done)
                QCOMPARE(cancel.refusal, QStringLiteral("该餐台刚刚点了菜，请重新退台。"));
        }
    }

    void cancelAndOpen()
    {
        Race r;
        const QString table = demo::idle::A06;
        for (int i = 0; i < rounds(); ++i) {
            r.reset({table});
            r.opening(r.db()).open({table, QStringLiteral("2"), QStringLiteral("0"), QString(), QString(), QString(), {}});
            auto [cancel, open] = r.tills.run(
                [&](Database &d, Outcome &) { r.map(d).cancelTable(table, 0); },
                [&](Database &d, Outcome &) {
                    r.opening(d).open({table, QStringLiteral("5"), QStringLiteral("0"), QString(), QString(), QString(), {}});
                });
            CHECK_ROUND(r, cancel, open);
            QVERIFY2(cancel.done, qPrintable(cancel.refusal));
            if (open.done) {
                QCOMPARE(r.f.status(table), QStringLiteral("2"));
                QCOMPARE(r.count(QStringLiteral("select jcrs from ktjl where ct_th = :th"), {{"th", table}}), qint64(5));
            } else {
                QCOMPARE(open.refusal, QStringLiteral("该餐台已占用，请重新选台。"));
                QCOMPARE(r.f.status(table), QStringLiteral("0"));
            }
        }
    }

    // A takeout order while takeout is settled: the order is on the bill it was settled with or
    // on a takeout still open, never deleted unbilled or left without its open record.
    void takeoutOrderAndSettlement()
    {
        Race r;
        const QString takeout = OrderingService::takeout();
        for (int i = 0; i < rounds(); ++i) {
            r.openWithRice(takeout, 1);
            const Bill bill = r.checkout(r.db()).prepare(takeout);
            auto [settle, order] = r.tills.run(
                [&](Database &d, Outcome &o) { o.bill = r.checkout(d).settle(bill, cash(bill)).billNumber; },
                [&](Database &d, Outcome &o) { o.id = r.ordering(d).orderDish(takeout, demo::rice); });
            CHECK_ROUND(r, settle, order);
            QVERIFY2(order.done, qPrintable(order.refusal));
            QCOMPARE(r.count(QStringLiteral("select count(*) from dcqrjl where ID = :id"), {{"id", order.id}}), qint64(1));
            QCOMPARE(r.count(QStringLiteral("select count(*) from ktjl where ct_th = :th"), {{"th", takeout}}), qint64(1));
            if (settle.done)
                QCOMPARE(r.count(QStringLiteral("select count(*) from xfjl where jzid = :id"), {{"id", settle.bill}}), qint64(1));
            else
                QVERIFY2(settle.refusal.contains(QStringLiteral("请重新打开结账")), qPrintable(settle.refusal));
        }
    }

    // Two tills open overlapping groups in opposite order (A with B, B with A): one opens, the
    // other is told the table is taken; nobody waits for a deadlock or reads the engine's text.
    void overlappingGroups()
    {
        Race r;
        const QString x = demo::idle::C04, y = demo::idle::C05;
        for (int i = 0; i < rounds(); ++i) {
            r.reset({x, y});
            auto open = [&](const QString &main, const QString &other) {
                return [&r, main, other](Database &d, Outcome &) {
                    r.opening(d).open({main, QStringLiteral("4"), QStringLiteral("0"), QString(), QString(), QString(), {other}});
                };
            };
            auto [a, b] = r.tills.run(open(x, y), open(y, x));
            CHECK_ROUND(r, a, b);
            QVERIFY2(a.done != b.done, qPrintable(a.refusal + b.refusal));
            const QString refusal = a.done ? b.refusal : a.refusal;
            QVERIFY2(refusal.contains(QStringLiteral("该餐台已占用，请重新选台。")), qPrintable(refusal));
            QCOMPARE(r.count(QStringLiteral("select count(*) from ktjl where glth = :m"), {{"m", a.done ? x : y}}), qint64(2));
        }
    }

    // An order for a settled table while another till clears it: refused as settled, or taken
    // as the first dish of the idle table; never "该餐台不存在".
    void orderAndClear()
    {
        Race r;
        const QString table = demo::idle::A07;
        for (int i = 0; i < rounds(); ++i) {
            r.reset({table});
            r.db().exec(QStringLiteral("update ctdw set ct_zt = '4' where ct_th = :th"), {{"th", table}});
            auto [clear, order] = r.tills.run([&](Database &d, Outcome &) { QVERIFY(r.map(d).clearTable(table)); },
                                              [&](Database &d, Outcome &o) { o.id = r.ordering(d).orderDish(table, demo::rice); });
            CHECK_ROUND(r, clear, order);
            QVERIFY(clear.done);
            if (order.done)
                QCOMPARE(r.f.status(table), QStringLiteral("3"));
            else
                QCOMPARE(order.refusal, QStringLiteral("该餐台已结账，请重新选台。"));
        }
    }

    // Two tills press "下 单" for one table: every line is printed exactly once, and the till
    // that finds nothing left says so.
    void placingOneTableTwice()
    {
        Race r;
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("dyj.ini"));
        BillSettings paper;
        paper.paper = QStringLiteral("58");
        QVERIFY(paper.write(ini));
        cy::test::KitchenPrinters printers;
        const QString table = demo::idle::A07;
        for (int i = 0; i < rounds(); ++i) {
            r.openWithRice(table, 1);
            for (const char *dish : {"0007", "0035", "0001"})
                r.ordering(r.db()).orderDish(table, QString::fromLatin1(dish));
            printers.reset();
            auto place = [&](Database &d, Outcome &) {
                KitchenTicketService(d, r.f.clock, r.f.session, ini, printers.devices()).place(table);
            };
            auto [p1, p2] = r.tills.run(place, place);
            CHECK_ROUND(r, p1, p2);
            QVERIFY(p1.done != p2.done);
            QCOMPARE(p1.done ? p2.refusal : p1.refusal, QStringLiteral("该台菜单已下单打印。"));
            QStringList printed;
            for (const RecordedDocument &d : printers.printed())
                printed += cy::test::KitchenPrinters::dishes(d);
            printed.sort();
            QCOMPARE(printed, (QStringList{"宫保鸡丁", "拍黄瓜", "米饭", "青岛啤酒"}));
            QCOMPARE(r.count(QStringLiteral("select count(*) from dcqrjl where ct_th = :th and sfxd = false"), {{"th", table}}),
                     qint64(0));
            QCOMPARE(r.count(QStringLiteral("select count(*) from xdfsjl")), qint64(0));
        }
    }

    // 退 台 (the button) on a group while another till orders for a member table: the cancel drops
    // exactly the lines it asked about or refuses; a dish reported ordered is never dropped unseen,
    // and an order for a member the cancel came first to is refused, never opens the table again.
    void dropOrderAndOrderOnAMember()
    {
        Race r;
        const QString main = demo::idle::C04, member = demo::idle::C05;
        for (int i = 0; i < rounds(); ++i) {
            r.openWithRice(main, 1);
            r.openWithRice(member, 2);
            r.ops(r.db()).merge(main, {member});
            const QList<OrderLine> asked = r.ops(r.db()).cancelLines(main);
            const OrderingService::Seen seen{TableMapService::openRecordOf(r.db(), member)};
            auto [drop, order] = r.tills.run([&](Database &d, Outcome &) { r.ops(d).cancel(main, asked); },
                                             [&](Database &d, Outcome &o) { o.id = r.ordering(d).orderDish(member, demo::rice, seen); });
            CHECK_ROUND(r, drop, order);
            QVERIFY2(drop.done != order.done, qPrintable(drop.refusal + order.refusal));
            if (order.done) {
                QCOMPARE(drop.refusal, QStringLiteral("该餐台刚刚点了菜，请重新退台。"));
                QCOMPARE(r.count(QStringLiteral("select count(*) from dcqrjl where ID = :id and ct_th = :th"),
                                 {{"id", order.id}, {"th", member}}),
                         qint64(1));
                QCOMPARE(r.f.status(member), QStringLiteral("3"));
                QCOMPARE(r.mainOf(member), main);
            } else {
                QCOMPARE(order.refusal, QStringLiteral("该餐台已经空闲，请重新选台。"));
                for (const QString &t : {main, member}) {
                    QCOMPARE(r.f.status(t), QStringLiteral("0"));
                    QCOMPARE(r.count(QStringLiteral("select count(*) from dcqrjl where ct_th = :th"), {{"th", t}}), qint64(0));
                }
            }
            r.reset({main, member});
        }
    }

    // 换 台 while another till, which saw the table open, orders for it: the order comes first and
    // moves with the table, or is refused naming the new table; the old table is never reopened.
    void changeAndOrder()
    {
        Race r;
        const QString source = demo::idle::A03, target = demo::idle::A06;
        for (int i = 0; i < rounds(); ++i) {
            r.reset({target});
            r.openWithRice(source, 1);
            const OrderingService::Seen seen{TableMapService::openRecordOf(r.db(), source)};
            auto [change, order] = r.tills.run(
                [&](Database &d, Outcome &) { r.ops(d).change(source, target, QStringLiteral("3")); },
                [&](Database &d, Outcome &o) { o.id = r.ordering(d).orderDish(source, demo::rice, seen); });
            CHECK_ROUND(r, change, order);
            QVERIFY2(change.done, qPrintable(change.refusal));
            QCOMPARE(r.f.status(source), QStringLiteral("0"));
            QCOMPARE(r.count(QStringLiteral("select count(*) from ktjl where ct_th = :th"), {{"th", source}}), qint64(0));
            if (order.done)
                QCOMPARE(r.count(QStringLiteral("select count(*) from dcqrjl where ID = :id and ct_th = :th"),
                                 {{"id", order.id}, {"th", target}}),
                         qint64(1));
            else
                QCOMPARE(order.refusal, QStringLiteral("该餐台的客人已换到 A06，请重新选台。"));
            r.reset({source, target});
        }
    }

    // 换 台 while another till settles the table: one of them wins; a settlement after the move is
    // told where the guests went, never "already settled".
    void changeAndSettle()
    {
        Race r;
        const QString source = demo::idle::A03, target = demo::idle::A06;
        for (int i = 0; i < rounds(); ++i) {
            r.reset({target});
            r.openWithRice(source, 2);
            const Bill bill = r.checkout(r.db()).prepare(source);
            auto [settle, change] = r.tills.run(
                [&](Database &d, Outcome &o) { o.bill = r.checkout(d).settle(bill, cash(bill)).billNumber; },
                [&](Database &d, Outcome &) { r.ops(d).change(source, target, QStringLiteral("3")); });
            CHECK_ROUND(r, settle, change);
            QVERIFY2(settle.done != change.done, qPrintable(settle.refusal + change.refusal));
            if (settle.done) {
                QCOMPARE(change.refusal, QStringLiteral("餐台 A03 的状态已经改变，请重新选择。"));
                QCOMPARE(r.f.status(target), QStringLiteral("0"));
            } else {
                QCOMPARE(settle.refusal, QStringLiteral("该餐台的客人已换到 A06，请到新餐台结账。"));
                QCOMPARE(r.f.status(target), QStringLiteral("3"));
                QCOMPARE(r.count(QStringLiteral("select count(*) from dcqrjl where ct_th = :th"), {{"th", target}}), qint64(1));
            }
            r.reset({source, target});
        }
    }

    // Two tables changed to one idle target: one moves, the other is told the target is taken and
    // keeps its lines.
    void twoChangesToOneTarget()
    {
        Race r;
        const QString a = demo::idle::A03, b = demo::idle::A04, target = demo::idle::A06;
        for (int i = 0; i < rounds(); ++i) {
            r.reset({target});
            const qint64 la = r.openWithRice(a, 1), lb = r.openWithRice(b, 2);
            auto change = [&](const QString &source) {
                return [&r, source, target](Database &d, Outcome &) { r.ops(d).change(source, target, QStringLiteral("3")); };
            };
            auto [ca, cb] = r.tills.run(change(a), change(b));
            CHECK_ROUND(r, ca, cb);
            QVERIFY2(ca.done != cb.done, qPrintable(ca.refusal + cb.refusal));
            QCOMPARE(ca.done ? cb.refusal : ca.refusal, QStringLiteral("您选择的台号正在使用，请选空台。"));
            const QString loser = ca.done ? b : a;
            QCOMPARE(r.f.status(loser), QStringLiteral("3"));
            QCOMPARE(r.count(QStringLiteral("select count(*) from dcqrjl where ct_th = :th"), {{"th", target}}), qint64(1));
            QCOMPARE(r.count(QStringLiteral("select count(*) from dcqrjl where ID = :id and ct_th = :th"),
                             {{"id", ca.done ? lb : la}, {"th", loser}}),
                     qint64(1));
            r.reset({target});
        }
    }

    // A line transferred to a table another till settles at that moment: it lands on the open
    // table and the settlement is refused, or it stays where it was; never on a settled table.
    void transferToATableBeingSettled()
    {
        Race r;
        const QString source = demo::idle::A03, target = demo::idle::A04;
        for (int i = 0; i < rounds(); ++i) {
            const qint64 line = r.openWithRice(source, 1);
            r.openWithRice(target, 2);
            const Bill bill = r.checkout(r.db()).prepare(target);
            auto [settle, transfer] = r.tills.run(
                [&](Database &d, Outcome &o) { o.bill = r.checkout(d).settle(bill, cash(bill)).billNumber; },
                [&](Database &d, Outcome &) { r.ops(d).transfer(line, source, target); });
            CHECK_ROUND(r, settle, transfer);
            QVERIFY2(settle.done != transfer.done, qPrintable(settle.refusal + transfer.refusal));
            if (settle.done) {
                QCOMPARE(transfer.refusal, QStringLiteral("您选择的台号还没有上台，请重新选择。"));
                QCOMPARE(r.count(QStringLiteral("select count(*) from dcqrjl where ID = :id and ct_th = :th"),
                                 {{"id", line}, {"th", source}}),
                         qint64(1));
            } else {
                QVERIFY2(settle.refusal.contains(QStringLiteral("请重新打开结账")), qPrintable(settle.refusal));
            }
            QCOMPARE(r.count(QStringLiteral("select count(*) from dcqrjl d join ctdw c on c.ct_th = d.ct_th where c.ct_zt = '4'")),
                     qint64(0));
        }
    }

    // Two tills join the same table to two groups: one group wins, the other is told and nothing
    // of its merge stays.
    void oneTableMergedTwice()
    {
        Race r;
        const QString x = demo::idle::C04, y = demo::idle::C05, z = demo::idle::C06;
        for (int i = 0; i < rounds(); ++i) {
            for (const QString &t : {x, y, z})
                r.openWithRice(t, 1);
            auto merge = [&](const QString &into) {
                return [&r, into, z](Database &d, Outcome &) { r.ops(d).merge(into, {z}); };
            };
            auto [mx, my] = r.tills.run(merge(x), merge(y));
            CHECK_ROUND(r, mx, my);
            QVERIFY2(mx.done != my.done, qPrintable(mx.refusal + my.refusal));
            QCOMPARE(mx.done ? my.refusal : mx.refusal, QStringLiteral("餐台 C06 的状态已经改变，请重新选择。"));
            QCOMPARE(r.mainOf(z), mx.done ? x : y);
            QCOMPARE(r.mainOf(mx.done ? y : x), QString()); // the loser did not become a group of one
            QCOMPARE(r.strayMembers(), qint64(0));
        }
    }

    // Splitting a group's last member while another till merges a table into it: whatever the
    // order, no member is left pointing at a main table that is no longer a group.
    void splitAndMerge()
    {
        Race r;
        const QString main = demo::idle::C04, member = demo::idle::C05, joining = demo::idle::C06;
        for (int i = 0; i < rounds(); ++i) {
            for (const QString &t : {main, member, joining})
                r.openWithRice(t, 1);
            r.ops(r.db()).merge(main, {member});
            auto [split, merge] = r.tills.run([&](Database &d, Outcome &) { r.ops(d).split(main, {member}); },
                                              [&](Database &d, Outcome &) { r.ops(d).merge(main, {joining}); });
            CHECK_ROUND(r, split, merge);
            QVERIFY2(split.done && merge.done, qPrintable(split.refusal + merge.refusal));
            QCOMPARE(r.mainOf(member), QString());
            QCOMPARE(r.mainOf(joining), main);
            QCOMPARE(r.mainOf(main), main);
            QCOMPARE(r.strayMembers(), qint64(0));
        }
    }

    // A return and a price change of one line at once: both count, or the price change (made
    // against the quantity it showed) is refused; never a lost change.
    void returnAndPriceChange()
    {
        Race r;
        const QString table = demo::idle::A03;
        for (int i = 0; i < rounds(); ++i) {
            const qint64 line = r.openWithRice(table, 3);
            r.db().exec(QStringLiteral("delete from gktcjl"));
            auto [ret, price] = r.tills.run(
                [&](Database &d, Outcome &) { r.dishes(d).returnDish(line, QStringLiteral("1"), QStringLiteral("点错了")); },
                [&](Database &d, Outcome &) {
                    r.dishes(d).reprice(line, QStringLiteral("3"), QStringLiteral("3"), Decimal(2), Decimal(3));
                });
            CHECK_ROUND(r, ret, price);
            QVERIFY2(ret.done, qPrintable(ret.refusal));
            QCOMPARE(r.column(line, "cd_sl"), Decimal(2));
            QCOMPARE(r.column(line, "tc_sl"), Decimal(1));
            QCOMPARE(r.count(QStringLiteral("select count(*) from gktcjl")), qint64(1));
            if (price.done) {
                QCOMPARE(r.column(line, "cd_jg"), Decimal(3));
                QCOMPARE(r.column(line, "hj"), Decimal(6));
            } else {
                QCOMPARE(price.refusal, QStringLiteral("该点菜记录已经改变，请重新选择。"));
                QCOMPARE(r.column(line, "hj"), Decimal(4));
            }
        }
    }

    // A gift within a ceiling of 4.00 while another till raises the quantity from 2 to 3 bowls:
    // either the gift came first and the gift may not grow past the ceiling, or the raise came
    // first and 6.00 is too much to give away. Never a gift of 3 bowls.
    void giftAndRaise()
    {
        Race r;
        r.db().exec(QStringLiteral("update yhb set zssx = :c where BH = '001'"), {{"c", QVariant::fromValue(Decimal(4))}});
        const QString table = demo::idle::A03;
        const QString overCap = QStringLiteral("你赠送的金额超出权限，请重新录入。");
        for (int i = 0; i < rounds(); ++i) {
            const qint64 line = r.openWithRice(table, 2);
            auto [gift, raise] = r.tills.run([&](Database &d, Outcome &) { r.dishes(d).giveAway(line); },
                                             [&](Database &d, Outcome &) { r.ordering(d).raiseQuantity(line); });
            CHECK_ROUND(r, gift, raise);
            QVERIFY(gift.done != raise.done);
            if (gift.done) {
                QCOMPARE(raise.refusal, overCap);
                QCOMPARE(r.column(line, "cd_sl"), Decimal(2));
                QCOMPARE(r.column(line, "hj"), Decimal());
            } else {
                QCOMPARE(gift.refusal, overCap);
                QCOMPARE(r.column(line, "cd_sl"), Decimal(3));
                QCOMPARE(r.column(line, "hj"), Decimal(6));
            }
        }
    }

    // A merge committed while another till has the checkout of the table open: the settlement is
    // refused as a changed bill, or it came first and the merge finds the table settled.
    void mergeWhileCheckoutIsOpen()
    {
        Race r;
        const QString table = demo::idle::A03, other = demo::idle::A04;
        for (int i = 0; i < rounds(); ++i) {
            r.openWithRice(table, 1);
            r.openWithRice(other, 1);
            const Bill bill = r.checkout(r.db()).prepare(table);
            auto [settle, merge] = r.tills.run(
                [&](Database &d, Outcome &o) { o.bill = r.checkout(d).settle(bill, cash(bill)).billNumber; },
                [&](Database &d, Outcome &) { r.ops(d).merge(table, {other}); });
            CHECK_ROUND(r, settle, merge);
            QVERIFY2(settle.done != merge.done, qPrintable(settle.refusal + merge.refusal));
            if (settle.done) {
                QCOMPARE(merge.refusal, QStringLiteral("该餐台还未开单，不能并台。"));
                QCOMPARE(r.billedQuantity(settle.bill), Decimal(1));
            } else {
                QVERIFY2(settle.refusal.contains(QStringLiteral("请重新打开结账")), qPrintable(settle.refusal));
            }
            r.reset({table, other});
        }
    }

    // The pairs that share one operation: exactly one settlement, one opening; two orders both
    // land; two settlements of different tables draw different numbers; a card charged by two
    // tills never goes below zero and loses exactly what was charged.
    void sameOperationTwice()
    {
        Race r;
        for (int i = 0; i < rounds(); ++i) {
            // settle / settle
            r.openWithRice(demo::idle::A08, 2);
            const Bill bill = r.checkout(r.db()).prepare(demo::idle::A08);
            auto settle = [&](Database &d, Outcome &o) { o.bill = r.checkout(d).settle(bill, cash(bill)).billNumber; };
            auto [s1, s2] = r.tills.run(settle, settle);
            CHECK_ROUND(r, s1, s2);
            QVERIFY(s1.done != s2.done);
            QCOMPARE(s1.done ? s2.refusal : s1.refusal, QStringLiteral("餐台 A08 已经结账，不能重复结账。"));

            // open / open
            r.reset({demo::idle::A09});
            auto open = [&](Database &d, Outcome &) {
                r.opening(d).open({demo::idle::A09, QStringLiteral("2"), QStringLiteral("0"), QString(), QString(), QString(), {}});
            };
            auto [o1, o2] = r.tills.run(open, open);
            CHECK_ROUND(r, o1, o2);
            QVERIFY(o1.done != o2.done);

            // order / order
            r.openWithRice(demo::idle::A10, 1);
            auto order = [&](Database &d, Outcome &o) { o.id = r.ordering(d).orderDish(demo::idle::A10, demo::rice); };
            auto [d1, d2] = r.tills.run(order, order);
            CHECK_ROUND(r, d1, d2);
            QVERIFY(d1.done && d2.done);
            QCOMPARE(r.count(QStringLiteral("select count(*) from dcqrjl where ct_th = 'A10'")), qint64(3));

            // two tables settled at once, both paying 30 of a card holding 50
            r.db().exec(QStringLiteral("update hyzl set hy_kje = :v where hy_bh = :bh"), {{"v", QVariant::fromValue(Decimal(50))}, {"bh", demo::member}});
            auto byCard = [&](const QString &table) {
                const qint64 line = r.openWithRice(table, 15); // 15 bowls at 2.00
                Q_UNUSED(line);
                const Bill b = r.checkout(r.db()).prepare(table);
                Payment p = cash(b);
                p.joint = true;
                p.member = true;
                p.memberNumber = demo::member;
                p.memberBalance = Decimal(50);
                p.storedValue = b.amountDue;
                p.cash = Decimal();
                return [&r, b, p](Database &d, Outcome &o) { o.bill = r.checkout(d).settle(b, p).billNumber; };
            };
            auto [c1, c2] = r.tills.run(byCard(QStringLiteral("A11")), byCard(QStringLiteral("A12")));
            CHECK_ROUND(r, c1, c2);
            QVERIFY(c1.done != c2.done);
            QCOMPARE(Rows::toDecimal(r.db().scalar(QStringLiteral("select hy_kje from hyzl where hy_bh = :bh"), {{"bh", demo::member}})), Decimal(20));
            QCOMPARE(c1.done ? c2.refusal : c1.refusal, QStringLiteral("储值卡结算金额不能大于实际储值金额，请重新录入。"));
        }
    }

    // "客到" on one booking at two tills: one seats the guests, the other is told; the tables are
    // opened once, as one group.
    void seatOneBookingTwice()
    {
        Race r;
        const QStringList tables = {demo::idle::A07, demo::idle::A08};
        for (int i = 0; i < rounds(); ++i) {
            r.reset(tables);
            r.db().exec(QStringLiteral("delete from ctydgl"));
            const qint64 id = r.book(tables, QStringLiteral("13900000001"));
            auto [a, b] = r.tills.run([&](Database &d, Outcome &) { r.bookings(d).openFromBooking(r.seat(id, {tables[1]})); },
                                      [&](Database &d, Outcome &) { r.bookings(d).openFromBooking(r.seat(id, {tables[1]})); });
            CHECK_ROUND(r, a, b);
            QVERIFY2(a.done != b.done, qPrintable(a.refusal + b.refusal));
            const QString told = a.done ? b.refusal : a.refusal;
            QVERIFY2(told == QStringLiteral("该预订记录已不存在。") || told == QStringLiteral("该餐台还在使用，不能开台。"),
                     qPrintable(told));
            QCOMPARE(r.count(QStringLiteral("select count(*) from ktjl where ct_th in ('A07', 'A08')")), qint64(2));
            QCOMPARE(r.count(QStringLiteral("select count(*) from ctydgl")), qint64(0));
        }
    }

    // Seating a booking while another till opens the booked table for walk-in guests: one of
    // them has the table, the other is refused with nothing written.
    void seatBookingAndWalkIn()
    {
        Race r;
        const QString table = demo::idle::A09;
        for (int i = 0; i < rounds(); ++i) {
            r.reset({table});
            r.db().exec(QStringLiteral("delete from ctydgl"));
            const qint64 id = r.book({table}, QStringLiteral("13900000002"));
            auto [seat, walkIn] = r.tills.run(
                [&](Database &d, Outcome &) { r.bookings(d).openFromBooking(r.seat(id, {})); },
                [&](Database &d, Outcome &) {
                    r.opening(d).open({table, QStringLiteral("2"), QStringLiteral("0"), QString(), QString(), QString(), {}});
                });
            CHECK_ROUND(r, seat, walkIn);
            QVERIFY2(seat.done != walkIn.done, qPrintable(seat.refusal + walkIn.refusal));
            QCOMPARE(r.count(QStringLiteral("select count(*) from ktjl where ct_th = :th"), {{"th", table}}), qint64(1));
            QCOMPARE(r.count(QStringLiteral("select jcrs from ktjl where ct_th = :th"), {{"th", table}}), seat.done ? qint64(4) : qint64(2));
            QCOMPARE(r.count(QStringLiteral("select count(*) from ctydgl")), seat.done ? qint64(0) : qint64(1));
            if (!seat.done)
                QCOMPARE(seat.refusal, QStringLiteral("该餐台还在使用，不能开台。"));
        }
    }

    // Two bookings by one new phone at once: one customer row that counts both.
    void twoBookingsOfANewCustomer()
    {
        Race r;
        for (int i = 0; i < rounds(); ++i) {
            const QString phone = QStringLiteral("1360000%1").arg(i, 4, 10, QLatin1Char('0'));
            auto [a, b] = r.tills.run([&](Database &d, Outcome &) { r.book(d, {demo::idle::A10}, phone); },
                                      [&](Database &d, Outcome &) { r.book(d, {QStringLiteral("A11")}, phone); });
            CHECK_ROUND(r, a, b);
            QVERIFY2(a.done && b.done, qPrintable(a.refusal + b.refusal));
            QCOMPARE(r.count(QStringLiteral("select count(*) from khydjl where lxdh = :dh"), {{"dh", phone}}), qint64(1));
            QCOMPARE(r.count(QStringLiteral("select ydcs from khydjl where lxdh = :dh"), {{"dh", phone}}), qint64(2));
        }
    }
};

CY_TEST_MAIN(TestRaces)
#include "tst_races.moc"
