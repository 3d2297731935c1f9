#pragma once

// The printer settings window (caption "打印机设置"): registers installed printers for bills,
// kitchen tickets or reports, removes a registration, prints a test line on a registered printer
// and leads to the bill settings. Saving and removing need the right "xt_dy", which the service
// checks as well.

#include "print/printdevice.h"
#include "sales/printersettingsservice.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace cy {

class Messages;

class Tprintset : public QDialog
{
    Q_OBJECT

public:
    // iniFile: text/dyj.ini for the bill settings; printers: the system's print queues when empty.
    Tprintset(PrinterSettingsService service, Messages &messages, const QString &iniFile, QWidget *parent = nullptr,
              PrintDeviceFactory printers = {});

    QLineEdit *categoryField() const { return m_category; }
    QComboBox *useBox() const { return m_use; }
    QComboBox *printerBox() const { return m_printer; }
    QComboBox *connectionBox() const { return m_connection; }
    QLineEdit *addressField() const { return m_address; }
    QTableWidget *grid() const { return m_grid; }

    void save();
    void remove();
    void testPrint();
    // Reads the registered printers into the grid again, with the state of each network printer
    // (asked now) in the column "状态".
    void reload();
    // Copies a registered printer's category, printer, connection and use into the fields (the
    // back office's page does this on a click).
    void copyRow(int row);

private:
    QString selectedPrinter() const;
    // Shows a network printer's state in its row.
    void showState(const QString &printer, const PrinterState &state);

    PrinterSettingsService m_service;
    Messages &m_messages;
    const QString m_iniFile;
    const PrintDeviceFactory m_printers;
    QList<RegisteredPrinter> m_rows;
    QLineEdit *m_category;
    QComboBox *m_use;
    QComboBox *m_printer;
    QComboBox *m_connection;
    QLineEdit *m_address;
    QTableWidget *m_grid;
};

} // namespace cy
