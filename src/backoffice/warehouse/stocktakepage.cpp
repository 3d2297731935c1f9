/*
 * Builds the two-tab stock-take page. On the first tab the operator's working lines live in a
 * RecordPage that reads StockTakeService::workingLines. Goods added by a typed number or through
 * the picker go to the service, and then countLine reloads the lines, selects the new one and
 * opens its count editor. The second tab reads stored records into a ReportTableModel, and 修正库存 is
 * enabled only after a pending read returned rows. open() has to run first: it sets the date, the
 * preview number, the warehouse list with its chosen code, and the list of stored numbers.
 */
#include "stocktakepage.h"

#include "recordgrids.h"
#include "tcformkccx.h"
#include "tpdslxgform.h"

#include "backoffice/reporttablemodel.h"

#include "widgets/footerrow.h"
#include "widgets/spreadsheetexport.h"

#include "core/clock.h"
#include "core/errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using L = StockTakeLine;

// An empty optional becomes a null QVariant, so an uncounted line shows a blank cell rather than
// 0.
QVariant optional(const std::optional<Decimal> &d)
{
    return d ? QVariant::fromValue(*d) : QVariant();
}

// Uncounted lines add nothing to the footer total. For example, counts of 3, none and 2 give a sum
// of 5.
std::function<QString(const QList<L> &)> countedSum()
{
    return [](const QList<L> &rows) {
        Decimal sum;
        for (const L &l : rows)
            sum += l.counted.value_or(Decimal());
        return recordText(QVariant::fromValue(sum));
    };
}

QList<RecordColumn<L>> columns()
{
    // 盘点数量 and 盈亏 are built from lambdas because their fields are optional. 盈亏 has no footer
    // total.
    return {column("货品编号", 140, &L::goods).footed(footerLabel("合计：")),
            column("货品名称", 170, &L::name),
            column("库存数量", 90, &L::book, true).footed(footerSum(&L::book)),
            RecordColumn<L>{QStringLiteral("盘点数量"), 90, [](const L &l) { return optional(l.counted); }, true}.footed(countedSum()),
            RecordColumn<L>{QStringLiteral("盈亏"), 90, [](const L &l) { return optional(l.difference); }, true},
            column("仓库", 120, &L::warehouseName)};
}

} // namespace

