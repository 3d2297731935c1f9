// The manager's employees, operators with their rights, store information, switches and printer
// registrations on the demonstration restaurant: what each save writes, every refusal with nothing
// written, the last operator who may manage operators kept, and two back offices changing one
// operator at once ending with one whole tick set.

#include "sales/salesfixture.h"

#include "fixtures/testmain.h"

#include "office/employeeservice.h"
#include "core/errors.h"
#include "office/housesettingsservice.h"
#include "office/operatoradminservice.h"
#include "sales/memberservice.h"
#include "sales/printersettingsservice.h"

#include "core/password.h"
#include "core/rights.h"
#include "core/switches.h"

#include <QTest>
#include <barrier>
#include <thread>

using namespace cy;
using cy::test::refusal;

namespace {

// Back-office fixture on the demonstration floor. The operator number defaults to 001 and can be
// changed, for example to 002 to test missing rights. The helpers below build each service fresh
// on the fixture's connection and session, so a service made after a workIn call sees the new
// program.
struct Office : cy::test::Floor
{
    // workIn runs after the Floor base is built, so the session is already in the back office
    // before any service is made from it.
    explicit Office(const QString &op = QStringLiteral("001")) : Floor(op) { workIn(Program::BackOffice); }
    EmployeeService employees() { return EmployeeService(db.db(), session); }
    OperatorAdminService operators() { return OperatorAdminService(db.db(), session); }
    HouseSettingsService house() { return HouseSettingsService(db.db(), session); }
    // Joins every cell of every row of the table, in ID order, into one '|'-separated string. Two
    // dumps compare equal only when no row was added, removed or changed. The table name is pasted
    // into the SQL, so only the fixed table names used by these tests are passed here.
    QString dump(const char *table)
    {
        QStringList out;
        Rows r = db->query(QStringLiteral("select * from %1 order by ID").arg(QString::fromLatin1(table)));
        while (r.next())
            for (int c = 0; c < r.columnCount(); ++c)
                out << r.text(c);
        return out.join(QLatin1Char('|'));
    }
    // Returns the xmbh codes of the operator's passxm rows that have qx true. Unticked rows are
    // left out, so comparing this set with the total row count shows both which rights are on and
    // that every row was written.
    QSet<QString> granted(const QString &number)
    {
        QSet<QString> out;
        Rows r = db->query(QStringLiteral("select xmbh from passxm where BH = :bh and qx = true"), {{"bh", number}});
        while (r.next())
            out.insert(r.text(0));
        return out;
    }
};

// A complete, valid employee with number 06 by default. The name has a space on each side so the
// tests can see that a save stores it trimmed. The other fields are filled so that each refusal
// case has to blank only one of them.
EmployeeRecord employee(const QString &number = QStringLiteral("06"))
{
    return {number, QStringLiteral(" 周杰 "), QStringLiteral("男"), QStringLiteral("110101199001011234"),
            QStringLiteral("13900000006"), QStringLiteral("包间"), QStringLiteral("中级"), QStringLiteral("工作"),
            QDate(1990, 1, 1), QDate(2024, 3, 1), QStringLiteral("新来的")};
}

// Store record with only a name and a phone set; the phone defaults to empty.
StoreRecord storeNamed(const QString &name, const QString &phone = QString())
{
    StoreRecord s;
    s.name = name;
    s.phone = phone;
    return s;
}

// Operator 003 with fixed limits (round-off 5, discount floor 85, gift 20) and only the given
// rights, Checkout by default. The modify calls build it again with other rights to change the
// same operator.
OperatorRecord cashier(const QSet<QString> &rightsGranted = {rights::Checkout})
{
    OperatorRecord o;
    o.number = QStringLiteral("003");
    o.name = QStringLiteral("收银员小王");
    o.job = QStringLiteral("收银员");
    o.roundOffCap = Decimal(5);
    o.discountFloor = Decimal(85);
    o.giftCap = Decimal(20);
    o.rights = rightsGranted;
    return o;
}

} // namespace

