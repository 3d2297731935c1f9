#pragma once

// Filling a report's compact rows straight from the engine's text of each value: no variant per
// value, so a year of lines loads in about the time the engine takes to produce them.

#include "reportrows.h"

#include "core/database.h"

namespace cy {

// Appends one row: each of the first kinds.size() values of `r` into its column by its kind.
void appendReportRow(ReportRows &rows, const QList<ColumnKind> &kinds, const Database::TextRow &r);

} // namespace cy
