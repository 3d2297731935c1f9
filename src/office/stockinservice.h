#pragma once

// Stock-in documents (采购入库单): the operator's working lines (sprk_tmp, each operator's own),
// the save that turns them into a document (rkzb, rkjl), raises the stock through StockLedger and
// writes the purchase ledger (wlzmb) and, when not paid at entry, the supplier's payable (yfhzb);
// the editor's delete and modify, which first claim the document as it was loaded; the record
// window's queries and the voucher's data. Every operation needs "ck_cg" of the logged-in
// operator; the command line's report runs without one.

#include "financefields.h"
#include "reportservice.h"
#include "warehousemasterservice.h"

#include "core/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

// A working line of the page.
struct StockInWorkLine
{
    qint64 id = 0;
    QString goods;     // spbh
    QString category;  // spflbh
    QString name;      // spmc
    QString shortName; // spjp
    QString brand;     // pp
    QString spec;      // gg
    QString unit;      // jldw
    Decimal price;     // jj
    qint64 quantity = 0; // rksl: whole
    Decimal amount;    // hj
};

// The page's fields as the operator filled them: names, as shown.
struct StockInHeader
{
    QString number;       // 入库单号 (the preview)
    QString sourceNumber; // 原始单号
    QString supplier;     // 供货商
    QDate date;           // 入库日期
    QString warehouse;    // 接收仓库
    bool paid = false;    // 是否结算
    QString handler;      // 经办人
    QString remark;       // 备 注
};

// One line of a stored document, with its goods as they are now (empty when the goods are gone).
struct StockInLine
{
    QString goods;     // spbh
    QString name;      // spmc
    QString shortName; // spjp
    QString brand;     // pp
    QString spec;      // gg
    QString unit;      // jldw
    QString category;  // rkjl.spfl
    Decimal price;
    Decimal quantity;
    Decimal amount;
    bool operator==(const StockInLine &) const = default;
};

// A stored document as the editor loads it.
struct StockInDocument
{
    QString number;       // rkdh
    QString sourceNumber; // ysdh
    QDateTime date;       // rkrq
    QString warehouse;    // ck (ckbh)
    Decimal total;        // rkzje
    QString supplier;     // ghs (ghsbh)
    bool paid = false;    // jszt
    QString handler;      // jbr
    QString op;           // cgy
    QString remark;       // bz
    QList<StockInLine> lines;
};

// The tick-box conditions of the detail query, each applied when set.
struct StockInConditions
{
    std::optional<QString> category;  // 按类型： a category ID
    std::optional<QString> warehouse; // 按仓库： a warehouse number
    std::optional<QString> brand;     // 按品牌：
    std::optional<QString> supplier;  // 按供货商： a supplier number
    std::optional<QString> handler;   // 按经办人： an operator number
    std::optional<QString> keeper;    // 仓管员： an operator number (contained in cgy)
    std::optional<QString> name;      // 按名称： contained in the goods name
    std::optional<QString> goods;     // 按编号： contained in the goods number
};

// A document of the record window's list.
struct StockInListEntry
{
    QString number;       // rkdh
    QString sourceNumber; // ysdh
    QString supplier;     // ghs
    bool paid = false;
    QString handler;
    QString op;
    QString supplierName; // ghsmc
    QString phone;        // lxdh
    QString remark;
};

class StockInService
{
public:
    StockInService(Database &db, const Clock &clock, const Session &session) : m_db(db), m_clock(clock), m_session(&session) {}
    // For the command-line report, which runs without a logged-in operator (read only).
    static StockInService unattended(Database &db, const Clock &clock) { return StockInService(db, clock); }

    // The number the next document will likely get; the save draws the one it keeps.
    QString previewNumber() const;

    // The receiving warehouses' names, in the order added.
    QStringList warehouseNames() const;
    // The value lists of the record window's conditions, as (key, name): warehouses (number),
    // suppliers (number), operators (number); the brands of the goods, each once.
    using Choices = QList<std::pair<QString, QString>>;
    Choices warehouseChoices() const;
    Choices supplierChoices() const;
    Choices operatorChoices() const;
    QStringList brands() const;

    // The goods picker's lists: every goods by number; the goods of some categories; the goods
    // whose column of the condition holds the keyword.
    enum class GoodsBy { ShortName, Number, Name, Spec, Brand };
    QList<GoodsRecord> goods() const;
    QList<GoodsRecord> goodsOfCategories(const QList<qint64> &categories) const;
    QList<GoodsRecord> searchGoods(GoodsBy by, const QString &keyword) const;

    // The operator's working lines (and those that belong to no operator), in entry order.
    QList<StockInWorkLine> workingLines() const;
    // One line of a goods at the price and quantity typed. Refusals in this order:
    // "请选择货品信息。" (no goods, or goods gone), "进价不能为空。", "数量不能为空。",
    // 「数量必须是大于0的整数。」.
    void addLine(const QString &goods, const QString &price, const QString &quantity);
    // One line per goods at its purchase price and the batch quantity: "请先查询后再批量导入。"
    // for no goods, then the quantity's refusals.
    void addLines(const QStringList &goods, const QString &quantity);
    // Removes one of the operator's lines; a line already gone is nothing to do.
    void deleteLine(qint64 id);

    // Saves the operator's working lines as one document; returns the number drawn. Refusals, in
    // this order: "供货商名称不能为空。", "入库单号不能为空。", "仓库名称不能为空。", "经办人不能为空。"
    // (each naming its field), "请选择货品信息。" (no line), and a supplier, warehouse or handler
    // that no longer exists.
    QString save(const StockInHeader &header);

    // A stored document; nullopt when there is none.
    std::optional<StockInDocument> loadDocument(const QString &number) const;
    // Deletes the document as it was loaded: its stock taken out, its payable reversed when it
    // was not paid at entry. A document changed or deleted meanwhile is refused with
    // changedMeanwhile().
    void deleteDocument(const StockInDocument &loaded);
    // Rewrites the lines, date and total of the document as loaded. Lines with an empty cell are
    // refused "请输入完整的信息。", a total that is not a number "合计不能为空。".
    void modifyDocument(const StockInDocument &loaded, const QDate &date, const QString &total, const QList<StockInLine> &lines);

    // The record window: the documents and their lines of a period, the lines of one document,
    // the detail query of tab 2.
    QList<StockInListEntry> documents(const DayPeriod &period) const;
    ReportTable lines(const DayPeriod &period) const;
    ReportTable documentLines(const QString &number) const;
    ReportTable details(const DayPeriod &period, const StockInConditions &conditions) const;
    // The voucher of a document: its lines with the header's values on every row (data set
    // "rkjl"), and the variable czy (the operator's name).
    ReportTable voucher(const QString &number) const;

    static QString changedMeanwhile() { return QStringLiteral("该单据已被其他操作员修改或删除，请重新查询。"); }
    static QString wholeQuantity() { return QStringLiteral("数量必须是大于0的整数。"); }

private:
    StockInService(Database &db, const Clock &clock) : m_db(db), m_clock(clock) {}
    void requireRight() const;
    QString op() const;
    // The document as stored, read inside the editor's transaction.
    std::optional<StockInDocument> stored(const QString &number) const;
    void insertLine(const QString &goods, Decimal price, qint64 quantity);

    Database &m_db;
    const Clock &m_clock;
    const Session *m_session = nullptr;
};

} // namespace cy
