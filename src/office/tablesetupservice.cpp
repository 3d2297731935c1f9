/*
 * Reads and changes the room types (fwlx), charging standards (jfbz) and dining tables (ctdw) for
 * the settings window. Each method begins with requireRight. Additions and changes first check the
 * input, through checkRoomType, checkTable or checks written inline, and refuse with a FieldError
 * naming the window's field. They then run their taken check and write inside refusingDuplicates,
 * which gets the same check and refusal as well. Table changes and deletes take TableLock on the
 * numbers involved before testing them. Deletes test "in use" through the kUnusedTable condition
 * inside the delete statement itself, and new codes come from Numbering.
 */
#include "tablesetupservice.h"

#include "core/errors.h"
#include "refusingduplicates.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"
#include "core/tablelock.h"
#include "core/tablestate.h"

#include <functional>

namespace cy {

namespace {

// The shared select of the table list. Its columns are in the order readTables reads them by
// position (0 code … 9 remark). The left join keeps a table whose room type is gone, with no type
// name. Callers append their own where and order by, so this text must stay free of both.
const QString kTableList = QStringLiteral(
    "select a.ct_bh, a.ct_th, a.ct_zt, a.ct_lx, b.fwlx_mc, a.ct_zdxf, a.ct_fwybh, a.ct_fwy, a.ct_rs, a.ct_bz "
    "from ctdw a left join fwlx b on a.ct_lx = b.fwlx_bh");

// A table is in use while it is not idle or anything is kept under its number: an open-table
// record, order lines, a reservation. `ctdw` names the table row the condition is about; the
// idle state's code is bound as :idle (unused()).
const QString kUnusedTable = QStringLiteral(
    "ctdw.ct_zt = :idle and not exists (select 1 from ktjl k where k.ct_th = ctdw.ct_th) "
    "and not exists (select 1 from dcqrjl d where d.ct_th = ctdw.ct_th) "
    "and not exists (select 1 from ctydgl y where y.ct_th = ctdw.ct_th)");

// The parameters of a statement on kUnusedTable: the idle code and the statement's own.
Params unused(Params params)
{
    // The idle code is appended after the caller's own parameters, so the returned list binds
    // both. A statement using it must not bind :idle itself.
    params.append({QStringLiteral("idle"), tableStateCode(TableState::Idle)});
    return params;
}

// Maps each row of kTableList to a TableRecord by column position, so a change to the column order
// there needs the same change here. A query with no rows gives an empty list.
QList<TableRecord> readTables(Database &db, const QString &sql, const Params &params)
{
    QList<TableRecord> out;
    Rows r = db.query(sql, params);
    out.reserve(r.count());
    while (r.next()) {
        TableRecord t;
        t.code = r.text(0);
        t.number = r.text(1);
        t.status = r.text(2);
        t.roomTypeCode = r.text(3);
        t.roomTypeName = r.text(4);
        t.minimum = r.decimal(5);
        t.waiterNumber = r.text(6);
        t.waiter = r.text(7);
        t.seats = r.toInt(8);
        t.remark = r.text(9);
        out.append(t);
    }
    return out;
}

// True as soon as the statement returns one row. Every taken and in-use check of this file goes
// through it.
bool exists(Database &db, const QString &sql, const Params &params)
{
    return !db.query(sql, params).isEmpty();
}

// The amount and seat fields take whole numbers from 0 to 999 999.
void checkWhole(const QString &field, const std::optional<qint64> &value, const QString &focus)
{
    // An empty field (nullopt) passes here. The required fields are refused as empty before this
    // runs, and the others are stored as 0 through money() or value_or(0). Example: -1 and 1000000
    // are refused, 0 and 999999 pass.
    if (value && (*value < 0 || *value > TableSetupService::kMaxWhole))
        throw FieldError(QStringLiteral("%1必须是 0 到 999999 之间的整数。").arg(field), focus);
}

// Keeps the text of schema::checkText's refusal but rethrows it as a FieldError on the given
// field, so the window can put the focus there.
void checkText(const QString &field, const QString &value, const char *table, const char *column, const QString &focus)
{
    try {
        schema::checkText(field, value, QString::fromLatin1(table), QString::fromLatin1(column));
    } catch (const UserError &e) {
        throw FieldError(e.text(), focus);
    }
}

// The whole amount the window sent becomes a Decimal through Decimal::fromUnits. An empty field is
// stored as fromUnits(0).
QVariant money(const std::optional<qint64> &whole)
{
    return QVariant::fromValue(Decimal::fromUnits(whole.value_or(0)));
}

// A fresh refusal is built for each use: one is thrown inside the write, and one is handed to
// refusingDuplicates as its refusal.
FieldError roomTypeNameTaken()
{
    return FieldError(QStringLiteral("房间的名称已存在请重新录入新名称。"), QStringLiteral("name"));
}

FieldError tableNumberTaken()
{
    return FieldError(QStringLiteral("餐台的台号已存在请重新录入新名称。"), QStringLiteral("number"));
}

} // namespace

// The right is checked for the session's logged-in operator, not for anyone named by the caller.
void TableSetupService::requireRight() const
{
    RightsStore(m_db).require(m_session.op().number, rights::TablesSetup);
}

QList<RoomTypeRecord> TableSetupService::roomTypes() const
{
    requireRight();
    QList<RoomTypeRecord> out;
    // Ordered by ID so the rows come in the order they were added. The same holds for every list
    // below.
    Rows r = m_db.query(QStringLiteral("select fwlx_bh, fwlx_mc, zdxf, jfbz from fwlx order by ID asc"));
    while (r.next())
        out.append({r.text(0), r.text(1), r.decimal(2), r.text(3)});
    return out;
}

QList<ChargingStandard> TableSetupService::chargingStandards() const
{
    requireRight();
    QList<ChargingStandard> out;
    Rows r = m_db.query(QStringLiteral("select jfbh, jfmc, jfnr, jfjg from jfbz order by ID asc"));
    while (r.next())
        out.append({r.text(0), r.text(1), r.text(2), r.decimal(3)});
    return out;
}

QList<TableRecord> TableSetupService::tables(const QString &roomTypeCode) const
{
    requireRight();
    // An empty code lists every table. Otherwise only the tables whose ct_lx equals the code are
    // listed, and the code is not checked against fwlx.
    if (roomTypeCode.isEmpty())
        return readTables(m_db, kTableList + QStringLiteral(" order by a.ID asc"), {});
    return readTables(m_db, kTableList + QStringLiteral(" where a.ct_lx = :ct_lx order by a.ID asc"),
                      {{"ct_lx", roomTypeCode}});
}

QList<TableRecord> TableSetupService::searchTables(const QString &text) const
{
    requireRight();
    // Text that schema::searchable rejects gives an empty list without a query. Otherwise the text
    // is wrapped in % on both sides, so the table number only has to contain it.
    if (!schema::searchable(text))
        return {};
    return readTables(m_db, kTableList + QStringLiteral(" where a.ct_th like :pattern order by a.ID asc"),
                      {{"pattern", QLatin1Char('%') + text + QLatin1Char('%')}});
}

QList<Employee> TableSetupService::employees() const
{
    requireRight();
    QList<Employee> out;
    Rows r = m_db.query(QStringLiteral("select fwybh, fwyxm from ygxx order by ID asc"));
    while (r.next())
        out.append({r.text(0), r.text(1)});
    return out;
}

bool TableSetupService::roomTypeHasTables(const QString &code) const
{
    requireRight();
    // Any single row answers the question, so the query stops at the first.
    return exists(m_db, QStringLiteral("select ct_th from ctdw where ct_lx = :ct_lx limit 1"), {{"ct_lx", code}});
}

// The checks run in a fixed order and stop at the first failure: empty name, empty minimum, empty
// standard, then length, range and standard length. Only the name is trimmed; the standard is
// checked and stored exactly as sent.
void TableSetupService::checkRoomType(const RoomTypeInput &input) const
{
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        throw FieldError(QStringLiteral("房间类型名称不能为空。"), QStringLiteral("name"));
    if (!input.minimum)
        throw FieldError(QStringLiteral("最低消费金额不能为空。"), QStringLiteral("minimum"));
    if (input.standard.isEmpty())
        throw FieldError(QStringLiteral("标准内容不能为空。"), QStringLiteral("standard"));
    checkText(QStringLiteral("房间类型名称"), name, "fwlx", "fwlx_mc", QStringLiteral("name"));
    checkWhole(QStringLiteral("最低消费金额"), input.minimum, QStringLiteral("minimum"));
    checkText(QStringLiteral("计费标准"), input.standard, "fwlx", "jfbz", QStringLiteral("standard"));
}

QString TableSetupService::addRoomType(const RoomTypeInput &input)
{
    requireRight();
    checkRoomType(input);
    const QString name = input.name.trimmed();
    // Looks for the trimmed name exactly. It runs inside the write and is also passed to
    // refusingDuplicates.
    auto taken = [&] {
        return exists(m_db, QStringLiteral("select fwlx_mc from fwlx where fwlx_mc = :fwlx_mc"), {{"fwlx_mc", name}});
    };
    return refusingDuplicates(
        m_db,
        [&] {
            if (taken())
                throw roomTypeNameTaken();
            // The code is drawn only after the name has passed, in the same write as the insert,
            // so a refused name uses up no code.
            const QString code = Numbering(m_db, m_clock).nextRoomTypeCode();
            m_db.exec(QStringLiteral("insert into fwlx (fwlx_bh, fwlx_mc, zdxf, jfbz) "
                                     "values (:fwlx_bh, :fwlx_mc, :zdxf, :jfbz)"),
                      {{"fwlx_bh", code}, {"fwlx_mc", name}, {"zdxf", money(input.minimum)}, {"jfbz", input.standard}});
            return code;
        },
        taken, roomTypeNameTaken());
}

void TableSetupService::modifyRoomType(const QString &code, const RoomTypeInput &input)
{
    requireRight();
    checkRoomType(input);
    const QString name = input.name.trimmed();
    auto taken = [&] {
        // Counts only other room types of that name, so a row may keep its own name while its
        // other fields change.
        return exists(m_db, QStringLiteral("select fwlx_bh from fwlx where fwlx_mc = :fwlx_mc and fwlx_bh <> :fwlx_bh"),
                      {{"fwlx_mc", name}, {"fwlx_bh", code}});
    };
    refusingDuplicates(
        m_db,
        [&] {
            if (taken())
                throw roomTypeNameTaken();
            // The tables keep their own minimum charge.
            const int changed = m_db.exec(QStringLiteral("update fwlx set fwlx_mc = :fwlx_mc, zdxf = :zdxf, jfbz = :jfbz "
                                                         "where fwlx_bh = :fwlx_bh"),
                                          {{"fwlx_mc", name},
                                           {"zdxf", money(input.minimum)},
                                           {"jfbz", input.standard},
                                           {"fwlx_bh", code}});
            // No row matched the code, so the room type was deleted after the window read it.
            if (changed == 0)
                throw UserError(deletedMeanwhile());
        },
        taken, roomTypeNameTaken());
}

void TableSetupService::deleteRoomType(const QString &code)
{
    requireRight();
    m_db.transaction([&] {
        QStringList numbers;
        Rows r = m_db.query(QStringLiteral("select ct_th from ctdw where ct_lx = :ct_lx"), {{"ct_lx", code}});
        while (r.next())
            numbers << r.text(0);
        // Every table number of the type is locked before the conditional delete and the test that
        // follows it.
        TableLock::lock(m_db, numbers);
        // The idle, unused tables go with their room type; one in use keeps both, and nothing of
        // this transaction is kept.
        m_db.exec(QStringLiteral("delete from ctdw where ct_lx = :ct_lx and ") + kUnusedTable, unused({{"ct_lx", code}}));
        // A table still left after the conditional delete is one in use. Example: of three tables,
        // two idle and unused and one with an open record, two are deleted, the third is found
        // here, and the refusal follows.
        if (exists(m_db, QStringLiteral("select ct_th from ctdw where ct_lx = :ct_lx limit 1"), {{"ct_lx", code}}))
            throw UserError(QStringLiteral("该房屋类型正在使用，不能删除。"));
        // Zero rows means the room type itself had already been deleted.
        if (m_db.exec(QStringLiteral("delete from fwlx where fwlx_bh = :fwlx_bh"), {{"fwlx_bh", code}}) == 0)
            throw UserError(deletedMeanwhile());
    });
}

QString TableSetupService::addChargingStandard(const StandardInput &input)
{
    requireRight();
    // Unlike room types, both name and content are trimmed, and they are checked and stored
    // trimmed. Empty fields are refused first, then length and range.
    const QString name = input.name.trimmed();
    const QString content = input.content.trimmed();
    if (name.isEmpty())
        throw FieldError(QStringLiteral("标准名称不能为空。"), QStringLiteral("standardName"));
    if (content.isEmpty())
        throw FieldError(QStringLiteral("标准内容不能为空。"), QStringLiteral("standardContent"));
    if (!input.amount)
        throw FieldError(QStringLiteral("标准金额不能为空。"), QStringLiteral("standardAmount"));
    checkText(QStringLiteral("标准名称"), name, "jfbz", "jfmc", QStringLiteral("standardName"));
    checkText(QStringLiteral("标准内容"), content, "jfbz", "jfnr", QStringLiteral("standardContent"));
    checkWhole(QStringLiteral("标准金额"), input.amount, QStringLiteral("standardAmount"));
    // One refusal object serves both the throw inside the write and refusingDuplicates.
    const FieldError nameTaken(QStringLiteral("计费标准的名称已存在请重新录入新名称。"), QStringLiteral("standardName"));
    auto taken = [&] { return exists(m_db, QStringLiteral("select jfmc from jfbz where jfmc = :jfmc"), {{"jfmc", name}}); };
    return refusingDuplicates(
        m_db,
        [&] {
            if (taken())
                throw nameTaken;
            // The code is drawn after the taken check, inside the same write as the insert.
            const QString code = Numbering(m_db, m_clock).nextChargingStandardCode();
            m_db.exec(QStringLiteral("insert into jfbz (jfbh, jfmc, jfnr, jfjg) values (:jfbh, :jfmc, :jfnr, :jfjg)"),
                      {{"jfbh", code}, {"jfmc", name}, {"jfnr", content}, {"jfjg", money(input.amount)}});
            return code;
        },
        taken, nameTaken);
}

void TableSetupService::checkTable(const TableInput &input, bool modifying) const
{
    // Whatever is wrong, the window puts the focus on the table number.
    const QString number = input.number.trimmed();
    // The room type comes as a code, so only its absence is refused here; whether it exists is not
    // checked.
    if (input.roomTypeCode.isEmpty())
        throw FieldError(QStringLiteral("房间类型名称不能为空。"), QStringLiteral("number"));
    if (number.isEmpty())
        throw FieldError(QStringLiteral("餐台台号不能为空。"), QStringLiteral("number"));
    // The modifying flag only chooses the wording of this refusal. Everything else is checked the
    // same way for adding and changing.
    if (input.waiterName.trimmed().isEmpty())
        throw FieldError(modifying ? QStringLiteral("服务员不能为空。") : QStringLiteral("服务员姓名不能为空。"),
                         QStringLiteral("number"));
    // Takeout's records and lines are kept under this number without a table row; a real table
    // of that number would take them over.
    if (number == kTakeoutTable)
        throw FieldError(QStringLiteral("“外卖”是外卖专用台号，请重新录入。"), QStringLiteral("number"));
    // The number, waiter and remark are checked trimmed, the same way they are stored. The minimum
    // and seats may be empty and are then stored as 0.
    checkText(QStringLiteral("餐台台号"), number, "ctdw", "ct_th", QStringLiteral("number"));
    checkText(QStringLiteral("服务员"), input.waiterName.trimmed(), "ctdw", "ct_fwy", QStringLiteral("number"));
    checkText(QStringLiteral("备注"), input.remark.trimmed(), "ctdw", "ct_bz", QStringLiteral("remark"));
    checkWhole(QStringLiteral("最低消费金额"), input.minimum, QStringLiteral("minimum"));
    checkWhole(QStringLiteral("就餐人数"), input.seats, QStringLiteral("seats"));
}

QString TableSetupService::addTable(const TableInput &input)
{
    requireRight();
    checkTable(input, false);
    const QString number = input.number.trimmed();
    auto taken = [&] { return exists(m_db, QStringLiteral("select ct_th from ctdw where ct_th = :ct_th"), {{"ct_th", number}}); };
    return refusingDuplicates(
        m_db,
        [&] {
            // The typed number is locked before the taken check and the insert that follows it.
            TableLock::lock(m_db, number);
            if (taken())
                throw tableNumberTaken();
            const QString code = Numbering(m_db, m_clock).nextTableCode();
            // A new table starts idle, with today's date in ct_jtsj. Its waiter number is stored
            // as sent, even when empty.
            m_db.exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_jtsj, ct_zt, ct_lx, ct_bz, ct_zdxf, ct_fwybh, "
                                     "ct_fwy, ct_rs) values (:ct_bh, :ct_th, :ct_jtsj, :ct_zt, :ct_lx, :ct_bz, :ct_zdxf, "
                                     ":ct_fwybh, :ct_fwy, :ct_rs)"),
                      {{"ct_bh", code},
                       {"ct_th", number},
                       {"ct_jtsj", m_clock.today()},
                       {"ct_zt", tableStateCode(TableState::Idle)},
                       {"ct_lx", input.roomTypeCode},
                       {"ct_bz", input.remark.trimmed()},
                       {"ct_zdxf", money(input.minimum)},
                       {"ct_fwybh", input.waiterNumber},
                       {"ct_fwy", input.waiterName.trimmed()},
                       {"ct_rs", input.seats.value_or(0)}});
            return code;
        },
        taken, tableNumberTaken());
}

