/*
 * Lays out the bill and the provisional bill on a receipt roll, and prints a document on a chosen
 * printer. Each draw function first sets the roll width on the device. It then fills a ReceiptRoll
 * from top to bottom: header, title, details, a column table whose widths come from measuring the
 * titles and rows, then totals and footers. The font set before each roll call is the one that
 * call draws in. print picks the printer, refuses it on a reported fault or a stopped queue, and
 * wraps the drawing between beginDocument and endDocument, turning each failure into a message for
 * the cashier.
 */
#include "billprinter.h"

#include "receiptroll.h"

#include "core/database.h"
#include "print/escpos.h"
#include "print/printdevice.h"

namespace cy {

namespace {

const QString kHei = QStringLiteral("黑体");
const QString kSong = QStringLiteral("宋体");
// The line advances, about a line of 10-point type and a little more where the bill asks.
constexpr double kLineMm = 3.2;

// What differs between the 58 and 80 mm bills.
struct BillLook
{
    int detailSize; // date, cashier, waiter
    // These are the line advances in mm for the detail lines and for the column titles. The 80 mm
    // look pairs larger advances with its larger type sizes.
    double detailAdvanceMm;
    double columnsAdvanceMm;
    int rowSize;
    int footSize; // everything below the order lines
};

const BillLook &billLook(BillPaper paper)
{
    static const BillLook mm58{10, 3.2, 3.2, 9, 9};
    static const BillLook mm80{12, 3.8, 3.8, 10, 10};
    // Any paper other than Mm58 takes the 80 mm look.
    return paper == BillPaper::Mm58 ? mm58 : mm80;
}

QStringList columnTitles()
{
    return {QStringLiteral("菜名"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("小计")};
}

// The order lines as rows of cells: dish, price, quantity, amount.
QList<QStringList> lineRows(const QList<BillPrintData::Line> &lines)
{
    QList<QStringList> rows;
    rows.reserve(lines.size());
    for (const BillPrintData::Line &l : lines)
        rows.append({l.dishName, l.price.toString(2), l.quantity.toPlainString(), l.amount.toString(2)});
    return rows;
}

double widthMm(BillPaper paper)
{
    return paper == BillPaper::Mm58 ? 58 : 80;
}

QString titleLine(BillMark mark)
{
    // There is no default case, so BillMark::None, and any value not listed, falls through to an
    // empty title line.
    switch (mark) {
    case BillMark::Credit: return QStringLiteral("签单______________");
    case BillMark::Settled: return QStringLiteral("======结账单======");
    case BillMark::None: break;
    }
    return QString();
}

QString yuan(const QString &caption, const QString &amount)
{
    return caption + amount + QStringLiteral("元");
}

} // namespace

std::optional<BillPaper> BillPrinter::paper(const BillSettings &settings)
{
    if (settings.paper == QLatin1String("58"))
        return BillPaper::Mm58;
    if (settings.paper == QLatin1String("80"))
        return BillPaper::Mm80;
    return std::nullopt;
}

void BillPrinter::drawBill(PrintDevice &device, const BillPrintData &bill, const BillSettings &settings,
                           BillPaper paper)
{
    const BillLook &look = billLook(paper);
    // The roll width is set on the device before ReceiptRoll is built on it, and the font is set
    // before start().
    device.useRoll(widthMm(paper));
    ReceiptRoll roll(device, widthMm(paper));

    roll.font(kHei, 10);
    roll.start();
    roll.heading(true);
    roll.centred(settings.header, 4.4);
    roll.heading(false);
    roll.rule(QLatin1Char('-'), 5.6);
    roll.heading(true);
    roll.centred(titleLine(bill.titleKind), kLineMm);
    roll.heading(false);
    roll.line(bill.shareMark, kLineMm);
    roll.line(QStringLiteral("领餐号：") + bill.mealNumber + QStringLiteral("  餐台号：") + bill.table, kLineMm);
    roll.line(QString(), kLineMm);

    roll.font(kSong, look.detailSize);
    roll.line(QStringLiteral("日 期：") + dateTimeText(bill.printedAt), look.detailAdvanceMm);
    roll.line(QStringLiteral("收银员：") + bill.cashier, look.detailAdvanceMm);
    roll.line(QStringLiteral("服务员：") + bill.waiter, look.detailAdvanceMm);
    roll.font(kSong, 10);
    roll.line(QString(), kLineMm);

    const QList<QStringList> rows = lineRows(bill.lines);
    // Widths are measured from the titles in 10-point 宋体 and from the rows in the look's row size.
    // The fonts set below match these, so titles and rows are drawn in the font they were measured
    // in.
    const QList<int> widths = roll.columns(columnTitles(), kSong, 10, rows, kSong, look.rowSize, 0);
    roll.font(kSong, 10);
    roll.titles(columnTitles(), widths, look.columnsAdvanceMm);
    roll.rule(QLatin1Char('='), kLineMm);
    roll.font(kSong, look.rowSize);
    roll.rows(rows, widths);

    roll.font(kHei, look.footSize);
    roll.rule(QLatin1Char('='), kLineMm);
    // A group bill's due prints as its plain number (88.5). Any other bill uses Decimal's default
    // toString.
    const QString due = bill.groupBill ? bill.amountDue.toPlainString() : bill.amountDue.toString();
    roll.line(yuan(QStringLiteral("合计:"), due), kLineMm);
    roll.line(yuan(QStringLiteral("优惠:"), bill.concession.toString()), kLineMm);
    roll.line(yuan(QStringLiteral("应收:"), bill.settlement.toString()), kLineMm);
    if (bill.onCredit) {
        // Booked to the customer: nothing was paid and nothing is given back.
        roll.line(QStringLiteral("挂账单位：") + bill.creditCustomer, kLineMm);
    } else {
        // Every part that paid the bill, then the change of the cash.
        const QList<std::pair<QString, Decimal>> parts = {
            {QStringLiteral("现金:"), bill.cashTendered},   {QStringLiteral("银行卡:"), bill.bankCard},
            {QStringLiteral("信用卡:"), bill.creditCard},   {QStringLiteral("储值卡:"), bill.storedValue},
            {QStringLiteral("代金券:"), bill.voucher}};
        // A part of zero is left out, so a cash-only bill lists only 现金. The change line follows
        // even when the change is zero.
        for (const auto &[caption, amount] : parts)
            if (!amount.isZero())
                roll.line(yuan(caption, amount.toString()), kLineMm);
        roll.line(yuan(QStringLiteral("找零:"), bill.change.toString()), kLineMm);
    }
    roll.rule(QLatin1Char('='), kLineMm);
    roll.line(settings.footer1, kLineMm);
    roll.line(settings.footer2, kLineMm);
    roll.rule(QLatin1Char('-'), kLineMm);
    roll.centred(QStringLiteral("欢迎光临！"), kLineMm);
}

void BillPrinter::drawProvisionalBill(PrintDevice &device, const ProvisionalBill &bill, const BillSettings &settings,
                                      BillPaper paper)
{
    // The provisional bill has no BillLook: its rows are 9 point on 58 mm paper and 12 point on 80
    // mm. Everything else is 10-point 黑体.
    const int rowSize = paper == BillPaper::Mm58 ? 9 : 12;
    device.useRoll(widthMm(paper));
    ReceiptRoll roll(device, widthMm(paper));

    roll.font(kHei, 10);
    roll.start();
    roll.centred(bill.storeName, kLineMm);
    roll.line(QStringLiteral("账单："), kLineMm);
    roll.line(QStringLiteral("餐台号：") + bill.table, kLineMm);
    roll.line(QStringLiteral("日 期：") + dateTimeText(bill.printedAt), kLineMm);
    roll.line(QString(), kLineMm);

    const QList<QStringList> rows = lineRows(bill.lines);
    // Titles are measured in 黑体 here, the same font titles() draws them in below.
    const QList<int> widths = roll.columns(columnTitles(), kHei, 10, rows, kSong, rowSize, 0);
    roll.font(kHei, 10);
    roll.titles(columnTitles(), widths, kLineMm);
    roll.rule(QLatin1Char('='), kLineMm);
    roll.font(kSong, rowSize);
    roll.rows(rows, widths);

    roll.font(kHei, 10);
    roll.rule(QLatin1Char('='), kLineMm);
    // The total is printed with two places.
    roll.line(yuan(QStringLiteral("合计:"), bill.total.toString(2)), kLineMm);
    roll.line(settings.footer1, kLineMm);
    roll.line(settings.footer2, kLineMm);
    roll.rule(QLatin1Char('-'), kLineMm);
    roll.centred(QStringLiteral("欢迎光临！"), kLineMm);
}

QString BillPrinter::registeredBillPrinter(Database &db)
{
    // Ordering by ID makes the earliest row with dylb 1 the bill printer when there are several.
    // The name is trimmed, and when there is no row the result is empty, which print() takes to
    // mean the first installed printer.
    Rows r = db.query(QStringLiteral("select pmc from dyjgl where dylb = :lb order by ID asc"), {{"lb", 1}});
    return r.first() ? r.text(0).trimmed() : QString();
}

QString BillPrinter::print(PrintDevice &device, const QString &printer, const std::function<void(PrintDevice &)> &draw)
{
    const QStringList installed = device.printerNames();
    if (installed.isEmpty())
        return QStringLiteral("没有安装打印机。");
    if (printer.isEmpty()) {
        // With no name, index 0 is selected; the list was just checked to be non-empty.
        device.selectPrinter(0);
    } else if (!installed.contains(printer) || !device.selectPrinterByName(printer)) {
        return QStringLiteral("结账单打印机“%1”没有安装，请在打印机设置中登记已安装的打印机。").arg(printer);
    }
    // As the kitchen's tickets do: a stopped queue would keep the bill without a word.
    const QString name = device.currentPrinterName();
    // The state is read for the printer actually selected, and checked before the document begins.
    // A reported fault is checked first, then a queue that takes no jobs.
    const PrinterState state = device.printerState(name);
    // A printer on the network says itself what keeps it from printing.
    const auto own = [&name](const QString &fault) { return QStringLiteral("打印机“%1”：%2。").arg(name, fault); };
    if (!state.fault.isEmpty())
        return own(state.fault);
    if (!state.takesJobs())
        return QStringLiteral("打印机“%1”已停止。").arg(name);
    if (!device.beginDocument())
        return device.errorString();
    // If drawing throws, the open document is ended before the exception is rethrown.
    // endDocument's result is ignored here.
    try {
        draw(device);
    } catch (...) {
        (void)device.endDocument();
        throw;
    }
    if (!device.endDocument())
        return escpos::isFaultText(device.errorString()) ? own(device.errorString()) : device.errorString();
    // This is checked only after the document was sent: the bill is in the queue, yet the text is
    // non-empty, so BillPrintJob reports it as a failure.
    if (state.needsAttention())
        return QStringLiteral("打印机“%1”缺纸或脱机，账单在打印队列中等待打印。").arg(name);
    return QString();
}

QString BillPrinter::dateTimeText(const QDateTime &t)
{
    // Month, day and hour have no leading zeros; minutes and seconds always have two digits.
    return t.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
}

} // namespace cy
