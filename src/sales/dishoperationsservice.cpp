/*
 * Carries out single-line changes at the front desk. Each line operation first checks its typed
 * input outside the database. Inside one transaction it then locks the line's table through
 * lockLineTable and rereads the line. Its update carries the values it read or was shown as
 * conditions, so a row count other than 1 means another till changed the line first. Returning a
 * dish also writes a return record, and repricing can move added quantity onto a new line through
 * OrderingService. PhraseList serves two phrase tables, choosing the table name and the duplicate
 * message by its kind.
 */
#include "dishoperationsservice.h"
#include "splitcheckout.h"

#include "linelimits.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/inputrange.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"
#include "core/switches.h"
#include "core/tablelock.h"
#include "core/wholefen.h"

namespace cy {

namespace {

// The fields of the return and price windows that a refusal names.
const QString kQuantity = QStringLiteral("quantity");
const QString kPrice = QStringLiteral("price");

// kLineGone is the refusal when the line no longer exists or is no longer on the table just
// locked. kLineChanged is the refusal when its values differ from what the operation read or was
// shown, or when a guarded update touched no row.
const QString kLineGone = QStringLiteral("该点菜记录已不存在，请重新选择。");
const QString kLineChanged = QStringLiteral("该点菜记录已经改变，请重新选择。");

// Wraps a Decimal in a QVariant of its own type so that it binds as a query parameter.
QVariant money(Decimal d)
{
    return QVariant::fromValue(d);
}

} // namespace

// The table is read before any lock is held, so the line can still change before the lock is
// taken. Every caller except setTick therefore rereads the line once it holds the lock. A missing
// line and a line with a null table both give nullopt.
std::optional<QString> DishOperationsService::lockLineTable(qint64 lineId)
{
    const QVariant table = m_db.scalar(QStringLiteral("select ct_th from dcqrjl where ID = :id"), {{"id", lineId}});
    if (table.isNull())
        return std::nullopt;
    TableLock::lock(m_db, Rows::toText(table));
    return Rows::toText(table);
}

std::optional<ReturnedDish> DishOperationsService::returnDish(qint64 lineId, const QString &quantityText,
                                                              const QString &reasonIn, Gifts gifts)
{
    // The reason is trimmed and checked against the tc_yy column of gktcjl before any transaction
    // starts.
    const QString reason = reasonIn.trimmed();
    schema::checkText(QStringLiteral("退菜原因"), reason, QStringLiteral("gktcjl"), QStringLiteral("tc_yy"));
    const QString wrong = QStringLiteral("退菜数量不正确，请重新录入。");
    const std::optional<Decimal> quantity = Decimal::parse(quantityText.trimmed());
    // The test !(q > 0) refuses 0 and negative numbers as well as text that does not parse: "0"
    // and "-1" are refused, while "1.5" passes on to the range check.
    if (!quantity || !(*quantity > Decimal()))
        throw FieldError(wrong, kQuantity);
    if (const QString e = InputRange::quantityError(QStringLiteral("退菜数量"), *quantity); !e.isEmpty())
        throw FieldError(e, kQuantity);
    const QDateTime now = m_clock.now();
    const bool giftsToo = gifts == Gifts::Accepted;
    return m_db.transaction([&]() -> std::optional<ReturnedDish> {
        const auto table = lockLineTable(lineId);
        // Without a table, line stays an empty Rows, so the check below reports the line as gone.
        // The ct_th condition also refuses a line that left this table before the lock was taken.
        if (table)
            SplitCheckout::refuseWhileShared(m_db, {*table});
        Rows line = table ? m_db.query(QStringLiteral("select ddid, cd_bh, cd_mc, cd_dw, cd_jg, cd_sl, sfzs, fwsbh, sfxd "
                                                      "from dcqrjl where ID = :id and ct_th = :th"),
                                       {{"id", lineId}, {"th", *table}})
                          : Rows();
        if (!line.first())
            throw UserError(kLineGone);
        const bool gift = line.toBool(6);
        // A gift line is only returned when the caller accepts gifts. Otherwise the line counts as
        // changed.
        if (gift && !giftsToo)
            throw UserError(kLineChanged); // given away meanwhile: a gift is not returned
        const Decimal price = line.decimal(4);
        const Decimal old = line.decimal(5);
        // Returning more than the line holds is refused with the same message as bad input. For a
        // line of 2, returning 3 is refused.
        if (*quantity > old)
            throw FieldError(wrong, kQuantity);
        // The amount is the price times what is left, as ordering computes it (a gift's stays 0);
        // the guard keeps the update to the quantity this was computed from.
        if (m_db.exec(QStringLiteral("update dcqrjl set cd_sl = cd_sl - :n, tc_sl = coalesce(tc_sl, 0) + :n2, hj = :hj, "
                                     "tcly = :yy where ID = :id and cd_sl = :old and cd_sl >= :n3 and sfzs = :gift"),
                      {{"n", money(*quantity)},
                       {"n2", money(*quantity)},
                       {"hj", money(gift ? Decimal() : price * (old - *quantity))},
                       {"yy", reason},
                       {"id", lineId},
                       {"old", money(old)},
                       {"n3", money(*quantity)},
                       {"gift", gift}})
            != 1)
            throw UserError(kLineChanged);
        // The return record always values the returned quantity at the line's price, even for a
        // gift. For a price of 12, returning 1 of 3 leaves the line's hj at 24 and writes 12 as
        // tc_hj.
        m_db.exec(QStringLiteral("insert into gktcjl (ddid, ct_th, ycsj, cd_bh, cd_mc, cd_dw, cd_dj, tc_sl, tc_hj, tc_yy, "
                                 "fwybh, czybh) values (:ddid, :th, :now, :bh, :mc, :dw, :dj, :sl, :hj, :yy, :fwy, :czy)"),
                  {{"ddid", line.text(0)},
                   {"th", *table},
                   {"now", now},
                   {"bh", line.text(1)},
                   {"mc", line.text(2)},
                   {"dw", line.text(3)},
                   {"dj", money(price)},
                   {"sl", money(*quantity)},
                   {"hj", money(price * *quantity)},
                   {"yy", reason},
                   {"fwy", line.text(7)},
                   {"czy", m_session.op().number}});
        // Column 8 (sfxd) tells whether the line had been placed. Only a placed line yields a dish
        // for the kitchen's cancel ticket.
        if (!line.toBool(8))
            return std::nullopt; // the kitchen never had it
        return ReturnedDish{line.text(1), line.text(2), *quantity};
    });
}

void DishOperationsService::giveAway(qint64 lineId, const std::optional<Approval> &approval)
{
    // The gifts switch is checked before any transaction, so no lock is taken when gifts are off.
    if (!Switches(m_db).isOn(switches::Gifts))
        throw UserError(RightsStore::refusal());
    const QString giver = m_session.op().number;
    m_db.transaction([&] {
        const auto table = lockLineTable(lineId);
        if (table)
            SplitCheckout::refuseWhileShared(m_db, {*table});
        // The shared-bill check runs only when a table was found. A line with no table is then
        // refused as gone.
        if (!table)
            throw UserError(kLineGone);
        Rows line = m_db.query(QStringLiteral("select hj, sfzs from dcqrjl where ID = :id"), {{"id", lineId}});
        if (!line.first())
            throw UserError(kLineGone);
        // Giving away a line that is already a gift succeeds without doing anything.
        if (line.toBool(1))
            return; // already a gift
        // The amount as it stands now, under the table's lock: a quantity another till raised
        // since the window read the line is what is measured against the ceiling.
        const Decimal amount = line.decimal(0);
        // This may throw (ApprovalNeeded or a refusal), which rolls the transaction back before
        // anything is written.
        linelimits::requireGift(m_db, amount, giver, approval);
        // The giver is kept: the gift growing later is held to the same ceiling.
        if (m_db.exec(QStringLiteral("update dcqrjl set hj = 0, sfzs = true, zsczy = :giver where ID = :id and sfzs = false "
                                     "and hj = :hj"),
                      {{"giver", giver}, {"id", lineId}, {"hj", money(amount)}})
            != 1)
            throw UserError(kLineChanged);
    });
}

qint64 DishOperationsService::reprice(qint64 lineId, const QString &priceText, const QString &quantityText,
                                      Decimal seenPrice, Decimal seenQuantity, const std::optional<Approval> &approval)
{
    // The right is checked before the switch. Each text is tested for emptiness before parsing so
    // that empty input gets its own message.
    RightsStore(m_db).require(m_session.op().number, rights::ChangePrice);
    if (!Switches(m_db).isOn(switches::ChangePrice))
        throw UserError(RightsStore::refusal());
    if (priceText.trimmed().isEmpty())
        throw FieldError(QStringLiteral("价格不能为空。"), kPrice);
    if (quantityText.trimmed().isEmpty())
        throw FieldError(QStringLiteral("数量不能为空。"), kQuantity);
    const std::optional<Decimal> price = Decimal::parse(priceText.trimmed());
    if (!price || price->isNegative())
        throw FieldError(QStringLiteral("价格不正确，请重新录入。"), kPrice);
    // A price with a fraction of a fen differs from its own rounding and is refused. For example,
    // 12.345 is refused while 12.34 passes.
    if (*price != price->roundedToFen())
        throw FieldError(fractionOfFen(), kPrice);
    const std::optional<Decimal> quantity = Decimal::parse(quantityText.trimmed());
    if (!quantity || !(*quantity > Decimal()))
        throw FieldError(QStringLiteral("数量不正确，请重新录入。"), kQuantity);
    // Within these the line's amount, price times quantity, always fits.
    if (const QString e = InputRange::amountError(QStringLiteral("单价"), *price); !e.isEmpty())
        throw FieldError(e, kPrice);
    if (const QString e = InputRange::quantityError(QStringLiteral("数量"), *quantity); !e.isEmpty())
        throw FieldError(e, kQuantity);
    // A price of 0 gives the line away, under the gift's own rules.
    const bool gift = price->isZero();
    if (gift && !Switches(m_db).isOn(switches::Gifts))
        throw UserError(RightsStore::refusal());
    const QString number = m_session.op().number;
    return m_db.transaction([&] {
        const auto table = lockLineTable(lineId);
        if (!table)
            throw UserError(kLineGone);
        SplitCheckout::refuseWhileShared(m_db, {*table});
        Rows line = m_db.query(QStringLiteral("select d.cd_jg, d.cd_sl, d.sfzs, d.sfxd, m.cd_dj from dcqrjl d "
                                              "left join cdxm m on m.cd_bh = d.cd_bh where d.ID = :id"),
                               {{"id", lineId}});
        // Refused when the row is gone, when its price or quantity differs from what the window
        // showed, or when it is already a gift.
        if (!line.first() || line.decimal(0) != seenPrice || line.decimal(1) != seenQuantity || line.toBool(2))
            throw UserError(kLineChanged);
        const bool placed = line.toBool(3);
        if (placed && *quantity < seenQuantity)
            throw ReturnNeeded(QStringLiteral("该菜已送厨房，减少数量请退菜。"));
        // What the kitchen has keeps its quantity; the rest is a new line for the next "下 单".
        const Decimal kept = placed ? seenQuantity : *quantity;
        const Decimal extra = *quantity - kept;
        if (gift) {
            // The gift's value is the line's price, as a gift line keeps it.
            linelimits::requireGift(m_db, seenPrice * *quantity, number, approval);
            if (m_db.exec(QStringLiteral("update dcqrjl set cd_sl = :q, js_sl = :q2, hj = 0, sfzs = true, zsczy = :giver "
                                         "where ID = :id and cd_jg = :seenp and cd_sl = :seenq and sfzs = false"),
                          {{"q", money(kept)},
                           {"q2", money(kept)},
                           {"giver", number},
                           {"id", lineId},
                           {"seenp", money(seenPrice)},
                           {"seenq", money(seenQuantity)}})
                != 1)
                throw UserError(kLineChanged);
            // Returns the new line when quantity was added, otherwise the repriced line itself.
            return extra > Decimal() ? OrderingService::addExtraLine(m_db, m_clock, lineId, seenPrice, extra) : lineId;
        }
        // The menu's price is what a lower one is a discount of; a dish no longer on the menu
        // counts from the price the line had.
        const Decimal reference = line.value(4).isNull() ? seenPrice : line.decimal(4);
        linelimits::requirePrice(m_db, *price, reference, number, approval);
        // The amount is the new price times the kept quantity. The extra quantity is charged on
        // its own line.
        if (m_db.exec(QStringLiteral("update dcqrjl set cd_jg = :p, cd_sl = :q, js_sl = :q2, hj = :hj where ID = :id "
                                     "and cd_jg = :seenp and cd_sl = :seenq and sfzs = false"),
                      {{"p", money(*price)},
                       {"q", money(kept)},
                       {"q2", money(kept)},
                       {"hj", money(*price * kept)},
                       {"id", lineId},
                       {"seenp", money(seenPrice)},
                       {"seenq", money(seenQuantity)}})
            != 1)
            throw UserError(kLineChanged);
        return extra > Decimal() ? OrderingService::addExtraLine(m_db, m_clock, lineId, *price, extra) : lineId;
    });
}

void DishOperationsService::setTick(qint64 lineId, bool ticked)
{
    m_db.transaction([&] {
        // The only check is that the line still has a table. The tick is then written without
        // comparing it to anything seen.
        if (!lockLineTable(lineId))
            throw UserError(kLineGone);
        m_db.exec(QStringLiteral("update dcqrjl set zt = :zt where ID = :id"), {{"zt", ticked}, {"id", lineId}});
    });
}

KitchenReport DishOperationsService::hurry(KitchenTicketService &kitchen, const QString &table)
{
    // markHurried runs before the ticket is printed. The print uses the ticked-line selection for
    // the same table.
    kitchen.markHurried(table);
    return kitchen.printTickets(KitchenTicketPrinter::hurryTitle(), KitchenTicketService::Selection::Ticked, table);
}

// The phrase lists:

QString PhraseList::table() const
{
    // The table name is one of two fixed literals chosen by kind. Only those names ever reach the
    // %1 substitutions below.
    return m_kind == Kind::ReturnReasons ? QStringLiteral("gktcyy") : QStringLiteral("gkyq");
}

QString PhraseList::duplicate() const
{
    return m_kind == Kind::ReturnReasons ? QStringLiteral("退菜原因已存在，请重新录入。") : QStringLiteral("顾客要求已存在，请重新录入。");
}

QList<PhraseList::Phrase> PhraseList::list() const
{
    QList<Phrase> out;
    // Phrases are listed in ascending ID order.
    Rows r = m_db.query(QStringLiteral("select ID, nr from %1 order by ID asc").arg(table()));
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.text(1)});
    return out;
}

