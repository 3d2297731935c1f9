#include "reportprint.h"

#include "core/storeinfo.h"
#include "report/report.h"

#include <QDir>

namespace cy {

QString reportLayoutName(const QString &dataSet)
{
    static const QHash<QString, QString> names{{QStringLiteral("jzjl"), QStringLiteral("sybb")},
                                               {QStringLiteral("yyhz"), QStringLiteral("yyhzbb")},
                                               {QStringLiteral("yycx"), QStringLiteral("yycxbb")},
                                               {QStringLiteral("xffl"), QStringLiteral("xfflhz")},
                                               {QStringLiteral("tjph"), QStringLiteral("zhtjbb")},
                                               {QStringLiteral("jbbb"), QStringLiteral("jbbb")}};
    return names.value(dataSet);
}

std::unique_ptr<report::Report> makeReport(Database &db, const QString &reportsDir, const QString &layoutName,
                                           const ReportTable &t, const QVariantMap &variables, const QDateTime &printedAt)
{
    report::Layout layout = report::Layout::load(QDir(reportsDir).filePath(layoutName + QStringLiteral(".json")));
    if (layout.columnsFromGrid) {
        QList<report::Column> columns;
        const int count = int(t.columns.size());
        const double width = (layout.page.width() - layout.margins.left() - layout.margins.right()) / std::max(1, count);
        for (const ReportColumn &c : t.columns) {
            report::Column col;
            col.title = c.title;
            col.field = c.field;
            col.widthMm = width;
            const bool number = c.kind == ColumnKind::Money || c.kind == ColumnKind::Quantity;
            col.format = c.kind == ColumnKind::Money      ? QStringLiteral("0.00")
                         : c.kind == ColumnKind::DateTime ? QStringLiteral("yyyy-MM-dd HH:mm")
                                                          : QString();
            col.summed = c.footer == FooterKind::Sum;
            col.align = number ? Qt::AlignRight : Qt::AlignLeft;
            columns << col;
        }
        layout = layout.withColumns(columns);
    }
    auto rows = std::make_shared<report::TableDataSet>(t.fields());
    rows->reserve(int(t.rows.size()));
    for (qsizetype r = 0; r < t.rows.size(); ++r)
        rows->append(t.rows.row(r));
    auto r = std::make_unique<report::Report>(layout);
    r->setDataSet(t.dataSet.isEmpty() ? layout.dataSet : t.dataSet, rows);
    r->setDataSet(QStringLiteral("bdwxx"), std::make_shared<report::TableDataSet>(report::TableDataSet::fromRows(StoreInfo(db).rows())));
    for (auto it = variables.begin(); it != variables.end(); ++it)
        r->setVariable(it.key(), it.value());
    r->setPrintedAt(printedAt);
    return r;
}

} // namespace cy
