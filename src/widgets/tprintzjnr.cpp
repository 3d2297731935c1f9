/*
 * Edits the bill header, the two footer lines, the paper width and the cash-drawer switch, all
 * kept in the ini file. The installed printers are listed only so that one must be chosen before
 * saving. The constructor builds the form and then calls load(), which fills the printer list from
 * the device factory and the fields from BillSettings::read. save() validates the form, builds a
 * fresh BillSettings and hands it to the caller's writer. showSettings() keeps at most one window
 * alive through a guarded static pointer, which turns null once the window deletes itself on
 * close.
 */
#include "tprintzjnr.h"

#include "messages.h"

#include "print/billsettings.h"
#include "print/printdevice.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cy {

namespace {

QPointer<Tprintzjnr> &openWindow()
{
    static QPointer<Tprintzjnr> window;
    return window;
}

} // namespace

// An empty factory falls back to systemPrintDevice, so m_printers can always be called in load().
Tprintzjnr::Tprintzjnr(Messages &messages, const QString &iniFile, BillSettingsWriter write, QWidget *parent,
                       PrintDeviceFactory printers)
    : QDialog(parent), m_messages(messages), m_iniFile(iniFile), m_write(std::move(write)),
      m_printers(printers ? std::move(printers) : PrintDeviceFactory(&systemPrintDevice))
{
    setWindowTitle(QStringLiteral("结账单注角设置"));
    setObjectName(QStringLiteral("Tprintzjnr"));

    m_printerList = new QListWidget(this);
    m_printerList->setObjectName(QStringLiteral("printers"));
    m_printerList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_printerList->setFixedHeight(120);

    auto makeEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // The same 50-character cap applies to the header and to both footers.
        e->setMaxLength(50);
        e->setMinimumWidth(340);
        return e;
    };
    m_header = makeEdit("header");
    m_footer1 = makeEdit("footer1");
    m_footer2 = makeEdit("footer2");

    auto *paperBox = new QGroupBox(QStringLiteral("纸张宽度"), this);
    m_mm58 = new QRadioButton(QStringLiteral("58mm"), paperBox);
    m_mm58->setObjectName(QStringLiteral("mm58"));
    m_mm80 = new QRadioButton(QStringLiteral("80mm"), paperBox);
    m_mm80->setObjectName(QStringLiteral("mm80"));
    // Stands for a paper the layouts do not know ("pos"): bills are then not printed.
    m_own = new QRadioButton(QStringLiteral("自编辑"), paperBox);
    m_own->setObjectName(QStringLiteral("ownLayout"));
    // The operator can never pick this hidden button. load() checks it to show a stored paper
    // other than 58 or 80, and save() then writes "pos".
    m_own->setVisible(false);
    auto *group = new QButtonGroup(this);
    for (QRadioButton *b : {m_mm58, m_mm80, m_own})
        group->addButton(b);
    auto *paperRow = new QHBoxLayout(paperBox);
    paperRow->addWidget(m_mm58);
    paperRow->addSpacing(30);
    paperRow->addWidget(m_mm80);
    paperRow->addWidget(m_own);
    paperRow->addStretch();

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("可供打印机："), this), 0, 0, Qt::AlignTop | Qt::AlignRight);
    form->addWidget(m_printerList, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("小票标题："), this), 1, 0, Qt::AlignRight);
    form->addWidget(m_header, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("小票注脚1："), this), 2, 0, Qt::AlignRight);
    form->addWidget(m_footer1, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("小票注脚2："), this), 3, 0, Qt::AlignRight);
    form->addWidget(m_footer2, 3, 1);
    form->addWidget(paperBox, 4, 1);
    m_drawer = new QCheckBox(QStringLiteral("现金结账时打开钱箱"), this);
    m_drawer->setObjectName(QStringLiteral("openDrawer"));
    form->addWidget(m_drawer, 5, 1);

    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    // Neither button is auto-default, so pressing Enter in a line edit triggers neither of them.
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addSpacing(20);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 12);
    outer->addLayout(form);
    outer->addSpacing(8);
    outer->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &Tprintzjnr::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

