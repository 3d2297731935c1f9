// One copy per program per machine: a live holder refuses a second copy, another program is
// not affected, and a copy that died leaves no lock behind.

#include "core/singleinstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QString holderPath() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/lockholder"); }

    void startHolder(QProcess &p, const QString &dir, const QString &name)
    {
        p.start(holderPath(), {dir, name});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForReadyRead(5000));
        QCOMPARE(p.readLine().trimmed(), QByteArray("held"));
    }

private slots:
    void secondCopyIsRefusedUntilTheFirstDies()
    {
        QTemporaryDir dir;
        QProcess holder;
        startHolder(holder, dir.path(), QStringLiteral("helloqycyqt"));

        cy::SingleInstance second(QStringLiteral("helloqycyqt"), dir.path());
        QVERIFY(!second.acquire());
        // The back office is another program and may run beside the front desk.
        cy::SingleInstance other(QStringLiteral("helloAppokq"), dir.path());
        QVERIFY(other.acquire());

        holder.kill(); // dies without cleaning up
        QVERIFY(holder.waitForFinished());
        QVERIFY(QFile::exists(second.lockPath()));
        QVERIFY(second.acquire());
    }

    void holderKeepsItsLockAgainstAnotherProcess()
    {
        QTemporaryDir dir;
        cy::SingleInstance mine(QStringLiteral("helloqycyqt"), dir.path());
        QVERIFY(mine.acquire());
        QVERIFY(mine.acquire()); // asking again is harmless
        QProcess second;
        second.start(holderPath(), {dir.path(), QStringLiteral("helloqycyqt")});
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitCode(), 1);
        QCOMPARE(second.readAll().trimmed(), QByteArray("busy"));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
