#include "billprinter.h"

#include "receiptroll.h"

#include "core/database.h"
#include "print/printdevice.h"
#include "print/qtprintdevice.h"

namespace cy {

namespace {

const QString kHei = QStringLiteral("黑体");
const QString kSong = QStringLiteral("宋体");

QString repeated(QChar c, int n)
{
    return QString(n, c);
}

// The order-line cells in tenths of an inch: dish, price, quantity, amount.
struct Cells
{
    int tenths[4];
};

constexpr Cells kCells58{{9, 4, 2, 4}};
constexpr Cells kCells80{{12, 5, 3, 5}};

// What differs between the 58 and 80 mm bills.
struct BillLook
{
    int topDashes;
    int detailSize;     // date, cashier, waiter
    int detailAdvance;
    QString columns;    // the column heads above the order lines
    int columnsAdvance;
    int headEquals;     // the rule under the column heads
    int rowSize;
    int footSize;       // everything below the order lines
    Cells cells;
};

const BillLook &billLook(BillPaper paper)
{
    static const BillLook mm58{30, 10, 25, QStringLiteral("   菜名   单价  数量  小计"), 25, 26, 9, 9, kCells58};
    static const BillLook mm80{34, 12, 30, QStringLiteral("     菜名     单价    数量    小计"), 30, 34, 10, 10,
                               kCells80};
    return paper == BillPaper::Mm58 ? mm58 : mm80;
}

// What differs between the 58 and 80 mm provisional bills; both keep the 58 mm cells.
struct ProvisionalLook
{
    QString columns;
    int equals;
    int rowSize;
    int closingDashes;
};

const ProvisionalLook &provisionalLook(BillPaper paper)
{
    static const ProvisionalLook mm58{QStringLiteral("   菜名   单价  数量  小计"), 26, 9, 38};
    static const ProvisionalLook mm80{QStringLiteral("     菜名     单价    数量    小计"), 38, 12, 31};
    return paper == BillPaper::Mm58 ? mm58 : mm80;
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

QList<int> tenths(const Cells &cells)
{
    return {std::begin(cells.tenths), std::end(cells.tenths)};
}

double widthMm(BillPaper paper)
{
    return paper == BillPaper::Mm58 ? 58 : 80;
}

QString titleLine(BillMark mark)
{
    switch (mark) {
    case BillMark::Credit: return QStringLiteral("签单______________");
    case BillMark::Settled: return QStringLiteral("======结账单======");
    case BillMark::None: break;
    }
    return QString();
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
    const QString equals = repeated(QLatin1Char('='), 26);
    device.useRoll(widthMm(paper));
    ReceiptRoll roll(device);

    roll.font(kHei, 10);
    roll.start();
    roll.centred(settings.header, 35);
    roll.line(repeated(QLatin1Char('-'), look.topDashes), 45);
    roll.centred(titleLine(bill.titleKind), 25);
    roll.line(QString(), 25);
    roll.line(QStringLiteral("领餐号：") + bill.mealNumber + QStringLiteral("  餐台号：") + bill.table, 25);
    roll.line(QString(), 25);

    roll.font(kSong, look.detailSize);
    roll.line(QStringLiteral("日 期：") + dateTimeText(bill.printedAt), look.detailAdvance);
    roll.line(QStringLiteral("收银员：") + bill.cashier, look.detailAdvance);
    roll.line(QStringLiteral("服务员：") + bill.waiter, look.detailAdvance);
    roll.font(kSong, 10);
    roll.line(QString(), 25);
    roll.line(look.columns, look.columnsAdvance);
    roll.line(repeated(QLatin1Char('='), look.headEquals), 25);

    roll.font(kSong, look.rowSize);
    roll.rows(lineRows(bill.lines), tenths(look.cells));

    roll.font(kHei, look.footSize);
    roll.line(equals, 25);
    const QString due = bill.groupBill ? bill.amountDue.toPlainString() : bill.amountDue.toString();
    roll.line(QStringLiteral("合计:") + due + QStringLiteral("元"), 25);
    roll.line(QStringLiteral("优惠:") + bill.concession.toString() + QStringLiteral("元"), 25);
    roll.line(QStringLiteral("应收:") + bill.settlement.toString() + QStringLiteral("元") + QStringLiteral(" 实收:")
                  + bill.cashTendered.toString() + QStringLiteral("元"),
              25);
    roll.line(QStringLiteral("找零:") + bill.change.toString() + QStringLiteral("元"), 25);
    roll.line(equals, 25);
    roll.line(settings.footer1, 25);
    roll.line(settings.footer2, 25);
    roll.line(repeated(QLatin1Char('-'), 31), 25);
    roll.centred(QStringLiteral("欢迎光临！"), 25);
}

void BillPrinter::drawProvisionalBill(PrintDevice &device, const ProvisionalBill &bill, const BillSettings &settings,
                                      BillPaper paper)
{
    const ProvisionalLook &look = provisionalLook(paper);
    const QString equals = repeated(QLatin1Char('='), look.equals);
    device.useRoll(widthMm(paper));
    ReceiptRoll roll(device);

    roll.font(kHei, 10);
    roll.start();
    roll.centred(bill.storeName, 25);
    roll.line(QStringLiteral("账单："), 25);
    roll.line(QStringLiteral("餐台号：") + bill.table, 25);
    roll.line(QStringLiteral("日 期：") + dateTimeText(bill.printedAt), 25);
    roll.line(QString(), 25);
    roll.line(look.columns, 25);
    roll.line(equals, 25);

    roll.font(kSong, look.rowSize);
    roll.rows(lineRows(bill.lines), tenths(kCells58));

    roll.font(kHei, 10);
    roll.line(equals, 25);
    roll.line(QStringLiteral("合计:") + bill.total.toString(2) + QStringLiteral("元"), 25);
    roll.line(settings.footer1, 25);
    roll.line(settings.footer2, 25);
    roll.line(repeated(QLatin1Char('-'), look.closingDashes), 25);
    roll.centred(QStringLiteral("欢迎光临！"), 25);
}

QString BillPrinter::registeredBillPrinter(Database &db)
{
    Rows r = db.query(QStringLiteral("select pmc from dyjgl where dylb = :lb order by ID asc"), {{"lb", 1}});
    return r.first() ? r.text(0).trimmed() : QString();
}

QString BillPrinter::print(PrintDevice &device, const QString &printer, const std::function<void(PrintDevice &)> &draw)
{
    const QStringList installed = device.printerNames();
    if (installed.isEmpty())
        return QStringLiteral("没有安装打印机，账单没有打印。");
    if (printer.isEmpty()) {
        device.selectPrinter(0);
    } else if (!installed.contains(printer) || !device.selectPrinterByName(printer)) {
        return QStringLiteral("结账单打印机“%1”没有安装，账单没有打印。请在打印机设置中登记已安装的打印机。").arg(printer);
    }
    if (!device.beginDocument())
        return QStringLiteral("账单没有打印：%1").arg(device.errorString());
    draw(device);
    if (!device.endDocument())
        return QStringLiteral("账单没有打印：%1").arg(device.errorString());
    return QString();
}

QString BillPrinter::dateTimeText(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
}

} // namespace cy
