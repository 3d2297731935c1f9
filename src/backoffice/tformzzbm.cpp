/*
 * Runs the production-department dialog: a form above and a record grid of the departments below,
 * the grid's rows read through MenuSetupService. setUp resets the form for a new department (the
 * previewed next code, no printer chosen, print-only, 15 and 25 minutes) and reads the grid again.
 * It runs at construction, after each successful save or modify, and as the record page's refresh.
 * A row click copies that department into the form and keeps its code in m_picked, which modify
 * and remove use, while save uses the code field. Save and modify both go through saveWith, which
 * warns when the service reports that the main printer is not registered.
 */
#include "tformzzbm.h"

#include "widgets/footerrow.h"
#include "widgets/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using D = DepartmentRecord;
using S = MenuSetupService;

} // namespace

TFormzzbm::TFormzzbm(AppContext &ctx, const QStringList &printers, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_printers(printers)
{
    setObjectName(QStringLiteral("TFormzzbm"));
    setWindowTitle(QStringLiteral("制作部门"));
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *form = new QGridLayout;
    m_code = formfields::named<QLineEdit>("code", this);
    // The code field shows the previewed next code and stays read-only until "手动编号" is ticked.
    m_code->setEnabled(false);
    m_manualCode = formfields::named<QCheckBox>("manualCode", this, QStringLiteral("手动编号"));
    m_name = formfields::named<QLineEdit>("name", this);
    m_hasPrinter = formfields::named<QCheckBox>("hasPrinter", this, QStringLiteral("是否安装打印机"));
    form->addWidget(new QLabel(QStringLiteral("部门编号："), this), 0, 0);
    form->addWidget(m_code, 0, 1);
    form->addWidget(m_manualCode, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("部门名称："), this), 1, 0);
    form->addWidget(m_name, 1, 1);
    form->addWidget(m_hasPrinter, 2, 1);
    // Where the orders go, and the waiting minutes after which a card on the kitchen screens
    // turns amber and red.
    m_sendTo = formfields::named<QComboBox>("sendTo", this);
    // The item order is the stored value: rowClicked sets the index from the department's sendTo,
    // and input returns the index (0 print, 1 screen, 2 both).
    m_sendTo->addItems({QStringLiteral("打印"), QStringLiteral("屏幕"), QStringLiteral("打印和屏幕")});
    m_amber = formfields::named<QLineEdit>("amberMinutes", this);
    m_red = formfields::named<QLineEdit>("redMinutes", this);
    form->addWidget(new QLabel(QStringLiteral("出单方式："), this), 3, 0);
    form->addWidget(m_sendTo, 3, 1);
    form->addWidget(new QLabel(QStringLiteral("变黄（分钟）："), this), 4, 0);
    form->addWidget(m_amber, 4, 1);
    form->addWidget(new QLabel(QStringLiteral("变红（分钟）："), this), 5, 0);
    form->addWidget(m_red, 5, 1);
    top->addLayout(form);

    m_printerArea = formfields::named<QGroupBox>("printerArea", this, QStringLiteral("选择打印机"));
    auto *pf = new QGridLayout(m_printerArea);
    m_main = formfields::named<QComboBox>("mainPrinter", m_printerArea);
    m_standby = formfields::named<QComboBox>("standbyPrinter", m_printerArea);
    // Editable, so a standby printer that is not in the installed list can be typed; rowClicked
    // fills it as edit text.
    m_standby->setEditable(true);
    pf->addWidget(new QLabel(QStringLiteral(" 主打印机："), m_printerArea), 0, 0);
    pf->addWidget(m_main, 0, 1);
    pf->addWidget(new QLabel(QStringLiteral("备用打印机："), m_printerArea), 1, 0);
    pf->addWidget(m_standby, 1, 1);
    pf->setColumnMinimumWidth(1, 220);
    // The printer choices start disabled and follow "是否安装打印机" through the toggled connection
    // below.
    m_printerArea->setEnabled(false);
    top->addWidget(m_printerArea, 1);
    outer->addLayout(top);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    formfields::addTools(buttons, this,
                         {{"保存", "save", [this] { save(); }},
                          {"修改", "modify", [this] { modify(); }},
                          {"删除", "remove", [this] { remove(); }},
                          {"退出", "exit", [this] { reject(); }}},
                         QSize(80, 30));
    outer->addLayout(buttons);

    // The record page lists through S::departments and deletes by code alone. The code column's
    // footer shows "合计：" and the name column's footer the count of rows, and the last lambda keys
    // each row by its code.
    m_records = std::make_unique<RecordPage<D>>(
        ctx, this,
        serviceSource<D, S>(ctx, {.list = &S::departments, .remove = [](S &s, const D &d) { s.deleteDepartment(d.code); }}),
        QList<RecordColumn<D>>{column("制作部门", 90, &D::code).footed(footerLabel("合计：")),
                               column("部门名称", 120, &D::name).footed(footerCount()),
                               column("是否打印", 70, &D::printer),
                               column("主打印机", 160, &D::mainPrinter),
                               column("备用打印机", 160, &D::standbyPrinter),
                               RecordColumn<D>{QStringLiteral("出单方式"), 0, [](const D &d) { return QVariant(d.sendToText()); }}},
        RecordGridLook{"departmentGrid", "departmentFooter"}, [](const D &d) { return d.code; });
    // A refresh from the record page runs setUp, so the form is reset along with the grid.
    m_records->setRefresh([this] { setUp(); });
    auto *gridBox = new QVBoxLayout;
    gridBox->setSpacing(0);
    gridBox->addWidget(m_records->view(), 1);
    gridBox->addWidget(m_records->footer());
    outer->addLayout(gridBox, 1);

    // Ticking clears the previewed code so that a code can be typed. Unticking only disables the
    // field again, and the typed text stays until the next setUp.
    connect(m_manualCode, &QCheckBox::toggled, this, [this](bool on) {
        m_code->setEnabled(on);
        if (on) {
            m_code->clear();
            m_code->setFocus();
        }
    });
    connect(m_hasPrinter, &QCheckBox::toggled, m_printerArea, &QWidget::setEnabled);
    connect(m_records->view(), &QTableView::clicked, this, [this](const QModelIndex &i) { rowClicked(i.row()); });
    resize(760, 500);
    setUp();
}

