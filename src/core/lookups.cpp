#include "lookups.h"

#include "clock.h"
#include "database.h"
#include "errors.h"

namespace cy {

namespace {

// The first column of the first row, or nullopt when the statement found no row. Throws DbError.
std::optional<QVariant> firstValue(Database &db, const QString &sql, const Params &params)
{
    Rows r = db.query(sql, params);
    if (!r.first())
        return std::nullopt;
    return r.value(0);
}

// A lookup that reads as empty text both when nothing is found and when the read fails.
QString textOrEmpty(Database &db, bool strict, const QString &sql, const Params &params)
{
    try {
        const auto v = firstValue(db, sql, params);
        return v ? Rows::toText(*v) : QString();
    } catch (const DbError &) {
        if (strict)
            throw;
        return QString();
    }
}

// A lookup whose caller keeps its own value when nothing is found (nullopt). nullIsMiss: a row
// whose value is empty counts as nothing found. onFailure: what a failed read gives.
std::optional<QString> textOrKeep(Database &db, bool strict, const QString &sql, const Params &params, bool nullIsMiss,
                                  const std::optional<QString> &onFailure)
{
    try {
        const auto v = firstValue(db, sql, params);
        if (!v || (nullIsMiss && v->isNull()))
            return std::nullopt;
        return Rows::toText(*v);
    } catch (const DbError &) {
        if (strict)
            throw;
        return onFailure;
    }
}

bool flagOrNo(Database &db, bool strict, const QString &sql, const Params &params)
{
    try {
        const auto v = firstValue(db, sql, params);
        return v && Rows::toBool(*v);
    } catch (const DbError &) {
        if (strict)
            throw;
        return false;
    }
}

int countOrZero(Database &db, bool strict, const QString &sql, const Params &params = {})
{
    try {
        const auto v = firstValue(db, sql, params);
        return v ? int(Rows::toInt64(*v)) : 0;
    } catch (const DbError &) {
        if (strict)
            throw;
        return 0;
    }
}

int geometryOrZero(Database &db, bool strict, const QString &column)
{
    // The column name comes from this file, never from a caller.
    try {
        const auto v = firstValue(db, QStringLiteral("select %1 from ctcdwg order by ID asc limit 1").arg(column), {});
        return v ? int(Rows::toInt64(*v)) : 0;
    } catch (const DbError &) {
        if (strict)
            throw;
        return 0;
    }
}

// The open-table record of a table: its first ktjl row's column, for the facts below.
const QString kOpenRow = QStringLiteral("select %1 from ktjl where ct_th = :th order by ID asc limit 1");

const QString kFailed = QStringLiteral("0");

} // namespace

bool Lookups::strict() const
{
    return m_strict || m_db.inTransaction();
}

// Counts ----------------------------------------------------------------------------------------

int Lookups::countTables() const
{
    return countOrZero(m_db, strict(), QStringLiteral("select count(ct_th) as zts from ctdw"));
}

int Lookups::countTablesInStatus(const QString &status) const
{
    return countOrZero(m_db, strict(), QStringLiteral("select count(ct_th) as zts from ctdw where ct_zt = :zt"), {{"zt", status}});
}

int Lookups::countTablesOfType(const QString &roomTypeCode) const
{
    return countOrZero(m_db, strict(), QStringLiteral("select count(ct_th) as zts from ctdw where ct_lx = :lx"),
                       {{"lx", roomTypeCode}});
}

int Lookups::countTablesOfTypeInStatus(const QString &roomTypeCode, const QString &status) const
{
    return countOrZero(m_db, strict(), QStringLiteral("select count(ct_th) as zts from ctdw where ct_lx = :lx and ct_zt = :zt"),
                       {{"lx", roomTypeCode}, {"zt", status}});
}

// Room types ------------------------------------------------------------------------------------

std::optional<QString> Lookups::roomTypeCodeByName(const QString &name) const
{
    return textOrKeep(m_db, strict(), QStringLiteral("select fwlx_bh from fwlx where fwlx_mc = :mc order by ID asc limit 1"),
                      {{"mc", name}}, true, QString());
}

std::optional<QString> Lookups::roomTypeNameByCode(const QString &code) const
{
    return textOrKeep(m_db, strict(), QStringLiteral("select fwlx_mc from fwlx where fwlx_bh = :bh order by ID asc limit 1"),
                      {{"bh", code}}, true, QString());
}

std::optional<QString> Lookups::chargingStandardOfRoomType(const QString &code) const
{
    return textOrKeep(m_db, strict(), QStringLiteral("select jfbz from fwlx where fwlx_bh = :bh order by ID asc limit 1"),
                      {{"bh", code}}, false, QString());
}

qint64 Lookups::minimumChargeOfRoomTypeName(const QString &name) const
{
    try {
        const auto v = firstValue(
            m_db, QStringLiteral("select zdxf from fwlx where fwlx_mc = :mc order by ID asc limit 1"), {{"mc", name}});
        return v ? Rows::toDecimal(*v).roundedUnits() : 0;
    } catch (const DbError &) {
        if (strict())
            throw;
        return 0;
    }
}

// Employees -------------------------------------------------------------------------------------

QString Lookups::employeeNumberByName(const QString &name) const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select fwybh from ygxx where fwyxm = :xm order by ID asc limit 1"),
                       {{"xm", name}});
}

