/*
 * Keeps the menu set-up data: categories (cdfl), dishes (cdxm), units (cddw) and kitchen
 * departments (zzbmb). The listing and editing methods call requireRight first, then read rows
 * into records or validate input and write it inside a transaction. Before writing, a duplicate
 * code or name is looked for and refused on its own field. When the database still reports a
 * unique violation, because another back office wrote the same code or name meanwhile, the same
 * checks run again to name the field. An update or delete that touches no row is reported as
 * deletedMeanwhile. A dish or department code is either typed or drawn from Numbering inside the
 * transaction that writes it.
 */
#include "menusetupservice.h"

#include "core/errors.h"
#include "refusingduplicates.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

#include <QRegularExpression>

#include <functional>

namespace cy {

namespace {

// The grid's columns; the picture is left out so a long menu loads quickly.
const QString kDishList = QStringLiteral(
    "select a.cd_bh, a.cd_mc, a.fl_bh, b.cdfl_mc, a.cd_dw, a.cd_dj, a.yscb, a.ysml, a.sfcg, a.sftc, a.jpmc, a.js, "
    "a.gq, a.ty, a.sfjs, a.sfdz, a.zzbm, a.tcds from cdxm a left join cdfl b on a.fl_bh = b.cdfl_bh");

// Reads each row by position, so `sql` must begin with kDishList: columns 0 to 17 follow its
// select list, in that order. The picture column cd_tp is not read here; dishPicture reads it.
QList<DishRecord> readDishes(Database &db, const QString &sql, const Params &params)
{
    QList<DishRecord> out;
    Rows r = db.query(sql, params);
    out.reserve(r.count());
    while (r.next()) {
        DishRecord d;
        d.code = r.text(0);
        d.name = r.text(1);
        d.categoryCode = r.text(2);
        d.categoryName = r.text(3);
        d.unit = r.text(4);
        d.price = r.decimal(5);
        d.cost = r.decimal(6);
        d.margin = r.decimal(7);
        d.runner = r.toBool(8);
        d.commission = r.toBool(9);
        d.shortName = r.text(10);
        d.counted = r.toBool(11);
        d.soldOut = r.toBool(12);
        d.withdrawn = r.toBool(13);
        d.timed = r.toBool(14);
        d.discountable = r.toBool(15);
        d.department = r.text(16);
        d.commissionPoints = r.decimal(17);
        out.append(d);
    }
    return out;
}

// True when the query gives any row at all; which column is selected does not matter.
bool exists(Database &db, const QString &sql, const Params &params)
{
    return !db.query(sql, params).isEmpty();
}

// Deletes the row of `table` whose `key` is `code` by one conditional statement, unless a row of
// `user` refers to it through `userColumn` (so a reference added meanwhile by another back office
// keeps the row). When nothing went: the row was already gone, or `inUse` says why it stays.
void deleteUnlessUsed(Database &db, const char *table, const char *key, const char *user, const char *userColumn,
                      const QString &code, const QString &inUse)
{
    // The table and column names are put into the statement text, while the code is bound to both
    // placeholders, `bh` and `bh2`, so the delete and its not-exists check use the same value. A
    // count above zero means the row went.
    const QString t = QString::fromLatin1(table), k = QString::fromLatin1(key);
    if (db.exec(QStringLiteral("delete from %1 where %2 = :bh and not exists (select 1 from %3 where %4 = :bh2)")
                    .arg(t, k, QString::fromLatin1(user), QString::fromLatin1(userColumn)),
                {{"bh", code}, {"bh2", code}})
        > 0)
        return;
    // Nothing was deleted. If no row has the code now, it was deleted meanwhile; otherwise a
    // referring row kept it.
    if (!exists(db, QStringLiteral("select %1 from %2 where %1 = :bh").arg(k, t), {{"bh", code}}))
        throw UserError(MenuSetupService::deletedMeanwhile());
    throw UserError(inUse);
}

// Runs schema::checkText and turns its UserError into a FieldError on `focus`, so the editor can
// point at the field that was refused.
void checkText(const QString &field, const QString &value, const char *table, const char *column, const QString &focus)
{
    try {
        schema::checkText(field, value, QString::fromLatin1(table), QString::fromLatin1(column));
    } catch (const UserError &e) {
        throw FieldError(e.text(), focus);
    }
}

// Both bounds are allowed. With low 0, a value of -0.01 is refused and a value equal to `high`
// passes. The message shows both bounds at two decimals.
void checkRange(const QString &field, Decimal value, Decimal low, Decimal high, const QString &focus)
{
    if (value < low || value > high)
        throw FieldError(
            QStringLiteral("%1必须在 %2 到 %3 之间。").arg(field, low.toString(2), high.toString(2)), focus);
}

// Wraps the Decimal in a QVariant so it can be bound as a statement parameter.
QVariant money(Decimal d)
{
    return QVariant::fromValue(d);
}

// A typed unit ("+ 添加") is refused on its own field.
QString unitField(const DishInput &in)
{
    return in.newUnit ? QStringLiteral("newUnit") : QStringLiteral("unit");
}

// These refusals are thrown both by the checks before a write and by the rechecks that follow a
// unique violation, so the message and field are the same either way.
FieldError dishCodeTaken()
{
    return FieldError(QStringLiteral("菜单编号重复，请重新编号。"), QStringLiteral("code"));
}

FieldError categoryNameTaken()
{
    return FieldError(QStringLiteral("录入的分类名称重复请重新编号。"), QStringLiteral("categoryName"));
}

FieldError departmentNameTaken()
{
    return FieldError(QStringLiteral("输入的部门名称已存在，请重新录入。"), QStringLiteral("name"));
}

FieldError departmentCodeTaken()
{
    return FieldError(QStringLiteral("部门编号不能重复，请重新录入。"), QStringLiteral("code"));
}

} // namespace

Decimal MenuSetupService::maxMoney()
{
    // The upper bound for price and budget cost, and both the upper and lower bound for budget
    // margin, in checkDish.
    return Decimal::fromRaw(9999999900); // 999 999.99
}

void MenuSetupService::requireRight() const
{
    // Every listing and edit below calls this first, so the current operator must hold
    // rights::MenuSetup before anything is read or written.
    RightsStore(m_db).require(m_session.op().number, rights::MenuSetup);
}

QList<MenuCategory> MenuSetupService::categories() const
{
    requireRight();
    QList<MenuCategory> out;
    // Ordered by ID, which is entry order.
    Rows r = m_db.query(QStringLiteral("select cdfl_bh, cdfl_mc, sfcg, ysfl from cdfl order by ID"));
    while (r.next())
        out.append({r.text(0), r.text(1), r.toBool(2), r.text(3)});
    return out;
}

QList<DishRecord> MenuSetupService::dishes(const QString &categoryCode) const
{
    requireRight();
    // An empty category code lists every dish, with or without a category.
    if (categoryCode.isEmpty())
        return readDishes(m_db, kDishList + QStringLiteral(" order by a.ID"), {});
    return readDishes(m_db, kDishList + QStringLiteral(" where a.fl_bh = :fl order by a.ID"), {{"fl", categoryCode}});
}

QList<DishRecord> MenuSetupService::searchDishes(const QString &keyword) const
{
    requireRight();
    // A keyword that schema::searchable rejects gives an empty list, and no query runs.
    if (!schema::searchable(keyword))
        return {};
    return readDishes(m_db, kDishList + QStringLiteral(" where a.cd_mc like :pattern order by a.ID"),
                      {{"pattern", QLatin1Char('%') + keyword + QLatin1Char('%')}});
}

QByteArray MenuSetupService::dishPicture(const QString &code) const
{
    requireRight();
    // The picture is fetched alone, when one dish is shown. If no dish has the code, an empty
    // array is returned.
    Rows r = m_db.query(QStringLiteral("select cd_tp from cdxm where cd_bh = :bh"), {{"bh", code}});
    return r.first() ? r.bytes(QStringLiteral("cd_tp")) : QByteArray();
}

QStringList MenuSetupService::units() const
{
    requireRight();
    QStringList out;
    // Each unit name once, in alphabetical order.
    Rows r = m_db.query(QStringLiteral("select distinct dwmc from cddw order by dwmc"));
    while (r.next())
        out << r.text(0);
    return out;
}

QList<DepartmentRecord> MenuSetupService::departments() const
{
    requireRight();
    QList<DepartmentRecord> out;
    // Positional: cdfs gives sendTo; yjfz and csfz give the amber and red waiting minutes.
    Rows r = m_db.query(QStringLiteral("select bmbh, bmmc, sfdy, dyja, dyjb, cdfs, yjfz, csfz from zzbmb order by ID"));
    while (r.next())
        out.append({r.text(0), r.text(1), r.toBool(2), r.text(3), r.text(4), r.toInt(5), r.toInt(6), r.toInt(7)});
    return out;
}

// 1 is screen only and 2 is print and screen. Any other value, 0 included, shows as print.
QString DepartmentRecord::sendToText() const
{
    switch (sendTo) {
    case 1: return QStringLiteral("屏幕");
    case 2: return QStringLiteral("打印和屏幕");
    default: return QStringLiteral("打印");
    }
}

// Only a preview. addDish draws its code again inside its own transaction, so if another add draws
// first, the saved code can differ from the one shown.
QString MenuSetupService::previewDishCode() const
{
    requireRight();
    return Numbering(m_db, m_clock).nextDishCode();
}

QString MenuSetupService::previewDepartmentCode() const
{
    requireRight();
    return Numbering(m_db, m_clock).nextDepartmentCode();
}

// The grouping covers every selected column, so identical rows come out once. Rows are ordered by
// category name, then by dish code.
QList<MenuListRow> MenuSetupService::menuList(const MenuListFilter &filter) const
{
    requireRight();
    // Rows of one category come together, in name order, so the list can print them as a group.
    const QString select = QStringLiteral(
        "select b.cdfl_mc, a.cd_bh, a.cd_mc, a.cd_dw, a.cd_dj from cdxm a left join cdfl b on a.fl_bh = b.cdfl_bh");
    const QString group = QStringLiteral(" group by b.cdfl_mc, a.cd_bh, a.cd_mc, a.cd_dw, a.cd_dj "
                                         "order by b.cdfl_mc, a.cd_bh");
    QString sql;
    Params params;
    switch (filter.kind) {
    case MenuListFilter::Kind::All:
        sql = select + group;
        break;
    case MenuListFilter::Kind::Category:
        sql = select + QStringLiteral(" where a.fl_bh = :fl") + group;
        params = {{"fl", filter.value}};
        break;
    case MenuListFilter::Kind::Search:
        // As in searchDishes, an unsearchable text lists nothing.
        if (!schema::searchable(filter.value))
            return {};
        sql = select + QStringLiteral(" where a.cd_mc like :pattern") + group;
        params = {{"pattern", QLatin1Char('%') + filter.value + QLatin1Char('%')}};
        break;
    }
    QList<MenuListRow> out;
    Rows r = m_db.query(sql, params);
    out.reserve(r.count());
    while (r.next())
        out.append({r.text(0), r.text(1), r.text(2), r.text(3), r.decimal(4)});
    return out;
}

// Code and name are trimmed, must not be empty, and are checked against their columns. Duplicates
// are looked for inside the transaction. A unique violation raised by a concurrent insert is
// caught, and the code, then the name, are checked again to choose the refusal. Any other database
// error goes up unchanged, and so does a violation that neither check explains.
void MenuSetupService::addCategory(const MenuCategory &category)
{
    requireRight();
    const QString code = category.code.trimmed();
    const QString name = category.name.trimmed();
    if (code.isEmpty())
        throw FieldError(QStringLiteral("分类编号不能为空。"), QStringLiteral("categoryCode"));
    if (name.isEmpty())
        throw FieldError(QStringLiteral("分类名称不能为空。"), QStringLiteral("categoryName"));
    checkText(QStringLiteral("分类编号"), code, "cdfl", "cdfl_bh", QStringLiteral("categoryCode"));
    checkText(QStringLiteral("分类名称"), name, "cdfl", "cdfl_mc", QStringLiteral("categoryName"));
    // Built once because it is thrown from two places: the check inside the transaction and the
    // recheck after a violation.
    const FieldError codeTaken(QStringLiteral("录入的分类编号重复请重新编号。"), QStringLiteral("categoryCode"));
    auto codeExists = [&] {
        return exists(m_db, QStringLiteral("select cdfl_bh from cdfl where cdfl_bh = :bh"), {{"bh", code}});
    };
    auto nameExists = [&] {
        return exists(m_db, QStringLiteral("select cdfl_bh from cdfl where cdfl_mc = :mc"), {{"mc", name}});
    };
    try {
        m_db.transaction([&] {
            if (codeExists())
                throw codeTaken;
            if (nameExists())
                throw categoryNameTaken();
            m_db.exec(QStringLiteral("insert into cdfl (cdfl_bh, cdfl_mc, sfcg, ysfl) values (:bh, :mc, :cg, :ys)"),
                      {{"bh", code}, {"mc", name}, {"cg", category.purchased}, {"ys", category.colour}});
        });
    } catch (const DbError &e) {
        if (!e.isUniqueViolation())
            throw;
        // These rechecks run after the transaction has ended, so they can see the row another back
        // office committed.
        if (codeExists())
            throw codeTaken;
        if (nameExists())
            throw categoryNameTaken();
        throw;
    }
}

// The code is the key of an existing category, so only the name is checked against its column.
// refusingDuplicates receives otherHasName and the name refusal: the same test the body makes
// before its update.
void MenuSetupService::modifyCategory(const MenuCategory &category)
{
    requireRight();
    const QString code = category.code.trimmed();
    const QString name = category.name.trimmed();
    if (code.isEmpty())
        throw FieldError(QStringLiteral("分类编号不能为空。"), QStringLiteral("categoryCode"));
    if (name.isEmpty())
        throw FieldError(QStringLiteral("分类名称不能为空。"), QStringLiteral("categoryName"));
    checkText(QStringLiteral("分类名称"), name, "cdfl", "cdfl_mc", QStringLiteral("categoryName"));
    auto otherHasName = [&] {
        return exists(m_db, QStringLiteral("select cdfl_bh from cdfl where cdfl_mc = :mc and cdfl_bh <> :bh"),
                      {{"mc", name}, {"bh", code}});
    };
    refusingDuplicates(
        m_db,
        [&] {
            if (otherHasName())
                throw categoryNameTaken();
            // A zero count means the category was deleted after the editor loaded it.
            if (m_db.exec(QStringLiteral("update cdfl set cdfl_mc = :mc, sfcg = :cg, ysfl = :ys where cdfl_bh = :bh"),
                          {{"mc", name}, {"cg", category.purchased}, {"ys", category.colour}, {"bh", code}}) == 0)
                throw UserError(deletedMeanwhile());
        },
        otherHasName, categoryNameTaken());
}

void MenuSetupService::deleteCategory(const QString &code)
{
    requireRight();
    m_db.transaction([&] {
        // Refused while any dish has this category as its fl_bh.
        deleteUnlessUsed(m_db, "cdfl", "cdfl_bh", "cdxm", "fl_bh", code, QStringLiteral("该分类名称已使用不能删除。"));
    });
}

// A code is required when modifying, and when adding with a typed code. An automatic add may leave
// it empty. Checks run in this order, so the first failing field is the one reported. Margin may
// go as low as -maxMoney. Commission points are checked only when commission is ticked.
void MenuSetupService::checkDish(const DishInput &in, bool adding) const
{
    if (in.code.trimmed().isEmpty() && (!adding || in.manualCode))
        throw FieldError(QStringLiteral("菜单编号不能为空。"), QStringLiteral("code"));
    if (in.name.trimmed().isEmpty())
        throw FieldError(QStringLiteral("菜单名称不能为空。"), QStringLiteral("name"));
    if (in.unit.trimmed().isEmpty())
        throw FieldError(QStringLiteral("计价单位不能为空。"), unitField(in));
    if (in.department.isEmpty())
        throw FieldError(QStringLiteral("制作部门不能为空。"), QStringLiteral("department"));
    if (adding && in.manualCode)
        checkText(QStringLiteral("菜单编号"), in.code.trimmed(), "cdxm", "cd_bh", QStringLiteral("code"));
    checkText(QStringLiteral("菜单名称"), in.name.trimmed(), "cdxm", "cd_mc", QStringLiteral("name"));
    checkText(QStringLiteral("计价单位"), in.unit.trimmed(), "cdxm", "cd_dw", unitField(in));
    checkText(QStringLiteral("菜单简拼"), in.shortName.trimmed(), "cdxm", "jpmc", QStringLiteral("shortName"));
    checkRange(QStringLiteral("单价"), in.price, Decimal(), maxMoney(), QStringLiteral("price"));
    checkRange(QStringLiteral("预算成本"), in.cost, Decimal(), maxMoney(), QStringLiteral("cost"));
    checkRange(QStringLiteral("预算毛利"), in.margin, -maxMoney(), maxMoney(), QStringLiteral("margin"));
    if (in.commission)
        checkRange(QStringLiteral("提成"), in.commissionPoints, Decimal(), maxCommission(), QStringLiteral("commissionPoints"));
}

// The dish's category and department must still be there when it is written: a delete of either by
// another back office cannot slip in and leave the dish pointing at nothing.
void MenuSetupService::requireParents(const DishInput &in) const
{
    // The department is always required. The category is optional: an empty one skips its check
    // and is stored empty.
    if (!exists(m_db, QStringLiteral("select bmbh from zzbmb where bmbh = :bh"), {{"bh", in.department}}))
        throw UserError(deletedMeanwhile());
    const QString category = in.categoryCode.trimmed();
    if (!category.isEmpty()
        && !exists(m_db, QStringLiteral("select cdfl_bh from cdfl where cdfl_bh = :bh"), {{"bh", category}}))
        throw UserError(deletedMeanwhile());
}

// Adds the unit only when cddw lacks it. It runs inside the caller's dish transaction and does no
// right check of its own.
void MenuSetupService::addUnit(const QString &unit)
{
    if (!exists(m_db, QStringLiteral("select dwmc from cddw where dwmc = :mc"), {{"mc", unit}}))
        m_db.exec(QStringLiteral("insert into cddw (dwmc) values (:mc)"), {{"mc", unit}});
}

QString MenuSetupService::addDish(const DishInput &in)
{
    requireRight();
    checkDish(in, true);
    const QString name = in.name.trimmed();
    // Captured by reference, so codeExists, used after a unique violation, also tests a code drawn
    // from the series.
    QString code = in.code.trimmed(); // typed, or drawn inside the transaction
    auto codeExists = [&] {
        return exists(m_db, QStringLiteral("select cd_bh from cdxm where cd_bh = :bh"), {{"bh", code}});
    };
    return refusingDuplicates(
        m_db,
        [&] {
            // The series lock comes before the name check, so two adds of one name wait for
            // each other and the second sees the first.
            Numbering numbering(m_db, m_clock);
            // With a typed code the series is only locked; otherwise a code is drawn from it.
            // Either way the name and code checks below come after the series call.
            if (in.manualCode)
                numbering.lockDishCodes();
            else
                code = numbering.nextDishCode();
            // Adding refuses a name that is already used. modifyDish does not check names.
            if (exists(m_db, QStringLiteral("select cd_mc from cdxm where cd_mc = :mc"), {{"mc", name}}))
                throw FieldError(QStringLiteral("输入的菜单名称重复。"), QStringLiteral("name"));
            // Only a typed code can collide here; a drawn code comes from the series.
            if (in.manualCode && codeExists())
                throw dishCodeTaken();
            // Checked inside the transaction, just before the insert, so the parents are confirmed
            // in the same transaction that writes the dish.
            requireParents(in);
            m_db.exec(QStringLiteral("insert into cdxm (cd_bh, cd_mc, fl_bh, cd_dw, cd_dj, yscb, ysml, sfcg, sftc, jpmc, "
                                     "js, gq, ty, sfjs, sfdz, zzbm, cd_tp, tcds) values (:bh, :mc, :fl, :dw, :dj, :cb, "
                                     ":ml, :cg, :tc, :jp, :js, :gq, :ty, :sfjs, :dz, :zz, :tp, :tcds)"),
                      {{"bh", code},
                       {"mc", name},
                       {"fl", in.categoryCode.trimmed()},
                       {"dw", in.unit.trimmed()},
                       {"dj", money(in.price)},
                       {"cb", money(in.cost)},
                       {"ml", money(in.margin)},
                       {"cg", in.runner},
                       {"tc", in.commission},
                       {"jp", in.shortName.trimmed()},
                       {"js", in.counted},
                       {"gq", false},
                       {"ty", false},
                       {"sfjs", in.timed},
                       {"dz", in.discountable},
                       {"zz", in.department},
                       {"tp", in.picture ? QVariant(*in.picture) : QVariant(QMetaType(QMetaType::QByteArray))},
                       {"tcds", money(in.commission ? in.commissionPoints : Decimal())}});
            if (in.newUnit)
                addUnit(in.unit.trimmed());
            // Returns the code that was written, typed or drawn, for the editor to show.
            return code;
        },
        codeExists, dishCodeTaken());
}

void MenuSetupService::modifyDish(const DishInput &in)
{
    requireRight();
    // Checking as a modify makes the code required. The trimmed code is then the key of the
    // update.
    checkDish(in, false);
    m_db.transaction([&] {
        Params p = {{"mc", in.name.trimmed()},
                    {"fl", in.categoryCode.trimmed()},
                    {"dw", in.unit.trimmed()},
                    {"dj", money(in.price)},
                    {"cb", money(in.cost)},
                    {"ml", money(in.margin)},
                    {"cg", in.runner},
                    {"tc", in.commission},
                    {"tcds", money(in.commission ? in.commissionPoints : Decimal())},
                    {"jp", in.shortName.trimmed()},
                    {"js", in.counted},
                    {"sfjs", in.timed},
                    {"gq", in.soldOut},
                    {"ty", in.withdrawn},
                    {"dz", in.discountable},
                    {"zz", in.department}};
        QString sql = QStringLiteral("update cdxm set cd_mc = :mc, fl_bh = :fl, cd_dw = :dw, cd_dj = :dj, yscb = :cb, "
                                     "ysml = :ml, sfcg = :cg, sftc = :tc, tcds = :tcds, jpmc = :jp, js = :js, "
                                     "sfjs = :sfjs, gq = :gq, ty = :ty, sfdz = :dz, zzbm = :zz");
        // The picture column is changed only when a picture is given. Otherwise the stored picture
        // stays.
        if (in.picture) {
            sql += QStringLiteral(", cd_tp = :tp");
            p.append({QStringLiteral("tp"), *in.picture});
        }
        p.append({QStringLiteral("bh"), in.code.trimmed()});
        // Run after the parameters are built but before the update, in the same transaction.
        requireParents(in);
        if (m_db.exec(sql + QStringLiteral(" where cd_bh = :bh"), p) == 0)
            throw UserError(deletedMeanwhile());
        // The typed unit is added only after the dish row was found and updated.
        if (in.newUnit)
            addUnit(in.unit.trimmed());
    });
}

void MenuSetupService::deleteDish(const QString &code)
{
    requireRight();
    m_db.transaction([&] {
        // A dish on a table's current order lines stays: its lines need its routing and flags
        // until the table is settled. Past bills keep their own copy of the dish.
        deleteUnlessUsed(m_db, "cdxm", "cd_bh", "dcqrjl", "cd_bh", code, QStringLiteral("该菜单已有点单记录，不能删除，可以停用。"));
    });
}

void MenuSetupService::sellOutDish(const QString &code)
{
    requireRight();
    m_db.transaction([&] {
        // Only sets gq. Clearing it goes through modifyDish with soldOut false.
        if (m_db.exec(QStringLiteral("update cdxm set gq = :yes where cd_bh = :bh"), {{"yes", true}, {"bh", code}}) == 0)
            throw UserError(deletedMeanwhile());
    });
}

void MenuSetupService::withdrawDish(const QString &code)
{
    requireRight();
    m_db.transaction([&] {
        // Only sets ty. Clearing it goes through modifyDish with withdrawn false.
        if (m_db.exec(QStringLiteral("update cdxm set ty = :yes where cd_bh = :bh"), {{"yes", true}, {"bh", code}}) == 0)
            throw UserError(deletedMeanwhile());
    });
}

// Printer names are checked only when printing is ticked, and a main printer is then required.
// sendTo must be 0, 1 or 2. The red waiting time may equal the amber one but not be less.
void MenuSetupService::checkDepartment(const DepartmentInput &in) const
{
    checkText(QStringLiteral("部门编号"), in.code.trimmed(), "zzbmb", "bmbh", QStringLiteral("code"));
    checkText(QStringLiteral("部门名称"), in.name.trimmed(), "zzbmb", "bmmc", QStringLiteral("name"));
    if (in.printer) {
        if (in.mainPrinter.trimmed().isEmpty())
            throw FieldError(QStringLiteral("请选择主打印机。"), QStringLiteral("mainPrinter"));
        checkText(QStringLiteral("主打印机"), in.mainPrinter.trimmed(), "zzbmb", "dyja", QStringLiteral("mainPrinter"));
        checkText(QStringLiteral("备用打印机"), in.standbyPrinter.trimmed(), "zzbmb", "dyjb", QStringLiteral("mainPrinter"));
    }
    if (in.sendTo < 0 || in.sendTo > 2)
        throw FieldError(QStringLiteral("请选择出单方式。"), QStringLiteral("sendTo"));
    // Amber is parsed first, so a bad amber value is reported before a bad red one.
    const int amber = waitingMinutes(in.amberMinutes, QStringLiteral("amberMinutes"));
    if (waitingMinutes(in.redMinutes, QStringLiteral("redMinutes")) < amber)
        throw FieldError(QStringLiteral("变红的等待时间不能少于变黄的等待时间。"), QStringLiteral("redMinutes"));
}

// One to three digits after trimming, and at least 1. For example, " 15 " gives 15, "007" gives 7,
// and "0", "1000" and "1.5" are refused.
int MenuSetupService::waitingMinutes(const QString &typed, const QString &field)
{
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,3}$"));
    const QString t = typed.trimmed();
    if (!whole.match(t).hasMatch() || t.toInt() < 1)
        throw FieldError(QStringLiteral("等待时间必须是 1 到 999 的整数分钟。"), field);
    return t.toInt();
}

