/*
 * Keeps the warehouse master data of goods (spb), warehouses (ckb) and suppliers (ghs): it lists,
 * searches, adds, changes and deletes them, and gives the stock pages their supplier and handler
 * name lookups. Every list, search, preview, add, change and delete first requires a right of the
 * logged-in operator. Input then passes checkGoods, checkWarehouse or checkSupplier, which throw
 * for the first bad field. Adds and the warehouse change run inside refusingDuplicates, which is
 * given a check for a taken number or name and its refusal; goods and supplier changes and all
 * deletes run in a transaction. Deletes go through deleteUnlessUsed, which removes a row only
 * while no listed table refers to it.
 */
#include "warehousemasterservice.h"

#include "warehouselists.h"

#include "core/errors.h"
#include "menusetupservice.h"
#include "refusingduplicates.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/inputrange.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

namespace cy {

namespace {

// readGoods maps these columns by position into GoodsRecord: 0–6 as text, 7 (jj) as a decimal,
// 8–10 as text. Adding or moving a column shifts every later field.
const QString kGoods = QStringLiteral("select spbh, spflbh, spmc, spjp, pp, gg, jldw, jj, cd, hw, bz from spb");
// readSuppliers reads these eight columns by position, all as text, in this order.
const QString kSuppliers = QStringLiteral("select ghsbh, ghsmc, fzr, lxdh, lxsj, lxdz, gszh, bz from ghs");

using warehouselists::containing;

QList<GoodsRecord> readGoods(Database &db, const QString &sql, const Params &params)
{
    QList<GoodsRecord> out;
    Rows r = db.query(sql, params);
    // Only the capacity is sized here; the loop still appends whatever rows next() yields.
    out.reserve(r.count());
    while (r.next())
        out.append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.decimal(7),
                    r.text(8), r.text(9), r.text(10)});
    return out;
}

QList<SupplierRecord> readSuppliers(Database &db, const QString &sql, const Params &params)
{
    QList<SupplierRecord> out;
    Rows r = db.query(sql, params);
    while (r.next())
        out.append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.text(7)});
    return out;
}

// Keeps only the first column of each row, so a statement passed here must select the wanted value
// first.
QStringList names(Database &db, const QString &sql, const Params &params)
{
    QStringList out;
    Rows r = db.query(sql, params);
    while (r.next())
        out << r.text(0);
    return out;
}

// True when the statement returns at least one row; which column it selects does not matter.
bool exists(Database &db, const QString &sql, const Params &params)
{
    return !db.query(sql, params).isEmpty();
}

// A field that must hold something the column can keep: trimmed, refused on the page's field
// when empty or too long for the column.
QString required(const QString &typed, const QString &emptyRefusal, const QString &field, const char *label,
                 const char *table, const char *column)
{
    // Trimmed before both checks, so a field of blanks alone is refused as empty, and the returned
    // value carries no surrounding spaces.
    const QString value = typed.trimmed();
    if (value.isEmpty())
        throw FieldError(emptyRefusal, field);
    // A refusal from schema::checkText keeps its text but is rethrown as a FieldError, so the page
    // can point at the field.
    try {
        schema::checkText(QString::fromUtf8(label), value, QString::fromLatin1(table), QString::fromLatin1(column));
    } catch (const UserError &e) {
        throw FieldError(e.text(), field);
    }
    return value;
}

// A field that may stay empty.
QString optional(const QString &typed, const QString &field, const char *label, const char *table, const char *column)
{
    // Unlike required, an empty value passes; only checkText can refuse it.
    const QString value = typed.trimmed();
    try {
        schema::checkText(QString::fromUtf8(label), value, QString::fromLatin1(table), QString::fromLatin1(column));
    } catch (const UserError &e) {
        throw FieldError(e.text(), field);
    }
    return value;
}

