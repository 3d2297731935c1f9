#include "tformzzbm.h"

#include "widgets/footerrow.h"
#include "widgets/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

TFormzzbm::TFormzzbm(Database &db, const Clock &clock, const Session &session, Messages &messages,
                     const QStringList &printers, QWidget *parent)
    : QDialog(parent), m_db(db), m_clock(clock), m_session(session), m_messages(messages), m_printers(printers)
{
    setObjectName(QStringLiteral("TFormzzbm"));
    setWindowTitle(QStringLiteral("制作部门"));
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *form = new QGridLayout;
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("code"));
    m_code->setEnabled(false);
    m_manualCode = new QCheckBox(QStringLiteral("手动编号"), this);
    m_manualCode->setObjectName(QStringLiteral("manualCode"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_hasPrinter = new QCheckBox(QStringLiteral("是否安装打印机"), this);
    m_hasPrinter->setObjectName(QStringLiteral("hasPrinter"));
    form->addWidget(new QLabel(QStringLiteral("部门编号："), this), 0, 0);
    form->addWidget(m_code, 0, 1);
    form->addWidget(m_manualCode, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("部门名称："), this), 1, 0);
    form->addWidget(m_name, 1, 1);
    form->addWidget(m_hasPrinter, 2, 1);
    top->addLayout(form);

    m_printerArea = new QGroupBox(QStringLiteral("选择打印机"), this);
    m_printerArea->setObjectName(QStringLiteral("printerArea"));
    auto *pf = new QGridLayout(m_printerArea);
    m_main = new QComboBox(m_printerArea);
    m_main->setObjectName(QStringLiteral("mainPrinter"));
    m_standby = new QComboBox(m_printerArea);
    m_standby->setObjectName(QStringLiteral("standbyPrinter"));
    m_standby->setEditable(true);
    pf->addWidget(new QLabel(QStringLiteral(" 主打印机："), m_printerArea), 0, 0);
    pf->addWidget(m_main, 0, 1);
    pf->addWidget(new QLabel(QStringLiteral("备用打印机："), m_printerArea), 1, 0);
    pf->addWidget(m_standby, 1, 1);
    pf->setColumnMinimumWidth(1, 220);
    m_printerArea->setEnabled(false);
    top->addWidget(m_printerArea, 1);
    outer->addLayout(top);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const QList<std::tuple<QString, QString, void (TFormzzbm::*)()>> tools = {
        {QStringLiteral("保存"), QStringLiteral("save"), &TFormzzbm::save},
        {QStringLiteral("修改"), QStringLiteral("modify"), &TFormzzbm::modify},
        {QStringLiteral("删除"), QStringLiteral("remove"), &TFormzzbm::remove},
    };
    for (const auto &[text, name, action] : tools) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumSize(80, 30);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    }
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setAutoDefault(false);
    exit->setMinimumSize(80, 30);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(exit);
    outer->addLayout(buttons);

    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("departmentGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("制作部门"), QStringLiteral("部门名称"), QStringLiteral("是否打印"),
                                       QStringLiteral("主打印机"), QStringLiteral("备用打印机")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {90, 120, 70, 160};
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_footer = new FooterRow(m_grid, this);
    m_footer->setObjectName(QStringLiteral("departmentFooter"));
    m_footer->setColours(QColor(255, 255, 160), Qt::black);
    auto *gridBox = new QVBoxLayout;
    gridBox->setSpacing(0);
    gridBox->addWidget(m_grid, 1);
    gridBox->addWidget(m_footer);
    outer->addLayout(gridBox, 1);

    connect(m_manualCode, &QCheckBox::toggled, this, [this](bool on) {
        m_code->setEnabled(on);
        if (on) {
            m_code->clear();
            m_code->setFocus();
        }
    });
    connect(m_hasPrinter, &QCheckBox::toggled, m_printerArea, &QWidget::setEnabled);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { rowClicked(row); });
    resize(640, 460);
    setUp();
}

