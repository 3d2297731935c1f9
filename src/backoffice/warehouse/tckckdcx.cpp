/*
 * Runs the stock-out record window through StockOutService over a period taken from two date
 * edits. On the first tab, query() lists the period's documents and all their lines. A click on a
 * document stores its number in m_selected and shows only that document's lines. 打印 and 删除 both
 * need that selection. The second tab builds StockOutConditions from eight condition controls,
 * queries the lines under them, and prints or exports the result. Closing the dialog clears both
 * tabs, and a change made in the document editor clears the first.
 */
#include "tckckdcx.h"

#include "recordgrids.h"
#include "tform108.h"

#include "backoffice/formfields.h"
#include "backoffice/reporttablemodel.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"
#include "widgets/spreadsheetexport.h"

#include "office/goodscategoryservice.h"

#include "core/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

Tckckdcx::Tckckdcx(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_export(std::make_unique<SpreadsheetExport>(this, ctx.messages(), QStringLiteral("文件命名")))
{
    setObjectName(QStringLiteral("Tckckdcx"));
    setWindowTitle(QStringLiteral("出库记录查询"));
    auto *v = new QVBoxLayout(this);
    // periodRow creates the two date edits into m_from and m_to, starting from the clock's today;
    // period() reads both each time.
    v->addLayout(recordgrids::periodRow(this, m_from, m_to, ctx.clock().today()));

    auto *tabs = formfields::named<QTabWidget>("tabs", this);
    v->addWidget(tabs, 1);

    auto *byDocument = new QWidget(tabs);
    auto *t1 = new QVBoxLayout(byDocument);
    // Each entry gives a caption, an object name and an action. 删除 opens the document editor
    // rather than deleting anything here.
    t1->addLayout(formfields::toolRow(byDocument, {{"  查询  ", "query", [this] { query(); }},
                                                   {"打印", "print", [this] { print(); }},
                                                   {"删除", "deleteDocument", [this] { openEditor(); }},
                                                   {"退出", "leave", [this] { reject(); }}}));
    m_documents = formfields::named<QTableWidget>("documentList", byDocument);
    m_documents->setColumnCount(2);
    m_documents->setHorizontalHeaderLabels({QStringLiteral("出库单号"), QStringLiteral("部门")});
    m_documents->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_documents->setSelectionMode(QAbstractItemView::SingleSelection);
    m_documents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_documents->verticalHeader()->hide();
    m_documents->horizontalHeader()->setStretchLastSection(true);
    m_documents->setColumnWidth(0, 180);
    connect(m_documents, &QTableWidget::cellClicked, this, [this](int row, int) { showDocument(row); });
    t1->addWidget(m_documents, 1);
    // grid() creates the model into m_lines, which is used from here on.
    m_linesView = recordgrids::grid("lines", m_lines, byDocument);
    t1->addWidget(m_linesView, 2);
    m_linesFooter = formfields::named<QLabel>("linesFooter", byDocument);
    t1->addWidget(m_linesFooter);
    tabs->addTab(byDocument, QStringLiteral(" 出库单查询 "));

    auto *byLine = new QWidget(tabs);
    auto *t2 = new QVBoxLayout(byLine);
    t2->addLayout(formfields::toolRow(byLine, {{"  查询  ", "queryDetails", [this] { queryDetails(); }},
                                               {"打印", "printDetails", [this] { printDetails(); }},
                                               {"导出", "exportDetails", [this] { exportDetails(); }},
                                               {"退出", "leaveDetails", [this] { reject(); }}}));
    auto *conditions = new QGroupBox(QStringLiteral("选择查询条件"), byLine);
    auto *cg = new QGridLayout(conditions);
    recordgrids::ConditionGrid grid(cg, conditions);
    // The last argument gives a condition a list, filled below. 按名称 and 按编号 pass false and get no
    // list.
    const auto add = [&grid](recordgrids::Condition &c, const char *caption, const char *name, bool list) {
        grid.add(c, caption, name, list);
    };
    add(m_category, "按类型：", "byCategory", true);
    add(m_warehouse, "按仓库：", "byWarehouse", true);
    add(m_brand, "按品牌：", "byBrand", true);
    add(m_department, "按部门：", "byDepartment", true);
    add(m_receiver, "按领料人：", "byReceiver", true);
    add(m_name, "按名称：", "byName", false);
    add(m_keeper, "按库管：", "byKeeper", true);
    add(m_goods, "按编号：", "byGoods", false);
    t2->addWidget(conditions);
    m_detailsView = recordgrids::grid("details", m_details, byLine);
    t2->addWidget(m_detailsView, 1);
    m_detailsFooter = formfields::named<QLabel>("detailsFooter", byLine);
    t2->addWidget(m_detailsFooter);
    tabs->addTab(byLine, QStringLiteral(" 出库明细查询 "));

    ctx.messages().run([&] {
        const StockOutService s = ctx.service<StockOutService>();
        for (const GoodsCategory &c : ctx.service<GoodsCategoryService>().list())
            m_category.list->addItem(c.name, QString::number(c.id));
        for (const auto &[key, name] : s.warehouseChoices())
            m_warehouse.list->addItem(name, key);
        for (const QString &b : s.brands())
            m_brand.list->addItem(b, b);
        for (const auto &[key, name] : s.departmentChoices())
            m_department.list->addItem(name, key);
        for (const auto &[key, name] : s.receiverChoices())
            m_receiver.list->addItem(name, key);
        for (const auto &[key, name] : s.operatorChoices())
            m_keeper.list->addItem(name, key);
    });
    // The lines grid starts with an empty table before any query.
    m_lines->setTable(ReportTable());
    resize(900, 600);
    recordgrids::placeBottomRight(this);
}

Tckckdcx::~Tckckdcx() = default;

DayPeriod Tckckdcx::period() const
{
    return {m_from->date(), m_to->date()};
}

const ReportTable &Tckckdcx::lines() const
{
    return m_lines->table();
}

const ReportTable &Tckckdcx::details() const
{
    return m_details->table();
}

void Tckckdcx::query()
{
    m_ctx.messages().run(this, [&] {
        const StockOutService s = m_ctx.service<StockOutService>();
        const QList<IssueListEntry> docs = s.documents(period());
        // These are every line of the period, not only one document's; a click narrows them to one
        // document.
        ReportTable t = s.lines(period());
        m_documents->setRowCount(int(docs.size()));
        for (int r = 0; r < docs.size(); ++r) {
            // The table widget takes ownership of each item.
            m_documents->setItem(r, 0, new QTableWidgetItem(docs.at(r).number));
            m_documents->setItem(r, 1, new QTableWidgetItem(docs.at(r).party));
        }
        recordgrids::fill(m_linesView, m_lines, m_linesFooter, std::move(t));
        // The document list was rebuilt, so a number selected earlier no longer matches a selected
        // row and is dropped.
        m_selected.clear();
    });
}

void Tckckdcx::showDocument(int row)
{
    if (row < 0 || row >= m_documents->rowCount())
        return;
    m_documents->selectRow(row);
    // The number in column 0 is what documentLines, voucher and the editor all receive.
    m_selected = m_documents->item(row, 0)->text();
    m_ctx.messages().run(this, [&] {
        ReportTable t = m_ctx.service<StockOutService>().documentLines(m_selected);
        recordgrids::fill(m_linesView, m_lines, m_linesFooter, std::move(t));
    });
}

void Tckckdcx::print()
{
    if (m_selected.isEmpty()) {
        m_ctx.messages().info(QStringLiteral("请先选择出库单号。"));
        return;
    }
    ReportTable t;
    // If fetching the voucher fails, run reports it and no preview opens.
    if (!m_ctx.messages().run(this, [&] { t = m_ctx.service<StockOutService>().voucher(m_selected); }))
        return;
    // When m_shower is set, the report goes to it instead of the preview.
    recordgrids::show(m_ctx, this, QStringLiteral("ckd"), t, {}, m_shower);
}

void Tckckdcx::clearLists()
{
    // This empties both tabs and the selection, so the dialog opens empty the next time it is
    // shown.
    m_documents->setRowCount(0);
    m_lines->clearRows();
    m_linesFooter->clear();
    m_details->clearRows();
    m_detailsFooter->clear();
    m_selected.clear();
}

void Tckckdcx::done(int result)
{
    // reject() from 退出 and closing the window both end in done(), so every way out goes through
    // this clearing.
    clearLists();
    QDialog::done(result);
}

void Tckckdcx::openEditor()
{
    if (m_selected.isEmpty()) {
        m_ctx.messages().info(QStringLiteral("请先选择出库单号。"));
        return;
    }
    TForm108 editor(m_ctx, m_selected, this);
    // The editor is modal. Only a change it reports clears the first tab, so the operator must
    // query again; the details tab keeps its rows.
    editor.exec();
    if (editor.changed()) {
        m_documents->setRowCount(0);
        m_lines->clearRows();
        m_linesFooter->clear();
        m_selected.clear();
    }
}

StockOutConditions Tckckdcx::conditions() const
{
    const auto key = [](const recordgrids::Condition &c) { return c.key(); };
    // These keys are positional, in category, brand, warehouse, receiver, department, keeper,
    // name, goods order. That differs from the on-screen order, so it has to follow the
    // StockOutConditions field order.
    return {key(m_category), key(m_brand), key(m_warehouse), key(m_receiver), key(m_department), key(m_keeper), key(m_name), key(m_goods)};
}

void Tckckdcx::queryDetails()
{
    m_ctx.messages().run(this, [&] {
        ReportTable t = m_ctx.service<StockOutService>().details(period(), conditions());
        recordgrids::fill(m_detailsView, m_details, m_detailsFooter, std::move(t));
    });
}

void Tckckdcx::printDetails()
{
    // This prints whatever the details grid holds at the moment, including an empty table before
    // any query.
    recordgrids::show(m_ctx, this, QStringLiteral("ckhz"), m_details->table(), {}, m_shower);
}

void Tckckdcx::exportDetails()
{
    const ReportTable &t = m_details->table();
    // The exporter receives the titles, the row count, an accessor that returns one row per index,
    // and the footer.
    m_export->save(t.titles(), t.rows.size(), [&](qsizetype r) { return t.rows.row(r); }, t.footer());
}

} // namespace cy
