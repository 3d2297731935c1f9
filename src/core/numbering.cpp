#include "numbering.h"

#include "clock.h"
#include "database.h"
#include "errors.h"
#include "schema.h"

#include <QHash>

#include <optional>

namespace cy {

// One numbered series: where its last value is read, how a value is made up (a fixed text, the
// date, the operator's part, then the running number) and how it is named to the operator when it
// cannot go on.
enum class SeriesLead { None, Date, DateOperator };

struct NumberSeries
{
    int lockKey;        // the series' own advisory lock on PostgreSQL
    const char *name;   // "结账单号"
    const char *noun;   // "单号" or "编号", for "无法生成新的…"
    const char *fixed;  // text in front of everything else: "ZD", "DY", "zz", "S", "Z"
    SeriesLead lead;         // what follows the fixed text
    int position;       // 1-based start of the running number in the value; 0: the whole value;
                        // -1: the last `width` characters (a lead whose length varies)
    int width;          // digits of the running number
    bool wraps;         // starts again at 1 instead of refusing when it outgrows its width
    const char *last;   // the statement that reads the last value
    // A series whose codes may also be typed by hand: `last` reads the codes between :low and :high
    // (the smallest and largest of the series' shape), highest first, and the next code follows the
    // highest of them that has the series' shape, so a typed code of that shape is never drawn
    // again and a typed code of another shape changes nothing.
    bool shaped = false;
};

namespace {

using Series = NumberSeries;


// Fixed keys, one per series, so that tills drawing from different series never wait on each other.
constexpr qint64 kLockBase = 0x63796700;

const Series kOrderLine{1, "点菜流水号", "流水号", "", SeriesLead::None, 1, 4, true, "select ddid from dcqrjl order by ID desc limit 1"};
const Series kBill{2, "结账单号", "单号", "ZD", SeriesLead::Date, 11, 6, true, "select jzid from jzjl order by ID desc limit 1"};
// The meal number is what the counter calls out, not a key: after 9999 bills in a day it starts
// again at 0001.
const Series kMeal{3, "领餐号", "领餐号", "", SeriesLead::None, 0, 4, true,
                   "select lch from jzjl where jzrq = :day order by ID desc limit 1"};
// Ordered by the serial itself; empty serials are left out so both engines agree on the last.
const Series kMember{4, "会员序号", "序号", "", SeriesLead::Date, 9, 6, false,
                     "select hy_xh from hyzl where hy_xh is not null order by hy_xh desc limit 1"};
const Series kPrinter{5, "打印机编号", "编号", "DY", SeriesLead::None, 3, 3, false,
                      "select pbh from dyjgl where pbh between :low and :high order by pbh desc", true};
const Series kDish{6, "菜品编号", "编号", "", SeriesLead::None, 1, 4, false,
                   "select cd_bh from cdxm where cd_bh between :low and :high order by cd_bh desc", true};
const Series kTable{7, "餐台编号", "编号", "", SeriesLead::Date, 9, 6, false, "select ct_bh from ctdw order by ID desc limit 1"};
const Series kRoomType{8, "房间类型编号", "编号", "", SeriesLead::Date, 9, 6, false, "select fwlx_bh from fwlx order by ID desc limit 1"};
const Series kCharging{9, "计费标准编号", "编号", "", SeriesLead::Date, 9, 6, false, "select jfbh from jfbz order by ID desc limit 1"};
const Series kDepartment{10, "制作部门编号", "编号", "zz", SeriesLead::None, 3, 4, false,
                         "select bmbh from zzbmb where bmbh between :low and :high order by bmbh desc", true};
const Series kGoods{11, "商品编号", "编号", "", SeriesLead::Date, 9, 6, false, "select spbh from spb order by ID desc limit 1"};
const Series kSupplier{12, "供货商编号", "编号", "", SeriesLead::Date, 9, 4, false, "select ghsbh from ghs order by ID desc limit 1"};
const Series kWarehouse{13, "仓库编号", "编号", "", SeriesLead::Date, 9, 3, false, "select ckbh from ckb order by ID desc limit 1"};
const Series kStockIn{14, "入库单号", "单号", "", SeriesLead::DateOperator, 11, 6, false, "select rkdh from rkzb order by ID desc limit 1"};
const Series kStockOut{15, "出库单号", "单号", "", SeriesLead::DateOperator, 11, 6, false, "select ckdh from ckzb order by ID desc limit 1"};
const Series kIncome{16, "收入单号", "单号", "S", SeriesLead::DateOperator, 12, 4, false, "select czbh from cwsr order by ID desc limit 1"};
// The operator's part of a stock-take number may be two or more digits, so the running number is
// read from the end.
const Series kStockTake{19, "盘点单号", "单号", "", SeriesLead::DateOperator, -1, 6, false, "select pddh from kcpd order by ID desc limit 1"};
const Series kExpense{17, "支出单号", "单号", "Z", SeriesLead::DateOperator, 12, 4, false, "select czbh from cwzc order by ID desc limit 1"};

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

void lockSeries(Database &db, const Series &s)
{
    if (db.inTransaction() && !db.isSqlite())
        db.query(QStringLiteral("select pg_advisory_xact_lock(:k)"), {{"k", kLockBase + s.lockKey}});
}

// The statement that reads a series' last value, made into a string once: the same string each
// time, which the database's kept statements know by its address.
const QString &lastStatement(const Series &s)
{
    thread_local QHash<const char *, QString> made;
    auto it = made.find(s.last);
    if (it == made.end())
        it = made.insert(s.last, QString::fromUtf8(s.last));
    return *it;
}

// The highest code of a shaped series' own shape: its fixed text, then only digits.
std::optional<QString> highestOfShape(Database &db, const Series &s)
{
    const QString fixed = QString::fromLatin1(s.fixed);
    Rows r = db.query(lastStatement(s), {{"low", fixed + QString(s.width, QLatin1Char('0'))},
                                                   {"high", fixed + QString(s.width, QLatin1Char('9'))}});
    while (r.next()) {
        const QString code = r.text(0);
        if (code.size() == fixed.size() + s.width && code.startsWith(fixed) && allDigits(code.mid(fixed.size())))
            return code;
    }
    return std::nullopt;
}

// The running number that follows the last value the series reads (1 when there is none),
// formatted to the series' width. Inside a transaction the series is locked first, until that
// transaction ends.
QString nextRunning(Database &db, const Series &s, const Params &params = {})
{
    lockSeries(db, s);

    qint64 n = 1;
    if (s.shaped) {
        if (const std::optional<QString> highest = highestOfShape(db, s))
            n = highest->mid(s.position - 1, s.width).toLongLong() + 1;
    } else if (Rows r = db.query(lastStatement(s), params); r.first()) {
        const QString last = r.text(0);
        const QString slice = s.position > 0   ? last.mid(s.position - 1, s.width)
                              : s.position < 0 ? (last.size() >= s.width ? last.right(s.width) : QString())
                                               : last.trimmed();
        bool ok = allDigits(slice);
        const qint64 value = ok ? slice.toLongLong(&ok) : 0;
        if (!ok)
            throw UserError(QStringLiteral("最后一个%1“%2”的序号部分不是数字，无法生成新的%3。")
                                .arg(QString::fromUtf8(s.name), last, QString::fromUtf8(s.noun)));
        n = value + 1;
    }
    qint64 limit = 1;
    for (int i = 0; i < s.width; ++i)
        limit *= 10;
    if (n >= limit) {
        if (!s.wraps)
            throw UserError(QStringLiteral("%1已用完，无法生成新的%2。").arg(QString::fromUtf8(s.name), QString::fromUtf8(s.noun)));
        n = 1;
    }
    return QStringLiteral("%1").arg(n, s.width, 10, QLatin1Char('0'));
}

QString yyyymmdd(const QDate &d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

void Numbering::lock(Database &db, Lock which)
{
    if (!db.inTransaction())
        throw DbError(QStringLiteral("加锁必须在事务中进行"));
    if (!db.isSqlite())
        db.query(QStringLiteral("select pg_advisory_xact_lock(:k)"), {{"k", kLockBase + int(which)}});
}

QString Numbering::operatorPart(const QString &operatorNumber)
{
    return operatorNumber.mid(1, 2).rightJustified(2, QLatin1Char('0'));
}

QString Numbering::next(const NumberSeries &series, const QString &operatorNumber)
{
    QString lead = QString::fromLatin1(series.fixed);
    if (series.lead != SeriesLead::None)
        lead += yyyymmdd(m_clock.today());
    if (series.lead == SeriesLead::DateOperator)
        lead += operatorPart(operatorNumber);
    return lead + nextRunning(m_db, series);
}

QString Numbering::nextOrderLinePrefix()
{
    if (m_db.isSqlite())
        return next(kOrderLine);
    // On a server the last line is not read: every till orders at once, and reading the newest
    // row of the lines while another till adds one would make the server refuse one of the two
    // orders. The number only tells lines apart within one table, dish and minute.
    const qint64 n = Rows::toInt64(m_db.scalar(QStringLiteral("select nextval('%1')").arg(schema::OrderLineSequence)));
    return QStringLiteral("%1").arg((n - 1) % 9999 + 1, 4, 10, QLatin1Char('0'));
}
QString Numbering::nextBillNumber() { return next(kBill); }

void Numbering::lockBillSeries()
{
    if (!m_db.inTransaction())
        throw DbError(QStringLiteral("结账单号的锁只能在事务中取得"));
    lockSeries(m_db, kBill);
}

void Numbering::lockBillSeriesFirst()
{
    if (!m_db.inTransaction())
        throw DbError(QStringLiteral("结账单号的锁只能在事务中取得"));
    // Only writers of bills take this lock on the bills' table; readers never wait for it.
    if (!m_db.isSqlite())
        m_db.execScript(QStringLiteral("lock table jzjl in share row exclusive mode"));
}

QString Numbering::nextMealNumber(QDate day)
{
    return nextRunning(m_db, kMeal, {{"day", day.isValid() ? day : m_clock.today()}});
}

QString Numbering::nextMemberSerial() { return next(kMember); }
QString Numbering::nextPrinterCode() { return next(kPrinter); }
QString Numbering::nextDishCode() { return next(kDish); }
void Numbering::lockDishCodes() { lockSeries(m_db, kDish); }
void Numbering::lockDepartmentCodes() { lockSeries(m_db, kDepartment); }
QString Numbering::nextTableCode() { return next(kTable); }
QString Numbering::nextRoomTypeCode() { return next(kRoomType); }
QString Numbering::nextChargingStandardCode() { return next(kCharging); }
QString Numbering::nextGoodsCode() { return next(kGoods); }
QString Numbering::nextDepartmentCode() { return next(kDepartment); }
QString Numbering::nextSupplierCode() { return next(kSupplier); }
QString Numbering::nextWarehouseCode() { return next(kWarehouse); }
QString Numbering::nextStockInNumber(const QString &operatorNumber) { return next(kStockIn, operatorNumber); }
QString Numbering::nextStockOutNumber(const QString &operatorNumber) { return next(kStockOut, operatorNumber); }
QString Numbering::nextIncomeNumber(const QString &operatorNumber) { return next(kIncome, operatorNumber); }
QString Numbering::nextExpenseNumber(const QString &operatorNumber) { return next(kExpense, operatorNumber); }

QString Numbering::stockTakeOperatorPart(const QString &operatorNumber)
{
    const QString n = operatorNumber.trimmed();
    if (!allDigits(n))
        return operatorPart(operatorNumber);
    // As a number with at least two digits: "3" and "003" give "03", "123" gives "123".
    QString digits = n;
    while (digits.size() > 2 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.rightJustified(2, QLatin1Char('0'));
}

QString Numbering::nextStockTakeNumber(const QString &operatorNumber)
{
    return yyyymmdd(m_clock.today()) + stockTakeOperatorPart(operatorNumber) + nextRunning(m_db, kStockTake);
}

} // namespace cy
