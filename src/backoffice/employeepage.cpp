/*
 * Builds the employee settings page: a grid of entry widgets, a tool row and a RecordPage that
 * ties those widgets and the table columns to EmployeeService. fields() matches each widget by
 * object name to an EmployeeRecord member, so the names set here and there must agree. The number
 * is the key: rows are keyed by it and remove passes only it. loadRow therefore locks the number
 * while a listed employee is edited, and refresh unlocks and clears it. load fills the area list,
 * sets both dates to today and lists everyone.
 */
#include "employeepage.h"

#include "widgets/optionaldateedit.h"

#include "core/clock.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using E = EmployeeRecord;

// Starts with no selection (index -1); editable boxes also take typed values outside the list.
QComboBox *choices(const QString &name, const QStringList &items, bool editable, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

QLineEdit *line(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// The fields by the object names of the form's widgets.
QList<RecordField<E>> fields()
{
    // The widget "area" maps to areaName; the other names match their members.
    return {field("number", &E::number),   field("name", &E::name),       field("sex", &E::sex),
            field("idCard", &E::idCard),   field("contact", &E::contact), field("area", &E::areaName),
            field("grade", &E::grade),     field("status", &E::status),   field("birthday", &E::birthday),
            field("payDate", &E::payDate), field("remark", &E::remark)};
}

QList<RecordColumn<E>> columns()
{
    return {column("编号", 0, &E::number),      column("姓名", 0, &E::name),      column("性别", 0, &E::sex),
            column("身份证", 0, &E::idCard),    column("联系方式", 0, &E::contact), column("服务区域", 0, &E::areaName),
            column("服务等级", 0, &E::grade),   column("服务状态", 0, &E::status),  column("生日", 0, &E::birthday),
            column("计薪日", 0, &E::payDate),   column("备注", 0, &E::remark)};
}

} // namespace

EmployeePage::EmployeePage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("employeesPage"));
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("员工信息添加"), this);
    auto *g = new QGridLayout(group);
    m_number = line(QStringLiteral("number"), group);
    auto *name = line(QStringLiteral("name"), group);
    auto *sex = choices(QStringLiteral("sex"), {QStringLiteral("男"), QStringLiteral("女")}, true, group);
    auto *idCard = line(QStringLiteral("idCard"), group);
    auto *contact = line(QStringLiteral("contact"), group);
    m_area = choices(QStringLiteral("area"), {}, false, group);
    auto *grade = choices(QStringLiteral("grade"), {QStringLiteral("普通"), QStringLiteral("中级"), QStringLiteral("高级")}, true, group);
    auto *status = choices(QStringLiteral("status"), {QStringLiteral("工作"), QStringLiteral("休息")}, true, group);
    m_birthday = new OptionalDateEdit(group);
    m_birthday->setObjectName(QStringLiteral("birthday"));
    m_payDate = new OptionalDateEdit(group);
    m_payDate->setObjectName(QStringLiteral("payDate"));
    auto *remark = line(QStringLiteral("remark"), group);
    const QList<std::pair<const char *, QWidget *>> cells = {
        {"编 号：", m_number},   {"姓名：", name},         {"性别：", sex},          {"身份证：", idCard},
        {"联系方式：", contact}, {"服务区：", m_area},     {"服务等级：", grade},    {"服务状态：", status},
        {"生日：", m_birthday},  {"计薪日期：", m_payDate}, {"备注：", remark}};
    for (int i = 0; i < cells.size(); ++i) {
        // Four label-field pairs per row, labels in even columns: i = 5 (服务区) lands in row 1,
        // columns 2 and 3. The eleven cells fill three rows, the last holding three pairs.
        g->addWidget(new QLabel(QString::fromUtf8(cells[i].first), group), i / 4, (i % 4) * 2);
        g->addWidget(cells[i].second, i / 4, (i % 4) * 2 + 1);
    }
    v->addWidget(group);

    v->addLayout(formfields::toolRow(this, {
        {"保存", "save", [this] { m_records->save(QStringLiteral("保存成功。")); }},
        {"修改", "modify", [this] { m_records->modify(QStringLiteral("修改成功。")); }},
        {"删除", "remove", [this] { m_records->remove(QString()); }},
        {"查找", "find", [this] { m_records->find(QStringLiteral("输入姓名关键字查询")); }},
        {"刷 新", "refresh", [this] { refresh(); }}}));

    v->addWidget(new QLabel(QStringLiteral("双击记录进行修改"), this));
    using S = EmployeeService;
    // remove deletes by number alone, and each row is keyed by its number.
    m_records = std::make_unique<RecordPage<E>>(
        ctx, this,
        serviceSource<E, S>(ctx, {.fields = fields, .list = [](S &s) { return s.list(); }, .search = &S::list,
                                  .add = &S::add, .modify = &S::modify, .remove = [](S &s, const E &e) { s.remove(e.number); }}),
        columns(), RecordGridLook{"employeeGrid", "", 0, false}, [](const E &e) { return e.number; });
    // The page's refresh also unlocks and clears the number, not just the list.
    m_records->setRefresh([this] { refresh(); });
    v->addWidget(m_records->view(), 1);
    connect(m_records->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &i) { loadRow(i.row()); });

    // Enter and choices move on as the manager types.
    formfields::enterMoves(m_number, name);
    formfields::enterMoves(name, sex);
    formfields::enterMoves(idCard, contact);
    formfields::enterMoves(contact, m_area);
    connect(sex, &QComboBox::activated, idCard, [idCard] { idCard->setFocus(); });
    connect(m_area, &QComboBox::activated, grade, [grade] { grade->setFocus(); });
    connect(grade, &QComboBox::activated, status, [status] { status->setFocus(); });
    // editingFinished also fires when focus leaves; the hasFocus test moves on only when Enter
    // ends the edit.
    connect(m_birthday, &QDateEdit::editingFinished, this, [this] {
        if (m_birthday->hasFocus())
            m_payDate->setFocus();
    });
    // Any change made while the field has focus, such as a typed digit, moves on at once; dates
    // set from code while it is unfocused do not.
    connect(m_payDate, &QDateEdit::dateChanged, remark, [this, remark] {
        if (m_payDate->hasFocus())
            remark->setFocus();
    });
}

EmployeePage::~EmployeePage() = default;

void EmployeePage::load()
{
    // The chosen area is kept by text; if it is gone, findText gives -1 and no area is chosen.
    m_records->run([&] {
        const QString chosen = m_area->currentText();
        m_area->clear();
        m_area->addItems(service().areaNames());
        m_area->setCurrentIndex(m_area->findText(chosen));
    });
    // Both dates are reset to today each time the page loads.
    m_birthday->setValue(m_ctx.clock().now().date());
    m_payDate->setValue(m_ctx.clock().now().date());
    refresh();
}

void EmployeePage::refresh()
{
    m_records->showAll();
    m_number->setEnabled(true);
    m_number->clear();
}

void EmployeePage::loadRow(int row)
{
    const EmployeeRecord *e = m_records->at(row);
    // A row outside the list gives null and nothing is loaded.
    if (!e)
        return;
    // A date the employee's record does not hold stays empty; a loaded employee keeps their number.
    m_records->load(*e);
    // Locked so an edit cannot change the key; refresh frees it.
    m_number->setEnabled(false);
}

} // namespace cy
