// The opening window: what it shows, opening a table alone and with associated tables, input the
// service refuses, and a table another till opened first.

#include "fixtures/testmain.h"
#include "fixtures/till.h"
#include "fixtures/uihelpers.h"

#include "frontdesk/txfkd.h"

#include "core/database.h"
#include "core/switches.h"
#include "widgets/keypad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace cy;
using cy::test::click;

namespace {

// The shared till at dinner time.
struct Till : test::Till
{
    // Opened by operator 001 at a fixed 18:30, so ktsj can be compared exactly with clock.now().
    Till() : test::Till(QStringLiteral("001"), QTime(18, 30)) {}
    // ktjl holds one row per opened table, associated tables included.
    qint64 openRecords() { return count(QStringLiteral("select count(*) from ktjl")); }
};

// Like MemberTill::field: a missing child aborts the run instead of returning null.
template <typename T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Clicks a named button of the window's on-screen keypad with the mouse.
void pressKey(QWidget &w, const char *key)
{
    QTest::mouseClick(child<Keypad>(w, "keypad")->findChild<QPushButton *>(QLatin1String(key)), Qt::LeftButton);
}

// Clicks into the associated-table box and types the table. An accepted table moves to the list
// and empties the box; a refused one stays in the box.
void chooseAssociated(Txfkd &w, const QString &table)
{
    QLineEdit *box = child<QLineEdit>(w, "associatedBox");
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, table);
}

} // namespace

