#include "handoverservice.h"

#include "core/cashledger.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/inputrange.h"
#include "core/numbering.h"
#include "core/operatorservice.h"
#include "core/schema.h"
#include "core/wholefen.h"

namespace cy {

namespace {

// Where a shift starts: midnight for a cashier without any earlier handover, else the later of
// his last take-over and his last summary's end. A shift holds its start and ends before the
// handover's time (start ≤ time < end), so the next shift, starting there, neither overlaps it
// nor leaves a gap.
struct ShiftStart
{
    QDateTime at;
};

ShiftStart startOf(Database &db, const QString &name, const QDate &today)
{
    Rows r = db.query(QStringLiteral("select (select max(jbsj) from jbjl where jiebr = :n) as tookover, "
                                     "(select max(jzsj) from jbbb where syy = :n) as summed"),
                      {{"n", name}});
    QDateTime latest;
    if (r.first()) {
        const QDateTime tookOver = r.dateTime(0);
        const QDateTime summed = r.dateTime(1);
        latest = tookOver;
        if (summed.isValid() && (!latest.isValid() || summed > latest))
            latest = summed;
    }
    if (latest.isValid())
        return {latest};
    return {QDateTime(today, QTime(0, 0))};
}

struct Summed
{
    ShiftSums sums;
    QDateTime latest; // the time of the latest bill summed; invalid when there was none
};

// The cashier's bills after the shift start. No upper bound: under the bill series' lock every
// bill of his that is committed belongs to the shift being handed over.
Summed sumsOf(Database &db, const QString &name, const ShiftStart &from)
{
    // One statement over the cashier's bills of the range, read from the (syy, jzsj) index. The
    // columns hold exact ten-thousandths, so the engine's integer sums are exact.
    const QString sql = QStringLiteral(
        "select count(*), sum(xfhj), sum(xf_ml), sum(js_xj), sum(fpje), "
        "sum(case when jsfs = '1' then js_xj else 0 end), "
        "sum(case when jsfs = '2' then js_xj else 0 end), "
        "sum(case when jsfs = '0' then js_yhk else 0 end), "
        "sum(case when jsfs = '0' then js_czk else 0 end), "
        "sum(case when jsfs = '0' then js_djq else 0 end), "
        "sum(case when jsfs = '0' then js_xyk else 0 end), "
        "sum(case when jsfs = '0' then ssje else 0 end), max(jzsj) "
        "from jzjl where syy = :syy and jzsj >= :a");
    Rows r = db.query(sql, {{"syy", name}, {"a", from.at}});
    Summed out;
    if (!r.first())
        return out;
    ShiftSums &s = out.sums;
    s.bills = r.toInt(0);
    s.xfhj = r.decimal(1);
    s.mlhj = r.decimal(2);
    s.jsje = r.decimal(3);
    s.fpje = r.decimal(4);
    s.gzje = r.decimal(5);
    s.mdje = r.decimal(6);
    s.jsyhk = r.decimal(7);
    s.jsczk = r.decimal(8);
    s.jsdjq = r.decimal(9);
    s.jsxyk = r.decimal(10);
    s.ssje = r.decimal(11);
    out.latest = r.dateTime(12);

    // A bill paid in shares took its money share by share: what each method brought counts in the
    // shift of the cashier who took (or gave back) each share, at its time, not with the bill.
    Rows billed = db.query(QStringLiteral("select sum(js_yhk), sum(js_czk), sum(js_djq), sum(js_xyk), sum(ssje) from jzjl j "
                                          "where syy = :syy and jzsj >= :a and jsfs = '0' "
                                          "and exists (select 1 from ffjz f where f.jzid = j.jzid)"),
                           {{"syy", name}, {"a", from.at}});
    Rows shares = db.query(QStringLiteral("select sum(js_yhk), sum(js_czk), sum(js_djq), sum(js_xyk), sum(ssje), max(fksj) "
                                          "from ffjz where syy = :syy and fksj >= :a and lx <> '0'"),
                           {{"syy", name}, {"a", from.at}});
    if (billed.first() && shares.first()) {
        s.jsyhk += shares.decimal(0) - billed.decimal(0);
        s.jsczk += shares.decimal(1) - billed.decimal(1);
        s.jsdjq += shares.decimal(2) - billed.decimal(2);
        s.jsxyk += shares.decimal(3) - billed.decimal(3);
        s.ssje += shares.decimal(4) - billed.decimal(4);
        const QDateTime latest = shares.dateTime(5);
        if (latest.isValid() && (!out.latest.isValid() || latest > out.latest))
            out.latest = latest;
    }
    return out;
}

struct CashMoved
{
    Decimal topUps;
    Decimal refunds;
    QDateTime latest;
};

// The cash the operator took for members' top-ups (entry type "9") and paid out for refunds
// ("10") from the shift start, by the time each journal row was written.
CashMoved cashMovedBy(Database &db, const QString &number, const ShiftStart &from)
{
    CashMoved out;
    if (number.isEmpty())
        return out;
    Rows r = db.query(QStringLiteral("select sum(case when szlx = '9' then tadd else 0 end), "
                                     "sum(case when szlx = '10' then tout else 0 end), max(tsj) from xjgl "
                                     "where czr = :czr and szlx in ('9', '10') and tsj >= :a"),
                      {{"czr", number}, {"a", from.at}});
    if (r.first()) {
        out.topUps = r.decimal(0);
        out.refunds = r.decimal(1);
        out.latest = r.dateTime(2);
    }
    return out;
}

// An amount typed by the operator: empty is 0; anything else must be a number of at least 0,
// within the range of an amount, in yuan and fen.
Decimal amount(const QString &typed, const QString &caption, const QString &wrong, const QString &field)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return Decimal();
    const auto d = Decimal::parse(t);
    if (!d || d->isNegative())
        throw FieldError(wrong, field);
    if (const QString e = InputRange::amountError(caption, *d); !e.isEmpty())
        throw FieldError(e, field);
    if (!isWholeFen(*d))
        throw FieldError(fractionOfFen(), field);
    return *d;
}

} // namespace