class TestSystemSettings : public QObject
{
    Q_OBJECT

private slots:
    void employeesAreAddedChangedAndDeleted()
    {
        Office o;
        o.employees().add(employee());
        // The search text 周 finds the new employee, and its name comes back without the padding it
        // was saved with.
        EmployeeRecord saved = o.employees().list(QStringLiteral("周")).value(0);
        QCOMPARE(saved.name, QStringLiteral("周杰"));
        QCOMPARE(saved.areaName, QStringLiteral("包间"));
        QCOMPARE(saved.birthday, QDate(1990, 1, 1));
        // The stored fwq equals the code of the fwlx row named 包间, so the area name given on input
        // is saved as that room type's code.
        QCOMPARE(o.count(QStringLiteral("select count(*) from ygxx y join fwlx f on f.fwlx_bh = y.fwq "
                                        "where y.fwybh = '06' and f.fwlx_mc = :mc"),
                         {{"mc", QStringLiteral("包间")}}),
                 qint64(1));

        saved.areaName = QStringLiteral("雅座");
        saved.status = QStringLiteral("休息");
        o.employees().modify(saved);
        QCOMPARE(o.employees().list(QStringLiteral("周杰")).value(0).status, QStringLiteral("休息"));
        // With a number that has no row, modify is refused rather than adding a new employee.
        saved.number = QStringLiteral("99");
        QCOMPARE(refusal([&] { o.employees().modify(saved); }), QStringLiteral("该员工不存在，请双击列表中的记录再修改。"));

        // 01 serves tables of the demonstration restaurant; 06 serves none.
        QCOMPARE(refusal([&] { o.employees().remove(QStringLiteral("01")); }),
                 QStringLiteral("该服务员名称已在餐台设置里使用，不能删除。"));
        // A blank number counts as no selection and is refused before any lookup.
        QCOMPARE(refusal([&] { o.employees().remove(QStringLiteral(" ")); }), QStringLiteral("请先选择员工记录再删除。"));
        o.employees().remove(QStringLiteral("06"));
        // Of 01 and 06 only 01 remains: the refused delete kept it and the last remove took 06.
        QCOMPARE(o.count(QStringLiteral("select count(*) from ygxx where fwybh in ('01', '06')")), qint64(1));
    }

