// The manager's menu on the demonstration restaurant: the rows each change writes, the refusals of
// bad input with nothing written, deletes that only go through while nothing uses the row, the
// menu list's rows, and two back offices working at the same moment.

#include "sales/salesfixture.h"

#include "fixtures/testmain.h"

#include "core/errors.h"
#include "office/menusetupservice.h"

#include "core/errors.h"

#include <QTest>
#include <barrier>
#include <functional>
#include <thread>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

// The demonstration menu: 40 dishes 0001–0040 in six categories 01–06, departments zz0001 厨房
// and zz0002 吧台 (both printers registered for kitchen tickets); 0007 宫保鸡丁 is on A02's lines.
struct Office : Floor
{
    // The operator code goes to Floor; it defaults to "001", and needsTheMenuRight passes "002" to
    // get an operator who is refused the menu right.
    explicit Office(const QString &op = QStringLiteral("001")) : Floor(op) {}
    // Each call builds a new service over the fixture's one connection, clock and session, so
    // services made this way all see the same rows.
    MenuSetupService service() { return MenuSetupService(db.db(), clock, session); }
    // Returns the first column of the query's first row as text, for single-value checks such as a
    // stored colour.
    QString text(const QString &sql, const Params &p = {}) { return Rows::toText(db->scalar(sql, p)); }
    // Everything the menu tables hold, to see that a refusal wrote nothing.
    QString snapshot()
    {
        // The four tables are walked in ID order, and every cell of every row is appended, so two
        // snapshots match only if no row in them was inserted, changed or deleted.
        QStringList out;
        for (const char *t : {"cdfl", "cdxm", "cddw", "zzbmb"}) {
            Rows r = db->query(QStringLiteral("select * from %1 order by ID").arg(QString::fromLatin1(t)));
            while (r.next())
                for (int c = 0; c < r.columnCount(); ++c)
                    out << r.text(c);
        }
        // The cells are joined with '|' into one string, so a refusal test compares a before and
        // after value with a single QCOMPARE.
        return out.join(QLatin1Char('|'));
    }
};

// A dish that passes every check; each test changes one field to reach one rule. Cost and margin
// are raw values: 125000 and 255000 read back as 12.50 and 25.50, that is, raw units of 1/10000.
DishInput dish(const QString &name)
{
    DishInput d;
    d.name = name;
    d.categoryCode = QStringLiteral("02");
    d.unit = QStringLiteral("份");
    d.price = Decimal(38);
    d.cost = Decimal::fromRaw(125000);
    d.margin = Decimal::fromRaw(255000);
    d.runner = true;
    d.shortName = QStringLiteral("XC");
    d.discountable = true;
    d.department = QStringLiteral("zz0001");
    return d;
}

// Runs f and gives the UserError text, the DbError text with a "DB: " prefix, or an empty string
// when nothing was thrown; any other exception goes on to the caller.
QString outcome(const std::function<void()> &f)
{
    try {
        f();
    } catch (const UserError &e) {
        return e.text();
    } catch (const DbError &e) {
        return QStringLiteral("DB: ") + e.text();
    }
    return QString();
}

// Runs two jobs at the same moment, each on its own connection and thread, as two back offices on
// two machines would.
std::pair<QString, QString> race(Office &o, const std::function<void(MenuSetupService &)> &a,
                                 const std::function<void(MenuSetupService &)> &b)
{
    // Neither thread starts its job until both have opened their own connection, so the two jobs
    // overlap instead of the first finishing while the second is still connecting.
    std::barrier<> start(2);
    // Each thread writes only its own slot, and the slots are read only after both joins.
    QString out[2];
    auto run = [&](int i, const std::function<void(MenuSetupService &)> &job) {
        // A separate connection from the fixture's config for each thread; only the clock and
        // session are shared with the fixture.
        Database db(o.db.config());
        db.open();
        MenuSetupService s(db, o.clock, o.session);
        start.arrive_and_wait();
        // outcome catches the service's errors inside the thread, because an exception leaving a
        // std::thread function would end the process through std::terminate.
        out[i] = outcome([&] { job(s); });
    };
    std::thread ta(run, 0, a);
    std::thread tb(run, 1, b);
    // Both threads must finish before out is read; returning earlier would read the strings while
    // they are still being written.
    ta.join();
    tb.join();
    return {out[0], out[1]};
}

// The text the service gives when the row being changed or deleted is no longer in the table; many
// checks below expect exactly this string.
const QString kDeleted = QStringLiteral("该记录已被删除，请刷新后重试。");

} // namespace

