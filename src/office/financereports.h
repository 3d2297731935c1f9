#pragma once

// The finance lists in the form the printed reports and the command line take them: the
// accounts ("银行现金账目", data set "yh"), the account movements ("银行现金进款出款记录", "yhzh")
// and the cash journal ("现金日记报表", "xjrjz"), each with the columns and footer of its grid (the
// journal also with the operator who entered each row, untitled as its report prints it).

#include "bankaccountservice.h"
#include "cashjournalservice.h"
#include "reportservice.h"

namespace cy {

ReportTable accountsReport(const QList<BankAccount> &accounts);
ReportTable movementsReport(const QList<AccountMovement> &movements);
ReportTable journalReport(const QList<JournalRow> &rows);

} // namespace cy
