/*
 * Builds the printer settings dialog: a form of five fields, a column of four buttons and a grid
 * of registered printers read from PrinterSettingsService. The grid mirrors m_rows, which reload
 * fills together with the states of network printers. selectedPrinter, testPrint and copyRow index
 * m_rows by grid row, so grid and list must keep the same length and order. Service calls go
 * through Messages::run, whose boolean result decides whether save reloads and whether testPrint
 * tells the outcome. Print devices come from m_printers.
 */
#include "tprintset.h"

#include "widgets/messages.h"
#include "widgets/tprintzjnr.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

Tprintset::Tprintset(PrinterSettingsService service, Messages &messages, const QString &iniFile, QWidget *parent,
                     PrintDeviceFactory printers)
    : QDialog(parent), m_service(std::move(service)), m_messages(messages), m_iniFile(iniFile),
      m_printers(printers ? std::move(printers) : PrintDeviceFactory(&systemPrintDevice))
{
    setWindowTitle(QStringLiteral("打印机设置"));
    setObjectName(QStringLiteral("Tprintset"));

    m_category = new QLineEdit(this);
    m_category->setObjectName(QStringLiteral("category"));
    m_category->setMaxLength(50);
    m_use = new QComboBox(this);
    m_use->setObjectName(QStringLiteral("use"));
    // Each use has a display name and a code; the code is kept as item data, so save and copyRow
    // work by code rather than by text.
    for (const auto &[name, code] : PrinterSettingsService::uses())
        m_use->addItem(name, code);
    m_use->setCurrentIndex(0); // 前台结账单

    // The installed printers, the current (the system's default) one chosen.
    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("printer"));
    // Without a device the box stays empty, and save then stores an empty printer name with index
    // -1; otherwise the default printer is selected first so currentIndex points at it.
    if (const std::unique_ptr<PrintDevice> device = m_printers()) {
        device->selectDefaultPrinter();
        m_printer->addItems(device->printerNames());
        m_printer->setCurrentIndex(device->currentIndex());
    }
    m_connection = new QComboBox(this);
    m_connection->setObjectName(QStringLiteral("connection"));
    m_connection->addItems(PrinterSettingsService::connections());
    m_connection->setCurrentIndex(-1); // nothing chosen stores nothing
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setMaxLength(50);
    for (QWidget *w : std::initializer_list<QWidget *>{m_category, m_use, m_printer, m_connection, m_address})
        w->setMinimumWidth(220);

    auto *form = new QGridLayout;
    // Each form row puts a right-aligned label in column 0 and the field in column 1.
    const auto row = [&](int r, const QString &label, QWidget *field) {
        form->addWidget(new QLabel(label, this), r, 0, Qt::AlignRight);
        form->addWidget(field, r, 1);
    };
    row(0, QStringLiteral("打印分类名称："), m_category);
    row(1, QStringLiteral("打印类别："), m_use);
    row(2, QStringLiteral("系统可选打印机："), m_printer);
    row(3, QStringLiteral("打印机连接方式："), m_connection);
    row(4, QStringLiteral("网口打印机IP地址："), m_address);

    auto *buttons = new QVBoxLayout;
    const auto button = [&](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, no button becomes the dialog's default, so Enter in a field
        // presses none of them.
        b->setAutoDefault(false);
        b->setMinimumSize(96, 36);
        buttons->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("保 存"), "save"), &QPushButton::clicked, this, &Tprintset::save);
    connect(button(QStringLiteral("删 除"), "remove"), &QPushButton::clicked, this, &Tprintset::remove);
    connect(button(QStringLiteral("打印测试"), "testPrint"), &QPushButton::clicked, this, &Tprintset::testPrint);
    connect(button(QStringLiteral("报表设置"), "billSettings"), &QPushButton::clicked, this, [this] {
        // This window is modal: the bill settings open as its child, or they could not be used.
        if (Tprintzjnr *open = Tprintzjnr::current(); open && open->parent() != this)
            open->close();
        // The save callback captures copies of the service and the ini path, so it does not refer
        // back to this window's members.
        Tprintzjnr *window = Tprintzjnr::showSettings(
            m_messages, m_iniFile,
            [service = m_service, ini = m_iniFile](const BillSettings &s) { return service.saveBillSettings(ini, s); }, this,
            m_printers);
        // The drawer default is asked of the service after the bill settings window exists, inside
        // run, so a failing query is handed to Messages rather than escaping the click.
        m_messages.run([&] { window->setDrawerDefault(m_service.billPrinterOnNetwork()); });
    });
    buttons->addStretch();

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("printers"));
    m_grid->setColumnCount(5);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("类别"), QStringLiteral("打印机名称"), QStringLiteral("连接方式"),
                                       QStringLiteral("网络地址"), QStringLiteral("状态")});
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One whole row at a time can be selected; the current row is what remove and testPrint act
    // on.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setMinimumHeight(180);

    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addSpacing(16);
    top->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addLayout(top);
    outer->addSpacing(8);
    outer->addWidget(m_grid, 1);
    resize(600, 460);

    reload();
}

