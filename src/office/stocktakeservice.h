#pragma once

// Stock-takes (库存盘点): the operator's working lines (pdlsb, each operator's own), taken by goods
// number in a chosen warehouse or through the stock picker, one line per goods and warehouse; the
// counted quantity of one line; the save that stores the stock-take (kcpd/pdjl) under a number
// drawn there and applies it to the stock at once or leaves it pending; 修正库存, which applies
// every pending stock-take exactly once; the record lists and their report. Every stock effect is
// StockLedger::applyCount: the difference counted − book is added to the stock as it stands, so
// what was received or issued between taking a line and applying it stays counted. Everything
// needs "ck_pd"; the command line's record list runs without an operator.

#include "reportservice.h"

#include "core/acting.h"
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

// A working line of the stock-take page.
struct StockTakeLine
{
    qint64 id = 0;
    QString number;        // pddh: the page's number when it was taken
    QString goods;         // hpbh
    QString barcode;       // txm: the goods number for a typed line, empty for a picked one
    QString name;          // hpmc
    Decimal book;          // kcsl: the stock when the line was taken
    std::optional<Decimal> counted; // pdsl: empty until counted
    std::optional<Decimal> difference; // wcsl: counted − book
    QString warehouse;     // ck
    QString warehouseName; // ckmc
};

// Where an added goods ended up: a new line, or the line the operator already had for that goods
// in that warehouse (nothing added; the page opens its count instead).
struct StockTakeAdded
{
    qint64 id = 0;
    bool existed = false;
};

// The page's fields as the save takes them.
struct StockTakeHeader
{
    QString number; // 盘点单号: the preview; its working lines are the ones saved
    QDate date;     // 日  期
    bool apply = true; // 保存盘点记录并修改库存
};

// Which stored lines the records tab lists.
enum class StockTakeRecords { Number, Pending, Shortages, Surpluses };

class StockTakeService
{
public:
    StockTakeService(Database &db, const Clock &clock, const Session &session) : m_db(db), m_clock(clock), m_acting(session) {}
    // For the command-line record list, which runs without a logged-in operator (read only).
    static StockTakeService unattended(Database &db, const Clock &clock) { return StockTakeService(db, clock, Acting::unattended()); }

    // The number the next stock-take will likely get; the save draws the one it keeps.
    QString previewNumber() const;
    // The warehouses as (number, name), in the order added.
    QList<std::pair<QString, QString>> warehouses() const;
    // Every stock-take number, in the order saved.
    QStringList numbers() const;

    // The operator's working lines (of every number), in the order taken.
    QList<StockTakeLine> workingLines() const;
    // 输入编号：: the stock row of the goods in the warehouse becomes a line with its book quantity
    // and no count. "仓库名称不能为空。" without a warehouse (field "warehouse"), "没有该条码的货品记录。"
    // when the warehouse has no row of it (field "code").
    StockTakeAdded addByNumber(const QDate &date, const QString &number, const QString &warehouse, const QString &goods);
    // 盘点货品: the picked stock row with its count. The count must be a number of 0 or more
    // (「盘点数量必须是数字。」, field "quantity").
    StockTakeAdded addPicked(const QDate &date, const QString &number, const QString &warehouse, const QString &goods,
                             const QString &counted);
    // 修改数量: the count of one line, its difference against that line's own book quantity.
    void changeCount(qint64 id, const QString &counted);
    void deleteLine(qint64 id);

    // Saves the operator's lines of the header's number as one stock-take; returns the number drawn.
    // 「没有盘点记录，不能保存。」 without a line.
    QString save(const StockTakeHeader &header);
    // 修正库存: applies every pending stock-take that no other till applies first; returns how many.
    int applyPending();

    // The stored lines: of one number, of the pending stock-takes, the shortages, the surpluses.
    ReportTable records(StockTakeRecords which, const QString &number = QString()) const;

    static QString noLines() { return QStringLiteral("没有盘点记录，不能保存。"); }
    static QString notANumber() { return QStringLiteral("盘点数量必须是数字。"); }

private:
    StockTakeService(Database &db, const Clock &clock, Acting acting) : m_db(db), m_clock(clock), m_acting(acting) {}
    void requireRight() const;
    QString op() const { return m_acting.operatorNumber(); }
    StockTakeAdded add(const QDate &date, const QString &number, const QString &warehouse, const QString &goods, bool typed,
                       const std::optional<Decimal> &counted);

    Database &m_db;
    const Clock &m_clock;
    Acting m_acting;
};

} // namespace cy
