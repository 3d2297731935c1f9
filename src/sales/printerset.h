#pragma once

// The printers one print goes to: a printer registered with the connection "网口" and an
// address is spoken to directly over the network; every other one goes through the system's
// print queues, as the device factory makes them.

#include "print/escposprintdevice.h"
#include "print/printdevice.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace cy {

class Database;

class PrinterSet
{
public:
    PrinterSet(PrintDeviceFactory system, QHash<QString, NetworkAddress> network);
    // With the network printers registered in dyjgl. Throws DbError.
    static PrinterSet registered(Database &db, PrintDeviceFactory system);
    // The registered printers with the connection "网口" and an address that is one, by name.
    static QHash<QString, NetworkAddress> networkPrinters(Database &db);
    static bool isNetworkConnection(const QString &connection);

    bool isNetwork(const QString &printer) const { return m_network.contains(printer); }
    std::optional<NetworkAddress> address(const QString &printer) const;
    // The device the named printer prints through.
    PrintDevice &device(const QString &printer);
    PrinterState state(const QString &printer);
    // The states of several printers; the network printers are asked all at once.
    QHash<QString, PrinterState> states(const QStringList &printers);

private:
    PrintDevice &systemDevice();

    PrintDeviceFactory m_system;
    QHash<QString, NetworkAddress> m_network;
    std::unique_ptr<PrintDevice> m_systemDevice;
    std::map<QString, std::unique_ptr<EscPosPrintDevice>> m_devices;
};

} // namespace cy