Tprintzjnr::~Tprintzjnr() = default;

Tprintzjnr *Tprintzjnr::showSettings(Messages &messages, const QString &iniFile, BillSettingsWriter write,
                                     QWidget *parent, PrintDeviceFactory printers)
{
    QPointer<Tprintzjnr> &window = openWindow();
    if (!window) {
        // A window is built only when none is open. On later calls, the new messages, file, writer
        // and factory are not used; the open window is just shown and brought to the front.
        window = new Tprintzjnr(messages, iniFile, std::move(write), parent, std::move(printers));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setModal(false);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

Tprintzjnr *Tprintzjnr::current()
{
    return openWindow();
}

void Tprintzjnr::load()
{
    // The installed printers, with the system's default one chosen.
    const std::unique_ptr<PrintDevice> device = m_printers();
    if (device) {
        // The device selects its default printer before currentIndex() is read, so the row chosen
        // is the one the device reports after that selection.
        device->selectDefaultPrinter();
        m_printerList->addItems(device->printerNames());
        const int current = device->currentIndex();
        // An index outside the list, such as −1, leaves no row selected, and save() will then
        // refuse until the operator picks one.
        if (current >= 0 && current < m_printerList->count())
            m_printerList->setCurrentRow(current);
    }

    const BillSettings s = BillSettings::read(m_iniFile);
    m_header->setText(s.header);
    m_footer1->setText(s.footer1);
    m_footer2->setText(s.footer2);
    // Any paper value other than exactly "58" or "80", including an empty one, checks the hidden
    // button.
    if (s.paper == QLatin1String("58"))
        m_mm58->setChecked(true);
    else if (s.paper == QLatin1String("80"))
        m_mm80->setChecked(true);
    else
        m_own->setChecked(true);
    // The stored value is kept raw so save() can tell a switch never chosen (empty) from a stored
    // one. For example, with nothing stored, the default on and the switch left on, save() writes
    // no drawer value. If the operator turns it off, save() writes "0", and a later default no
    // longer moves it.
    m_drawerStored = s.drawer;
    m_drawer->setChecked(s.opensDrawer(m_drawerDefault));
}

void Tprintzjnr::setDrawerDefault(bool on)
{
    m_drawerDefault = on;
    // Only a switch never stored follows a later default; a stored "0" stays off even when the
    // opener calls setDrawerDefault(true).
    if (m_drawerStored.isEmpty())
        m_drawer->setChecked(on);
}

void Tprintzjnr::save()
{
    // An empty selection, which is also what happens when no printer is installed, stops here
    // before anything is built or written.
    if (m_printerList->selectedItems().isEmpty()) {
        m_messages.info(QStringLiteral("请选择打印机。"));
        m_printerList->setFocus();
        return;
    }
    // The printer is only checked for: bills go to the printer registered for them in the
    // printer settings, or to the first installed printer.
    BillSettings s;
    s.header = m_header->text();
    s.footer1 = m_footer1->text();
    s.footer2 = m_footer2->text();
    s.paper = m_mm58->isChecked() ? QStringLiteral("58") : m_mm80->isChecked() ? QStringLiteral("80") : QStringLiteral("pos");
    // A switch never chosen and left as shown keeps following the bill printer's connection.
    if (!m_drawerStored.isEmpty() || m_drawer->isChecked() != m_drawerDefault)
        s.drawer = m_drawer->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    bool written = false;
    // When run() reports a failure, the window stays open and no success message is shown.
    if (!m_messages.run(this, [&] { written = m_write(s); }))
        return;
    // A false from the writer gets an error naming the file, and the window stays open so the
    // operator can try again.
    if (!written) {
        m_messages.error(QStringLiteral("无法写入设置文件 %1。").arg(m_iniFile));
        return;
    }
    m_messages.info(QStringLiteral("保存成功。"));
    accept();
}

} // namespace cy
