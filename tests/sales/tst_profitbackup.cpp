// The month-end profit and the backup copy of the database.

#include "fixtures/testmain.h"
#include "salesfixture.h"

#include "sales/databasebackup.h"
#include "sales/profitposting.h"

#include "core/apppaths.h"
#include "core/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::Seed;

namespace {

// Wraps a decimal written as text, such as "600.00", in a QVariant so it binds as a money
// parameter.
QVariant money(const char *text)
{
    return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(text)));
}

// Inserts one settled bill into jzjl dated at 20:00 on the given day, with cash in ssje and bank
// card in js_yhk; the other card columns are zero and lch reuses the bill ID.
void bill(Database &db, const QString &id, const QDate &day, const char *cash, const char *card = "0")
{
    db.exec(QStringLiteral("insert into jzjl (jzid, jzsj, jzrq, lch, ssje, js_yhk, js_xyk, js_czk, js_djq) "
                           "values (:id, :sj, :rq, :id, :xj, :yhk, 0, 0, 0)"),
            {{"id", id}, {"sj", QDateTime(day, QTime(20, 0))}, {"rq", day}, {"xj", money(cash)}, {"yhk", money(card)}});
}

} // namespace

class TestProfitBackup : public QObject
{
    Q_OBJECT

private slots:
    // Worked figure for February: bills 600 + 100 card + 300 = 1000, plus income 200, minus
    // expense 150 and wages 300, gives 750.00; the card share must count, or the result would be
    // 650.00.
    void profitOfAMonth()
    {
        Floor f(QStringLiteral("001"), Seed::Pristine);
        Database &db = f.db.db();
        bill(db, QStringLiteral("1"), QDate(2024, 2, 1), "600.00", "100.00");
        bill(db, QStringLiteral("2"), QDate(2024, 2, 29), "300.00");
        // Falls on the first day after the range, so it checks that the end date bounds the sum.
        bill(db, QStringLiteral("3"), QDate(2024, 3, 1), "999.00"); // next month
        db.exec(QStringLiteral("insert into cwsr (czbh, je, rq) values ('S1', :je, :rq)"), {{"je", money("200")}, {"rq", QDate(2024, 2, 10)}});
        db.exec(QStringLiteral("insert into cwzc (czbh, je, rq) values ('Z1', :je, :rq)"), {{"je", money("150")}, {"rq", QDate(2024, 2, 11)}});
        db.exec(QStringLiteral("insert into gzbb (fsrq, gzje) values (:rq, :je)"), {{"je", money("300")}, {"rq", QDate(2024, 2, 28)}});
        QCOMPARE(ProfitPosting(db, f.clock).profit(QDate(2024, 2, 1), QDate(2024, 2, 29)).toString(), QStringLiteral("750.00"));
        // A month with no rows gives a default Decimal rather than an error.
        QCOMPARE(ProfitPosting(db, f.clock).profit(QDate(2024, 4, 1), QDate(2024, 4, 30)), Decimal());
    }

