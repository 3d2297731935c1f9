#pragma once

// The stock picker's lists (库存商品选择): stock rows with their goods (kccx) by warehouse, by a
// keyword in one goods column, by brand or by category, for the page that opened the picker (a
// stock-out, a return or a stock-take, each with its page's right).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/decimal.h"

namespace cy {

class Database;
class Session;

// A stock row as the picker lists it.
struct StockPick
{
    QString warehouse; // ssck
    QString goods;     // spbh
    QString name;      // spmc
    QString shortName; // spjp
    QString brand;     // pp
    QString spec;      // gg
    QString unit;      // jldw
    Decimal price;     // jj
    Decimal quantity;  // sl
    Decimal amount;    // hj
    QString location;  // hw
    QString category;  // spflbh
};

// The page that opened the picker: its lines go to the stock-out, the return or the stock-take.
enum class PickFor { StockOut, Return, StockTake };

class StockPickService
{
public:
    StockPickService(Database &db, const Session &session, PickFor page) : m_db(db), m_session(session), m_page(page) {}

    // The warehouses as (number, name), in the order added.
    QList<std::pair<QString, QString>> warehouses() const;
    // The brand of every goods, in the order added (one entry per goods, repeats included).
    QStringList brands() const;

    enum class By { ShortName, Name, Spec, Location, Number };
    // Every stock row.
    QList<StockPick> all() const;
    // The rows of a warehouse other than 0: "请先选择仓库。" without one.
    QList<StockPick> inWarehouse(const QString &warehouse) const;
    // The rows other than 0 whose column holds the keyword, in every warehouse: "请先输入关键字。"
    // without one.
    QList<StockPick> search(By by, const QString &keyword) const;
    // The rows other than 0 of a brand: "请先选择品牌。" without one.
    QList<StockPick> ofBrand(const QString &brand) const;
    // The rows of some categories, 0 included.
    QList<StockPick> ofCategories(const QList<qint64> &categories) const;

private:
    void requireRight() const;
    QList<StockPick> read(const QString &where, const QList<std::pair<QString, QVariant>> &params) const;

    Database &m_db;
    const Session &m_session;
    PickFor m_page;
};

} // namespace cy
