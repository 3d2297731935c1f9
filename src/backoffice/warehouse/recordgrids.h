#pragma once

// Pieces the stock-out record window and the return query share: a read-only grid over a report
// table, the text of its footer, the placement at the bottom right of the screen, and a report
// shown in the preview (or handed to a test).

#include "office/reportservice.h"

#include <QString>
#include <QVariantMap>

#include <functional>

class QTableView;
class QWidget;

namespace cy {

class AppContext;
class ReportTableModel;
namespace report {
class Report;
}

namespace recordgrids {

QTableView *grid(const char *name, ReportTableModel *&model, QWidget *parent);
QString footerText(const ReportTable &t);
// left = screen width − the window's width, top = screen height − its height − 30.
void placeBottomRight(QWidget *window);
// The layout filled with the table (and the variables), in the preview or handed to `shower`.
void show(AppContext &ctx, QWidget *parent, const QString &layout, const ReportTable &table, const QVariantMap &variables,
          const std::function<void(report::Report &)> &shower);

} // namespace recordgrids

} // namespace cy
