#include "kitchenticketprinter.h"

#include "receiptroll.h"

#include "print/printdevice.h"

namespace cy {

namespace {

const QString kHei = QStringLiteral("黑体");
const QString kSong = QStringLiteral("宋体");
constexpr int kAdvance = 25;

// What differs between the 58 and 80 mm tickets. The cells are in tenths of an inch.
struct TicketLook
{
    QString columns;
    int equals;
    int rowSize;
    QList<int> cells; // dish name, quantity
};

const TicketLook &ticketLook(BillPaper paper)
{
    static const TicketLook mm58{QStringLiteral("   菜名       数量  "), 26, 9, {10, 3}};
    static const TicketLook mm80{QStringLiteral("     菜名           数量      "), 36, 12, {15, 5}};
    return paper == BillPaper::Mm58 ? mm58 : mm80;
}

struct NoticeLook
{
    QString columns;
    int equals;
    int rowSize;
    int rowStep;
};

const NoticeLook &noticeLook(BillPaper paper)
{
    static const NoticeLook mm58{QStringLiteral("   菜名          内容  "), 26, 9, 25};
    static const NoticeLook mm80{QStringLiteral("       菜名              内容  "), 37, 12, 45};
    return paper == BillPaper::Mm58 ? mm58 : mm80;
}

double widthMm(BillPaper paper)
{
    return paper == BillPaper::Mm58 ? 58 : 80;
}

} // namespace

void KitchenTicketPrinter::drawTicket(PrintDevice &device, const KitchenTicket &ticket, BillPaper paper)
{
    const TicketLook &look = ticketLook(paper);
    const QString rule(look.equals, QLatin1Char('='));
    device.useRoll(widthMm(paper));
    ReceiptRoll roll(device);

    roll.font(kHei, 10);
    roll.start();
    roll.centred(ticket.storeName, kAdvance);
    roll.line(QString(), kAdvance);
    roll.lineAt(25, ticket.title, kAdvance);
    roll.line(QString(), kAdvance);
    roll.line(QStringLiteral("餐台号：") + ticket.table, kAdvance);
    roll.line(QStringLiteral("日 期：") + BillPrinter::dateTimeText(ticket.printedAt), kAdvance);
    roll.line(QString(), kAdvance);
    roll.line(look.columns, kAdvance);
    roll.line(rule, kAdvance);

    roll.font(kSong, look.rowSize);
    QList<QStringList> rows;
    rows.reserve(ticket.lines.size());
    for (const KitchenTicket::Line &l : ticket.lines)
        rows.append({l.dishName, l.quantity.toPlainString()});
    roll.rows(rows, look.cells);

    roll.font(kHei, 10);
    roll.line(rule, kAdvance);
    roll.line(QStringLiteral("就餐人数：") + ticket.guests, kAdvance);
    roll.line(QStringLiteral("服务员：") + ticket.waiter, 0);
}

void KitchenTicketPrinter::drawNotice(PrintDevice &device, const KitchenNotice &notice, BillPaper paper)
{
    const NoticeLook &look = noticeLook(paper);
    const QString rule(look.equals, QLatin1Char('='));
    device.useRoll(widthMm(paper));
    ReceiptRoll roll(device);

    roll.font(kHei, 10);
    roll.startAt(120);
    roll.centred(notice.storeName, kAdvance);
    roll.lineAt(50, QStringLiteral("======") + QStringLiteral("顾客要求") + QStringLiteral("======"), kAdvance);
    roll.line(QString(), kAdvance);
    roll.line(QStringLiteral("餐台号：") + notice.table, kAdvance);
    roll.line(QStringLiteral("日 期：") + BillPrinter::dateTimeText(notice.printedAt), kAdvance);
    roll.line(QString(), kAdvance);
    roll.line(look.columns, kAdvance);
    roll.line(rule, kAdvance);

    roll.font(kSong, look.rowSize);
    roll.texts({{0, notice.dishName}, {250, QStringLiteral("[ ") + notice.text + QStringLiteral(" ]")}}, look.rowStep);

    roll.font(kHei, 10);
    roll.line(rule, kAdvance);
    roll.line(QStringLiteral("就餐人数：") + notice.guests, kAdvance);
    roll.line(QStringLiteral("服务员：") + notice.waiter, 0);
}

QString KitchenTicketPrinter::print(PrintDevice &device, const QString &printer,
                                    const std::function<void(PrintDevice &)> &draw)
{
    // Never the system's default printer in its place: a ticket there reaches no cook.
    const int index = device.printerNames().indexOf(printer);
    if (index < 0 || !device.selectPrinter(index))
        return QStringLiteral("打印机没有安装");
    if (!device.beginDocument())
        return device.errorString();
    try {
        draw(device);
    } catch (...) {
        // What was drawn goes out as one job, so the printer is free for the next one.
        (void)device.endDocument();
        throw;
    }
    if (!device.endDocument())
        return device.errorString();
    return QString();
}

} // namespace cy
