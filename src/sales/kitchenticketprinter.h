#pragma once

// The kitchen's paper: the ticket (传菜单, and the hurry ticket 催菜单) that lists a printer's
// dishes of a table, and the notice (顾客要求) that carries a customer's request about one dish;
// drawn line by line on a 58 or 80 mm roll, and printed one job each on a printer named.

#include "billprinter.h"

#include "core/decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace cy {

class PrintDevice;

// What a ticket shows: the table's facts and a printer's lines.
struct KitchenTicket
{
    struct Line
    {
        QString dishName;
        Decimal quantity;
    };
    QString storeName;
    QString title; // "====== 传菜单 ======" or "<<<<<<< 催菜单 >>>>>>>"
    QString table;
    QDateTime printedAt;
    QList<Line> lines;
    QString guests; // "6 人", empty when not recorded (takeout)
    QString waiter; // the table's assigned waiter, empty for takeout
};

// What a notice shows: the table's facts, the dish and the request.
struct KitchenNotice
{
    QString storeName;
    QString table;
    QDateTime printedAt;
    QString dishName;
    QString text;
    QString guests;
    QString waiter;
};

// The layouts are drawn on a device whose document is open, in millimetres of the roll and in its
// columns (see ReceiptRoll): the columns are as wide as their texts, the dish name takes the rest,
// and a notice's request wraps inside its own column, so no two texts meet at any resolution.
class KitchenTicketPrinter
{
public:
    static QString placingTitle() { return QStringLiteral("====== 传菜单 ======"); }
    static QString hurryTitle() { return QStringLiteral("<<<<<<< 催菜单 >>>>>>>"); }
    static QString cancelTitle() { return QStringLiteral("退菜"); }

    static void drawTicket(PrintDevice &device, const KitchenTicket &ticket, BillPaper paper);
    static void drawNotice(PrintDevice &device, const KitchenNotice &notice, BillPaper paper);

    // One job on the named printer, which must be installed: selects it, begins, draws, ends.
    // The job is ended even when drawing throws. Returns empty text when the job was handed to
    // the printer, otherwise the print system's reason.
    static QString print(PrintDevice &device, const QString &printer, const std::function<void(PrintDevice &)> &draw);
};

} // namespace cy