QString Lookups::employeeNameByNumber(const QString &number) const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select fwyxm from ygxx where fwybh = :bh order by ID asc limit 1"),
                       {{"bh", number}});
}

QString Lookups::firstEmployeeName() const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select fwyxm from ygxx order by ID asc limit 1"), {});
}

// Dining tables ---------------------------------------------------------------------------------

QString Lookups::waiterNumberOfTable(const QString &tableNumber) const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select ct_fwybh from ctdw where ct_th = :th order by ID asc limit 1"),
                       {{"th", tableNumber}});
}

QString Lookups::roomTypeOfTable(const QString &tableNumber) const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select ct_lx from ctdw where ct_th = :th order by ID asc limit 1"),
                       {{"th", tableNumber}});
}

QString Lookups::tableNumberByCode(const QString &tableCode) const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select ct_th from ctdw where ct_bh = :bh order by ID asc limit 1"),
                       {{"bh", tableCode}});
}

QString Lookups::tableStatus(const QString &tableNumber) const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select ct_zt from ctdw where ct_th = :th order by ID asc limit 1"),
                       {{"th", tableNumber}});
}

// Dish categories and dishes --------------------------------------------------------------------

QString Lookups::categoryCodeByName(const QString &name) const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select cdfl_bh from cdfl where cdfl_mc = :mc order by ID asc limit 1"),
                       {{"mc", name}});
}

std::optional<QString> Lookups::categoryNameByCode(const QString &code) const
{
    return textOrKeep(m_db, strict(), QStringLiteral("select cdfl_mc from cdfl where cdfl_bh = :bh order by ID asc limit 1"),
                      {{"bh", code}}, false, std::nullopt);
}

QString Lookups::categoryColourByCode(const QString &code) const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select ysfl from cdfl where cdfl_bh = :bh order by ID asc limit 1"),
                       {{"bh", code}});
}

QString Lookups::dishNameByCode(const QString &code) const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select cd_mc from cdxm where cd_bh = :bh order by ID asc limit 1"),
                       {{"bh", code}});
}

bool Lookups::isDishSoldOut(const QString &code) const
{
    return flagOrNo(m_db, strict(), QStringLiteral("select gq from cdxm where cd_bh = :bh order by ID asc limit 1"), {{"bh", code}});
}

bool Lookups::isDishDisabled(const QString &code) const
{
    return flagOrNo(m_db, strict(), QStringLiteral("select ty from cdxm where cd_bh = :bh order by ID asc limit 1"), {{"bh", code}});
}

// Departments and operators ---------------------------------------------------------------------

std::optional<QString> Lookups::departmentCodeByName(const QString &name) const
{
    return textOrKeep(m_db, strict(), QStringLiteral("select bmbh from zzbmb where bmmc = :mc order by ID asc limit 1"),
                      {{"mc", name}}, false, std::nullopt);
}

