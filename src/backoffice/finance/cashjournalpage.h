#pragma once

// The finance window's page "现金日记账": the cash journal of a period (全部, 上月, 本月, 昨天,
// 今天 or 按日期 between two dates), of every handler or of one, in entry order with the running
// balance of each row; it prints as "现金日记报表" and exports.

#include "financeprint.h"

#include "backoffice/recordpage.h"

#include "office/cashjournalservice.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
class QRadioButton;

namespace cy {

class CashJournalPage : public QWidget
{
    Q_OBJECT

public:
    explicit CashJournalPage(AppContext &ctx, QWidget *parent = nullptr);
    ~CashJournalPage() override;

    enum class Span { All, LastMonth, ThisMonth, Yesterday, Today };

    // What opening the page does: this month's first day to today, every operator to choose from.
    void load();
    // A period button: its dates, then 查询.
    void choose(Span span);
    void showDates(); // 按日期
    void search();    // 查询
    void print();     // 打印

    DayPeriod period() const;
    RecordPage<JournalRow> &records() { return *m_records; }
    void setReportShower(ReportShower shower) { m_showReport = std::move(shower); }

signals:
    void closeRequested();

private:
    AppContext &m_ctx;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QWidget *m_dates;
    QRadioButton *m_everyone;
    QRadioButton *m_byHandler;
    QComboBox *m_handler;
    std::unique_ptr<RecordPage<JournalRow>> m_records;
    // The period and handler of the rows shown, for the report.
    DayPeriod m_shown;
    ReportShower m_showReport;
};

} // namespace cy
