#include "employeepage.h"

#include "formfields.h"

#include "widgets/inputdialog.h"
#include "widgets/messages.h"
#include "widgets/optionaldateedit.h"

#include "core/clock.h"

#include <QComboBox>
#include <QDate>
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

namespace {

QComboBox *list(const QString &name, const QStringList &items, bool editable, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

QLineEdit *field(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

OptionalDateEdit *dateField(const QString &name, QWidget *parent)
{
    auto *d = new OptionalDateEdit(parent);
    d->setObjectName(name);
    return d;
}

} // namespace

EmployeePage::EmployeePage(Database &db, const Clock &clock, const Session &session, Messages &messages, QWidget *parent)
    : QWidget(parent), m_db(db), m_clock(clock), m_session(session), m_messages(messages)
{
    setObjectName(QStringLiteral("employeesPage"));
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("员工信息添加"), this);
    auto *g = new QGridLayout(group);
    m_number = field(QStringLiteral("number"), group);
    m_name = field(QStringLiteral("name"), group);
    m_sex = list(QStringLiteral("sex"), {QStringLiteral("男"), QStringLiteral("女")}, true, group);
    m_idCard = field(QStringLiteral("idCard"), group);
    m_contact = field(QStringLiteral("contact"), group);
    m_area = list(QStringLiteral("area"), {}, false, group);
    m_grade = list(QStringLiteral("grade"), {QStringLiteral("普通"), QStringLiteral("中级"), QStringLiteral("高级")}, true, group);
    m_status = list(QStringLiteral("status"), {QStringLiteral("工作"), QStringLiteral("休息")}, true, group);
    m_birthday = dateField(QStringLiteral("birthday"), group);
    m_payDate = dateField(QStringLiteral("payDate"), group);
    m_remark = field(QStringLiteral("remark"), group);
    const QList<std::pair<const char *, QWidget *>> cells = {
        {"编 号：", m_number},   {"姓名：", m_name},       {"性别：", m_sex},        {"身份证：", m_idCard},
        {"联系方式：", m_contact}, {"服务区：", m_area},     {"服务等级：", m_grade},  {"服务状态：", m_status},
        {"生日：", m_birthday},  {"计薪日期：", m_payDate}, {"备注：", m_remark}};
    for (int i = 0; i < cells.size(); ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(cells[i].first), group), i / 4, (i % 4) * 2);
        g->addWidget(cells[i].second, i / 4, (i % 4) * 2 + 1);
    }
    v->addWidget(group);

    v->addLayout(formfields::toolRow(this, {
        {"保存", "save"}, {"修改", "modify"}, {"删除", "remove"}, {"查找", "find"}, {"刷 新", "refresh"}}));
    connect(findChild<QPushButton *>(QStringLiteral("save")), &QPushButton::clicked, this, &EmployeePage::save);
    connect(findChild<QPushButton *>(QStringLiteral("modify")), &QPushButton::clicked, this, &EmployeePage::modify);
    connect(findChild<QPushButton *>(QStringLiteral("remove")), &QPushButton::clicked, this, &EmployeePage::remove);
    connect(findChild<QPushButton *>(QStringLiteral("find")), &QPushButton::clicked, this, &EmployeePage::find);
    connect(findChild<QPushButton *>(QStringLiteral("refresh")), &QPushButton::clicked, this, &EmployeePage::refresh);

    auto *hint = new QLabel(QStringLiteral("双击记录进行修改"), this);
    v->addWidget(hint);
    m_grid = new QTableWidget(0, 11, this);
    m_grid->setObjectName(QStringLiteral("employeeGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                       QStringLiteral("身份证"), QStringLiteral("联系方式"), QStringLiteral("服务区域"),
                                       QStringLiteral("服务等级"), QStringLiteral("服务状态"), QStringLiteral("生日"),
                                       QStringLiteral("计薪日"), QStringLiteral("备注")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(m_grid, 1);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { loadRow(row); });

    // Enter and choices move on as the manager types.
    formfields::enterMoves(m_number, m_name);
    formfields::enterMoves(m_name, m_sex);
    formfields::enterMoves(m_idCard, m_contact);
    formfields::enterMoves(m_contact, m_area);
    connect(m_sex, &QComboBox::activated, this, [this] { m_idCard->setFocus(); });
    connect(m_area, &QComboBox::activated, this, [this] { m_grade->setFocus(); });
    connect(m_grade, &QComboBox::activated, this, [this] { m_status->setFocus(); });
    connect(m_birthday, &QDateEdit::editingFinished, this, [this] {
        if (m_birthday->hasFocus())
            m_payDate->setFocus();
    });
    connect(m_payDate, &QDateEdit::dateChanged, this, [this] {
        if (m_payDate->hasFocus())
            m_remark->setFocus();
    });
}