// One refusal serves three cases: an empty category field, an empty category ID after the lookup,
// and a category that is gone by the time the goods are written.
FieldError categoryMissing()
{
    return FieldError(QStringLiteral("商品分类不能为空。"), QStringLiteral("category"));
}

FieldError goodsNumberTaken()
{
    return FieldError(QStringLiteral("商品的编号重复，不能保存，只能修改。"), QStringLiteral("number"));
}

FieldError supplierNumberTaken()
{
    return FieldError(QStringLiteral("供货商的编号重复，不能保存，只能修改。"), QStringLiteral("number"));
}

FieldError warehouseNameTaken()
{
    return FieldError(QStringLiteral("仓库名称已存在。"), QStringLiteral("name"));
}

// The goods' category must still be there when they are written.
void requireCategory(Database &db, const QString &id)
{
    // An ID that is not a whole number counts as missing, just like one with no spflb row; for
    // example "12a" fails toLongLong and is refused without a query.
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    if (!ok || !exists(db, QStringLiteral("select ID from spflb where ID = :id"), {{"id", n}}))
        throw categoryMissing();
}

// Deletes the row of `table` whose `key` is `code` by one conditional statement, unless a row of
// one of `users` (table, column) refers to it, so a reference added meanwhile by another till
// keeps the row. When nothing went: the row was already gone, or it is in use.
void deleteUnlessUsed(Database &db, const char *table, const char *key, const QString &code,
                      const QList<std::pair<const char *, const char *>> &users, const QString &inUse)
{
    // Table and key names are spliced into the statement, while the code is bound. For example,
    // with users {{"kcb","spbh"}} the statement becomes "delete from spb where spbh = :k and not
    // exists (select 1 from kcb where spbh = :k0)".
    QString sql = QStringLiteral("delete from %1 where %2 = :k").arg(QString::fromLatin1(table), QString::fromLatin1(key));
    Params params = {{QStringLiteral("k"), code}};
    for (int i = 0; i < users.size(); ++i) {
        // Each subquery binds the same code under its own name k0, k1, … in the order of `users`.
        const QString name = QStringLiteral("k%1").arg(i);
        sql += QStringLiteral(" and not exists (select 1 from %1 where %2 = :%3)")
                   .arg(QString::fromLatin1(users[i].first), QString::fromLatin1(users[i].second), name);
        params.append({name, code});
    }
    // At least one row deleted means that no reference existed when the statement ran.
    if (db.exec(sql, params) > 0)
        return;
    // Nothing was deleted, so a second read tells a row that is already gone (refused as deleted
    // meanwhile) from one kept because something refers to it.
    if (!exists(db, QStringLiteral("select %1 from %2 where %1 = :k").arg(QString::fromLatin1(key), QString::fromLatin1(table)),
                {{"k", code}}))
        throw UserError(MenuSetupService::deletedMeanwhile());
    throw UserError(inUse);
}

} // namespace

// Builds a RightsStore on each call and refuses unless the logged-in operator's number holds the
// right.
void WarehouseMasterService::require(const QString &right) const
{
    RightsStore(m_db).require(m_session.op().number, right);
}

// The name lookups serve several pages, so the right required is that of the asking page; note
// that the payables page asks for the Receivables right.
void WarehouseMasterService::requireFor(NameLookupFor page) const
{
    switch (page) {
    case NameLookupFor::StockIn: require(rights::StockIn); break;
    case NameLookupFor::Return: require(rights::SupplierReturns); break;
    case NameLookupFor::StockOut: require(rights::StockOut); break;
    case NameLookupFor::Payables: require(rights::Receivables); break;
    }
}

QList<GoodsRecord> WarehouseMasterService::goods() const
{
    require(rights::Goods);
    // Sorted by the table's ID rather than by goods number.
    return readGoods(m_db, kGoods + QStringLiteral(" order by ID"), {});
}

