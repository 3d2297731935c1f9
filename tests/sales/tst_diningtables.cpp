// The owner of the dining tables' states and groups: a state changes only from the states the
// caller names, one till at a time; a state's stored code and back; a key is always bound.

#include "fixtures/floor.h"
#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "sales/diningtables.h"

#include "core/errors.h"

#include <QTest>

using namespace cy;
using namespace cy::test;

Q_DECLARE_METATYPE(cy::TableState)

class TestDiningTables : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a stored code with its state. The first five cover the known states; the last
    // three must all read as Unknown. "00" has valid digits, so the whole string has to match a
    // code rather than being read as the number 0, which would give Idle.
    void codes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<TableState>("state");
        QTest::newRow("idle") << "0" << TableState::Idle;
        QTest::newRow("reserved") << "1" << TableState::Reserved;
        QTest::newRow("occupied") << "2" << TableState::Occupied;
        QTest::newRow("ordering") << "3" << TableState::Ordering;
        QTest::newRow("settled") << "4" << TableState::Settled;
        QTest::newRow("none") << "" << TableState::Unknown;
        QTest::newRow("past the five") << "5" << TableState::Unknown;
        QTest::newRow("two digits") << "00" << TableState::Unknown;
    }
    void codes()
    {
        QFETCH(QString, code);
        QFETCH(TableState, state);
        QCOMPARE(tableState(code), state);
        // In the other direction, a known state gives back exactly its row's code. Unknown gives a
        // null QString rather than "", "5" or "00", so an unknown code never survives a round
        // trip.
        QCOMPARE(tableStateCode(state), state == TableState::Unknown ? QString() : code);
    }

    // claim(table, from, to) moves the table to the new state only when its current state is one
    // of those listed in from. It returns whether it did. On the demo floor A02 starts in Ordering
    // and A03 starts Idle.
    void claimOnlyFromNamedStates()
    {
        Floor f;
        DiningTables tables(f.db.db());
        // A02 is in Ordering, which is one of the named states, so it moves to Settled.
        QVERIFY(tables.claim(demo::A02.number, {TableState::Ordering}, TableState::Settled));
        QCOMPARE(tables.state(demo::A02.number), TableState::Settled);
        QCOMPARE(tables.state(demo::idle::A03), TableState::Idle); // only the named table

        // A03 is Idle, which is not in the list, so the claim returns false and the state is left
        // as it was.
        QVERIFY(!tables.claim(demo::idle::A03, {TableState::Occupied, TableState::Ordering}, TableState::Settled));
        QCOMPARE(tables.state(demo::idle::A03), TableState::Idle);
        // An empty list matches no state, so a claim with it never succeeds, even on an idle
        // table.
        QVERIFY(!tables.claim(demo::idle::A03, {}, TableState::Occupied));
        // A number that is not in the table list is refused and then reads as Unknown, without
        // throwing.
        QVERIFY(!tables.claim(QStringLiteral("Z99"), {TableState::Idle}, TableState::Occupied));
        QCOMPARE(tables.state(QStringLiteral("Z99")), TableState::Unknown);
        // The number with quote text appended reads as Unknown, like any absent number. Had the
        // text been spliced into the query, the added condition would have matched rows.
        QCOMPARE(tables.state(demo::idle::A03 + QStringLiteral("' or '1'='1")), TableState::Unknown);

        // Two tills open the same idle table: only the first gets it.
        auto second = f.db.openSecond();
        // other runs over a second connection from openSecond and stands for another till on the
        // same database.
        DiningTables other(*second);
        // The first till claims A03 from Idle. The second names the same from-states but now finds
        // Occupied and is refused. Reading Occupied through the second connection shows the first
        // claim was already visible outside its own connection.
        QVERIFY(tables.claim(demo::idle::A03, {TableState::Idle, TableState::Reserved}, TableState::Occupied));
        QVERIFY(!other.claim(demo::idle::A03, {TableState::Idle, TableState::Reserved}, TableState::Occupied));
        QCOMPARE(other.state(demo::idle::A03), TableState::Occupied);

        {
            // With a statement made to fail, claim throws DbError instead of returning false, so a
            // database failure is never taken for a refused claim. The block ends this
            // FailStatement before the next one is set.
            FailStatement fail(f.db.db(), 1);
            QVERIFY_THROWS_EXCEPTION(DbError, tables.claim(demo::idle::A03, {TableState::Occupied}, TableState::Idle));
        }
        FailStatement fail(f.db.db(), 1);
        // state() also throws on a failed statement, unlike an absent table, which quietly gives
        // Unknown.
        QVERIFY_THROWS_EXCEPTION(DbError, tables.state(demo::idle::A03));
    }
};

CY_TEST_MAIN(TestDiningTables)
#include "tst_diningtables.moc"