    void employeeRefusals_data()
    {
        // Each row gives which field to spoil, the expected refusal text, and the field name
        // FieldError reports to the window.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("no number") << "number" << "编号不能为空。" << "number";
        QTest::newRow("number taken") << "taken" << "员工编号已存在请重新录入新名称。" << "number";
        QTest::newRow("no name") << "name" << "姓名不能为空。" << "name";
        QTest::newRow("no sex") << "sex" << "性别不能为空。" << "sex";
        QTest::newRow("no identity card") << "idCard" << "身份证不能为空。" << "idCard";
        QTest::newRow("no service area") << "area" << "服务区域不能为空。" << "area";
    }
    void employeeRefusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, field);
        Office o;
        EmployeeRecord e = employee();
        // "taken" uses 01, a number the demonstration data already holds (it serves tables, as the
        // first test shows).
        if (change == QLatin1String("number"))
            e.number = QStringLiteral(" ");
        else if (change == QLatin1String("taken"))
            e.number = QStringLiteral("01");
        else if (change == QLatin1String("name"))
            e.name.clear();
        else if (change == QLatin1String("sex"))
            e.sex.clear();
        else if (change == QLatin1String("idCard"))
            e.idCard = QStringLiteral("  ");
        else if (change == QLatin1String("area"))
            e.areaName.clear();
        // The whole table is dumped first, so the test can show the refusal wrote nothing at all,
        // not merely that no new employee appeared.
        const QString before = o.dump("ygxx");
        try {
            o.employees().add(e);
            // Only FieldError is caught, so a save that succeeds, or one that throws any other
            // error, fails this test.
            QFAIL("saved");
        } catch (const FieldError &err) {
            QCOMPARE(err.text(), message);
            QCOMPARE(err.field(), field);
        }
        QCOMPARE(o.dump("ygxx"), before);
    }

    void operatorSavedWithExactlyItsRights()
    {
        Office o;
        // Rows a deleted operator 003 left behind, an approval right among them.
        o.db->exec(QStringLiteral("insert into passxm (BH, yhm, xmbh, qx) values ('003', '旧', :xm, true)"),
                   {{"xm", rights::FreeOfCharge}});
        // A mismatched pair, then a blank pair, are both refused before any row is written: the
        // count of yhb rows for 003 is still zero afterwards.
        QCOMPARE(refusal([&] { o.operators().add(cashier(), QStringLiteral("12"), QStringLiteral("13")); }),
                 QStringLiteral("两次录入的密码不一样。"));
        QCOMPARE(refusal([&] { o.operators().add(cashier(), QStringLiteral(" "), QStringLiteral("")); }),
                 QStringLiteral("密码不能为空。"));
        QCOMPARE(o.count(QStringLiteral("select count(*) from yhb where BH = '003'")), qint64(0));

        // The confirmation "12 " has a trailing space, yet it is accepted as matching "12", and
        // verify later succeeds with "12".
        o.operators().add(cashier(), QStringLiteral("12"), QStringLiteral("12 "));
        // 003 gets 32 passxm rows and its ticked set is exactly Checkout. The leftover
        // FreeOfCharge tick therefore did not survive the add.
        QCOMPARE(o.count(QStringLiteral("select count(*) from passxm where BH = '003'")), qint64(32));
        QCOMPARE(o.granted(QStringLiteral("003")), QSet<QString>{rights::Checkout});
        // The operator is read back through OperatorService, a service other than the one that
        // wrote it.
        const std::optional<Operator> saved = OperatorService(o.db.db()).findByNumber(QStringLiteral("003"));
        QVERIFY(saved);
        QCOMPARE(saved->discountFloor, Decimal(85));
        QVERIFY(OperatorService(o.db.db()).verify(QStringLiteral("003"), QStringLiteral("12")));
        // A second add of number 003 is refused as a duplicate, even though the passwords are new.
        QCOMPARE(refusal([&] { o.operators().add(cashier(), QStringLiteral("1"), QStringLiteral("1")); }),
                 QStringLiteral("输入的编号重复。"));
        QCOMPARE(refusal([&] {
                     OperatorRecord empty = cashier();
                     empty.name = QStringLiteral(" ");
                     o.operators().add(empty, QStringLiteral("1"), QStringLiteral("1"));
                 }),
                 QStringLiteral("编号和名称不能为空值。"));

        // Changing the ticks writes all 32 and leaves the password.
        const QString hash = Rows::toText(o.db->scalar(QStringLiteral("select czymm from yhb where BH = '003'")));
        OperatorRecord changed = cashier({rights::Checkout, rights::ChangePrice});
        // usable = false is expected to be stored as czyzt = false, which the count below checks.
        changed.usable = false;
        o.operators().modify(changed);
        QCOMPARE(o.granted(QStringLiteral("003")), (QSet<QString>{rights::Checkout, rights::ChangePrice}));
        QCOMPARE(o.count(QStringLiteral("select count(*) from passxm where BH = '003'")), qint64(32));
        QCOMPARE(Rows::toText(o.db->scalar(QStringLiteral("select czymm from yhb where BH = '003'"))), hash);
        QCOMPARE(o.count(QStringLiteral("select count(*) from yhb where BH = '003' and czyzt = false")), qint64(1));

        // A number and name that match no operator write nothing.
        const QStringList every = rights::codes();
        // The stranger asks for every right code, so any row written for 009 would show up in the
        // count afterwards.
        OperatorRecord stranger = cashier(QSet<QString>(every.cbegin(), every.cend()));
        stranger.number = QStringLiteral("009");
        QCOMPARE(refusal([&] { o.operators().modify(stranger); }), QStringLiteral("请选择双击列表中的用户名。"));
        QCOMPARE(o.count(QStringLiteral("select count(*) from passxm where BH = '009'")), qint64(0));
    }

    void theHouseKeepsAnOperatorWhoManagesOperators()
    {
        Office o;
        // 001 is the fixture's logged-in operator, so removing it is refused whatever its rights.
        QCOMPARE(refusal([&] { o.operators().remove(QStringLiteral("001"), QStringLiteral("系统管理员")); }),
                 QStringLiteral("不能删除当前登录的操作员。"));
        // 001's rights are loaded from rightsOf because the listed record is then modified with an
        // explicit set. Dropping Operators, or keeping it while making 001 unusable, would leave
        // no usable holder, so both attempts are refused and 001 keeps the right.
        OperatorRecord admin = o.operators().list(QStringLiteral("系统管理员")).value(0);
        admin.rights = o.operators().rightsOf(QStringLiteral("001"));
        admin.rights.remove(rights::Operators);
        QCOMPARE(refusal([&] { o.operators().modify(admin); }), QStringLiteral("至少要保留一位拥有用户设置权限的操作员。"));
        admin.rights.insert(rights::Operators);
        admin.usable = false;
        QCOMPARE(refusal([&] { o.operators().modify(admin); }), QStringLiteral("至少要保留一位拥有用户设置权限的操作员。"));
        QCOMPARE(o.granted(QStringLiteral("001")).contains(rights::Operators), true);

        // With a second manager the first may give the right up.
        o.operators().add(cashier({rights::Operators}), QStringLiteral("9"), QStringLiteral("9"));
        admin.usable = true;
        admin.rights.remove(rights::Operators);
        o.operators().modify(admin);
        QVERIFY(!o.granted(QStringLiteral("001")).contains(rights::Operators));
    }

    // Two back offices save different tick sets for one operator: each save is whole.
    void twoBackOfficesChangingOneOperator()
    {
        // Five rounds, each with a fresh barrier of two, let the two modifies of 003 collide more
        // than once. Each writes a different tick set.
        Office o;
        o.operators().add(cashier(), QStringLiteral("1"), QStringLiteral("1"));
        const QSet<QString> a = {rights::Checkout, rights::Ordering, rights::OpenTable};
        const QSet<QString> b = {rights::SalesReports, rights::MenuSetup};
        for (int round = 0; round < 5; ++round) {
            std::barrier start(2);
            // One result slot per thread, written by index and read only after both joins. The
            // test expects both results to be empty.
            QString fail[2];
            // Each back office on its own connection and thread, as on two machines.
            auto run = [&](int i, const QSet<QString> &ticks) {
                // The connection is opened before arriving at the barrier, so the two modifies
                // start together rather than the two connects.
                Database db(o.db.config());
                db.open();
                start.arrive_and_wait();
                fail[i] = refusal([&] { OperatorAdminService(db, o.session).modify(cashier(ticks)); });
            };
            std::thread ta(run, 0, a);
            std::thread tb(run, 1, b);
            ta.join();
            tb.join();
            QVERIFY2(fail[0].isEmpty() && fail[1].isEmpty(), qPrintable(fail[0] + fail[1]));
            const QSet<QString> now = o.granted(QStringLiteral("003"));
            // The result must equal one of the sets entirely, never a mix of a and b, and there
            // must still be 32 rows.
            QVERIFY(now == a || now == b);
            QCOMPARE(o.count(QStringLiteral("select count(*) from passxm where BH = '003'")), qint64(32));
        }
    }

    void storeAndSwitches()
    {
        Office o;
        // A name that is only blank is refused; the next save's padded name is stored trimmed.
        QCOMPARE(refusal([&] { o.house().saveStore(storeNamed(QStringLiteral(" "))); }), QStringLiteral("请输入本单位的名称再保存。"));
        o.house().saveStore(storeNamed(QStringLiteral(" 青樾酒楼 "), QStringLiteral("010-1234")));
        // One bdwxx row after the first save. After every row is deleted, saving creates one
        // again, so saveStore works whether or not the row exists.
        QCOMPARE(o.count(QStringLiteral("select count(*) from bdwxx")), qint64(1));
        QCOMPARE(o.house().store().name, QStringLiteral("青樾酒楼"));
        o.db->exec(QStringLiteral("delete from bdwxx"));
        o.house().saveStore(storeNamed(QStringLiteral("青樾餐饮")));
        QCOMPARE(o.count(QStringLiteral("select count(*) from bdwxx")), qint64(1));

        // A switch without a row reads off and gets its row, with its name, on saving.
        o.db->exec(QStringLiteral("delete from xmcs where xmbh in ('autoclick', 'updj')"));
        // Eight switches are still listed after the autoclick and updj rows were deleted; a switch
        // without a row reads as off.
        QList<SwitchSetting> s = o.house().switches();
        QCOMPARE(s.size(), 8);
        QCOMPARE(s.last().code, switches::MinimumCharge); // off until the house turns it on
        QVERIFY(!s.last().on);
        QCOMPARE(s[1].code, switches::AutoClick);
        QVERIFY(!s[1].on);
        for (SwitchSetting &one : s)
            one.on = one.code == switches::AutoClick || one.code == switches::ChangePrice;
        o.house().saveSwitches(s);
        QCOMPARE(o.count(QStringLiteral("select count(*) from xmcs where xmbh = 'autoclick' and xmmc = 'kcms' and xs = true")), qint64(1));
        QCOMPARE(o.count(QStringLiteral("select count(*) from xmcs where xmbh = 'updj' and xmmc = 'updj' and xs = true")), qint64(1));
        // Gifts was not turned on and reads off through Switches after the save.
        QVERIFY(!Switches(o.db.db()).isOn(switches::Gifts));
    }

    void kitchenPrinterOfADepartmentStays()
    {
        Office o;
        // The printer of the first printing department in zzbmb (sfdy true, lowest ID). The test
        // needs one to exist.
        const QString used = Rows::toText(o.db->scalar(QStringLiteral("select dyja from zzbmb where sfdy = true order by ID limit 1")));
        QVERIFY(!used.isEmpty());
        // dylb 2 on that printer's dyjgl rows is what makes remove refuse it while the department
        // uses it; with dylb 1 the same printer is removed along with all its rows.
        o.db->exec(QStringLiteral("update dyjgl set dylb = 2 where pmc = :p"), {{"p", used}});
        QVERIFY(o.count(QStringLiteral("select count(*) from dyjgl where pmc = :p"), {{"p", used}}) > 0);
        PrinterSettingsService printers(o.db.db(), o.clock, o.session);
        QCOMPARE(refusal([&] { printers.remove(used); }), QStringLiteral("该打印机正在被制作部门使用，不能删除。"));
        // As a bill printer it may go.
        o.db->exec(QStringLiteral("update dyjgl set dylb = 1 where pmc = :p"), {{"p", used}});
        printers.remove(used);
        QCOMPARE(o.count(QStringLiteral("select count(*) from dyjgl where pmc = :p"), {{"p", used}}), qint64(0));
    }

    // The member page of the back office: its right, and an empty ratio kept empty.
    void membersFromTheBackOffice()
    {
        Office o;
        MemberRecord m;
        m.name = QStringLiteral("周敏");
        // perPointBlank leaves the ratio empty; from the back office the row is saved with jfdb
        // null.
        m.perPointBlank = true;
        MemberService(o.db.db(), o.clock, o.session).save(m);
        QCOMPARE(o.count(QStringLiteral("select count(*) from hyzl where hy_xm = :xm and jfdb is null"), {{"xm", m.name}}), qint64(1));
        // The front desk stores an empty ratio as 1.
        o.workIn(Program::FrontDesk);
        // The front-desk save adds a second row for the same name, and the count of rows with jfdb
        // null stays at one.
        MemberService(o.db.db(), o.clock, o.session).save(m);
        QCOMPARE(o.count(QStringLiteral("select count(*) from hyzl where hy_xm = :xm"), {{"xm", m.name}}), qint64(2));
        QCOMPARE(o.count(QStringLiteral("select count(*) from hyzl where hy_xm = :xm and jfdb is null"), {{"xm", m.name}}), qint64(1));

        // A separate fixture logged in as 002 is refused the same save for lack of the right.
        Office cashierDesk(QStringLiteral("002"));
        QCOMPARE(refusal([&] { MemberService(cashierDesk.db.db(), cashierDesk.clock, cashierDesk.session).save(m); }),
                 QStringLiteral("你没有该项操作的权限。"));
    }

    void everyPageNeedsItsRight()
    {
        // Operator 002 is refused on every page checked here, including the plain employee list,
        // not only the saves.
        Office o(QStringLiteral("002"));
        const QString denied = QStringLiteral("你没有该项操作的权限。");
        QCOMPARE(refusal([&] { o.employees().list(); }), denied);
        QCOMPARE(refusal([&] { o.employees().add(employee()); }), denied);
        QCOMPARE(refusal([&] { o.operators().add(cashier(), QStringLiteral("1"), QStringLiteral("1")); }), denied);
        QCOMPARE(refusal([&] { o.operators().remove(QStringLiteral("001"), QStringLiteral("系统管理员")); }), denied);
        QCOMPARE(refusal([&] { o.house().saveStore(storeNamed(QStringLiteral("x"))); }), denied);
        // Even an empty switch list is refused, so the rights check comes before anything in the
        // input is looked at.
        QCOMPARE(refusal([&] { o.house().saveSwitches({}); }), denied);
    }
};

CY_TEST_MAIN(TestSystemSettings)
#include "tst_systemsettings.moc"
