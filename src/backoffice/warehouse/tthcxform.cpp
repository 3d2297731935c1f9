/*
 * A dialog that lists the return documents of a date period in an upper list and their lines in a
 * lower grid, both filled by ReturnService. query() fills both parts at once: every return of the
 * period goes in the list, and all of their lines go in the grid. showReturn() then replaces the
 * grid with the lines of the document that was clicked. print() and exportLines() both read
 * m_lines, so they act on whatever the grid holds at that moment. done() empties both parts, so
 * the next time the dialog is shown it starts blank until 查询 is pressed again.
 */
#include "tthcxform.h"

#include "recordgrids.h"

#include "backoffice/formfields.h"
#include "backoffice/reporttablemodel.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"
#include "widgets/spreadsheetexport.h"

#include "core/clock.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

Tthcxform::Tthcxform(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_export(std::make_unique<SpreadsheetExport>(this, ctx.messages(), QStringLiteral("文件命名")))
{
    setObjectName(QStringLiteral("Tthcxform"));
    setWindowTitle(QStringLiteral("退货查询"));
    auto *v = new QVBoxLayout(this);
    v->addLayout(recordgrids::periodRow(this, m_from, m_to, ctx.clock().today()));
    v->addLayout(formfields::toolRow(this, {{"查询", "query", [this] { query(); }},
                                            {"打印", "print", [this] { print(); }},
                                            {"导出", "exportLines", [this] { exportLines(); }},
                                            {"退出", "leave", [this] { reject(); }}}));
    m_returns = formfields::named<QTableWidget>("returnList", this);
    m_returns->setColumnCount(2);
    m_returns->setHorizontalHeaderLabels({QStringLiteral("出库单号"), QStringLiteral("部门")});
    m_returns->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_returns->setSelectionMode(QAbstractItemView::SingleSelection);
    m_returns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_returns->verticalHeader()->hide();
    m_returns->horizontalHeader()->setStretchLastSection(true);
    m_returns->setColumnWidth(0, 180);
    // A click in either column shows that row's return; the column index is ignored.
    connect(m_returns, &QTableWidget::cellClicked, this, [this](int row, int) { showReturn(row); });
    v->addWidget(m_returns, 1);
    m_linesView = recordgrids::grid("lines", m_lines, this);
    v->addWidget(m_linesView, 2);
    m_linesFooter = formfields::named<QLabel>("linesFooter", this);
    v->addWidget(m_linesFooter);
    // Starts the model with an empty table, so lines(), 打印 and 导出 have a table to read before the
    // first query.
    m_lines->setTable(ReportTable());
    resize(820, 560);
    recordgrids::placeBottomRight(this);
}

Tthcxform::~Tthcxform() = default;

const ReportTable &Tthcxform::lines() const
{
    return m_lines->table();
}

void Tthcxform::query()
{
    const DayPeriod period{m_from->date(), m_to->date()};
    m_ctx.messages().run(this, [&] {
        const ReturnService s = m_ctx.service<ReturnService>();
        const QList<IssueListEntry> docs = s.returns(period);
        ReportTable t = s.lines(period);
        // Resizes the list to the number of documents, then fills every cell; QTableWidget deletes
        // any item it replaces, so a repeated query leaves no stale text behind.
        m_returns->setRowCount(int(docs.size()));
        for (int r = 0; r < docs.size(); ++r) {
            m_returns->setItem(r, 0, new QTableWidgetItem(docs.at(r).number));
            m_returns->setItem(r, 1, new QTableWidgetItem(docs.at(r).party));
        }
        // After a query the grid holds the lines of every return in the period, not those of one
        // document; a click on a return narrows it.
        recordgrids::fill(m_linesView, m_lines, m_linesFooter, std::move(t));
    });
}

void Tthcxform::showReturn(int row)
{
    // Guards against a row that is outside the list, for example a call made before any query has
    // filled it.
    if (row < 0 || row >= m_returns->rowCount())
        return;
    m_returns->selectRow(row);
    // The document number is taken from the text in column 0, so documentLines() looks the
    // document up by exactly what the list shows.
    const QString number = m_returns->item(row, 0)->text();
    m_ctx.messages().run(this, [&] {
        ReportTable t = m_ctx.service<ReturnService>().documentLines(number);
        recordgrids::fill(m_linesView, m_lines, m_linesFooter, std::move(t));
    });
}

void Tthcxform::print()
{
    // Prints whatever m_lines holds at this moment, either all lines of the period or one return's
    // lines, with no report variables.
    recordgrids::show(m_ctx, this, QStringLiteral("ckhz"), m_lines->table(), {}, m_shower);
}

void Tthcxform::exportLines()
{
    const ReportTable &t = m_lines->table();
    // The row callback captures t by reference and is only valid during save(), which reads rows 0
    // to size-1 and then the footer.
    m_export->save(t.titles(), t.rows.size(), [&](qsizetype r) { return t.rows.row(r); }, t.footer());
}

void Tthcxform::done(int result)
{
    // Clearing here runs on every way out, because 退出 calls reject() and reject(), accept() and
    // closing all end in done().
    m_returns->setRowCount(0);
    m_lines->clearRows();
    m_linesFooter->clear();
    QDialog::done(result);
}

} // namespace cy
