/*
 * Reads a table's bill, applies discounts and round-offs, checks the payment and writes the
 * settlement for the checkout window. prepare builds a Bill from the order lines of the table or
 * its group, adds the minimum-charge top-up and draws bill and meal numbers. discount and roundOff
 * return Adjustments whose amounts applied recomputes against the operator's limits as they stand.
 * settle, settleOnCredit and settleFree each check the checkout right, open a transaction, lock
 * the bill series and call write. write locks the tables, checks that their state, group, minimum
 * charge and lines are still what the bill saw, recomputes the adjustment, inserts the bill row
 * and its lines, and clears the settled order records. Any mismatch throws UserError or
 * FieldError.
 */
#include "checkoutservice.h"

#include "diningtables.h"
#include "orderingservice.h"
#include "splitcheckout.h"
#include "core/tablelock.h"
#include "tablemapservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/placeholders.h"
#include "core/password.h"
#include "core/errors.h"
#include "core/inputrange.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/operatorservice.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"
#include "core/switches.h"
#include "core/wholefen.h"

#include <algorithm>
#include <iterator>

namespace cy {

namespace {

// The columns of a settled line, in the order insertLines takes its values.
constexpr const char *kLineColumns[] = {"jzid", "ct_th", "jzsj", "fwybh", "fwymc", "cd_fl", "cd_bh", "cd_mc", "cd_dw", "cd_dj",
                                        "jf_sl", "xfhj", "tc_sl", "tcly", "sfzs", "xfrq", "cdfl_mc", "sftc", "tcds"};
// The count is taken from the column list itself; every row given to insertLines must hold exactly
// this many values, in this order, as the assert checks.
constexpr int kLineColumnCount = int(std::size(kLineColumns));
// Rows per statement: well inside either engine's limit on a statement's values.
constexpr int kLinesPerStatement = 100;

// Writes the settled lines with one statement per hundred lines rather than one per line: on
// either engine a statement costs more than the row it writes (a round trip on a server).
void insertLines(Database &db, const QList<QVariantList> &rows)
{
    // The column list is built once and shared by every statement.
    QString head = QStringLiteral("insert into xfjl (");
    for (int c = 0; c < kLineColumnCount; ++c)
        head += (c ? QStringLiteral(", ") : QString()) + QLatin1String(kLineColumns[c]);
    head += QStringLiteral(") values ");
    // Rows go in chunks: 250 lines make three statements of 100, 100 and 50 rows. An empty list
    // sends no statement at all.
    for (qsizetype first = 0; first < rows.size(); first += kLinesPerStatement) {
        const qsizetype count = std::min<qsizetype>(kLinesPerStatement, rows.size() - first);
        QString sql = head;
        Params params;
        params.reserve(count * kLineColumnCount);
        for (qsizetype r = 0; r < count; ++r) {
            const QVariantList &row = rows[first + r];
            Q_ASSERT(row.size() == kLineColumnCount);
            sql += r ? QStringLiteral(", (") : QStringLiteral("(");
            for (int c = 0; c < kLineColumnCount; ++c) {
                // Placeholder names restart for each statement and count across its values: a full
                // chunk of 100 rows of 19 columns binds v0 to v1899, so each value gets its own
                // name.
                const QString name = QStringLiteral("v") + QString::number(params.size());
                sql += (c ? QStringLiteral(", :") : QStringLiteral(":")) + name;
                params.append({name, row[c]});
            }
            sql += QLatin1Char(')');
        }
        db.exec(sql, params);
    }
}

// The fields of the checkout window that a refusal of the payment names.
const QString kCash = QStringLiteral("cash");
const QString kBankCard = QStringLiteral("bankCard");
const QString kCreditCard = QStringLiteral("creditCard");
const QString kStoredValue = QStringLiteral("storedValue");
const QString kVoucher = QStringLiteral("voucher");
const QString kInvoice = QStringLiteral("invoiceAmount");
const QString kCustomerName = QStringLiteral("name");
const QString kMemberNumber = QStringLiteral("customer");
const QString kRate = QStringLiteral("rate");        // of the discount window
const QString kRoundOff = QStringLiteral("amount"); // of the round-off window

QStringList billTables(const Bill &bill)
{
    // A group bill covers every table of its group; any other bill covers only its own table.
    return bill.group ? bill.groupTables : QStringList{bill.table};
}

} // namespace

QString Bill::amountDueText() const
{
    return group ? amountDue.toPlainString() : amountDue.toString();
}

QList<OrderLine> Bill::shownLines() const
{
    QList<OrderLine> out = lines;
    // The minimum-charge top-up is listed as one extra line of a single unit at the top-up's
    // price; it is appended to the copy and never stored in lines.
    if (minimumTopUp > Decimal()) {
        OrderLine l;
        l.table = table;
        l.dishCode = minimumChargeCode();
        l.dishName = minimumChargeName();
        l.unit = QStringLiteral("元");
        l.price = minimumTopUp;
        l.quantity = Decimal(1);
        l.countQuantity = Decimal(1);
        l.amount = minimumTopUp;
        l.waiterName = waiter;
        out << l;
    }
    return out;
}

Decimal CheckoutService::minimumTopUp(const QStringList &tables, Decimal charged) const
{
    // No tables, or the minimum-charge switch turned off, means there is no top-up.
    if (tables.isEmpty() || !Switches(m_db).isOn(switches::MinimumCharge))
        return Decimal();
    Params params;
    // The minimum is summed over the open-table records of all the bill's tables, so a group
    // shares one minimum: minimums of 300 and 200 against 420 charged give a top-up of 80.
    const Decimal minimum =
        Rows::toDecimal(m_db.scalar(QStringLiteral("select sum(zdxf) from ktjl where ct_th in ") + placeholderList(tables, params), params));
    return charged < minimum ? (minimum - charged).roundedToFen() : Decimal();
}

void CheckoutService::checkCanStart(const QString &tableIn) const
{
    // Idle and settled tables have no open bill, and a reserved table's guests have not come yet.
    const QString table = tableIn.trimmed();
    RightsStore(m_db).require(m_session.op().number, rights::Checkout);
    const DiningTables tables(m_db);
    const TableState state = tables.state(table);
    if (state == TableState::Idle || state == TableState::Settled)
        throw UserError(QStringLiteral("该餐台还未开单，请重新选台。"));
    if (state == TableState::Reserved)
        throw UserError(QStringLiteral("该餐台客人未到，请重新选台。"));
    // A group is checked as a whole: an unconfirmed line (sc_qr false) on any of its tables blocks
    // the checkout.
    if (const auto group = tables.group(table)) {
        Rows open = m_db.query(QStringLiteral("select ID from dcqrjl where sc_qr = false and ")
                                   + DiningTables::inGroup(QStringLiteral("ct_th"), QStringLiteral("m")),
                               {{"m", group->main}});
        if (!open.isEmpty())
            throw UserError(QStringLiteral("该餐台或关联餐台还有菜单没有上菜确认，请确认。"));
        return;
    }
    // A table outside any group passes as soon as dcqrjl holds any row for it.
    if (m_db.query(QStringLiteral("select ID from dcqrjl where ct_th = :th"), {{"th", table}}).isEmpty())
        throw UserError(QStringLiteral("该餐台还有菜单没有上菜确认，请确认。"));
}

bool CheckoutService::sameLines(const QHash<qint64, ChargedLine> &now, const QList<OrderLine> &seen)
{
    // A different count means a line was added or removed. With equal counts, each seen line must
    // still exist under its ID with the same price, quantity, amount and gift flag.
    if (now.size() != seen.size())
        return false;
    for (const OrderLine &l : seen) {
        auto it = now.find(l.id);
        if (it == now.end() || it->price != l.price || it->quantity != l.quantity || it->amount != l.amount
            || it->gift != l.gift)
            return false;
    }
    return true;
}

QHash<qint64, CheckoutService::ChargedLine> CheckoutService::chargedLines(const QStringList &tables) const
{
    Params params;
    // Reads the lines as they are stored now, keyed by ID, for sameLines to compare with what the
    // bill saw.
    const QString sql = QStringLiteral("select ID, cd_jg, cd_sl, hj, sfzs from dcqrjl where ct_th in ") + placeholderList(tables, params);
    QHash<qint64, ChargedLine> out;
    m_db.eachRow(sql, params, [&out](const Database::TextRow &r) {
        out.insert(r.text(0).toLongLong(),
                   ChargedLine{Rows::toDecimal(r.text(1)), Rows::toDecimal(r.text(2)), Rows::toDecimal(r.text(3)),
                               Rows::toBool(QVariant(r.text(4)))});
    });
    return out;
}

QList<OrderLine> CheckoutService::currentLines(const Bill &bill) const
{
    TableMapService map(m_db, m_clock);
    // Group tables are read in sorted order, so the lines come out in the same order however the
    // group's table list was stored.
    if (!bill.group)
        return map.orderLines(bill.table);
    QList<OrderLine> lines;
    QStringList tables = bill.groupTables;
    tables.sort();
    for (const QString &t : tables)
        lines += map.orderLines(t);
    return lines;
}

Bill CheckoutService::prepare(const QString &tableIn) const
{
    Bill b;
    b.table = tableIn.trimmed();
    TableMapService map(m_db, m_clock);
    if (const auto group = map.group(b.table)) {
        b.group = true;
        b.mainTable = group->main;
        b.groupTables = DiningTables(m_db).groupTables(group->main);
    }
    // The lines are read first because the amount due, the completeness flag and the waiter all
    // come from them.
    b.lines = currentLines(b);
    // Each table's open-table record is kept with the bill; write uses these to find where moved
    // guests went and which sitting the bill settles.
    for (const QString &t : billTables(b))
        b.records.insert(t, TableMapService::openRecordOf(m_db, t));
    bool charged = false;
    // Gift lines are shown but never charged: lines of 50 and 30 plus a gift of 20 make 80 due.
    for (const OrderLine &l : b.lines) {
        if (l.gift)
            continue;
        b.amountDue += l.amount;
        charged = true;
    }
    // The top-up is worked out on the charged sum before it is added, so amountDue never ends
    // below the minimum.
    b.minimumTopUp = minimumTopUp(billTables(b), b.amountDue);
    b.amountDue += b.minimumTopUp;
    // A bill holding only gifts and no top-up is marked incomplete.
    b.complete = charged || b.minimumTopUp > Decimal();
    b.waiter = waiterOf(b);
    b.cashier = m_session.op().name;
    // write draws its own bill and meal numbers again when it stores the bill; the numbers drawn
    // here serve the window until then.
    Numbering numbers(m_db, m_clock);
    b.billNumber = numbers.nextBillNumber();
    b.mealNumber = numbers.nextMealNumber(m_clock.today());
    return b;
}

QString CheckoutService::waiterOf(const Bill &bill) const
{
    // The first line's waiter wins. With no lines, or a blank name there, the table's assigned
    // waiter is looked up by number.
    const QString first = bill.lines.isEmpty() ? QString() : bill.lines.first().waiterName.trimmed();
    if (!first.isEmpty())
        return first;
    const Lookups lookups(m_db);
    return lookups.employeeNameByNumber(lookups.waiterNumberOfTable(bill.table));
}

QString storedForm(SettlementKind kind)
{
    // These are the codes stored in jsfs: 1 for credit, 2 for free and 0 for ordinary. storedBill
    // compares against this same function, so reading and writing stay in step.
    switch (kind) {
    case SettlementKind::Credit: return QStringLiteral("1");
    case SettlementKind::Free: return QStringLiteral("2");
    case SettlementKind::Ordinary: break;
    }
    return QStringLiteral("0");
}

CheckoutOptions CheckoutService::options() const
{
    Switches sw(m_db);
    return {sw.isOn(switches::Discount), sw.isOn(switches::Credit), sw.isOn(switches::FreeSettlement)};
}

Adjustment CheckoutService::noAdjustment(const Bill &bill)
{
    Adjustment a;
    // Settles the full amount due with no concession.
    a.m_settlement = bill.amountDue;
    return a;
}

Operator CheckoutService::authoriser(const std::optional<Approval> &approval) const
{
    // Read afresh: a limit lowered since the approval counts.
    const QString number = approval ? approval->approver().number : m_session.op().number;
    // Without an approval, the session's own operator is the authoriser; a number that is no
    // longer found throws.
    const auto op = OperatorService(m_db).findByNumber(number);
    if (!op)
        throw UserError(QStringLiteral("你无此操作权限。"));
    return *op;
}

Decimal CheckoutService::discountableSum(const Bill &bill) const
{
    // A part of a split bill takes its discountable sum from SplitCheckout.
    if (bill.isPart())
        return SplitCheckout::discountableSum(m_db, bill);
    Params params;
    // The sum of hj in dqdcqr over the bill's tables is what a discount on some items is taken
    // from.
    const QString sql = QStringLiteral("select sum(hj) from dqdcqr where ct_th in ") + placeholderList(billTables(bill), params);
    return Rows::toDecimal(m_db.scalar(sql, params));
}

Adjustment CheckoutService::discount(const Bill &bill, int ratePercent, bool allItems, const Adjustment &current,
                                     const std::optional<Approval> &approval) const
{
    if (!Switches(m_db).isOn(switches::Discount))
        throw UserError(QStringLiteral("收银结账时不允许折扣操作。"));
    const Operator op = authoriser(approval);
    // The rate is the percent paid, not the percent off: 85 keeps 85 of each 100, and 100 changes
    // nothing.
    if (ratePercent < 0 || ratePercent > 100)
        throw FieldError(QStringLiteral("折率应在 0 到 100 之间。"), kRate);
    // A rate below the operator's floor throws ApprovalNeeded rather than FieldError: a floor of
    // 80 refuses a rate of 70.
    if (op.discountFloor > Decimal(ratePercent))
        throw ApprovalNeeded(QStringLiteral("你输入的折率超出权限，请重新录入。"));
    // Rate 0 on every item leaves the bill as the last adjustment left it.
    if (allItems && ratePercent == 0)
        return current;
    // The adjustment records the operator who allowed it, so applied can check that operator's
    // limit again inside write.
    Adjustment a;
    a.m_kind = Adjustment::Kind::Discount;
    a.m_rate = ratePercent;
    a.m_allItems = allItems;
    a.m_by = op.number;
    return applied(bill, a);
}

Adjustment CheckoutService::roundOff(const Bill &bill, Decimal amount, const std::optional<Approval> &approval) const
{
    const Operator op = authoriser(approval);
    // The checks run in this order: sign, range, whole fen, the operator's cap and, last, the
    // amount due. An amount beyond the cap therefore asks for approval before the amount due is
    // compared.
    if (amount.isNegative())
        throw FieldError(QStringLiteral("抹零金额不能为负数。"), kRoundOff);
    inField(kRoundOff, [&] { InputRange::checkAmount(QStringLiteral("抹零金额"), amount); });
    if (!isWholeFen(amount))
        throw FieldError(fractionOfFen(), kRoundOff);
    if (op.roundOffCap < amount)
        throw ApprovalNeeded(QStringLiteral("你输入的抹零金额超出权限，请重新录入。"));
    if (amount > bill.amountDue)
        throw FieldError(QStringLiteral("抹零金额不能大于应收金额。"), kRoundOff);
    Adjustment a;
    a.m_kind = Adjustment::Kind::RoundOff;
    a.m_amount = amount;
    a.m_by = op.number;
    return applied(bill, a);
}

Adjustment CheckoutService::applied(const Bill &bill, const Adjustment &adjustment) const
{
    // Recomputes settlement and concession from the bill as given. write calls this again inside
    // the transaction, where a limit lowered since fails as UserError instead of ApprovalNeeded.
    Adjustment a = adjustment;
    const Decimal hundred(100);
    switch (a.m_kind) {
    case Adjustment::Kind::None:
        a.m_settlement = bill.amountDue;
        a.m_concession = Decimal();
        return a;
    case Adjustment::Kind::Discount: {
        const auto op = OperatorService(m_db).findByNumber(a.m_by);
        if (!op)
            throw UserError(QStringLiteral("你无此操作权限。"));
        // The same floor check as in discount, now against the operator recorded in the
        // adjustment.
        if (op->discountFloor > Decimal(a.m_rate))
            throw UserError(QStringLiteral("你输入的折率超出权限，请重新录入。"));
        if (a.m_allItems) {
            // On every item, the settlement is the rate's share of the amount due, rounded to the
            // fen, and the concession is the rest: 85 percent of 123.45 is 104.9325, settled as
            // 104.93 with 18.52 off.
            a.m_settlement = (bill.amountDue * Decimal(a.m_rate) / hundred).roundedToFen();
            a.m_concession = bill.amountDue - a.m_settlement;
        } else {
            // On some items, the concession is the unpaid share of the discountable sum, rounded,
            // and it comes off the whole amount due: 100 discountable at rate 90 takes 10 off a
            // bill of 150, which settles at 140.
            a.m_concession = (discountableSum(bill) * (hundred - Decimal(a.m_rate)) / hundred).roundedToFen();
            a.m_settlement = bill.amountDue - a.m_concession;
        }
        return a;
    }
    case Adjustment::Kind::RoundOff: {
        const auto op = OperatorService(m_db).findByNumber(a.m_by);
        if (!op)
            throw UserError(QStringLiteral("你无此操作权限。"));
        if (op->roundOffCap < a.m_amount)
            throw UserError(QStringLiteral("你输入的抹零金额超出权限，请重新录入。"));
        if (a.m_amount > bill.amountDue)
            throw UserError(QStringLiteral("抹零金额不能大于应收金额。"));
        // The round-off amount becomes the concession itself, and the settlement is the amount due
        // less it.
        a.m_concession = a.m_amount.roundedToFen();
        a.m_settlement = bill.amountDue - a.m_concession;
        return a;
    }
    }
    return a;
}

QString CheckoutService::cardRefusal(const QString &status, const QDate &validUntil, const QDate &today)
{
    // The stopped status is matched after trimming. An invalid expiry date never refuses a card,
    // so a card without an expiry stays valid.
    if (status.trimmed() == QStringLiteral("不可用"))
        return QStringLiteral("该会员卡已停用。");
    if (validUntil.isValid() && validUntil < today)
        return QStringLiteral("该会员卡已过有效期。");
    return QString();
}

std::optional<Member> CheckoutService::findMember(const QString &number) const
{
    // A number that schema::searchable rejects is never queried and yields no member.
    if (!schema::searchable(number))
        return std::nullopt;
    Rows r = m_db.query(QStringLiteral("select hy_bh, hy_xm, hy_klx, hy_kje, hy_zt, hy_dqrq, hymm from hyzl where hy_bh = :bh"),
                        {{"bh", number.trimmed()}});
    if (!r.first())
        return std::nullopt;
    Member m;
    m.number = r.text(0);
    m.name = r.text(1);
    m.cardType = r.text(2);
    m.balance = r.decimal(3);
    // A refused card is still returned, with its refusal set, as judged on the clock's today.
    m.refusal = cardRefusal(r.text(4), r.date(5), m_clock.today());
    // Only whether a password exists leaves here; the stored password itself is not copied into
    // Member.
    m.hasPassword = !r.text(6).isEmpty();
    return m;
}

std::optional<StoredBill> CheckoutService::lastBill(const QString &tableIn) const
{
    const QString table = tableIn.trimmed();
    // Takeout is looked up whatever its state; any other table only while it is settled.
    if (table != OrderingService::takeout() && DiningTables(m_db).state(table) != TableState::Settled)
        return std::nullopt;
    // The latest bill by time, with the ID deciding between bills stamped in the same second.
    const QVariant last = m_db.scalar(QStringLiteral("select jzid from jzjl where ct_th = :th order by jzsj desc, ID desc limit 1"),
                                      {{"th", table}});
    if (last.isNull())
        return std::nullopt;
    return storedBill(Rows::toText(last));
}

QStringList CheckoutService::sittingBills(const QString &tableIn) const
{
    // The bills with the open-table record of the last one: the parts the table was settled in.
    const QString table = tableIn.trimmed();
    Rows r = m_db.query(QStringLiteral("select jzid, ktid from jzjl where ct_th = :th order by jzsj desc, ID desc limit 1"),
                        {{"th", table}});
    if (!r.first())
        return {};
    // A bill without an open-table record stands alone.
    if (r.value(1).isNull())
        return {r.text(0)};
    QStringList out;
    // All bills sharing that record, in insert order, are the parts that sitting was settled in.
    Rows all = m_db.query(QStringLiteral("select jzid from jzjl where ct_th = :th and ktid = :kt order by ID"),
                          {{"th", table}, {"kt", r.value(1)}});
    while (all.next())
        out << all.text(0);
    return out;
}

std::optional<StoredBill> CheckoutService::storedBill(const QString &billNumber) const
{
    Rows b = m_db.query(QStringLiteral("select jzid, jsfs, xfhj, xf_ml, js_xj, js_yhk, js_czk, js_djq, js_xyk, ssje, gkmc, syy, "
                                       "lch, ct_th from jzjl where jzid = :id"),
                        {{"id", billNumber}});
    if (!b.first())
        return std::nullopt;
    const QString table = b.text(13);
    StoredBill out;
    out.billNumber = b.text(0);
    BillPrintData &d = out.print;
    const QString kind = b.text(1);
    // Anything not stored as credit prints as settled, free bills included.
    d.titleKind = kind == storedForm(SettlementKind::Credit) ? BillMark::Credit : BillMark::Settled;
    d.mealNumber = b.text(12);
    d.table = table;
    d.cashier = b.text(11);
    d.settlement = b.decimal(4);
    d.concession = b.decimal(3);
    // The bill row stores only the settlement and the concession, so the amount due is rebuilt as
    // their sum.
    d.amountDue = d.settlement + d.concession;
    d.bankCard = b.decimal(5);
    d.storedValue = b.decimal(6);
    d.voucher = b.decimal(7);
    d.creditCard = b.decimal(8);
    d.cashTendered = b.decimal(9);
    d.onCredit = kind == storedForm(SettlementKind::Credit);
    d.creditCustomer = b.text(10);
    // The print time is the moment of this reprint, not the settlement time.
    d.printedAt = m_clock.now();
    Rows l = m_db.query(QStringLiteral("select ct_th, cd_bh, cd_mc, cd_dw, cd_dj, jf_sl, tc_sl, xfhj, fwymc, sfzs, cd_fl "
                                       "from xfjl where jzid = :id order by ID"),
                        {{"id", out.billNumber}});
    while (l.next()) {
        OrderLine line;
        line.table = l.text(0);
        line.dishCode = l.text(1);
        line.dishName = l.text(2);
        line.unit = l.text(3);
        line.price = l.decimal(4);
        line.quantity = l.decimal(5);
        // A stored line counts its full quantity; the returned quantity is kept apart in returned.
        line.countQuantity = line.quantity;
        line.returned = l.decimal(6);
        line.gift = l.toBool(9);
        // Gift lines print at zero, because write stores price times quantity in xfhj for every
        // line, gifts included.
        line.amount = line.gift ? Decimal() : l.decimal(7);
        line.waiterName = l.text(8);
        line.category = l.text(10);
        // Stored lines were settled, so they are marked confirmed and placed.
        line.confirmed = true;
        line.placed = true;
        out.lines << line;
        d.lines.append({line.dishName, line.price, line.quantity, line.amount});
    }
    d.waiter = out.lines.isEmpty() ? QString() : out.lines.first().waiterName;
    return out;
}

void CheckoutService::checkPayment(const Payment &p)
{
    inField(kCustomerName, [&] {
        schema::checkText(QStringLiteral("客户姓名"), p.customerName.trimmed(), QStringLiteral("jzjl"), QStringLiteral("gkmc"));
    });
    // Within these ranges the sums below never overflow.
    const struct
    {
        const char *caption;
        Decimal value;
        const QString &field;
    } typed[] = {{"实收现金", p.cash, kCash},         {"银行卡", p.bankCard, kBankCard},
                 {"信用卡", p.creditCard, kCreditCard}, {"储值卡", p.storedValue, kStoredValue},
                 {"代金卷", p.voucher, kVoucher},       {"发票金额", p.invoiceAmount, kInvoice}};
    for (const auto &t : typed)
        if (const QString e = InputRange::amountError(QString::fromUtf8(t.caption), t.value); !e.isEmpty())
            throw FieldError(e, t.field);
    // Any negative payment is reported on the cash field.
    for (Decimal d : {p.cash, p.bankCard, p.creditCard, p.storedValue, p.voucher})
        if (d.isNegative())
            throw FieldError(QStringLiteral("付款金额不能为负数，请重新录入。"), kCash);
    // Money typed is yuan and fen: 0.0038 is a slip of the keys, never an amount.
    for (const auto &t : typed)
        if (!isWholeFen(t.value))
            throw FieldError(fractionOfFen(), t.field);
    // A negative change after rounding means the payment falls short of the settlement.
    if (p.change().roundedToFen().isNegative())
        throw FieldError(QStringLiteral("实收金额不足，请重新录入。"), kCash);
    // A joint payment spreads over cash and other means and must add up exactly. Any other payment
    // is cash alone, which must cover the settlement plus the change.
    if (p.joint) {
        // Card, stored value and vouchers may cover the bill, never more: the house would
        // otherwise hand out cash for a card payment.
        if (p.otherPayments().roundedToFen() > p.settlement.roundedToFen())
            throw FieldError(QStringLiteral("结账金额不等于结算金额，请重新录入。"), kCash);
        // Cash kept (cash less change) plus the other payments must equal the settlement to the
        // fen: a settlement of 100 with 60 on a card needs 40 kept in cash.
        if ((p.cash - p.change() + p.otherPayments()).roundedToFen() != p.settlement.roundedToFen())
            throw FieldError(QStringLiteral("结账金额不等于结算金额，请重新录入。"), kCash);
        // Compared with the balance read alongside the member; settle charges the card again under
        // the condition that its balance covers the amount.
        if (p.storedValue > p.memberBalance)
            throw FieldError(QStringLiteral("储值卡结算金额不能大于实际储值金额，请重新录入。"), kStoredValue);
    } else if ((p.cash - (p.settlement + p.change())).isNegative()) {
        throw FieldError(QStringLiteral("实收金额不足，请重新录入。"), kCash);
    }
}

QDateTime CheckoutService::settlementTime()
{
    // A bill never falls inside a shift its cashier has already handed over: a handover in the
    // same second, or on a till whose clock runs ahead, has summed up to its own time.
    QDateTime at = m_clock.now();
    // The latest handover time of this cashier, matched by operator name.
    const QDateTime summed = Rows::toDateTime(m_db.scalar(
        QStringLiteral("select max(jzsj) from jbbb where syy = :syy"), {{"syy", m_session.op().name}}));
    // A time at or before that handover moves to one second after it: with a handover summed at
    // time t, a bill read at t is stamped t plus one second.
    if (summed.isValid() && at <= summed)
        at = summed.addSecs(1);
    return at;
}

SettledBill CheckoutService::write(const Bill &bill, const Payment &payment, SettlementKind kind, bool shares)
{
    // The caller holds the transaction. The tables' rows are locked first, so a second till
    // settling, ordering for or cancelling the same table waits here and then finds it changed.
    const QStringList tables = billTables(bill);
    TableLock::lock(m_db, tables);
    // Unless the caller settles a share, tables that still have open shares are refused.
    if (!shares)
        SplitCheckout::refuseWhileShared(m_db, tables);
    DiningTables dining(m_db);
    // Takeout has no table state, so all the table checks below are skipped for it.
    const bool takeout = bill.table == OrderingService::takeout();
    // A part leaves the tables open with the rest of their lines.
    const bool part = bill.isPart();
    const QString changed = QStringLiteral("该餐台的点菜记录已经改变（其他收银台刚刚点菜或修改），请重新打开结账。");
    if (!takeout) {
        for (const QString &t : tables) {
            // A part only needs the table to be occupied or ordering. A whole bill claims each
            // table from those states into settled, so a second till then finds it settled.
            if (part ? QList<TableState>{TableState::Occupied, TableState::Ordering}.contains(dining.state(t))
                     : dining.claim(t, {TableState::Occupied, TableState::Ordering}, TableState::Settled))
                continue;
            // The state is read again only to say why the check or claim failed.
            const TableState state = dining.state(t);
            if (state == TableState::Idle) {
                // Nobody settled it: its guests were moved to another table, or it was cancelled.
                const QString movedTo = TableMapService::tableOfRecord(m_db, bill.records.value(t));
                throw UserError(!movedTo.isEmpty() && movedTo != t
                                    ? QStringLiteral("该餐台的客人已换到 %1，请到新餐台结账。").arg(movedTo)
                                    : QStringLiteral("该餐台已经空闲。"));
            }
            throw UserError(state == TableState::Settled ? QStringLiteral("餐台 %1 已经结账，不能重复结账。").arg(t)
                                                           : QStringLiteral("餐台 %1 的状态已经改变，请重新结账。").arg(t));
        }
        // The group is still the one the bill was read for: no table joined or left it.
        QStringList now;
        // Both lists are sorted before they are compared, so order never matters. A lone table
        // that has joined a group since the bill was read is refused.
        if (bill.group)
            now = dining.groupTables(bill.mainTable);
        else if (dining.isJoined(bill.table))
            throw UserError(changed);
        QStringList seen = bill.group ? bill.groupTables : QStringList();
        now.sort();
        seen.sort();
        if (now != seen)
            throw UserError(changed);
    }
    // The minimum charge as it stands now, before its records go: a switch turned or a minimum
    // changed since the bill was read makes it another bill.
    {
        // A part is only made of tables without a minimum charge (see SplitCheckout::part).
        Decimal charged;
        // For a whole bill, the charged sum is rebuilt from the non-gift lines; for a part it
        // stays zero, matching tables that have no minimum.
        for (const OrderLine &l : bill.lines)
            if (!l.gift && !part)
                charged += l.amount;
        if (minimumTopUp(tables, charged) != bill.minimumTopUp)
            throw UserError(changed);
    }
    if (!part) {
        Params claim;
        const QString in = placeholderList(tables, claim);
        // A whole bill removes its tables' open-table records. For takeout, removing none means
        // another till has already settled it, because takeout has no table state to claim.
        if (m_db.exec(QStringLiteral("delete from ktjl where ct_th in ") + in, claim) == 0 && takeout)
            throw UserError(QStringLiteral("外卖单已经结账，不能重复结账。"));
    }
    // Lines ordered or changed by another till since the bill was read are never settled unseen.
    if (!sameLines(chargedLines(tables), part ? bill.tableLines : bill.lines))
        throw UserError(changed);

    // The amounts come from the lines settled and the adjustment applied to them now, within
    // the limit its operator has now; the amount the cashier collected against must be that.
    const Adjustment adjustment = applied(bill, payment.adjustment);
    // Compared to the fen. The copy below then takes the recomputed amounts, so everything stored
    // follows the adjustment as applied now.
    if (adjustment.settlement().roundedToFen() != payment.settlement.roundedToFen())
        throw UserError(QStringLiteral("结算金额与账单不符，请重新结账。"));
    Payment p = payment;
    p.adjustment = adjustment;
    p.settlement = adjustment.settlement();
    p.concession = adjustment.concession();
    // Only ordinary settlements have their payment checked here; credit and free bills collect no
    // money.
    if (kind == SettlementKind::Ordinary)
        checkPayment(p);

    Numbering numbers(m_db, m_clock);
    SettledBill s;
    s.kind = kind;
    s.payment = p;
    s.billNumber = numbers.nextBillNumber();
    // The time is read under the bill series' lock, which a shift handover also takes before it
    // reads its time and sums: a bill stamped before a handover is committed before it is summed.
    s.at = settlementTime();
    // The meal number follows the stamped date, and that stamp may be a second later than now.
    s.mealNumber = numbers.nextMealNumber(s.at.date());

    const bool ordinary = kind == SettlementKind::Ordinary;
    // The sitting the bill settles: its table's (a group's main table's) open-table record.
    const qint64 record = bill.records.value(bill.group ? bill.mainTable : bill.table);
    const QVariant zero = QVariant::fromValue(Decimal());
    // Every money column is rounded to the fen as it is bound.
    auto money = [](Decimal d) { return QVariant::fromValue(d.roundedToFen()); };
    // The card, stored-value, voucher and credit-card columns are filled only for an ordinary
    // joint payment and get zero otherwise. ssje gets cash less change only for ordinary bills.
    // js_xj holds the settlement in every case, and fpje holds the invoice amount except on free
    // bills.
    m_db.exec(QStringLiteral("insert into jzjl (jzid, ct_th, xfhj, jsfs, dzbl, xf_ml, js_xj, js_yhk, js_czk, js_djq, "
                             "ssje, gkmc, syy, fpje, jzsj, jzrq, js_xyk, sfhy, lch, ktid) values (:jzid, :ct_th, :xfhj, :jsfs, "
                             ":dzbl, :xf_ml, :js_xj, :js_yhk, :js_czk, :js_djq, :ssje, :gkmc, :syy, :fpje, :jzsj, :jzrq, "
                             ":js_xyk, :sfhy, :lch, :ktid)"),
              {{"jzid", s.billNumber},
               {"ct_th", bill.table},
               {"xfhj", money(p.settlement)},
               {"jsfs", storedForm(kind)},
               {"dzbl", QVariant::fromValue(adjustment.discountRate())},
               {"xf_ml", money(p.concession)},
               {"js_xj", money(p.settlement)},
               {"js_yhk", ordinary && p.joint ? money(p.bankCard) : zero},
               {"js_czk", ordinary && p.joint ? money(p.storedValue) : zero},
               {"js_djq", ordinary && p.joint ? money(p.voucher) : zero},
               {"ssje", ordinary ? money(p.cash - p.change()) : zero},
               {"gkmc", p.customerName.trimmed()},
               {"syy", m_session.op().name},
               {"fpje", kind != SettlementKind::Free && p.invoice ? money(p.invoiceAmount) : zero},
               {"jzsj", s.at},
               {"jzrq", s.at.date()},
               {"js_xyk", ordinary && p.joint ? money(p.creditCard) : zero},
               {"sfhy", p.member},
               {"lch", s.mealNumber},
               {"ktid", record ? QVariant(record) : QVariant(QMetaType(QMetaType::LongLong))}});

    // Read again here: the bill's own copy was read before the transaction.
    const QString waiter = waiterOf(bill).trimmed();
    // The number of the first employee, by ID, whose name matches the waiter.
    const QString waiterNumber =
        Rows::toText(m_db.scalar(QStringLiteral("select fwybh from ygxx where fwyxm = :xm order by ID asc"), {{"xm", waiter}}));
    // What the reports read of the menu goes with each line as it is now: the dish's name and
    // commission, the category's name. A later change to the menu never changes a past report.
    struct MenuFacts
    {
        QString name;
        bool commission = false;
        QVariant points;
    };
    QHash<QString, MenuFacts> dishes;
    QHash<QString, QString> categories;
    {
        // Codes are collected without duplicates. Each query runs only when there are codes, so no
        // statement with an empty IN list is sent.
        QStringList codes, categoryCodes;
        for (const OrderLine &l : bill.lines) {
            if (!codes.contains(l.dishCode))
                codes << l.dishCode;
            if (!categoryCodes.contains(l.category))
                categoryCodes << l.category;
        }
        Params params;
        const QString sql = QStringLiteral("select cd_bh, cd_mc, sftc, tcds from cdxm where cd_bh in ") + placeholderList(codes, params);
        if (!codes.isEmpty()) {
            Rows r = m_db.query(sql, params);
            while (r.next())
                dishes.insert(r.text(0), {r.text(1), r.toBool(2), QVariant::fromValue(r.decimal(3))});
        }
        Params byCode;
        const QString names = QStringLiteral("select cdfl_bh, cdfl_mc from cdfl where cdfl_bh in ") + placeholderList(categoryCodes, byCode);
        if (!categoryCodes.isEmpty())
            m_db.eachRow(names, byCode, [&categories](const Database::TextRow &r) { categories.insert(r.text(0), r.text(1)); });
    }
    // Every line's values, in the order of kLineColumns; then written in a few statements.
    QList<QVariantList> rows;
    rows.reserve(bill.lines.size() + 1);
    for (const OrderLine &l : bill.lines) {
        // A dish missing from cdxm gives empty facts: the line keeps its own name, earns no
        // commission and gets zero points.
        const MenuFacts menu = dishes.value(l.dishCode);
        QString name = menu.name;
        if (name.isEmpty())
            name = l.dishName; // a dish taken off the menu keeps its name on the bill
        // The stored amount is price times quantity for every line, gifts included. A free
        // settlement marks every line as a gift in sfzs.
        rows.append({s.billNumber, bill.table, s.at, waiterNumber, waiter, l.category, l.dishCode, name, l.unit,
                     QVariant::fromValue(l.price), QVariant::fromValue(l.quantity), QVariant::fromValue(l.price * l.quantity),
                     QVariant::fromValue(l.returned), l.returnReason, l.gift || kind == SettlementKind::Free, s.at.date(),
                     categories.value(l.category), menu.commission,
                     menu.points.isValid() ? menu.points : QVariant::fromValue(Decimal())});
    }
    // The minimum charge's top-up, an item and a category of its own: one yuan a unit, so the
    // reports sum it as one item whatever each bill added.
    if (bill.minimumTopUp > Decimal())
        rows.append({s.billNumber, bill.table, s.at, waiterNumber, waiter, Bill::minimumChargeCode(), Bill::minimumChargeCode(),
                     Bill::minimumChargeName(), QStringLiteral("元"), QVariant::fromValue(Decimal(1)),
                     QVariant::fromValue(bill.minimumTopUp), QVariant::fromValue(bill.minimumTopUp), QVariant::fromValue(Decimal()),
                     QString(), kind == SettlementKind::Free, s.at.date(), Bill::minimumChargeName(), false,
                     QVariant::fromValue(Decimal())});
    // The rows go in after the bill row, under the same bill number and time.
    insertLines(m_db, rows);

    if (part) {
        // A part hands the removal of its lines to SplitCheckout, passing the same changed
        // message, and the tables stay open.
        SplitCheckout::takePart(m_db, bill, changed);
        return s;
    }
    // Exactly the lines billed go, by their IDs; anything else on the tables stays.
    Params clear;
    // Every xdjl row of the tables goes; the billed lines in dcqrjl go by ID below.
    m_db.exec(QStringLiteral("delete from xdjl where ct_th in ") + placeholderList(tables, clear), clear);
    if (!bill.lines.isEmpty()) {
        Params ids;
        QStringList placeholders;
        for (const OrderLine &l : bill.lines) {
            // Placeholders are named id0, id1 and so on, one for each billed line.
            placeholders << QStringLiteral(":id%1").arg(ids.size());
            ids.append({QStringLiteral("id%1").arg(ids.size()), l.id});
        }
        const int deleted = m_db.exec(
            QStringLiteral("delete from dcqrjl where ID in (%1)").arg(placeholders.join(QStringLiteral(", "))), ids);
        // Fewer rows deleted than lines billed means a line vanished in the meantime, and the
        // settlement throws.
        if (deleted != bill.lines.size())
            throw UserError(changed);
    }
    return s;
}

SettledBill CheckoutService::settle(const Bill &bill, const Payment &payment)
{
    RightsStore(m_db).require(m_session.op().number, rights::Checkout);
    // The payment's shape is checked before the transaction; write checks it again against the
    // recomputed amounts.
    checkPayment(payment);
    return m_db.transaction([&] {
        // Taken before write locks any table, which is the order settlementTime's comment relies
        // on.
        Numbering(m_db, m_clock).lockBillSeriesFirst();
        SettledBill s = write(bill, payment, SettlementKind::Ordinary);
        const Payment &p = s.payment;
        if (!p.member)
            return s;
        const QString member = p.memberNumber.trimmed();
        Rows m = m_db.query(QStringLiteral("select sfjf, jfdb, hy_zt, hy_dqrq, hymm from hyzl where hy_bh = :hy_bh"),
                            {{"hy_bh", member}});
        // A member number that is not found still settles, unless stored value was to be taken
        // from that card.
        if (!m.first()) {
            if (p.joint && p.storedValue > Decimal())
                throw FieldError(QStringLiteral("储值卡结算金额不能大于实际储值金额，请重新录入。"), kStoredValue);
            return s;
        }
        // A card stopped or out of date pays nothing and earns nothing, as it stands now.
        const QString refusal = cardRefusal(m.text(2), m.date(3), s.at.date());
        // A refused card fails the whole settlement, not just the points.
        if (!refusal.isEmpty())
            throw FieldError(refusal, kMemberNumber);
        // The card's own password guards its stored value; compared here, never in the window.
        if (p.joint && p.storedValue > Decimal() && !m.text(4).isEmpty()
            && !password::verify(p.memberPassword, m.text(4)))
            throw FieldError(QStringLiteral("会员卡密码不正确，请重新录入。"), kStoredValue);
        // A member without an amount per point earns no points.
        const Decimal perPoint = m.decimal(1);
        Decimal points;
        // Points are earned only when sfjf is set, the amount per point is positive and the
        // settlement is positive.
        if (m.toBool(0) && perPoint > Decimal() && p.settlement > Decimal())
            points = Decimal::fromUnits(p.settlement.raw() / perPoint.raw());
        // coalesce lets a null total start from zero. The spend is added even when no points are
        // earned.
        m_db.exec(QStringLiteral("update hyzl set hy_dqjf = coalesce(hy_dqjf, 0) + :hy_dqjf, "
                                 "hy_xfzje = coalesce(hy_xfzje, 0) + :hy_xfzje where hy_bh = :hy_bh"),
                  {{"hy_dqjf", QVariant::fromValue(points)},
                   {"hy_xfzje", QVariant::fromValue(p.settlement.roundedToFen())},
                   {"hy_bh", member}});
        if (p.joint && p.storedValue > Decimal()) {
            // Taken only while the card holds it, also against another till charging it now.
            const int charged = m_db.exec(QStringLiteral("update hyzl set hy_kje = hy_kje - :hy_kje where hy_bh = :hy_bh and hy_kje >= :hy_kje"),
                                          {{"hy_kje", QVariant::fromValue(p.storedValue.roundedToFen())}, {"hy_bh", member}});
            // No row changed means the balance no longer covered the amount when it was charged.
            if (charged != 1)
                throw FieldError(QStringLiteral("储值卡结算金额不能大于实际储值金额，请重新录入。"), kStoredValue);
        }
        return s;
    });
}

void CheckoutService::checkCreditTexts(const QString &name, const QString &contact)
{
    // Both texts are checked against their gzjl columns before any transaction opens.
    schema::checkText(QStringLiteral("客户姓名"), name, QStringLiteral("gzjl"), QStringLiteral("gkmc"));
    schema::checkText(QStringLiteral("联系方式"), contact, QStringLiteral("gzjl"), QStringLiteral("lxdh"));
}

SettledBill CheckoutService::settleOnCredit(const Bill &bill, const Payment &payment, const QString &contact, bool contactGiven)
{
    RightsStore(m_db).require(m_session.op().number, rights::Checkout);
    if (!Switches(m_db).isOn(switches::Credit))
        throw UserError(QStringLiteral("收银结账时不允许挂账操作。"));
    const QString name = payment.customerName.trimmed();
    // The name is trimmed first, so a name of spaces alone is refused.
    if (name.isEmpty())
        throw FieldError(QStringLiteral("客户姓名不能为空。"), kCustomerName);
    // The contact is checked only when given; otherwise a fixed placeholder text is stored in its
    // place.
    checkCreditTexts(name, contactGiven ? contact : QString());
    if (payment.member)
        schema::checkText(QStringLiteral("会员编号"), payment.memberNumber.trimmed(), QStringLiteral("gzjl"), QStringLiteral("hybh"));
    return m_db.transaction([&] {
        Numbering(m_db, m_clock).lockBillSeriesFirst();
        SettledBill s = write(bill, payment, SettlementKind::Credit);
        // One rounded amount goes into both rows below.
        const Decimal amount = s.payment.settlement.roundedToFen();
        // The credit is recorded twice: in gzjl under the bill number, and in yshzb with a summary
        // that joins the name and, when given, the contact.
        m_db.exec(QStringLiteral("insert into gzjl (jzid, hybh, gkmc, lxdh, gzje, gzsj, syy) "
                                 "values (:jzid, :hybh, :gkmc, :lxdh, :gzje, :gzsj, :syy)"),
                  {{"jzid", s.billNumber},
                   {"hybh", payment.member ? payment.memberNumber.trimmed() : QStringLiteral("非会员")},
                   {"gkmc", name},
                   {"lxdh", contactGiven ? contact : QStringLiteral("无")},
                   {"gzje", QVariant::fromValue(amount)},
                   {"gzsj", s.at},
                   {"syy", m_session.op().name}});
        m_db.exec(QStringLiteral("insert into yshzb (fsrq, khmc, xsdh, zje, zy, jbr, czr) "
                                 "values (:fsrq, :khmc, :xsdh, :zje, :zy, :jbr, :czr)"),
                  {{"fsrq", s.at.date()},
                   {"khmc", name},
                   {"xsdh", s.billNumber},
                   {"zje", QVariant::fromValue(amount)},
                   {"zy", QStringLiteral("挂账") + name + (contactGiven ? contact : QString())},
                   {"jbr", m_session.op().number},
                   {"czr", m_session.op().name}});
        return s;
    });
}

SettledBill CheckoutService::settleFree(const Bill &bill, const Payment &payment, const Approval &approval)
{
    RightsStore store(m_db);
    // The cashier's own right is checked before the transaction; the approver's right is checked
    // inside it.
    store.require(m_session.op().number, rights::Checkout);
    if (!Switches(m_db).isOn(switches::FreeSettlement))
        throw UserError(QStringLiteral("收银结账时不允许免单操作。"));
    return m_db.transaction([&] {
        Numbering(m_db, m_clock).lockBillSeriesFirst();
        // The approver's right as it stands now.
        store.require(approval.approver().number, rights::FreeOfCharge);
        // A free bill goes through no payment check. write stores no cash for it and marks every
        // line as a gift.
        return write(bill, payment, SettlementKind::Free);
    });
}

} // namespace cy