class TestOpening : public QObject
{
    Q_OBJECT

private slots:
    void showsTheTableAndOpensItAlone()
    {
        Till t;
        const qint64 before = t.openRecords();
        Txfkd w(t.ctx, QStringLiteral("B02"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("顾客开单"));
        // B02's room type, guest count, minimum charge and charging standard come from the seeded
        // data.
        QCOMPARE(child<QLineEdit>(w, "mainTable")->text(), QStringLiteral("B02"));
        QCOMPARE(child<QLineEdit>(w, "roomType")->text(), QStringLiteral("包间"));
        QCOMPARE(child<QLineEdit>(w, "guests")->text(), QStringLiteral("10"));
        QCOMPARE(child<QLineEdit>(w, "minimumCharge")->text(), QStringLiteral("500.00"));
        QCOMPARE(child<QLineEdit>(w, "chargingStandard")->text(), QStringLiteral("包间最低消费"));
        QCOMPARE(child<QComboBox>(w, "waiter")->count(), 5);
        QCOMPARE(child<QComboBox>(w, "waiter")->currentText(), QStringLiteral("赵敏"));
        QCOMPARE(child<QPlainTextEdit>(w, "remark")->toPlainText(), QStringLiteral("备注："));
        QVERIFY(!w.thenOrder()); // switch autoclick is off in the demonstration data

        // The keypad types into the guest count first, then into the field that took the focus.
        pressKey(w, "keyClear");
        // Clearing first replaces the 10 with 6 rather than appending to it.
        pressKey(w, "key6");
        // Clicking the minimum charge field moves the keypad's target there.
        QTest::mouseClick(child<QLineEdit>(w, "minimumCharge"), Qt::LeftButton);
        pressKey(w, "keyClear");
        pressKey(w, "key8");
        pressKey(w, "key8");
        pressKey(w, "keyDot");
        pressKey(w, "key5");
        QCOMPARE(child<QLineEdit>(w, "guests")->text(), QStringLiteral("6"));
        QCOMPARE(child<QLineEdit>(w, "minimumCharge")->text(), QStringLiteral("88.5"));
        child<QComboBox>(w, "waiter")->setCurrentText(QStringLiteral("王芳"));
        // The trailing space is trimmed on save, as the check on bz shows.
        child<QPlainTextEdit>(w, "remark")->setPlainText(QStringLiteral("备注：生日 "));
        click(w, "ok");

        QVERIFY(t.messages.shown.isEmpty());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Opened tables read status "2" and idle ones "0", as the later tests also check.
        QCOMPARE(t.status(QStringLiteral("B02")), QStringLiteral("2"));
        QCOMPARE(t.openRecords(), before + 1);
        Rows r = t.db->query(QStringLiteral("select * from ktjl where ct_th = 'B02'"));
        QVERIFY(r.first());
        QCOMPARE(r.text("fw_lx"), QStringLiteral("包间"));
        QCOMPARE(r.text("fwy"), QStringLiteral("王芳"));
        QCOMPARE(r.decimal("zdxf"), *Decimal::parse(QStringLiteral("88.5")));
        QCOMPARE(r.text("jfbz"), QStringLiteral("包间最低消费"));
        QCOMPARE(r.dateTime("ktsj"), t.clock.now());
        QCOMPARE(r.text("bz"), QStringLiteral("备注：生日"));
        // A table opened alone is not associated (sfgl), is the main table of its party (sfzt) and
        // has no glth.
        QCOMPARE(r.toBool(QStringLiteral("sfgl")), false);
        QCOMPARE(r.toBool(QStringLiteral("sfzt")), true);
        QCOMPARE(r.text("glth"), QString());
        QCOMPARE(r.toInt("jcrs"), 6);
    }

    void thenOrderFollowsTheSwitch()
    {
        Till t;
        // The thenOrder box starts from the autoclick switch, and the cashier's tick overrides it.
        cy::test::setSwitch(t.db.db(), QStringLiteral("autoclick"), true);
        Txfkd w(t.ctx, QStringLiteral("A01"));
        QVERIFY(w.thenOrder());
        child<QCheckBox>(w, "thenOrder")->setChecked(false);
        QVERIFY(!w.thenOrder());
    }

    void opensTheTickedAssociatedTables()
    {
        Till t;
        Txfkd w(t.ctx, QStringLiteral("A01"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit *box = child<QLineEdit>(w, "associatedBox");
        chooseAssociated(w, QStringLiteral("A03"));
        QCOMPARE(box->text(), QString());
        chooseAssociated(w, QStringLiteral("a04")); // typed on a keyboard in lower case
        chooseAssociated(w, QStringLiteral("A06"));
        chooseAssociated(w, QStringLiteral("A03")); // chosen twice, listed once
        // Lower case is stored as A04, and the repeated A03 is listed only once.
        QCOMPARE(w.listedTables(), (QStringList{"A03", "A04", "A06"}));
        // Tables that are not idle, and the table itself, stay in the box to be corrected.
        for (const QString &taken : {QStringLiteral("A02"), QStringLiteral("B03"), QStringLiteral("A01")}) {
            box->clear();
            chooseAssociated(w, taken);
            QCOMPARE(box->text(), taken);
        }
        QCOMPARE(w.listedTables(), (QStringList{"A03", "A04", "A06"}));
        // The cashier changes their mind about A06: unticked, it is not opened.
        child<QListWidget>(w, "associatedList")->item(2)->setCheckState(Qt::Unchecked);
        QCOMPARE(w.tickedTables(), (QStringList{"A03", "A04"}));
        click(w, "ok");

        QVERIFY(t.messages.shown.isEmpty());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        for (const char *th : {"A01", "A03", "A04"})
            QCOMPARE(t.status(QLatin1String(th)), QStringLiteral("2"));
        QCOMPARE(t.status(QStringLiteral("A06")), QStringLiteral("0"));
        Rows r = t.db->query(QStringLiteral("select ct_th, fwy, sfgl, sfzt, glth, jcrs from ktjl "
                                            "where ct_th in ('A01', 'A03', 'A04', 'A06') order by ct_th"));
        // Three rows: the main table and the two ticked tables, none for A06.
        QCOMPARE(r.count(), 3);
        // Each associated table keeps its own waiter; the party's guest count is on every row.
        const QList<QStringList> expected = {{"A01", "张丽", "1", "1", "A01", "4"},
                                             {"A03", "李强", "1", "0", "A01", "4"},
                                             {"A04", "赵敏", "1", "0", "A01", "4"}};
        for (const QStringList &e : expected) {
            QVERIFY(r.next());
            const QStringList got = {r.text(0), r.text(1), QString::number(r.toBool(2)), QString::number(r.toBool(3)),
                                     r.text(4), QString::number(r.toInt(5))};
            QCOMPARE(got, e);
        }
    }

    void refusedInputKeepsTheWindowOpen_data()
    {
        QTest::addColumn<QString>("guests");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The guest count is checked before the minimum charge; each row names the field that must
        // end up with the focus.
        QTest::newRow("empty guest count") << "" << "0" << "就餐人数必须是整数。" << "guests";
        QTest::newRow("guest count not a number") << "4人" << "0" << "就餐人数必须是整数。" << "guests";
        QTest::newRow("no guests") << "0" << "0" << "就餐人数必须是 1 到 999 之间的整数。" << "guests";
        QTest::newRow("minimum charge not a number") << "4" << "1.2.3" << "最低消费必须是数字。" << "minimumCharge";
    }
    void refusedInputKeepsTheWindowOpen()
    {
        QFETCH(QString, guests);
        QFETCH(QString, minimum);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Till t;
        const qint64 before = t.openRecords();
        Txfkd w(t.ctx, QStringLiteral("A01"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // An associated table is chosen so the test shows that a refusal opens none of the party.
        chooseAssociated(w, QStringLiteral("A03"));
        child<QLineEdit>(w, "guests")->setText(guests);
        child<QLineEdit>(w, "minimumCharge")->setText(minimum);
        click(w, "ok");

        QCOMPARE(t.messages.texts(), QStringList{message});
        QVERIFY(w.isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(t.openRecords(), before);
        QCOMPARE(t.status(QStringLiteral("A01")), QStringLiteral("0"));
        QCOMPARE(t.status(QStringLiteral("A03")), QStringLiteral("0"));
    }

    // The guest count takes digits only, three at most; a count of 0 is left to the service.
    void guestCountTakesThreeDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        // The validator drops the minus sign, a fourth digit and letters: "-3" gives "3", "1000"
        // gives "100" and "12x" gives "12".
        QTest::newRow("negative") << "-3" << "3";
        QTest::newRow("four digits") << "1000" << "100";
        QTest::newRow("with a letter") << "12x" << "12";
    }
    void guestCountTakesThreeDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        Till t;
        Txfkd w(t.ctx, QStringLiteral("A01"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit *guests = child<QLineEdit>(w, "guests");
        guests->clear();
        QTest::keyClicks(guests, typed);
        QCOMPARE(guests->text(), field);
    }

    void tableOpenedMeanwhileByAnotherTill()
    {
        Till t;
        Txfkd w(t.ctx, QStringLiteral("A01"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A second connection plays the other till and opens A01 after the window has loaded but
        // before ok.
        auto second = t.db.openSecond();
        OpeningRequest r;
        r.table = QStringLiteral("A01");
        r.guests = QStringLiteral("2");
        r.minimumCharge = QStringLiteral("0");
        OpeningService(*second, t.clock, t.session).open(r);
        click(w, "ok");

        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("该餐台已占用，请重新选台。")});
        // The window rejects and closes itself; A01 keeps the other till's single record with 2
        // guests.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!w.isVisible());
        QCOMPARE(Rows::toInt64(t.db->scalar(QStringLiteral("select count(*) from ktjl where ct_th = 'A01'"))), 1);
        QCOMPARE(Rows::toInt64(t.db->scalar(QStringLiteral("select jcrs from ktjl where ct_th = 'A01'"))), 2);
    }

    void associatedTableOpenedMeanwhileIsDropped()
    {
        Till t;
        const qint64 before = t.openRecords();
        Txfkd w(t.ctx, QStringLiteral("A01"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        chooseAssociated(w, QStringLiteral("A03"));
        chooseAssociated(w, QStringLiteral("A04"));
        auto second = t.db.openSecond();
        OpeningRequest r;
        r.table = QStringLiteral("A04");
        r.guests = QStringLiteral("2");
        r.minimumCharge = QStringLiteral("0");
        // The other till takes one of the associated tables between choosing and ok.
        OpeningService(*second, t.clock, t.session).open(r);
        click(w, "ok");

        // Nothing of this party is written; the taken table leaves the list and may not be chosen again.
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("关联餐台 A04：该餐台已占用，请重新选台。")});
        QVERIFY(w.isVisible());
        // The only new row is the other till's A04; neither A01 nor A03 was written.
        QCOMPARE(t.openRecords(), before + 1);
        QCOMPARE(t.status(QStringLiteral("A01")), QStringLiteral("0"));
        // A04 is dropped from the list and, if chosen again, stays in the box as a taken table.
        QCOMPARE(w.listedTables(), QStringList{QStringLiteral("A03")});
        chooseAssociated(w, QStringLiteral("A04"));
        QCOMPARE(child<QLineEdit>(w, "associatedBox")->text(), QStringLiteral("A04"));

        t.messages.clear();
        click(w, "ok");
        QVERIFY(t.messages.shown.isEmpty());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The second ok opens A01 and A03, which together with the other till's A04 makes three
        // new rows.
        QCOMPARE(t.openRecords(), before + 3);
        // A03 is recorded as associated with the main table A01.
        QCOMPARE(Rows::toText(t.db->scalar(QStringLiteral("select glth from ktjl where ct_th = 'A03'"))),
                 QStringLiteral("A01"));
    }
};

CY_TEST_MAIN(TestOpening)
#include "tst_opening.moc"
