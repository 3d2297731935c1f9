/*
 * Builds a finance list's report from the layout of its data set, then either hands it to the
 * given shower or opens it in the report preview with the printer registered for reports.
 */
#include "financeprint.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "office/officeaccess.h"
#include "office/reportprint.h"
#include "report/report.h"
#include "widgets/reportpreview.h"

#include "core/clock.h"

namespace cy {

void showFinanceReport(AppContext &ctx, QWidget *parent, const ReportTable &table, const QVariantMap &variables,
                       const ReportShower &shower)
{
    std::unique_ptr<report::Report> r;
    QString printer;
    // Building the report and reading the printer run in one guarded call, so a failure in either
    // shows its message and returns before anything is shown.
    if (!ctx.messages().run([&] {
            r = makeReport(ctx.db(), ctx.paths().reports(), reportLayoutName(table.dataSet), table, variables, ctx.clock().now());
            printer = ctx.service<OfficeAccess>().reportPrinter();
        }))
        return;
    if (shower) {
        shower(*r);
        return;
    }
    ReportPreview preview(*r, ctx.messages(), ctx.printDevices(), printer, parent);
    preview.exec();
}

} // namespace cy
