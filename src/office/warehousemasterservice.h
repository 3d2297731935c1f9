#pragma once

// The warehouse's master data: goods (spb, right "ck_sp") with the distinct values of their
// columns, warehouses (ckb, "ck_ck") and suppliers (ghs, "ck_ghs"), and the name lists the
// document pages pick suppliers and handlers from. Every method checks the right of the page it
// serves, whoever calls it. Each change is one transaction that checks and writes together;
// numbers shown by 编号 are only previews and the save draws its own, so two back offices adding
// at once get two numbers. A row that documents, stock or payables still refer to is never
// deleted. Refusals of what was typed name the page's field (FieldError): number, name,
// category, shortName, brand, spec, unit, price, origin, location, remark on the goods page;
// name, keeper, phone, mobile, kinds on the warehouse page; number, name, head, phone, mobile,
// address, account, remark on the supplier page.

#include "core/decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace cy {

class Clock;
class Database;
class Session;

struct GoodsRecord
{
    QString number;     // spbh
    QString categoryId; // spflbh: the category's ID as text
    QString name;       // spmc
    QString shortName;  // spjp
    QString brand;      // pp
    QString spec;       // gg
    QString unit;       // jldw
    Decimal price;      // jj
    QString origin;     // cd
    QString location;   // hw
    QString remark;     // bz
};

// What the goods page sends, as typed.
struct GoodsInput
{
    QString number;
    // The number is a preview of 编号: adding draws the next number instead. False for the number
    // of goods loaded from the grid (adding it again is refused).
    bool drawn = false;
    // The category chosen in the picker or loaded with the goods; empty when its name was typed,
    // which is then looked up (the first category of that name).
    QString categoryId;
    QString category; // the category's name as shown
    QString name;
    QString shortName;
    QString brand;
    QString spec;
    QString unit;
    QString price; // as typed: a number of at least 0
    QString origin;
    QString location;
    QString remark;
};

// The goods columns whose distinct values the goods page offers.
enum class GoodsValue { Unit, Brand, Spec, Origin, Location, Remark };

struct WarehouseRecord
{
    QString number; // ckbh
    QString name;   // ckmc
    QString kinds;  // cfzl
    QString keeper; // cgy
    QString phone;  // lxdh
    QString mobile; // lxsj
};

struct SupplierRecord
{
    QString number;  // ghsbh
    QString name;    // ghsmc
    QString head;    // fzr
    QString phone;   // lxdh
    QString mobile;  // lxsj
    QString address; // lxdz
    QString account; // gszh
    QString remark;  // bz
};

// The page a name list is opened from, which decides the right it needs: stock-in ("ck_cg"),
// return ("ck_th"), stock-out ("ck_ll"), the finance window's payables ("cw_ysyf").
enum class NameLookupFor { StockIn, Return, StockOut, Payables };

class WarehouseMasterService
{
public:
    WarehouseMasterService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(session)
    {
    }

    // Goods, in the order added; a search keeps those whose short name holds the keyword.
    QList<GoodsRecord> goods() const;
    QList<GoodsRecord> searchGoods(const QString &keyword) const;
    QString previewGoodsNumber() const;
    // Checks in the goods page's order, each field trimmed and non-empty, the price a number of
    // at least 0; returns the number the goods were saved under.
    QString addGoods(const GoodsInput &input);
    void modifyGoods(const GoodsInput &input);
    void deleteGoods(const QString &number);
    // Every distinct non-empty value of the column over all goods.
    QStringList goodsValues(GoodsValue which) const;

    // Warehouses, in the order added; adding draws the number.
    QList<WarehouseRecord> warehouses() const;
    QString addWarehouse(const WarehouseRecord &w);
    // The warehouse of w.number; an empty number means none is selected.
    void modifyWarehouse(const WarehouseRecord &w);
    void deleteWarehouse(const QString &number);

    // Suppliers, in the order added; a search keeps those whose name holds the keyword.
    QList<SupplierRecord> suppliers() const;
    QList<SupplierRecord> searchSuppliers(const QString &keyword) const;
    QString previewSupplierNumber() const;
    // drawn: s.number is a preview of 编号 and the save draws the next number instead.
    QString addSupplier(const SupplierRecord &s, bool drawn);
    void modifySupplier(const SupplierRecord &s);
    void deleteSupplier(const QString &number);

    // The names a document page picks from, holding the keyword (all for an empty one): the
    // distinct non-empty supplier names; the handlers, which are the operators for a stock-in, a
    // return or a payable and the employees for a stock-out.
    QStringList supplierNames(NameLookupFor page, const QString &keyword = QString()) const;
    QStringList handlerNames(NameLookupFor page, const QString &keyword = QString()) const;

    static QString goodsInUse() { return QStringLiteral("该商品已有库存或单据记录，不能删除。"); }
    static QString warehouseInUse() { return QStringLiteral("该仓库已有库存或单据记录，不能删除。"); }
    static QString supplierInUse() { return QStringLiteral("该供货商已有单据或往来账目，不能删除。"); }

private:
    void require(const QString &right) const;
    void requireFor(NameLookupFor page) const;
    QString checkGoods(const GoodsInput &in, GoodsRecord &out) const;
    void checkSupplier(const SupplierRecord &s, bool adding) const;
    void checkWarehouse(const WarehouseRecord &w) const;

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