QList<GoodsRecord> WarehouseMasterService::searchGoods(const QString &keyword) const
{
    require(rights::Goods);
    // A keyword that schema::searchable rejects gives an empty list without any query.
    if (!schema::searchable(keyword))
        return {};
    // Only the short name spjp is searched. The escape clause matches containing(), which escapes
    // % and _ with a backslash.
    return readGoods(m_db, kGoods + QStringLiteral(" where spjp like :p escape '\\' order by ID"),
                     {{"p", containing(keyword)}});
}

QString WarehouseMasterService::previewGoodsNumber() const
{
    require(rights::Goods);
    // Only shows the number the series would give next and reserves nothing, which is why addGoods
    // draws again when the entry says the number was drawn.
    return Numbering(m_db, m_clock).nextGoodsCode();
}

// The checks of 保存 and 修改 in the page's order; the category found for a typed name.
QString WarehouseMasterService::checkGoods(const GoodsInput &in, GoodsRecord &g) const
{
    // Fields are checked one at a time in the page's order, and the first failure throws, so the
    // page reports one field at a time.
    g.number = required(in.number, QStringLiteral("商品编号不能为空。"), QStringLiteral("number"), "商品编号", "spb", "spbh");
    g.name = required(in.name, QStringLiteral("商品名称不能为空。"), QStringLiteral("name"), "商品名称", "spb", "spmc");
    const QString category = in.category.trimmed();
    if (category.isEmpty())
        throw categoryMissing();
    // A category chosen keeps its ID (two may share a name); a typed name finds the first.
    g.categoryId = in.categoryId.trimmed().isEmpty() ? Lookups::strictly(m_db).goodsCategoryIdByName(category)
                                                     : in.categoryId.trimmed();
    // An empty category ID is refused like an empty category field, whether the lookup or the page
    // gave it.
    if (g.categoryId.isEmpty())
        throw categoryMissing();
    g.shortName = required(in.shortName, QStringLiteral("商品简拼不能为空。"), QStringLiteral("shortName"), "商品简拼", "spb", "spjp");
    g.brand = required(in.brand, QStringLiteral("商品品牌不能为空。"), QStringLiteral("brand"), "商品品牌", "spb", "pp");
    g.spec = required(in.spec, QStringLiteral("商品规格不能为空。"), QStringLiteral("spec"), "商品规格", "spb", "gg");
    g.unit = required(in.unit, QStringLiteral("商品计量单位不能为空。"), QStringLiteral("unit"), "计量单位", "spb", "jldw");
    // A price that does not parse or is below zero gets the same refusal as an empty one; zero is
    // accepted. Only then does InputRange bound the amount.
    const std::optional<Decimal> price = Decimal::parse(in.price);
    if (!price || *price < Decimal())
        throw FieldError(QStringLiteral("商品进价不能为空。"), QStringLiteral("price"));
    if (const QString e = InputRange::amountError(QStringLiteral("进价"), *price); !e.isEmpty())
        throw FieldError(e, QStringLiteral("price"));
    g.price = *price;
    g.origin = required(in.origin, QStringLiteral("商品产地不能为空。"), QStringLiteral("origin"), "产地", "spb", "cd");
    g.location = required(in.location, QStringLiteral("商品货位不能为空。"), QStringLiteral("location"), "货位", "spb", "hw");
    // Unlike the supplier's remark, the goods' remark is required.
    g.remark = required(in.remark, QStringLiteral("商品备注不能为空。"), QStringLiteral("remark"), "备注", "spb", "bz");
    return g.number;
}