std::optional<QString> Lookups::departmentNameByCode(const QString &code) const
{
    return textOrKeep(m_db, strict(), QStringLiteral("select bmmc from zzbmb where bmbh = :bh order by ID asc limit 1"),
                      {{"bh", code}}, false, std::nullopt);
}

std::optional<QString> Lookups::operatorNameByNumber(const QString &number) const
{
    return textOrKeep(m_db, strict(), QStringLiteral("select czyxm from yhb where BH = :bh order by ID asc limit 1"),
                      {{"bh", number}}, false, std::nullopt);
}

std::optional<QString> Lookups::operatorNumberByName(const QString &name) const
{
    return textOrKeep(m_db, strict(), QStringLiteral("select BH from yhb where czyxm = :xm order by ID asc limit 1"),
                      {{"xm", name}}, false, std::nullopt);
}

// Warehouse data --------------------------------------------------------------------------------

QString Lookups::goodsCategoryIdByName(const QString &name) const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select ID from spflb where flmc = :mc order by ID asc limit 1"),
                       {{"mc", name}});
}

QString Lookups::goodsCategoryNameById(const QString &id) const
{
    bool ok = false;
    const qint64 n = id.trimmed().toLongLong(&ok);
    if (!ok)
        return QString();
    return textOrEmpty(m_db, strict(), QStringLiteral("select flmc from spflb where ID = :id"), {{"id", n}});
}

QString Lookups::warehouseCodeByName(const QString &name) const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select ckbh from ckb where ckmc = :mc order by ID asc limit 1"),
                       {{"mc", name}});
}

QString Lookups::supplierCodeByName(const QString &name) const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select ghsbh from ghs where ghsmc = :mc order by ID asc limit 1"),
                       {{"mc", name}});
}

QString Lookups::storeName() const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select dwmc from bdwxx order by ID asc limit 1"), {});
}

QString Lookups::reportPrinterName() const
{
    return textOrEmpty(m_db, strict(), QStringLiteral("select pmc from dyjgl where dylb = 3 order by ID asc limit 1"), {});
}

// Facts about an open table ---------------------------------------------------------------------

bool Lookups::isOpen(const QString &tableNumber) const
{
    try {
        return firstValue(m_db, kOpenRow.arg(QStringLiteral("ct_th")), {{"th", tableNumber}}).has_value();
    } catch (const DbError &) {
        if (strict())
            throw;
        return false;
    }
}

QString Lookups::mainTable(const QString &tableNumber) const
{
    try {
        const auto v = firstValue(m_db, kOpenRow.arg(QStringLiteral("glth")), {{"th", tableNumber}});
        return v ? Rows::toText(*v) : QString();
    } catch (const DbError &) {
        if (strict())
            throw;
        return kFailed;
    }
}

QString Lookups::guests(const QString &tableNumber) const
{
    try {
        const auto v = firstValue(m_db, kOpenRow.arg(QStringLiteral("jcrs")), {{"th", tableNumber}});
        if (!v || v->isNull())
            return QString();
        return QStringLiteral("%1 人").arg(Rows::toInt64(*v));
    } catch (const DbError &) {
        if (strict())
            throw;
        return kFailed;
    }
}

QString Lookups::amountSoFar(const QString &tableNumber) const
{
    try {
        const auto v = firstValue(m_db, QStringLiteral("select sum(hj) as zje from dcqrjl where ct_th = :th"),
                                  {{"th", tableNumber}});
        if (!v || v->isNull())
            return QString();
        return Rows::toDecimal(*v).toString(2) + QStringLiteral(" 元");
    } catch (const DbError &) {
        if (strict())
            throw;
        return kFailed;
    }
}

QString Lookups::openingTime(const QString &tableNumber) const
{
    try {
        const auto v = firstValue(m_db, kOpenRow.arg(QStringLiteral("ktsj")), {{"th", tableNumber}});
        if (!v || v->isNull())
            return QString();
        return Rows::toDateTime(*v).toString(QStringLiteral("MM-dd HH:mm"));
    } catch (const DbError &) {
        if (strict())
            throw;
        return kFailed;
    }
}

