#pragma once

// Stock-outs to production departments (领料出库单): the operator's working lines (ckjl_tmp, each
// operator's own) picked from the stock at its price, the save that issues them from the stock
// through StockLedger and stores the document (ckzb/ckjl kind "1"); and for stock-outs and returns
// alike the document editor's delete and modify (each claiming the document as it was loaded), the
// record window's queries and the voucher's data. The page's operations and the record window
// need "ck_ll"; the editor needs the right of the document's kind ("ck_ll" or "ck_th"). The
// command line's report runs without an operator.

#include "financefields.h"
#include "issuework.h"
#include "reportservice.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

// The page's fields as the operator filled them.
struct StockOutHeader
{
    QString number;       // 出库单号 (the preview)
    QString sourceNumber; // 原始单号
    QString department;   // 领料部门
    QDate date;           // 入库日期 (the label the page keeps)
    QString receiver;     // 领料人
    QString remark;       // 备注
};

// The tick-box conditions of the detail query, each applied when set.
struct StockOutConditions
{
    std::optional<QString> category;   // 按类型： a category ID
    std::optional<QString> brand;      // 按品牌：
    std::optional<QString> warehouse;  // 按仓库： a warehouse number
    std::optional<QString> receiver;   // 按领料人： a name
    std::optional<QString> department; // 按部门： a department name
    std::optional<QString> keeper;     // 按库管： an operator number
    std::optional<QString> name;       // 按名称： contained in the goods name
    std::optional<QString> goods;      // 按编号： contained in the goods number
};

class StockOutService
{
public:
    StockOutService(Database &db, const Clock &clock, const Session &session) : m_db(db), m_clock(clock), m_session(&session) {}
    // For the command-line report, which runs without a logged-in operator (read only).
    static StockOutService unattended(Database &db, const Clock &clock) { return StockOutService(db, clock); }

    // The number the next stock-out or return will likely get; the save draws the one it keeps.
    QString previewNumber() const;
    // The receiving departments' names, in the order added.
    QStringList departments() const;
    // Lists of the record window's conditions, as (key, name): departments (name), employees
    // (name), warehouses (number), operators (number); the brands of the goods, each once.
    using Choices = QList<std::pair<QString, QString>>;
    Choices departmentChoices() const;
    Choices receiverChoices() const;
    Choices warehouseChoices() const;
    Choices operatorChoices() const;
    QStringList brands() const;

    QList<IssueWorkLine> workingLines() const;
    // One line of the stock row of goods in warehouse (issuework::pick).
    void pickLine(const QString &warehouse, const QString &goods, const QString &quantity);
    void deleteLine(qint64 id);

    // Saves the operator's working lines as one stock-out; returns the number drawn. Refusals, in
    // this order: "部门名称不能为空。", "出库单号不能为空。", "邻料人不能为空。" (each naming its
    // field), "请选择货品信息。" (no line), "库存中没有该货品记录。" (a stock row gone).
    QString save(const StockOutHeader &header);

    // A stored stock-out or return; nullopt when there is none.
    std::optional<IssueDocument> loadDocument(const QString &number) const;
    // Whether the editor's lines leave the stock of the goods in warehouse at 0 or above, against
    // the document as stored: the stock now + what the document holds of it − what the lines take.
    // Refused "您输入的数量超出库存。".
    void checkStock(const IssueDocument &loaded, const QList<IssueLine> &lines, const QString &warehouse, const QString &goods) const;
    // Deletes the document as loaded: its stock put back; for a return its thzb and cgth rows go
    // and the supplier's debt rises by its total (dated `date`). A document changed or deleted
    // meanwhile is refused with changedMeanwhile().
    void deleteDocument(const IssueDocument &loaded, const QDate &date);
    // Rewrites the lines, date, total, operator and remark of the document as loaded; a return's
    // thzb and cgth rows follow and the supplier's debt moves by the difference of the totals.
    // Lines with an empty cell are refused "请输入完整的信息。", a total that is not a number
    // "合计不能为空。".
    void modifyDocument(const IssueDocument &loaded, const QDate &date, const QString &total, const QString &remark,
                        const QList<IssueLine> &lines);

    // The record window: the documents of a period and their lines, the lines of one document,
    // the detail query of tab 2.
    QList<IssueListEntry> documents(const DayPeriod &period) const;
    ReportTable lines(const DayPeriod &period) const;
    ReportTable documentLines(const QString &number) const;
    ReportTable details(const DayPeriod &period, const StockOutConditions &conditions) const;
    // The voucher of a document: its lines with the header's values on every row (data set "xsjl").
    ReportTable voucher(const QString &number) const;

    static QString changedMeanwhile() { return QStringLiteral("该单据已被其他操作员修改或删除，请重新查询。"); }

private:
    StockOutService(Database &db, const Clock &clock) : m_db(db), m_clock(clock) {}
    void requireRight() const;
    void requireKind(IssueKind kind) const;
    QString op() const;

    Database &m_db;
    const Clock &m_clock;
    const Session *m_session = nullptr;
};

} // namespace cy
