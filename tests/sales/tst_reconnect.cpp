// A front desk on a server that goes away for a few seconds and comes back: the map's own timer
// keeps trying, says so while the server is away, and shows fresh data as soon as it is back;
// an operation meanwhile is refused as a lost connection and works again afterwards, all
// without a restart. The test starts a PostgreSQL server of its own (it is stopped and started
// here, so never the shared one): initdb into a temporary folder, a free port, run as the
// postgres user when the test runs as root.

#include "office/databasesetup.h"
#include "office/demodata.h"
#include "sales/frontdesk.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/operatorservice.h"
#include "core/schema.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace cy;

namespace {

// A PostgreSQL server of the test's own.
class PrivateServer
{
public:
    PrivateServer()
    {
        const QString bin = qEnvironmentVariable("CYGL_PG_BIN", QStringLiteral("/usr/lib/postgresql/15/bin"));
        m_pgCtl = bin + QStringLiteral("/pg_ctl");
        if (!QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()) {
            m_why = QStringLiteral("no PostgreSQL server programs in ") + bin;
            return;
        }
        // The server's user reaches the folder: it is not inside a private temporary folder.
        if (!m_dir.isValid()
            || (getuid() == 0 && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), m_dir.path()}) != 0)) {
            m_why = QStringLiteral("no folder for the server");
            return;
        }
        if (run(bin + QStringLiteral("/initdb"), {QStringLiteral("-D"), data(), QStringLiteral("-A"), QStringLiteral("trust"),
                                                  QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
                                                  QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")})
            != 0) {
            m_why = QStringLiteral("initdb failed");
            return;
        }
        for (int attempt = 0; attempt < 10 && m_port == 0; ++attempt) {
            const int port = 56000 + int(QRandomGenerator::global()->bounded(4000));
            m_port = port;
            if (!start())
                m_port = 0;
        }
        if (m_port == 0)
            m_why = QStringLiteral("the server did not start");
    }
    ~PrivateServer()
    {
        if (m_port != 0)
            run(m_pgCtl, {QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
    }
    bool ready() const { return m_port != 0; }
    // Why it is not ready.
    const QString &why() const { return m_why; }
    int port() const { return m_port; }

    bool start()
    {
        return run(m_pgCtl, {QStringLiteral("-D"), data(), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"),
                             QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")), QStringLiteral("-o"),
                             QStringLiteral("-k %1 -p %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(m_dir.path()).arg(m_port),
                             QStringLiteral("start")})
            == 0;
    }
    // As the outage: a fast shutdown that ends every session.
    bool stop()
    {
        return run(m_pgCtl, {QStringLiteral("-D"), data(), QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("fast"),
                             QStringLiteral("stop")})
            == 0;
    }

private:
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    // The server refuses to run as root: a root test runs it as the postgres user.
    static int run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (getuid() == 0)
            p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
        else
            p.start(program, args);
        if (!p.waitForFinished(60000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QTemporaryDir m_dir{QStringLiteral("/tmp/cygl-reconnect-XXXXXX")};
    QString m_pgCtl;
    QString m_why;
    int m_port = 0;
};

DbConfig serverConfig(int port, const QString &name)
{
    DbConfig c;
    c.engine = Engine::Postgres;
    c.host = QStringLiteral("127.0.0.1");
    c.port = port;
    c.user = QStringLiteral("postgres");
    c.name = name;
    return c;
}

} // namespace

class TestReconnect : public QObject
{
    Q_OBJECT

private slots:
    void mapRecoversAfterAnOutage()
    {
        PrivateServer server;
        if (!server.ready())
            QSKIP(qPrintable(QStringLiteral("no server of the test's own: ") + server.why()));
        {
            Database admin(serverConfig(server.port(), QStringLiteral("postgres")));
            admin.openRaw(false);
            admin.execScript(QStringLiteral("create database cygl"));
        }
        const DbConfig config = serverConfig(server.port(), QStringLiteral("cygl"));
        FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(12, 30)));
        {
            Database setup(config);
            setup.openRaw(false);
            schema::create(setup);
            DatabaseSetup::seedPristine(setup, QStringLiteral("947"));
            DemoData::populate(setup, clock);
        }

        QTemporaryDir folder;
        const AppPaths paths(folder.path());
        Database db(config);
        db.open();
        Session session{Program::FrontDesk};
        session.setOperator(*OperatorService(db).findByNumber(QStringLiteral("001")));
        FrontDesk desk(db, clock, session, paths);
        QString said;
        QHash<QString, TableState> states;
        connect(&desk, &FrontDesk::refreshFailed, this, [&](const QString &text) { said = text; });
        connect(&desk, &FrontDesk::mapChanged, this,
                [&](const QHash<QString, TableState> &s, const StatusCounts &, bool) { states.insert(s); });
        desk.start();
        desk.click(QStringLiteral("A02"));
        QTRY_COMPARE_WITH_TIMEOUT(states.value(QStringLiteral("A02")), TableState::Ordering, 5000);

        // The server goes away under the running map.
        QVERIFY(server.stop());
        QTRY_VERIFY_WITH_TIMEOUT(said.contains(QStringLiteral("连接已断开")), 5000);
        // An operation meanwhile is told the connection is lost, not that the database is closed.
        try {
            desk.orderDish(QStringLiteral("0001"));
            QFAIL("ordered without a server");
        } catch (const DbError &e) {
            QVERIFY2(e.isConnectionLost(), qPrintable(e.text()));
        }
        QTest::qWait(2500);
        QVERIFY(said.contains(QStringLiteral("连接已断开"))); // still said while the server is away

        // Back: another till opens A01; the map shows it within a tick or two, and says no more.
        QVERIFY(server.start());
        {
            Database other(config);
            other.open();
            OpeningService(other, clock, session)
                .open({QStringLiteral("A01"), QStringLiteral("2"), QStringLiteral("0"), QString(), QString(), QString(), {}});
        }
        QTRY_COMPARE_WITH_TIMEOUT(states.value(QStringLiteral("A01")), TableState::Occupied, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(said, QString(), 3000);
        // And the cashier goes on ordering, no restart.
        const int lines = desk.lines().size();
        desk.orderDish(QStringLiteral("0001"));
        QCOMPARE(desk.lines().size(), lines + 1);
    }
};

QTEST_GUILESS_MAIN(TestReconnect)
#include "tst_reconnect.moc"
