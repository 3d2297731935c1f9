#include "billprinting.h"

#include "billprintjob.h"

#include "core/errors.h"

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
    auto *job = new BillPrintJob(bill, settings, printer, m_devices);
    connect(job, &BillPrintJob::finished, this, [this, failure](bool ok, const QString &error) {
        if (!ok)
            emit failed(failure + error);
    });
    job->start();
}

} // namespace cy
