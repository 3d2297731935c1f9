/*
 * Picks the device each named printer prints through. Names in the network map built from dyjgl
 * get their own ESC/POS device, made on first use and kept for the life of the set; every other
 * name shares one system device that the factory makes lazily. State queries follow the same
 * split, and the network printers are asked together in one exchange.
 */
#include "printerset.h"

#include "core/database.h"

#include <stdexcept>

namespace cy {

// A null factory falls back to systemPrintDevice, so systemDevice() always has a factory to call.
PrinterSet::PrinterSet(PrintDeviceFactory system, QHash<QString, NetworkAddress> network)
    : m_system(system ? std::move(system) : PrintDeviceFactory(&systemPrintDevice)), m_network(std::move(network))
{
}

PrinterSet PrinterSet::registered(Database &db, PrintDeviceFactory system)
{
    return PrinterSet(std::move(system), networkPrinters(db));
}

bool PrinterSet::isNetworkConnection(const QString &connection)
{
    return connection.trimmed() == QStringLiteral("网口");
}

QHash<QString, NetworkAddress> PrinterSet::networkPrinters(Database &db)
{
    QHash<QString, NetworkAddress> out;
    Rows r = db.query(QStringLiteral("select pmc, pljfs, pip from dyjgl order by ID"));
    while (r.next()) {
        // Rows with another connection, or whose address does not parse, are left out, so those
        // printers go through the system device; a name registered twice keeps the later row's
        // address.
        if (!isNetworkConnection(r.text(1)))
            continue;
        if (const std::optional<NetworkAddress> a = NetworkAddress::parse(r.text(2)))
            out.insert(r.text(0).trimmed(), *a);
    }
    return out;
}

std::optional<NetworkAddress> PrinterSet::address(const QString &printer) const
{
    const auto it = m_network.constFind(printer);
    if (it == m_network.constEnd())
        return std::nullopt;
    return *it;
}

PrintDevice &PrinterSet::systemDevice()
{
    if (!m_systemDevice) {
        m_systemDevice = m_system();
        // A null device throws and leaves m_systemDevice empty, so the next call runs the factory
        // again.
        if (!m_systemDevice)
            throw std::logic_error("no print device");
    }
    return *m_systemDevice;
}

PrintDevice &PrinterSet::device(const QString &printer)
{
    const auto it = m_network.constFind(printer);
    if (it == m_network.constEnd())
        return systemDevice();
    // The map slot is created empty on first lookup and filled once; std::map nodes do not move,
    // so the returned reference stays valid.
    std::unique_ptr<EscPosPrintDevice> &d = m_devices[printer];
    if (!d)
        d = std::make_unique<EscPosPrintDevice>(printer, *it);
    return *d;
}

PrinterState PrinterSet::state(const QString &printer)
{
    return device(printer).printerState(printer);
}

QHash<QString, PrinterState> PrinterSet::states(const QStringList &printers)
{
    QHash<QString, PrinterState> out;
    QStringList asked;
    QList<std::pair<NetworkAddress, QByteArray>> jobs;
    for (const QString &p : printers) {
        if (const auto a = address(p)) {
            // asked and jobs grow in step, because the answers are read back by index and matched
            // to the names in asked.
            asked << p;
            jobs.append({*a, QByteArray()});
        } else {
            // Other names are asked one at a time through the shared system device, which may be
            // created here.
            out.insert(p, systemDevice().printerState(p));
        }
    }
    const QList<PrinterState> answers = NetworkPrinter::exchangeAll(jobs);
    for (qsizetype i = 0; i < asked.size(); ++i)
        out.insert(asked[i], answers[i]);
    return out;
}

} // namespace cy