bool MenuSetupService::kitchenPrinterRegistered(const QString &printer) const
{
    // A kitchen printer is a dyjgl row with dylb = 2, matched by its name pmc.
    return exists(m_db, QStringLiteral("select pbh from dyjgl where pmc = :mc and dylb = 2"), {{"mc", printer}});
}

MenuSetupService::DepartmentSaved MenuSetupService::addDepartment(const DepartmentInput &in)
{
    requireRight();
    // Only a typed code can be empty; an automatic code is drawn inside the transaction.
    if (in.manualCode && in.code.trimmed().isEmpty())
        throw FieldError(QStringLiteral("部门编号不能为空。"), QStringLiteral("code"));
    checkDepartment(in);
    QString code = in.code.trimmed(); // typed, or drawn inside the transaction
    const QString name = in.name.trimmed();
    auto codeExists = [&] {
        return exists(m_db, QStringLiteral("select bmbh from zzbmb where bmbh = :bh"), {{"bh", code}});
    };
    auto nameExists = [&] {
        return exists(m_db, QStringLiteral("select bmbh from zzbmb where bmmc = :mc"), {{"mc", name}});
    };
    DepartmentSaved saved;
    try {
        // The transaction returns the code it wrote: typed, or drawn after the series call.
        saved.code = m_db.transaction([&] {
            Numbering numbering(m_db, m_clock);
            if (in.manualCode) {
                // A typed code locks the series before its duplicate check, so a code drawn by a
                // concurrent add is seen by that check.
                numbering.lockDepartmentCodes();
                if (codeExists())
                    throw departmentCodeTaken();
            } else {
                code = numbering.nextDepartmentCode();
            }
            if (nameExists())
                throw departmentNameTaken();
            m_db.exec(QStringLiteral("insert into zzbmb (bmbh, bmmc, sfdy, dyja, dyjb, cdfs, yjfz, csfz) "
                                     "values (:bh, :mc, :dy, :a, :b, :fs, :yj, :cs)"),
                      {{"bh", code},
                       {"mc", name},
                       {"dy", in.printer},
                       {"a", in.printer ? in.mainPrinter.trimmed() : QString()},
                       {"b", in.printer ? in.standbyPrinter.trimmed() : QString()},
                       {"fs", in.sendTo},
                       {"yj", in.amberMinutes.trimmed().toInt()},
                       {"cs", in.redMinutes.trimmed().toInt()}});
            return code;
        });
    } catch (const DbError &e) {
        if (!e.isUniqueViolation())
            throw;
        if (codeExists())
            throw departmentCodeTaken();
        if (nameExists())
            throw departmentNameTaken();
        throw;
    }
    // Worked out after the commit and returned as a warning; the department is saved anyway. Set
    // only when printing is ticked, sendTo is not 1 (screen only) and no kitchen printer has the
    // main printer's name.
    saved.mainPrinterUnregistered = in.printer && in.sendTo != 1 && !kitchenPrinterRegistered(in.mainPrinter.trimmed());
    return saved;
}

