#pragma once

// One bill printed on a worker thread from its own copy of the bill, so the cashier goes on while
// the printer works; it tells the window how the print went and then deletes itself.

#include "billprintdata.h"
#include "billprinter.h"

#include <QObject>
#include <QString>

namespace cy {

// Start it with start() and forget it: it has no parent and lives until the print has ended,
// whatever becomes of the window that asked for it. It touches no database and no window; the
// printer name is looked up before (BillPrinter::registeredBillPrinter) on the window's thread.
class BillPrintJob : public QObject
{
    Q_OBJECT

public:
    // printer: the registered bill printer, or empty for the first installed printer.
    // devices: makes the device on the worker thread; empty means the system's print queues.
    BillPrintJob(BillPrintData bill, BillSettings settings, QString printer, PrintDeviceFactory devices = {});
    ~BillPrintJob() override;

    // Starts printing and returns at once. When the paper setting prints no bill ("pos", empty)
    // it returns false, emits nothing and deletes itself.
    bool start();

signals:
    // On the thread that created the job, once the document has been sent or has failed; error
    // says in the cashier's words why nothing was printed. The job is deleted right after.
    void finished(bool ok, const QString &error);

private:
    QString run(BillPaper paper) const;

    const BillPrintData m_bill;
    const BillSettings m_settings;
    const QString m_printer;
    const PrintDeviceFactory m_devices;
    bool m_started = false;
};

} // namespace cy
