#include "billprinting.h"

#include "billprintjob.h"
#include "cashdrawer.h"
#include "printerset.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace cy {

BillPrinting::BillPrinting(Database &db, QString iniFile, QObject *parent)
    : QObject(parent), m_db(db), m_iniFile(std::move(iniFile))
{
}

void BillPrinting::print(const BillPrintData &bill)
{
    const QString failure = QStringLiteral("账单没有打印出来：");
    const BillSettings settings = BillSettings::read(m_iniFile);
    if (!settings.prints())
        return;
    // The printer is looked up here, on the window's thread, where the database may be used. A
    // bill never goes to a printer other than the registered one unseen: when the registration
    // cannot be read, the cashier is told instead.
    QString printer;
    try {
        printer = BillPrinter::registeredBillPrinter(m_db);
    } catch (const DbError &e) {
        emit failed(failure + e.text());
        return;
    }
    // A bill printer on the network is spoken to directly.
    PrintDeviceFactory devices = m_devices;
    try {
        const QHash<QString, NetworkAddress> network = PrinterSet::networkPrinters(m_db);
        if (network.contains(printer))
            devices = [printer, address = network.value(printer)] { return std::make_unique<EscPosPrintDevice>(printer, address); };
    } catch (const DbError &e) {
        emit failed(failure + e.text());
        return;
    }
    auto *job = new BillPrintJob(bill, settings, printer, devices);
    connect(job, &BillPrintJob::finished, this, [this, failure](bool ok, const QString &error) {
        if (!ok)
            emit failed(failure + error);
    });
    job->start();
}

void BillPrinting::settled(const SettledBill &bill)
{
    if (CashDrawer::cashTaken(bill).isZero())
        return;
    const QString failure = QStringLiteral("钱箱没有打开：");
    std::optional<NetworkAddress> printer;
    try {
        printer = CashDrawer::billPrinterAddress(m_db);
    } catch (const DbError &e) {
        emit failed(failure + e.text());
        return;
    }
    if (!BillSettings::read(m_iniFile).opensDrawer(printer.has_value()))
        return;
    QPointer<BillPrinting> self(this);
    QThread *worker = QThread::create([self, printer, failure] {
        const QString error = CashDrawer::pulse(printer);
        if (error.isEmpty())
            return;
        // Told on the user-interface thread, if the window that asked is still there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, text = failure + error] {
                if (self)
                    emit self->failed(text);
            },
            Qt::QueuedConnection);
    });
    worker->setObjectName(QStringLiteral("cashDrawer"));
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

} // namespace cy
