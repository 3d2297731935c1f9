/*
 * Sends a table's ordered dishes to the kitchen printers and reports what reached them. place()
 * claims the table's unplaced lines in one transaction, marking each placed and writing one xdfsjl
 * journal row per line that goes on a ticket. It then prints one ticket per printer outside any
 * transaction, and in a second transaction sets the lines of failed tickets back to unplaced and
 * deletes the press's journal rows. A journal row still there after strandedAfterSeconds therefore
 * marks a claim whose printing never finished; stranded(), strandedQuestion() and
 * resolveStranded() find it, word it, and either resend its lines or drop it. printTickets(),
 * cancelTickets() and notice() print without claiming, and each printing call returns a
 * KitchenReport.
 */
#include "kitchenticketservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/placeholders.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "core/tablestate.h"
#include "core/session.h"
#include "core/storeinfo.h"
#include "core/tablelock.h"

#include "print/escpos.h"

#include <QSet>

#include <stdexcept>

namespace cy {

namespace {

// Thrown by place() for an empty table name, for a table without unplaced lines, and when the
// claim found nothing to handle.
const QString kAlreadyPlaced = QStringLiteral("该台菜单已下单打印。");
const QString kSelfEdit = QStringLiteral("传菜单不能使用自编辑模式，请重新设定打印类型。");
const QString kNoKitchenPrinter = QStringLiteral("后厨打印机未设置。");

// "ID in (:id0, :id1, …)" for a list of IDs, every one bound. Lists are cut into pieces no
// engine finds too long.
void forEachIdList(const QList<qint64> &ids, const std::function<void(const QString &in, const Params &params)> &run)
{
    constexpr int kPiece = 500;
    // Example: 1203 IDs run three times, with 500, 500 and 203 of them, each piece bound into
    // fresh Params so no name from one piece reaches the next.
    for (qsizetype from = 0; from < ids.size(); from += kPiece) {
        Params params;
        const QString in = placeholderList(ids.mid(from, kPiece), params, QLatin1String("id"));
        run(in, params);
    }
}

// Counts one more line sent for a department.
void countSent(QList<std::pair<QString, int>> &sent, const QString &department)
{
    // Trimmed, so department names that differ only by surrounding spaces count together; the
    // linear search keeps departments in the order they were first sent.
    const QString name = department.trimmed();
    for (auto &[d, n] : sent)
        if (d == name) {
            ++n;
            return;
        }
    sent.append({name, 1});
}

// A printer that will not take jobs: Stopped when installed, NotInstalled otherwise, and NotReady
// with the fault text as the whole reason whenever the state carries a fault, installed or not.
MissedTicket missedFor(const QString &printer, const PrinterState &state)
{
    MissedTicket m;
    m.printer = printer;
    m.why = state.installed ? MissedTicket::Why::Stopped : MissedTicket::Why::NotInstalled;
    if (!state.fault.isEmpty()) {
        m.why = MissedTicket::Why::NotReady;
        m.systemText = state.fault;
    }
    return m;
}

// A ticket that did not go: a printer on the network says why itself, a print queue's error is
// the print system's.
MissedTicket missedAfterPrint(const QString &printer, const QString &error, const QStringList &dishes)
{
    // A fault text of the network-printer layer is shown as it stands (NotReady); any other error
    // is the print system's and gets the Failed prefix in reason().
    const bool own = escpos::isFaultText(error);
    return MissedTicket{printer, own ? MissedTicket::Why::NotReady : MissedTicket::Why::Failed, error, dishes};
}

} // namespace

QString MissedTicket::reason() const
{
    // NotReady and Failed both carry systemText, but only Failed adds a prefix to it;
    // NotKitchenPrinter and the other cases need no text from the system.
    switch (why) {
    case Why::NotInstalled: return QStringLiteral("打印机没有安装");
    case Why::Stopped: return QStringLiteral("打印机已停止");
    case Why::Failed: return QStringLiteral("打印出错：") + systemText;
    case Why::NotKitchenPrinter: return QStringLiteral("没有登记为后厨打印机");
    case Why::NotReady: return systemText;
    }
    return QString();
}

QString KitchenReport::text() const
{
    // One answer at a time, in this order: a refusal, then the missing kitchen printer, then the
    // missed printers; empty when nothing was missed.
    if (!refusal.isEmpty())
        return refusal;
    if (noKitchenPrinter)
        return kNoKitchenPrinter;
    if (missed.isEmpty())
        return QString();
    // One line per missed printer, as printer, its reason in brackets, and its dishes joined; the
    // closing line for a cancellation asks to tell the kitchen another way instead of pressing
    // again.
    QStringList lines{cancel ? QStringLiteral("以下退菜没有通知到厨房：") : QStringLiteral("以下菜品没有送到厨房：")};
    for (const MissedTicket &m : missed)
        lines << QStringLiteral("%1（%2）：%3").arg(m.printer, m.reason(), m.dishes.join(QStringLiteral("、")));
    lines << (cancel ? QStringLiteral("请另行通知厨房。") : QStringLiteral("请检查打印机后再按“下 单”重新发送。"));
    return lines.join(QLatin1Char('\n'));
}

QString KitchenReport::sentText() const
{
    // Empty text when nothing was sent; otherwise one part per department with its line count, in
    // the order countSent first met them.
    QStringList parts;
    for (const auto &[department, count] : sent)
        parts << QStringLiteral("%1：%2 个菜").arg(department).arg(count);
    return parts.isEmpty() ? QString() : QStringLiteral("已送") + parts.join(QStringLiteral("，"));
}

QStringList KitchenReport::waitingNotices() const
{
    // Printers whose job is queued come first, then those low on paper; a printer can be in both
    // lists and then gets both notices.
    QStringList out;
    for (const QString &p : waiting)
        out << QStringLiteral("后厨打印机 %1 缺纸或脱机，传菜单在打印队列中等待打印。").arg(p);
    for (const QString &p : paperLow)
        out << QStringLiteral("后厨打印机 %1 纸将用完。").arg(p);
    return out;
}

// An unplaced line of the table with the routing of its dish.
struct KitchenTicketService::Routed
{
    qint64 id = 0;
    QString ddid;
    KitchenTicket::Line line;
    // Read from the routing row through a left join, as is printer, so a dish without a routing
    // row still comes with an empty printer and so takes part in no ticket.
    bool prints = false; // the department's print flag
    QString printer;     // the department's printer, empty without routing
    QString department;  // the production department's name
};

// What the claim decided: the tickets to print now, each with the lines this press claimed for
// it and their journal rows, and the printers that get nothing now.
struct KitchenTicketService::Claim
{
    struct Ticket
    {
        QString printer;
        QList<KitchenTicket::Line> lines;
        QStringList dishes;
        QStringList departments;
        QList<qint64> journal;
    };
    // Also set for held lines, which stay unplaced: the press then reports their printers rather
    // than refusing as already placed.
    bool found = false; // the table had lines to place, and this press got some of them
    QList<Ticket> tickets;
    // Printers routed to that get no ticket this press: not registered as kitchen printers, or not
    // taking jobs; their lines are left unplaced for the next press.
    QList<MissedTicket> held;
    KitchenTicket facts;
};

KitchenTicketService::KitchenTicketService(Database &db, const Clock &clock, const Session &session, QString iniFile,
                                           PrintDeviceFactory devices)
    : m_db(db), m_clock(clock), m_session(session), m_iniFile(std::move(iniFile)),
      m_devices(devices ? std::move(devices) : PrintDeviceFactory(&systemPrintDevice))
{
}

BillPaper KitchenTicketService::paper() const
{
    // Throws UserError when the bill settings give no roll paper, before anything is claimed or
    // printed.
    const std::optional<BillPaper> p = BillPrinter::paper(BillSettings::read(m_iniFile));
    if (!p)
        throw UserError(kSelfEdit);
    return *p;
}

void KitchenTicketService::requireNoTransaction() const
{
    // A ticket printed inside a transaction could be printed again when the transaction runs
    // again, or printed for lines whose marks are then rolled back.
    if (m_db.inTransaction())
        throw std::logic_error("kitchen tickets are printed outside transactions");
}

PrinterSet KitchenTicketService::devices() const
{
    return PrinterSet::registered(m_db, m_devices);
}

void KitchenTicketService::delivered(KitchenReport &report, PrinterSet &devices, const QString &printer)
{
    // The state is read after the job was handed over: a job still queued (needsAttention) puts
    // the printer into waiting, and low paper into paperLow, besides delivered.
    report.delivered << printer;
    const PrinterState after = devices.state(printer);
    if (after.needsAttention())
        report.waiting << printer;
    if (after.paperLow)
        report.paperLow << printer;
}

QStringList KitchenTicketService::kitchenPrinters() const
{
    QStringList out;
    // The registered kitchen printers are the dyjgl rows with dylb 2, in ID order, trimmed, with
    // blanks and repeated names dropped; an empty list means no kitchen printer.
    Rows r = m_db.query(QStringLiteral("select pmc from dyjgl where dylb = :dylb order by ID"), {{"dylb", 2}});
    while (r.next()) {
        const QString name = r.text(0).trimmed();
        if (!name.isEmpty() && !out.contains(name))
            out << name;
    }
    return out;
}

KitchenTicket KitchenTicketService::ticketFacts(const QString &table, const QString &title) const
{
    const Lookups l = Lookups::strictly(m_db);
    KitchenTicket t;
    t.storeName = StoreInfo(m_db).name();
    t.title = title;
    t.table = table;
    // Every ticket built from these facts carries the clock's time of this call.
    t.printedAt = m_clock.now();
    t.guests = l.guests(table);
    // Takeout has no waiter, and a table without a waiter number gets an empty waiter as well.
    if (table != kTakeoutTable) {
        const QString waiter = l.waiterNumberOfTable(table);
        if (!waiter.isEmpty())
            t.waiter = l.employeeNameByNumber(waiter);
    }
    return t;
}

KitchenTicketService::Claim KitchenTicketService::claim(const QString &table, const QStringList &printers,
                                                       const QHash<QString, PrinterState> &states, const QDateTime &now)
{
    // The table is locked inside the claim's transaction before its unplaced lines are read.
    TableLock::lock(m_db, table);
    QList<Routed> lines;
    // Left joins keep every unplaced line of the table, routed or not, in ID order, which is the
    // order the lines appear on each ticket.
    Rows r = m_db.query(QStringLiteral("select a.ID, a.ddid, a.cd_mc, a.cd_sl, b.sfdy, b.dyja, z.bmmc from dcqrjl a "
                                       "left join zzbmdyj b on a.cd_bh = b.cd_bh "
                                       "left join cdxm c on c.cd_bh = a.cd_bh left join zzbmb z on z.bmbh = c.zzbm "
                                       "where a.ct_th = :th and a.sfxd = :xd order by a.ID"),
                        {{"th", table}, {"xd", false}});
    while (r.next())
        lines.append(Routed{Rows::toInt64(r.value(0)), r.text(1), {r.text(2), r.decimal(3)}, r.toBool(4),
                            r.text(5).trimmed(), r.text(6)});

    // A printer takes part when a line of a printing department is routed to it; its ticket then
    // carries every line routed to it.
    QSet<QString> takingPart;
    // Example: printer P gets a line of a printing department and one of a non-printing
    // department; P takes part, so both lines go on P's ticket.
    for (const Routed &l : std::as_const(lines))
        if (l.prints && !l.printer.isEmpty())
            takingPart.insert(l.printer);

    Claim c;
    c.facts = ticketFacts(table, KitchenTicketPrinter::placingTitle());
    QHash<QString, Claim::Ticket> tickets;
    QHash<QString, MissedTicket> held;
    QStringList unregistered; // in the order their lines come
    // The time and table of the sending go with the line: the kitchen screens show it from them.
    const auto placed = [&](qint64 id) {
        return m_db.exec(QStringLiteral("update dcqrjl set sfxd = :xd, xdsj = :xdsj, xdth = :xdth where ID = :id and sfxd = :was"),
                         {{"xd", true}, {"xdsj", now}, {"xdth", table}, {"id", id}, {"was", false}})
            == 1;
    };
    for (const Routed &l : std::as_const(lines)) {
        // Placed without a ticket and without a journal row; it counts as found only when this
        // update claimed it.
        if (!takingPart.contains(l.printer)) {
            // On no ticket by the routing: its department does not print, or it has no routing.
            c.found |= placed(l.id);
            continue;
        }
        // Routed to a printer that is not registered: left unplaced, and its dish joins that
        // printer's missed entry; the first such line also records the printer's place in the
        // order.
        if (!printers.contains(l.printer)) {
            MissedTicket &m = held[l.printer];
            if (m.printer.isEmpty()) {
                m = MissedTicket{l.printer, MissedTicket::Why::NotKitchenPrinter, {}, {}};
                unregistered << l.printer;
            }
            m.dishes << l.line.dishName;
            c.found = true;
            continue;
        }
        const PrinterState state = states.value(l.printer);
        // States were read before the transaction, so a printer that failed there is held here
        // rather than asked again.
        if (!state.takesJobs()) {
            MissedTicket &m = held[l.printer];
            if (m.printer.isEmpty())
                m = missedFor(l.printer, state);
            m.dishes << l.line.dishName;
            c.found = true;
            continue;
        }
        // Only a line this update changed is this press's: another till may have just taken it.
        if (!placed(l.id))
            continue;
        c.found = true;
        Claim::Ticket &t = tickets[l.printer];
        t.printer = l.printer;
        t.lines << l.line;
        t.dishes << l.line.dishName;
        t.departments << l.department;
        // One journal row per claimed line, kept until printing is settled; if this till stops
        // before the clean-up, stranded() finds the row after strandedAfterSeconds.
        t.journal << m_db.insert(QStringLiteral("insert into xdfsjl (ct_th, pmc, dcid, ddid, fssj, czy) "
                                                "values (:ct_th, :pmc, :dcid, :ddid, :fssj, :czy)"),
                                 {{"ct_th", table},
                                  {"pmc", l.printer},
                                  {"dcid", l.id},
                                  {"ddid", l.ddid},
                                  {"fssj", now},
                                  {"czy", m_session.op().name}});
    }
    // Tickets and held printers follow the registered printers' order; unregistered printers
    // follow after, in the order their first lines came.
    for (const QString &p : printers) {
        if (tickets.contains(p))
            c.tickets << tickets.value(p);
        else if (held.contains(p))
            c.held << held.value(p);
    }
    for (const QString &p : std::as_const(unregistered))
        c.held << held.value(p);
    return c;
}

KitchenReport KitchenTicketService::place(const QString &tableIn)
{
    requireNoTransaction();
    // Trimmed so the table matches the stored table numbers and the ticket shows it without
    // spaces.
    const QString table = tableIn.trimmed();
    // Before any table is current there is nothing to place either.
    if (table.isEmpty())
        throw UserError(kAlreadyPlaced);
    // Lines of departments that send only to the kitchen screens need no printer and no paper.
    Rows waiting = m_db.query(QStringLiteral("select count(*), sum(case when z.cdfs = 1 then 1 else 0 end) from dcqrjl a "
                                             "left join cdxm c on c.cd_bh = a.cd_bh left join zzbmb z on z.bmbh = c.zzbm "
                                             "where a.ct_th = :th and a.sfxd = :xd"),
                              {{"th", table}, {"xd", false}});
    // No row read counts as no unplaced line.
    const qint64 unplaced = waiting.first() ? Rows::toInt64(waiting.value(0)) : 0;
    if (unplaced == 0)
        throw UserError(kAlreadyPlaced);
    // Example: 3 unplaced lines, all in departments with cdfs 1: screens only, so the paper
    // settings are never read; with 2 of 3 they are read and may refuse.
    const bool screensOnly = Rows::toInt64(waiting.value(1)) == unplaced;
    const BillPaper layout = screensOnly ? BillPaper::Mm80 : paper();
    const QStringList printers = kitchenPrinters();
    PrinterSet devs = devices();
    // Printer states are taken once, before the claim, so no device is asked inside the
    // transaction.
    const QHash<QString, PrinterState> states = devs.states(printers);

    const QDateTime now = m_clock.now();
    // The claim commits before any ticket is printed, so a failed print can only be undone by the
    // clean-up transaction below.
    const Claim c = m_db.transaction([&] { return claim(table, printers, states, now); });
    if (!c.found)
        throw UserError(kAlreadyPlaced);
    // Runs between the claim's commit and printing, when set.
    if (m_afterClaim)
        m_afterClaim();

    KitchenReport report;
    // No kitchen printer is worth reporting only when some unplaced line needed paper.
    report.noKitchenPrinter = printers.isEmpty() && !screensOnly;
    QList<qint64> journal;
    QList<qint64> undelivered;
    QHash<QString, MissedTicket> failed;
    for (const Claim::Ticket &t : c.tickets) {
        // Every claimed ticket's journal rows are deleted afterwards; those of failed tickets are
        // also collected to set their lines back to unplaced.
        journal += t.journal;
        KitchenTicket ticket = c.facts;
        ticket.lines = t.lines;
        const QString error = KitchenTicketPrinter::print(
            devs.device(t.printer), t.printer, [&](PrintDevice &d) { KitchenTicketPrinter::drawTicket(d, ticket, layout); });
        if (!error.isEmpty()) {
            undelivered += t.journal;
            failed.insert(t.printer, missedAfterPrint(t.printer, error, t.dishes));
            continue;
        }
        // Counted per delivered line, by its department, so a ticket with lines of two departments
        // adds to both.
        for (const QString &d : t.departments)
            countSent(report.sent, d);
        delivered(report, devs, t.printer);
    }
    // The kitchen printers in their order; printers routed to but not registered come last, as
    // the claim lists them.
    QHash<QString, MissedTicket> held;
    for (const MissedTicket &m : c.held)
        held.insert(m.printer, m);
    // A printer is either failed or held, never both, since held printers got no ticket;
    // registered printers come in their order, then the unregistered ones.
    for (const QString &p : printers)
        if (failed.contains(p) || held.contains(p))
            report.missed << (failed.contains(p) ? failed.value(p) : held.value(p));
    for (const MissedTicket &m : c.held)
        if (!printers.contains(m.printer))
            report.missed << m;

    // The reset must run before the delete: it finds the lines through the journal rows it then
    // removes, so deleting first would leave the failed lines placed.
    if (!journal.isEmpty()) {
        m_db.transaction([&] {
            // Only lines whose journal row is still there: another till may have sent them again
            // after asking about a claim that seemed stranded.
            forEachIdList(undelivered, [&](const QString &in, const Params &params) {
                Params p = params;
                p.append({QStringLiteral("xd"), false});
                m_db.exec(QStringLiteral("update dcqrjl set sfxd = :xd where ID in (select dcid from xdfsjl where ID in %1)")
                              .arg(in),
                          p);
            });
            forEachIdList(journal, [&](const QString &in, const Params &params) {
                m_db.exec(QStringLiteral("delete from xdfsjl where ID in %1").arg(in), params);
            });
        });
    }
    return report;
}

// Prints without claiming or journal rows, so the database is left as it was; the selection picks
// unplaced lines (sfxd false) or the selected ones (zt true).
KitchenReport KitchenTicketService::printTickets(const QString &title, Selection selection, const QString &tableIn)
{
    requireNoTransaction();
    const QString table = tableIn.trimmed();
    // Read first, so missing paper settings refuse before any printer is asked.
    const BillPaper layout = paper();
    const QStringList printers = kitchenPrinters();
    KitchenReport report;
    if (printers.isEmpty()) {
        report.noKitchenPrinter = true;
        return report;
    }
    const Lookups l = Lookups::strictly(m_db);
    const KitchenTicket facts = ticketFacts(table, title);
    const QString which = selection == Selection::Unplaced ? QStringLiteral("a.sfxd = false") : QStringLiteral("a.zt = true");
    PrinterSet devs = devices();
    for (const QString &p : printers) {
        // A printer without such lines of the table gets no ticket and no entry in the report.
        const bool takesPart = selection == Selection::Unplaced ? l.printerHasUnplacedLines(table, p)
                                                                : l.printerHasSelectedLines(table, p);
        if (!takesPart)
            continue;
        KitchenTicket ticket = facts;
        QStringList dishes;
        QStringList departments;
        // The lines routed to this printer by dyja, in ID order; their departments are kept for
        // sentText().
        Rows r = m_db.query(QStringLiteral("select a.cd_mc, a.cd_sl, z.bmmc from dcqrjl a left join zzbmdyj b on a.cd_bh = b.cd_bh "
                                           "left join cdxm c on c.cd_bh = a.cd_bh left join zzbmb z on z.bmbh = c.zzbm "
                                           "where a.ct_th = :th and %1 and b.dyja = :dyja order by a.ID")
                                .arg(which),
                            {{"th", table}, {"dyja", p}});
        while (r.next()) {
            ticket.lines.append({r.text(0), r.decimal(1)});
            dishes << r.text(0);
            departments << r.text(2);
        }
        const PrinterState state = devs.state(p);
        if (!state.takesJobs()) {
            MissedTicket m = missedFor(p, state);
            m.dishes = dishes;
            report.missed << m;
            continue;
        }
        const QString error = KitchenTicketPrinter::print(devs.device(p), p,
                                                          [&](PrintDevice &d) { KitchenTicketPrinter::drawTicket(d, ticket, layout); });
        if (!error.isEmpty()) {
            report.missed << missedAfterPrint(p, error, dishes);
            continue;
        }
        for (const QString &d : std::as_const(departments))
            countSent(report.sent, d);
        delivered(report, devs, p);
    }
    return report;
}

KitchenReport KitchenTicketService::cancelTickets(const QString &tableIn, const QList<ReturnedDish> &dishes)
{
    requireNoTransaction();
    KitchenReport report;
    report.cancel = true;
    if (dishes.isEmpty())
        return report;
    const QString table = tableIn.trimmed();
    const BillPaper layout = paper();
    const QStringList printers = kitchenPrinters();
    // Each dish to the printer of its department, when the department prints: the kitchen that
    // made it hears that it is not wanted.
    QStringList routedTo; // in the order the dishes come
    // Pointers into dishes, valid for this call since dishes outlives it.
    QHash<QString, QList<const ReturnedDish *>> byPrinter;
    for (const ReturnedDish &d : dishes) {
        Rows r = m_db.query(QStringLiteral("select sfdy, dyja from zzbmdyj where cd_bh = :bh"), {{"bh", d.dishCode}});
        // A dish without a routing row, of a non-printing department, or with a blank printer goes
        // to no printer and is not reported.
        if (!r.first() || !r.toBool(0) || r.text(1).trimmed().isEmpty())
            continue;
        const QString printer = r.text(1).trimmed();
        if (!byPrinter.contains(printer))
            routedTo << printer;
        byPrinter[printer] << &d;
    }
    if (routedTo.isEmpty())
        return report;
    const KitchenTicket facts = ticketFacts(table, KitchenTicketPrinter::cancelTitle());
    PrinterSet devs = devices();
    for (const QString &p : std::as_const(routedTo)) {
        KitchenTicket ticket = facts;
        QStringList names;
        for (const ReturnedDish *d : byPrinter.value(p)) {
            ticket.lines.append({d->dishName, d->quantity});
            names << d->dishName;
        }
        // With no registered kitchen printer every routed printer lands here; noKitchenPrinter is
        // not set for a cancellation.
        if (!printers.contains(p)) {
            report.missed << MissedTicket{p, MissedTicket::Why::NotKitchenPrinter, {}, names};
            continue;
        }
        const PrinterState state = devs.state(p);
        if (!state.takesJobs()) {
            MissedTicket m = missedFor(p, state);
            m.dishes = names;
            report.missed << m;
            continue;
        }
        const QString error = KitchenTicketPrinter::print(devs.device(p), p,
                                                          [&](PrintDevice &d) { KitchenTicketPrinter::drawTicket(d, ticket, layout); });
        if (!error.isEmpty()) {
            report.missed << missedAfterPrint(p, error, names);
            continue;
        }
        delivered(report, devs, p);
    }
    return report;
}

KitchenReport KitchenTicketService::notice(const QString &tableIn, const QString &dishCode, const QString &textIn)
{
    requireNoTransaction();
    const QString table = tableIn.trimmed();
    const QString text = textIn.trimmed();
    // The request is trimmed, so one of only spaces is refused as empty.
    if (text.isEmpty())
        throw UserError(QStringLiteral("知会内容不能为空。"));
    // A department that sends to the kitchen screens shows the notice with the dish's lines there;
    // for the others a notice writes nothing.
    const bool onScreens = !m_db.query(QStringLiteral("select z.bmbh from cdxm c join zzbmb z on z.bmbh = c.zzbm "
                                                      "where c.cd_bh = :bh and z.cdfs in (1, 2)"),
                                       {{"bh", dishCode}})
                                .isEmpty()
        && m_db.transaction([&] {
        // Appends the text to the request of every unfinished line of this dish at the table,
        // after a separator when one is there already: request A and text B become A；B. Only lines
        // of departments that send to screens are changed.
        return m_db.exec(QStringLiteral("update dcqrjl set zhnr = case when zhnr is null or zhnr = '' then :t "
                                        "else zhnr || '；' || :t2 end where ct_th = :th and cd_bh = :bh and wcsj is null "
                                        "and exists (select 1 from cdxm c join zzbmb z on z.bmbh = c.zzbm "
                                        "where c.cd_bh = dcqrjl.cd_bh and z.cdfs in (1, 2))"),
                         {{"t", text}, {"t2", text}, {"th", table}, {"bh", dishCode}})
            > 0;
    });
    const QStringList printers = kitchenPrinters();
    // A notice shown on the screens needs no printer, so without printers it ends quietly;
    // otherwise the missing kitchen printer is an error.
    if (printers.isEmpty() && onScreens)
        return KitchenReport();
    if (printers.isEmpty())
        throw UserError(kNoKitchenPrinter);
    const Lookups l = Lookups::strictly(m_db);
    QStringList making;
    // Only printers that make this dish for the table get the notice.
    for (const QString &p : printers)
        if (l.printerMakesDish(table, dishCode, p))
            making << p;
    if (making.isEmpty() && onScreens)
        return KitchenReport();
    if (making.isEmpty())
        throw UserError(QStringLiteral("没有后厨打印机制作该菜品，知会没有打印。"));
    // The paper settings are read only once there is a notice to print.
    const BillPaper layout = paper();

    // The facts serve only for store, time, guests and waiter; the empty title goes nowhere.
    const KitchenTicket facts = ticketFacts(table, QString());
    KitchenNotice n;
    n.storeName = facts.storeName;
    n.table = table;
    n.printedAt = facts.printedAt;
    n.dishName = l.dishNameByCode(dishCode);
    n.text = text;
    n.guests = facts.guests;
    n.waiter = facts.waiter;

    KitchenReport report;
    PrinterSet devs = devices();
    for (const QString &p : making) {
        const PrinterState state = devs.state(p);
        if (!state.takesJobs()) {
            MissedTicket m = missedFor(p, state);
            m.dishes = {n.dishName};
            report.missed << m;
            continue;
        }
        const QString error = KitchenTicketPrinter::print(devs.device(p), p,
                                                          [&](PrintDevice &d) { KitchenTicketPrinter::drawNotice(d, n, layout); });
        if (!error.isEmpty()) {
            report.missed << missedAfterPrint(p, error, {n.dishName});
            continue;
        }
        delivered(report, devs, p);
    }
    return report;
}

void KitchenTicketService::markHurried(const QString &tableIn)
{
    const QString table = tableIn.trimmed();
    m_db.transaction([&] {
        // Stamps only lines of the table that are selected (zt), placed and not finished (wcsj
        // null); each gets this call's time, and nothing is printed.
        m_db.exec(QStringLiteral("update dcqrjl set cdsj = :t where ct_th = :th and zt = :zt and sfxd = :xd and wcsj is null"),
                  {{"t", m_clock.now()}, {"th", table}, {"zt", true}, {"xd", true}});
    });
}

QStringList KitchenTicketService::customerRequests() const
{
    QStringList out;
    // Every stored request text, in ID order.
    Rows r = m_db.query(QStringLiteral("select nr from gkyq order by ID"));
    while (r.next())
        out << r.text(0);
    return out;
}

QList<StrandedTicket> KitchenTicketService::stranded(const QString &tableIn) const
{
    const QString table = tableIn.trimmed();
    // Strictly older than the cutoff: a journal row written exactly strandedAfterSeconds ago is
    // not yet stranded.
    const QDateTime cutoff = m_clock.now().addSecs(-strandedAfterSeconds);
    // The left join keeps journal rows whose line is gone; their line column is null and
    // lineExists is false.
    QString sql = QStringLiteral("select x.ID, x.ct_th, x.pmc, x.dcid, d.cd_mc, d.ID as line from xdfsjl x "
                                 "left join dcqrjl d on d.ID = x.dcid where x.fssj < :fssj");
    Params params{{"fssj", cutoff}};
    if (!table.isEmpty()) {
        sql += QStringLiteral(" and x.ct_th = :th");
        params.append({QStringLiteral("th"), table});
    }
    // In the order the claims were made; by the time index, so no other row is read.
    Rows r = m_db.query(sql + QStringLiteral(" order by x.fssj, x.ID"), params);
    QList<StrandedTicket> out;
    while (r.next())
        out.append(StrandedTicket{r.toInt64(QStringLiteral("ID")), r.text(1), r.text(2), r.toInt64(QStringLiteral("dcid")),
                                  r.text(4), !r.isNull(QStringLiteral("line"))});
    return out;
}

QString KitchenTicketService::strandedQuestion(const QList<StrandedTicket> &tickets)
{
    // One line per table and printer, in the order the claims were made.
    QStringList keys;
    QHash<QString, QStringList> dishes;
    for (const StrandedTicket &t : tickets) {
        // Rows whose line is gone have no dish to ask about; when no row has one, the empty text
        // tells the caller there is no question.
        if (!t.lineExists)
            continue;
        // Grouped by table and printer: two lines of one table on one printer make one question
        // line.
        const QString key = QStringLiteral("%1 %2").arg(t.table, t.printer);
        if (!dishes.contains(key))
            keys << key;
        dishes[key] << t.dishName;
    }
    if (keys.isEmpty())
        return QString();
    QStringList lines{QStringLiteral("以下菜品的传菜单可能没有打印：")};
    for (const QString &k : std::as_const(keys))
        lines << QStringLiteral("%1：%2").arg(k, dishes.value(k).join(QStringLiteral("、")));
    lines << QStringLiteral("是否重新发送？");
    return lines.join(QLatin1Char('\n'));
}

QStringList KitchenTicketService::resolveStranded(const QList<StrandedTicket> &tickets, bool resend)
{
    QList<qint64> ids;
    QStringList tables;
    for (const StrandedTicket &t : tickets) {
        // Every row is removed, those whose line is gone included; only tables with existing lines
        // are returned.
        ids << t.id;
        if (t.lineExists && !tables.contains(t.table))
            tables << t.table;
    }
    if (ids.isEmpty())
        return {};
    // As in place(), lines are reset through their journal rows before those rows are deleted, in
    // one transaction.
    m_db.transaction([&] {
        forEachIdList(ids, [&](const QString &in, const Params &params) {
            if (resend) {
                Params p = params;
                p.append({QStringLiteral("xd"), false});
                m_db.exec(QStringLiteral("update dcqrjl set sfxd = :xd where ID in (select dcid from xdfsjl where ID in %1)").arg(in),
                          p);
            }
            m_db.exec(QStringLiteral("delete from xdfsjl where ID in %1").arg(in), params);
        });
    });
    // The tables in first-seen order, and only when resending; dropping returns nothing.
    return resend ? tables : QStringList();
}

} // namespace cy
