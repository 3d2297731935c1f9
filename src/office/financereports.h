#pragma once

// The finance lists in the form the printed reports and the command line take them: the
// accounts ("银行现金账目", data set "yh"), the account movements ("银行现金进款出款记录", "yhzh")
// and the cash journal ("现金日记报表", "xjrjz"), each with the columns and footer of its grid (the
// journal also with the operator who entered each row, untitled as its report prints it).

#include "bankaccountservice.h"
#include "cashjournalservice.h"
#include "financesummaryservice.h"
#include "reportservice.h"
#include "wageservice.h"

#include <QVariantMap>

namespace cy {

ReportTable accountsReport(const QList<BankAccount> &accounts);
ReportTable movementsReport(const QList<AccountMovement> &movements);
ReportTable journalReport(const QList<JournalRow> &rows);
// The wage sheet as "工资报表" prints it (data set "gzbb").
ReportTable wageReport(const QList<WageRow> &rows);
// The sixteen totals of the finance summary, one row each with its printed caption (data set
// "hzbb"), and the variables its report prints: qssj, jzsj and each total by name as "0.00".
ReportTable summaryReport(const FinanceSummary &summary);
QVariantMap summaryVariables(const FinanceSummary &summary);
// The profit figures as the page "利润计算" shows them, one row each (data set "lrjs").
ReportTable profitReport(const ProfitFigures &figures);

} // namespace cy
