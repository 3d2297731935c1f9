#pragma once

// How the finance pages print a list: its report (the layout of its data set) in the report
// preview, the printer registered for reports chosen first. Tests take the report instead.

#include "office/reportservice.h"

#include <QVariantMap>

#include <functional>

class QWidget;

namespace cy {

class AppContext;
namespace report {
class Report;
}

using ReportShower = std::function<void(report::Report &)>;

// Nothing is shown but the refusal when the layout is missing or broken.
void showFinanceReport(AppContext &ctx, QWidget *parent, const ReportTable &table, const QVariantMap &variables,
                       const ReportShower &shower);

} // namespace cy
