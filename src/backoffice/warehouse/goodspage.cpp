/*
 * Edits goods records: a grouped form of line edits, a row of tool buttons, and a RecordPage grid
 * filled through WarehouseMasterService. typed() gathers the form into a GoodsInput that addGoods
 * and modifyGoods receive. Loading a row fills the line edits through fields(), by object name.
 * m_drawn tells the service whether the number came from drawNumber (true) or from a loaded row
 * (false). m_categoryId holds the ID of a category picked in TFormflcx or loaded from a row, and
 * it is emptied whenever the category is typed by hand. The object names in kQueries and fields()
 * must match the line edits' names, because field() and findChild look them up by name.
 */
#include "goodspage.h"

#include "tformflcx.h"
#include "warehouselookups.h"

#include "office/goodscategoryservice.h"

#include "core/pinyin.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using G = GoodsRecord;

// The grid's columns and their widths; remark has width 0.
QList<RecordColumn<G>> columns()
{
    return {column("商品编号", 130, &G::number), column("商品名称", 140, &G::name), column("品牌", 90, &G::brand),
            column("规格", 80, &G::spec),        column("单位", 50, &G::unit),     column("进价", 70, &G::price, true),
            column("产地", 80, &G::origin),      column("货位", 70, &G::location), column("备注", 0, &G::remark)};
}

// The fields a loaded goods fills; the category's name is looked up on its own.
QList<RecordField<G>> fields()
{
    // Each name is the object name of a line edit built in the constructor.
    return {field("number", &G::number), field("name", &G::name),         field("shortName", &G::shortName),
            field("brand", &G::brand),   field("spec", &G::spec),         field("unit", &G::unit),
            field("price", &G::price),   field("origin", &G::origin),     field("location", &G::location),
            field("remark", &G::remark)};
}

// The query buttons beside the fields that have one, and what each opens.
struct Query
{
    const char *field;
    const char *button;
    GoodsValue column;
};

// Six fields have a lookup button. field is the line edit's object name that lookUp fills, and
// button is the object name it searches for.
const Query kQueries[] = {
    {"brand", "brandQuery", GoodsValue::Brand},      {"spec", "specQuery", GoodsValue::Spec},
    {"unit", "unitQuery", GoodsValue::Unit},         {"origin", "originQuery", GoodsValue::Origin},
    {"location", "locationQuery", GoodsValue::Location}, {"remark", "remarkQuery", GoodsValue::Remark},
};

// Not auto-default, so Enter in a field does not press it when the page sits in a dialog.
QPushButton *queryButton(const char *name, QWidget *parent)
{
    auto *b = formfields::named<QPushButton>(name, parent, QStringLiteral("…"));
    b->setAutoDefault(false);
    b->setFixedWidth(28);
    return b;
}

} // namespace

