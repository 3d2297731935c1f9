/*
 * Opens tables for guests. prepare fills the opening window from the table's ctdw row, the
 * employee list, the idle tables and the autoclick switch. open first checks the right and every
 * typed field, so any of those errors is thrown before anything is written. Then, in one
 * transaction, it locks the main and associated tables, claims each one from idle to occupied and
 * writes one open-table record per table. A claim that fails throws Unavailable out of that
 * transaction.
 */
#include "openingservice.h"

#include "diningtables.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/inputrange.h"
#include "core/lookups.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"
#include "core/switches.h"

#include "core/tablelock.h"

namespace cy {

namespace {

// Why a table that should have been idle cannot be opened now.
QString notIdleMessage(TableState state)
{
    // Idle and Unknown both end up with the message that the table does not exist.
    switch (state) {
    case TableState::Occupied: return QStringLiteral("该餐台已占用，请重新选台。");
    case TableState::Ordering: return QStringLiteral("该餐台已使用，请重新选台。");
    case TableState::Reserved: return QStringLiteral("该餐台已预订，请重新选台。");
    case TableState::Settled: return QStringLiteral("该餐台已结账未清台，请重新选台。");
    case TableState::Idle:
    case TableState::Unknown: break;
    }
    return QStringLiteral("该餐台不存在，请重新选台。");
}

} // namespace

OpeningForm OpeningService::prepare(const QString &table) const
{
    OpeningForm f;
    f.table = table.trimmed();
    Rows t = m_db.query(QStringLiteral("select ct_lx, ct_rs, ct_zdxf, ct_fwy from ctdw where ct_th = :th"), {{"th", f.table}});
    // A table with no ctdw row leaves the room type, guests, minimum charge and waiter at their
    // defaults. The waiter list and the candidates are still filled.
    if (t.first()) {
        Lookups l(m_db);
        const QString type = t.text(0);
        // A missing room-type name or charging standard becomes an empty text instead of failing.
        f.roomTypeName = l.roomTypeNameByCode(type).value_or(QString());
        f.chargingStandard = l.chargingStandardOfRoomType(type).value_or(QString());
        f.guests = t.toInt(1);
        f.minimumCharge = t.decimal(2);
        f.waiter = t.text(3);
    }
    Rows w = m_db.query(QStringLiteral("select fwyxm from ygxx order by ID asc"));
    while (w.next())
        f.waiters << w.text(0);
    f.candidates = DiningTables(m_db).idleTables(f.table);
    f.thenOrder = Switches(m_db).isOn(QStringLiteral("autoclick"));
    return f;
}

int OpeningService::guestsOf(const QString &typed)
{
    bool ok = false;
    // The text is trimmed before toInt, so " 12 " gives 12. "1.5" and an empty text fail as not
    // whole.
    const int guests = typed.trimmed().toInt(&ok);
    if (!ok)
        throw FieldError(QStringLiteral("就餐人数必须是整数。"), QStringLiteral("guests"));
    // For example, 0 and 1000 get the range message and 999 is accepted.
    if (guests < 1 || guests > kMaxGuests)
        throw FieldError(QStringLiteral("就餐人数必须是 1 到 999 之间的整数。"), QStringLiteral("guests"));
    return guests;
}

Decimal OpeningService::minimumChargeOf(const QString &typed)
{
    const QString field = QStringLiteral("minimumCharge");
    const std::optional<Decimal> minimum = Decimal::parse(typed);
    // A negative amount gets the same message as text that is not a number. Only a parsed amount
    // of 0 or more reaches the range check.
    if (!minimum || minimum->isNegative())
        throw FieldError(QStringLiteral("最低消费必须是数字。"), field);
    inField(field, [&] { InputRange::checkAmount(QStringLiteral("最低消费"), *minimum); });
    return *minimum;
}

void OpeningService::open(const OpeningRequest &r)
{
    // The right is checked first, then every field. All of these throw before the transaction
    // starts.
    RightsStore(m_db).require(m_session.op().number, rights::OpenTable);
    const QString main = r.table.trimmed();
    if (main.isEmpty())
        throw UserError(QStringLiteral("请先选择台号。"));
    const int guests = guestsOf(r.guests);
    const Decimal minimum = minimumChargeOf(r.minimumCharge);
    schema::checkText(QStringLiteral("服务员"), r.waiter, QStringLiteral("ktjl"), QStringLiteral("fwy"));
    schema::checkText(QStringLiteral("计费标准"), r.chargingStandard, QStringLiteral("ktjl"), QStringLiteral("jfbz"));
    schema::checkText(QStringLiteral("备注"), r.remark.trimmed(), QStringLiteral("ktjl"), QStringLiteral("bz"));

    QStringList associated;
    // Walks the ticked list backwards and drops blanks, the main table and repeats. With main A1,
    // the ticked list A2, A3, A3 gives A3, A2, and the tables are later opened in that order.
    for (auto it = r.associated.crbegin(); it != r.associated.crend(); ++it) {
        const QString th = it->trimmed();
        if (!th.isEmpty() && th != main && !associated.contains(th))
            associated << th;
    }
    // One timestamp is shared by every record of this opening.
    const QDateTime now = m_clock.now();
    const bool grouped = !associated.isEmpty();

    m_db.transaction([&] {
        // Every table is locked before any is claimed: the associated ones first, then the main.
        TableLock::lock(m_db, QStringList(associated) << main);
        Lookups lookups = Lookups::strictly(m_db);
        DiningTables tables(m_db);
        // Take the table only while it is still idle: a second till opening it gets told.
        auto take = [&](const QString &th) {
            if (!tables.claim(th, {TableState::Idle}, TableState::Occupied)) {
                const TableState state = tables.state(th);
                throw Unavailable(th == main ? notIdleMessage(state)
                                             : QStringLiteral("关联餐台 %1：%2").arg(th, notIdleMessage(state)));
            }
        };
        take(main);
        // The main table's record uses the typed waiter. It is marked grouped only when tables are
        // associated, and only then does it name itself in the group field.
        tables.writeOpenRecord({main, lookups.roomTypeNameByCode(lookups.roomTypeOfTable(main)).value_or(QString()), r.waiter,
                           minimum, r.chargingStandard, now, r.remark.trimmed(), grouped, true,
                           grouped ? main : QString(), guests});
        for (const QString &th : associated) {
            take(th);
            // Each associated table gets its own room type and the name of its own ctdw waiter,
            // not the typed one. It shares the minimum charge, standard, time, remark and guest
            // count, and is always grouped under the main table with the flag false.
            tables.writeOpenRecord({th, lookups.roomTypeNameByCode(lookups.roomTypeOfTable(th)).value_or(QString()),
                               lookups.employeeNameByNumber(lookups.waiterNumberOfTable(th)), minimum,
                               r.chargingStandard, now, r.remark.trimmed(), true, false, main, guests});
        }
    });
}

} // namespace cy
