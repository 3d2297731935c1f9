/*
 * Builds the supplier page: a form of eight fields above a RecordPage grid that lists
 * WarehouseMasterService suppliers. m_drawn records whether the number box still holds the preview
 * from previewSupplierNumber. save() passes that flag to addSupplier. Typing in the number box,
 * loading a row, or a successful save clears the flag. Modify, delete, find, refresh and export go
 * through RecordPage. open() draws a preview number and then lists every supplier.
 */
#include "supplierpage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using S = SupplierRecord;

QList<RecordColumn<S>> columns()
{
    return {column("编号", 110, &S::number),   column("名称", 160, &S::name),     column("负责人", 70, &S::head),
            column("联系电话", 120, &S::phone), column("联系手机", 100, &S::mobile), column("联系地址", 200, &S::address),
            column("公司账号", 170, &S::account), column("备注", 0, &S::remark)};
}

QList<RecordField<S>> fields()
{
    // These names are the object names given to the form's line edits in the constructor.
    return {field("number", &S::number), field("name", &S::name),       field("head", &S::head),
            field("phone", &S::phone),   field("mobile", &S::mobile),   field("address", &S::address),
            field("account", &S::account), field("remark", &S::remark)};
}

} // namespace

SupplierPage::SupplierPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("suppliersPage"));
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("供货商信息"), this);
    auto *g = new QGridLayout(group);
    m_number = formfields::named<QLineEdit>("number", group);
    auto *draw = formfields::named<QPushButton>("newNumber", group, QStringLiteral("编号"));
    draw->setAutoDefault(false);
    auto *numberRow = new QHBoxLayout;
    numberRow->setSpacing(2);
    numberRow->addWidget(m_number, 1);
    numberRow->addWidget(draw);
    g->addWidget(new QLabel(QStringLiteral("客户编号："), group), 0, 0);
    g->addLayout(numberRow, 0, 1);
    // Each pair is a label and the object name of the line edit created for it.
    const QList<std::pair<const char *, const char *>> cells = {
        {"客户名称：", "name"},   {"负责人：", "head"},     {"联系电话：", "phone"},  {"联系手机：", "mobile"},
        {"联系地址：", "address"}, {"公司账号：", "account"}, {"备　　注：", "remark"}};
    QList<QWidget *> order;
    for (int i = 0; i < cells.size(); ++i) {
        auto *e = formfields::named<QLineEdit>(cells[i].second, group);
        // The number box takes cell 0, so the fields start at cell 1, with four cells per grid row
        // and two columns per cell. For example, 联系手机 (i=3) is cell 4, which puts it in row 1 with
        // the label in column 0. 备注 (i=6) is cell 7, in row 1 at columns 6 and 7.
        const int cell = i + 1;
        g->addWidget(new QLabel(QString::fromUtf8(cells[i].first), group), cell / 4, (cell % 4) * 2);
        g->addWidget(e, cell / 4, (cell % 4) * 2 + 1);
        order << e;
    }
    for (int i = 0; i + 1 < order.size(); ++i)
        formfields::enterMoves(order[i], order[i + 1]);
    v->addWidget(group);

    v->addLayout(formfields::toolRow(this, {{"保存", "save", [this] { save(); }},
                                            {"修改", "modify", [this] { modify(); }},
                                            {"删除", "remove", [this] { remove(); }},
                                            {"查询", "find", [this] { find(); }},
                                            {"刷新", "refresh", [this] { refresh(); }},
                                            {"导出", "export", [this] { exportGrid(); }},
                                            {"退出", "exit", [this] { emit exitRequested(); }}}));
    using M = WarehouseMasterService;
    m_records = std::make_unique<RecordPage<S>>(
        ctx, this,
        serviceSource<S, M>(ctx, {.fields = fields, .list = [](M &m) { return m.suppliers(); }, .search = &M::searchSuppliers}),
        columns(), RecordGridLook{"supplierGrid", "", 0, true, "文件命名"}, [](const S &s) { return s.number; });
    v->addWidget(m_records->view(), 1);
    // A double-click copies that row into the form and marks the number as not drawn.
    connect(m_records->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &i) { loadRow(i.row()); });
    connect(draw, &QPushButton::clicked, this, &SupplierPage::drawNumber);
    // A number typed over the preview is saved as typed.
    connect(m_number, &QLineEdit::textEdited, this, [this] { m_drawn = false; });
}

SupplierPage::~SupplierPage() = default;

void SupplierPage::open()
{
    drawNumber();
    m_records->showAll();
}

void SupplierPage::drawNumber()
{
    QString number;
    // If the preview cannot be read, the old number, the flag and the other fields stay as they
    // were.
    if (!m_records->run([&] { number = service().previewSupplierNumber(); }))
        return;
    m_number->setText(number);
    m_drawn = true;
    // Only the name and 负责人 fields are cleared. Phone, address and the rest keep their text.
    for (const char *name : {"name", "head"})
        findChild<QLineEdit *>(QString::fromLatin1(name))->clear();
    findChild<QLineEdit *>(QStringLiteral("name"))->setFocus();
}

void SupplierPage::loadRow(int row)
{
    const SupplierRecord *s = m_records->at(row);
    if (!s)
        return;
    m_records->load(*s);
    // A loaded number belongs to an existing supplier, so it is not treated as a drawn preview.
    m_drawn = false;
}

void SupplierPage::save()
{
    const SupplierRecord s = m_records->typed();
    QString saved;
    // addSupplier returns the number the supplier was stored under, which can differ from the
    // preview shown.
    if (!m_records->run([&] { saved = service().addSupplier(s, m_drawn); }))
        return;
    m_number->setText(saved);
    m_drawn = false;
    m_ctx.messages().info(QStringLiteral("保存成功。"));
    m_records->refresh();
    // After the refresh, the row with the saved number is selected.
    for (int r = 0; r < m_records->rows().size(); ++r)
        if (m_records->rows()[r].number == saved)
            m_records->select(r);
}

void SupplierPage::modify()
{
    const SupplierRecord s = m_records->typed();
    m_records->change([&] { service().modifySupplier(s); }, QStringLiteral("修改成功。"));
}

void SupplierPage::remove()
{
    if (!m_ctx.messages().question(QStringLiteral("确认要删除该记录吗？"), false))
        return;
    // The delete uses the number in the box, not the row selected in the grid.
    const QString number = m_number->text();
    // The empty text passes no success message to change().
    m_records->change([&] { service().deleteSupplier(number); }, QString());
}

void SupplierPage::find()
{
    m_records->find(QStringLiteral("输入供货商名称关键字查询"));
}

void SupplierPage::refresh()
{
    m_records->reload();
}

bool SupplierPage::exportGrid()
{
    // Returns what RecordPage's export returns.
    return m_records->exportGrid();
}

} // namespace cy