TFormzzbm::~TFormzzbm() = default;

void TFormzzbm::setUp()
{
    QString code;
    QList<DepartmentRecord> rows;
    // Both reads share one run: if either throws, the form is still reset and the grid shows
    // whatever was read, possibly nothing.
    m_ctx.messages().run([&] {
        MenuSetupService s = service();
        code = s.previewDepartmentCode();
        rows = m_records->source().list();
    });
    m_manualCode->setChecked(false);
    m_code->setText(code);
    // After a reset nothing is picked, so "修改" and "删除" need a new row click.
    m_picked.clear();
    m_main->clear();
    m_main->addItems(m_printers);
    // Index -1 leaves no printer chosen, so a new department starts without a main or a standby
    // printer.
    m_main->setCurrentIndex(-1);
    m_standby->clear();
    m_standby->addItems(m_printers);
    m_standby->setCurrentIndex(-1);
    m_standby->setEditText(QString());
    m_sendTo->setCurrentIndex(0);
    // The default waiting minutes for a new department: amber after 15, red after 25.
    m_amber->setText(QStringLiteral("15"));
    m_red->setText(QStringLiteral("25"));
    m_records->show(rows);
}

QString TFormzzbm::footerText(int column) const
{
    return m_records->footer()->text(column);
}

void TFormzzbm::rowClicked(int row)
{
    // A row outside the shown list gives null and the click is ignored.
    const DepartmentRecord *d = m_records->at(row);
    if (!d)
        return;
    m_picked = d->code;
    // Unticking disables the code field, so the picked code shown there cannot be edited.
    m_manualCode->setChecked(false);
    m_code->setText(d->code);
    m_name->setText(d->name);
    m_hasPrinter->setChecked(d->printer);
    m_sendTo->setCurrentIndex(d->sendTo);
    m_amber->setText(QString::number(d->amberMinutes));
    m_red->setText(QString::number(d->redMinutes));
    m_printerArea->setEnabled(d->printer);
    if (d->printer) {
        // A stored printer that is no longer installed is still shown, so that saving again does
        // not lose it unnoticed.
        if (!d->mainPrinter.isEmpty() && m_main->findText(d->mainPrinter) < 0)
            m_main->addItem(d->mainPrinter);
        // A stored printer that is not installed is appended first and then chosen. An empty
        // stored name is not added, so findText finds nothing and no printer is chosen.
        m_main->setCurrentIndex(m_main->findText(d->mainPrinter));
        // A department without a printer leaves both printer lists as they were.
        m_standby->setEditText(d->standbyPrinter);
    }
}

DepartmentInput TFormzzbm::input(const QString &code) const
{
    // The fields go in DepartmentInput's order; the minutes are passed as the text typed, with no
    // conversion here.
    return {code,         m_manualCode->isChecked(),  m_name->text(),  m_hasPrinter->isChecked(), m_main->currentText(),
            m_standby->currentText(), m_sendTo->currentIndex(), m_amber->text(), m_red->text()};
}

void TFormzzbm::saveWith(const std::function<MenuSetupService::DepartmentSaved()> &write)
{
    MenuSetupService::DepartmentSaved saved;
    // When the write throws, run returns false: the form keeps what was typed and the grid is not
    // reset.
    if (!m_records->run([&] { saved = write(); }))
        return;
    // The warning comes only after a successful write, and the department stays saved.
    if (saved.mainPrinterUnregistered)
        m_ctx.messages().info(MenuSetupService::unregisteredPrinterNotice());
    setUp();
}

void TFormzzbm::save()
{
    // Adding uses the code field: the previewed code, or the typed one when "手动编号" is ticked,
    // which input also passes on.
    saveWith([this] { return service().addDepartment(input(m_code->text())); });
}

void TFormzzbm::modify()
{
    // Modifying uses m_picked, not the code field, so the department changed is the row last
    // clicked.
    saveWith([this] { return service().modifyDepartment(input(m_picked)); });
}

void TFormzzbm::remove()
{
    // Nothing has been picked since the last setUp.
    if (m_picked.isEmpty()) {
        m_ctx.messages().info(QStringLiteral("请双击列表中的名称再删除。"));
        return;
    }
    if (!m_ctx.messages().question(QStringLiteral("确认要删除该记录吗？"), false))
        return;
    // Only the code is filled, because the record page's remove reads nothing but d.code.
    D picked;
    picked.code = m_picked;
    m_records->change([&] { m_records->source().remove(picked); }, QString());
}

} // namespace cy