void TableSetupService::modifyTable(const QString &code, const TableInput &input)
{
    requireRight();
    checkTable(input, true);
    const QString number = input.number.trimmed();
    auto taken = [&] {
        return exists(m_db, QStringLiteral("select ct_bh from ctdw where ct_th = :ct_th and ct_bh <> :ct_bh"),
                      {{"ct_th", number}, {"ct_bh", code}});
    };
    refusingDuplicates(
        m_db,
        [&] {
            // The current number is read inside the write. A null result means the row was deleted
            // after the window read it.
            const QVariant current = m_db.scalar(QStringLiteral("select ct_th from ctdw where ct_bh = :ct_bh"), {{"ct_bh", code}});
            if (current.isNull())
                throw UserError(deletedMeanwhile());
            const QString oldNumber = Rows::toText(current);
            // Both numbers are locked before any check: the one the table holds now and the one it
            // is to take. When they are equal, the list names the same number twice.
            TableLock::lock(m_db, QStringList{oldNumber, number});
            // When the number stays the same, the taken and in-use checks are skipped, so a table
            // in use can still have its other fields changed.
            if (number != oldNumber) {
                if (taken())
                    throw tableNumberTaken();
                // Every record of the table is kept under its number: it changes only while
                // there is none, or they would be left under the old number.
                if (!exists(m_db, QStringLiteral("select ct_bh from ctdw where ct_bh = :ct_bh and ") + kUnusedTable,
                            unused({{"ct_bh", code}})))
                    throw FieldError(QStringLiteral("该餐台正在使用，不能修改台号。"), QStringLiteral("number"));
            }
            // ct_jtsj is reset to today on every change. ct_zt is not in the update, so the
            // table's state stays as it is.
            const int changed = m_db.exec(
                QStringLiteral("update ctdw set ct_th = :ct_th, ct_jtsj = :ct_jtsj, ct_lx = :ct_lx, ct_bz = :ct_bz, "
                               "ct_zdxf = :ct_zdxf, ct_fwybh = :ct_fwybh, ct_fwy = :ct_fwy, ct_rs = :ct_rs "
                               "where ct_bh = :ct_bh"),
                {{"ct_th", number},
                 {"ct_jtsj", m_clock.today()},
                 {"ct_lx", input.roomTypeCode},
                 {"ct_bz", input.remark.trimmed()},
                 {"ct_zdxf", money(input.minimum)},
                 {"ct_fwybh", input.waiterNumber},
                 {"ct_fwy", input.waiterName.trimmed()},
                 {"ct_rs", input.seats.value_or(0)},
                 {"ct_bh", code}});
            // Zero rows means the table was deleted between the read above and this update.
            if (changed == 0)
                throw UserError(deletedMeanwhile());
        },
        taken, tableNumberTaken());
}

