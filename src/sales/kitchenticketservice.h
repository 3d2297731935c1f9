#pragma once

// Sending a table's orders to the kitchen: "下 单" prints on each kitchen printer a ticket with
// the dishes its production department makes and marks those lines placed; the hurry ticket
// prints the ticked lines again; a notice carries a customer's request about one dish to the
// printers that make it. What did not reach a kitchen is reported, never marked as sent.
//
// Placing claims the lines before anything prints, so two tills pressing "下 单" for one table
// never print a line twice: in one transaction each line that will go on a ticket is marked
// placed by a conditional update and a row of the ticket journal (xdfsjl) records the claim.
// Then the tickets print, with no transaction open; then, in one short transaction, the journal
// rows go and the lines of tickets that did not reach their printer become unplaced again. A
// till that stops in between leaves journal rows behind, and the next "下 单" of that table (or
// the next start of the front desk) asks whether to send them again.

#include "billprinter.h"
#include "kitchenticketprinter.h"
#include "printerset.h"

#include "print/printdevice.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace cy {

class Clock;
class Database;
class Session;

// A kitchen printer that did not get its ticket (or notice), why, and the dishes it did not get.
struct MissedTicket
{
    enum class Why {
        NotInstalled,      // no queue of that name on this machine
        Stopped,           // the queue is stopped or refuses jobs
        Failed,            // the print system refused the job or failed on it
        NotKitchenPrinter, // departments route to it, but it is not registered for kitchen tickets
        NotReady,          // a printer on the network said what keeps it from printing, or never answered
    };
    QString printer;
    Why why = Why::Failed;
    QString systemText; // the print system's words, for a failed job
    QStringList dishes;

    // "打印机没有安装", "打印机已停止", "打印出错：…", "没有登记为后厨打印机", or a network
    // printer's own words ("缺纸", "机盖打开", "脱机", "连接不上", "打印机没有响应").
    QString reason() const;
};

// How a placing, a hurry ticket, a cancel ticket or a notice went, for the window to tell the
// cashier.
struct KitchenReport
{
    QStringList delivered;       // printers that were handed their ticket
    QList<MissedTicket> missed;  // in the order of the kitchen printers
    QStringList waiting;         // delivered, but the printer says it is out of paper or offline
    QStringList paperLow;        // delivered, and the printer says its roll is nearly used up
    bool noKitchenPrinter = false;
    // The lines on the tickets handed over, counted per production department, in the order the
    // departments first came.
    QList<std::pair<QString, int>> sent;
    // Cancel tickets: what did not reach the kitchen is told it another way, not sent again.
    bool cancel = false;
    // Why nothing was printed at all (the paper setting refuses kitchen tickets), after the
    // operation it reports on was done.
    QString refusal;

    // The one box to show: the refusal, "后厨打印机未设置。", or the dishes that did not reach the kitchen
    // with their printers and reasons; empty when everything went.
    QString text() const;
    // For the status line: "已送厨房：3 个菜，吧台：1 个菜"; empty when no ticket went.
    QString sentText() const;
    // One notice per printer whose tickets wait in its queue or whose roll is nearly used up.
    QStringList waitingNotices() const;
};

// A dish taken back after the kitchen had it: what its cancel ticket ("退菜") tells.
struct ReturnedDish
{
    QString dishCode;
    QString dishName;
    Decimal quantity;
};

// Journal rows of a placing that never recorded its outcome.
struct StrandedTicket
{
    qint64 id = 0; // xdfsjl.ID
    QString table;
    QString printer;
    qint64 lineId = 0;
    QString dishName;     // empty when the line no longer exists
    bool lineExists = false;
};

class KitchenTicketService
{
public:
    // Which lines of the table a ticket lists.
    enum class Selection {
        Unplaced, // not yet placed (sfxd no)
        Ticked,   // ticked in the serving confirmation (zt yes), placed or not: the hurry ticket
    };
    // How long a claim may stay in the journal before it counts as stranded.
    static constexpr int strandedAfterSeconds = 120;

    // iniFile: text/dyj.ini, whose paper setting the kitchen uses too. devices: where tickets
    // print; the system's print queues when empty.
    KitchenTicketService(Database &db, const Clock &clock, const Session &session, QString iniFile,
                         PrintDeviceFactory devices = {});

    // The layout the paper setting asks for. Throws UserError
    // "传菜单不能使用自编辑模式，请重新设定打印类型。" for any other setting or a missing file.
    BillPaper paper() const;

    // "下 单" for the table ("外卖" for takeout). Throws UserError "该台菜单已下单打印。" when the
    // table has no unplaced line (also when another till has just placed them), and the
    // self-edit refusal (nothing is marked then). Otherwise each line is placed when a ticket
    // carrying it was handed to its printer, or when it belongs on no ticket (its department does
    // not print, or it has no routing); the others stay unplaced and are in the report. Must not
    // be called inside a transaction: nothing prints while one is open.
    KitchenReport place(const QString &table);

    // Tickets with this title for every kitchen printer that makes at least one selected line,
    // each listing all selected lines routed to it. No line changes. Throws the self-edit
    // refusal.
    KitchenReport printTickets(const QString &title, Selection selection, const QString &table);

    // The cancel tickets ("退菜") of dishes taken back from the table after the kitchen had them:
    // one for each kitchen printer whose department made any of them and prints, listing those
    // dishes with the quantities taken back. Writes nothing. Throws the self-edit refusal.
    KitchenReport cancelTickets(const QString &table, const QList<ReturnedDish> &dishes);

    // The customer's request about a dish of the table, on every kitchen printer that makes it,
    // and on the kitchen screens with the dish's lines when its department sends to them (then
    // without a printer it is no refusal).
    // Throws UserError "知会内容不能为空。", "后厨打印机未设置。",
    // "没有后厨打印机制作该菜品，知会没有打印。" and the self-edit refusal. Writes nothing.
    KitchenReport notice(const QString &table, const QString &dishCode, const QString &text);

    // Notes the hurry on the table's ticked lines that were sent and are not done, for the
    // kitchen screens; the hurry ticket prints after it.
    void markHurried(const QString &table);

    // The customer requests offered in the notice window (gkyq), in their order.
    QStringList customerRequests() const;

    // Journal rows older than strandedAfterSeconds: of one table, or of every table when the
    // table is empty. One indexed read.
    QList<StrandedTicket> stranded(const QString &table = QString()) const;
    // The question to ask about them; empty when none of their lines exists any more.
    static QString strandedQuestion(const QList<StrandedTicket> &tickets);
    // Deletes the rows; with resend, their lines that still exist become unplaced again so the
    // next placing sends them. Returns the tables that then have lines to send. Rows another till
    // has dealt with meanwhile change nothing.
    QStringList resolveStranded(const QList<StrandedTicket> &tickets, bool resend);

    // For tests: runs after the claim and before anything prints, as a till that stops there.
    void setAfterClaim(std::function<void()> hook) { m_afterClaim = std::move(hook); }

private:
    struct Claim;
    struct Routed;
    Claim claim(const QString &table, const QStringList &printers, const QHash<QString, PrinterState> &states,
                const QDateTime &now);
    KitchenTicket ticketFacts(const QString &table, const QString &title) const;
    QStringList kitchenPrinters() const;
    PrinterSet devices() const;
    static void delivered(KitchenReport &report, PrinterSet &devices, const QString &printer);
    void requireNoTransaction() const;

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
    const QString m_iniFile;
    const PrintDeviceFactory m_devices;
    std::function<void()> m_afterClaim;
};

} // namespace cy