MenuSetupService TFormzzbm::service() const
{
    return MenuSetupService(m_db, m_clock, m_session);
}

void TFormzzbm::setUp()
{
    QString code;
    QList<DepartmentRecord> rows;
    m_messages.run([&] {
        MenuSetupService s = service();
        code = s.previewDepartmentCode();
        rows = s.departments();
    });
    m_manualCode->setChecked(false);
    m_code->setText(code);
    m_picked.clear();
    m_main->clear();
    m_main->addItems(m_printers);
    m_main->setCurrentIndex(-1);
    m_standby->clear();
    m_standby->addItems(m_printers);
    m_standby->setCurrentIndex(-1);
    m_standby->setEditText(QString());

    m_rows = rows;
    m_grid->clearContents();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const DepartmentRecord &d = rows[r];
        const QStringList cells = {d.code, d.name, d.printer ? QStringLiteral("是") : QStringLiteral("否"),
                                   d.mainPrinter, d.standbyPrinter};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_footer->setTexts({QStringLiteral("合计："), QString::number(rows.size()), QString(), QString(), QString()});
}

QString TFormzzbm::footerText(int column) const
{
    return m_footer->text(column);
}

void TFormzzbm::rowClicked(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const DepartmentRecord &d = m_rows[row];
    m_picked = d.code;
    m_manualCode->setChecked(false);
    m_code->setText(d.code);
    m_name->setText(d.name);
    m_hasPrinter->setChecked(d.printer);
    m_printerArea->setEnabled(d.printer);
    if (d.printer) {
        // A stored printer that is no longer installed is still shown, so that saving again does
        // not lose it unnoticed.
        if (!d.mainPrinter.isEmpty() && m_main->findText(d.mainPrinter) < 0)
            m_main->addItem(d.mainPrinter);
        m_main->setCurrentIndex(m_main->findText(d.mainPrinter));
        m_standby->setEditText(d.standbyPrinter);
    }
}

DepartmentInput TFormzzbm::input(const QString &code) const
{
    return {code, m_manualCode->isChecked(), m_name->text(), m_hasPrinter->isChecked(), m_main->currentText(),
            m_standby->currentText()};
}

bool TFormzzbm::runChange(const std::function<void()> &operation)
{
    try {
        operation();
        return true;
    } catch (const MenuSetupError &e) {
        m_messages.info(e.text());
        using F = MenuSetupError::Field;
        QWidget *w = e.field() == F::DepartmentCode ? static_cast<QWidget *>(m_code)
            : e.field() == F::MainPrinter           ? static_cast<QWidget *>(m_main)
            : e.field() == F::DepartmentName        ? static_cast<QWidget *>(m_name)
                                                    : nullptr;
        if (w && w->isEnabled())
            w->setFocus();
    } catch (...) {
        m_messages.show(std::current_exception());
    }
    return false;
}

void TFormzzbm::tellUnregistered(const MenuSetupService::DepartmentSaved &saved)
{
    if (saved.mainPrinterUnregistered)
        m_messages.info(MenuSetupService::unregisteredPrinterNotice());
}

void TFormzzbm::save()
{
    MenuSetupService::DepartmentSaved saved;
    if (!runChange([&] { saved = service().addDepartment(input(m_code->text())); }))
        return;
    tellUnregistered(saved);
    setUp();
}

void TFormzzbm::modify()
{
    MenuSetupService::DepartmentSaved saved;
    if (!runChange([&] { saved = service().modifyDepartment(input(m_picked)); }))
        return;
    tellUnregistered(saved);
    setUp();
}

void TFormzzbm::remove()
{
    if (m_picked.isEmpty()) {
        m_messages.info(QStringLiteral("请双击列表中的名称再删除。"));
        return;
    }
    if (!m_messages.question(QStringLiteral("确认要删除该记录吗？"), false))
        return;
    if (!runChange([&] { service().deleteDepartment(m_picked); }))
        return;
    setUp();
}

} // namespace cy