void TableSetupService::deleteTable(const QString &code)
{
    requireRight();
    m_db.transaction([&] {
        Rows r = m_db.query(QStringLiteral("select ct_th from ctdw where ct_bh = :ct_bh"), {{"ct_bh", code}});
        // No row means the table was already deleted.
        if (!r.first())
            throw UserError(deletedMeanwhile());
        const QString number = r.text(0);
        // The number is locked before the conditional delete, and the refusal test below sees the
        // same state.
        TableLock::lock(m_db, number);
        // One conditional delete: a till that opens the table at this moment either comes first
        // and the table stays, or finds it gone.
        if (m_db.exec(QStringLiteral("delete from ctdw where ct_bh = :ct_bh and ") + kUnusedTable, unused({{"ct_bh", code}})) > 0)
            return;
        // A reservation more than a day ahead leaves the table idle; it would point at a table
        // that no longer exists.
        const bool onlyBooked =
            exists(m_db,
                   QStringLiteral("select ct_bh from ctdw where ct_bh = :ct_bh and ct_zt = :idle "
                                  "and not exists (select 1 from ktjl k where k.ct_th = ctdw.ct_th) "
                                  "and not exists (select 1 from dcqrjl d where d.ct_th = ctdw.ct_th)"),
                   unused({{"ct_bh", code}}));
        // Example: an idle table with no open record or order lines but with a row in ctydgl gives
        // the reservation refusal. Any other case left here gives the in-use refusal.
        throw UserError(onlyBooked ? QStringLiteral("该餐台已有预订，不能删除。") : QStringLiteral("该餐台正在使用，不能删除。"));
    });
}

} // namespace cy