QString WarehouseMasterService::addGoods(const GoodsInput &in)
{
    require(rights::Goods);
    GoodsRecord g;
    checkGoods(in, g);
    // Used both inside the write and as refusingDuplicates' own check, together with the same
    // refusal.
    auto numberTaken = [&] { return exists(m_db, QStringLiteral("select spbh from spb where spbh = :bh"), {{"bh", g.number}}); };
    return refusingDuplicates(
        m_db,
        [&] {
            // A previewed number may have gone to another back office meanwhile: the series
            // lock gives this save the next free one.
            if (in.drawn)
                g.number = Numbering(m_db, m_clock).nextGoodsCode();
            else if (numberTaken())
                throw goodsNumberTaken();
            // The category is checked again inside the write, after checkGoods, so a category
            // deleted since the check refuses the save.
            requireCategory(m_db, g.categoryId);
            m_db.exec(QStringLiteral("insert into spb (spbh, spflbh, spmc, spjp, pp, gg, jldw, jj, cd, hw, bz) "
                                     "values (:bh, :fl, :mc, :jp, :pp, :gg, :dw, :jj, :cd, :hw, :bz)"),
                      {{"bh", g.number},
                       {"fl", g.categoryId},
                       {"mc", g.name},
                       {"jp", g.shortName},
                       {"pp", g.brand},
                       {"gg", g.spec},
                       {"dw", g.unit},
                       {"jj", QVariant::fromValue(g.price)},
                       {"cd", g.origin},
                       {"hw", g.location},
                       {"bz", g.remark}});
            // Returns the number actually stored, which differs from the typed one when the number
            // was drawn.
            return g.number;
        },
        numberTaken, goodsNumberTaken());
}

void WarehouseMasterService::modifyGoods(const GoodsInput &in)
{
    require(rights::Goods);
    GoodsRecord g;
    checkGoods(in, g);
    // The category check and the update share one transaction. The goods number is only matched,
    // never changed, so zero rows updated means the goods were deleted meanwhile.
    m_db.transaction([&] {
        requireCategory(m_db, g.categoryId);
        if (m_db.exec(QStringLiteral("update spb set spflbh = :fl, spmc = :mc, spjp = :jp, pp = :pp, gg = :gg, jldw = :dw, "
                                     "jj = :jj, cd = :cd, hw = :hw, bz = :bz where spbh = :bh"),
                      {{"fl", g.categoryId},
                       {"mc", g.name},
                       {"jp", g.shortName},
                       {"pp", g.brand},
                       {"gg", g.spec},
                       {"dw", g.unit},
                       {"jj", QVariant::fromValue(g.price)},
                       {"cd", g.origin},
                       {"hw", g.location},
                       {"bz", g.remark},
                       {"bh", g.number}})
            == 0)
            throw UserError(MenuSetupService::deletedMeanwhile());
    });
}

void WarehouseMasterService::deleteGoods(const QString &typed)
{
    require(rights::Goods);
    // Trimmed as when saving; an empty number is refused on the number field before any statement
    // runs.
    const QString number = typed.trimmed();
    if (number.isEmpty())
        throw FieldError(QStringLiteral("商品编号不能为空。"), QStringLiteral("number"));
    m_db.transaction([&] {
        // Its stock, every document line and every working line name the goods by number.
        deleteUnlessUsed(m_db, "spb", "spbh", number,
                         {{"kcb", "spbh"}, {"rkjl", "spbh"}, {"ckjl", "spbh"}, {"cgth", "spbh"}, {"pdjl", "hpbh"},
                          {"sprk_tmp", "spbh"}, {"ckjl_tmp", "spbh"}, {"cgth_tmp", "spbh"}, {"pdlsb", "hpbh"}},
                         goodsInUse());
    });
}

QStringList WarehouseMasterService::goodsValues(GoodsValue which) const
{
    require(rights::Goods);
    // jldw is set first, so the column is never empty even for a value the switch does not list.
    const char *column = "jldw";
    switch (which) {
    case GoodsValue::Unit: column = "jldw"; break;
    case GoodsValue::Brand: column = "pp"; break;
    case GoodsValue::Spec: column = "gg"; break;
    case GoodsValue::Origin: column = "cd"; break;
    case GoodsValue::Location: column = "hw"; break;
    case GoodsValue::Remark: column = "bz"; break;
    }
    // The column name comes only from the switch above, never from input, before it is spliced
    // into the statement; blank values are left out and each value appears once.
    return names(m_db, QStringLiteral("select distinct %1 from spb where %1 <> '' order by %1").arg(QString::fromLatin1(column)), {});
}

