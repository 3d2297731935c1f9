#include "kitchenticketprinter.h"

#include "receiptroll.h"

#include "print/printdevice.h"

namespace cy {

namespace {

const QString kHei = QStringLiteral("黑体");
const QString kSong = QStringLiteral("宋体");
// A line's advance: about a line of 10-point type, a little more after the notice's rows.
constexpr double kLineMm = 3.2;

int rowSize(BillPaper paper)
{
    return paper == BillPaper::Mm58 ? 9 : 12;
}

double widthMm(BillPaper paper)
{
    return paper == BillPaper::Mm58 ? 58 : 80;
}

// The ticket's and notice's head: store, title, table and time.
void drawHead(ReceiptRoll &roll, const QString &storeName, double titleXMm, const QString &title, bool blankAfterStore,
              const QString &table, const QDateTime &printedAt)
{
    roll.centred(storeName, kLineMm);
    if (blankAfterStore)
        roll.line(QString(), kLineMm);
    roll.heading(true);
    roll.lineAt(titleXMm, title, kLineMm);
    roll.heading(false);
    roll.line(QString(), kLineMm);
    roll.line(QStringLiteral("餐台号：") + table, kLineMm);
    roll.line(QStringLiteral("日 期：") + BillPrinter::dateTimeText(printedAt), kLineMm);
    roll.line(QString(), kLineMm);
}

void drawFoot(ReceiptRoll &roll, const QString &guests, const QString &waiter)
{
    roll.font(kHei, 10);
    roll.rule(QLatin1Char('='), kLineMm);
    roll.line(QStringLiteral("就餐人数：") + guests, kLineMm);
    roll.line(QStringLiteral("服务员：") + waiter, 0);
}

} // namespace

void KitchenTicketPrinter::drawTicket(PrintDevice &device, const KitchenTicket &ticket, BillPaper paper)
{
    device.useRoll(widthMm(paper));
    ReceiptRoll roll(device, widthMm(paper));
    roll.font(kHei, 10);
    roll.start();
    drawHead(roll, ticket.storeName, 3.2, ticket.title, true, ticket.table, ticket.printedAt);

    QList<QStringList> rows;
    rows.reserve(ticket.lines.size());
    for (const KitchenTicket::Line &l : ticket.lines)
        rows.append({l.dishName, l.quantity.toPlainString()});
    const QStringList titles = {QStringLiteral("菜名"), QStringLiteral("数量")};
    const QList<int> widths = roll.columns(titles, kHei, 10, rows, kSong, rowSize(paper), 0);
    roll.font(kHei, 10);
    roll.titles(titles, widths, kLineMm);
    roll.rule(QLatin1Char('='), kLineMm);
    roll.font(kSong, rowSize(paper));
    roll.rows(rows, widths);
    drawFoot(roll, ticket.guests, ticket.waiter);
}

void KitchenTicketPrinter::drawNotice(PrintDevice &device, const KitchenNotice &notice, BillPaper paper)
{
    device.useRoll(widthMm(paper));
    ReceiptRoll roll(device, widthMm(paper));
    roll.font(kHei, 10);
    roll.startAt(15);
    drawHead(roll, notice.storeName, 6.3, QStringLiteral("======") + QStringLiteral("顾客要求") + QStringLiteral("======"),
             false, notice.table, notice.printedAt);

    // The dish in its column, the request in the next one, wrapped there: they never meet, at any
    // resolution. The dish's column takes at most half the roll.
    const QString request = QStringLiteral("[ ") + notice.text + QStringLiteral(" ]");
    const QStringList titles = {QStringLiteral("菜名"), QStringLiteral("内容")};
    QList<int> widths = roll.columns(titles, kHei, 10, {{notice.dishName, QString()}}, kSong, rowSize(paper), 1);
    const int half = roll.width() / 2;
    if (widths[0] > half) {
        widths[1] += widths[0] - half;
        widths[0] = half;
    }
    roll.font(kHei, 10);
    roll.titles(titles, widths, kLineMm);
    roll.rule(QLatin1Char('='), kLineMm);
    roll.font(kSong, rowSize(paper));
    roll.wrappedRow(notice.dishName, request, widths, paper == BillPaper::Mm58 ? kLineMm : 5.6);
    drawFoot(roll, notice.guests, notice.waiter);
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
