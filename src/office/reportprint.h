#pragma once

// A report's rows put into its printed form: the layout file of the program folder's reports/
// (those whose columns follow the window's choice get the table's columns), the rows as the
// layout's data set, the store's "bdwxx" and the variables. Used by the reports window and by
// the command-line reports, so both print the same.

#include "reportservice.h"

#include <QDateTime>
#include <QVariantMap>

#include <memory>

namespace cy {

class Database;
namespace report {
class Report;
}

// The layout file's name for each report's data set ("jzjl" → sybb, …).
QString reportLayoutName(const QString &dataSet);

// Throws UserError when the layout file is missing or broken.
std::unique_ptr<report::Report> makeReport(Database &db, const QString &reportsDir, const QString &layoutName,
                                           const ReportTable &table, const QVariantMap &variables, const QDateTime &printedAt);

} // namespace cy
