/*
 * Stock-in record window with two tabs that share one date period. The first tab lists the
 * period's documents together with all their lines. Clicking a document shows only its lines and
 * remembers its number, which 打印 and 删除 need; 删除 opens the document editor and empties the lists
 * once the editor reports a change. The second tab queries lines by the period and eight
 * conditions, and can print or export the result. The six choice lists are filled from the
 * services once, when the window is built.
 */
#include "tckrkdjl.h"

#include "tform107.h"

#include "backoffice/formfields.h"
#include "backoffice/reporttablemodel.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"
#include "widgets/reportpreview.h"
#include "widgets/spreadsheetexport.h"

#include "office/goodscategoryservice.h"
#include "office/officeaccess.h"
#include "office/reportprint.h"
#include "report/report.h"

#include "core/clock.h"
#include "core/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

// The exporter is owned through a unique pointer, so it lives exactly as long as the window.
Tckrkdjl::Tckrkdjl(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_export(std::make_unique<SpreadsheetExport>(this, ctx.messages(), QStringLiteral("文件命名")))
{
    setObjectName(QStringLiteral("Tckrkdjl"));
    setWindowTitle(QStringLiteral("入库记录查询"));
    auto *v = new QVBoxLayout(this);
    // The period row creates m_from and m_to and is handed today's date from the context clock.
    // period() reads these two editors again on every query.
    v->addLayout(recordgrids::periodRow(this, m_from, m_to, ctx.clock().today()));

    auto *tabs = formfields::named<QTabWidget>("tabs", this);
    v->addWidget(tabs, 1);

    auto *byDocument = new QWidget(tabs);
    auto *t1 = new QVBoxLayout(byDocument);
    // This 删除 does not delete anything itself: it opens the document editor, whose own 删除 asks for
    // confirmation and deletes.
    t1->addLayout(formfields::toolRow(byDocument, {{" 查询 ", "query", [this] { query(); }},
                                                   {"打印", "print", [this] { print(); }},
                                                   {"删除", "deleteDocument", [this] { openEditor(); }},
                                                   {"退出", "leave", [this] { reject(); }}}));
    auto *listBox = new QGroupBox(QStringLiteral("入库单号"), byDocument);
    auto *lb = new QVBoxLayout(listBox);
    m_documents = formfields::named<QTableWidget>("documentList", listBox);
    m_documents->setColumnCount(2);
    m_documents->setHorizontalHeaderLabels({QStringLiteral("入库单号"), QStringLiteral("单位名称")});
    m_documents->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_documents->setSelectionMode(QAbstractItemView::SingleSelection);
    m_documents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_documents->verticalHeader()->hide();
    m_documents->horizontalHeader()->setStretchLastSection(true);
    m_documents->setColumnWidth(0, 180);
    // Only a mouse click on a cell selects a document. Moving through the list with the keyboard
    // never changes m_selected.
    connect(m_documents, &QTableWidget::cellClicked, this, [this](int row, int) { showDocument(row); });
    lb->addWidget(m_documents);
    t1->addWidget(listBox, 1);
    auto *linesBox = new QGroupBox(QStringLiteral("入库明细"), byDocument);
    auto *lv = new QVBoxLayout(linesBox);
    m_linesView = recordgrids::grid("lines", m_lines, linesBox);
    lv->addWidget(m_linesView, 1);
    m_linesFooter = formfields::named<QLabel>("linesFooter", linesBox);
    lv->addWidget(m_linesFooter);
    // Stretch factors 1 and 2 give the lines box twice the height of the document list.
    t1->addWidget(linesBox, 2);
    tabs->addTab(byDocument, QStringLiteral("  按入库单查询  "));

    auto *byLine = new QWidget(tabs);
    auto *t2 = new QVBoxLayout(byLine);
    t2->addLayout(formfields::toolRow(byLine, {{" 查询 ", "queryDetails", [this] { queryDetails(); }},
                                               {"打印", "printDetails", [this] { printDetails(); }},
                                               {"导出", "exportDetails", [this] { exportDetails(); }},
                                               {"退出", "leaveDetails", [this] { reject(); }}}));
    auto *conditions = new QGroupBox(QStringLiteral("选择查询条件"), byLine);
    auto *cg = new QGridLayout(conditions);
    recordgrids::ConditionGrid grid(cg, conditions);
    // The last argument is true for the six conditions whose list is filled below, and false for
    // the free name and number conditions.
    const auto add = [&grid](recordgrids::Condition &c, const char *caption, const char *name, bool list) {
        grid.add(c, caption, name, list);
    };
    add(m_category, "按类型：", "byCategory", true);
    add(m_warehouse, "按仓库：", "byWarehouse", true);
    add(m_brand, "按品牌：", "byBrand", true);
    add(m_supplier, "按供货商：", "bySupplier", true);
    add(m_handler, "按经办人：", "byHandler", true);
    add(m_keeper, "仓管员：", "byKeeper", true);
    add(m_name, "按名称：", "byName", false);
    add(m_goods, "按编号：", "byGoods", false);
    t2->addWidget(conditions);
    m_detailsView = recordgrids::grid("details", m_details, byLine);
    t2->addWidget(m_detailsView, 1);
    m_detailsFooter = formfields::named<QLabel>("detailsFooter", byLine);
    t2->addWidget(m_detailsFooter);
    tabs->addTab(byLine, QStringLiteral("  入库明细查询  "));

    // Each item keeps the service key as its data and the name as its text. Categories use their
    // id as a decimal string, brands use the brand itself, and the handler and keeper lists get
    // the same operator choices.
    ctx.messages().run([&] {
        const StockInService s = ctx.service<StockInService>();
        for (const GoodsCategory &c : ctx.service<GoodsCategoryService>().list())
            m_category.list->addItem(c.name, QString::number(c.id));
        for (const auto &[key, name] : s.warehouseChoices())
            m_warehouse.list->addItem(name, key);
        for (const QString &b : s.brands())
            m_brand.list->addItem(b, b);
        for (const auto &[key, name] : s.supplierChoices())
            m_supplier.list->addItem(name, key);
        for (const auto &[key, name] : s.operatorChoices()) {
            m_handler.list->addItem(name, key);
            m_keeper.list->addItem(name, key);
        }
    });
    // The lines model starts from an empty table until the first query.
    m_lines->setTable(ReportTable());
    resize(900, 600);
    recordgrids::placeBottomRight(this);
}

Tckrkdjl::~Tckrkdjl() = default;

DayPeriod Tckrkdjl::period() const
{
    return {m_from->date(), m_to->date()};
}

const ReportTable &Tckrkdjl::lines() const
{
    return m_lines->table();
}

const ReportTable &Tckrkdjl::details() const
{
    return m_details->table();
}

void Tckrkdjl::query()
{
    // Loads the period's document list and all of its lines in one pass, so the lines grid shows
    // every document until one is clicked. The remembered number is cleared because that document
    // may no longer be listed, so 打印 and 删除 ask for a new click.
    m_ctx.messages().run(this, [&] {
        const StockInService s = m_ctx.service<StockInService>();
        const QList<StockInListEntry> docs = s.documents(period());
        ReportTable t = s.lines(period());
        m_documents->setRowCount(int(docs.size()));
        for (int r = 0; r < docs.size(); ++r) {
            m_documents->setItem(r, 0, new QTableWidgetItem(docs.at(r).number));
            m_documents->setItem(r, 1, new QTableWidgetItem(docs.at(r).supplierName));
        }
        recordgrids::fill(m_linesView, m_lines, m_linesFooter, std::move(t));
        m_selected.clear();
    });
}

void Tckrkdjl::showDocument(int row)
{
    // Ignores a row index the list no longer has.
    if (row < 0 || row >= m_documents->rowCount())
        return;
    m_documents->selectRow(row);
    // The number is stored before its lines load, so it stays selected for 打印 and 删除 even when
    // that load fails.
    m_selected = m_documents->item(row, 0)->text();
    m_ctx.messages().run(this, [&] {
        ReportTable t = m_ctx.service<StockInService>().documentLines(m_selected);
        recordgrids::fill(m_linesView, m_lines, m_linesFooter, std::move(t));
    });
}

void Tckrkdjl::showReport(const QString &layout, const ReportTable &table)
{
    QVariantMap vars;
    // The report receives the operator's name, wrapped in single quotes, as its czy variable.
    vars.insert(QStringLiteral("czy"), QStringLiteral("'%1'").arg(m_ctx.session().op().name));
    recordgrids::show(m_ctx, this, layout, table, vars, m_shower);
}

void Tckrkdjl::print()
{
    // 打印 prints a single document: the one clicked last.
    if (m_selected.isEmpty()) {
        m_ctx.messages().info(QStringLiteral("请先选择入库单号。"));
        return;
    }
    ReportTable t;
    // run returns false when loading the voucher throws, and then no report is shown.
    if (!m_ctx.messages().run(this, [&] { t = m_ctx.service<StockInService>().voucher(m_selected); }))
        return;
    showReport(QStringLiteral("rkd"), t);
}

void Tckrkdjl::clearLists()
{
    // Empties only the first tab; the details tab keeps its last result.
    m_documents->setRowCount(0);
    m_lines->clearRows();
    m_linesFooter->clear();
    m_selected.clear();
}

void Tckrkdjl::openEditor()
{
    if (m_selected.isEmpty()) {
        m_ctx.messages().info(QStringLiteral("请先选择入库单号。"));
        return;
    }
    TForm107 editor(m_ctx, m_selected, this);
    editor.exec();
    // After a delete or modification the listed rows are stale. They are emptied rather than
    // reloaded, and the operator queries again.
    if (editor.changed())
        clearLists();
}

StockInConditions Tckrkdjl::conditions() const
{
    const auto key = [](const recordgrids::Condition &c) { return c.key(); };
    // The keys are positional, so they must stay in the order of StockInConditions.
    return {key(m_category), key(m_warehouse), key(m_brand), key(m_supplier), key(m_handler), key(m_keeper), key(m_name), key(m_goods)};
}

void Tckrkdjl::queryDetails()
{
    // Each query replaces the whole details table, using the conditions as they stand at the
    // moment of the click.
    m_ctx.messages().run(this, [&] {
        ReportTable t = m_ctx.service<StockInService>().details(period(), conditions());
        recordgrids::fill(m_detailsView, m_details, m_detailsFooter, std::move(t));
    });
}

void Tckrkdjl::printDetails()
{
    // Prints what the details grid holds now, from the last 入库明细查询; no new query is run.
    showReport(QStringLiteral("rkhz"), m_details->table());
}

void Tckrkdjl::exportDetails()
{
    const ReportTable &t = m_details->table();
    // The exporter receives the titles, the row count, a callback that returns row r of the
    // current table, and the footer.
    m_export->save(t.titles(), t.rows.size(), [&](qsizetype r) { return t.rows.row(r); }, t.footer());
}

} // namespace cy