QString Lookups::timeUsed(const QString &tableNumber, const QDateTime &now) const
{
    try {
        const auto v = firstValue(m_db, kOpenRow.arg(QStringLiteral("ktsj")), {{"th", tableNumber}});
        if (!v || v->isNull())
            return QString();
        const qint64 secs = std::max<qint64>(0, Rows::toDateTime(*v).secsTo(now));
        const qint64 minutesOfDay = (secs / 60) % (24 * 60);
        return QStringLiteral("%1小时%2分钟").arg(minutesOfDay / 60).arg(minutesOfDay % 60);
    } catch (const DbError &) {
        if (strict())
            throw;
        return kFailed;
    }
}

QString Lookups::timeUsed(const QString &tableNumber, const Clock &clock) const
{
    return timeUsed(tableNumber, clock.now());
}

// Display geometry ------------------------------------------------------------------------------

int Lookups::tableButtonWidth() const
{
    return geometryOrZero(m_db, strict(), QStringLiteral("ctkd"));
}

int Lookups::tableButtonHeight() const
{
    return geometryOrZero(m_db, strict(), QStringLiteral("ctgd"));
}

int Lookups::dishPanelColumns() const
{
    return geometryOrZero(m_db, strict(), QStringLiteral("cdls"));
}

int Lookups::dishNameFontSize() const
{
    return geometryOrZero(m_db, strict(), QStringLiteral("cdmczt"));
}

QString Lookups::dishNameColour() const
{
    const QString colour =
        textOrEmpty(m_db, strict(), QStringLiteral("select cdmcztys from ctcdwg order by ID asc limit 1"), {}).trimmed();
    return colour.isEmpty() ? QStringLiteral("clblue") : colour;
}

// Kitchen routing -------------------------------------------------------------------------------

namespace {

// Order lines of a table joined to the printer routing of their dishes, for printers that print.
const QString kRoutedLines = QStringLiteral("select a.cd_bh from dcqrjl a left join zzbmdyj b on a.cd_bh = b.cd_bh "
                                            "where b.sfdy = true and a.ct_th = :th and b.dyja = :dy ");

} // namespace

bool Lookups::printerHasUnplacedLines(const QString &tableNumber, const QString &printer) const
{
    return !m_db.query(kRoutedLines + QStringLiteral("and a.sfxd = false limit 1"), {{"th", tableNumber}, {"dy", printer}})
                .isEmpty();
}

bool Lookups::printerMakesDish(const QString &tableNumber, const QString &dishCode, const QString &printer) const
{
    return !m_db.query(kRoutedLines + QStringLiteral("and a.cd_bh = :bh limit 1"),
                       {{"th", tableNumber}, {"dy", printer}, {"bh", dishCode}})
                .isEmpty();
}

bool Lookups::printerHasSelectedLines(const QString &tableNumber, const QString &printer) const
{
    return !m_db.query(kRoutedLines + QStringLiteral("and a.zt = true limit 1"), {{"th", tableNumber}, {"dy", printer}})
                .isEmpty();
}

// Table status ----------------------------------------------------------------------------------

void Lookups::setStatus(const QString &tableNumber, const QString &status)
{
    m_db.exec(QStringLiteral("update ctdw set ct_zt = :zt where ct_th = :th"), {{"zt", status}, {"th", tableNumber}});
}

bool Lookups::changeStatus(const QString &tableNumber, const QStringList &allowedFrom, const QString &status)
{
    if (allowedFrom.isEmpty())
        return false;
    // One placeholder per allowed status; the statuses themselves are bound.
    QStringList names;
    Params params{{"zt", status}, {"th", tableNumber}};
    for (int i = 0; i < allowedFrom.size(); ++i) {
        names << QStringLiteral(":f%1").arg(i);
        params.append({QStringLiteral("f%1").arg(i), allowedFrom.at(i)});
    }
    return m_db.exec(QStringLiteral("update ctdw set ct_zt = :zt where ct_th = :th and ct_zt in (%1)")
                         .arg(names.join(QStringLiteral(", "))),
                     params)
           > 0;
}

} // namespace cy