// Each slot builds its own Office, and the counts it checks (40 dishes, next code 0041, two
// departments) assume that Office starts from the demonstration menu.
class TestMenuSetup : public QObject
{
    Q_OBJECT

private slots:
    // A new dish: every stored value, the picture with the row, a new unit once, the code drawn
    // after the last one.
    void addingADishWritesItsRow()
    {
        Office o;
        MenuSetupService s = o.service();
        // The spaces around the name are there to show that it is trimmed before it is stored.
        DishInput d = dish(QStringLiteral(" 小炒肉 "));
        d.unit = QStringLiteral(" 小份 ");
        d.newUnit = true;
        d.picture = QByteArray("\xff\xd8jpeg", 6);
        d.commissionPoints = Decimal(5); // not ticked: stored as 0
        // Dishes run 0001–0040, so the first generated code is 0041, and addDish returns it.
        QCOMPARE(s.addDish(d), QStringLiteral("0041"));

        Rows r = o.db->query(QStringLiteral("select * from cdxm where cd_bh = '0041'"));
        QVERIFY(r.first());
        QCOMPARE(r.text("cd_mc"), QStringLiteral("小炒肉"));
        QCOMPARE(r.text("fl_bh"), QStringLiteral("02"));
        QCOMPARE(r.text("cd_dw"), QStringLiteral("小份"));
        QCOMPARE(r.decimal("cd_dj"), Decimal(38));
        // The raw 125000 of dish() read back as 12.50.
        QCOMPARE(r.decimal("yscb").toString(2), QStringLiteral("12.50"));
        QCOMPARE(r.decimal("ysml").toString(2), QStringLiteral("25.50"));
        // The two flags dish() sets true, runner and discountable, read back true from sfcg and
        // sfdz; every other flag checked stays false.
        QCOMPARE(r.toBool(QStringLiteral("sfcg")), true);
        QCOMPARE(r.toBool(QStringLiteral("sftc")), false);
        QCOMPARE(r.text("jpmc"), QStringLiteral("XC"));
        QCOMPARE(r.toBool(QStringLiteral("js")), false);
        QCOMPARE(r.toBool(QStringLiteral("gq")), false);
        QCOMPARE(r.toBool(QStringLiteral("ty")), false);
        QCOMPARE(r.toBool(QStringLiteral("sfjs")), false);
        QCOMPARE(r.toBool(QStringLiteral("sfdz")), true);
        QCOMPARE(r.text("zzbm"), QStringLiteral("zz0001"));
        // picture is optional-like, so it is dereferenced here; the stored bytes must equal the
        // given ones.
        QCOMPARE(r.bytes(QStringLiteral("cd_tp")), *d.picture);
        // commissionPoints was 5 but commission was left false, so tcds holds zero.
        QCOMPARE(r.decimal("tcds"), Decimal());

        // Ticked commission is kept; no picture leaves the column empty; the unit is not added twice.
        DishInput e = dish(QStringLiteral("小炒牛肉"));
        e.unit = QStringLiteral("小份");
        e.newUnit = true;
        e.commission = true;
        e.commissionPoints = Decimal(5);
        QCOMPARE(s.addDish(e), QStringLiteral("0042"));
        // With commission ticked, the same 5 points are kept.
        QCOMPARE(Rows::toDecimal(o.db->scalar(QStringLiteral("select tcds from cdxm where cd_bh = '0042'"))), Decimal(5));
        // No picture was set on e, so dishPicture gives an empty array.
        QVERIFY(s.dishPicture(QStringLiteral("0042")).isEmpty());
        // Both dishes asked for the unit 小份 as new, yet cddw holds it once.
        QCOMPARE(o.count(QStringLiteral("select count(*) from cddw where dwmc = '小份'")), 1);

        // A typed code is stored as typed.
        DishInput m = dish(QStringLiteral("手撕包菜"));
        m.manualCode = true;
        m.code = QStringLiteral(" A100 ");
        // The surrounding spaces of the typed code are trimmed; the code is otherwise kept as
        // typed.
        QCOMPARE(s.addDish(m), QStringLiteral("A100"));
    }