void Tprintset::reload()
{
    // If printers() throws, m_rows keeps its earlier contents; if networkStates() throws, states
    // stays empty and the state column stays blank.
    QHash<QString, PrinterState> states;
    m_messages.run([&] {
        m_rows = m_service.printers();
        states = m_service.networkStates();
    });
    // Every cell gets an item, the fifth one empty, so showState always finds an item in column 4
    // to write into.
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const RegisteredPrinter &p = m_rows.at(r);
        const QStringList cells = {p.category, p.name, p.connection, p.address, QString()};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    // The states are keyed by printer name; a name with no row in m_rows changes nothing.
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        showState(it.key(), it.value());
    // Selecting the first row gives remove and testPrint a row to act on without a click.
    if (!m_rows.isEmpty())
        m_grid->selectRow(0);
}

void Tprintset::copyRow(int row)
{
    // Rows outside m_rows are ignored.
    if (row < 0 || row >= m_rows.size())
        return;
    const RegisteredPrinter &p = m_rows.at(row);
    m_category->setText(p.category);
    // findText gives -1 for a printer that is not installed, which leaves the box with nothing
    // chosen.
    m_printer->setCurrentIndex(m_printer->findText(p.name));
    // The stored connection is trimmed and matched by containment, so " USB " finds an item whose
    // text contains "USB".
    m_connection->setCurrentIndex(m_connection->findText(p.connection.trimmed(), Qt::MatchContains));
    m_use->setCurrentIndex(m_use->findData(p.use));
}

QString Tprintset::selectedPrinter() const
{
    const int r = m_grid->currentRow();
    return r >= 0 && r < m_rows.size() ? m_rows.at(r).name : QString();
}

void Tprintset::showState(const QString &printer, const PrinterState &state)
{
    // Every row with that printer name gets the state text, not just the first.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows.at(r).name == printer)
            m_grid->item(r, 4)->setText(PrinterSettingsService::stateText(state));
}

void Tprintset::save()
{
    PrinterRegistration reg;
    reg.category = m_category->text();
    reg.use = m_use->currentData().toInt();
    reg.printer = m_printer->currentText();
    // listIndex is the printer's place in the installed-printer box, -1 when none is chosen; an
    // unchosen connection gives an empty string.
    reg.listIndex = m_printer->currentIndex();
    reg.connection = m_connection->currentText();
    reg.address = m_address->text();
    // The grid is read again only when the service accepted the registration, so a refused save
    // keeps both form and grid as they were.
    if (m_messages.run([&] { m_service.add(reg); }))
        reload();
}

void Tprintset::remove()
{
    const QString printer = selectedPrinter();
    // An empty name means no row is current, and nothing is asked or removed.
    if (printer.isEmpty() || !m_messages.question(QStringLiteral("确认要删除该记录吗？"), false))
        return;
    m_messages.run([&] { m_service.remove(printer); });
    // The grid is read again whether or not the removal succeeded.
    reload();
}

void Tprintset::testPrint()
{
    const int r = m_grid->currentRow();
    // Without a current row the test does nothing and says nothing.
    if (r < 0 || r >= m_rows.size())
        return;
    const RegisteredPrinter &p = m_rows.at(r);
    // A network printer says how it is after the test line; the window shows it and tells it.
    PrinterSet set = m_service.printerSet(m_printers);
    // Whether the printer is a network one is taken from the set before printing, because only
    // network printers report a state afterwards.
    const bool network = set.isNetwork(p.name);
    const bool printed = m_messages.run([&] {
        PrinterSettingsService::testPrint(set.device(p.name), p.name, PrinterSettingsService::testRoll(p.use, m_iniFile));
    });
    // For a network printer the state read after the test is shown in its row even when printing
    // failed, and a message such as "name：state" follows only when printing succeeded.
    if (!network)
        return;
    const PrinterState after = set.state(p.name);
    showState(p.name, after);
    if (printed)
        m_messages.info(QStringLiteral("%1：%2").arg(p.name, PrinterSettingsService::stateText(after)));
}

} // namespace cy
