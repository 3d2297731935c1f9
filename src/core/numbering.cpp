#include "numbering.h"

#include "clock.h"
#include "database.h"
#include "errors.h"

namespace cy {

namespace {

// One numbered series: where its running number sits in a value and how it is named to the
// operator when it cannot go on.
struct Series
{
    int lockKey;     // the series' own advisory lock on PostgreSQL
    QString name;    // "结账单号"
    QString noun;    // "单号" or "编号", for "无法生成新的…"
    int position;    // 1-based start of the running number in the value; 0: the whole value
    int width;       // digits of the running number
    bool wraps;      // starts again at 1 instead of refusing when it outgrows its width
};

// Fixed keys, one per series, so that tills drawing from different series never wait on each other.
constexpr qint64 kLockBase = 0x63796700;

const Series kOrderLine{1, QStringLiteral("点菜流水号"), QStringLiteral("流水号"), 1, 4, true};
const Series kBill{2, QStringLiteral("结账单号"), QStringLiteral("单号"), 11, 6, true};
const Series kMeal{3, QStringLiteral("领餐号"), QStringLiteral("领餐号"), 0, 4, false};
const Series kMember{4, QStringLiteral("会员序号"), QStringLiteral("序号"), 9, 6, false};
const Series kPrinter{5, QStringLiteral("打印机编号"), QStringLiteral("编号"), 3, 3, false};
const Series kDish{6, QStringLiteral("菜品编号"), QStringLiteral("编号"), 1, 4, false};
const Series kTable{7, QStringLiteral("餐台编号"), QStringLiteral("编号"), 9, 6, false};
const Series kRoomType{8, QStringLiteral("房间类型编号"), QStringLiteral("编号"), 9, 6, false};
const Series kCharging{9, QStringLiteral("计费标准编号"), QStringLiteral("编号"), 9, 6, false};
const Series kDepartment{10, QStringLiteral("制作部门编号"), QStringLiteral("编号"), 3, 4, false};
const Series kGoods{11, QStringLiteral("商品编号"), QStringLiteral("编号"), 9, 6, false};
const Series kSupplier{12, QStringLiteral("供货商编号"), QStringLiteral("编号"), 9, 4, false};
const Series kWarehouse{13, QStringLiteral("仓库编号"), QStringLiteral("编号"), 9, 3, false};
const Series kStockIn{14, QStringLiteral("入库单号"), QStringLiteral("单号"), 11, 6, false};
const Series kStockOut{15, QStringLiteral("出库单号"), QStringLiteral("单号"), 11, 6, false};
const Series kIncome{16, QStringLiteral("收入单号"), QStringLiteral("单号"), 12, 4, false};
const Series kExpense{17, QStringLiteral("支出单号"), QStringLiteral("单号"), 12, 4, false};

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The running number that follows the last value `sql` reads (1 when there is none), formatted to
// the series' width. Inside a transaction the series is locked first, until that transaction ends.
QString nextRunning(Database &db, const Series &s, const QString &sql, const Params &params = {})
{
    if (db.inTransaction() && !db.isSqlite())
        db.query(QStringLiteral("select pg_advisory_xact_lock(:k)"), {{"k", kLockBase + s.lockKey}});

    qint64 n = 1;
    Rows r = db.query(sql, params);
    if (r.first()) {
        const QString last = r.text(0);
        const QString slice = s.position > 0 ? last.mid(s.position - 1, s.width) : last.trimmed();
        bool ok = allDigits(slice);
        const qint64 value = ok ? slice.toLongLong(&ok) : 0;
        if (!ok)
            throw UserError(QStringLiteral("最后一个%1“%2”的序号部分不是数字，无法生成新的%3。").arg(s.name, last, s.noun));
        n = value + 1;
    }
    qint64 limit = 1;
    for (int i = 0; i < s.width; ++i)
        limit *= 10;
    if (n >= limit) {
        if (!s.wraps)
            throw UserError(QStringLiteral("%1已用完，无法生成新的%2。").arg(s.name, s.noun));
        n = 1;
    }
    return QStringLiteral("%1").arg(n, s.width, 10, QLatin1Char('0'));
}

QString yyyymmdd(const QDate &d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

QString Numbering::operatorPart(const QString &operatorNumber)
{
    return operatorNumber.mid(1, 2).rightJustified(2, QLatin1Char('0'));
}

QString Numbering::nextOrderLinePrefix()
{
    return nextRunning(m_db, kOrderLine, QStringLiteral("select ddid from dcqrjl order by ID desc limit 1"));
}

QString Numbering::nextBillNumber()
{
    const QDate today = m_clock.today();
    return QStringLiteral("ZD") + yyyymmdd(today)
           + nextRunning(m_db, kBill, QStringLiteral("select jzid from jzjl order by ID desc limit 1"));
}

QString Numbering::nextMealNumber(QDate day)
{
    if (!day.isValid())
        day = m_clock.today();
    return nextRunning(m_db, kMeal, QStringLiteral("select lch from jzjl where jzrq = :day order by ID desc limit 1"),
                       {{"day", day}});
}

QString Numbering::nextMemberSerial()
{
    const QDate today = m_clock.today();
    // Ordered by the serial itself; empty serials are left out so both engines agree on the last.
    return yyyymmdd(today)
           + nextRunning(m_db, kMember,
                         QStringLiteral("select hy_xh from hyzl where hy_xh is not null order by hy_xh desc limit 1"));
}

QString Numbering::nextPrinterCode()
{
    return QStringLiteral("DY") + nextRunning(m_db, kPrinter, QStringLiteral("select pbh from dyjgl order by ID desc limit 1"));
}

QString Numbering::nextDishCode()
{
    return nextRunning(m_db, kDish, QStringLiteral("select cd_bh from cdxm order by ID desc limit 1"));
}

QString Numbering::nextTableCode()
{
    const QDate today = m_clock.today();
    return yyyymmdd(today) + nextRunning(m_db, kTable, QStringLiteral("select ct_bh from ctdw order by ID desc limit 1"));
}

QString Numbering::nextRoomTypeCode()
{
    const QDate today = m_clock.today();
    return yyyymmdd(today)
           + nextRunning(m_db, kRoomType, QStringLiteral("select fwlx_bh from fwlx order by ID desc limit 1"));
}

QString Numbering::nextChargingStandardCode()
{
    const QDate today = m_clock.today();
    return yyyymmdd(today) + nextRunning(m_db, kCharging, QStringLiteral("select jfbh from jfbz order by ID desc limit 1"));
}

QString Numbering::nextGoodsCode()
{
    const QDate today = m_clock.today();
    return yyyymmdd(today) + nextRunning(m_db, kGoods, QStringLiteral("select spbh from spb order by ID desc limit 1"));
}

QString Numbering::nextDepartmentCode()
{
    return QStringLiteral("zz")
           + nextRunning(m_db, kDepartment, QStringLiteral("select bmbh from zzbmb order by ID desc limit 1"));
}

QString Numbering::nextSupplierCode()
{
    const QDate today = m_clock.today();
    return yyyymmdd(today) + nextRunning(m_db, kSupplier, QStringLiteral("select ghsbh from ghs order by ID desc limit 1"));
}

QString Numbering::nextWarehouseCode()
{
    const QDate today = m_clock.today();
    return yyyymmdd(today) + nextRunning(m_db, kWarehouse, QStringLiteral("select ckbh from ckb order by ID desc limit 1"));
}

QString Numbering::nextStockInNumber(const QString &operatorNumber)
{
    const QDate today = m_clock.today();
    return yyyymmdd(today) + operatorPart(operatorNumber)
           + nextRunning(m_db, kStockIn, QStringLiteral("select rkdh from rkzb order by ID desc limit 1"));
}

QString Numbering::nextStockOutNumber(const QString &operatorNumber)
{
    const QDate today = m_clock.today();
    return yyyymmdd(today) + operatorPart(operatorNumber)
           + nextRunning(m_db, kStockOut, QStringLiteral("select ckdh from ckzb order by ID desc limit 1"));
}

QString Numbering::nextIncomeNumber(const QString &operatorNumber)
{
    const QDate today = m_clock.today();
    return QStringLiteral("S") + yyyymmdd(today) + operatorPart(operatorNumber)
           + nextRunning(m_db, kIncome, QStringLiteral("select czbh from cwsr order by ID desc limit 1"));
}

QString Numbering::nextExpenseNumber(const QString &operatorNumber)
{
    const QDate today = m_clock.today();
    return QStringLiteral("Z") + yyyymmdd(today) + operatorPart(operatorNumber)
           + nextRunning(m_db, kExpense, QStringLiteral("select czbh from cwzc order by ID desc limit 1"));
}

} // namespace cy