EmployeeService EmployeePage::service() const
{
    return EmployeeService(m_db, m_session);
}

bool EmployeePage::run(const std::function<void()> &operation)
{
    return formfields::runFocusing(m_messages, this, operation);
}

void EmployeePage::load()
{
    run([&] {
        const QString chosen = m_area->currentText();
        m_area->clear();
        m_area->addItems(service().areaNames());
        m_area->setCurrentIndex(m_area->findText(chosen));
    });
    m_birthday->setValue(m_clock.now().date());
    m_payDate->setValue(m_clock.now().date());
    refresh();
}

EmployeeRecord EmployeePage::typed() const
{
    return {m_number->text(),      m_name->text(),  m_sex->currentText(),    m_idCard->text(),
            m_contact->text(),     m_area->currentText(), m_grade->currentText(), m_status->currentText(),
            m_birthday->value(),   m_payDate->value(), m_remark->text()};
}

void EmployeePage::show(const QList<EmployeeRecord> &rows)
{
    m_rows = rows;
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const EmployeeRecord &e = rows[r];
        const QStringList cells = {e.number, e.name, e.sex, e.idCard, e.contact, e.areaName, e.grade, e.status,
                                   e.birthday.toString(QStringLiteral("yyyy-MM-dd")),
                                   e.payDate.toString(QStringLiteral("yyyy-MM-dd")), e.remark};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void EmployeePage::save()
{
    if (!run([&] { service().add(typed()); }))
        return;
    m_messages.info(QStringLiteral("保存成功。"));
    refresh();
}

void EmployeePage::modify()
{
    if (!run([&] { service().modify(typed()); }))
        return;
    m_messages.info(QStringLiteral("修改成功。"));
    refresh();
}

void EmployeePage::remove()
{
    if (run([&] { service().remove(m_number->text()); }))
        refresh();
}

void EmployeePage::find()
{
    QString keyword;
    if (InputDialog::ask(this, QStringLiteral("关键字查询"), QStringLiteral("输入姓名关键字查询"), keyword))
        search(keyword);
}

void EmployeePage::search(const QString &keyword)
{
    run([&] { show(service().list(keyword)); });
}

void EmployeePage::refresh()
{
    run([&] { show(service().list()); });
    m_number->setEnabled(true);
    m_number->clear();
}

void EmployeePage::loadRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const EmployeeRecord &e = m_rows[row];
    m_number->setText(e.number);
    m_name->setText(e.name);
    m_sex->setCurrentText(e.sex);
    m_idCard->setText(e.idCard);
    m_contact->setText(e.contact);
    m_area->setCurrentIndex(m_area->findText(e.areaName));
    m_grade->setCurrentText(e.grade);
    m_status->setCurrentText(e.status);
    // A date the employee's record does not hold stays empty.
    m_birthday->setValue(e.birthday);
    m_payDate->setValue(e.payDate);
    m_remark->setText(e.remark);
    // A loaded employee keeps their number.
    m_number->setEnabled(false);
}

} // namespace cy