    // Months are posted once they have ended, each keyed in lrl by its last day, and a second run
    // posts nothing.
    void endedMonthsArePostedOnce()
    {
        Floor f(QStringLiteral("001"), Seed::Pristine);
        Database &db = f.db.db();
        ProfitPosting posting(db, f.clock);
        // Without any bill there is no first month to start from, so nothing is posted.
        QCOMPARE(posting.postEndedMonths(), 0); // no bill yet: nothing to post
        bill(db, QStringLiteral("1"), QDate(2023, 12, 31), "10.00");
        bill(db, QStringLiteral("2"), QDate(2024, 2, 29), "20.00"); // the last day's business counts
        bill(db, QStringLiteral("3"), QDate(2024, 3, 2), "40.00");  // this month: not yet
        // Twenty seconds into March, February has ended but March has not, so the March 2 bill
        // stays out.
        f.clock.set(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 20)));
        // December, January and February: January has no bill and is still posted, as 0.00.
        QCOMPARE(posting.postEndedMonths(), 3);
        Rows r = db.query(QStringLiteral("select ny, lr from lrl order by ny"));
        QStringList rows;
        while (r.next())
            rows << r.date(0).toString(Qt::ISODate) + QLatin1Char('=') + r.decimal(1).toString();
        QCOMPARE(rows, (QStringList{"2023-12-31=10.00", "2024-01-31=0.00", "2024-02-29=20.00"}));
        QCOMPARE(posting.postEndedMonths(), 0);

        // A second program ticking later finds every month posted.
        auto other = f.db.openSecond();
        // A second connection sees the rows already in lrl and adds none, so the count stays at
        // three.
        QCOMPARE(ProfitPosting(*other, f.clock).postEndedMonths(), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from lrl")), qint64(3));
    }

    void backupIsAConsistentSnapshot()
    {
        Floor f;
        QTemporaryDir dir;
        AppPaths paths(dir.path());
        DatabaseBackup backup(f.db.db(), paths, f.clock);
        // When copying is not offered, copyTo must refuse with a UserError before the test is
        // skipped.
        if (!backup.available()) {
            QVERIFY_THROWS_EXCEPTION(UserError, backup.copyTo(dir.filePath(QStringLiteral("x.asp"))));
            QSKIP("a server database is backed up on the server");
        }
        // Another till is in the middle of a write when the copy is taken.
        auto other = f.db.openSecond();
        // The open transaction on the second connection holds an insert that is never committed,
        // so a snapshot that saw it would fail the check below.
        Transaction busy(*other);
        other->exec(QStringLiteral("insert into gkyq (nr) values ('uncommitted')"));
        const QString file = dir.filePath(QStringLiteral("copy/2024.asp"));
        backup.copyTo(file);
        // The second copy writes over the first at the same path, which must not fail.
        backup.copyTo(file); // replacing an earlier copy
        Database copy(DbConfig::sqlite(file));
        copy.open();
        // The copy holds the seeded tables (24 rows in ctdw) but not the uncommitted row.
        QCOMPARE(Rows::toInt64(copy.scalar(QStringLiteral("select count(*) from ctdw"))), qint64(24));
        QCOMPARE(Rows::toInt64(copy.scalar(QStringLiteral("select count(*) from gkyq where nr = 'uncommitted'"))), qint64(0));
    }

    void backupOnExit()
    {
        Floor f;
        QTemporaryDir dir;
        AppPaths paths(dir.path());
        DatabaseBackup backup(f.db.db(), paths, f.clock);
        if (!backup.available())
            QSKIP("a server database is backed up on the server");
        // HOME is pointed at the temporary folder so the exit folder lands there, and is put back
        // at the end.
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
        // The stamp is built from the fixture clock as year-month-day-hourminute.
        QCOMPARE(backup.stamp(), QStringLiteral("2024-03-15-1830"));
        // Asked on exit, the folder not there yet: made, and only the dated copy written.
        QStringList written = backup.backupOnExit(false);
        QCOMPARE(written, QStringList{DatabaseBackup::exitFolder() + QStringLiteral("/2024-03-15-1830.asp")});
        QVERIFY(QFileInfo::exists(written[0]));
        QVERIFY(!QFileInfo::exists(backup.standingCopy()));
        // Once the exit folder exists, a second exit backup writes the dated copy and the standing
        // copy.
        written = backup.backupOnExit(false);
        QCOMPARE(written.size(), 2);
        QVERIFY(QFileInfo::exists(backup.standingCopy()));
        // The automatic setting copies to its own folder and the standing copy.
        f.db->exec(QStringLiteral("update zdbf set zd = :y, lj = :lj"), {{"y", true}, {"lj", dir.filePath(QStringLiteral("auto/"))}});
        // Setting zd in zdbf turns automatic backup on, and lj is the folder the dated copy then
        // goes to.
        QVERIFY(backup.automaticOn());
        written = backup.backupOnExit(true);
        QCOMPARE(written.first(), dir.filePath(QStringLiteral("auto/2024-03-15-1830.asp")));
        QVERIFY(QFileInfo::exists(written.first()));
        qputenv("HOME", oldHome);
    }
};

CY_TEST_MAIN(TestProfitBackup)
#include "tst_profitbackup.moc"
