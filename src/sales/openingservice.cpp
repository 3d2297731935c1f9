#include "openingservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "core/rightsstore.h"
#include "core/session.h"
#include "core/switches.h"

namespace cy {

namespace {

// Why a table that should have been idle cannot be opened now.
QString notIdleMessage(const QString &status)
{
    if (status == TableStatus::Occupied)
        return QStringLiteral("该餐台已占用，请重新选台。");
    if (status == TableStatus::Ordering)
        return QStringLiteral("该餐台已使用，请重新选台。");
    if (status == TableStatus::Reserved)
        return QStringLiteral("该餐台已预订，请重新选台。");
    if (status == TableStatus::Settled)
        return QStringLiteral("该餐台已结账未清台，请重新选台。");
    return QStringLiteral("该餐台不存在，请重新选台。");
}

} // namespace

OpeningForm OpeningService::prepare(const QString &table) const
{
    OpeningForm f;
    f.table = table.trimmed();
    Rows t = m_db.query(QStringLiteral("select ct_lx, ct_rs, ct_zdxf, ct_fwy from ctdw where ct_th = :th"), {{"th", f.table}});
    if (t.first()) {
        Lookups l(m_db);
        const QString type = t.text(0);
        f.roomTypeName = l.roomTypeNameByCode(type).value_or(QString());
        f.chargingStandard = l.chargingStandardOfRoomType(type).value_or(QString());
        f.guests = t.toInt(1);
        f.minimumCharge = t.decimal(2);
        f.waiter = t.text(3);
    }
    Rows w = m_db.query(QStringLiteral("select fwyxm from ygxx order by ID asc"));
    while (w.next())
        f.waiters << w.text(0);
    Rows c = m_db.query(QStringLiteral("select ct_th from ctdw where ct_zt = '0' and ct_th <> :th order by ID asc"),
                        {{"th", f.table}});
    while (c.next())
        f.candidates << c.text(0);
    f.thenOrder = Switches(m_db).isOn(QStringLiteral("autoclick"));
    return f;
}

void OpeningService::open(const OpeningRequest &r)
{
    RightsStore(m_db).require(m_session.op().number, QStringLiteral("sy_kd"));
    const QString main = r.table.trimmed();
    if (main.isEmpty())
        throw UserError(QStringLiteral("请先选择台号。"));
    bool ok = false;
    const int guests = r.guests.trimmed().toInt(&ok);
    if (!ok || guests < 0)
        throw UserError(QStringLiteral("就餐人数必须是整数。"));
    const std::optional<Decimal> minimum = Decimal::parse(r.minimumCharge);
    if (!minimum || minimum->isNegative())
        throw UserError(QStringLiteral("最低消费必须是数字。"));

    const QDateTime now = m_clock.now();
    const bool grouped = !r.associated.isEmpty();
    Lookups lookups(m_db);
    const QString insert = QStringLiteral(
        "insert into ktjl (ct_th, fw_lx, fwy, zdxf, jfbz, ktsj, bz, sfgl, sfzt, glth, jcrs) "
        "values (:th, :lx, :fwy, :xf, :jf, :sj, :bz, :gl, :zt, :glth, :rs)");

    Transaction tx(m_db);
    // Take the table only while it is still idle: a second till opening it gets told.
    auto take = [&](const QString &th) {
        if (!lookups.changeStatus(th, {TableStatus::Idle}, TableStatus::Occupied)) {
            const QString status = lookups.tableStatus(th);
            throw UserError(th == main ? notIdleMessage(status)
                                       : QStringLiteral("关联餐台 %1：%2").arg(th, notIdleMessage(status)));
        }
    };
    take(main);
    m_db.exec(insert, {{"th", main},
                       {"lx", lookups.roomTypeNameByCode(lookups.roomTypeOfTable(main)).value_or(QString())},
                       {"fwy", r.waiter},
                       {"xf", QVariant::fromValue(*minimum)},
                       {"jf", r.chargingStandard},
                       {"sj", now},
                       {"bz", r.remark.trimmed()},
                       {"gl", grouped},
                       {"zt", true},
                       {"glth", grouped ? main : QString()},
                       {"rs", guests}});
    for (auto it = r.associated.crbegin(); it != r.associated.crend(); ++it) {
        const QString th = it->trimmed();
        if (th.isEmpty() || th == main)
            continue;
        take(th);
        m_db.exec(insert, {{"th", th},
                           {"lx", lookups.roomTypeNameByCode(lookups.roomTypeOfTable(th)).value_or(QString())},
                           {"fwy", lookups.employeeNameByNumber(lookups.waiterNumberOfTable(th))},
                           {"xf", QVariant::fromValue(*minimum)},
                           {"jf", r.chargingStandard},
                           {"sj", now},
                           {"bz", r.remark.trimmed()},
                           {"gl", true},
                           {"zt", false},
                           {"glth", main},
                           {"rs", guests}});
    }
    tx.commit();
}

} // namespace cy