QList<WarehouseRecord> WarehouseMasterService::warehouses() const
{
    require(rights::Warehouses);
    QList<WarehouseRecord> out;
    Rows r = m_db.query(QStringLiteral("select ckbh, ckmc, cfzl, cgy, lxdh, lxsj from ckb order by ID"));
    while (r.next())
        out.append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)});
    return out;
}

// Only validates. The values that required and optional return are dropped, so the callers trim
// again when writing. The number is not checked here: addWarehouse draws it, and modifyWarehouse
// checks it itself.
void WarehouseMasterService::checkWarehouse(const WarehouseRecord &w) const
{
    required(w.name, QStringLiteral("仓库名称不能为空。"), QStringLiteral("name"), "仓库名称", "ckb", "ckmc");
    required(w.keeper, QStringLiteral("仓管员姓名不能为空。"), QStringLiteral("keeper"), "保管员", "ckb", "cgy");
    optional(w.phone, QStringLiteral("phone"), "联系电话", "ckb", "lxdh");
    optional(w.mobile, QStringLiteral("mobile"), "联系手机", "ckb", "lxsj");
    optional(w.kinds, QStringLiteral("kinds"), "存放种类", "ckb", "cfzl");
}

QString WarehouseMasterService::addWarehouse(const WarehouseRecord &w)
{
    require(rights::Warehouses);
    checkWarehouse(w);
    // Trimmed so that the duplicate check compares the name exactly as it will be stored.
    const QString name = w.name.trimmed();
    auto nameTaken = [&] { return exists(m_db, QStringLiteral("select ckbh from ckb where ckmc = :mc"), {{"mc", name}}); };
    return refusingDuplicates(
        m_db,
        [&] {
            // The series lock comes first, so two saves of one name wait for each other.
            const QString number = Numbering(m_db, m_clock).nextWarehouseCode();
            if (nameTaken())
                throw warehouseNameTaken();
            m_db.exec(QStringLiteral("insert into ckb (ckbh, ckmc, cfzl, cgy, lxdh, lxsj) values (:bh, :mc, :zl, :gy, :dh, :sj)"),
                      {{"bh", number},
                       {"mc", name},
                       {"zl", w.kinds.trimmed()},
                       {"gy", w.keeper.trimmed()},
                       {"dh", w.phone.trimmed()},
                       {"sj", w.mobile.trimmed()}});
            // Returns the drawn number, since the caller passes no number of its own.
            return number;
        },
        nameTaken, warehouseNameTaken());
}

void WarehouseMasterService::modifyWarehouse(const WarehouseRecord &w)
{
    require(rights::Warehouses);
    // Refused before the field checks, because without a number no row is identified to change.
    const QString number = w.number.trimmed();
    if (number.isEmpty())
        throw UserError(QStringLiteral("请选择仓库再修改。"));
    checkWarehouse(w);
    const QString name = w.name.trimmed();
    auto otherHasName = [&] {
        // Excludes the row itself, so a warehouse may keep its own name when other fields change.
        return exists(m_db, QStringLiteral("select ckbh from ckb where ckmc = :mc and ckbh <> :bh"), {{"mc", name}, {"bh", number}});
    };
    refusingDuplicates(
        m_db,
        [&] {
            // Documents find a warehouse by its name: two of one name would mix their stock.
            if (otherHasName())
                throw warehouseNameTaken();
            // Zero rows updated means the warehouse was deleted after it was chosen.
            if (m_db.exec(QStringLiteral("update ckb set ckmc = :mc, cfzl = :zl, cgy = :gy, lxdh = :dh, lxsj = :sj "
                                         "where ckbh = :bh"),
                          {{"mc", name},
                           {"zl", w.kinds.trimmed()},
                           {"gy", w.keeper.trimmed()},
                           {"dh", w.phone.trimmed()},
                           {"sj", w.mobile.trimmed()},
                           {"bh", number}})
                == 0)
                throw UserError(MenuSetupService::deletedMeanwhile());
        },
        otherHasName, warehouseNameTaken());
}

