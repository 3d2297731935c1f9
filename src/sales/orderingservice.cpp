#include "orderingservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/rightsstore.h"
#include "core/session.h"

namespace cy {

namespace {

// hj = cd_jg × the new quantity, rounded half away from zero to the stored precision; a gift
// keeps 0. The quantity expression is written with the line's old values, as SQL evaluates it.
QString amountFor(const QString &newQuantity)
{
    const QString product = QStringLiteral("cd_jg * (%1)").arg(newQuantity);
    return QStringLiteral("case when sfzs = true then 0 when %1 >= 0 then (%1 + 5000) / 10000 else (%1 - 5000) / 10000 end")
        .arg(product);
}

} // namespace

qint64 OrderingService::orderDish(const QString &tableIn, const QString &dishCode)
{
    const QString table = tableIn.trimmed();
    if (table.isEmpty())
        throw UserError(QStringLiteral("请先选择台号再进行点单。"));
    RightsStore(m_db).require(m_session.op().number, QStringLiteral("sy_dd"));
    const bool isTakeout = table == takeout();
    Lookups lookups(m_db);

    Rows dish = m_db.query(QStringLiteral("select cd_bh, cd_mc, fl_bh, cd_dw, cd_dj, gq, ty from cdxm where cd_bh = :bh"),
                           {{"bh", dishCode.trimmed()}});
    if (!dish.first())
        throw UserError(QStringLiteral("没有该菜品，请重新选择。"));
    if (dish.toBool(QStringLiteral("gq")))
        throw UserError(QStringLiteral("该菜单已沽清，暂不能出售。"));
    if (!isTakeout && dish.toBool(QStringLiteral("ty")))
        throw UserError(QStringLiteral("该菜单已停用，暂不能出售。"));

    const QDateTime now = m_clock.now();
    Transaction tx(m_db);
    // Drawing the line number first takes the order-line lock, so two tills ordering for one
    // table (or takeout) at the same moment go one after the other through what follows.
    const QString prefix = Numbering(m_db, m_clock).nextOrderLinePrefix();
    if (!isTakeout
        && !lookups.changeStatus(table, {TableStatus::Idle, TableStatus::Occupied, TableStatus::Ordering},
                                 TableStatus::Ordering)) {
        const QString status = lookups.tableStatus(table);
        if (status == TableStatus::Reserved)
            throw UserError(QStringLiteral("该餐台客人未到，请重新选台。"));
        if (status == TableStatus::Settled)
            throw UserError(QStringLiteral("该餐台已结账，请重新选台。"));
        throw UserError(QStringLiteral("该餐台不存在，请重新选台。"));
    }

    if (!lookups.isOpen(table)) {
        // Ordering for a table that was never opened opens it on the spot.
        const QString insert = QStringLiteral(
            "insert into ktjl (ct_th, fw_lx, fwy, zdxf, jfbz, ktsj, bz, sfgl, sfzt, glth) "
            "values (:th, :lx, :fwy, :xf, :jf, :sj, :bz, :gl, :zt, '')");
        if (isTakeout) {
            m_db.exec(insert, {{"th", table}, {"lx", QStringLiteral("-")}, {"fwy", QStringLiteral("-")},
                               {"xf", QVariant::fromValue(Decimal())}, {"jf", QStringLiteral("-")}, {"sj", now},
                               {"bz", QStringLiteral("外卖")}, {"gl", false}, {"zt", true}});
        } else {
            Rows t = m_db.query(QStringLiteral("select ct_lx, ct_fwy, ct_zdxf from ctdw where ct_th = :th"), {{"th", table}});
            t.first();
            m_db.exec(insert, {{"th", table},
                               {"lx", lookups.roomTypeNameByCode(t.text(0)).value_or(QString())},
                               {"fwy", t.text(1)},
                               {"xf", QVariant::fromValue(t.decimal(2))},
                               {"jf", lookups.chargingStandardOfRoomType(t.text(0)).value_or(QString())},
                               {"sj", now},
                               {"bz", QStringLiteral("直接开台")},
                               {"gl", false},
                               {"zt", true}});
        }
    }

    // The table's own waiter, or the first employee when it has none (always for takeout).
    QString waiterNumber = isTakeout ? QString() : lookups.waiterNumberOfTable(table);
    QString waiterName = waiterNumber.isEmpty() ? QString() : lookups.employeeNameByNumber(waiterNumber);
    if (waiterNumber.isEmpty()) {
        Rows first = m_db.query(QStringLiteral("select fwybh, fwyxm from ygxx order by ID asc"));
        if (first.first()) {
            waiterNumber = first.text(0);
            waiterName = first.text(1);
        }
    }

    const QString code = dish.text(QStringLiteral("cd_bh")).trimmed();
    const QString ddid = (prefix + table + code + now.toString(QStringLiteral("yy-MM-dd-hhmm"))).trimmed();
    const Decimal price = dish.decimal(QStringLiteral("cd_dj"));
    const qint64 id = m_db.insert(
        QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_flbh, cd_bh, cd_mc, cd_dw, cd_jg, cd_sl, sc_qr, js_sl, hj, "
                       "gkyq, fwsbh, fwymc) values (:id, :th, :fl, :bh, :mc, :dw, :jg, :sl, :qr, :js, :hj, '-', :fwbh, :fwy)"),
        {{"id", ddid},
         {"th", table},
         {"fl", dish.text(QStringLiteral("fl_bh"))},
         {"bh", code},
         {"mc", dish.text(QStringLiteral("cd_mc"))},
         {"dw", dish.text(QStringLiteral("cd_dw"))},
         {"jg", QVariant::fromValue(price)},
         {"sl", QVariant::fromValue(Decimal(1))},
         {"qr", true},
         {"js", QVariant::fromValue(Decimal(1))},
         {"hj", QVariant::fromValue(price)},
         {"fwbh", waiterNumber},
         {"fwy", waiterName}});
    tx.commit();
    return id;
}

