// The cygl command in a copy of the program folder: the pristine database, the working copy,
// the demonstration restaurant, refusing to overwrite, bad folders; on a server when the engine
// under test is PostgreSQL. Also the start of a program on a folder without a database.

#include "fixtures/dues.h"
#include "fixtures/spreadsheetreader.h"
#include "fixtures/testmain.h"

#include "office/bankaccountservice.h"
#include "office/cashjournalservice.h"
#include "office/financereports.h"
#include "office/payablesservice.h"
#include "office/receivablesservice.h"
#include "office/reportprint.h"
#include "office/stockinservice.h"
#include "office/stockoutservice.h"
#include "office/stockqueryservice.h"
#include "office/stocktakeservice.h"
#include "office/warehousesummaryservice.h"
#include "widgets/messages.h"
#include "widgets/programstart.h"

#include "core/cashledger.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/operatorservice.h"
#include "core/session.h"
#include "core/password.h"
#include "core/rights.h"
#include "core/schema.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;

namespace {

// Result of one run of the copied cygl. code stays −1 unless set from the process, and both
// streams are decoded as UTF-8.
struct Run
{
    int code = -1;
    QString out;
    QString err;
};

// A program folder of its own with the cygl executable in it.
class Folder
{
public:
    // Copies the built executable into a fresh temporary directory. Each test then has its own
    // data, firstdata, reports and database.ini beside the program.
    Folder()
    {
        const QString src = QStringLiteral(CYGL_APP_DIR "/cygl");
        // The copy's success is recorded for ok(). A failed copy leaves m_ok false and every test
        // stops at its QVERIFY(f.ok()).
        m_ok = QFile::copy(src, path(QStringLiteral("cygl")));
        // Sets owner read, write and execute on the copy so QProcess can start it.
        QFile::setPermissions(path(QStringLiteral("cygl")), QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    }
    bool ok() const { return m_ok && m_dir.isValid(); }
    // An empty relative path gives the folder itself.
    QString path(const QString &rel = QString()) const { return rel.isEmpty() ? m_dir.path() : m_dir.filePath(rel); }

    Run cygl(const QStringList &args) const
    {
        QProcess p;
        p.start(path(QStringLiteral("cygl")), args);
        // Waits up to 120 seconds. Exit code and both streams are read after the wait.
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // SHA-256 of the whole file. A file that cannot be opened gives an empty result, so two
    // missing files compare equal.
    QByteArray fingerprint(const QString &rel) const
    {
        QFile f(path(rel));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Tests that touch a server do so only when the engine under test is PostgreSQL. Otherwise they
// work on the folder's own file.
bool serverRun()
{
    return cy::test::engineUnderTest() == Engine::Postgres;
}

// Points the folder at a new, empty database on the test server.
QString useServer(const Folder &f)
{
    // The counter numbers databases within this process and the pid separates concurrent test
    // processes, giving names like cyt_setup_4321_1.
    static int n = 0;
    const QString name = QStringLiteral("cyt_setup_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
    Database admin(cy::test::serverConfig(QStringLiteral("postgres")));
    admin.openRaw(false);
    // A database of the same name left from an earlier run is dropped first, so create never fails
    // on it.
    admin.execScript(QStringLiteral("drop database if exists %1").arg(name));
    admin.execScript(QStringLiteral("create database %1").arg(name));
    // The folder's database.ini now points cygl at the new database. Commands run in this folder
    // use the server from here on.
    DbConfig::writeServerSettings(f.path(QStringLiteral("database.ini")), cy::test::serverConfig(name));
    return name;
}

void dropServerDb(const QString &name)
{
    Database admin(cy::test::serverConfig(QStringLiteral("postgres")));
    admin.openRaw(false);
    // WITH (FORCE) ends sessions still connected, so the drop is not refused while a connection
    // lingers.
    admin.execScript(QStringLiteral("drop database if exists %1 with (force)").arg(name));
}

qint64 count(Database &db, const QString &sql)
{
    return Rows::toInt64(db.scalar(sql));
}

// Collects every text shown. question() answers false each time, so nothing asked of the user goes
// ahead.
class RecordingMessages : public Messages
{
public:
    QStringList texts;
    void info(const QString &t) override { texts << t; }
    bool question(const QString &t, bool, Icon) override
    {
        texts << t;
        return false;
    }
    void error(const QString &t) override { texts << t; }
};

} // namespace

class TestSetup : public QObject
{
    Q_OBJECT

private slots:
    void helpExplainsEveryCommand()
    {
        Folder f;
        QVERIFY(f.ok());
        Run r = f.cygl({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        // The help text must name each command and option, the Chinese command name included.
        for (const char *word : {"init", "--demo", "--force", "--password", "info", "check", "upgrade", "use-server", "use-file",
                                 "shortnames", "--rebuild", "重算简码"})
            QVERIFY2(r.out.contains(QString::fromUtf8(word)), word);
        Run bad = f.cygl({QStringLiteral("frobnicate")});
        // An unknown command is a usage error: exit 2, with the reason on standard error.
        QCOMPARE(bad.code, 2);
        QVERIFY(bad.err.contains(QStringLiteral("不认识的命令")));
        // A misspelt option is also exit 2. No working database may have been written by it.
        Run badOption = f.cygl({QStringLiteral("init"), QStringLiteral("--demon")});
        QCOMPARE(badOption.code, 2);
        QVERIFY(!QFile::exists(f.path(QStringLiteral("data/cygl.asp"))));
    }

    void initWritesPristineAndWorkingDatabases()
    {
        Folder f;
        QVERIFY(f.ok());
        // On a server run the working database is the new server database. The pristine copy stays
        // a file in firstdata either way.
        const QString server = serverRun() ? useServer(f) : QString();
        Run r = f.cygl({QStringLiteral("init")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(f.path(QStringLiteral("firstdata/cygl.asp"))));

        // Checks the same contents in the pristine file and in the working database, wherever the
        // working one lives.
        for (const DbConfig &config : {DbConfig::sqlite(f.path(QStringLiteral("firstdata/cygl.asp"))),
                                       serverRun() ? cy::test::serverConfig(server)
                                                   : DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp")))}) {
            Database db(config);
            db.open();
            Rows op = db.query(QStringLiteral("select * from yhb"));
            QCOMPARE(op.count(), 1);
            QVERIFY(op.first());
            QCOMPARE(op.text(QStringLiteral("BH")), QStringLiteral("001"));
            const QString stored = op.text(QStringLiteral("czymm"));
            // A salted hash, never the password itself (the hash's own characters may hold any digits).
            QVERIFY(stored.startsWith(QStringLiteral("$argon2")));
            QVERIFY(password::verify(QStringLiteral("947"), stored));
            QVERIFY(!password::verify(QStringLiteral("948"), stored));
            // Every right of the editor, granted; the free-of-charge right is not among them.
            QCOMPARE(count(db, QStringLiteral("select count(*) from passxm where BH = '001' and qx = true")),
                     qint64(rights::codes().size()));
            // The jzmd right has no row at all after a plain init, granted or not.
            QCOMPARE(count(db, QStringLiteral("select count(*) from passxm where xmbh = 'jzmd'")), qint64(0));
            QCOMPARE(count(db, QStringLiteral("select count(*) from bdwxx")), qint64(1));
            QCOMPARE(count(db, QStringLiteral("select count(*) from ctcdwg")), qint64(1));
            QCOMPARE(count(db, QStringLiteral("select count(*) from ctdw")), qint64(0));
        }

        // A second init refuses and leaves the working database exactly as it was.
        const QByteArray before = f.fingerprint(QStringLiteral("data/cygl.asp"));
        // --demo without --force: exit 1, and the message names --force as the way to overwrite.
        Run again = f.cygl({QStringLiteral("init"), QStringLiteral("--demo")});
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(QStringLiteral("--force")), qPrintable(again.err));
        QCOMPARE(f.fingerprint(QStringLiteral("data/cygl.asp")), before);
        if (serverRun())
            dropServerDb(server);
    }

    void demoRestaurantAndChosenPassword()
    {
        Folder f;
        QVERIFY(f.ok());
        const QString server = serverRun() ? useServer(f) : QString();
        QCOMPARE(f.cygl({QStringLiteral("init")}).code, 0);
        // Rewrites the working database with the demonstration data and a chosen password for 001.
        // --force allows it over the plain init done just before.
        Run r = f.cygl({QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--force"), QStringLiteral("--password"), QStringLiteral("2468")});
        QVERIFY2(r.code == 0, qPrintable(r.err));

        Database db(serverRun() ? cy::test::serverConfig(server) : DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp"))));
        db.open();
        // The chosen password replaces the default one for operator 001.
        QVERIFY(password::verify(QStringLiteral("2468"), db.scalar(QStringLiteral("select czymm from yhb where BH = '001'")).toString()));
        QVERIFY(!db.scalar(QStringLiteral("select dwmc from bdwxx")).toString().isEmpty());
        QCOMPARE(count(db, QStringLiteral("select count(*) from fwlx")), qint64(3));
        QCOMPARE(count(db, QStringLiteral("select count(*) from ctdw")), qint64(24));
        QCOMPARE(count(db, QStringLiteral("select count(*) from cdfl")), qint64(6));
        QCOMPARE(count(db, QStringLiteral("select count(*) from cdxm")), qint64(40));
        QCOMPARE(count(db, QStringLiteral("select count(*) from zzbmb where dyja <> ''")), qint64(2));
        QVERIFY(count(db, QStringLiteral("select count(*) from ygxx")) >= 3);
        QVERIFY(count(db, QStringLiteral("select count(*) from hyzl")) >= 3);
        // The short name stored for this dish.
        QCOMPARE(db.scalar(QStringLiteral("select jpmc from cdxm where cd_mc = :mc"), {{"mc", QStringLiteral("宫保鸡丁")}}).toString(),
                 QStringLiteral("GBJD"));
        // Every dish reaches a kitchen printer.
        QCOMPARE(count(db, QStringLiteral("select count(*) from zzbmdyj where sfdy = true and dyja <> ''")), qint64(40));
        // The floor is alive: open tables agree with their open-table records.
        QVERIFY(count(db, QStringLiteral("select count(*) from ctdw where ct_zt in ('2', '3')")) >= 3);
        // Tables in state 2 or 3 match the open-table records one for one.
        QCOMPARE(count(db, QStringLiteral("select count(*) from ctdw where ct_zt in ('2', '3')")),
                 count(db, QStringLiteral("select count(*) from ktjl")));
        // No table in state 3 is without an order line.
        QCOMPARE(count(db, QStringLiteral("select count(*) from ctdw a where a.ct_zt = '3' and not exists "
                                          "(select 1 from dcqrjl b where b.ct_th = a.ct_th)")),
                 qint64(0));
        // Tables in state 1 match the booking records one for one.
        QCOMPARE(count(db, QStringLiteral("select count(*) from ctdw where ct_zt = '1'")),
                 count(db, QStringLiteral("select count(*) from ctydgl")));
        // The manager may settle free of charge; the cashier has the front-desk rights only.
        QCOMPARE(count(db, QStringLiteral("select count(*) from passxm where BH = '001' and xmbh = 'jzmd' and qx = true")), qint64(1));
        Rows cashier = db.query(QStringLiteral("select xmbh from passxm where BH = '002' and qx = true order by xmbh"));
        QStringList granted;
        while (cashier.next())
            granted << cashier.text(0);
        // The exact sorted list, so an extra front-desk right or any back-office right fails.
        QCOMPARE(granted, (QStringList{"sy_cfxs", "sy_dd", "sy_gj", "sy_jz", "sy_kd", "sy_yd"}));
        QVERIFY(password::verify(QStringLiteral("123"), db.scalar(QStringLiteral("select czymm from yhb where BH = '002'")).toString()));
        // The pristine database stays pristine.
        Database pristine(DbConfig::sqlite(f.path(QStringLiteral("firstdata/cygl.asp"))));
        pristine.open();
        QCOMPARE(count(pristine, QStringLiteral("select count(*) from ctdw")), qint64(0));
        if (serverRun())
            dropServerDb(server);
    }

    // cygl report with a grouping or a condition as the window offers them, its refusals, and a
    // spreadsheet whose footer sums are numbers.
    void reportsFromTheCommandLine()
    {
        Folder f;
        QVERIFY(f.ok());
        const QString server = serverRun() ? useServer(f) : QString();
        Run r = f.cygl({QStringLiteral("init"), QStringLiteral("--demo")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        {
            Database db(serverRun() ? cy::test::serverConfig(server) : DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp"))));
            db.open();
            // Dish 0007 gets commission rate 5, and the consumption lines below copy sftc and tcds
            // from it.
            db.exec(QStringLiteral("update cdxm set tcds = :p, sftc = true where cd_bh = '0007'"), {{"p", QVariant::fromValue(Decimal(5))}});
            const QDateTime at(QDate(2024, 3, 15), QTime(12, 0));
            // Two bills, 200 on A01 and 100 on B02, each paid wholly in cash.
            const std::pair<const char *, int> bills[] = {{"A01", 200}, {"B02", 100}};
            for (const auto &[table, amount] : bills) {
                const QString id = QStringLiteral("ZD-") + QLatin1String(table);
                const QVariant total = QVariant::fromValue(Decimal(amount));
                db.exec(QStringLiteral("insert into jzjl (jzid, ct_th, xfhj, jsfs, dzbl, xf_ml, js_xj, js_yhk, js_czk, js_djq, js_xyk, "
                                       "ssje, gkmc, syy, fpje, jzsj, jzrq, sfhy, lch) values (:id, :th, :t, '0', 0, 0, :t, 0, 0, 0, 0, "
                                       ":t, '', '系统管理员', 0, :at, :d, false, :id)"),
                        {{"id", id}, {"th", QString::fromLatin1(table)}, {"t", total}, {"at", at}, {"d", at.date()}});
                // One line per bill, built from dish 0007 with the bill's amount, quantity 1 and
                // not a gift.
                db.exec(QStringLiteral("insert into xfjl (jzid, ct_th, jzsj, fwybh, fwymc, cd_fl, cd_bh, cd_mc, cd_dw, cd_dj, jf_sl, xfhj, "
                                       "tc_sl, tcly, sfzs, xfrq, sftc, tcds) select :id, :th, :at, '', '王芳', fl_bh, cd_bh, cd_mc, cd_dw, "
                                       ":t, :q, :t, 0, '', false, :d, sftc, tcds from cdxm where cd_bh = '0007'"),
                        {{"id", id}, {"th", QString::fromLatin1(table)}, {"t", total}, {"q", QVariant::fromValue(Decimal(1))}, {"at", at},
                         {"d", at.date()}});
            }
        }
        // One whole day to the minute, the precision the sales reports take.
        const QStringList day{QStringLiteral("--from"), QStringLiteral("2024-03-15 00:00"), QStringLiteral("--to"),
                              QStringLiteral("2024-03-15 23:59")};
        // SkipEmptyParts drops the empty piece after the final newline.
        const auto lines = [](const Run &run) { return run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); };

        // Grouped by table with key A0: A01's line is kept and B02's left out.
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("fwytc")} + day
                   + QStringList{QStringLiteral("--by"), QStringLiteral("table"), QStringLiteral("--key"), QStringLiteral("A0")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(lines(r).size(), 3); // titles, the line of A01, the footer
        // The footer's commission is 200 × 5 / 100 = 10.00, the only line kept.
        QVERIFY2(lines(r).at(1).startsWith(QStringLiteral("ZD-A01,A01,")) && lines(r).at(2).endsWith(QStringLiteral(",10.00")), qPrintable(r.out));
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("yyhzbb")} + day + QStringList{QStringLiteral("--by"), QStringLiteral("table")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // mid(1) skips the titles. The last row starts with 2, the count of the table rows,
        // followed by the column sums.
        QCOMPARE(lines(r).mid(1), (QStringList{QStringLiteral("A01,200.00,0.00,200.00,0.00,0.00,0.00,0.00,200.00,0.00"),
                                               QStringLiteral("B02,100.00,0.00,100.00,0.00,0.00,0.00,0.00,100.00,0.00"),
                                               QStringLiteral("2,300.00,0.00,300.00,0.00,0.00,0.00,0.00,300.00,0.00")}));
        const QStringList refused[] = {{QStringLiteral("yyhzbb"), QStringLiteral("--by"), QStringLiteral("customer")},
                                       {QStringLiteral("sybb"), QStringLiteral("--by"), QStringLiteral("table")},
                                       {QStringLiteral("tcjl"), QStringLiteral("--key"), QStringLiteral("A0")}};
        // Each refused list holds the report name, then the day, then the option the report does
        // not take. Every combination must exit 2.
        for (const QStringList &args : refused)
            QCOMPARE(f.cygl(QStringList{QStringLiteral("report")} + args.mid(0, 1) + day + args.mid(1)).code, 2);

        const QString book = f.path(QStringLiteral("提成.xlsx"));
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("fwytc")} + day + QStringList{QStringLiteral("--xlsx"), book});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QProcess unzip;
        // unzip is an outside program. When it is missing or fails, the workbook is written but
        // its footer is not inspected.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), book, QStringLiteral("xl/worksheets/sheet1.xml")});
        if (unzip.waitForFinished(20000) && unzip.exitCode() == 0) {
            // Row 4 is the footer: the sums 300 and 15 are number cells, the label a text.
            const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
            // Row 1 holds titles and rows 2 and 3 the two lines, so row 4 is the footer. Only the
            // text from it onward is searched.
            const QString footer = sheet.mid(sheet.indexOf(QStringLiteral("<row r=\"4\"")));
            // 300 = 200 + 100 of the amounts. 15 = 10 + 5 of commission at 5 on each.
            QVERIFY2(footer.contains(QStringLiteral("<v>300</v>")) && footer.contains(QStringLiteral("<v>15</v>")), qPrintable(footer));
        }
        if (serverRun())
            dropServerDb(server);
    }

    // The finance reports of cygl report: the cash journal of a month (of everyone or one
    // handler) with the rows and running balances the page lists, the movements of an account,
    // the accounts, and the options they refuse.
    void financeReportsFromTheCommandLine()
    {
        Folder f;
        QVERIFY(f.ok());
        const QString server = serverRun() ? useServer(f) : QString();
        Run r = f.cygl({QStringLiteral("init")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QList<JournalRow> may;
        {
            Database db(serverRun() ? cy::test::serverConfig(server) : DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp"))));
            db.open();
            // A second handler, 003, to filter the journal by.
            db.exec(QStringLiteral("insert into yhb (BH, czyxm) values ('003', '李会计')"));
            FixedClock clock(QDateTime(QDate(2024, 4, 30), QTime(9, 0)));
            // Posts one cash receipt inside a transaction, dated by the fixed clock.
            const auto cash = [&](const char *amount, const char *handler, const QString &summary) {
                db.transaction([&] {
                    CashLedger(db, clock).postCash(CashLedger::Direction::In, *Decimal::parse(QString::fromLatin1(amount)),
                                                   QString::fromLatin1(handler), summary, QStringLiteral("9"), QStringLiteral("001"));
                });
            };
            // The first receipt is posted at the end of April, before the clock moves to May.
            // May's journal then opens with a balance of 10.
            cash("10", "003", QStringLiteral("四月"));
            clock.set(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
            cash("20.5", "001", QStringLiteral("五月, 一"));
            cash("30", "003", QStringLiteral("五月二"));
            db.exec(QStringLiteral("insert into yhzh (zhmc, zje) values ('工行', :z)"), {{"z", QVariant::fromValue(Decimal(100))}});
            db.transaction([&] { CashLedger(db, clock).postBank(CashLedger::Direction::In, QStringLiteral("工行"), Decimal(5), QStringLiteral("003"), QStringLiteral("存"), QStringLiteral("001")); });
            // May's journal computed in the process, to compare with the command's rows.
            may = CashJournalService::unattended(db).journal({QDate(2024, 5, 1), QDate(2024, 5, 31)});
            // One wage row for May and its payment of 3500. The wage sheet, summary and profit
            // reports below read them.
            db.exec(QStringLiteral("insert into yggzb (gzny, xm, jbgz, sfgz) values ('202405', '张三', :a, :b)"),
                    {{"a", QVariant::fromValue(Decimal(3000))}, {"b", QVariant::fromValue(Decimal(3500))}});
            db.exec(QStringLiteral("insert into gzbb (fsrq, gzje, fszh) values (:d, :a, '2')"),
                    {{"d", QDate(2024, 5, 6)}, {"a", QVariant::fromValue(Decimal(3500))}});
        }
        const auto lines = [](const Run &run) { return run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); };
        const QStringList month{QStringLiteral("--from"), QStringLiteral("2024-05-01"), QStringLiteral("--to"), QStringLiteral("2024-05-31")};
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("xjrjz")} + month);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(may.size(), 2);
        // Running balances carry April's 10: 10 + 20.50 = 30.50, then + 30 = 60.50. The summary
        // with a comma is quoted, and the footer sums 20.50 + 30.00 = 50.50.
        QCOMPARE(lines(r), (QStringList{QStringLiteral("发生日期,收入,支出,现金余额,经办人,摘要,"),
                                        QStringLiteral("2024-05-06,20.50,,30.50,系统管理员,\"五月, 一\",001"),
                                        QStringLiteral("2024-05-06,30.00,,60.50,李会计,五月二,001"),
                                        QStringLiteral("合计：,50.50,0.00,,,,")}));
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("xjrjz")} + month + QStringList{QStringLiteral("--handler"), QStringLiteral("003")});
        // With --handler only 003's row is listed, but its balance stays 60.50, the running
        // balance of everyone's entries.
        QCOMPARE(lines(r).mid(1, 1), QStringList{QStringLiteral("2024-05-06,30.00,,60.50,李会计,五月二,001")});
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("yhjcjl")} + month + QStringList{QStringLiteral("--account"), QStringLiteral("工行")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The account opened at 100 and took 5, so its balance reads 105.00.
        QCOMPARE(lines(r).at(1), QStringLiteral("2024-05-06,工行,5.00,0.00,存,105.00,李会计"));
        r = f.cygl({QStringLiteral("report"), QStringLiteral("yhxjzm")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(lines(r).at(1), QStringLiteral("工行,105.00,"));
        QDir(f.path()).mkpath(QStringLiteral("reports"));
        // A PDF needs the report's layout in the folder's reports directory, copied from the built
        // program's own.
        QVERIFY(QFile::copy(QStringLiteral(CYGL_APP_DIR "/reports/xjrjz.json"), f.path(QStringLiteral("reports/xjrjz.json"))));
        const QString pdf = f.path(QStringLiteral("日记.pdf"));
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("xjrjz")} + month + QStringList{QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.code == 0 && QFileInfo(pdf).size() > 0, qPrintable(r.err));

        // The wage sheet of a month, the summary and the profit of a period, as the pages show them.
        r = f.cygl({QStringLiteral("report"), QStringLiteral("gzbb"), QStringLiteral("--month"), QStringLiteral("2024-05")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(lines(r).mid(1), (QStringList{QStringLiteral("张三,3000.00,0.00,0.00,0.00,0.00,0.00,0.00,0,0,0,0,3500.00,202405"),
                                               QStringLiteral("合计：,,,,,,,,,,,,3500.00,")}));
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("hzbb")} + month);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The summary lists the 3500 paid in wages as other expense, cash 60.50 and bank 105.00,
        // and a fund balance of −3500.00.
        QVERIFY2(lines(r).contains(QStringLiteral("其它支出总额,3500.00")) && lines(r).contains(QStringLiteral("现金账户总额,60.50")) &&
                     lines(r).contains(QStringLiteral("银行账户总额,105.00")) && lines(r).contains(QStringLiteral("资金余额,-3500.00")),
                 qPrintable(r.out));
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("lrjs")} + month);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(lines(r).contains(QStringLiteral("员工工资,3500.00")) && lines(r).contains(QStringLiteral("查询月数,0")), qPrintable(r.out));
        for (const char *layout : {"gzbb", "hzbb"})
            QVERIFY(QFile::copy(QStringLiteral(CYGL_APP_DIR "/reports/%1.json").arg(QLatin1String(layout)),
                                f.path(QStringLiteral("reports/%1.json").arg(QLatin1String(layout)))));
        r = f.cygl({QStringLiteral("report"), QStringLiteral("gzbb"), QStringLiteral("--month"), QStringLiteral("2024-05"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.code == 0 && QFileInfo(pdf).size() > 0, qPrintable(r.err));
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("hzbb")} + month + QStringList{QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.code == 0 && QFileInfo(pdf).size() > 0, qPrintable(r.err));

        // Each is exit 2: gzbb without --month or with month 13, and --month where a period is
        // taken. Also refused are times of day on xjrjz, --from after --to, and options that
        // belong to other reports.
        const QStringList refused[] = {
            QStringList{QStringLiteral("gzbb")} + month,
            QStringList{QStringLiteral("gzbb"), QStringLiteral("--month"), QStringLiteral("2024-13")},
            QStringList{QStringLiteral("hzbb"), QStringLiteral("--month"), QStringLiteral("2024-05")},
            QStringList{QStringLiteral("sybb"), QStringLiteral("--month"), QStringLiteral("2024-05")},
            QStringList{QStringLiteral("xjrjz"), QStringLiteral("--from"), QStringLiteral("2024-05-01 00:00"), QStringLiteral("--to"), QStringLiteral("2024-05-31")},
            QStringList{QStringLiteral("xjrjz"), QStringLiteral("--from"), QStringLiteral("2024-05-31"), QStringLiteral("--to"), QStringLiteral("2024-05-01")},
            QStringList{QStringLiteral("yhjcjl")} + month + QStringList{QStringLiteral("--handler"), QStringLiteral("003")},
            QStringList{QStringLiteral("xjrjz")} + month + QStringList{QStringLiteral("--account"), QStringLiteral("工行")},
            QStringList{QStringLiteral("yhxjzm")} + month,
            QStringList{QStringLiteral("sybb")} + month + QStringList{QStringLiteral("--handler"), QStringLiteral("003")},
        };
        for (const QStringList &args : refused)
            QCOMPARE(f.cygl(QStringList{QStringLiteral("report")} + args).code, 2);
        if (serverRun())
            dropServerDb(server);
    }

    // The payables and receivables lists of cygl report: 汇总, 明细 of one supplier name, the
    // credit list of one customer and the settlement records of days, as CSV; the options they
    // refuse.
    void settlementReportsFromTheCommandLine()
    {
        Folder f;
        QVERIFY(f.ok());
        const QString server = serverRun() ? useServer(f) : QString();
        Run r = f.cygl({QStringLiteral("init")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        {
            Database db(serverRun() ? cy::test::serverConfig(server) : DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp"))));
            db.open();
            // The Dues fixture writes the payables and credit rows. stockIn returns the id of the
            // payable line that settle() takes below.
            cy::test::Dues dues(db);
            const qint64 item = dues.stockIn("G01", "R1", "300.00");
            dues.stockIn("G02", "R2", "70.00");
            dues.credit("ZD1", "华星公司", "120.00");
            dues.credit("ZD2", "O'Neil", "15.00");
            FixedClock clock(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
            // The services need a session with an operator; 001 is found by number.
            Session session(Program::BackOffice);
            session.setOperator(*OperatorService(db).findByNumber(QStringLiteral("001")));
            // 100 of G01's 300 is settled, leaving 200.
            PayablesService(db, clock, session).settle(QStringLiteral("G01"), {item}, QStringLiteral("100"), QStringLiteral("001"), QStringLiteral("-"), {true, QString()});
            // 5 of O'Neil's 15 is discounted, leaving 10.
            ReceivablesService(db, clock, session).discount(QStringLiteral("O'Neil"), QStringLiteral("5"), QStringLiteral("001"), QString());
        }
        const auto lines = [](const Run &run) { return run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); };
        // QVERIFY2 returns from the function it sits in. Inside the nested void lambda that is
        // only that lambda, so a failure is recorded and report() still returns the lines.
        const auto report = [&](const QStringList &args) {
            Run run = f.cygl(QStringList{QStringLiteral("report")} + args);
            [&] { QVERIFY2(run.code == 0, qPrintable(run.err)); }();
            return lines(run);
        };
        // Both suppliers carry the same name, so the list shows two rows under it, 200 and 70,
        // summing to 270.
        QCOMPARE(report({QStringLiteral("yfkhz")}),
                 (QStringList{QStringLiteral("供货商名称,应付总金额"), QStringLiteral("华联商贸,200.00"), QStringLiteral("华联商贸,70.00"),
                              QStringLiteral("合计：,270.00")}));
        QCOMPARE(report({QStringLiteral("yfkmx"), QStringLiteral("--supplier"), QStringLiteral("华联商贸")}),
                 (QStringList{QStringLiteral("单号,原始单号,日期,金额,供货商,备注"), QStringLiteral("R2,Y1,2024-05-01,70.00,华联商贸,入库"),
                              QStringLiteral("合计：,,,70.00,,")}));
        // The apostrophe in the customer name reaches the query and the output unchanged.
        QCOMPARE(report({QStringLiteral("gzjl"), QStringLiteral("--customer"), QStringLiteral("O'Neil")}).at(1),
                 QStringLiteral("ZD2,非会员,O'Neil,无,15.00,2024-05-04 19:00,收银员"));
        const QStringList days{QStringLiteral("--from"), QStringLiteral("2024-05-06"), QStringLiteral("--to"), QStringLiteral("2024-05-06")};
        // Original 300, paid 100, left 200, as settled above.
        QCOMPARE(report(QStringList{QStringLiteral("yfjsjl"), QStringLiteral("--supplier"), QStringLiteral("G01")} + days).at(1),
                 QStringLiteral("2024-05-06,华联商贸,300.00,100.00,200.00,-"));
        // Original 15, discounted 5, left 10.
        QCOMPARE(report(QStringList{QStringLiteral("yskjsjl")} + days).at(1), QStringLiteral("2024-05-06,O'Neil,15.00,5.00,10.00,"));
        // Nothing of this customer was settled that day, so only the titles and footer remain.
        QCOMPARE(report(QStringList{QStringLiteral("yskjsjl"), QStringLiteral("--customer"), QStringLiteral("华星公司")} + days).size(), 2);

        // Each is exit 2: yfjsjl without --supplier, a period or --pdf where yfkhz takes neither,
        // and --supplier or --customer on reports that do not take them.
        const QStringList refused[] = {
            QStringList{QStringLiteral("yfjsjl")} + days,
            QStringList{QStringLiteral("yfkhz")} + days,
            QStringList{QStringLiteral("yfkhz"), QStringLiteral("--pdf"), f.path(QStringLiteral("x.pdf"))},
            QStringList{QStringLiteral("gzjl"), QStringLiteral("--supplier"), QStringLiteral("G01")},
            QStringList{QStringLiteral("xjrjz"), QStringLiteral("--customer"), QStringLiteral("x")} + days,
        };
        for (const QStringList &args : refused)
            QCOMPARE(f.cygl(QStringList{QStringLiteral("report")} + args).code, 2);
        if (serverRun())
            dropServerDb(server);
    }

    // `cygl report rkhz`: the stock-in lines of whole days under the record window's conditions,
    // the same rows and sums as the window, as CSV, a workbook and a PDF.
    void stockInReportFromTheCommandLine()
    {
        Folder f;
        QVERIFY(f.ok());
        const QString server = serverRun() ? useServer(f) : QString();
        Run r = f.cygl({QStringLiteral("init"), QStringLiteral("--demo")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        ReportTable window;
        QStringList goods;
        {
            Database db(serverRun() ? cy::test::serverConfig(server) : DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp"))));
            db.open();
            // The fixed clock stands at 21:00 on the last day of May. A document saved then must
            // still fall inside the May range.
            FixedClock clock(QDateTime(QDate(2024, 5, 31), QTime(21, 0)));
            Session session(Program::BackOffice);
            session.setOperator(*OperatorService(db).findByNumber(QStringLiteral("001")));
            StockInService in(db, clock, session);
            goods = QStringList{in.goods().at(0).number, in.goods().at(1).number};
            const auto save = [&](QDate day) {
                // Builds the document from the service's own choices: the previewed number, the
                // first supplier and warehouse, and the operator's name.
                in.save({in.previewNumber(), QStringLiteral("-"), in.supplierChoices().first().second, day, in.warehouseNames().first(), false,
                         session.op().name, QStringLiteral("-")});
            };
            // The third argument is the quantity: 10 and 4 sum to 14, and 2 × 10 + 3.5 × 4 = 34.
            in.addLine(goods[0], QStringLiteral("2"), QStringLiteral("10"));
            in.addLine(goods[1], QStringLiteral("3.5"), QStringLiteral("4"));
            save(QDate(2024, 5, 31)); // at 21:00 on the last day of the month
            in.addLine(goods[0], QStringLiteral("1"), QStringLiteral("1"));
            // A document dated the day before May. Its line must not appear in May's list.
            save(QDate(2024, 4, 30));
            // The record window's own query, computed in the process. The command's CSV must
            // reproduce it cell for cell.
            window = in.details({QDate(2024, 5, 1), QDate(2024, 5, 31)}, {});
        }
        QCOMPARE(window.rows.size(), 2);
        QStringList expected{window.titles().join(QLatin1Char(','))};
        for (qsizetype row = 0; row < window.rows.size(); ++row) {
            QStringList cells;
            for (int c = 0; c < window.columns.size(); ++c)
                cells << ReportTable::display(window.rows.value(row, c), window.columns.at(c).kind);
            expected << cells.join(QLatin1Char(','));
        }
        expected << window.footer().join(QLatin1Char(','));
        const QStringList month{QStringLiteral("report"), QStringLiteral("rkhz"), QStringLiteral("--from"), QStringLiteral("2024-05-01"),
                                QStringLiteral("--to"), QStringLiteral("2024-05-31")};
        r = f.cygl(month);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
        QVERIFY(expected.last().contains(QStringLiteral(",14,34.00,")));
        // Filtering on the second goods leaves titles, its one line and the footer.
        r = f.cygl(month + QStringList{QStringLiteral("--goods"), goods[1]});
        QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);

        const QString xlsx = f.path(QStringLiteral("入库.xlsx"));
        r = f.cygl(month + QStringList{QStringLiteral("--xlsx"), xlsx});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList sheet;
        QString why;
        QVERIFY2(cy::test::readSpreadsheet(xlsx, &sheet, &why), qPrintable(why));
        QCOMPARE(sheet.size(), 4);
        // The workbook's footer carries the quantity as 14.00, where the CSV footer shows 14.
        QVERIFY2(sheet.last().contains(QStringLiteral(",14.00,34.00")), qPrintable(sheet.last()));
        QDir(f.path()).mkpath(QStringLiteral("reports"));
        QVERIFY(QFile::copy(QStringLiteral(CYGL_APP_DIR "/reports/rkhz.json"), f.path(QStringLiteral("reports/rkhz.json"))));
        const QString pdf = f.path(QStringLiteral("入库.pdf"));
        r = f.cygl(month + QStringList{QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.code == 0 && QFileInfo(pdf).size() > 0, qPrintable(r.err));

        QCOMPARE(f.cygl(month + QStringList{QStringLiteral("--by"), QStringLiteral("table")}).code, 2);
        // rkhz takes whole days, so a time of day on --from is a usage error.
        QCOMPARE(f.cygl({QStringLiteral("report"), QStringLiteral("rkhz"), QStringLiteral("--from"), QStringLiteral("2024-05-01 00:00"),
                         QStringLiteral("--to"), QStringLiteral("2024-05-31")})
                     .code,
                 2);
        // --brand is not an option of xjrjz.
        QCOMPARE(f.cygl({QStringLiteral("report"), QStringLiteral("xjrjz"), QStringLiteral("--from"), QStringLiteral("2024-05-01"),
                         QStringLiteral("--to"), QStringLiteral("2024-05-31"), QStringLiteral("--brand"), QStringLiteral("x")})
                     .code,
                 2);
        if (serverRun())
            dropServerDb(server);
    }

    // The stock-out detail list of cygl report: the rows of the record window's detail query
    // under the same conditions, as CSV, a workbook or a PDF; options of other reports refused.
    void stockOutReportFromTheCommandLine()
    {
        Folder f;
        QVERIFY(f.ok());
        const QString server = serverRun() ? useServer(f) : QString();
        Run r = f.cygl({QStringLiteral("init"), QStringLiteral("--demo")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        ReportTable expected;
        {
            Database db(serverRun() ? cy::test::serverConfig(server) : DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp"))));
            db.open();
            const QString goods = db.scalar(QStringLiteral("select spbh from spb order by ID")).toString();
            const QString warehouse = db.scalar(QStringLiteral("select ckbh from ckb order by ID")).toString();
            // Writes one stock-out document with one line at price 1. Each amount then equals its
            // quantity.
            const auto document = [&](const char *number, const char *kind, const char *party, const QDateTime &when, int quantity) {
                db.exec(QStringLiteral("insert into ckzb (ckdh, ysdh, ckrq, ckzje, lhbm, lhr, cgy, ckfl, bz) "
                                       "values (:n, '-', :d, :t, :p, '张丽', '001', :k, '-')"),
                        {{"n", QString::fromLatin1(number)}, {"d", when}, {"t", QVariant::fromValue(Decimal(quantity))},
                         {"p", QString::fromUtf8(party)}, {"k", QString::fromLatin1(kind)}});
                db.exec(QStringLiteral("insert into ckjl (ckdh, ysdh, ckrq, spbh, spfl, jj, sl, hj, ckfl, ssck) "
                                       "values (:n, '-', :d, :g, '2', :j, :q, :t, :k, :w)"),
                        {{"n", QString::fromLatin1(number)}, {"d", when}, {"g", goods}, {"j", QVariant::fromValue(Decimal(1))},
                         {"q", QVariant::fromValue(Decimal(quantity))}, {"t", QVariant::fromValue(Decimal(quantity))},
                         {"k", QString::fromLatin1(kind)}, {"w", warehouse}});
            };
            // A1 at 21:00 on the last day of May, with quantity 4 for 厨房.
            document("A1", "1", "厨房", QDateTime(QDate(2024, 5, 31), QTime(21, 0)), 4);
            document("A2", "2", "杭州饮品批发有限公司", QDateTime(QDate(2024, 5, 2), QTime(9, 0)), 1);
            // A3 falls at midnight on the day after May ends, outside the range. Its 7 must not be
            // counted.
            document("A3", "1", "吧台", QDateTime(QDate(2024, 6, 1), QTime(0, 0)), 7);
            StockOutConditions byKeeper;
            byKeeper.keeper = QStringLiteral("001");
            // The service's detail query for May with keeper 001. This is the source of the titles
            // and the row count.
            expected = StockOutService::unattended(db, SystemClock()).details({QDate(2024, 5, 1), QDate(2024, 5, 31)}, byKeeper);
        }
        const auto lines = [](const Run &run) { return run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); };
        const QStringList month{QStringLiteral("--from"), QStringLiteral("2024-05-01"), QStringLiteral("--to"), QStringLiteral("2024-05-31")};
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("ckhz")} + month + QStringList{QStringLiteral("--keeper"), QStringLiteral("001")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(expected.rows.size(), 2);
        QCOMPARE(lines(r).size(), 4);
        QCOMPARE(lines(r).first(), expected.titles().join(QLatin1Char(',')));
        // Rows come in date order: A2 early in May first, then A1 ending with its 4.00 and
        // department.
        QVERIFY2(lines(r).at(1).startsWith(QStringLiteral("2024-05-02 09:00,")) && lines(r).at(2).endsWith(QStringLiteral(",4.00,厨房")),
                 qPrintable(r.out));
        // The footer sums the two lines in May: 4 + 1 = 5 in quantity and 5.00 in amount.
        QCOMPARE(lines(r).last(), QStringLiteral("合计：,,,,,,,5,5.00,"));
        // Only A1 went to 厨房: titles, one row and footer.
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("ckhz")} + month + QStringList{QStringLiteral("--department"), QStringLiteral("厨房")});
        QCOMPARE(lines(r).size(), 3);
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("ckhz")} + month + QStringList{QStringLiteral("--keeper"), QStringLiteral("01")});
        QVERIFY2(r.code == 0 && !r.out.contains(QStringLiteral("厨房")), qPrintable(r.out)); // an operator number is matched whole
        QDir(f.path()).mkpath(QStringLiteral("reports"));
        QVERIFY(QFile::copy(QStringLiteral(CYGL_APP_DIR "/reports/ckhz.json"), f.path(QStringLiteral("reports/ckhz.json"))));
        const QString pdf = f.path(QStringLiteral("出库.pdf"));
        r = f.cygl(QStringList{QStringLiteral("report"), QStringLiteral("ckhz")} + month + QStringList{QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.code == 0 && QFileInfo(pdf).size() > 0, qPrintable(r.err));
        // Each is exit 2: a time of day on ckhz, --handler on ckhz, and --keeper on xjrjz.
        const QStringList refused[] = {
            QStringList{QStringLiteral("ckhz"), QStringLiteral("--from"), QStringLiteral("2024-05-01 00:00"), QStringLiteral("--to"), QStringLiteral("2024-05-31")},
            QStringList{QStringLiteral("ckhz")} + month + QStringList{QStringLiteral("--handler"), QStringLiteral("001")},
            QStringList{QStringLiteral("xjrjz")} + month + QStringList{QStringLiteral("--keeper"), QStringLiteral("001")},
        };
        for (const QStringList &args : refused)
            QCOMPARE(f.cygl(QStringList{QStringLiteral("report")} + args).code, 2);
        if (serverRun())
            dropServerDb(server);
    }

    // The stock, the warehouse summaries and the stock-take records through cygl report: the rows
    // the pages show, as CSV, and each layout as a PDF; missing or foreign options refused.
    void warehouseReportsFromTheCommandLine()
    {
        Folder f;
        QVERIFY(f.ok());
        const QString server = serverRun() ? useServer(f) : QString();
        Run r = f.cygl({QStringLiteral("init"), QStringLiteral("--demo")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QHash<QString, ReportTable> expected;
        QString supplier, warehouse, pending;
        const DayPeriod may{QDate(2024, 5, 1), QDate(2024, 5, 31)};
        {
            Database db(serverRun() ? cy::test::serverConfig(server) : DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp"))));
            db.open();
            FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
            Session session(Program::BackOffice);
            session.setOperator(*OperatorService(db).findByNumber(QStringLiteral("001")));
            StockInService in(db, clock, session);
            const QString cola = in.goods().at(0).number;
            const QString beer = in.goods().at(1).number;
            // The first element of a supplier choice is what --supplier and supplierDetail take.
            // The second is what a document's save takes.
            supplier = in.supplierChoices().first().first;
            warehouse = db.scalar(QStringLiteral("select ckbh from ckb order by ID")).toString();
            in.addLine(cola, QStringLiteral("2"), QStringLiteral("10"));
            in.addLine(beer, QStringLiteral("3.5"), QStringLiteral("4"));
            in.save({in.previewNumber(), QStringLiteral("-"), in.supplierChoices().first().second, clock.today(), in.warehouseNames().first(),
                     false, session.op().name, QStringLiteral("-")});
            StockOutService out(db, clock, session);
            // Issues 3 of the first goods from the warehouse the stock-in filled.
            out.pickLine(warehouse, cola, QStringLiteral("3"));
            out.save({out.previewNumber(), QStringLiteral("-"), QStringLiteral("厨房"), clock.today(), QStringLiteral("张丽"), QStringLiteral("-")});
            StockTakeService take(db, clock, session);
            const QString n = take.previewNumber();
            // Counts the second goods at 3. A save with false leaves the take pending, and its
            // number is kept for --key below.
            take.changeCount(take.addByNumber(clock.today(), n, warehouse, beer).id, QStringLiteral("3"));
            pending = take.save({n, clock.today(), false});
            // Each report's expected table comes from the service its page uses. The command's CSV
            // is compared with these.
            const WarehouseSummaryService w = WarehouseSummaryService::unattended(db);
            expected.insert(QStringLiteral("kcbb"), StockQueryService::unattended(db).totals());
            expected.insert(QStringLiteral("crkhzb"), w.flows(may));
            expected.insert(QStringLiteral("rklzb"), w.received(may));
            expected.insert(QStringLiteral("cklzb"), w.issued(may));
            expected.insert(QStringLiteral("wlzmba"), w.accounts());
            expected.insert(QStringLiteral("wlzmbb"), w.supplierDetail(may, supplier));
            expected.insert(QStringLiteral("pdjl"), StockTakeService::unattended(db, clock).records(StockTakeRecords::Pending));
        }
        const QStringList month{QStringLiteral("--from"), QStringLiteral("2024-05-01"), QStringLiteral("--to"), QStringLiteral("2024-05-31")};
        // The options each report needs: none for the stock list, a period for the summaries, plus
        // --supplier for one supplier's detail, and --by pending for the take records.
        const QHash<QString, QStringList> options{{QStringLiteral("kcbb"), {}},
                                                  {QStringLiteral("crkhzb"), month},
                                                  {QStringLiteral("rklzb"), month},
                                                  {QStringLiteral("cklzb"), month},
                                                  {QStringLiteral("wlzmba"), month},
                                                  {QStringLiteral("wlzmbb"), month + QStringList{QStringLiteral("--supplier"), supplier}},
                                                  {QStringLiteral("pdjl"), {QStringLiteral("--by"), QStringLiteral("pending")}}};
        QDir(f.path()).mkpath(QStringLiteral("reports"));
        // QHash order is unspecified. Each report is checked on its own, so the order does not
        // matter.
        for (auto it = options.cbegin(); it != options.cend(); ++it) {
            const ReportTable &t = expected.value(it.key());
            // Each expected table must have rows, so the CSV comparison is never between two empty
            // lists.
            QVERIFY2(!t.rows.isEmpty(), qPrintable(it.key()));
            QStringList lines{t.titles().join(QLatin1Char(','))};
            for (qsizetype row = 0; row < t.rows.size(); ++row) {
                QStringList cells;
                for (int c = 0; c < t.columns.size(); ++c)
                    cells << ReportTable::display(t.rows.value(row, c), t.columns.at(c).kind);
                lines << cells.join(QLatin1Char(','));
            }
            lines << t.footer().join(QLatin1Char(','));
            r = f.cygl(QStringList{QStringLiteral("report"), it.key()} + it.value());
            QVERIFY2(r.code == 0, qPrintable(it.key() + r.err));
            QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
            // The layout file is named after the table's data set and copied before the PDF is
            // asked for.
            const QString layout = reportLayoutName(t.dataSet);
            QVERIFY(QFile::copy(QStringLiteral(CYGL_APP_DIR "/reports/") + layout + QStringLiteral(".json"),
                                f.path(QStringLiteral("reports/") + layout + QStringLiteral(".json"))));
            const QString pdf = f.path(it.key() + QStringLiteral(".pdf"));
            r = f.cygl(QStringList{QStringLiteral("report"), it.key()} + it.value() + QStringList{QStringLiteral("--pdf"), pdf});
            QVERIFY2(r.code == 0 && QFileInfo(pdf).size() > 0, qPrintable(it.key() + r.err));
        }
        // The pending take by its number: titles, one row and footer.
        r = f.cygl({QStringLiteral("report"), QStringLiteral("pdjl"), QStringLiteral("--key"), pending});
        QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);
        r = f.cygl({QStringLiteral("report"), QStringLiteral("kcbb"), QStringLiteral("--warehouse"), warehouse});
        QVERIFY2(r.code == 0 && r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() == 4, qPrintable(r.out));
        // Each is exit 2: crkhzb without a period, wlzmbb without --supplier, and pdjl without
        // --by or with a value it does not take. Also refused are --supplier on the stock list and
        // --warehouse on rklzb.
        const QStringList refused[] = {
            QStringList{QStringLiteral("crkhzb")},
            QStringList{QStringLiteral("wlzmbb")} + month,
            QStringList{QStringLiteral("pdjl")},
            QStringList{QStringLiteral("pdjl"), QStringLiteral("--by"), QStringLiteral("all")},
            QStringList{QStringLiteral("kcbb"), QStringLiteral("--supplier"), supplier},
            QStringList{QStringLiteral("rklzb")} + month + QStringList{QStringLiteral("--warehouse"), warehouse},
        };
        for (const QStringList &args : refused)
            QCOMPARE(f.cygl(QStringList{QStringLiteral("report")} + args).code, 2);
        if (serverRun())
            dropServerDb(server);
    }

    void unusableFolderIsNamedAndNothingIsWritten()
    {
        Folder f;
        QVERIFY(f.ok());
        // A file where the data folder should be: it cannot be made into a folder.
        QFile blocker(f.path(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Run r = f.cygl({QStringLiteral("init")});
        QCOMPARE(r.code, 1);
        // The failing folder is named with native separators.
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(f.path(QStringLiteral("data")))), qPrintable(r.err));
        // The pristine database is not written either, so init checks the folders before writing
        // anything.
        QVERIFY(!QFile::exists(f.path(QStringLiteral("firstdata/cygl.asp"))));
    }

    void unreachableServerIsNamed()
    {
        Folder f;
        QVERIFY(f.ok());
        DbConfig c = cy::test::serverConfig(QStringLiteral("cygl"));
        c.host = QStringLiteral("127.0.0.1");
        // Nothing listens on port 1 of the local host, so the connection is refused at once.
        c.port = 1;
        DbConfig::writeServerSettings(f.path(QStringLiteral("database.ini")), c);
        Run r = f.cygl({QStringLiteral("info")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("无法连接数据库服务器 127.0.0.1:1")), qPrintable(r.err));
        // What happened and what to do in Chinese; the library's own words only as details.
        QVERIFY2(messagePart(r.err).contains(QStringLiteral("连接不上数据库服务器：服务器没有运行，或地址、端口不对。")), qPrintable(r.err));
        QVERIFY2(!messagePart(r.err).contains(QStringLiteral("onnection refused")), qPrintable(r.err));
        QVERIFY2(detailsPart(r.err).contains(QStringLiteral("onnection refused")), qPrintable(r.err));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("data/cygl.asp"))));

        QFile ini(f.path(QStringLiteral("database.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An engine name the program does not take. info fails and names the settings file.
        ini.write("[database]\nengine=oracle\n");
        ini.close();
        Run odd = f.cygl({QStringLiteral("info")});
        QCOMPARE(odd.code, 1);
        QVERIFY2(odd.err.contains(QStringLiteral("database.ini")), qPrintable(odd.err));
        // use-file removes database.ini, returning the folder to its own file.
        QCOMPARE(f.cygl({QStringLiteral("use-file")}).code, 0);
        QVERIFY(!QFile::exists(f.path(QStringLiteral("database.ini"))));
    }

    // cygl for cron: dated backups keeping the newest few, restoring only with --yes, the whole
    // history moved between the file and a server and back with every row; usage errors exit 2,
    // an unreachable server 1.
    void backupRestoreAndMoveFromTheCommandLine()
    {
        Folder f;
        QVERIFY(f.ok());
        const QString server = serverRun() ? useServer(f) : QString();
        QCOMPARE(f.cygl({QStringLiteral("init"), QStringLiteral("--demo")}).code, 0);
        const QString dir = f.path(QStringLiteral("定时备份"));
        // Four backups with keep 3: after the fourth, the three newest remain.
        for (int i = 0; i < 4; ++i) {
            Run r = f.cygl({QStringLiteral("backup"), QStringLiteral("--dir"), dir, QStringLiteral("--keep"), QStringLiteral("3")});
            QVERIFY2(r.code == 0, qPrintable(r.err));
        }
        const QStringList kept = QDir(dir).entryList({QStringLiteral("*.asp")}, QDir::Files);
        QCOMPARE(kept.size(), 3);
        // entryList sorts by name by default, so this takes the first of the kept backups.
        const QString backup = QDir(dir).filePath(kept.first());

        // Restoring without --yes is a usage error and changes nothing.
        QCOMPARE(f.cygl({QStringLiteral("restore"), backup}).code, 2);
        // --keep without a value and the unknown option --copies are both exit 2.
        QCOMPARE(f.cygl({QStringLiteral("backup"), QStringLiteral("--keep")}).code, 2);
        QCOMPARE(f.cygl({QStringLiteral("backup"), QStringLiteral("--copies"), QStringLiteral("3")}).code, 2);
        QCOMPARE(f.cygl({QStringLiteral("compact")}).code, 0);
        Run restored = f.cygl({QStringLiteral("restore"), backup, QStringLiteral("--yes")});
        QVERIFY2(restored.code == 0, qPrintable(restored.err));
        // The restore's output mentions the copy of the current data kept before restoring.
        QVERIFY(restored.out.contains(QStringLiteral("恢复前")));

        if (serverRun()) {
            // From the server to the file and back to a fresh server database, every row kept.
            const auto countsOf = [](Database &db) {
                QStringList out;
                for (const schema::Table &t : schema::tables())
                    out << QStringLiteral("%1=%2").arg(t.name).arg(count(db, QStringLiteral("select count(*) from %1").arg(t.name)));
                return out;
            };
            QStringList before;
            {
                Database db(cy::test::serverConfig(server));
                db.open();
                before = countsOf(db);
            }
            // Copies the server's data into the folder's file.
            Run toFile = f.cygl({QStringLiteral("copy-to-file")});
            QVERIFY2(toFile.code == 0, qPrintable(toFile.err));
            {
                Database file(DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp"))));
                file.open();
                QCOMPARE(countsOf(file), before);
            }
            // A second, empty server database receives the file's data through copy-to-server.
            const QString second = server + QStringLiteral("_b");
            {
                Database admin(cy::test::serverConfig(QStringLiteral("postgres")));
                admin.openRaw(false);
                admin.execScript(QStringLiteral("drop database if exists %1").arg(second));
                admin.execScript(QStringLiteral("create database %1").arg(second));
            }
            const DbConfig c = cy::test::serverConfig(second);
            Run toServer = f.cygl({QStringLiteral("copy-to-server"), QStringLiteral("--host"), c.host, QStringLiteral("--port"),
                                   QString::number(c.port), QStringLiteral("--name"), second, QStringLiteral("--user"), c.user});
            QVERIFY2(toServer.code == 0, qPrintable(toServer.err));
            {
                Database db(c);
                db.open();
                QCOMPARE(countsOf(db), before);
            }
            dropServerDb(second);
            dropServerDb(server);
        }

        // Points the folder at a server that cannot be reached. backup must fail with 1 and leave
        // the three kept backups as they are.
        DbConfig c = cy::test::serverConfig(QStringLiteral("cygl"));
        c.host = QStringLiteral("127.0.0.1");
        c.port = 1;
        DbConfig::writeServerSettings(f.path(QStringLiteral("database.ini")), c);
        QCOMPARE(f.cygl({QStringLiteral("backup"), QStringLiteral("--dir"), dir}).code, 1);
        QCOMPARE(QDir(dir).entryList({QStringLiteral("*.asp")}, QDir::Files).size(), 3);
    }

    // cygl check lists what breaks a business rule, one line each, and exits 1; a clean database
    // exits 0. Neither it nor cygl info touches a file that is not this system's database.
    void checkAndInfoReadOnly()
    {
        Folder f;
        QVERIFY(f.ok());
        const QString server = serverRun() ? useServer(f) : QString();
        QCOMPARE(f.cygl({QStringLiteral("init"), QStringLiteral("--demo")}).code, 0);
        Run clean = f.cygl({QStringLiteral("check")});
        // The freshly made demonstration database breaks no rule.
        QVERIFY2(clean.code == 0, qPrintable(clean.out + clean.err));
        {
            Database db(serverRun() ? cy::test::serverConfig(server) : DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp"))));
            db.open();
            // A02 is set to state 0 while its open-table record and four order lines stay.
            db.exec(QStringLiteral("update ctdw set ct_zt = '0' where ct_th = 'A02'"));
            // C03 joined to B01, whose record does not say it leads a group.
            db.exec(QStringLiteral("update ktjl set sfgl = :y, sfzt = :n, glth = 'B01' where ct_th = 'C03'"), {{"y", true}, {"n", false}});
            // Points a goods row at a category number that does not exist.
            db.exec(QStringLiteral("update spb set spflbh = '999999' where spmc = '花椒'"));
        }
        Run broken = f.cygl({QStringLiteral("check")});
        QCOMPARE(broken.code, 1);
        QVERIFY2(broken.out.contains(QStringLiteral("餐台 A02 的状态为空台，但是有开台记录。")), qPrintable(broken.out));
        QVERIFY2(broken.out.contains(QStringLiteral("餐台 A02 的状态为空台，但是有 4 条点菜记录。")), qPrintable(broken.out));
        QVERIFY2(broken.out.contains(QStringLiteral("关联餐台 C03 的主台 B01 不是关联主台。")), qPrintable(broken.out));
        QVERIFY2(broken.out.contains(QStringLiteral("的分类“999999”不存在。")), qPrintable(broken.out));
        // The rest concerns files only.
        if (serverRun()) {
            dropServerDb(server);
            return;
        }
        // Another program's database with a version table of its own (text, or a number and one
        // table named like ours): refused unchanged, byte for byte, never upgraded.
        for (const char *version : {"'abc'", "10"}) {
            const QString data = f.path(QStringLiteral("data/cygl.asp"));
            QFile::remove(data);
            {
                Database other(DbConfig::sqlite(data));
                other.openRaw(true);
                // An untyped column, which SQLite allows. The value is stored as text or as a
                // number, as the literal is.
                other.execScript(QStringLiteral("create table db_schema (version)"));
                other.execScript(QStringLiteral("insert into db_schema values (%1)").arg(QString::fromLatin1(version)));
                other.execScript(QStringLiteral("create table jzjl (x int)"));
                // journal_mode delete writes everything into the file itself. Any -wal seen
                // afterwards was made by the command under test.
                other.execScript(QStringLiteral("pragma journal_mode = delete"));
            }
            const QByteArray before = f.fingerprint(QStringLiteral("data/cygl.asp"));
            // upgrade is refused like the read-only commands. Another program's version row is
            // never upgraded over.
            for (const char *command : {"info", "check", "upgrade"}) {
                Run r = f.cygl({QString::fromLatin1(command)});
                QCOMPARE(r.code, 1);
                QVERIFY2(r.err.startsWith(QStringLiteral("该数据库不是本系统")), qPrintable(r.err));
                QCOMPARE(f.fingerprint(QStringLiteral("data/cygl.asp")), before);
                QVERIFY(!QFile::exists(data + QStringLiteral("-wal")));
            }
        }
        // An empty file, and a file starting with SQLite's header text that is no database. Both
        // must fail to open and keep their contents.
        for (const QByteArray &content : {QByteArray(), QByteArray("SQLite format 3\0not really")}) {
            QFile file(f.path(QStringLiteral("data/cygl.asp")));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
            file.close();
            for (const char *command : {"info", "check"}) {
                Run r = f.cygl({QString::fromLatin1(command)});
                QCOMPARE(r.code, 1);
                QVERIFY(file.open(QIODevice::ReadOnly));
                QCOMPARE(file.readAll(), content);
                file.close();
            }
        }
    }

    // On a file cygl check runs SQLite's quick check, which does not compare the indexes with
    // their tables; --full runs the integrity check, which does. An index whose entries no longer
    // match its table (here: its definition changed under it) is found only with --full.
    void checkFullComparesIndexes()
    {
        if (serverRun())
            QSKIP("a file's own check");
        Folder f;
        QVERIFY(f.ok());
        QCOMPARE(f.cygl({QStringLiteral("init"), QStringLiteral("--demo")}).code, 0);
        {
            Database db(DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp"))));
            db.open();
            db.exec(QStringLiteral("insert into jzjl (jzid, ct_th, syy, lch) values ('ZD1', 'A01', '收银员', '0001')"));
            db.exec(QStringLiteral("insert into xfjl (jzid, xfhj, sfzs) values ('ZD1', 0, false)"));
            // Rewrites the stored definition of ix_jzjl_ct_th to another column. The entries
            // already in the index, built on ct_th, no longer match what it declares.
            db.execScript(QStringLiteral("pragma writable_schema = on"));
            db.exec(QStringLiteral("update sqlite_master set sql = 'create index ix_jzjl_ct_th on jzjl (syy)' where name = 'ix_jzjl_ct_th'"));
            db.execScript(QStringLiteral("pragma writable_schema = off"));
        }
        Run quick = f.cygl({QStringLiteral("check")});
        // The quick check does not compare index entries with table rows, so it passes.
        QVERIFY2(quick.code == 0, qPrintable(quick.out + quick.err));
        Run full = f.cygl({QStringLiteral("check"), QStringLiteral("--full")});
        QCOMPARE(full.code, 1);
        QVERIFY2(full.out.startsWith(QStringLiteral("数据库文件检查：")), qPrintable(full.out));
        // An option check does not take: exit 2, naming the option.
        Run wrong = f.cygl({QStringLiteral("check"), QStringLiteral("--fast")});
        QCOMPARE(wrong.code, 2);
        QVERIFY2(wrong.err.contains(QStringLiteral("不认识的选项：--fast")), qPrintable(wrong.err));
    }

    // A restore from a file that is not a whole backup of this system (the file: a
    // version table and one table named like ours; a backup cut short) is refused before anything
    // is touched; a working file that no longer opens is restored over.
    void restoreRefusesWhatIsNoBackup()
    {
        Folder f;
        QVERIFY(f.ok());
        const QString server = serverRun() ? useServer(f) : QString();
        QCOMPARE(f.cygl({QStringLiteral("init"), QStringLiteral("--demo")}).code, 0);
        const QString good = f.path(QStringLiteral("好.asp"));
        QCOMPARE(f.cygl({QStringLiteral("backup"), QStringLiteral("--file"), good}).code, 0);
        const QString fake = f.path(QStringLiteral("fake.asp"));
        {
            // A file with a version row of 10 and one table of another shape, written with the
            // delete journal mode so the file stands alone.
            Database other(DbConfig::sqlite(fake));
            other.openRaw(true);
            other.execScript(QStringLiteral("create table db_schema (version integer)"));
            other.execScript(QStringLiteral("insert into db_schema values (10)"));
            other.execScript(QStringLiteral("create table jzjl (x int)"));
            other.execScript(QStringLiteral("pragma journal_mode = delete"));
        }
        const QString cut = f.path(QStringLiteral("cut.asp"));
        QVERIFY(QFile::copy(good, cut));
        {
            QFile c(cut);
            // A real backup cut to half its length.
            QVERIFY(c.resize(c.size() / 2));
        }
        const DbConfig config = serverRun() ? cy::test::serverConfig(server) : DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp")));
        // On a file the state is the main file's and -wal's fingerprints joined. On a server it is
        // the row count of every declared table in order.
        auto state = [&] {
            if (!serverRun())
                return f.fingerprint(QStringLiteral("data/cygl.asp")) + f.fingerprint(QStringLiteral("data/cygl.asp-wal"));
            Database db(config);
            db.open();
            QByteArray out;
            for (const schema::Table &t : schema::tables())
                out += QByteArray::number(count(db, QStringLiteral("select count(*) from %1").arg(t.name)));
            return out;
        };
        const QByteArray before = state();
        Run r = f.cygl({QStringLiteral("restore"), fake, QStringLiteral("--yes")});
        QCOMPARE(r.code, 1);
        // The fake is refused with the list of missing tables, ctdw first.
        QVERIFY2(r.err.startsWith(QStringLiteral("备份文件缺少数据表：ctdw、")), qPrintable(r.err));
        r = f.cygl({QStringLiteral("restore"), cut, QStringLiteral("--yes")});
        QCOMPARE(r.code, 1);
        QCOMPARE(state(), before);
        // A refused restore keeps no copy of the current data under databak.
        QVERIFY(QDir(f.path(QStringLiteral("databak"))).entryList({QStringLiteral("恢复前*")}).isEmpty());
        QCOMPARE(f.cygl({QStringLiteral("info")}).code, 0);
        if (serverRun()) {
            dropServerDb(server);
            return;
        }
        // The working file broken: the programs cannot open it, a restore still can.
        {
            QFile data(f.path(QStringLiteral("data/cygl.asp")));
            QVERIFY(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
            data.write("no longer a database");
        }
        // Removes the -wal so only the broken main file remains to be opened.
        QFile::remove(f.path(QStringLiteral("data/cygl.asp-wal")));
        // The programs can no longer open the working file.
        QCOMPARE(f.cygl({QStringLiteral("info")}).code, 1);
        // A restore still works over a file that no longer opens.
        r = f.cygl({QStringLiteral("restore"), good, QStringLiteral("--yes")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        Run info = f.cygl({QStringLiteral("info")});
        QVERIFY2(info.code == 0 && info.out.contains(QStringLiteral("餐台（ctdw）：24")), qPrintable(info.out + info.err));
        const QStringList kept = QDir(f.path(QStringLiteral("databak"))).entryList({QStringLiteral("恢复前*")});
        QCOMPARE(kept.size(), 1);
        // The broken file was kept under databak byte for byte before being restored over.
        QCOMPARE(f.fingerprint(QStringLiteral("databak/") + kept.first()),
                 QCryptographicHash::hash(QByteArray("no longer a database"), QCryptographicHash::Sha256));
    }

    // 重算简码 redoes the stored short names; an argument given twice or in the wrong order is
    // refused, not guessed.
    void shortNamesAndArgumentsFromTheCommandLine()
    {
        Folder f;
        QVERIFY(f.ok());
        const QString server = serverRun() ? useServer(f) : QString();
        QCOMPARE(f.cygl({QStringLiteral("init"), QStringLiteral("--demo")}).code, 0);
        const DbConfig config = serverRun() ? cy::test::serverConfig(server) : DbConfig::sqlite(f.path(QStringLiteral("data/cygl.asp")));
        {
            Database db(config);
            db.open();
            // A wrong short name that the rebuild must replace.
            db.exec(QStringLiteral("update cdxm set jpmc = '清蒸鲈鱼Y' where cd_mc = '清蒸鲈鱼'"));
        }
        // Without --rebuild the command is a usage error and changes nothing.
        QCOMPARE(f.cygl({QStringLiteral("shortnames")}).code, 2);
        Run r = f.cygl({QStringLiteral("shortnames"), QStringLiteral("--rebuild")});
        QVERIFY2(r.code == 0 && r.out.startsWith(QStringLiteral("重算简码：菜品 ")), qPrintable(r.out + r.err));
        {
            Database db(config);
            db.open();
            QCOMPARE(Rows::toText(db.scalar(QStringLiteral("select jpmc from cdxm where cd_mc = '清蒸鲈鱼'"))), QStringLiteral("QZLY"));
            // A dish not touched here is checked too: the rebuild redoes every stored short name.
            QCOMPARE(Rows::toText(db.scalar(QStringLiteral("select jpmc from cdxm where cd_mc = '油焖大虾'"))), QStringLiteral("YMDX"));
        }

        const QStringList day{QStringLiteral("--from"), QStringLiteral("2024-03-15 00:00"), QStringLiteral("--to"),
                              QStringLiteral("2024-03-15 23:59")};
        // Each refusal pairs arguments with the start of its message: an extra argument, --from
        // after --to, and an option given twice.
        const QList<std::pair<QStringList, QString>> refused{
            {{QStringLiteral("report"), QStringLiteral("--list"), QStringLiteral("extra")}, QStringLiteral("多余的参数：extra")},
            {{QStringLiteral("report"), QStringLiteral("sybb"), QStringLiteral("--from"), QStringLiteral("2024-03-16 00:00"),
              QStringLiteral("--to"), QStringLiteral("2024-03-15 23:59")},
             QStringLiteral("--from 的时间晚于 --to 的时间。")},
            {QStringList{QStringLiteral("report"), QStringLiteral("sybb")} + day + QStringList{QStringLiteral("--to"), QStringLiteral("2024-03-16 23:59")},
             QStringLiteral("选项 --to 只能给一次。")},
            {{QStringLiteral("backup"), QStringLiteral("--keep"), QStringLiteral("2"), QStringLiteral("--keep"), QStringLiteral("3")},
             QStringLiteral("选项 --keep 只能给一次。")}};
        for (const auto &[args, message] : refused) {
            Run bad = f.cygl(args);
            QCOMPARE(bad.code, 2);
            QVERIFY2(bad.err.startsWith(message), qPrintable(bad.err));
        }
        // --list alone is accepted.
        QCOMPARE(f.cygl({QStringLiteral("report"), QStringLiteral("--list")}).code, 0);
        if (serverRun())
            dropServerDb(server);
    }

    void movedFolderKeepsWorking()
    {
        if (serverRun())
            QSKIP("a matter of the database file");
        Folder f;
        QVERIFY(f.ok());
        QCOMPARE(f.cygl({QStringLiteral("init"), QStringLiteral("--demo")}).code, 0);
        QTemporaryDir elsewhere;
        // A name with non-ASCII characters and a space. The program must find its data relative to
        // where it now stands.
        const QString moved = elsewhere.filePath(QStringLiteral("青樾 程序"));
        QVERIFY(QDir().rename(f.path(), moved));
        QProcess p;
        p.start(moved + QStringLiteral("/cygl"), {QStringLiteral("info")});
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitCode(), 0);
        // info reports the database under the new location.
        QVERIFY2(out.contains(moved), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("餐台（ctdw）：24")), qPrintable(out));
        // Renames the folder back so the QTemporaryDir removes it when destroyed.
        QVERIFY(QDir().rename(moved, f.path())); // let the folder clean itself up
    }

    void programWithoutDatabaseTellsAndEnds()
    {
        if (serverRun())
            QSKIP("a matter of the database file");
        // The test binaries' folder has no data/cygl.asp: the start must say so and not create it.
        const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/data/cygl.asp");
        QVERIFY(!QFile::exists(expected));
        RecordingMessages messages;
        ProgramStart start;
        // The key carries the pid, so another test process never meets this one's key.
        QVERIFY(!start.run(QStringLiteral("cyt-start-%1").arg(QCoreApplication::applicationPid()), messages));
        QCOMPARE(start.exitCode, 1);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].contains(QStringLiteral("数据库文件不存在")), qPrintable(messages.texts[0]));
        QVERIFY(!QFile::exists(expected));

        // A second copy is refused with the system's words before anything else happens.
        ProgramStart second;
        RecordingMessages secondMessages;
        QVERIFY(!second.run(QStringLiteral("cyt-start-%1").arg(QCoreApplication::applicationPid()), secondMessages));
        QCOMPARE(secondMessages.texts, QStringList{QStringLiteral("程序已经运行。")});
        QCOMPARE(second.exitCode, 0);
    }
};

CY_TEST_MAIN(TestSetup)
#include "tst_setup.moc"
