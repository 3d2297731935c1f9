// Rights are checked in the services, whoever calls them: every guarded operation refuses an
// operator without its right with "你没有该项操作的权限。" and goes through for the same operator
// with it; nothing runs for a session no one is logged in to; and the administration command's
// unattended services work without any operator.

#include "sales/salesfixture.h"

#include "fixtures/testmain.h"

#include "office/bankaccountservice.h"
#include "office/cashjournalservice.h"
#include "office/databasemaintenance.h"
#include "office/reportservice.h"
#include "sales/memberservice.h"
#include "sales/printersettingsservice.h"
#include "sales/tableoperationsservice.h"

#include "core/apppaths.h"
#include "core/rights.h"
#include "print/billsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

// The refusal text every guarded operation is expected to give.
const QString kDenied = QStringLiteral("你没有该项操作的权限。");

// The demonstration restaurant with the manager logged in, and a program folder for backups.
struct Rig : Floor
{
    // folder is declared before paths, so it exists when paths takes its path. Backups and
    // settings files are written into the temporary folder.
    Rig() : paths(folder.path()) {}

    void take(const QString &right)
    {
        // Clears the logged-in operator's row for that right in passxm. The session stays logged
        // in, so the next call shows the service reading the right at that moment.
        db->exec(QStringLiteral("update passxm set qx = :no where BH = :bh and xmbh = :xm"),
                 {{"no", false}, {"bh", session.op().number}, {"xm", right}});
    }
    // A file name in the folder not used before.
    QString newFile(const char *suffix)
    {
        // The counter gives each call a new name, such as 1.asp and then 2.ini, so no case finds
        // an earlier case's file.
        return folder.filePath(QStringLiteral("%1.%2").arg(++files).arg(QLatin1String(suffix)));
    }
    // Today alone, as the period the cash journal takes.
    DayPeriod today() const { return {clock.today(), clock.today()}; }
    DatabaseMaintenance maintenance() { return DatabaseMaintenance(db.db(), paths, clock, session); }

    QTemporaryDir folder;
    AppPaths paths;
    int files = 0;
};

// One case: a label for failure messages, the program the session works in, the right it needs,
// and the call to make.
struct Guarded
{
    const char *name;
    Program program;
    QString right;
    std::function<void(Rig &)> run;
};

BillSettings someBillSettings()
{
    BillSettings s;
    s.header = QStringLiteral("青樾餐饮");
    s.paper = QStringLiteral("80");
    return s;
}

// Every operation here needs the right named, in the program named.
const QList<Guarded> &guarded()
{
    using P = Program;
    // Built once and shared. Each case runs on its own Rig, so the rights it changes do not carry
    // over.
    static const QList<Guarded> cases = {
        {"营业报表: cashiers", P::BackOffice, rights::SalesReports,
         [](Rig &r) { ReportService(r.db.db(), r.session).cashierChoices(); }},
        {"营业报表: shift records", P::BackOffice, rights::SalesReports,
         [](Rig &r) {
             ReportService(r.db.db(), r.session).shiftRecords({r.clock.now().addDays(-1), r.clock.now()});
         }},
        {"现金银行: accounts", P::BackOffice, rights::CashAndBank,
         [](Rig &r) { BankAccountService(r.db.db(), r.clock, r.session).accounts(); }},
        {"现金日记账: journal", P::BackOffice, rights::CashJournal,
         [](Rig &r) { CashJournalService(r.db.db(), r.session).journal(r.today()); }},
        {"数据管理: backup", P::BackOffice, rights::DataManagement,
         [](Rig &r) { r.maintenance().backup(r.newFile("asp")); }},
        {"数据管理: engine check", P::BackOffice, rights::DataManagement, [](Rig &r) { r.maintenance().engineCheck(); }},
        {"数据管理: automatic backup setting", P::BackOffice, rights::DataManagement,
         [](Rig &r) { r.maintenance().autoBackup(); }},
        {"会员设置: members", P::BackOffice, rights::Members,
         [](Rig &r) { MemberService(r.db.db(), r.clock, r.session).list(); }},
        {"会员设置: top-up", P::BackOffice, rights::Members,
         [](Rig &r) {
             // Tops up member 8001, with "10" and "10" as texts.
             MemberService(r.db.db(), r.clock, r.session)
                 .topUp({QStringLiteral("8001"), QStringLiteral("10"), QStringLiteral("10"), QString(), Settlement{}});
         }},
        {"会员设置: points", P::BackOffice, rights::Members,
         [](Rig &r) {
             MemberService(r.db.db(), r.clock, r.session).exchangePoints(QStringLiteral("8001"), QStringLiteral("1"), QString());
         }},
        {"打印设置: bill settings in the back office", P::BackOffice, rights::Printers,
         [](Rig &r) {
             PrinterSettingsService(r.db.db(), r.clock, r.session).saveBillSettings(r.newFile("ini"), someBillSettings());
         }},
        {"小票设置: bill settings at the front desk", P::FrontDesk, rights::Printers,
         [](Rig &r) {
             PrinterSettingsService(r.db.db(), r.clock, r.session).saveBillSettings(r.newFile("ini"), someBillSettings());
         }},
    };
    return cases;
}

} // namespace

class TestServiceRights : public QObject
{
    Q_OBJECT

private slots:
    void guardedOperations()
    {
        // A fresh Rig for each case, so the right taken in one case is still held in the next.
        for (const Guarded &g : guarded()) {
            Rig r;
            r.workIn(g.program);
            // The call has to go through first with the right held. Only then is the right taken
            // and the refusal expected.
            const QString with = refusal([&] { g.run(r); });
            QVERIFY2(with.isEmpty(), qPrintable(QStringLiteral("%1, with the right: %2").arg(QString::fromUtf8(g.name), with)));
            r.take(g.right);
            QVERIFY2(refusal([&] { g.run(r); }) == kDenied, qPrintable(QStringLiteral("%1, without the right").arg(QString::fromUtf8(g.name))));
        }
    }

