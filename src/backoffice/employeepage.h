#pragma once

// The settings window's page "员工设置": the employee entry group, its tool buttons and the list
// of employees, a record page over the employee service. A double-clicked employee is loaded
// with the number locked; "刷 新" lists every employee again and frees it.

#include "recordpage.h"

#include "office/employeeservice.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;

namespace cy {

class OptionalDateEdit;

class EmployeePage : public QWidget
{
    Q_OBJECT

public:
    EmployeePage(AppContext &ctx, QWidget *parent = nullptr);
    ~EmployeePage() override;

    // What the page shows when it opens: the areas, the list, both dates today.
    void load();
    void refresh();           // 刷 新
    void loadRow(int row);    // a double-click on the list

    const QList<EmployeeRecord> &rows() const { return m_records->rows(); }

private:
    EmployeeService service() const { return m_ctx.service<EmployeeService>(); }

    AppContext &m_ctx;
    QLineEdit *m_number;
    QComboBox *m_area;
    OptionalDateEdit *m_birthday;
    OptionalDateEdit *m_payDate;
    std::unique_ptr<RecordPage<EmployeeRecord>> m_records;
};

} // namespace cy