void WarehouseMasterService::deleteWarehouse(const QString &typed)
{
    require(rights::Warehouses);
    const QString number = typed.trimmed();
    if (number.isEmpty())
        throw UserError(QStringLiteral("请选择仓库。"));
    m_db.transaction([&] {
        // Each pair is a table and the column in it that holds a warehouse number; while any of
        // them refers to the warehouse, it stays.
        deleteUnlessUsed(m_db, "ckb", "ckbh", number,
                         {{"kcb", "ssck"}, {"rkzb", "ck"}, {"ckjl", "ssck"}, {"pdjl", "ck"}, {"ckjl_tmp", "ssck"},
                          {"cgth_tmp", "ssck"}, {"pdlsb", "ck"}},
                         warehouseInUse());
    });
}

QList<SupplierRecord> WarehouseMasterService::suppliers() const
{
    require(rights::Suppliers);
    return readSuppliers(m_db, kSuppliers + QStringLiteral(" order by ID"), {});
}

QList<SupplierRecord> WarehouseMasterService::searchSuppliers(const QString &keyword) const
{
    require(rights::Suppliers);
    if (!schema::searchable(keyword))
        return {};
    return readSuppliers(m_db, kSuppliers + QStringLiteral(" where ghsmc like :p escape '\\' order by ID"),
                         {{"p", containing(keyword)}});
}

QString WarehouseMasterService::previewSupplierNumber() const
{
    require(rights::Suppliers);
    return Numbering(m_db, m_clock).nextSupplierCode();
}

// `adding` changes only the text of the empty-phone refusal; every other check is the same for
// adding and modifying. Mobile, address, account and remark may stay empty.
void WarehouseMasterService::checkSupplier(const SupplierRecord &s, bool adding) const
{
    required(s.number, QStringLiteral("供货商编号不能为空。"), QStringLiteral("number"), "供货商编号", "ghs", "ghsbh");
    required(s.name, QStringLiteral("供货商名称不能为空。"), QStringLiteral("name"), "供货商名称", "ghs", "ghsmc");
    required(s.head, QStringLiteral("供货商负责人不能为空。"), QStringLiteral("head"), "负责人", "ghs", "fzr");
    required(s.phone, adding ? QStringLiteral("联系电话不能为空。") : QStringLiteral("供货商联系电话不能为空。"),
             QStringLiteral("phone"), "联系电话", "ghs", "lxdh");
    optional(s.mobile, QStringLiteral("mobile"), "联系手机", "ghs", "lxsj");
    optional(s.address, QStringLiteral("address"), "联系地址", "ghs", "lxdz");
    optional(s.account, QStringLiteral("account"), "公司账号", "ghs", "gszh");
    optional(s.remark, QStringLiteral("remark"), "备注", "ghs", "bz");
}

