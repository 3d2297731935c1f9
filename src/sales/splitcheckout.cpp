/*
 * Splits a table's bill at checkout, either by dishes into a part settled as its own bill, or into
 * equal shares paid one at a time and kept as rows of ffjz. startShares writes one share row (lx
 * "0") per share, payShare adds a payment row ("1") and refundShare a refund row ("2"). read
 * rebuilds a SharePlan from the rows of a table and opening record that carry no jzid yet. Each
 * changing method checks the Checkout right, then inside its transaction takes its locks (the bill
 * series first where a bill may be written, then the tables) and re-reads the plan before acting.
 * The last share paid writes the bill through CheckoutService and stamps every open row with its
 * number, which ends the plan.
 */
#include "splitcheckout.h"

#include "diningtables.h"
#include "orderingservice.h"
#include "tablemapservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/placeholders.h"
#include "core/errors.h"
#include "core/inputrange.h"
#include "core/numbering.h"
#include "core/password.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/session.h"
#include "core/tablelock.h"
#include "core/wholefen.h"

#include <QHash>
#include <QSet>

namespace cy {

namespace {

// The kinds of row of ffjz.
const QString kShareRow = QStringLiteral("0");
const QString kPaymentRow = QStringLiteral("1");
const QString kRefundRow = QStringLiteral("2");

// Thrown wherever the lines, group or opening record the cashier saw no longer match the database.
const QString kChanged = QStringLiteral("该餐台的点菜记录已经改变（其他收银台刚刚点菜或修改），请重新打开结账。");

QStringList tablesOf(const Bill &bill)
{
    // The tables a bill covers, used both for locking and for the checks; a single table gives a
    // one-element list.
    return bill.group ? bill.groupTables : QStringList{bill.table};
}

QVariant money(Decimal d)
{
    // Amounts are rounded to whole fen before they are stored, so stored shares and totals match
    // the rounded values they were compared with.
    return QVariant::fromValue(d.roundedToFen());
}

// Code stored in tz_lx; read maps "1" and "2" back and anything else to None, so the two mappings
// must change together.
QString adjustmentCode(Adjustment::Kind kind)
{
    switch (kind) {
    case Adjustment::Kind::Discount: return QStringLiteral("1");
    case Adjustment::Kind::RoundOff: return QStringLiteral("2");
    case Adjustment::Kind::None: break;
    }
    return QStringLiteral("0");
}

} // namespace

int SharePlan::paidCount() const
{
    int n = 0;
    for (const Share &s : shares)
        n += s.paid ? 1 : 0;
    return n;
}

Decimal SharePlan::paidAmount() const
{
    Decimal d;
    for (const Share &s : shares)
        if (s.paid)
            d += s.amount;
    return d;
}

int SharePlan::nextToPay() const
{
    // Takes the first share in list order; read orders shares by ff_xh, so this is the lowest
    // unpaid number.
    for (const Share &s : shares)
        if (!s.paid)
            return s.number;
    return 0;
}

SplitCheckout::SplitCheckout(Database &db, const Clock &clock, const Session &session)
    : m_db(db), m_clock(clock), m_session(session), m_checkout(db, clock, session)
{
}

QString SplitCheckout::sharingRefusal()
{
    return QStringLiteral("该餐台正在分份结账，请先完成或取消分份。");
}

void SplitCheckout::refuseWhileShared(Database &db, const QStringList &tables)
{
    // Shares are kept under a group's main table; a table of the group is frozen with it.
    QStringList keys;
    // Keys can come out in any order, e.g. members A2 then A1 of a group whose main table is A1
    // give ["A2", "A1"].
    const DiningTables dining(db);
    // Each table once, where it first comes (a group's main table comes with each member).
    const auto add = [&keys](const QString &key) {
        if (!keys.contains(key))
            keys << key;
    };
    for (const QString &t : tables) {
        // Blank names are skipped so they never reach the query.
        if (t.isEmpty())
            continue;
        add(t);
        const QString main = dining.mainOf(t);
        if (!main.isEmpty())
            add(main);
    }
    // No query is run with an empty list of tables.
    if (keys.isEmpty())
        return;
    Params params{{"lx", kShareRow}};
    // Counts open share rows under any of the keys, whatever their opening record.
    const QString sql = QStringLiteral("select count(*) from ffjz where lx = :lx and jzid is null and ct_th in ") + placeholderList(keys, params);
    if (Rows::toInt64(db.scalar(sql, params)) > 0)
        throw UserError(sharingRefusal());
}

bool SplitCheckout::canSplit(const Bill &bill)
{
    // Takeout and incomplete bills cannot be split.
    if (!bill.complete || bill.table == OrderingService::takeout())
        return false;
    // One line of quantity 2 can be split, one line of 1.5 cannot; two lines always can.
    return bill.lines.size() >= 2 || (bill.lines.size() == 1 && bill.lines.first().quantity >= Decimal(2));
}

Decimal SplitCheckout::partialQuantity(const QString &typed, const OrderLine &line)
{
    // Blank or unparsable input gives no value and is refused like an out-of-range one.
    const std::optional<Decimal> q = Decimal::parse(typed.trimmed());
    // With a line of quantity 3, typing 3 or 0 is refused and 1.5 is accepted.
    if (!q || !(*q > Decimal()) || !(*q < line.quantity))
        throw FieldError(QStringLiteral("分出数量必须大于 0 并小于该菜的数量。"), QStringLiteral("quantity"));
    return *q;
}

Bill SplitCheckout::part(const Bill &whole, const QList<PartLine> &taken) const
{
    if (whole.table == OrderingService::takeout())
        throw UserError(QStringLiteral("外卖单不能分单。"));
    if (whole.isPart())
        throw UserError(kChanged);
    // A zero charge given to minimumTopUp still returns a positive top-up when the tables carry a
    // minimum charge, and such tables cannot be split by dishes.
    if (m_checkout.minimumTopUp(tablesOf(whole), Decimal()) > Decimal())
        throw UserError(QStringLiteral("该餐台有最低消费，不能按菜品分单。"));
    // Quantities are summed per line id, so a line listed twice counts once with both amounts;
    // zero and negative entries are dropped.
    QHash<qint64, Decimal> quantities;
    for (const PartLine &p : taken)
        if (p.quantity > Decimal())
            quantities[p.id] += p.quantity;
    Bill out = whole;
    out.lines.clear();
    // tableLines keeps every line as the cashier saw it; takePart matches the part against this
    // snapshot.
    out.tableLines = whole.lines;
    out.minimumTopUp = Decimal();
    out.amountDue = Decimal();
    bool everything = true;
    Decimal left; // what the rest still charges
    for (const OrderLine &l : whole.lines) {
        // take removes the id, so whatever remains after the loop names lines no longer on the
        // bill.
        const Decimal q = quantities.take(l.id);
        if (q > l.quantity)
            throw FieldError(QStringLiteral("分出数量必须大于 0 并小于该菜的数量。"), QStringLiteral("quantity"));
        // left gathers what the rest still charges: a line of price 10 and quantity 3 with 1 taken
        // adds 20 to left and gives a piece of 10.
        if (q != l.quantity) {
            everything = false;
            if (!l.gift)
                left += l.price * (l.quantity - q);
        }
        // Lines not taken are left out of the part.
        if (q.isZero())
            continue;
        OrderLine piece = l;
        // A line taken whole keeps its recorded amount and returns; only a partial piece is
        // repriced.
        if (q != l.quantity) {
            // The piece taken: the line's price for the quantity taken; what was returned of the
            // line stays with the rest on the table.
            piece.quantity = q;
            piece.countQuantity = q;
            piece.returned = Decimal();
            piece.amount = l.gift ? Decimal() : l.price * q;
        }
        if (!piece.gift)
            out.amountDue += piece.amount;
        out.lines << piece;
    }
    if (!quantities.isEmpty())
        throw UserError(kChanged);
    // Only when every line is taken in full; the bill then stays whole with its own top-up and due
    // amount.
    if (everything)
        return whole;
    // Reached when nothing valid was taken, e.g. an empty list.
    if (out.lines.isEmpty())
        throw UserError(QStringLiteral("请选择要分出的菜品。"));
    // Gifts charge nothing, so a part of gifts only, or a rest of gifts only, is refused.
    if (!(out.amountDue > Decimal()) || !(left > Decimal()))
        throw UserError(QStringLiteral("分出的部分和剩下的部分都要有收费的菜品。"));
    out.complete = true;
    return out;
}

void SplitCheckout::takePart(Database &db, const Bill &part, const QString &changed)
{
    // Snapshot by line id of the quantities the cashier saw.
    QHash<qint64, OrderLine> seen;
    for (const OrderLine &l : part.tableLines)
        seen.insert(l.id, l);
    for (const OrderLine &l : part.lines) {
        const auto it = seen.constFind(l.id);
        if (it == seen.cend())
            throw UserError(changed);
        const OrderLine &was = *it;
        // A line taken whole is deleted only if its cd_sl still equals the seen quantity; any
        // other affected-row count means it changed meanwhile.
        if (l.quantity == was.quantity) {
            if (db.exec(QStringLiteral("delete from dcqrjl where ID = :id and cd_sl = :q"),
                        {{"id", l.id}, {"q", QVariant::fromValue(was.quantity)}})
                != 1)
                throw UserError(changed);
            // The matching xdjl row goes too; its affected-row count is not checked.
            db.exec(QStringLiteral("delete from xdjl where ddid = :ddid and ct_th = :th"), {{"ddid", was.ddid}, {"th", was.table}});
            continue;
        }
        // The line stays with the rest of its quantity and everything else it carried.
        const Decimal rest = was.quantity - l.quantity;
        const QVariant amount = QVariant::fromValue(was.gift ? Decimal() : was.price * rest);
        // js_sl follows the new quantity only where it equalled the old one; otherwise it keeps
        // its own value. The guard on cd_sl again detects a concurrent change.
        if (db.exec(QStringLiteral("update dcqrjl set cd_sl = :rest, hj = :hj, "
                                   "js_sl = case when js_sl = :seen then :rest2 else js_sl end "
                                   "where ID = :id and cd_sl = :seen2"),
                    {{"rest", QVariant::fromValue(rest)},
                     {"hj", amount},
                     {"seen", QVariant::fromValue(was.quantity)},
                     {"rest2", QVariant::fromValue(rest)},
                     {"id", l.id},
                     {"seen2", QVariant::fromValue(was.quantity)}})
            != 1)
            throw UserError(changed);
        db.exec(QStringLiteral("update xdjl set cd_sl = :rest, hj = :hj where ddid = :ddid and ct_th = :th"),
                {{"rest", QVariant::fromValue(rest)}, {"hj", amount}, {"ddid", was.ddid}, {"th", was.table}});
    }
}

Decimal SplitCheckout::discountableSum(Database &db, const Bill &part)
{
    QStringList ids;
    for (const OrderLine &l : part.lines)
        ids << QString::number(l.id);
    // An empty part sums to zero without a query.
    if (ids.isEmpty())
        return Decimal();
    Params params;
    // Ids go through placeholderList as strings and are turned back into integers below so they
    // bind as numbers against ID.
    const QString sql = QStringLiteral("select ID from dqdcqr where ID in ") + placeholderList(ids, params, QLatin1String("i"));
    for (auto &p : params)
        p.second = p.second.toString().toLongLong();
    QSet<qint64> discountable;
    Rows r = db.query(sql, params);
    while (r.next())
        discountable.insert(Rows::toInt64(r.value(0)));
    Decimal sum;
    // Sums the amounts of lines whose ID appears in dqdcqr.
    for (const OrderLine &l : part.lines)
        if (discountable.contains(l.id))
            sum += l.amount;
    return sum;
}

int SplitCheckout::shareCount(const QString &typed)
{
    bool ok = false;
    const int n = typed.trimmed().toInt(&ok);
    // "abc", "1" and "21" are all refused.
    if (!ok || n < 2 || n > 20)
        throw FieldError(QStringLiteral("分份数应为 2 到 20 之间的整数。"), QStringLiteral("shareCount"));
    return n;
}

QList<Decimal> SplitCheckout::divide(Decimal amount, int count)
{
    QList<Decimal> out;
    // Zero or negative counts give an empty list.
    if (count <= 0)
        return out;
    // Raw values are hundredths of a fen here: 100.00 becomes 10000 fen.
    const qint64 fen = amount.roundedToFen().raw() / 100;
    const qint64 each = fen / count;
    // 10000 fen in 3 gives each 3333 and over 1, so the shares are 33.34, 33.33, 33.33 and the
    // first ones absorb the remainder.
    const qint64 over = fen % count;
    for (int k = 0; k < count; ++k)
        out << Decimal::fromRaw((each + (k < over ? 1 : 0)) * 100);
    return out;
}

SplitCheckout::Key SplitCheckout::keyOf(const Bill &bill)
{
    Key k;
    // A group's shares are kept under its main table, matching the keys refuseWhileShared looks
    // up.
    k.table = bill.group ? bill.mainTable : bill.table;
    // value gives 0 when the bill has no record for that table.
    k.record = bill.records.value(k.table);
    return k;
}

SharePlan SplitCheckout::shares(const Bill &bill) const
{
    return read(keyOf(bill));
}

SharePlan SplitCheckout::read(const Key &key) const
{
    SharePlan plan;
    Rows s = m_db.query(QStringLiteral("select ff_xh, ff_zs, ff_je, zje, xf_ml, tz_lx, tz_zl, tz_qb, tz_ml, tz_czy from ffjz "
                                       "where ct_th = :th and ktid = :kt and lx = :lx and jzid is null order by ff_xh"),
                        {{"th", key.table}, {"kt", key.record}, {"lx", kShareRow}});
    while (s.next()) {
        // The plan-wide fields are written on every share row; they are taken from the first one
        // read.
        if (!plan.running) {
            plan.running = true;
            plan.count = s.toInt(1);
            plan.amount = s.decimal(3);
            plan.concession = s.decimal(4);
            Adjustment &a = plan.adjustment;
            const QString kind = s.text(5);
            a.m_kind = kind == QLatin1String("1")   ? Adjustment::Kind::Discount
                       : kind == QLatin1String("2") ? Adjustment::Kind::RoundOff
                                                    : Adjustment::Kind::None;
            a.m_rate = s.toInt(6);
            a.m_allItems = s.toBool(7);
            a.m_amount = s.decimal(8);
            a.m_by = s.text(9);
            // The rebuilt adjustment carries the plan's amount and concession as its settlement.
            a.m_settlement = plan.amount;
            a.m_concession = plan.concession;
        }
        Share share;
        share.number = s.toInt(0);
        share.amount = s.decimal(2);
        plan.shares << share;
    }
    if (!plan.running)
        return plan;
    // Payments and refunds in the order they were made: a share is paid while its payments
    // outnumber its refunds, by the last payment.
    Rows p = m_db.query(QStringLiteral("select ff_xh, lx, fksj, syy, ssje, js_yhk, js_xyk, js_czk, js_djq, hy_bh from ffjz "
                                       "where ct_th = :th and ktid = :kt and lx <> :lx and jzid is null order by ID"),
                        {{"th", key.table}, {"kt", key.record}, {"lx", kShareRow}});
    // Net count per share, +1 per payment and −1 per refund; a share paid, refunded and paid again
    // ends at +1.
    QHash<int, int> net;
    while (p.next()) {
        const int k = p.toInt(0);
        const bool payment = p.text(1) == kPaymentRow;
        net[k] += payment ? 1 : -1;
        if (!payment)
            continue;
        // Each payment overwrites the share's payment details, so they hold the last payment; a
        // refund leaves them in place.
        for (Share &share : plan.shares) {
            if (share.number != k)
                continue;
            share.paidAt = p.dateTime(2);
            share.cashier = p.text(3);
            share.cash = p.decimal(4);
            share.bankCard = p.decimal(5);
            share.creditCard = p.decimal(6);
            share.storedValue = p.decimal(7);
            share.voucher = p.decimal(8);
            share.member = p.text(9);
        }
    }
    for (Share &share : plan.shares)
        share.paid = net.value(share.number) > 0;
    return plan;
}

// Finds rows stamped with the bill number, so a plan still running returns nothing.
QList<Share> SplitCheckout::payments(const QString &billNumber) const
{
    QList<Share> out;
    Rows p = m_db.query(QStringLiteral("select ff_xh, ff_je, fksj, syy, ssje, js_yhk, js_xyk, js_czk, js_djq, hy_bh from ffjz "
                                       "where jzid = :id and lx <> :lx order by ID"),
                        {{"id", billNumber}, {"lx", kShareRow}});
    while (p.next()) {
        Share s;
        s.number = p.toInt(0);
        s.amount = p.decimal(1);
        // Every row is marked paid, refund rows included; their amounts are negative as
        // refundShare stores them.
        s.paid = true;
        s.paidAt = p.dateTime(2);
        s.cashier = p.text(3);
        s.cash = p.decimal(4);
        s.bankCard = p.decimal(5);
        s.creditCard = p.decimal(6);
        s.storedValue = p.decimal(7);
        s.voucher = p.decimal(8);
        s.member = p.text(9);
        out << s;
    }
    return out;
}

void SplitCheckout::checkUnchanged(const Bill &bill) const
{
    const QStringList tables = tablesOf(bill);
    DiningTables dining(m_db);
    for (const QString &t : tables) {
        const TableState state = dining.state(t);
        // Only Occupied or Ordering tables can still be settled; a Settled table gets its own
        // message.
        if (state != TableState::Occupied && state != TableState::Ordering)
            throw UserError(state == TableState::Settled ? QStringLiteral("餐台 %1 已经结账，不能重复结账。").arg(t)
                                                           : QStringLiteral("餐台 %1 的状态已经改变，请重新结账。").arg(t));
    }
    QStringList now = bill.group ? dining.groupTables(bill.mainTable) : QStringList();
    // A single-table bill is refused once its table has been joined to a group.
    if (!bill.group && dining.isJoined(bill.table))
        throw UserError(kChanged);
    QStringList seen = bill.group ? bill.groupTables : QStringList();
    // Group membership is compared regardless of order.
    now.sort();
    seen.sort();
    if (now != seen)
        throw UserError(kChanged);
    // A table closed and reopened has a new opening record, which refuses the bill.
    if (TableMapService::openRecordOf(m_db, keyOf(bill).table) != keyOf(bill).record)
        throw UserError(kChanged);
    if (!CheckoutService::sameLines(m_checkout.chargedLines(tables), bill.lines))
        throw UserError(kChanged);
    Decimal charged;
    // The top-up is recomputed from the non-gift amounts, as the bill was built, and must match to
    // refuse a change in the minimum charge.
    for (const OrderLine &l : bill.lines)
        if (!l.gift)
            charged += l.amount;
    if (m_checkout.minimumTopUp(tables, charged) != bill.minimumTopUp)
        throw UserError(kChanged);
}

SharePlan SplitCheckout::startShares(const Bill &bill, const Adjustment &adjustment, int count)
{
    RightsStore(m_db).require(m_session.op().number, rights::Checkout);
    // Checked here as well as in shareCount, since callers pass an int directly.
    if (count < 2 || count > 20)
        throw FieldError(QStringLiteral("分份数应为 2 到 20 之间的整数。"), QStringLiteral("shareCount"));
    if (bill.table == OrderingService::takeout() || bill.isPart() || !bill.complete)
        throw UserError(kChanged);
    const Key key = keyOf(bill);
    return m_db.transaction([&] {
        TableLock::lock(m_db, tablesOf(bill));
        // Inside the lock, so two cashiers cannot both start shares on the same tables.
        refuseWhileShared(m_db, tablesOf(bill));
        checkUnchanged(bill);
        // What the adjustment leaves of the bill now, within its operator's limit now.
        const Adjustment a = m_checkout.applied(bill, adjustment);
        // The adjustment is reapplied with its operator's current limits; a different rounded
        // settlement means the cashier saw a stale amount.
        if (a.settlement().roundedToFen() != adjustment.settlement().roundedToFen())
            throw UserError(QStringLiteral("结算金额与账单不符，请重新结账。"));
        const Decimal amount = a.settlement().roundedToFen();
        // Each share needs at least one fen: 0.05 into 6 shares is refused.
        if (amount < Decimal::fromRaw(100 * count))
            throw FieldError(QStringLiteral("结算金额不够分成 %1 份。").arg(count), QStringLiteral("shareCount"));
        const QList<Decimal> parts = divide(amount, count);
        // Share rows start with zero in every payment column and carry the whole plan's amount,
        // concession and adjustment.
        for (int k = 0; k < count; ++k)
            m_db.exec(QStringLiteral("insert into ffjz (ct_th, ktid, lx, ff_xh, ff_zs, ff_je, zje, xf_ml, tz_lx, tz_zl, tz_qb, "
                                     "tz_ml, tz_czy, ssje, js_yhk, js_xyk, js_czk, js_djq, syy, fksj) values (:th, :kt, :lx, "
                                     ":xh, :zs, :je, :zje, :ml, :tzlx, :zl, :qb, :tzml, :czy, 0, 0, 0, 0, 0, :syy, :sj)"),
                      {{"th", key.table},
                       {"kt", key.record},
                       {"lx", kShareRow},
                       {"xh", k + 1},
                       {"zs", count},
                       {"je", money(parts[k])},
                       {"zje", money(amount)},
                       {"ml", money(a.concession())},
                       {"tzlx", adjustmentCode(a.kind())},
                       {"zl", a.ratePercent()},
                       {"qb", a.allItems()},
                       {"tzml", money(a.roundOffAmount())},
                       {"czy", a.authorisedBy()},
                       {"syy", m_session.op().name},
                       {"sj", m_clock.now()}});
        // Returns the plan as stored, so the caller sees exactly what read will see later.
        return read(key);
    });
}

SharePaid SplitCheckout::payShare(const Bill &bill, int number, const Payment &payment)
{
    RightsStore(m_db).require(m_session.op().number, rights::Checkout);
    // Validated before the transaction, so a malformed payment never takes locks.
    CheckoutService::checkPayment(payment);
    const Key key = keyOf(bill);
    return m_db.transaction([&] {
        // Same lock order as refundShare: the bill series, then the tables.
        Numbering(m_db, m_clock).lockBillSeriesFirst();
        TableLock::lock(m_db, tablesOf(bill));
        SharePlan plan = read(key);
        if (!plan.running)
            throw UserError(QStringLiteral("该餐台的分份结账已经取消或完成，请重新打开结账。"));
        const Share *share = nullptr;
        for (const Share &s : plan.shares)
            if (s.number == number)
                share = &s;
        if (!share)
            throw UserError(QStringLiteral("该餐台的分份结账已经取消或完成，请重新打开结账。"));
        // Refuses paying a share twice, e.g. from two cashiers, because the plan is re-read under
        // the lock.
        if (share->paid)
            throw UserError(QStringLiteral("第 %1/%2 份已经付款。").arg(number).arg(plan.count));
        // The payment must settle exactly the share's amount, to the fen.
        if (payment.settlement.roundedToFen() != share->amount)
            throw UserError(QStringLiteral("结算金额与账单不符，请重新结账。"));
        // Runs after the share checks, so a changed plan is reported before a changed bill.
        checkUnchanged(bill);
        const Payment &p = payment;
        SharePaid out;
        out.number = number;
        out.payment = p;
        out.at = m_checkout.settlementTime();
        // Stored value counts only in a joint payment; a cash payment records none.
        const Decimal stored = p.joint ? p.storedValue.roundedToFen() : Decimal();
        // A member's card pays and earns as in an ordinary settlement, for the share's amount.
        QString member;
        Decimal points;
        if (p.member) {
            member = p.memberNumber.trimmed();
            Rows m = m_db.query(QStringLiteral("select sfjf, jfdb, hy_zt, hy_dqrq, hymm from hyzl where hy_bh = :bh"), {{"bh", member}});
            // An unknown member number is dropped unless stored value was asked of it.
            if (!m.first()) {
                if (stored > Decimal())
                    throw FieldError(QStringLiteral("储值卡结算金额不能大于实际储值金额，请重新录入。"), QStringLiteral("storedValue"));
                member.clear();
            } else {
                const QString refusal = CheckoutService::cardRefusal(m.text(2), m.date(3), out.at.date());
                if (!refusal.isEmpty())
                    throw FieldError(refusal, QStringLiteral("customer"));
                // The password is checked only when stored value is spent and the card has one.
                if (stored > Decimal() && !m.text(4).isEmpty() && !password::verify(p.memberPassword, m.text(4)))
                    throw FieldError(QStringLiteral("会员卡密码不正确，请重新录入。"), QStringLiteral("storedValue"));
                const Decimal perPoint = m.decimal(1);
                if (m.toBool(0) && perPoint > Decimal() && share->amount > Decimal())
                    points = Decimal::fromUnits(share->amount.raw() / perPoint.raw());
                m_db.exec(QStringLiteral("update hyzl set hy_dqjf = coalesce(hy_dqjf, 0) + :jf, "
                                         "hy_xfzje = coalesce(hy_xfzje, 0) + :je where hy_bh = :bh"),
                          {{"jf", QVariant::fromValue(points)}, {"je", money(share->amount)}, {"bh", member}});
                // The balance is taken off only if it covers the amount; fewer than one updated
                // row refuses the payment by throwing out of the transaction.
                if (stored > Decimal()
                    && m_db.exec(QStringLiteral("update hyzl set hy_kje = hy_kje - :v where hy_bh = :bh and hy_kje >= :v"),
                                 {{"v", QVariant::fromValue(stored)}, {"bh", member}})
                           != 1)
                    throw FieldError(QStringLiteral("储值卡结算金额不能大于实际储值金额，请重新录入。"), QStringLiteral("storedValue"));
            }
        }
        const bool joint = p.joint;
        // ssje records the cash kept, i.e. cash less change; a non-joint payment records zero for
        // the other methods.
        m_db.exec(QStringLiteral("insert into ffjz (ct_th, ktid, lx, ff_xh, ff_zs, ff_je, zje, xf_ml, ssje, js_yhk, js_xyk, "
                                 "js_czk, js_djq, hy_bh, hy_jf, syy, fksj) values (:th, :kt, :lx, :xh, :zs, :je, :zje, :ml, "
                                 ":ss, :yhk, :xyk, :czk, :djq, :hy, :jf, :syy, :sj)"),
                  {{"th", key.table},
                   {"kt", key.record},
                   {"lx", kPaymentRow},
                   {"xh", number},
                   {"zs", plan.count},
                   {"je", money(share->amount)},
                   {"zje", money(plan.amount)},
                   {"ml", money(plan.concession)},
                   {"ss", money(p.cash - p.change())},
                   {"yhk", money(joint ? p.bankCard : Decimal())},
                   {"xyk", money(joint ? p.creditCard : Decimal())},
                   {"czk", money(stored)},
                   {"djq", money(joint ? p.voucher : Decimal())},
                   {"hy", member},
                   {"jf", QVariant::fromValue(points)},
                   {"syy", m_session.op().name},
                   {"sj", out.at}});
        out.plan = read(key);
        // Until every share is paid, only the payment row is written and the table stays open.
        if (out.plan.paidCount() < out.plan.count)
            return out;

        // The last share: the bill of the table, its amounts by method the sums of its shares.
        Payment whole;
        whole.adjustment = plan.adjustment;
        whole.settlement = plan.amount;
        whole.concession = plan.concession;
        whole.joint = true;
        // The bill's amount by method is the sum of the shares' last payments.
        for (const Share &s : out.plan.shares) {
            whole.cash += s.cash;
            whole.bankCard += s.bankCard;
            whole.creditCard += s.creditCard;
            whole.storedValue += s.storedValue;
            whole.voucher += s.voucher;
        }
        whole.memberBalance = whole.storedValue;
        // A blank customer name falls back to a default name.
        whole.customerName = p.customerName.trimmed().isEmpty() ? QStringLiteral("普通客户") : p.customerName.trimmed();
        SettledBill settled = m_checkout.write(bill, whole, SettlementKind::Ordinary, true);
        // Stamping every open row with the bill number ends the plan, since read only looks at
        // rows without jzid, and lets payments find them.
        m_db.exec(QStringLiteral("update ffjz set jzid = :id where ct_th = :th and ktid = :kt and jzid is null"),
                  {{"id", settled.billNumber}, {"th", key.table}, {"kt", key.record}});
        out.bill = settled;
        return out;
    });
}

void SplitCheckout::cancelShares(const Bill &bill)
{
    RightsStore(m_db).require(m_session.op().number, rights::Checkout);
    const Key key = keyOf(bill);
    m_db.transaction([&] {
        TableLock::lock(m_db, tablesOf(bill));
        const SharePlan plan = read(key);
        // Nothing to cancel is not an error.
        if (!plan.running)
            return;
        if (plan.paidCount() > 0)
            throw UserError(QStringLiteral("已有分份付款，不能取消分份。"));
        // Only share rows are deleted; removing them leaves read with no plan.
        m_db.exec(QStringLiteral("delete from ffjz where ct_th = :th and ktid = :kt and lx = :lx and jzid is null"),
                  {{"th", key.table}, {"kt", key.record}, {"lx", kShareRow}});
    });
}

SharePlan SplitCheckout::refundShare(const Bill &bill, int number, const Approval &approval)
{
    RightsStore store(m_db);
    store.require(m_session.op().number, rights::Checkout);
    const Key key = keyOf(bill);
    return m_db.transaction([&] {
        Numbering(m_db, m_clock).lockBillSeriesFirst();
        TableLock::lock(m_db, tablesOf(bill));
        // The approver's right as it stands now.
        store.require(approval.approver().number, rights::FreeOfCharge);
        const SharePlan plan = read(key);
        const Share *share = nullptr;
        for (const Share &s : plan.shares)
            if (s.number == number && s.paid)
                share = &s;
        // Only a share currently paid, by its net count of payments over refunds, can be refunded.
        if (!plan.running || !share)
            throw UserError(QStringLiteral("该份还没有付款，不能退款。"));
        // The payment given back: the last one of the share.
        Rows p = m_db.query(QStringLiteral("select ssje, js_yhk, js_xyk, js_czk, js_djq, hy_bh, hy_jf, ff_je from ffjz "
                                           "where ct_th = :th and ktid = :kt and lx = :lx and ff_xh = :xh and jzid is null "
                                           "order by ID desc"),
                            {{"th", key.table}, {"kt", key.record}, {"lx", kPaymentRow}, {"xh", number}});
        // The newest payment row of the share is the one given back.
        if (!p.first())
            throw UserError(QStringLiteral("该份还没有付款，不能退款。"));
        const QString member = p.text(5);
        const Decimal stored = p.decimal(3);
        const Decimal points = p.decimal(6);
        const Decimal amount = p.decimal(7);
        // The member gets back the stored value spent and loses the points and spend the payment
        // added.
        if (!member.isEmpty())
            m_db.exec(QStringLiteral("update hyzl set hy_kje = coalesce(hy_kje, 0) + :v, hy_dqjf = coalesce(hy_dqjf, 0) - :jf, "
                                     "hy_xfzje = coalesce(hy_xfzje, 0) - :je where hy_bh = :bh"),
                      {{"v", QVariant::fromValue(stored)},
                       {"jf", QVariant::fromValue(points)},
                       {"je", QVariant::fromValue(amount)},
                       {"bh", member}});
        // The refund row negates each amount of the payment and records the approver's number in
        // tz_czy.
        m_db.exec(QStringLiteral("insert into ffjz (ct_th, ktid, lx, ff_xh, ff_zs, ff_je, zje, xf_ml, ssje, js_yhk, js_xyk, "
                                 "js_czk, js_djq, hy_bh, hy_jf, syy, fksj, tz_czy) values (:th, :kt, :lx, :xh, :zs, :je, :zje, "
                                 ":ml, :ss, :yhk, :xyk, :czk, :djq, :hy, :jf, :syy, :sj, :czy)"),
                  {{"th", key.table},
                   {"kt", key.record},
                   {"lx", kRefundRow},
                   {"xh", number},
                   {"zs", plan.count},
                   {"je", QVariant::fromValue(-amount)},
                   {"zje", money(plan.amount)},
                   {"ml", money(plan.concession)},
                   {"ss", QVariant::fromValue(-p.decimal(0))},
                   {"yhk", QVariant::fromValue(-p.decimal(1))},
                   {"xyk", QVariant::fromValue(-p.decimal(2))},
                   {"czk", QVariant::fromValue(-stored)},
                   {"djq", QVariant::fromValue(-p.decimal(4))},
                   {"hy", member},
                   {"jf", QVariant::fromValue(-points)},
                   {"syy", m_session.op().name},
                   {"sj", m_checkout.settlementTime()},
                   {"czy", approval.approver().number}});
        // The re-read plan shows the share unpaid again, its net count back to zero.
        return read(key);
    });
}

} // namespace cy