GoodsPage::GoodsPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("goodsPage"));
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("商品信息"), this);
    auto *g = new QGridLayout(group);
    auto line = [&](const char *name) { return formfields::named<QLineEdit>(name, group); };
    m_number = line("number");
    m_number->setReadOnly(true);
    m_name = line("name");
    m_category = line("category");
    m_shortName = line("shortName");
    // Starts at "0". The validator allows up to 7 digits and an optional point with up to 4
    // decimals: "1234.5" is accepted, "12345678" is not, and empty is allowed.
    auto *price = line("price");
    price->setText(QStringLiteral("0"));
    price->setAlignment(Qt::AlignRight);
    price->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}(\\.[0-9]{0,4})?")), price));
    auto *draw = formfields::named<QPushButton>("newNumber", group, QStringLiteral("编号"));
    draw->setAutoDefault(false);
    auto *categoryButton = queryButton("categoryQuery", group);

    // Each cell: label, field, and the field's button when it has one.
    auto place = [&](int row, int col, const char *label, QWidget *w, QWidget *button) {
        g->addWidget(new QLabel(QString::fromUtf8(label), group), row, col * 3);
        if (button) {
            auto *h = new QHBoxLayout;
            h->setSpacing(2);
            h->addWidget(w, 1);
            h->addWidget(button);
            g->addLayout(h, row, col * 3 + 1);
        } else {
            g->addWidget(w, row, col * 3 + 1);
        }
    };
    QHash<QString, QLineEdit *> withQuery;
    QHash<QString, QPushButton *> buttons;
    for (const Query &q : kQueries) {
        withQuery.insert(QString::fromLatin1(q.field), line(q.field));
        buttons.insert(QString::fromLatin1(q.field), queryButton(q.button, group));
    }
    auto at = [&](const char *name) { return withQuery.value(QString::fromLatin1(name)); };
    auto button = [&](const char *name) { return buttons.value(QString::fromLatin1(name)); };
    place(0, 0, "商品编号：", m_number, draw);
    place(0, 1, "商品名称：", m_name, nullptr);
    place(0, 2, "商品分类：", m_category, categoryButton);
    place(1, 0, "商品简拼：", m_shortName, nullptr);
    place(1, 1, "商品品牌：", at("brand"), button("brand"));
    place(1, 2, "商品规格：", at("spec"), button("spec"));
    place(2, 0, "计量单位：", at("unit"), button("unit"));
    place(2, 1, "进　　价：", price, nullptr);
    place(2, 2, "产　　地：", at("origin"), button("origin"));
    place(3, 0, "货　　位：", at("location"), button("location"));
    place(3, 1, "备　　注：", at("remark"), button("remark"));
    // Only the field columns stretch, so labels keep their width.
    for (int c = 0; c < 3; ++c)
        g->setColumnStretch(c * 3 + 1, 1);
    v->addWidget(group);

    v->addLayout(formfields::toolRow(this, {{"保存", "save", [this] { save(); }},
                                            {"修改", "modify", [this] { modify(); }},
                                            {"删除", "remove", [this] { remove(); }},
                                            {"查询", "find", [this] { find(); }},
                                            {"导出", "export", [this] { exportGrid(); }},
                                            {"刷新", "refresh", [this] { refresh(); }}}));

    using S = WarehouseMasterService;
    m_records = std::make_unique<RecordPage<G>>(
        ctx, this,
        serviceSource<G, S>(ctx, {.fields = fields, .list = [](S &s) { return s.goods(); }, .search = &S::searchGoods}),
        columns(), RecordGridLook{"goodsGrid", "", 0, true, "文件命名"}, [](const G &r) { return r.number; });
    v->addWidget(m_records->view(), 1);
    connect(m_records->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &i) { loadRow(i.row()); });

    connect(draw, &QPushButton::clicked, this, &GoodsPage::drawNumber);
    connect(categoryButton, &QPushButton::clicked, this, &GoodsPage::chooseCategory);
    for (const Query &q : kQueries)
        connect(button(q.field), &QPushButton::clicked, this, [this, c = q.column] { lookUp(c); });
    // A typed category is looked up by its name when saved; one chosen keeps its ID.
    connect(m_category, &QLineEdit::textEdited, this, [this] { m_categoryId.clear(); });
    // The short name is filled from the name on focus; see eventFilter.
    m_shortName->installEventFilter(this);

    // Enter moves through the editable fields in this order. The read-only number is skipped.
    const QList<QWidget *> order = {m_name, m_category, m_shortName, at("brand"), at("spec"), at("unit"),
                                    price, at("origin"), at("location"), at("remark")};
    for (int i = 0; i + 1 < order.size(); ++i)
        formfields::enterMoves(order[i], order[i + 1]);
}

GoodsPage::~GoodsPage() = default;

// Each time the short-name field gains focus, its text is replaced by the pinyin short name of the
// trimmed goods name, overwriting whatever was typed there.
bool GoodsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_shortName && event->type() == QEvent::FocusIn)
        m_shortName->setText(pinyin::shortName(m_name->text().trimmed()));
    return QWidget::eventFilter(watched, event);
}

// Returns null when no line edit has that object name.
QLineEdit *GoodsPage::field(const char *name) const
{
    return findChild<QLineEdit *>(QString::fromLatin1(name));
}

void GoodsPage::open()
{
    m_records->showAll();
    drawNumber();
}