QDateTime HandoverService::shiftStart(const QString &operatorName) const
{
    return startOf(m_db, operatorName, m_clock.today()).at;
}

ShiftCash HandoverService::cashOfShift(const QString &operatorName, const QString &operatorNumber) const
{
    // Every bill and cash movement of the shift so far, as the handover will sum them.
    const ShiftStart start = startOf(m_db, operatorName, m_clock.today());
    const CashMoved moved = cashMovedBy(m_db, operatorNumber, start);
    return {sumsOf(m_db, operatorName, start).sums.ssje, moved.topUps, moved.refunds};
}

HandoverDone HandoverService::handOver(const HandoverRequest &request)
{
    // Passwords first, as the handover asks for them; Argon2 takes its time outside the transaction.
    OperatorService operators(m_db);
    if (!operators.verifyByName(request.outgoing, request.outgoingPassword))
        throw NotConfirmed(QStringLiteral("交班人的身份不能确认！"), QStringLiteral("outgoingPassword"));
    if (request.incoming.isEmpty() || !operators.verifyByName(request.incoming, request.incomingPassword))
        throw NotConfirmed(QStringLiteral("接班人的身份不能确认！"), QStringLiteral("incomingPassword"));
    const Decimal drawerCash =
        amount(request.drawerCash, QStringLiteral("钱箱金额"), QStringLiteral("钱箱金额不正确，请重新录入。"),
               QStringLiteral("drawerCash"));
    const Decimal takings =
        amount(request.takings, QStringLiteral("营业收款"), QStringLiteral("营业收款不正确，请重新录入。"),
               QStringLiteral("takings"));
    schema::checkText(QStringLiteral("备注"), request.remarks, QStringLiteral("jbjl"), QStringLiteral("bz"));

    return m_db.transaction([&] {
        // No settlement of this cashier can be between drawing its number and committing while
        // the lock is held; the time and the sums are read after it, so every bill stamped up to
        // the handover time is in these sums and every later one in the next shift's.
        Numbering(m_db, m_clock).lockBillSeries();
        // Top-ups and refunds write the cash journal under its lock: none is half written now.
        CashLedger(m_db, m_clock).lock();
        HandoverDone done;
        const QDateTime now = m_clock.now();
        const ShiftStart start = startOf(m_db, request.outgoing, now.date());
        done.shiftStart = start.at;
        // Every bill of the shift: with the lock held none is still being written, and a bill
        // stamped at or after the clock's "now" (a till whose clock runs ahead, or one settled in
        // the second of the handover) moves the handover time past it, so the summary ends after
        // every bill it holds and the next shift starts after them.
        const Summed summed = sumsOf(m_db, request.outgoing, start);
        const CashMoved moved = cashMovedBy(m_db, request.outgoingNumber, start);
        done.sums = summed.sums;
        done.sums.czxj = moved.topUps;
        done.sums.tkxj = moved.refunds;
        // After every bill and every cash movement of the shift, as the next shift starts after it.
        done.at = now;
        for (const QDateTime &latest : {summed.latest, moved.latest})
            if (latest.isValid() && latest >= done.at)
                done.at = latest.addSecs(1);
        const Decimal expected = ShiftCash{done.sums.ssje, moved.topUps, moved.refunds}.total();
        if (request.expectedShown && expected != *request.expectedShown)
            throw ExpectedCashChanged(expected);

        m_db.exec(QStringLiteral("insert into jbjl (jbr, jiebr, qxje, sjje, jbsj, bz) values (:a, :b, :c, :d, :e, :f)"),
                  {{"a", request.outgoing},
                   {"b", request.incoming},
                   {"c", QVariant::fromValue(drawerCash)},
                   {"d", QVariant::fromValue(takings)},
                   {"e", done.at},
                   {"f", request.remarks}});
        const ShiftSums &s = done.sums;
        auto m = [](Decimal d) { return QVariant::fromValue(d); };
        m_db.exec(QStringLiteral("insert into jbbb (syy, kssj, jzsj, xfhj, mlhj, jsje, jsyhk, jsczk, jsdjq, jsxyk, ssje, "
                                 "gzje, mdje, fpje, jbsj, jbr, bz, czxj, tkxj) values (:syy, :kssj, :jzsj, :xfhj, :mlhj, "
                                 ":jsje, :jsyhk, :jsczk, :jsdjq, :jsxyk, :ssje, :gzje, :mdje, :fpje, :jbsj, :jbr, :bz, "
                                 ":czxj, :tkxj)"),
                  {{"syy", request.outgoing},
                   {"kssj", done.shiftStart},
                   {"jzsj", done.at},
                   {"xfhj", m(s.xfhj)},
                   {"mlhj", m(s.mlhj)},
                   {"jsje", m(s.jsje)},
                   {"jsyhk", m(s.jsyhk)},
                   {"jsczk", m(s.jsczk)},
                   {"jsdjq", m(s.jsdjq)},
                   {"jsxyk", m(s.jsxyk)},
                   {"ssje", m(s.ssje)},
                   {"gzje", m(s.gzje)},
                   {"mdje", m(s.mdje)},
                   {"fpje", m(s.fpje)},
                   {"jbsj", done.at},
                   {"jbr", request.incoming},
                   {"bz", request.remarks},
                   {"czxj", m(s.czxj)},
                   {"tkxj", m(s.tkxj)}});
        return done;
    });
}

QList<HandoverEntry> HandoverService::log() const
{
    QList<HandoverEntry> out;
    Rows r = m_db.query(QStringLiteral("select jbsj, jbr, jiebr, qxje, sjje, bz from jbjl order by ID asc"));
    while (r.next())
        out.append({r.dateTime(0), r.text(1), r.text(2), r.decimal(3), r.decimal(4), r.text(5)});
    return out;
}

QStringList HandoverService::operatorNames() const
{
    return OperatorService(m_db).names();
}

} // namespace cy