MenuSetupService::DepartmentSaved MenuSetupService::modifyDepartment(const DepartmentInput &in)
{
    requireRight();
    const QString code = in.code.trimmed();
    // An empty code means no department was picked from the list, so there is no row to update.
    if (code.isEmpty())
        throw FieldError(QStringLiteral("请双击列表中的名称再修改。"), QStringLiteral("name"));
    checkDepartment(in);
    const QString name = in.name.trimmed();
    auto otherHasName = [&] {
        return exists(m_db, QStringLiteral("select bmbh from zzbmb where bmmc = :mc and bmbh <> :bh"),
                      {{"mc", name}, {"bh", code}});
    };
    refusingDuplicates(
        m_db,
        [&] {
            if (otherHasName())
                throw departmentNameTaken();
            // Unticking keeps the stored printer names.
            const int n = in.printer
                ? m_db.exec(QStringLiteral("update zzbmb set bmmc = :mc, sfdy = :dy, dyja = :a, dyjb = :b, cdfs = :fs, "
                                           "yjfz = :yj, csfz = :cs where bmbh = :bh"),
                            {{"mc", name},
                             {"dy", true},
                             {"a", in.mainPrinter.trimmed()},
                             {"b", in.standbyPrinter.trimmed()},
                             {"fs", in.sendTo},
                             {"yj", in.amberMinutes.trimmed().toInt()},
                             {"cs", in.redMinutes.trimmed().toInt()},
                             {"bh", code}})
                : m_db.exec(QStringLiteral("update zzbmb set bmmc = :mc, sfdy = :dy, cdfs = :fs, yjfz = :yj, csfz = :cs "
                                           "where bmbh = :bh"),
                            {{"mc", name},
                             {"dy", false},
                             {"fs", in.sendTo},
                             {"yj", in.amberMinutes.trimmed().toInt()},
                             {"cs", in.redMinutes.trimmed().toInt()},
                             {"bh", code}});
            if (n == 0)
                throw UserError(deletedMeanwhile());
        },
        otherHasName, departmentNameTaken());
    // The same unregistered-printer warning as addDepartment, computed after the update.
    return {code, in.printer && in.sendTo != 1 && !kitchenPrinterRegistered(in.mainPrinter.trimmed())};
}

void MenuSetupService::deleteDepartment(const QString &codeIn)
{
    requireRight();
    // Trimmed before use; an empty code is refused before any transaction starts.
    const QString code = codeIn.trimmed();
    if (code.isEmpty())
        throw UserError(QStringLiteral("请双击列表中的名称再删除。"));
    m_db.transaction([&] {
        // Dishes of the department would lose their kitchen printer: their orders would be
        // marked placed and never printed.
        deleteUnlessUsed(m_db, "zzbmb", "bmbh", "cdxm", "zzbm", code, QStringLiteral("该制作部门已被菜单使用，不能删除。"));
    });
}

} // namespace cy