// Sets m_drawn so addGoods knows the number is only a preview. Only the name and short name are
// cleared; the other fields keep their text for the next goods. On failure nothing changes.
void GoodsPage::drawNumber()
{
    QString number;
    if (!m_records->run([&] { number = service().previewGoodsNumber(); }))
        return;
    m_number->setText(number);
    m_drawn = true;
    m_name->clear();
    m_shortName->clear();
    m_name->setFocus();
}

// Rows outside the grid give null and are ignored. The category name is read separately; if that
// read fails, the field is left empty but the ID is still kept. m_drawn false marks the number as
// an existing record.
void GoodsPage::loadRow(int row)
{
    const GoodsRecord *g = m_records->at(row);
    if (!g)
        return;
    const GoodsRecord loaded = *g;
    m_records->load(loaded);
    QString name;
    m_records->run([&] { name = m_ctx.service<GoodsCategoryService>().nameOf(loaded.categoryId); });
    m_category->setText(name);
    m_categoryId = loaded.categoryId;
    m_drawn = false;
}

GoodsInput GoodsPage::typed() const
{
    GoodsInput in;
    in.number = m_number->text();
    in.drawn = m_drawn;
    in.categoryId = m_categoryId;
    in.category = m_category->text();
    in.name = m_name->text();
    in.shortName = m_shortName->text();
    in.brand = field("brand")->text();
    in.spec = field("spec")->text();
    in.unit = field("unit")->text();
    in.price = field("price")->text();
    in.origin = field("origin")->text();
    in.location = field("location")->text();
    in.remark = field("remark")->text();
    return in;
}

void GoodsPage::save()
{
    const GoodsInput in = typed();
    QString saved;
    if (!m_records->run([&] { saved = service().addGoods(in); }))
        return;
    // The number the goods were stored under, which 保存 drew anew; adding it again is refused.
    m_number->setText(saved);
    m_drawn = false;
    m_ctx.messages().info(QStringLiteral("保存成功。"));
    m_records->refresh();
    // Selects the row carrying the new number once the grid is refreshed. If several rows match,
    // the last one stays selected.
    for (int r = 0; r < m_records->rows().size(); ++r)
        if (m_records->rows()[r].number == saved)
            m_records->select(r);
}

void GoodsPage::modify()
{
    const GoodsInput in = typed();
    m_records->change([&] { service().modifyGoods(in); }, QStringLiteral("修改成功。"));
}

// The question defaults to no. The number is taken from the number field, which may have been
// drawn rather than loaded.
void GoodsPage::remove()
{
    if (!m_ctx.messages().question(QStringLiteral("确认要删除该记录吗？"), false))
        return;
    const QString number = m_number->text();
    m_records->change([&] { service().deleteGoods(number); }, QString());
}

void GoodsPage::find()
{
    m_records->find(QStringLiteral("输入商品简拼关键字查询"));
}

bool GoodsPage::exportGrid()
{
    return m_records->exportGrid();
}

void GoodsPage::refresh()
{
    m_records->reload();
}

void GoodsPage::chooseCategory()
{
    // The picker is anchored at the category button.
    TFormflcx picker(m_ctx, findChild<QPushButton *>(QStringLiteral("categoryQuery")), window());
    // Choosing a branch in the picker empties the category and its ID while the picker is still
    // open.
    connect(&picker, &TFormflcx::branchChosen, this, [this] {
        m_category->clear();
        m_categoryId.clear();
    });
    if (picker.exec() != QDialog::Accepted || !picker.chosen())
        return;
    m_category->setText(picker.chosen()->name);
    // An accepted choice stores the category's numeric ID as text.
    m_categoryId = QString::number(picker.chosen()->id);
}

// Finds the kQueries entry for the column and opens the value lookup at its button. No value
// chosen leaves the field unchanged.
void GoodsPage::lookUp(GoodsValue column)
{
    for (const Query &q : kQueries)
        if (q.column == column)
            if (std::optional<QString> value =
                    GoodsValueLookup::pick(m_ctx, column, findChild<QPushButton *>(QString::fromLatin1(q.button))))
                field(q.field)->setText(*value);
}

} // namespace cy