void PhraseList::add(const QString &textIn)
{
    const QString text = textIn.trimmed();
    if (text.isEmpty())
        throw UserError(QStringLiteral("内容不能为空。"));
    schema::checkText(QStringLiteral("内容"), text, table(), QStringLiteral("nr"));
    // The lookup inside the transaction refuses a known duplicate. The catch below maps a
    // duplicate inserted by another till in between to the same message, and every other DbError
    // is rethrown unchanged.
    try {
        m_db.transaction([&] {
            if (!m_db.query(QStringLiteral("select nr from %1 where nr = :nr").arg(table()), {{"nr", text}}).isEmpty())
                throw UserError(duplicate());
            m_db.exec(QStringLiteral("insert into %1 (nr) values (:nr)").arg(table()), {{"nr", text}});
        });
    } catch (const DbError &e) {
        // Another till added the same text between the check and the insert.
        if (e.isUniqueViolation())
            throw UserError(duplicate());
        throw;
    }
}

void PhraseList::remove(qint64 id)
{
    // Deletes by ID without checking that the row exists. An unknown ID deletes nothing and raises
    // no error here.
    m_db.transaction([&] { m_db.exec(QStringLiteral("delete from %1 where ID = :id").arg(table()), {{"id", id}}); });
}

} // namespace cy
