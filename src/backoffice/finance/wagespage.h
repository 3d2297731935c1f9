#pragma once

// The finance window's page "工资管理": the tree of people (job titles with their operators,
// "服务员" with the employees), the entry fields of a month's wage row with the gross pay proposed
// from its parts, 保存 / 修改 / 删除 of a row, the query bar (a month, everyone or one name) over
// the wage list with its total, "工资入账" posting the listed rows, and the wage report.

#include "financeprint.h"

#include "backoffice/recordpage.h"

#include "office/wageservice.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace cy {

class AmountEdit;

class WagesPage : public QWidget
{
    Q_OBJECT

public:
    explicit WagesPage(AppContext &ctx, QWidget *parent = nullptr);
    ~WagesPage() override;

    // What opening the page does: both months today, the tree and the names read again.
    void load();
    void choosePerson(QTreeWidgetItem *item); // a click in the tree
    void proposeGross();                      // entering 应发工资
    void save();                              // 保存
    void modify();                            // 修改
    void remove();                            // 删除
    void showQuery();                         // 查询 of the tool bar
    void search();                            // 查询 of the query bar
    void loadRow(int row);                    // a double click in the list
    void post();                              // 工资入账
    void print();                             // 打印

    RecordPage<WageRow> &records() { return *m_records; }
    QTreeWidget *tree() const { return m_tree; }
    void setReportShower(ReportShower shower) { m_showReport = std::move(shower); }

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WageEntry typed() const;

    AppContext &m_ctx;
    QTreeWidget *m_tree;
    QDateEdit *m_month;
    QLineEdit *m_name;
    QLineEdit *m_department;
    AmountEdit *m_basic, *m_reward, *m_overtime, *m_allowance, *m_gross;
    QLineEdit *m_days;
    AmountEdit *m_hours, *m_fines, *m_deductions;
    QLineEdit *m_absences, *m_lates, *m_net;
    QCheckBox *m_paid;
    QWidget *m_query;
    QDateEdit *m_queryMonth;
    QRadioButton *m_everyone;
    QRadioButton *m_byName;
    QComboBox *m_queryName;
    std::unique_ptr<RecordPage<WageRow>> m_records;
    QString m_number; // the chosen person's number
    qint64 m_loaded = 0; // the ID of the row loaded from the list
    ReportShower m_showReport;
};

} // namespace cy