QString WarehouseMasterService::addSupplier(const SupplierRecord &s, bool drawn)
{
    require(rights::Suppliers);
    checkSupplier(s, true);
    // Trimmed once. numberTaken reads `number` by reference, so after a draw both checks look at
    // the drawn number.
    QString number = s.number.trimmed();
    auto numberTaken = [&] { return exists(m_db, QStringLiteral("select ghsbh from ghs where ghsbh = :bh"), {{"bh", number}}); };
    return refusingDuplicates(
        m_db,
        [&] {
            Numbering numbering(m_db, m_clock);
            // When the number was drawn, the previewed number is replaced by the series' next one,
            // as for goods; a typed number is refused if it is already taken.
            if (drawn)
                number = numbering.nextSupplierCode();
            else if (numberTaken())
                throw supplierNumberTaken();
            m_db.exec(QStringLiteral("insert into ghs (ghsbh, ghsmc, fzr, lxdh, lxsj, lxdz, gszh, bz) "
                                     "values (:bh, :mc, :fzr, :dh, :sj, :dz, :zh, :bz)"),
                      {{"bh", number},
                       {"mc", s.name.trimmed()},
                       {"fzr", s.head.trimmed()},
                       {"dh", s.phone.trimmed()},
                       {"sj", s.mobile.trimmed()},
                       {"dz", s.address.trimmed()},
                       {"zh", s.account.trimmed()},
                       {"bz", s.remark.trimmed()}});
            return number;
        },
        numberTaken, supplierNumberTaken());
}

void WarehouseMasterService::modifySupplier(const SupplierRecord &s)
{
    require(rights::Suppliers);
    checkSupplier(s, false);
    m_db.transaction([&] {
        // The supplier number is only matched, never changed, so zero rows updated means the
        // supplier was deleted meanwhile. Unlike warehouses, no check refuses a name another
        // supplier already has.
        if (m_db.exec(QStringLiteral("update ghs set ghsmc = :mc, fzr = :fzr, lxdh = :dh, lxsj = :sj, lxdz = :dz, gszh = :zh, "
                                     "bz = :bz where ghsbh = :bh"),
                      {{"mc", s.name.trimmed()},
                       {"fzr", s.head.trimmed()},
                       {"dh", s.phone.trimmed()},
                       {"sj", s.mobile.trimmed()},
                       {"dz", s.address.trimmed()},
                       {"zh", s.account.trimmed()},
                       {"bz", s.remark.trimmed()},
                       {"bh", s.number.trimmed()}})
            == 0)
            throw UserError(MenuSetupService::deletedMeanwhile());
    });
}

void WarehouseMasterService::deleteSupplier(const QString &typed)
{
    require(rights::Suppliers);
    // An empty number is refused on the number field before the transaction starts.
    const QString number = typed.trimmed();
    if (number.isEmpty())
        throw FieldError(QStringLiteral("供货商编号不能为空。"), QStringLiteral("number"));
    m_db.transaction([&] {
        // Its documents, its payables and their settlements name it by number.
        deleteUnlessUsed(m_db, "ghs", "ghsbh", number,
                         {{"rkzb", "ghs"}, {"thzb", "ghs"}, {"yfhzb", "khmc"}, {"yfjsb", "ghs"}}, supplierInUse());
    });
}

QStringList WarehouseMasterService::supplierNames(NameLookupFor page, const QString &keyword) const
{
    requireFor(page);
    // Returns names rather than numbers, each once and sorted, with empty names left out; a
    // keyword that schema::searchable rejects gives an empty list.
    if (!schema::searchable(keyword))
        return {};
    return names(m_db,
                 QStringLiteral("select distinct ghsmc from ghs where ghsmc <> '' and ghsmc like :p escape '\\' order by ghsmc"),
                 {{"p", containing(keyword)}});
}

QStringList WarehouseMasterService::handlerNames(NameLookupFor page, const QString &keyword) const
{
    requireFor(page);
    if (!schema::searchable(keyword))
        return {};
    // The stock-out page offers fwyxm names from ygxx; every other page offers operators' names
    // from yhb.
    if (page == NameLookupFor::StockOut)
        return names(m_db,
                     QStringLiteral("select distinct fwyxm from ygxx where fwyxm <> '' and fwyxm like :p escape '\\' "
                                    "order by fwyxm"),
                     {{"p", containing(keyword)}});
    return names(m_db,
                 QStringLiteral("select distinct czyxm from yhb where czyxm <> '' and czyxm like :p escape '\\' order by czyxm"),
                 {{"p", containing(keyword)}});
}

} // namespace cy
