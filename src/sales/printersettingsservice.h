#pragma once

// The printers the programs print on (dyjgl): each installed printer registered once, by name,
// for bills, kitchen tickets or reports; and the test line that shows a registered printer works.
// The front desk's printer settings window and the back office's printer page both use it.

#include "printerset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace cy {

class Clock;
class Database;
class PrintDevice;
class Session;
struct BillSettings;

// One row of dyjgl.
struct RegisteredPrinter
{
    qint64 id = 0;
    QString code;       // pbh, "DY" + three digits
    QString name;       // pmc, the printer as the system knows it
    QString category;   // pfl, typed by the operator
    int listIndex = 0;  // pid, its place in the system's list when it was registered
    QString connection; // pljfs
    QString address;    // pip
    QString port;       // pdk
    int use = 0;        // dylb: 1 bills, 2 kitchen tickets, 3 reports
};

// What the operator fills in to register a printer.
struct PrinterRegistration
{
    QString category;
    int use = 1;
    QString printer;
    int listIndex = 0;
    QString connection;
    QString address;
};

class PrinterSettingsService
{
public:
    PrinterSettingsService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(session)
    {
    }

    // The uses in the order the category list shows them, with their dylb.
    static const QList<std::pair<QString, int>> &uses();
    static QString useName(int use);
    // The connections the list offers; stored trimmed.
    static QStringList connections();

    // Every registered printer, in the order they were registered. Reading needs no right: the
    // back office's settings window lists them when it is built, before a page is chosen.
    QList<RegisteredPrinter> printers() const;

    // Registers a printer under the next printer code. Needs the right "xt_dy". Refuses an empty
    // category name or printer ("打印机分类名称或可选打印机不能为空。") and a printer already
    // registered, also by another till at the same moment ("该打印机已存在于列表中。").
    RegisteredPrinter add(const PrinterRegistration &registration);
    // Removes the registration of that printer. Needs the right "xt_dy". Refuses a kitchen
    // printer that a production department names as its printer.
    void remove(const QString &printer);
    // Writes the bill's settings to text/dyj.ini (the window "结账单注角设置"). Needs the right
    // "xt_dy". False when the file could not be written.
    bool saveBillSettings(const QString &iniFile, const BillSettings &settings) const;

    // The printers a print goes to: the registered network printers directly, the others through
    // `system`.
    PrinterSet printerSet(PrintDeviceFactory system = {}) const;
    // The state of every registered network printer, asked all at once, by name.
    QHash<QString, PrinterState> networkStates() const;
    // Whether the registered bill printer is a network printer (the cash drawer's switch is on
    // by default then).
    bool billPrinterOnNetwork() const;
    // What the settings show of a network printer's state: 「就绪」, 「纸将用完」 or the reason.
    static QString stateText(const PrinterState &state);

    // Prints one line "打印侧试成功！" in 黑体 10 on the named printer, on a page as wide as the
    // roll of rollMm (58 or 80) for a receipt printer, or on the printer's own page for a report
    // printer (rollMm 0). Throws UserError "打印机 X 没有安装。" when there is no such printer, or
    // with the print system's words when the job fails (a network printer's reason after its
    // name: "厨房打印机：缺纸"); says nothing when it went.
    static void testPrint(PrintDevice &device, const QString &printer, double rollMm = 0);
    // The roll a registered printer's test line goes on: the bill paper of text/dyj.ini (58 mm,
    // else 80 mm) for bill and kitchen printers, none for report printers.
    static double testRoll(int use, const QString &iniFile);

private:
    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
