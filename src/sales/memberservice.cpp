/*
 * Keeps the member cards in hyzl and the records of money and points that move on them. Reads come
 * two ways: a single card through Rows and readMember, the full list through eachRow text rows and
 * the byte readers below, which skip the generic conversion. Writes run inside m_db.transaction
 * and use conditional updates, so a checkout or another till acting at the same moment cannot push
 * a stored value or a point balance below zero, or overwrite it. Top-ups and refunds post to
 * CashLedger and add a row to hycz. Exchanges add a row to hyjfdh. The caption lists, formatters
 * and export need no session.
 */
#include "memberservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/inputrange.h"
#include "core/numbering.h"
#include "core/password.h"
#include "core/pinyin.h"
#include "core/rights.h"
#include "core/wholefen.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"
#include "core/spreadsheet.h"

namespace cy {

namespace {

// The refusal for a card that matches no member, used by save, the top-up and refund, and the
// points exchange.
const QString kUnknownMember = QStringLiteral("没有该会员，请重新录入。");

// The fields of the member window that a refusal names.
const QString kCard = QStringLiteral("card");
const QString kTopUpCard = QStringLiteral("topUpCard");
const QString kPaid = QStringLiteral("paid");
const QString kCredited = QStringLiteral("credited");
const QString kExchange = QStringLiteral("exchange");

// The positions here are the indexes that readMember and memberFromTexts read by, so a column
// added or moved must change both readers too.
const char *const kMemberColumns =
    "ID, hy_xh, hy_bh, hy_xm, hy_jp, hy_xb, hy_sr, hy_dh, hy_hydj, hy_dqjf, hy_djrq, hy_dqrq, hy_zt, hy_xfzje, "
    "hy_kje, hy_klx, hy_nm, hy_bz, hymm, sfjf, jfdb, hy_ljsc, zk";

// Reads the current row of a positioned result. pointsLoaded keeps the points as read, so that
// save applies only the change made on the form. Only whether a password hash is stored is kept,
// never the hash itself.
MemberRecord readMember(const Rows &r)
{
    MemberRecord m;
    m.id = r.toInt64(QStringLiteral("ID"));
    m.serial = r.text(1);
    m.cardNumber = r.text(2);
    m.name = r.text(3);
    m.initials = r.text(4);
    m.sex = r.text(5);
    m.birthday = r.date(6);
    m.phone = r.text(7);
    m.level = r.text(8);
    m.points = r.decimal(9);
    m.pointsLoaded = m.points;
    m.registered = r.date(10);
    m.validUntil = r.date(11);
    m.status = r.text(12);
    m.consumption = r.decimal(13);
    m.storedValue = r.decimal(14);
    m.cardType = r.text(15);
    m.innerCode = r.text(16);
    m.remark = r.text(17);
    m.hasPassword = !r.text(18).isEmpty();
    m.autoPoints = r.toBool(19);
    m.perPoint = r.decimal(20);
    m.paidIn = r.decimal(21);
    m.discount = r.toBool(22);
    return m;
}

// An invalid date gives empty text. A four-digit year is written digit by digit; for example month
// 3 becomes "03" through its tens and ones. Years outside 1000 to 9999 go through QDate::toString
// instead.
QString dateText(const QDate &d)
{
    if (!d.isValid())
        return QString();
    const int y = d.year(), m = d.month(), day = d.day();
    if (y < 1000 || y > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    const char text[10] = {char('0' + y / 1000),     char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10), '-',
                           char('0' + m / 10),       char('0' + m % 10),       '-',                      char('0' + day / 10),
                           char('0' + day % 10)};
    return QString::fromLatin1(text, 10);
}

// Readers of the texts a large list gets from the engine without the generic row conversion:
// dates as "yyyy-MM-dd…", amounts as the stored integer of ten-thousandths.
QDate textDate(QByteArrayView b)
{
    // A non-digit counts as -1000, to pull the sum it lands in down so the "> 0" test below turns
    // it away; a month or day outside the calendar still gives an invalid QDate.
    const auto digit = [&b](int i) { return b[i] >= '0' && b[i] <= '9' ? b[i] - '0' : -1000; };
    // Fewer than ten bytes, or no dashes at positions 4 and 7, gives an invalid date. Longer text
    // such as a stored time is read by its first ten bytes only.
    if (b.size() < 10 || b[4] != '-' || b[7] != '-')
        return QDate();
    const int y = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
    const int m = digit(5) * 10 + digit(6);
    const int d = digit(8) * 10 + digit(9);
    return y > 0 && m > 0 && d > 0 ? QDate(y, m, d) : QDate();
}

// A text that reads as a whole number is taken as the raw stored integer through Decimal::fromRaw.
// Any other text, for example one with a decimal point, goes through the generic row conversion.
Decimal textDecimal(const QString &s)
{
    bool ok = false;
    const qint64 raw = s.toLongLong(&ok);
    return ok ? Decimal::fromRaw(raw) : Rows::toDecimal(QVariant(s));
}

// "0.00" text of a stored amount, straight from the engine's bytes: the lists format hundreds of
// thousands of them.
QString textMoney(QByteArrayView bytes)
{
    qint64 raw = 0;
    bool neg = false;
    qsizetype i = 0;
    if (!bytes.isEmpty() && bytes[0] == '-') {
        neg = true;
        i = 1;
    }
    // Empty bytes show "0.00". A lone "-" or more than 19 bytes take the general path.
    if (i == bytes.size() || bytes.size() > 19)
        return bytes.isEmpty() ? QStringLiteral("0.00") : textDecimal(QString::fromUtf8(bytes)).toString(2);
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c < '0' || c > '9')
            return textDecimal(QString::fromUtf8(bytes)).toString(2);
        raw = raw * 10 + (c - '0');
    }
    // raw is in ten-thousandths, so adding 50 and dividing by 100 rounds to hundredths. For
    // example raw 123456 gives fen 1235, which prints as "12.35".
    const qint64 fen = (raw + 50) / 100; // half away from zero, on the magnitude
    char buf[32];
    int n = 0;
    char digits[24];
    int d = 0;
    qint64 whole = fen / 100;
    do {
        digits[d++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    // The sign is written only when something is left after rounding, so bytes "-49" print "0.00"
    // while "-50" print "-0.01".
    if (neg && fen != 0)
        buf[n++] = '-';
    while (d > 0)
        buf[n++] = digits[--d];
    buf[n++] = '.';
    buf[n++] = char('0' + (fen % 100) / 10);
    buf[n++] = char('0' + fen % 10);
    return QString::fromLatin1(buf, n);
}

// The date of a stored date or time, as "yyyy-MM-dd".
QString textDay(QByteArrayView bytes)
{
    // Keeps at most the first ten bytes, so a stored date and time shows just its day; shorter
    // text is passed whole.
    return QString::fromLatin1(bytes.first(qMin<qsizetype>(bytes.size(), 10)));
}

// The same field mapping as readMember, over the text row the large list hands each row as. Dates
// and amounts go through the fast byte readers, and flags go through Rows::toBool applied to their
// text.
MemberRecord memberFromTexts(const Database::TextRow &r)
{
    MemberRecord m;
    m.id = r.text(0).toLongLong();
    m.serial = r.text(1);
    m.cardNumber = r.text(2);
    m.name = r.text(3);
    m.initials = r.text(4);
    m.sex = r.text(5);
    m.birthday = textDate(r.bytes(6));
    m.phone = r.text(7);
    m.level = r.text(8);
    m.points = textDecimal(r.text(9));
    m.pointsLoaded = m.points;
    m.registered = textDate(r.bytes(10));
    m.validUntil = textDate(r.bytes(11));
    m.status = r.text(12);
    m.consumption = textDecimal(r.text(13));
    m.storedValue = textDecimal(r.text(14));
    m.cardType = r.text(15);
    m.innerCode = r.text(16);
    m.remark = r.text(17);
    m.hasPassword = !r.text(18).isEmpty();
    m.autoPoints = Rows::toBool(QVariant(r.text(19)));
    m.perPoint = textDecimal(r.text(20));
    m.paidIn = textDecimal(r.text(21));
    m.discount = Rows::toBool(QVariant(r.text(22)));
    return m;
}

// Binds a typed null instead of empty text, so an empty card number is stored as null.
QVariant nullIfEmpty(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// An invalid date is bound as a typed null date, so the column stays empty.
QVariant dateOrNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The two amounts of a top-up or refund, checked: paid >= 0, credited > 0.
std::pair<Decimal, Decimal> amounts(const TopUpRequest &q)
{
    // Blanks are reported first, one field at a time. Then paid is parsed: zero is accepted but a
    // negative amount is not. Then credited, which must be above zero. Then both ranges, and last,
    // that each has no fraction of a fen; "10.005" fails on that fen rule. Each refusal names the
    // field to correct.
    if (q.paid.trimmed().isEmpty())
        throw FieldError(QStringLiteral("充值金额不能为空。"), kPaid);
    if (q.credited.trimmed().isEmpty())
        throw FieldError(QStringLiteral("相当于储值不能为空。"), kCredited);
    const std::optional<Decimal> paid = Decimal::parse(q.paid);
    if (!paid || paid->isNegative())
        throw FieldError(QStringLiteral("充值金额不正确，请重新录入。"), kPaid);
    if (!isWholeFen(*paid))
        throw FieldError(fractionOfFen(), kPaid);
    const std::optional<Decimal> credited = Decimal::parse(q.credited);
    if (!credited || *credited <= Decimal())
        throw FieldError(QStringLiteral("相当于储值不正确，请重新录入。"), kCredited);
    if (const QString e = InputRange::amountError(QStringLiteral("充值金额"), *paid); !e.isEmpty())
        throw FieldError(e, kPaid);
    if (const QString e = InputRange::amountError(QStringLiteral("相当于储值"), *credited); !e.isEmpty())
        throw FieldError(e, kCredited);
    if (!isWholeFen(*credited))
        throw FieldError(fractionOfFen(), kCredited);
    return {*paid, *credited};
}

// The texts of a member as the page names its fields: each must fit its column.
void checkMemberTexts(const MemberRecord &m)
{
    // The entries hold references to m's strings, so the table lives only as long as m. Only the
    // card and the name carry a field for the window to focus.
    const struct
    {
        const char *caption;
        const QString &value;
        const char *column;
        const char *field; // the member page's field to correct, when the window focuses one
    } texts[] = {
        {"会员卡号", m.cardNumber, "hy_bh", "card"}, {"姓名", m.name, "hy_xm", "name"},
        {"简拼", m.initials, "hy_jp", nullptr},      {"性别", m.sex, "hy_xb", nullptr},
        {"电话", m.phone, "hy_dh", nullptr},         {"会员等级", m.level, "hy_hydj", nullptr},
        {"会员状态", m.status, "hy_zt", nullptr},    {"卡类型", m.cardType, "hy_klx", nullptr},
        {"卡内码", m.innerCode, "hy_nm", nullptr},   {"备注", m.remark, "hy_bz", nullptr},
        {"会员序号", m.serial, "hy_xh", nullptr},
    };
    for (const auto &t : texts) {
        const auto check = [&] {
            schema::checkText(QString::fromUtf8(t.caption), t.value, QStringLiteral("hyzl"), QString::fromLatin1(t.column));
        };
        // inField lets the refusal name that page field. The others throw plain.
        if (t.field)
            inField(QString::fromLatin1(t.field), check);
        else
            check();
    }
    // The column keeps the password's hash; what may be typed is as long as any other field.
    if (m.password.toUcs4().size() > 50)
        throw UserError(QStringLiteral("卡密码太长，最多 50 个字。"));
}

} // namespace

void MemberService::requireRight() const
{
    // Every program needs a logged-in operator. Only the back office also checks that operator's
    // member right.
    m_session.requireOperator();
    if (m_session.program() == Program::BackOffice)
        RightsStore(m_db).require(m_session.op().number, rights::Members);
}

QString MemberService::op() const
{
    return m_session.op().number;
}

QString MemberService::opName() const
{
    return m_session.op().name;
}

QString MemberService::initials(const QString &name)
{
    // Initials are taken from the trimmed name.
    return pinyin::shortName(name.trimmed());
}

QList<MemberRecord> MemberService::list()
{
    requireRight();
    QList<MemberRecord> out;
    // Streams the rows as text, ordered by ID, without building a Rows result for the whole table.
    m_db.eachRow(QStringLiteral("select %1 from hyzl order by ID").arg(QLatin1String(kMemberColumns)), {},
                 [&out](const Database::TextRow &r) { out.append(memberFromTexts(r)); });
    return out;
}

std::optional<MemberRecord> MemberService::find(const QString &cardNumber)
{
    requireRight();
    const QString card = cardNumber.trimmed();
    // A blank card returns nothing without a query. Otherwise the card is matched exactly after
    // trimming.
    if (card.isEmpty())
        return std::nullopt;
    Rows r = m_db.query(QStringLiteral("select %1 from hyzl where hy_bh = :bh").arg(QLatin1String(kMemberColumns)),
                        {{"bh", card}});
    if (!r.first())
        return std::nullopt;
    return readMember(r);
}

MemberRecord MemberService::save(MemberRecord m)
{
    requireRight();
    m.cardNumber = m.cardNumber.trimmed();
    m.name = m.name.trimmed();
    if (m.name.isEmpty())
        throw FieldError(QStringLiteral("会员姓名不能为空。"), QStringLiteral("name"));
    // The back office keeps an empty ratio empty; otherwise 0 or empty becomes 1.
    const bool keepBlank = m_session.program() == Program::BackOffice && m.perPointBlank;
    // A zero ratio becomes 1, unless the back office keeps it blank; then jfdb is written as null.
    if (m.perPoint.isZero() && !keepBlank)
        m.perPoint = Decimal(1);
    // Every save, insert or update, writes today as the registration date.
    m.registered = m_clock.today();
    checkMemberTexts(m);
    if (const QString e = InputRange::amountError(QStringLiteral("当前积分"), m.points); !e.isEmpty())
        throw FieldError(e, QStringLiteral("points"));
    if (const QString e = InputRange::amountError(QStringLiteral("兑比"), m.perPoint); !e.isEmpty())
        throw UserError(e);
    const QString duplicate = QStringLiteral("会员卡号不能重复，请重新录入。");
    // The slow hash is made once, before the transaction, which may run more than once.
    const QString storedPassword =
        m.passwordChanged && !m.password.isEmpty() ? password::hash(m.password) : QString();
    try {
        return m_db.transaction([&] {
            MemberRecord s = m;
            if (!s.cardNumber.isEmpty()) {
                // Counts cards held by other members only, so re-saving a member with its own card
                // passes.
                const qint64 others = Rows::toInt64(m_db.scalar(
                    QStringLiteral("select count(*) from hyzl where hy_bh = :bh and ID <> :id"), {{"bh", s.cardNumber}, {"id", s.id}}));
                if (others > 0)
                    throw FieldError(duplicate, kCard);
            }
            // A blank serial is given the next member serial inside the transaction.
            if (s.serial.trimmed().isEmpty())
                s.serial = Numbering(m_db, m_clock).nextMemberSerial();
            Params p{{"xh", s.serial},
                     {"bh", nullIfEmpty(s.cardNumber)},
                     {"xm", s.name},
                     {"jp", s.initials},
                     {"xb", s.sex},
                     {"sr", dateOrNull(s.birthday)},
                     {"dh", s.phone},
                     {"hydj", s.level},
                     {"djrq", s.registered},
                     {"dqrq", dateOrNull(s.validUntil)},
                     {"zt", s.status},
                     {"klx", s.cardType},
                     {"nm", s.innerCode},
                     {"bz", s.remark},
                     {"mm", storedPassword},
                     {"sfjf", s.autoPoints},
                     {"jfdb", keepBlank ? QVariant() : QVariant::fromValue(s.perPoint)},
                     {"zk", s.discount}};
            if (s.id == 0) {
                // A new member starts with the points on the form; consumption, stored value and
                // total paid in start at 0.
                p.append({"dqjf", QVariant::fromValue(s.points)});
                s.id = m_db.insert(QStringLiteral(
                                       "insert into hyzl (hy_xh, hy_bh, hy_xm, hy_jp, hy_xb, hy_sr, hy_dh, hy_hydj, hy_dqjf, "
                                       "hy_djrq, hy_dqrq, hy_zt, hy_xfzje, hy_kje, hy_klx, hy_nm, hy_bz, hymm, sfjf, jfdb, "
                                       "hy_ljsc, zk) values (:xh, :bh, :xm, :jp, :xb, :sr, :dh, :hydj, :dqjf, :djrq, :dqrq, "
                                       ":zt, 0, 0, :klx, :nm, :bz, :mm, :sfjf, :jfdb, 0, :zk)"),
                                   p);
            } else {
                // Points earned at checkout since the form was read are kept: only the change made
                // on the form is applied.
                p.append({"djf", QVariant::fromValue(s.points - s.pointsLoaded)});
                p.append({"id", s.id});
                p.append({"keepmm", !m.passwordChanged});
                const int changed = m_db.exec(
                    QStringLiteral("update hyzl set hy_xh = :xh, hy_bh = :bh, hy_xm = :xm, hy_jp = :jp, hy_xb = :xb, "
                                   "hy_sr = :sr, hy_dh = :dh, hy_hydj = :hydj, hy_dqjf = coalesce(hy_dqjf, 0) + :djf, "
                                   "hy_djrq = :djrq, hy_dqrq = :dqrq, hy_zt = :zt, hy_klx = :klx, hy_nm = :nm, hy_bz = :bz, "
                                   "hymm = case when :keepmm then hymm else :mm end, sfjf = :sfjf, jfdb = :jfdb, zk = :zk where ID = :id"),
                    p);
                // No row changed, because the member was deleted after the form read it.
                if (changed != 1)
                    throw FieldError(kUnknownMember, kCard);
            }
            // Re-read, so the caller gets the stored row: its ID, serial and points after the
            // change.
            Rows r = m_db.query(QStringLiteral("select %1 from hyzl where ID = :id").arg(QLatin1String(kMemberColumns)),
                                {{"id", s.id}});
            r.first();
            return readMember(r);
        });
    } catch (const DbError &e) {
        // Another till saved the same card number at the same moment: the unique index refused it.
        if (e.isUniqueViolation() && !m.cardNumber.isEmpty()
            && Rows::toInt64(m_db.scalar(QStringLiteral("select count(*) from hyzl where hy_bh = :bh and ID <> :id"),
                                         {{"bh", m.cardNumber}, {"id", m.id}}))
                > 0)
            throw FieldError(duplicate, kCard);
        // Any other failure, or a unique refusal with no other holder of the card found, goes on
        // as it came.
        throw;
    }
}

void MemberService::remove(qint64 id)
{
    requireRight();
    m_db.transaction([&] {
        // Only while the card holds nothing: a top-up at this moment keeps the member.
        const int deleted = m_db.exec(QStringLiteral("delete from hyzl where ID = :id and coalesce(hy_kje, 0) = 0"), {{"id", id}});
        if (deleted == 0
            && Rows::toInt64(m_db.scalar(QStringLiteral("select count(*) from hyzl where ID = :id"), {{"id", id}})) > 0)
            throw UserError(QStringLiteral("该会员卡内还有储值，不能删除。"));
    });
}

void MemberService::checkAmounts(const TopUpRequest &request)
{
    // Runs the same checks as a top-up or refund without writing anything, for the window to check
    // the amounts first.
    amounts(request);
}

TopUpResult MemberService::topUp(const TopUpRequest &q)
{
    requireRight();
    const auto [paid, credited] = amounts(q);
    schema::checkText(QStringLiteral("备注"), q.remark, QStringLiteral("hycz"), QStringLiteral("bz"));
    const QString card = q.cardNumber.trimmed();
    // Any settlement that is not cash has to name a bank account.
    if (!q.settlement.cash && q.settlement.account.trimmed().isEmpty())
        throw UserError(QStringLiteral("请选择银行账户。"));
    return m_db.transaction([&] {
        CashLedger ledger(m_db, m_clock);
        // The ledger's lock is taken before the member row is touched.
        ledger.lock();
        // The card gets the credited amount and the total paid in gets the paid amount. For
        // example, paid 100 and credited 120 add 120 to hy_kje, 100 to hy_ljsc, and 100 to the
        // ledger.
        const int changed = m_db.exec(QStringLiteral("update hyzl set hy_kje = coalesce(hy_kje, 0) + :c, "
                                                     "hy_ljsc = coalesce(hy_ljsc, 0) + :p where hy_bh = :bh"),
                                      {{"c", QVariant::fromValue(credited)}, {"p", QVariant::fromValue(paid)}, {"bh", card}});
        // A blank card, or one not matching exactly one row, is an unknown member.
        if (card.isEmpty() || changed != 1)
            throw FieldError(kUnknownMember, kTopUpCard);
        // The name and the balance are read after the update, so the result and the journal show
        // the balance with this top-up in it.
        Rows r = m_db.query(QStringLiteral("select hy_xm, hy_kje from hyzl where hy_bh = :bh"), {{"bh", card}});
        r.first();
        TopUpResult result{r.text(0), r.decimal(1)};
        ledger.post(q.settlement, CashLedger::Direction::In, paid, op(), QStringLiteral("会员储值 ") + result.name,
                    QStringLiteral("9"), QStringLiteral("会员储值") + result.name, op());
        // The journal row records the credited amount and the balance that followed it.
        m_db.exec(QStringLiteral("insert into hycz (hy_bh, hy_xm, hy_czrq, hy_bccz, hy_czye, jbr, bz) "
                                 "values (:a, :b, :c, :d, :e, :f, :g)"),
                  {{"a", card},
                   {"b", result.name},
                   {"c", m_clock.today()},
                   {"d", QVariant::fromValue(credited)},
                   {"e", QVariant::fromValue(result.balance)},
                   {"f", opName()},
                   {"g", q.remark}});
        return result;
    });
}

TopUpResult MemberService::refund(const TopUpRequest &q)
{
    requireRight();
    const auto [paid, credited] = amounts(q);
    schema::checkText(QStringLiteral("备注"), q.remark, QStringLiteral("hycz"), QStringLiteral("bz"));
    const QString card = q.cardNumber.trimmed();
    if (!q.settlement.cash && q.settlement.account.trimmed().isEmpty())
        throw UserError(QStringLiteral("请选择银行账户。"));
    return m_db.transaction([&] {
        CashLedger ledger(m_db, m_clock);
        ledger.lock();
        // Taken off only while the card holds it, also against a checkout charging it now.
        const int changed = m_db.exec(
            QStringLiteral("update hyzl set hy_kje = hy_kje - :c, "
                           "hy_ljsc = case when coalesce(hy_ljsc, 0) > :p then hy_ljsc - :p else 0 end "
                           "where hy_bh = :bh and hy_kje >= :c"),
            {{"c", QVariant::fromValue(credited)}, {"p", QVariant::fromValue(paid)}, {"bh", card}});
        // Looks the card up again to tell an unknown card from a balance that is too small.
        if (changed != 1) {
            const bool known = !card.isEmpty()
                && Rows::toInt64(m_db.scalar(QStringLiteral("select count(*) from hyzl where hy_bh = :bh"), {{"bh", card}})) > 0;
            if (!known)
                throw FieldError(kUnknownMember, kTopUpCard);
            throw FieldError(QStringLiteral("退还金额不能大于储值余额。"), kCredited);
        }
        Rows r = m_db.query(QStringLiteral("select hy_xm, hy_kje from hyzl where hy_bh = :bh"), {{"bh", card}});
        r.first();
        TopUpResult result{r.text(0), r.decimal(1)};
        const QString summary = QStringLiteral("会员充值退还 ") + card + QLatin1Char(' ') + paid.toString(2);
        // Money goes out for the paid amount. The summary names the card and that amount to two
        // decimals.
        ledger.post(q.settlement, CashLedger::Direction::Out, paid, op(), summary, QStringLiteral("10"), summary, op());
        m_db.exec(QStringLiteral("insert into hycz (hy_bh, hy_xm, hy_czrq, hy_bccz, hy_czye, jbr, bz) "
                                 "values (:a, :b, :c, :d, :e, :f, :g)"),
                  {{"a", card},
                   {"b", result.name},
                   {"c", m_clock.today()},
                   {"d", QVariant::fromValue(-credited)},
                   {"e", QVariant::fromValue(result.balance)},
                   {"f", opName()},
                   {"g", q.remark}});
        return result;
    });
}

Decimal MemberService::exchangePoints(const QString &cardNumber, const QString &pointsText, const QString &remark)
{
    requireRight();
    const QString card = cardNumber.trimmed();
    if (card.isEmpty())
        throw UserError(kUnknownMember);
    if (pointsText.trimmed().isEmpty())
        throw FieldError(QStringLiteral("兑换积分不能为空。"), kExchange);
    const std::optional<Decimal> points = Decimal::parse(pointsText);
    // Only a positive number of points can be exchanged.
    if (!points || *points <= Decimal())
        throw FieldError(QStringLiteral("兑换积分不正确，请重新录入。"), kExchange);
    if (const QString e = InputRange::amountError(QStringLiteral("兑换积分"), *points); !e.isEmpty())
        throw FieldError(e, kExchange);
    schema::checkText(QStringLiteral("备注"), remark, QStringLiteral("hyjfdh"), QStringLiteral("bz"));
    return m_db.transaction([&] {
        // Points come off only while the member has at least that many; null points fail the
        // condition too.
        const int changed = m_db.exec(QStringLiteral("update hyzl set hy_dqjf = hy_dqjf - :n where hy_bh = :bh and hy_dqjf >= :n"),
                                      {{"n", QVariant::fromValue(*points)}, {"bh", card}});
        // Read after the update: no row means the card is unknown, while a row with no change
        // means too few points, so the order of these checks matters.
        Rows r = m_db.query(QStringLiteral("select hy_xm, hy_dqjf from hyzl where hy_bh = :bh"), {{"bh", card}});
        if (!r.first())
            throw UserError(kUnknownMember);
        if (changed != 1)
            throw FieldError(QStringLiteral("兑换积分不能大于会员积分。"), kExchange);
        m_db.exec(QStringLiteral("insert into hyjfdh (dhrq, kh, hymc, dhjf, czy, bz) values (:a, :b, :c, :d, :e, :f)"),
                  {{"a", m_clock.today()},
                   {"b", card},
                   {"c", r.text(0)},
                   {"d", QVariant::fromValue(*points)},
                   {"e", opName()},
                   {"f", remark}});
        // The points left after the exchange.
        return r.decimal(1);
    });
}

QStringList MemberService::bankAccounts()
{
    requireRight();
    return CashLedger(m_db, m_clock).bankAccounts();
}

QStringList MemberService::topUpColumns()
{
    // Captions in the order of the seven cells each row of topUps carries.
    return {QStringLiteral("会员编号"), QStringLiteral("会员姓名"), QStringLiteral("储值日期"), QStringLiteral("本次储值"),
            QStringLiteral("储值余额"), QStringLiteral("经办人"),   QStringLiteral("备注")};
}

QList<QStringList> MemberService::topUps()
{
    requireRight();
    QList<QStringList> out;
    m_db.eachRow(QStringLiteral("select hy_bh, hy_xm, hy_czrq, hy_bccz, hy_czye, jbr, bz from hycz order by ID"), {},
                 [&out](const Database::TextRow &r) {
                     // The date cell shows only its day. Both amounts are formatted straight from
                     // the engine's bytes.
                     out.append({r.text(0), r.text(1), textDay(r.bytes(2)), textMoney(r.bytes(3)), textMoney(r.bytes(4)), r.text(5),
                                 r.text(6)});
                 });
    return out;
}

QStringList MemberService::memberBillColumns()
{
    return {QStringLiteral("顾客名称"), QStringLiteral("台号"),     QStringLiteral("结账日期"),   QStringLiteral("结算方式"),
            QStringLiteral("消费合计"), QStringLiteral("结算金额"), QStringLiteral("实收现金"),   QStringLiteral("储值消费"),
            QStringLiteral("代金卷消费"), QStringLiteral("银行卡消费"), QStringLiteral("信用卡消费"), QStringLiteral("收银员")};
}

QString MemberService::settlementName(const QString &jsfs)
{
    // Codes 0, 1 and 2 get their names. Any other code is shown as it stands, trimmed.
    const QString code = jsfs.trimmed();
    if (code == QLatin1String("0"))
        return QStringLiteral("结账");
    if (code == QLatin1String("1"))
        return QStringLiteral("挂账");
    if (code == QLatin1String("2"))
        return QStringLiteral("免单");
    return code;
}

QList<QStringList> MemberService::memberBills()
{
    requireRight();
    // The condition is written as the members' index is (not bound), so that both engines read
    // the members' bills from it instead of the whole bill history.
    QList<QStringList> out;
    m_db.eachRow(QStringLiteral("select gkmc, ct_th, jzrq, jsfs, xfhj, js_xj, ssje, js_czk, js_djq, js_yhk, js_xyk, syy "
                                "from jzjl where sfhy = true order by ID"),
                 {}, [&out](const Database::TextRow &r) {
                     QStringList row;
                     row.reserve(12);
                     // Four texts, then seven amounts (columns 4 to 10), then the cashier: twelve
                     // cells, in the order of memberBillColumns.
                     row << r.text(0) << r.text(1) << textDay(r.bytes(2)) << settlementName(r.text(3));
                     for (int c = 4; c <= 10; ++c)
                         row << textMoney(r.bytes(c));
                     row << r.text(11);
                     out.append(std::move(row));
                 });
    return out;
}

QStringList MemberService::memberColumns()
{
    // Fifteen captions, in the order memberTexts fills them.
    return {QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("姓名简拼"), QStringLiteral("性别"),
            QStringLiteral("生日"),     QStringLiteral("电话"),     QStringLiteral("会员等级"), QStringLiteral("当前积分"),
            QStringLiteral("登记日期"), QStringLiteral("会员状态"), QStringLiteral("累计消费"), QStringLiteral("卡类型"),
            QStringLiteral("卡内金额"), QStringLiteral("备注"),     QStringLiteral("有效期")};
}

QStringList MemberService::memberTexts(const MemberRecord &m)
{
    // Points are shown as plain text, the two money amounts with two decimals, and invalid dates
    // as empty text.
    return {m.cardNumber, m.name,         m.initials,          m.sex,         dateText(m.birthday),
            m.phone,      m.level,        m.points.toPlainString(), dateText(m.registered), m.status,
            m.consumption.toString(2), m.cardType, m.storedValue.toString(2), m.remark, dateText(m.validUntil)};
}

bool MemberService::matches(const QStringList &row, const QString &keyword)
{
    // An empty keyword keeps every row; otherwise a row is kept if any cell contains the keyword,
    // ignoring case.
    if (keyword.isEmpty())
        return true;
    for (const QString &text : row)
        if (text.contains(keyword, Qt::CaseInsensitive))
            return true;
    return false;
}

QString MemberService::exportFileName(const QString &chosen)
{
    // A chosen ".xls" becomes ".xlsx", and a name with another ending gets ".xlsx" appended, so
    // "a.txt" becomes "a.txt.xlsx".
    if (chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    if (chosen.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return chosen + QLatin1Char('x');
    return chosen + QStringLiteral(".xlsx");
}

void MemberService::exportMembers(const QString &path, const QList<MemberRecord> &members)
{
    QList<QVariantList> rows;
    rows.reserve(members.size());
    for (const MemberRecord &m : members) {
        const QStringList t = memberTexts(m);
        QVariantList row;
        for (const QString &s : t)
            row << s;
        // The amounts as numbers, so that the sheet can add them up.
        row[7] = QVariant::fromValue(m.points);
        row[10] = QVariant::fromValue(m.consumption);
        row[12] = QVariant::fromValue(m.storedValue);
        rows.append(row);
    }
    spreadsheet::write(path, QStringLiteral("会员资料"), memberColumns(), rows);
}

} // namespace cy
