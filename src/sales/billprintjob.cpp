#include "billprintjob.h"

#include "print/printdevice.h"

#include <QThread>

namespace cy {

BillPrintJob::BillPrintJob(BillPrintData bill, BillSettings settings, QString printer, PrintDeviceFactory devices)
    : m_bill(std::move(bill)), m_settings(std::move(settings)), m_printer(std::move(printer)),
      m_devices(devices ? std::move(devices) : PrintDeviceFactory(&systemPrintDevice))
{
}

BillPrintJob::~BillPrintJob() = default;

bool BillPrintJob::start()
{
    const std::optional<BillPaper> paper = BillPrinter::paper(m_settings);
    if (!paper || m_started) {
        if (!m_started)
            deleteLater();
        return false;
    }
    m_started = true;
    // The worker reads only the job's constant copies; the job is deleted on its own thread only
    // after the worker has handed over its result, so they stay valid while the worker runs.
    QThread *worker = QThread::create([this, p = *paper] {
        QString error;
        try {
            error = run(p);
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                emit finished(error.isEmpty(), error);
                deleteLater();
            },
            Qt::QueuedConnection);
    });
    worker->setObjectName(QStringLiteral("billPrint"));
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return true;
}

QString BillPrintJob::run(BillPaper paper) const
{
    std::unique_ptr<PrintDevice> device = m_devices();
    if (!device)
        return QStringLiteral("没有安装打印机。");
    return BillPrinter::print(*device, m_printer,
                              [&](PrintDevice &d) { BillPrinter::drawBill(d, m_bill, m_settings, paper); });
}

} // namespace cy
