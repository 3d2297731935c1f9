/*
 * Builds a data-entry page for warehouses. Five line edits are laid out three to a row, with a
 * toolbar under them and a RecordPage grid that reads warehouses from WarehouseMasterService and
 * keys each row by its number. The number has no field of its own: it lives only in m_selected,
 * which a double-click sets through loadRow(). typed() joins the five field values with that
 * number, and save(), modify() and remove() send the result through m_records->change(). remove()
 * sets m_selected back to noneSelected() once a delete succeeds.
 */
#include "warehousepage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using W = WarehouseRecord;

// Six grid columns; the number appears only here and not among the editable fields.
QList<RecordColumn<W>> columns()
{
    return {column("仓库编号", 120, &W::number), column("仓库名称", 120, &W::name), column("存放种类", 140, &W::kinds),
            column("仓管员", 80, &W::keeper),    column("联系电话", 110, &W::phone), column("联系手机", 0, &W::mobile)};
}

// The keys match the object names given to the line edits in the constructor ("name", "keeper",
// "phone", "mobile", "kinds"), which is how the record page pairs each edit with its member.
QList<RecordField<W>> fields()
{
    return {field("name", &W::name), field("keeper", &W::keeper), field("phone", &W::phone),
            field("mobile", &W::mobile), field("kinds", &W::kinds)};
}

} // namespace

WarehousePage::WarehousePage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("warehousesPage"));
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("仓库信息"), this);
    auto *g = new QGridLayout(group);
    const QList<std::pair<const char *, const char *>> cells = {
        {"仓库名称：", "name"}, {"保管员：", "keeper"}, {"联系电话：", "phone"}, {"联系手机：", "mobile"}, {"存放种类：", "kinds"}};
    QList<QWidget *> order;
    for (int i = 0; i < cells.size(); ++i) {
        auto *e = formfields::named<QLineEdit>(cells[i].second, group);
        // Three cells to a row, each a label and an edit. For example, i = 4 ("kinds") lands at
        // row 4/3 = 1, with its label in column (4%3)*2 = 2 and its edit in column 3.
        g->addWidget(new QLabel(QString::fromUtf8(cells[i].first), group), i / 3, (i % 3) * 2);
        g->addWidget(e, i / 3, (i % 3) * 2 + 1);
        order << e;
    }
    // Enter moves name → keeper → phone → mobile → kinds; the last field has no successor.
    for (int i = 0; i + 1 < order.size(); ++i)
        formfields::enterMoves(order[i], order[i + 1]);
    v->addWidget(group);

    v->addLayout(formfields::toolRow(this, {{"保存", "save", [this] { save(); }},
                                            {"修改", "modify", [this] { modify(); }},
                                            {"删除", "remove", [this] { remove(); }},
                                            {"导出", "export", [this] { exportGrid(); }},
                                            {"退出", "exit", [this] { emit exitRequested(); }}}));
    using S = WarehouseMasterService;
    // Rows are keyed by number, the same value that m_selected holds after a double-click.
    m_records = std::make_unique<RecordPage<W>>(
        ctx, this, serviceSource<W, S>(ctx, {.fields = fields, .list = [](S &s) { return s.warehouses(); }}), columns(),
        RecordGridLook{"warehouseGrid", "", 0, true, "文件命名"}, [](const W &w) { return w.number; });
    v->addWidget(m_records->view(), 1);
    connect(m_records->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &i) { loadRow(i.row()); });
}

WarehousePage::~WarehousePage() = default;

void WarehousePage::open()
{
    m_records->showAll();
}

void WarehousePage::loadRow(int row)
{
    // A null record, for a row the page does not hold, leaves the fields and the selection as they
    // are.
    const WarehouseRecord *w = m_records->at(row);
    if (!w)
        return;
    m_selected = w->number;
    m_records->load(*w);
}

WarehouseRecord WarehousePage::typed() const
{
    WarehouseRecord w = m_records->typed();
    // The noneSelected() marker becomes an empty number, so the marker text itself is never sent
    // to the service.
    w.number = m_selected == noneSelected() ? QString() : m_selected;
    return w;
}

void WarehousePage::save()
{
    const WarehouseRecord w = typed();
    // With a warehouse selected, its number travels with the fields; with none selected, the
    // number is empty.
    m_records->change([&] { service().addWarehouse(w); }, QString());
}

void WarehousePage::modify()
{
    const WarehouseRecord w = typed();
    m_records->change([&] { service().modifyWarehouse(w); }, QString());
}

void WarehousePage::remove()
{
    const QString number = typed().number;
    // With none selected the service refuses at once, before any question.
    if (!number.isEmpty() && !m_ctx.messages().question(QStringLiteral("确认要删除该记录吗？"), false))
        return;
    // The selection is cleared only when change() reports success; a failed delete keeps the same
    // warehouse selected.
    if (m_records->change([&] { service().deleteWarehouse(number); }, QString()))
        m_selected = noneSelected();
}

bool WarehousePage::exportGrid()
{
    return m_records->exportGrid();
}

} // namespace cy
