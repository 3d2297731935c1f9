#pragma once

// The stock query (库存查询): what is in stock now over all warehouses (grouped by goods and price),
// in one warehouse, by a keyword in one goods column, under a category subtree, at 0 or below 0;
// the delete of a goods' rows at 0; and, when the page opens, the amounts put right as price ×
// quantity (StockLedger::refreshAmounts). Everything needs "ck_cx"; the command line's stock list
// runs without an operator.

#include "reportservice.h"

#include "core/acting.h"

#include <QList>
#include <QString>

namespace cy {

class Database;

class StockQueryService
{
public:
    StockQueryService(Database &db, const Session &session) : m_db(db), m_acting(session) {}
    static StockQueryService unattended(Database &db) { return StockQueryService(db, Acting::unattended()); }

    // Sets amount := price × quantity on the rows where it differs; the rows changed, or -1 when
    // another till held a row (the query runs all the same).
    int refreshAmounts();
    // The warehouses as (number, name), in the order added.
    QList<std::pair<QString, QString>> warehouses() const;

    enum class By { ShortName, Name, Spec, Location, Number };
    // 全部: per goods and price over every warehouse.
    ReportTable totals() const;
    // The rows of a warehouse other than 0: "请先选择仓库。" without one.
    ReportTable inWarehouse(const QString &warehouse) const;
    // The rows other than 0 whose column holds the keyword: "请先输入关键字。" without one.
    ReportTable search(By by, const QString &keyword) const;
    // The rows of some categories, 0 included.
    ReportTable ofCategories(const QList<qint64> &categories) const;
    ReportTable zero() const;     // 零库存
    ReportTable negative() const; // 负库存
    // 删除 of the selected row: refused "该货品还有库存不能删除。" when its quantity is not 0; else
    // the goods' rows at 0 in every warehouse go.
    void deleteZeroStock(const QString &goods, Decimal shownQuantity);

    static QString deleted() { return QStringLiteral("删除成功，重新查询生效。"); }

private:
    StockQueryService(Database &db, Acting acting) : m_db(db), m_acting(acting) {}
    void requireRight() const;
    ReportTable rows(const QString &where, const QList<std::pair<QString, QVariant>> &params) const;

    Database &m_db;
    Acting m_acting;
};

} // namespace cy