    // A generated code follows the highest code of its own shape, read inside the insert: a code
    // typed into a gap or of another shape never makes a later generated one taken.
    void typedCodesLeaveGeneratedCodesFree()
    {
        Office o;
        MenuSetupService s = o.service();
        // Removing 0030 leaves a gap below the highest code, 0040.
        s.deleteDish(QStringLiteral("0030"));
        // "0030" fills that gap, and "0005X" has a different shape from the four-digit codes;
        // neither is allowed to change the next generated code.
        for (const char *code : {"0030", "0005X"}) {
            DishInput typed = dish(QStringLiteral("手动") + QString::fromLatin1(code));
            typed.manualCode = true;
            typed.code = QString::fromLatin1(code);
            QCOMPARE(s.addDish(typed), QString::fromLatin1(code));
        }
        // The preview still follows 0040, and the next two adds use 0041 and 0042, so neither
        // typed code is handed out again.
        QCOMPARE(s.previewDishCode(), QStringLiteral("0041"));
        QCOMPARE(s.addDish(dish(QStringLiteral("自动一"))), QStringLiteral("0041"));
        QCOMPARE(s.addDish(dish(QStringLiteral("自动二"))), QStringLiteral("0042"));

        // With no typed code, fromLatin1(nullptr) gives a null code and the typed flag is false,
        // so the service generates the code.
        const auto department = [](const char *name, const char *typed = nullptr) {
            return DepartmentInput{QString::fromLatin1(typed), typed != nullptr, QString::fromUtf8(name), false, {}, {}};
        };
        // The demonstration has zz0001 and zz0002, so generation goes on at zz0003 and then
        // zz0004.
        QCOMPARE(s.addDepartment(department("面点")).code, QStringLiteral("zz0003"));
        QCOMPARE(s.addDepartment(department("烧烤")).code, QStringLiteral("zz0004"));
        s.deleteDepartment(QStringLiteral("zz0003"));
        // zz0003 is free again after its delete, so typing it back in is accepted.
        QCOMPARE(s.addDepartment(department("凉菜间", "zz0003")).code, QStringLiteral("zz0003"));
        QCOMPARE(s.addDepartment(department("水吧", "ZZ9")).code, QStringLiteral("ZZ9"));
        // The highest code of the generated shape is zz0004, and the typed ZZ9 is not counted, so
        // the next generated code is zz0005.
        QCOMPARE(s.addDepartment(department("西点")).code, QStringLiteral("zz0005"));
        // zz0005 is now taken, so typing it must fail with a FieldError that points at the code
        // field.
        try {
            s.addDepartment(department("面点间", "zz0005"));
            QFAIL("a taken code was saved");
        } catch (const FieldError &e) {
            QCOMPARE(e.text(), QStringLiteral("部门编号不能重复，请重新录入。"));
            QCOMPARE(e.field(), QStringLiteral("code"));
        }
    }

