#pragma once

// The bill (结账单) and the provisional bill of the bill details window, drawn line by line on a
// 58 or 80 mm receipt printer; the printer they go to; and one document printed from start to end.

#include "billprintdata.h"

#include "core/decimal.h"
#include "print/printdevice.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace cy {

class Database;
class PrintDevice;

enum class BillPaper { Mm58, Mm80 };

// What the bill details window prints before checkout: the lines of a table or of its joined
// group as the window lists them (gift lines included, at their amount 0) and their total.
struct ProvisionalBill
{
    QString storeName;
    QString table;
    QList<BillPrintData::Line> lines;
    Decimal total;
    QDateTime printedAt;
};

// The layouts are drawn on a device whose document is open, in millimetres of the roll and in its
// columns (see ReceiptRoll): the price, quantity and amount columns are as wide as their texts and
// the dish name takes the rest, on either paper, so no amount is ever cut.
class BillPrinter
{
public:
    // The layout the paper setting asks for; none for "pos", an empty or any other value, in
    // which case nothing is printed and nothing is said.
    static std::optional<BillPaper> paper(const BillSettings &settings);

    static void drawBill(PrintDevice &device, const BillPrintData &bill, const BillSettings &settings,
                         BillPaper paper);
    static void drawProvisionalBill(PrintDevice &device, const ProvisionalBill &bill,
                                    const BillSettings &settings, BillPaper paper);

    // The printer registered for bills (前台结账单, dylb 1 in dyjgl): the name of the first such
    // row, empty when none is registered. Throws DbError.
    static QString registeredBillPrinter(Database &db);

    // Prints one document on the named printer, or on the first installed printer when the name
    // is empty: selects it, begins, draws, ends. Returns empty text when the document was sent,
    // otherwise the reason in the cashier's words (to follow "账单没有打印出来："). A registered
    // printer that is not installed is refused rather than replaced, so the bill never lands on an
    // unexpected printer unseen; a stopped queue is refused, as kitchen tickets are; a queue
    // whose printer is out of paper or offline takes the bill and says that it waits there.
    static QString print(PrintDevice &device, const QString &printer,
                         const std::function<void(PrintDevice &)> &draw);

    // Date and time as printed on a bill: short date and long time of a Chinese system,
    // "2024/3/5 8:05:09".
    static QString dateTimeText(const QDateTime &t);

};

} // namespace cy
