#pragma once

// The payables and receivables lists in the form the command line writes them: 汇总 ("yfkhz"),
// 明细 ("yfkmx"), the credit list ("gzjl") and the settlement records ("yfjsjl", "yskjsjl"), each
// with the columns and footer of its grid on the page "应收应付".

#include "payablesservice.h"
#include "receivablesservice.h"
#include "reportservice.h"

namespace cy {

ReportTable payableTotalsReport(const QList<PayableTotal> &rows);
// bySupplier: the items of the suppliers of one name, whose column is titled "供货商".
ReportTable payableItemsReport(const QList<PayableItem> &rows, bool bySupplier);
ReportTable creditsReport(const QList<CreditRecord> &rows);
ReportTable settlementRecordsReport(const QList<SettlementRecord> &rows, DueKind kind);

} // namespace cy
