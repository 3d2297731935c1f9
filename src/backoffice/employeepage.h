#pragma once

// The settings window's page "员工设置": the employee entry group, its tool buttons and the list
// of employees. A double-clicked employee is loaded with the number locked; "刷 新" frees it.

#include "office/employeeservice.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace cy {

class OptionalDateEdit;

class Clock;
class Messages;

class EmployeePage : public QWidget
{
    Q_OBJECT

public:
    EmployeePage(Database &db, const Clock &clock, const Session &session, Messages &messages, QWidget *parent = nullptr);

    // What the page shows when it opens: the areas, the list, both dates today.
    void load();

    void save();
    void modify();
    void remove();
    void find();                          // 查找: asks for the keyword
    void search(const QString &keyword);
    void refresh();                       // 刷 新
    void loadRow(int row);                // a double-click on the list

    const QList<EmployeeRecord> &rows() const { return m_rows; }

private:
    EmployeeService service() const;
    EmployeeRecord typed() const;
    void show(const QList<EmployeeRecord> &rows);
    bool run(const std::function<void()> &operation);

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
    Messages &m_messages;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QComboBox *m_sex;
    QLineEdit *m_idCard;
    QLineEdit *m_contact;
    QComboBox *m_area;
    QComboBox *m_grade;
    QComboBox *m_status;
    OptionalDateEdit *m_birthday;
    OptionalDateEdit *m_payDate;
    QLineEdit *m_remark;
    QTableWidget *m_grid;
    QList<EmployeeRecord> m_rows;
};

} // namespace cy
