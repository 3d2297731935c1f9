/*
 * Each Lookups method runs one statement with bound keys and turns the first column of its first
 * row into text, an optional, a number or a flag. The three helpers decide what a miss gives:
 * textOrEmpty gives empty text, textOrKeep gives nullopt, and geometryOrZero gives 0. The
 * open-table facts fill a column name into kOpenRow, and the routing tests add one condition to
 * kRoutedLines and check whether any row comes back. Apart from the Database reference nothing is
 * kept between calls, and a DbError from the query is never caught here.
 */
#include "lookups.h"

#include "clock.h"
#include "database.h"
#include "errors.h"

namespace cy {

namespace {

// The first column of the first row, or nullopt when the statement found no row. Throws DbError.
std::optional<QVariant> firstValue(Database &db, const QString &sql, const Params &params)
{
    // Only the first row is read, so each statement orders by ID and stops at one row to make that
    // row the oldest match.
    Rows r = db.query(sql, params);
    if (!r.first())
        return std::nullopt;
    return r.value(0);
}

// A lookup that reads as empty text when nothing is found.
QString textOrEmpty(Database &db, const QString &sql, const Params &params)
{
    const auto v = firstValue(db, sql, params);
    // A row whose value is null is not a miss here; it goes to Rows::toText like any other value.
    return v ? Rows::toText(*v) : QString();
}

// A lookup whose caller keeps its own value when nothing is found (nullopt). nullIsMiss: a row
// whose value is empty counts as nothing found.
std::optional<QString> textOrKeep(Database &db, const QString &sql, const Params &params, bool nullIsMiss)
{
    const auto v = firstValue(db, sql, params);
    // With nullIsMiss false, a row holding null counts as found and is passed to Rows::toText
    // instead of giving nullopt.
    if (!v || (nullIsMiss && v->isNull()))
        return std::nullopt;
    return Rows::toText(*v);
}

// Reads one column of the first display-settings row, and gives 0 when the table has no rows; the
// 64-bit value is narrowed to int.
int geometryOrZero(Database &db, const QString &column)
{
    // The column name comes from this file, never from a caller.
    const auto v = firstValue(db, QStringLiteral("select %1 from ctcdwg order by ID asc limit 1").arg(column), {});
    return v ? int(Rows::toInt64(*v)) : 0;
}

// The open-table record of a table: its first ktjl row's column, for the facts below.
const QString kOpenRow = QStringLiteral("select %1 from ktjl where ct_th = :th order by ID asc limit 1");

} // namespace

bool Lookups::inTransaction() const
{
    // lenient() asks this to decide whether a DbError must be rethrown.
    return m_db.inTransaction();
}

// nullIsMiss is true, so an existing room type whose code is null still lets the caller keep its
// own value.
std::optional<QString> Lookups::roomTypeCodeByName(const QString &name) const
{
    return textOrKeep(m_db, QStringLiteral("select fwlx_bh from fwlx where fwlx_mc = :mc order by ID asc limit 1"),
                      {{"mc", name}}, true);
}

std::optional<QString> Lookups::roomTypeNameByCode(const QString &code) const
{
    return textOrKeep(m_db, QStringLiteral("select fwlx_mc from fwlx where fwlx_bh = :bh order by ID asc limit 1"),
                      {{"bh", code}}, true);
}

// nullIsMiss is false, so a room type whose standard is null counts as found and does not give
// nullopt.
std::optional<QString> Lookups::chargingStandardOfRoomType(const QString &code) const
{
    return textOrKeep(m_db, QStringLiteral("select jfbz from fwlx where fwlx_bh = :bh order by ID asc limit 1"),
                      {{"bh", code}}, false);
}

QString Lookups::employeeNameByNumber(const QString &number) const
{
    return textOrEmpty(m_db, QStringLiteral("select fwyxm from ygxx where fwybh = :bh order by ID asc limit 1"),
                       {{"bh", number}});
}

QString Lookups::waiterNumberOfTable(const QString &tableNumber) const
{
    return textOrEmpty(m_db, QStringLiteral("select ct_fwybh from ctdw where ct_th = :th order by ID asc limit 1"),
                       {{"th", tableNumber}});
}

QString Lookups::roomTypeOfTable(const QString &tableNumber) const
{
    return textOrEmpty(m_db, QStringLiteral("select ct_lx from ctdw where ct_th = :th order by ID asc limit 1"),
                       {{"th", tableNumber}});
}

QString Lookups::categoryCodeByName(const QString &name) const
{
    return textOrEmpty(m_db, QStringLiteral("select cdfl_bh from cdfl where cdfl_mc = :mc order by ID asc limit 1"),
                       {{"mc", name}});
}

QString Lookups::dishNameByCode(const QString &code) const
{
    return textOrEmpty(m_db, QStringLiteral("select cd_mc from cdxm where cd_bh = :bh order by ID asc limit 1"),
                       {{"bh", code}});
}

// A null BH counts as found, unlike the room type lookups.
std::optional<QString> Lookups::operatorNumberByName(const QString &name) const
{
    return textOrKeep(m_db, QStringLiteral("select BH from yhb where czyxm = :xm order by ID asc limit 1"),
                      {{"xm", name}}, false);
}

QString Lookups::goodsCategoryIdByName(const QString &name) const
{
    return textOrEmpty(m_db, QStringLiteral("select ID from spflb where flmc = :mc order by ID asc limit 1"),
                       {{"mc", name}});
}

QString Lookups::goodsCategoryNameById(const QString &id) const
{
    bool ok = false;
    // Surrounding spaces are ignored (" 12 " looks up 12). Text that is not a whole number returns
    // empty before any query runs.
    const qint64 n = id.trimmed().toLongLong(&ok);
    if (!ok)
        return QString();
    return textOrEmpty(m_db, QStringLiteral("select flmc from spflb where ID = :id"), {{"id", n}});
}

QString Lookups::warehouseCodeByName(const QString &name) const
{
    return textOrEmpty(m_db, QStringLiteral("select ckbh from ckb where ckmc = :mc order by ID asc limit 1"),
                       {{"mc", name}});
}

QString Lookups::supplierCodeByName(const QString &name) const
{
    return textOrEmpty(m_db, QStringLiteral("select ghsbh from ghs where ghsmc = :mc order by ID asc limit 1"),
                       {{"mc", name}});
}

QString Lookups::reportPrinterName() const
{
    return textOrEmpty(m_db, QStringLiteral("select pmc from dyjgl where dylb = 3 order by ID asc limit 1"), {});
}

bool Lookups::isOpen(const QString &tableNumber) const
{
    // Only whether a row exists matters; the selected column is never read.
    return firstValue(m_db, kOpenRow.arg(QStringLiteral("ct_th")), {{"th", tableNumber}}).has_value();
}

QString Lookups::guests(const QString &tableNumber) const
{
    const auto v = firstValue(m_db, kOpenRow.arg(QStringLiteral("jcrs")), {{"th", tableNumber}});
    // Either no row or a null count gives empty text, so the caller cannot tell an unopened table
    // from one with no count recorded.
    if (!v || v->isNull())
        return QString();
    return QStringLiteral("%1 人").arg(Rows::toInt64(*v));
}

QString Lookups::amountSoFar(const QString &tableNumber) const
{
    // An aggregate always returns one row, so a table with no lines reaches the check below as a
    // null sum, not as a missing row.
    const auto v = firstValue(m_db, QStringLiteral("select sum(hj) as zje from dcqrjl where ct_th = :th"),
                              {{"th", tableNumber}});
    if (!v || v->isNull())
        return QString();
    // The sum is shown with two decimals: a sum of 128.5 reads "128.50 元".
    return Rows::toDecimal(*v).toString(2) + QStringLiteral(" 元");
}

QString Lookups::openingTime(const QString &tableNumber) const
{
    const auto v = firstValue(m_db, kOpenRow.arg(QStringLiteral("ktsj")), {{"th", tableNumber}});
    if (!v || v->isNull())
        return QString();
    return Rows::toDateTime(*v).toString(QStringLiteral("MM-dd HH:mm"));
}

QString Lookups::timeUsed(const QString &tableNumber, const QDateTime &now) const
{
    const auto v = firstValue(m_db, kOpenRow.arg(QStringLiteral("ktsj")), {{"th", tableNumber}});
    if (!v || v->isNull())
        return QString();
    // A negative difference, from an opening time after now, is clamped to 0.
    const qint64 secs = std::max<qint64>(0, Rows::toDateTime(*v).secsTo(now));
    // Worked example: opened at 18:30 and now 19:35 the next day gives 90300 s, which is 1505
    // minutes; 1505 % 1440 = 65, which reads 1小时5分钟.
    const qint64 minutesOfDay = (secs / 60) % (24 * 60);
    return QStringLiteral("%1小时%2分钟").arg(minutesOfDay / 60).arg(minutesOfDay % 60);
}

QString Lookups::timeUsed(const QString &tableNumber, const Clock &clock) const
{
    // Takes the time from the clock so callers and tests share one source of now.
    return timeUsed(tableNumber, clock.now());
}

int Lookups::tableButtonWidth() const
{
    return geometryOrZero(m_db, QStringLiteral("ctkd"));
}

int Lookups::tableButtonHeight() const
{
    return geometryOrZero(m_db, QStringLiteral("ctgd"));
}

int Lookups::dishPanelColumns() const
{
    return geometryOrZero(m_db, QStringLiteral("cdls"));
}

int Lookups::dishNameFontSize() const
{
    return geometryOrZero(m_db, QStringLiteral("cdmczt"));
}

QString Lookups::dishNameColour() const
{
    const QString colour =
        textOrEmpty(m_db, QStringLiteral("select cdmcztys from ctcdwg order by ID asc limit 1"), {}).trimmed();
    // Spaces are trimmed first, so a value made only of spaces also falls back to "clblue".
    return colour.isEmpty() ? QStringLiteral("clblue") : colour;
}

namespace {

// Order lines of a table joined to the printer routing of their dishes, for printers that print.
const QString kRoutedLines = QStringLiteral("select a.cd_bh from dcqrjl a left join zzbmdyj b on a.cd_bh = b.cd_bh "
                                            "where b.sfdy = true and a.ct_th = :th and b.dyja = :dy ");

} // namespace

bool Lookups::printerHasUnplacedLines(const QString &tableNumber, const QString &printer) const
{
    // kRoutedLines ends in a space so the added "and" joins it. Because its where clause tests b's
    // columns, lines with no routing row are dropped. Any single row is enough, so the query stops
    // at one.
    return !m_db.query(kRoutedLines + QStringLiteral("and a.sfxd = false limit 1"), {{"th", tableNumber}, {"dy", printer}})
                .isEmpty();
}

bool Lookups::printerMakesDish(const QString &tableNumber, const QString &dishCode, const QString &printer) const
{
    // Same routed lines, narrowed to one dish code; true when the printer has at least one line of
    // that dish for the table.
    return !m_db.query(kRoutedLines + QStringLiteral("and a.cd_bh = :bh limit 1"),
                       {{"th", tableNumber}, {"dy", printer}, {"bh", dishCode}})
                .isEmpty();
}

bool Lookups::printerHasSelectedLines(const QString &tableNumber, const QString &printer) const
{
    // zt marks the ticked lines; one ticked line routed to this printer makes it true.
    return !m_db.query(kRoutedLines + QStringLiteral("and a.zt = true limit 1"), {{"th", tableNumber}, {"dy", printer}})
                .isEmpty();
}

} // namespace cy