void OrderingService::raiseQuantity(qint64 lineId)
{
    const int changed = m_db.exec(QStringLiteral("update dcqrjl set cd_sl = cd_sl + 10000, hj = %1 where ID = :id")
                                      .arg(amountFor(QStringLiteral("cd_sl + 10000"))),
                                  {{"id", lineId}});
    if (changed == 0)
        throw UserError(QStringLiteral("该点菜记录已不存在，请重新选择。"));
}

bool OrderingService::lowerQuantity(qint64 lineId)
{
    Transaction tx(m_db);
    const int changed = m_db.exec(QStringLiteral("update dcqrjl set cd_sl = cd_sl - 10000, hj = %1 where ID = :id and cd_sl > 0")
                                      .arg(amountFor(QStringLiteral("cd_sl - 10000"))),
                                  {{"id", lineId}});
    const int deleted = m_db.exec(QStringLiteral("delete from dcqrjl where ID = :id and cd_sl <= 0"), {{"id", lineId}});
    tx.commit();
    if (changed == 0 && deleted == 0)
        throw UserError(QStringLiteral("该点菜记录已不存在，请重新选择。"));
    return deleted > 0;
}

void OrderingService::untickConfirmed(const QString &table)
{
    m_db.exec(QStringLiteral("update dcqrjl set zt = :f where ct_th = :th and sc_qr = true"),
              {{"f", false}, {"th", table.trimmed()}});
}

void OrderingService::tickUnconfirmed(const QString &table, bool ticked)
{
    m_db.exec(QStringLiteral("update dcqrjl set zt = :v where sc_qr = false and ct_th = :th"),
              {{"v", ticked}, {"th", table.trimmed()}});
}

void OrderingService::toggleTick(const QString &ddid)
{
    m_db.exec(QStringLiteral("update dcqrjl set zt = not zt where ddid = :id and sc_qr = false"), {{"id", ddid}});
}

void OrderingService::confirmServing(const QString &tableIn)
{
    const QString table = tableIn.trimmed();
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("update dcqrjl set sc_qr = true, sc_sj = :now where ct_th = :th and zt = true"),
              {{"now", m_clock.now()}, {"th", table}});
    m_db.exec(QStringLiteral("insert into xdjl (ddid, ct_th, cd_flbh, cd_bh, cd_dw, cd_jg, cd_sl, tc_sl, hj, fwsbh, sfzs) "
                             "select ddid, ct_th, cd_flbh, cd_bh, cd_dw, cd_jg, cd_sl, tc_sl, hj, fwsbh, sfzs from dcqrjl "
                             "where ct_th = :th and zt = true"),
              {{"th", table}});
    if (table != takeout())
        Lookups(m_db).changeStatus(table, {TableStatus::Occupied, TableStatus::Ordering}, TableStatus::Ordering);
    tx.commit();
}

} // namespace cy