    void badDishesWriteNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("focus"); // the window's widget; none for a plain refusal
        // A code of one space is refused as empty, so it is trimmed before the check.
        QTest::newRow("empty typed code") << "code" << " " << "菜单编号不能为空。" << "code";
        // 0007 already exists in the demonstration menu.
        QTest::newRow("typed code taken") << "code" << "0007" << "菜单编号重复，请重新编号。" << "code";
        QTest::newRow("empty name") << "name" << " " << "菜单名称不能为空。" << "name";
        // The leading space is trimmed before the duplicate check, so this name still matches dish
        // 0007.
        QTest::newRow("name taken") << "name" << " 宫保鸡丁" << "输入的菜单名称重复。" << "name";
        QTest::newRow("empty unit") << "unit" << "" << "计价单位不能为空。" << "unit";
        // An empty new unit is reported on the newUnit widget, not the unit one.
        QTest::newRow("empty new unit") << "newUnit" << " " << "计价单位不能为空。" << "newUnit";
        QTest::newRow("no department") << "department" << "" << "制作部门不能为空。" << "department";
        // -1 and 1000000 lie just outside the 0.00–999999.99 range that the refusal text names.
        QTest::newRow("negative price") << "price" << "-1" << "单价必须在 0.00 到 999999.99 之间。" << "price";
        QTest::newRow("price too large") << "price" << "1000000" << "单价必须在 0.00 到 999999.99 之间。" << "price";
        // The commission refusal focuses commissionPoints, not the commission tick.
        QTest::newRow("commission over 100") << "commission" << "100.5" << "提成必须在 0.00 到 100.00 之间。"
                                             << "commissionPoints";
        // zz0009 is not a department, so the refusal is the plain deleted-row UserError with no
        // field, and focus is empty.
        QTest::newRow("department deleted meanwhile") << "department" << "zz0009" << kDeleted.toUtf8().constData() << "";
    }

    void badDishesWriteNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QFETCH(QString, focus);
        Office o;
        const QString before = o.snapshot();
        DishInput d = dish(QStringLiteral("新菜"));
        // Each data row sets only the field it tests; the final else branch covers the commission
        // row.
        if (field == QLatin1String("code")) {
            d.manualCode = true;
            d.code = value;
        } else if (field == QLatin1String("name")) {
            d.name = value;
        } else if (field == QLatin1String("unit")) {
            d.unit = value;
        } else if (field == QLatin1String("newUnit")) {
            d.newUnit = true;
            d.unit = value;
        } else if (field == QLatin1String("department")) {
            d.department = value;
        } else if (field == QLatin1String("price")) {
            // The data rows hold only numbers, so parse succeeds and the dereference is valid.
            d.price = *Decimal::parse(value);
        } else {
            d.commission = true;
            d.commissionPoints = *Decimal::parse(value);
        }
        // A FieldError must name the row's focus; any other UserError is only right for a row
        // whose focus is empty.
        try {
            o.service().addDish(d);
            QFAIL("not refused");
        } catch (const FieldError &e) {
            QCOMPARE(e.text(), expected);
            QCOMPARE(e.field(), focus);
        } catch (const UserError &e) {
            QCOMPARE(e.text(), expected);
            QCOMPARE(focus, QString());
        }
        QCOMPARE(o.snapshot(), before);
    }

    // Modify edits the row in place; the stored picture stays unless a new one is given; sold out
    // and withdrawn are set back only here; a dish deleted meanwhile is reported, not "saved".
    void modifyingADish()
    {
        Office o;
        MenuSetupService s = o.service();
        DishInput d = dish(QStringLiteral("小炒肉"));
        d.picture = QByteArray("first");
        const QString code = s.addDish(d);
        // Selling out and withdrawing set gq and ty, which the count below confirms.
        s.sellOutDish(code);
        s.withdrawDish(code);
        QCOMPARE(o.count(QStringLiteral("select count(*) from cdxm where cd_bh = :bh and gq = true and ty = true"),
                         {{"bh", code}}),
                 1);

        // The copy keeps d's fields; code is added so modifyDish knows which row to edit.
        DishInput m = d;
        m.code = code;
        m.name = QStringLiteral("宫保鸡丁"); // no name check on modify
        m.price = Decimal(40);
        m.department = QStringLiteral("zz0002");
        // With no picture given, the modify keeps the stored "first".
        m.picture.reset();
        m.commission = true;
        m.commissionPoints = Decimal(3);
        s.modifyDish(m);
        Rows r = o.db->query(QStringLiteral("select cd_mc, cd_dj, zzbm, gq, ty, tcds, cd_tp from cdxm where cd_bh = :bh"),
                             {{"bh", code}});
        QVERIFY(r.first());
        QCOMPARE(r.text(0), QStringLiteral("宫保鸡丁"));
        QCOMPARE(r.decimal(1), Decimal(40));
        QCOMPARE(r.text(2), QStringLiteral("zz0002"));
        // gq and ty read false after the modify, so modify is what sets sold out and withdrawn
        // back.
        QCOMPARE(r.toBool(3), false);
        QCOMPARE(r.toBool(4), false);
        QCOMPARE(r.decimal(5), Decimal(3));
        QCOMPARE(r.value(6).toByteArray(), QByteArray("first"));

        // A given picture replaces the stored one.
        m.picture = QByteArray("second");
        s.modifyDish(m);
        QCOMPARE(s.dishPicture(code), QByteArray("second"));

        // The row is removed straight through the connection, as another machine would, while s
        // still holds its code.
        o.db->exec(QStringLiteral("delete from cdxm where cd_bh = :bh"), {{"bh", code}});
        // Each of the three calls must find the row missing and give the deleted text instead of
        // succeeding silently.
        QCOMPARE(refusal([&] { s.modifyDish(m); }), kDeleted);
        QCOMPARE(refusal([&] { s.sellOutDish(code); }), kDeleted);
        QCOMPARE(refusal([&] { s.withdrawDish(code); }), kDeleted);
    }

    // A delete goes through only while nothing uses the row; a row already gone is reported.
    void deletesRefuseWhatIsInUse()
    {
        Office o;
        MenuSetupService s = o.service();
        // 0007 is on A02's lines, so the delete is refused, and the text points to withdrawing the
        // dish instead.
        QCOMPARE(refusal([&] { s.deleteDish(QStringLiteral("0007")); }), QStringLiteral("该菜单已有点单记录，不能删除，可以停用。"));
        // refusal gives an empty string when the call throws nothing, so this delete of an unused
        // dish succeeded.
        QCOMPARE(refusal([&] { s.deleteDish(QStringLiteral("0002")); }), QString());
        // The second delete finds no row.
        QCOMPARE(refusal([&] { s.deleteDish(QStringLiteral("0002")); }), kDeleted);
        // 40 dishes less the one deleted leave 39.
        QCOMPARE(o.count(QStringLiteral("select count(*) from cdxm")), 39);

        // Category 06 still has dishes, so it cannot be deleted.
        QCOMPARE(refusal([&] { s.deleteCategory(QStringLiteral("06")); }), QStringLiteral("该分类名称已使用不能删除。"));
        s.addCategory({QStringLiteral("07"), QStringLiteral("甜品"), false, QStringLiteral("clRed")});
        QCOMPARE(refusal([&] { s.deleteCategory(QStringLiteral("07")); }), QString());
        QCOMPARE(refusal([&] { s.deleteCategory(QStringLiteral("07")); }), kDeleted);

        QCOMPARE(refusal([&] { s.deleteDepartment(QStringLiteral("zz0002")); }),
                 QStringLiteral("该制作部门已被菜单使用，不能删除。"));
        // An empty code gets its own message, not the deleted-row text.
        QCOMPARE(refusal([&] { s.deleteDepartment(QString()); }), QStringLiteral("请双击列表中的名称再删除。"));
        const QString dept = s.addDepartment({QString(), false, QStringLiteral("面点"), false, {}, {}}).code;
        // The demonstration has two departments, so the first generated code is zz0003.
        QCOMPARE(dept, QStringLiteral("zz0003"));
        QCOMPARE(refusal([&] { s.deleteDepartment(dept); }), QString());
        QCOMPARE(refusal([&] { s.deleteDepartment(dept); }), kDeleted);
    }

    void categories()
    {
        Office o;
        MenuSetupService s = o.service();
        const QString before = o.snapshot();
        // The four bad inputs are: an empty code, an empty name, the taken code 01, and " 凉菜 ",
        // which clashes with an existing name once trimmed.
        const QList<std::pair<MenuCategory, QString>> bad = {
            {{QStringLiteral(" "), QStringLiteral("甜品"), false, {}}, QStringLiteral("分类编号不能为空。")},
            {{QStringLiteral("07"), QStringLiteral(" "), false, {}}, QStringLiteral("分类名称不能为空。")},
            {{QStringLiteral("01"), QStringLiteral("甜品"), false, {}}, QStringLiteral("录入的分类编号重复请重新编号。")},
            {{QStringLiteral("07"), QStringLiteral(" 凉菜 "), false, {}}, QStringLiteral("录入的分类名称重复请重新编号。")},
        };
        for (const auto &[c, text] : bad)
            QCOMPARE(refusal([&] { s.addCategory(c); }), text);
        // None of the four refusals wrote anything.
        QCOMPARE(o.snapshot(), before);

        // Code and name are trimmed, and the colour is stored as given.
        s.addCategory({QStringLiteral(" 07 "), QStringLiteral(" 甜品 "), true, QStringLiteral("$00336699")});
        const QList<MenuCategory> all = s.categories();
        // Six categories plus the new one make seven, and the list puts 07 last.
        QCOMPARE(all.size(), 7);
        QCOMPARE(all.last().code, QStringLiteral("07"));
        QCOMPARE(all.last().name, QStringLiteral("甜品"));
        QCOMPARE(all.last().purchased, true);
        QCOMPARE(all.last().colour, QStringLiteral("$00336699"));

        // Renaming onto another category's name is refused; keeping its own name is not.
        QCOMPARE(refusal([&] { s.modifyCategory({QStringLiteral("07"), QStringLiteral("热菜"), false, {}}); }),
                 QStringLiteral("录入的分类名称重复请重新编号。"));
        // Keeping its own name is not a clash, and the new colour is written.
        QCOMPARE(refusal([&] { s.modifyCategory({QStringLiteral("07"), QStringLiteral("甜品"), false, QStringLiteral("clBlue")}); }),
                 QString());
        QCOMPARE(o.text(QStringLiteral("select ysfl from cdfl where cdfl_bh = '07'")), QStringLiteral("clBlue"));
        // No category 99 exists, so the modify reports the row as deleted.
        QCOMPARE(refusal([&] { s.modifyCategory({QStringLiteral("99"), QStringLiteral("别的"), false, {}}); }), kDeleted);
    }

    void departments()
    {
        Office o;
        MenuSetupService s = o.service();
        const QString before = o.snapshot();
        using D = DepartmentInput;
        // In the last case the main printer " " trims to empty and is refused, even though a
        // backup printer is given.
        const QList<std::pair<D, QString>> bad = {
            {D{QStringLiteral(" "), true, QStringLiteral("面点"), false, {}, {}}, QStringLiteral("部门编号不能为空。")},
            {D{QStringLiteral("zz0001"), true, QStringLiteral("面点"), false, {}, {}}, QStringLiteral("部门编号不能重复，请重新录入。")},
            {D{QString(), false, QStringLiteral("厨房"), false, {}, {}}, QStringLiteral("输入的部门名称已存在，请重新录入。")},
            {D{QString(), false, QStringLiteral("面点"), true, QStringLiteral(" "), QStringLiteral("b")}, QStringLiteral("请选择主打印机。")},
        };
        for (const auto &[d, text] : bad)
            QCOMPARE(refusal([&] { s.addDepartment(d); }), text);
        QCOMPARE(o.snapshot(), before);

        // The printers are stored by the save itself; one not registered for kitchen tickets is
        // said, and saved all the same.
        auto saved = s.addDepartment({QStringLiteral("zz0100"), true, QStringLiteral("面点"), true, QStringLiteral("PDF"),
                                      QStringLiteral("备用")});
        QCOMPARE(saved.code, QStringLiteral("zz0100"));
        // PDF is not a printer registered for kitchen tickets, so the flag is set, yet the row
        // below is saved.
        QVERIFY(saved.mainPrinterUnregistered);
        Rows r = o.db->query(QStringLiteral("select sfdy, dyja, dyjb from zzbmb where bmbh = 'zz0100'"));
        QVERIFY(r.first());
        QCOMPARE(r.toBool(0), true);
        QCOMPARE(r.text(1), QStringLiteral("PDF"));
        QCOMPARE(r.text(2), QStringLiteral("备用"));
        // zz0100 has the generated shape and is now the highest code, so the preview moves on to
        // zz0101.
        QCOMPARE(s.previewDepartmentCode(), QStringLiteral("zz0101"));

        // Modify: a registered printer; unticking keeps the stored names.
        saved = s.modifyDepartment({QStringLiteral("zz0100"), false, QStringLiteral("面点间"), true,
                                    QStringLiteral("厨房打印机"), QString()});
        // 厨房打印机 is registered, so the flag stays false.
        QVERIFY(!saved.mainPrinterUnregistered);
        // Unticking printing clears sfdy, but the stored main printer name is kept.
        s.modifyDepartment({QStringLiteral("zz0100"), false, QStringLiteral("面点间"), false, QString(), QString()});
        r = o.db->query(QStringLiteral("select bmmc, sfdy, dyja from zzbmb where bmbh = 'zz0100'"));
        QVERIFY(r.first());
        QCOMPARE(r.text(0), QStringLiteral("面点间"));
        QCOMPARE(r.toBool(1), false);
        QCOMPARE(r.text(2), QStringLiteral("厨房打印机"));

        // 吧台 is zz0002's name, so renaming zz0100 onto it is refused.
        QCOMPARE(refusal([&] { s.modifyDepartment({QStringLiteral("zz0100"), false, QStringLiteral("吧台"), false, {}, {}}); }),
                 QStringLiteral("输入的部门名称已存在，请重新录入。"));
        // An empty code gets its own modify message.
        QCOMPARE(refusal([&] { s.modifyDepartment({QString(), false, QStringLiteral("x"), false, {}, {}}); }),
                 QStringLiteral("请双击列表中的名称再修改。"));
        QCOMPARE(refusal([&] { s.modifyDepartment({QStringLiteral("zz0999"), false, QStringLiteral("x"), false, {}, {}}); }),
                 kDeleted);
    }

    // Where a department's orders go and its waiting minutes: whole minutes 1 … 999, the red
    // not below the amber; anything else is refused on its field and writes nothing.
    void departmentScreens_data()
    {
        QTest::addColumn<QString>("amber");
        QTest::addColumn<QString>("red");
        QTest::addColumn<QString>("field");
        // Most rows fail on the amber minutes, so their expected field is amberMinutes.
        const QString wrong = QStringLiteral("amberMinutes");
        QTest::newRow("0") << "0" << "25" << wrong;
        QTest::newRow("negative") << "-5" << "25" << wrong;
        QTest::newRow("letters") << "abc" << "25" << wrong;
        QTest::newRow("fraction") << "1.5" << "25" << wrong;
        // Both values are out of range, and the amber minutes are checked first, so the refusal
        // names amberMinutes.
        QTest::newRow("above 999") << "1000" << "1000" << wrong;
        QTest::newRow("empty") << "" << "25" << wrong;
        QTest::newRow("red 0") << "15" << "0" << "redMinutes";
        QTest::newRow("red above 999") << "15" << "1000" << "redMinutes";
        // Red must not be below amber, and this case is refused on the red field.
        QTest::newRow("red below amber") << "20" << "10" << "redMinutes";
        // An empty field means the save succeeds: 1 and 999 are the inclusive bounds.
        QTest::newRow("1 and 999") << "1" << "999" << "";
        // Spaces around the minutes are trimmed before the numbers are parsed.
        QTest::newRow("spaces around") << " 8 " << " 12 " << "";
    }
    void departmentScreens()
    {
        QFETCH(QString, amber);
        QFETCH(QString, red);
        QFETCH(QString, field);
        Office o;
        MenuSetupService s = o.service();
        const QString before = o.snapshot();
        // The inputs after the printers are sendTo 1, which reads back as 屏幕, then the amber and
        // red texts of the row.
        DepartmentInput in{QString(), false, QStringLiteral("面点"), false, {}, {}, 1, amber, red};
        QString failed;
        try {
            // Only a FieldError is caught, so any other refusal or error fails the test instead of
            // being counted as a pass.
            s.addDepartment(in);
        } catch (const FieldError &e) {
            failed = e.field();
        }
        QCOMPARE(failed, field);
        if (!field.isEmpty()) {
            QCOMPARE(o.snapshot(), before);
            // zz0001 keeps its own name 厨房, so in a modify only the minutes can be refused.
            in.code = QStringLiteral("zz0001");
            in.name = QStringLiteral("厨房");
            QVERIFY(!refusal([&] { s.modifyDepartment(in); }).isEmpty());
            // The refused modify also left every menu table unchanged.
            QCOMPARE(o.snapshot(), before);
            return;
        }
        // The new department comes last in departments().
        const DepartmentRecord d = s.departments().last();
        QCOMPARE(d.sendTo, 1);
        QCOMPARE(d.sendToText(), QStringLiteral("屏幕"));
        // The stored minutes equal the trimmed text converted with toInt; for example, " 8 " is
        // stored as 8.
        QCOMPARE(d.amberMinutes, amber.trimmed().toInt());
        QCOMPARE(d.redMinutes, red.trimmed().toInt());
        // A department on screens only needs no kitchen printer: nothing to tell.
        in.code = d.code;
        in.printer = true;
        in.mainPrinter = QStringLiteral("PDF");
        // With orders going only to screens, an unregistered main printer raises no flag.
        QVERIFY(!s.modifyDepartment(in).mainPrinterUnregistered);
        in.sendTo = 2;
        // sendTo 2 sends to the printer as well, so the same PDF is now flagged.
        QVERIFY(s.modifyDepartment(in).mainPrinterUnregistered);
        QCOMPARE(s.departments().last().sendToText(), QStringLiteral("打印和屏幕"));
    }

    // Searches and the menu list bind what was typed: quotes and wildcards are only text.
    void listsAndSearches()
    {
        Office o;
        MenuSetupService s = o.service();
        // With no category the list covers all 40 dishes; category 06 holds 6 of them.
        QCOMPARE(s.dishes().size(), 40);
        QCOMPARE(s.dishes(QStringLiteral("06")).size(), 6);
        QCOMPARE(s.searchDishes(QStringLiteral("鸡")).size(), 4); // 口水鸡 宫保鸡丁 辣子鸡 西红柿炒鸡蛋
        // The quoted text is bound as a value, so it matches no name and returns no rows.
        QCOMPARE(s.searchDishes(QStringLiteral("' or '1'='1")).size(), 0);
        QCOMPARE(s.dishes().first().shortName, QStringLiteral("PHG"));
        // Previewing writes nothing: with no dish added, it is still 0041.
        QCOMPARE(s.previewDishCode(), QStringLiteral("0041"));
        QVERIFY(s.units().contains(QStringLiteral("扎")));

        const QList<MenuListRow> all = s.menuList({});
        QCOMPARE(all.size(), 40);
        // Grouped: each category's rows together.
        QStringList seen;
        // A category may be seen again only straight after itself; if it reappears after another
        // category has started, the check fails and prints that category's name.
        for (const MenuListRow &r : all)
            if (seen.isEmpty() || seen.last() != r.category) {
                QVERIFY2(!seen.contains(r.category), qPrintable(r.category));
                seen << r.category;
            }
        // The 40 rows form 6 groups, one for each category.
        QCOMPARE(seen.size(), 6);
        QCOMPARE(s.menuList({MenuListFilter::Kind::Category, QStringLiteral("03")}).size(), 6);
        const QList<MenuListRow> found = s.menuList({MenuListFilter::Kind::Search, QStringLiteral("可乐")});
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].category, QStringLiteral("酒水"));
        QCOMPARE(found[0].price, Decimal(6));
        // % and -- are matched as plain text, so no rows come back.
        QCOMPARE(s.menuList({MenuListFilter::Kind::Search, QStringLiteral("%' --")}).size(), 0);
    }

    // Without the menu right nothing is read or written, whoever calls.
    void needsTheMenuRight()
    {
        // Operator 002 is the one expected to be refused the menu right.
        Office o(QStringLiteral("002"));
        MenuSetupService s = o.service();
        // The calls include reads, an add, a category add, a delete and the menu list; each must
        // be refused.
        const QList<std::function<void()>> calls = {
            [&] { s.dishes(); },
            [&] { s.addDish(dish(QStringLiteral("x"))); },
            [&] { s.addCategory({QStringLiteral("09"), QStringLiteral("x"), false, {}}); },
            [&] { s.deleteDepartment(QStringLiteral("zz0001")); },
            [&] { s.menuList({}); },
        };
        for (const auto &call : calls)
            QVERIFY(!refusal(call).isEmpty());
        // The refused addDish wrote no dish: the count is still 40.
        QCOMPARE(o.count(QStringLiteral("select count(*) from cdxm")), 40);
    }

    // Two back offices adding at once get different codes; deleting a department while the other
    // assigns a dish to it leaves no dish on a missing department.
    void twoBackOfficesAtOnce()
    {
        Office o;
        // Two adds with different names, so each generates a code at the same time.
        const auto [a, b] = race(
            o, [](MenuSetupService &s) { s.addDish(dish(QStringLiteral("甲菜"))); },
            [](MenuSetupService &s) { s.addDish(dish(QStringLiteral("乙菜"))); });
        QCOMPARE(a, QString());
        QCOMPARE(b, QString());
        // Both adds succeeded, and 0041 and 0042 are both present, so the two got different codes.
        QCOMPARE(o.count(QStringLiteral("select count(distinct cd_bh) from cdxm where cd_bh in ('0041', '0042')")), 2);

        // Same name at once: exactly one goes in.
        const auto [c, d] = race(
            o, [](MenuSetupService &s) { s.addDish(dish(QStringLiteral("丙菜"))); },
            [](MenuSetupService &s) { s.addDish(dish(QStringLiteral("丙菜"))); });
        // Exactly one of the two outcomes is the duplicate-name text, and only one row with that
        // name exists.
        QCOMPARE(QStringList({c, d}).filter(QStringLiteral("输入的菜单名称重复。")).size(), 1);
        QCOMPARE(o.count(QStringLiteral("select count(*) from cdxm where cd_mc = '丙菜'")), 1);

        MenuSetupService s = o.service();
        const QString dept = s.addDepartment({QString(), false, QStringLiteral("面点"), false, {}, {}}).code;
        DishInput m = dish(QStringLiteral("甲菜"));
        // 0041 may belong to either dish from the first race; modify has no name check, so
        // renaming it to 甲菜 is allowed.
        m.code = QStringLiteral("0041");
        m.department = dept;
        // Either the delete runs first and the modify then finds the department gone, or the
        // modify runs first and the delete is refused because the department is in use.
        const auto [del, mod] = race(
            o, [&](MenuSetupService &x) { x.deleteDepartment(dept); }, [&](MenuSetupService &x) { x.modifyDish(m); });
        QVERIFY2((del.isEmpty() && mod == kDeleted) || (del == QStringLiteral("该制作部门已被菜单使用，不能删除。") && mod.isEmpty()),
                 qPrintable(del + QLatin1Char('/') + mod));
        // Whichever order happened, no dish's zzbm points at a department missing from zzbmb.
        QCOMPARE(o.count(QStringLiteral("select count(*) from cdxm a where not exists "
                                        "(select 1 from zzbmb b where b.bmbh = a.zzbm)")),
                 0);
    }
};

CY_TEST_MAIN(TestMenuSetup)
#include "tst_menusetup.moc"