StockTakePage::StockTakePage(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_export(std::make_unique<SpreadsheetExport>(this, ctx.messages(), QStringLiteral("文件命名")))
{
    setObjectName(QStringLiteral("stockTakePage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_tabs = formfields::named<QTabWidget>("tabs", this);
    outer->addWidget(m_tabs);

    // Tab 1: taking stock.
    auto *taking = new QWidget(m_tabs);
    auto *v = new QVBoxLayout(taking);
    m_number = formfields::named<QLabel>("number", taking);
    m_date = formfields::named<QDateEdit>("date", taking);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The stack shows either the read-only warehouse text or the warehouse list in the same grid
    // cell.
    m_warehouseSwap = formfields::named<QStackedWidget>("warehouseSwap", taking);
    m_warehouse = formfields::named<QLineEdit>("warehouse", m_warehouseSwap);
    m_warehouse->setReadOnly(true);
    m_warehouse->installEventFilter(this);
    m_warehouseList = formfields::named<QComboBox>("warehouseList", m_warehouseSwap);
    m_warehouseSwap->addWidget(m_warehouse);
    m_warehouseSwap->addWidget(m_warehouseList);
    // Fixing the height to the line edit's size keeps the row from changing height when the list
    // is swapped in.
    m_warehouseSwap->setFixedHeight(m_warehouse->sizeHint().height());
    connect(m_warehouseList, &QComboBox::activated, this, &StockTakePage::chooseWarehouse);
    m_code = formfields::named<QLineEdit>("code", taking);
    // The filter watches this field so that Down can add the typed number just as Enter does.
    m_code->installEventFilter(this);
    connect(m_code, &QLineEdit::returnPressed, this, &StockTakePage::addTyped);
    m_apply = formfields::named<QCheckBox>("apply", taking, QStringLiteral("保存盘点记录并修改库存"));
    // Ticked by default. save() passes this state as the third field of StockTakeHeader.
    m_apply->setChecked(true);

    auto *form = new QGridLayout;
    auto label = [taking](const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), taking);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    form->addWidget(label("盘点单号："), 0, 0);
    form->addWidget(m_number, 0, 1);
    form->addWidget(label("日  期"), 0, 2);
    form->addWidget(m_date, 0, 3);
    form->addWidget(label("仓库："), 0, 4);
    form->addWidget(m_warehouseSwap, 0, 5);
    form->addWidget(label("输入编号："), 0, 6);
    form->addWidget(m_code, 0, 7);
    for (int c : {1, 5, 7})
        form->setColumnStretch(c, 1);
    v->addLayout(form);
    auto *tools = formfields::toolRow(taking, {{"盘点货品", "pickGoods", [this] { pickGoods(); }},
                                               {"修改数量", "changeCount", [this] { changeCount(); }},
                                               {"删除货品", "deleteLine", [this] { deleteLine(); }},
                                               {"保 存", "save", [this] { save(); }},
                                               {"退 出", "leave", [this] { emit exitRequested(); }}});
    tools->addWidget(m_apply);
    v->addLayout(tools);

    using S = StockTakeService;
    m_lines = std::make_unique<RecordPage<L>>(ctx, taking, serviceSource<L, S>(ctx, {.list = [](S &s) { return s.workingLines(); }}),
                                              columns(), RecordGridLook{"lineGrid", "lineFooter", 24, true, "文件命名"},
                                              [](const L &l) { return QString::number(l.id); });
    QTableView *grid = m_lines->view();
    grid->setToolTip(QStringLiteral("用鼠标选中记录再进行操作。"));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(grid);
    menu->setObjectName(QStringLiteral("lineMenu"));
    menu->addAction(QStringLiteral("添加盘点记录"), this, &StockTakePage::pickGoods);
    menu->addAction(QStringLiteral("修改盘点数量"), this, &StockTakePage::changeCount);
    menu->addAction(QStringLiteral("删除盘点记录"), this, &StockTakePage::deleteLine);
    // A view reports the menu position in viewport coordinates, so the viewport maps it to the
    // screen.
    connect(grid, &QWidget::customContextMenuRequested, this, [grid, menu](const QPoint &at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    v->addWidget(grid, 1);
    v->addWidget(m_lines->footer());
    m_tabs->addTab(taking, QStringLiteral("   仓库盘点   "));

    // Tab 2: the stored records.
    auto *stored = new QWidget(m_tabs);
    auto *r = new QVBoxLayout(stored);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("按盘点单号："), stored));
    m_numbers = formfields::named<QComboBox>("numbers", stored);
    m_numbers->setMinimumWidth(180);
    connect(m_numbers, &QComboBox::activated, this, &StockTakePage::showNumber);
    bar->addWidget(m_numbers);
    formfields::addTools(bar, stored,
                         {{"未修正库存记录", "pending", [this] { showPending(); }},
                          {"盘亏记录", "shortages", [this] { showShortages(); }},
                          {"盘盈记录", "surpluses", [this] { showSurpluses(); }},
                          {"修正库存", "applyPending", [this] { applyPending(); }},
                          {"打 印", "print", [this] { print(); }},
                          {"导 出", "export", [this] { exportRecords(); }},
                          {"退 出", "leaveRecords", [this] { emit exitRequested(); }}},
                         QSize(72, 28));
    bar->addStretch();
    r->addLayout(bar);
    // This lookup relies on the object name "applyPending" given in the tool list above. If the
    // names differ, the pointer is null and the next line dereferences it.
    m_applyPending = stored->findChild<QPushButton *>(QStringLiteral("applyPending"));
    m_applyPending->setEnabled(false);
    m_recordGrid = recordgrids::grid("recordGrid", m_recordModel, stored);
    r->addWidget(m_recordGrid, 1);
    m_recordFooter = formfields::named<QLabel>("recordFooter", stored);
    r->addWidget(m_recordFooter);
    m_tabs->addTab(stored, QStringLiteral("   盘点记录   "));
}

StockTakePage::~StockTakePage() = default;

void StockTakePage::open()
{
    // Each opening resets the date to today's date from the application clock.
    m_date->setDate(m_ctx.clock().today());
    // Puts the read-only text back in front in case the list was left showing.
    m_warehouseSwap->setCurrentWidget(m_warehouse);
    m_lines->run([&] {
        const StockTakeService s = service();
        m_number->setText(s.previewNumber());
        m_warehouseList->clear();
        for (const auto &[code, name] : s.warehouses())
            m_warehouseList->addItem(name, code);
        m_warehouseList->setCurrentIndex(0);
        m_warehouse->setText(m_warehouseList->currentText());
        m_warehouseCode = m_warehouseList->currentData().toString();
        m_numbers->clear();
        m_numbers->addItems(s.numbers());
        // With nothing selected, the first number the user picks fires activated and shows its
        // records.
        m_numbers->setCurrentIndex(-1);
    });
    // The working lines are listed even if the block above failed.
    m_lines->showAll();
}

bool StockTakePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_warehouse && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, &StockTakePage::showWarehouseList, Qt::QueuedConnection);
    if (watched == m_code && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        addTyped();
        // Returning true consumes the Down key so the line edit does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StockTakePage::showWarehouseList()
{
    m_warehouseSwap->setCurrentWidget(m_warehouseList);
    m_warehouseList->setFocus();
}

void StockTakePage::chooseWarehouse(int index)
{
    // -1 comes from an empty list and is ignored, so the shown warehouse and code stay as they
    // were.
    if (index < 0)
        return;
    m_warehouse->setText(m_warehouseList->itemText(index));
    m_warehouseCode = m_warehouseList->itemData(index).toString();
    m_warehouseSwap->setCurrentWidget(m_warehouse);
    // Focus moves to 输入编号： so the next goods number can be typed at once.
    m_code->setFocus();
}

void StockTakePage::addTyped()
{
    StockTakeAdded added;
    // An empty warehouse text sends an empty code, even if m_warehouseCode still holds an older
    // value.
    const QString warehouse = m_warehouse->text().trimmed().isEmpty() ? QString() : m_warehouseCode;
    if (!m_lines->run([&] { added = service().addByNumber(m_date->date(), m_number->text(), warehouse, m_code->text()); })) {
        // On failure the typed number is cleared only when a warehouse was given. Without one, the
        // text stays for correcting.
        if (!warehouse.isEmpty())
            m_code->clear();
        return;
    }
    m_code->clear();
    // The service's id for the added line is used to select that line and open its count.
    countLine(added.id);
}

void StockTakePage::countLine(qint64 id)
{
    m_lines->reload();
    const QList<L> &rows = m_lines->rows();
    for (int r = 0; r < rows.size(); ++r)
        if (rows.at(r).id == id)
            m_lines->select(r);
    changeCount();
}

void StockTakePage::pickGoods()
{
    TcFormkccx picker(m_ctx, PickFor::StockTake, this);
    std::optional<StockTakeAdded> added;
    // The picker calls this for each count it takes. Only the result of the last call is kept in
    // added.
    picker.setCountTaker([&](const StockPick &row, const QString &quantity) {
        added = service().addPicked(m_date->date(), m_number->text(), row.warehouse, row.goods, quantity);
    });
    if (m_pickerHook)
        m_pickerHook(picker);
    else
        picker.exec();
    // The count editor opens only when the service reports that the goods already had a line.
    // Otherwise the lines are just reloaded.
    if (added && added->existed)
        countLine(added->id);
    else
        m_lines->reload();
}

void StockTakePage::changeCount()
{
    const L *line = m_lines->current();
    if (!line) {
        m_ctx.messages().info(QStringLiteral("请先点选入库单号。"));
        return;
    }
    // The editor works on a copy, so the lambda does not point into rows that a reload may
    // replace.
    const L chosen = *line;
    Tpdslxgform editor(m_ctx.messages(), chosen, [&](const QString &counted) { service().changeCount(chosen.id, counted); }, this);
    if (editor.exec() == QDialog::Accepted)
        m_lines->reload();
}

void StockTakePage::deleteLine()
{
    const L *line = m_lines->current();
    if (!line)
        return;
    // The id is read before the question dialog opens.
    const qint64 id = line->id;
    if (!m_ctx.messages().question(QStringLiteral("您确认要删除该记录吗?")))
        return;
    m_lines->run([&] { service().deleteLine(id); });
    // The lines are reloaded whether or not the delete went through.
    m_lines->reload();
}

void StockTakePage::save()
{
    // The header carries the previewed number, the chosen date and whether the 保存盘点记录并修改库存 box is
    // ticked.
    const StockTakeHeader h{m_number->text(), m_date->date(), m_apply->isChecked()};
    QString number;
    const Messages::Outcome done =
        m_ctx.messages().run(this, [&] { number = service().save(h); }, QStringLiteral("系统出错，请检查是否录入了非法数据。"));
    if (done) {
        // The number the stock-take was saved under, which another till may have made differ.
        m_number->setText(number);
        m_ctx.messages().info(QStringLiteral("保存成功。"));
    }
    // A refusal (nothing to save) keeps the page; a save or a failure of the database ends it.
    if (done || !done.failure<UserError>()) {
        // Reopening before leaving means the next visit starts with a fresh preview number,
        // today's date and reloaded lists.
        open();
        emit exitRequested();
    }
}

void StockTakePage::showRecords(StockTakeRecords which, const QString &number)
{
    m_ctx.messages().run(this, [&] {
        ReportTable t = service().records(which, number);
        m_recordFooter->setText(recordgrids::footerText(t));
        // Only a pending read that returned rows enables 修正库存. Every other kind of read, or an
        // empty result, disables it.
        m_applyPending->setEnabled(which == StockTakeRecords::Pending && !t.rows.isEmpty());
        m_recordModel->setTable(std::move(t));
    });
}

void StockTakePage::showNumber(int index)
{
    // -1, meaning no current item, is ignored.
    if (index >= 0)
        showRecords(StockTakeRecords::Number, m_numbers->itemText(index));
}

void StockTakePage::showPending()
{
    showRecords(StockTakeRecords::Pending);
}

void StockTakePage::showShortages()
{
    showRecords(StockTakeRecords::Shortages);
}

void StockTakePage::showSurpluses()
{
    showRecords(StockTakeRecords::Surpluses);
}

void StockTakePage::applyPending()
{
    // After a successful apply, the shown pending rows and the footer are cleared and the button
    // is disabled before leaving the page. A failure keeps everything as it was.
    if (m_ctx.messages().run(this, [&] { service().applyPending(); }, QStringLiteral("操作失败。"))) {
        m_ctx.messages().info(QStringLiteral("操作成功。"));
        m_applyPending->setEnabled(false);
        m_recordModel->clearRows();
        m_recordFooter->clear();
        emit exitRequested();
    }
}

const ReportTable &StockTakePage::records() const
{
    return m_recordModel->table();
}

void StockTakePage::print()
{
    // Prints the records currently shown with layout ckpdjl. A shower set through setReportShower
    // receives the report.
    recordgrids::show(m_ctx, this, QStringLiteral("ckpdjl"), records(), {}, m_shower);
}

void StockTakePage::exportRecords()
{
    const ReportTable &t = records();
    // The export writes the titles, each row and the footer of the records table currently shown.
    m_export->save(t.titles(), t.rows.size(), [&](qsizetype r) { return t.rows.row(r); }, t.footer());
}

} // namespace cy
