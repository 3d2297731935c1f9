/*
 * Keeps the dyjgl table of registered printers. It lists the rows, and it registers and removes
 * printers and writes the bill settings only after checking the printers right. Registration trims
 * and validates the input, checks each text against its column, then numbers and inserts the row
 * in one transaction; a unique-key clash on a name that turns out to be registered ends with the
 * same duplicate message. It also builds a PrinterSet from the registrations, reports network
 * printer states, and sends a one-line test print through any PrintDevice.
 */
#include "printersettingsservice.h"

#include "print/billsettings.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

#include "print/escpos.h"
#include "print/networkprinter.h"
#include "print/printdevice.h"
#include "cashdrawer.h"
#include "printerset.h"

namespace cy {

namespace {

const QString kAlreadyRegistered = QStringLiteral("该打印机已存在于列表中。");

} // namespace

// The codes here are the only uses add accepts; useName returns an empty name for any other
// number, and add refuses it.
const QList<std::pair<QString, int>> &PrinterSettingsService::uses()
{
    static const QList<std::pair<QString, int>> list = {
        {QStringLiteral("前台结账单"), 1}, {QStringLiteral("后厨传菜单"), 2}, {QStringLiteral("营业报表"), 3}};
    return list;
}

QString PrinterSettingsService::useName(int use)
{
    for (const auto &[name, code] : uses())
        if (code == use)
            return name;
    return QString();
}

QStringList PrinterSettingsService::connections()
{
    return {QStringLiteral("并口"), QStringLiteral("串口"), QStringLiteral(" USB口"), QStringLiteral("网口")};
}

QList<RegisteredPrinter> PrinterSettingsService::printers() const
{
    QList<RegisteredPrinter> out;
    // Columns are read by position except ID, so the select order must match the order of the
    // RegisteredPrinter fields.
    Rows r = m_db.query(QStringLiteral("select ID, pbh, pmc, pfl, pid, pljfs, pip, pdk, dylb from dyjgl order by ID"));
    while (r.next())
        out.append(RegisteredPrinter{r.toInt64(QStringLiteral("ID")), r.text(1), r.text(2), r.text(3), r.toInt(4),
                                     r.text(5), r.text(6), r.text(7), r.toInt(8)});
    return out;
}

RegisteredPrinter PrinterSettingsService::add(const PrinterRegistration &in)
{
    // The right is checked before any input, so an operator without it gets that error even for a
    // form that is empty.
    RightsStore(m_db).require(m_session.op().number, rights::Printers);
    RegisteredPrinter p;
    p.category = in.category.trimmed();
    p.name = in.printer.trimmed();
    if (p.category.isEmpty() || p.name.isEmpty())
        throw UserError(QStringLiteral("打印机分类名称或可选打印机不能为空。"));
    if (useName(in.use).isEmpty())
        throw UserError(QStringLiteral("请选择打印类别。"));
    p.use = in.use;
    p.listIndex = in.listIndex;
    p.connection = in.connection.trimmed();
    p.address = in.address.trimmed();
    // The port is always stored as "-".
    p.port = QStringLiteral("-");
    schema::checkText(QStringLiteral("打印分类名称"), p.category, QStringLiteral("dyjgl"), QStringLiteral("pfl"));
    schema::checkText(QStringLiteral("打印机名称"), p.name, QStringLiteral("dyjgl"), QStringLiteral("pmc"));
    schema::checkText(QStringLiteral("网口打印机IP地址"), p.address, QStringLiteral("dyjgl"), QStringLiteral("pip"));
    schema::checkText(QStringLiteral("打印机连接方式"), p.connection, QStringLiteral("dyjgl"), QStringLiteral("pljfs"));
    // A network printer is printed to at its address, so the address must be one.
    if (PrinterSet::isNetworkConnection(p.connection)) {
        // An empty reason means the address is accepted; any other text is shown to the operator
        // as is.
        const QString why = NetworkAddress::check(p.address);
        if (!why.isEmpty())
            throw UserError(why);
    }
    try {
        return m_db.transaction([&] {
            RegisteredPrinter row = p;
            // Uniqueness is by printer name alone; the category and the use do not matter.
            if (!m_db.query(QStringLiteral("select pmc from dyjgl where pmc = :pmc"), {{"pmc", row.name}}).isEmpty())
                throw UserError(kAlreadyRegistered);
            // The code is drawn inside the same transaction as the insert.
            row.code = Numbering(m_db, m_clock).nextPrinterCode();
            row.id = m_db.insert(QStringLiteral("insert into dyjgl (pbh, pmc, pfl, pid, pljfs, pip, pdk, dylb) "
                                                "values (:pbh, :pmc, :pfl, :pid, :pljfs, :pip, :pdk, :dylb)"),
                                 {{"pbh", row.code},
                                  {"pmc", row.name},
                                  {"pfl", row.category},
                                  {"pid", row.listIndex},
                                  {"pljfs", row.connection},
                                  {"pip", row.address},
                                  {"pdk", row.port},
                                  {"dylb", row.use}});
            return row;
        });
    } catch (const DbError &e) {
        // Another till registered the same printer between the check and the insert.
        if (e.isUniqueViolation()
            && !m_db.query(QStringLiteral("select pmc from dyjgl where pmc = :pmc"), {{"pmc", p.name}}).isEmpty())
            throw UserError(kAlreadyRegistered);
        throw;
    }
}

void PrinterSettingsService::remove(const QString &printer)
{
    RightsStore(m_db).require(m_session.op().number, rights::Printers);
    m_db.transaction([&] {
        // A kitchen printer that a production department prints on stays: without it the
        // department's dishes would reach no kitchen. Checked in the delete itself.
        const QString inUse = QStringLiteral("dylb = 2 and exists (select 1 from zzbmb where dyja = :pmc)");
        // A zero count means either the name is not registered or the delete condition kept it;
        // the second query tells the two apart, so removing an unregistered name does nothing and
        // raises no error.
        if (m_db.exec(QStringLiteral("delete from dyjgl where pmc = :pmc and not (%1)").arg(inUse), {{"pmc", printer}}) == 0
            && !m_db.query(QStringLiteral("select pmc from dyjgl where pmc = :pmc and %1").arg(inUse), {{"pmc", printer}}).isEmpty())
            throw UserError(QStringLiteral("该打印机正在被制作部门使用，不能删除。"));
    });
}

bool PrinterSettingsService::saveBillSettings(const QString &iniFile, const BillSettings &settings) const
{
    RightsStore(m_db).require(m_session.op().number, rights::Printers);
    // The returned flag is the write's own result; nothing is written without the right.
    return settings.write(iniFile);
}

PrinterSet PrinterSettingsService::printerSet(PrintDeviceFactory system) const
{
    return PrinterSet::registered(m_db, std::move(system));
}

QHash<QString, PrinterState> PrinterSettingsService::networkStates() const
{
    // The default factory is used, but only network names are asked below, so states() never
    // creates the system device here.
    PrinterSet set = printerSet();
    return set.states(PrinterSet::networkPrinters(m_db).keys());
}

bool PrinterSettingsService::billPrinterOnNetwork() const
{
    return CashDrawer::onByDefault(m_db);
}

QString PrinterSettingsService::stateText(const PrinterState &state)
{
    // A fault takes precedence over low paper.
    if (!state.fault.isEmpty())
        return state.fault;
    return state.paperLow ? escpos::paperLowText() : QStringLiteral("就绪");
}

double PrinterSettingsService::testRoll(int use, const QString &iniFile)
{
    // Example: use 3 gives 0, so testPrint draws on the printer's own page.
    if (use != 1 && use != 2)
        return 0;
    // Any paper value other than "58" gives 80.
    return BillSettings::read(iniFile).paper == QLatin1String("58") ? 58 : 80;
}

void PrinterSettingsService::testPrint(PrintDevice &device, const QString &printer, double rollMm)
{
    // By name, as every real print goes: the list position it was registered at may belong to
    // another printer by now.
    const int index = device.printerNames().indexOf(printer);
    // A printer the device cannot select is reported the same way as one that is not in its list.
    if (index < 0 || !device.selectPrinter(index))
        throw UserError(QStringLiteral("打印机 %1 没有安装。").arg(printer));
    const auto failed = [&] {
        const QString why = device.errorString();
        // A fault text gets the printer's name and a full-width colon in front of it; any other
        // error text is shown as it stands.
        return UserError(escpos::isFaultText(why) ? QStringLiteral("%1：%2").arg(printer, why) : why);
    };
    // When the document cannot begin, nothing is drawn and the device's reason is thrown.
    if (!device.beginDocument())
        throw failed();
    // A receipt printer feeds a slip as long as the line, not a whole sheet.
    if (rollMm > 0)
        device.useRoll(rollMm);
    device.setFont(QStringLiteral("黑体"), 10);
    device.drawText(0, 0, QStringLiteral("打印侧试成功！"));
    // A failure at the end of the document is reported with the same message as a failure at its
    // start.
    if (!device.endDocument())
        throw failed();
}

} // namespace cy
