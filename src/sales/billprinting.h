#pragma once

// Bills the checkout hands over to be printed: the bill settings (text/dyj.ini) say on which
// paper, the printer registered for bills takes them, and each goes out on its own print job so
// the cashier goes on at once. A bill that could not be printed is told by failed(), never by a
// box of its own.

#include "billprintdata.h"
#include "billprinter.h"
#include "checkoutservice.h"

#include <QObject>
#include <QString>

namespace cy {

class Database;

class BillPrinting : public QObject
{
    Q_OBJECT

public:
    // iniFile: the bill settings; devices: where bills go, the system's print queues when empty.
    BillPrinting(Database &db, QString iniFile, QObject *parent = nullptr);

    void setDevices(PrintDeviceFactory devices) { m_devices = std::move(devices); }
    // What the other printing windows of the front desk use: empty for the system's queues.
    const PrintDeviceFactory &devices() const { return m_devices; }

    // Starts printing the bill and returns at once; nothing is printed when the settings ask
    // for no bill.
    void print(const BillPrintData &bill);

    // After a settlement has been committed: when the bill took cash and the bill settings'
    // drawer switch is on, the drawer pulse goes to the bill printer on a thread of its own. A
    // pulse that fails is told by failed(); the bill stays settled.
    void settled(const SettledBill &bill);

signals:
    // "账单没有打印出来：" and the reason, or "钱箱没有打开：" and the reason.
    void failed(const QString &text);

private:
    Database &m_db;
    const QString m_iniFile;
    PrintDeviceFactory m_devices;
};

} // namespace cy