    // The back office's refusals leave nothing behind: no backup file, no bill settings, no
    // top-up.
    void refusalsWriteNothing()
    {
        Rig r;
        r.workIn(Program::BackOffice);
        // All three rights are taken before any call, so each call below is refused.
        for (const QString &right : {rights::DataManagement, rights::Printers, rights::Members})
            r.take(right);
        const QString backup = r.folder.filePath(QStringLiteral("b.asp"));
        const QString ini = r.folder.filePath(QStringLiteral("dyj.ini"));
        QCOMPARE(refusal([&] { r.maintenance().backup(backup); }), kDenied);
        QCOMPARE(refusal([&] { PrinterSettingsService(r.db.db(), r.clock, r.session).saveBillSettings(ini, someBillSettings()); }),
                 kDenied);
        QCOMPARE(refusal([&] {
                     MemberService(r.db.db(), r.clock, r.session)
                         .topUp({QStringLiteral("8001"), QStringLiteral("10"), QStringLiteral("10"), QString(), Settlement{}});
                 }),
                 kDenied);
        // Nothing is written by the refused calls: no backup file, no settings file and no hycz
        // row.
        QVERIFY(!QFile::exists(backup));
        QVERIFY(!QFile::exists(ini));
        QCOMPARE(r.count(QStringLiteral("select count(*) from hycz")), qint64(0));
    }

    // The front desk's member window and table operations need no right: the cashier, who holds
    // none of the back office's, works them.
    void frontDeskWithoutBackOfficeRights()
    {
        Rig r;
        // The cashier holds none of the back office's rights.
        r.logIn(cy::test::demo::cashier);
        MemberService members(r.db.db(), r.clock, r.session);
        QCOMPARE(refusal([&] { members.list(); }), QString());
        QCOMPARE(refusal([&] { members.topUp({QStringLiteral("8001"), QStringLiteral("10"), QStringLiteral("10"), QString(), Settlement{}}); }),
                 QString());
        QCOMPARE(refusal([&] {
                     TableOperationsService(r.db.db(), r.clock, r.session).change(cy::test::demo::A02.number, cy::test::demo::idle::A06);
                 }),
                 QString());
        // The change went through: A06 now shows the state A02 had.
        QCOMPARE(r.status(cy::test::demo::idle::A06), cy::test::demo::A02.state);
    }

    // A session no one is logged in to acts for nobody: refused before anything is read or
    // written, in either program.
    void nobodyLoggedIn()
    {
        Rig r;
        for (Program program : {Program::FrontDesk, Program::BackOffice}) {
            // A session for the program with no operator logged in.
            const Session nobody(program);
            const QList<std::pair<const char *, std::function<void()>>> operations = {
                {"change table",
                 [&] {
                     TableOperationsService(r.db.db(), r.clock, nobody).change(cy::test::demo::A02.number, cy::test::demo::idle::A06);
                 }},
                {"merge", [&] { TableOperationsService(r.db.db(), r.clock, nobody).merge(cy::test::demo::A02.number, {cy::test::demo::C03.number}); }},
                {"cancel", [&] { TableOperationsService(r.db.db(), r.clock, nobody).cancel(cy::test::demo::A05.number, {}); }},
                {"members", [&] { MemberService(r.db.db(), r.clock, nobody).list(); }},
                {"report", [&] { ReportService(r.db.db(), nobody).cashierChoices(); }},
                {"cash journal", [&] { CashJournalService(r.db.db(), nobody).journal(r.today()); }},
                {"engine check", [&] { DatabaseMaintenance(r.db.db(), r.paths, r.clock, nobody).engineCheck(); }},
            };
            // Each operation gives the same refusal text.
            for (const auto &[name, run] : operations)
                QVERIFY2(refusal(run) == kDenied, name);
        }
        // No table changed: A02 and A05 keep their states and A06 is still "0".
        QCOMPARE(r.status(cy::test::demo::A02.number), cy::test::demo::A02.state);
        QCOMPARE(r.status(cy::test::demo::A05.number), cy::test::demo::A05.state);
        QCOMPARE(r.status(cy::test::demo::idle::A06), QStringLiteral("0"));
    }

    // What `cygl` runs (reports, backup, check, restore) goes through the unattended services,
    // with no operator and no right at all.
    void unattendedForTheCommandLine()
    {
        Rig r;
        // Every right of every operator is cleared. The unattended services take no session, so
        // they cannot rely on any right.
        r.db->exec(QStringLiteral("update passxm set qx = :no"), {{"no", false}});
        // More than one choice, so the cashiers are listed and not only the first entry.
        QVERIFY(ReportService::unattended(r.db.db()).cashierChoices().size() > 1);
        BankAccountService::unattended(r.db.db(), r.clock).accounts();
        CashJournalService::unattended(r.db.db()).journal(r.today());
        DatabaseMaintenance m = DatabaseMaintenance::unattended(r.db.db(), r.paths, r.clock);
        // The engine check reports no problems as an empty list.
        QCOMPARE(m.engineCheck(), QStringList());
        const QString file = r.folder.filePath(QStringLiteral("夜间.asp"));
        m.backup(file);
        QVERIFY(QFile::exists(file));
        // The backup just written is checked in turn.
        m.checkBackup(file);
    }
};

CY_TEST_MAIN(TestServiceRights)
#include "tst_servicerights.moc"
