/*
 * Lets the cook tick which production departments this kitchen screen shows, and stores that
 * choice in an INI file. One check box is built for each department that sends to screens; m_ticks
 * finds a box by department code and m_order keeps the order the departments were given in, so
 * chosen() returns codes in display order. remembered and remember read and write the same
 * settings key, and the caller passes remembered() as the pre-ticked list.
 */
#include "departmentchoice.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace cy {

namespace {

// The single settings key under which the chosen department codes are stored as a string list.
const QString kKey = QStringLiteral("screen/departments");

} // namespace

DepartmentChoice::DepartmentChoice(const QList<KitchenDepartment> &departments, const QStringList &chosen, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DepartmentChoice"));
    setWindowTitle(QStringLiteral("厨房显示"));
    auto *v = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("请选择本屏幕显示的生产部门："), this);
    QFont f = label->font();
    f.setPointSize(16);
    label->setFont(f);
    v->addWidget(label);
    for (const KitchenDepartment &d : departments) {
        // Departments that do not send to screens get no box, so they can never be chosen.
        if (!d.onScreen())
            continue;
        auto *tick = new QCheckBox(d.name, this);
        tick->setObjectName(QStringLiteral("dept_") + d.code);
        tick->setFont(f);
        tick->setMinimumHeight(64);
        tick->setChecked(chosen.contains(d.code));
        tick->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 40px; height: 40px; }"));
        v->addWidget(tick);
        // QHash has no order, so the codes are also kept in m_order to give chosen() a stable
        // order.
        m_ticks.insert(d.code, tick);
        m_order << d.code;
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    for (QPushButton *b : {ok, cancel}) {
        b->setMinimumSize(120, 64);
        b->setFont(f);
    }
    // OK with nothing ticked leaves the dialog open, so an accepted dialog always has at least one
    // department chosen.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!this->chosen().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    resize(420, 0);
}

QStringList DepartmentChoice::chosen() const
{
    QStringList out;
    for (const QString &code : m_order)
        if (m_ticks.value(code)->isChecked())
            out << code;
    return out;
}

QStringList DepartmentChoice::remembered(const QString &settingsFile)
{
    return QSettings(settingsFile, QSettings::IniFormat).value(kKey).toStringList();
}

void DepartmentChoice::remember(const QString &settingsFile, const QStringList &departments)
{
    QSettings s(settingsFile, QSettings::IniFormat);
    s.setValue(kKey, departments);
    // Written out at once rather than when the QSettings object is destroyed.
    s.sync();
}

} // namespace cy
