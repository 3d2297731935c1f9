/*
 * Builds the operator page: an entry group of line edits, combo boxes and three limit spin boxes
 * in a four-column grid, one tick per right boxed by the right's group, a tool row, and a record
 * page whose source calls the operator admin service. The widgets' object names match the record
 * fields, so the record page reads and writes the form by name. The ticks are read into the record
 * on a save but filled only by loadRow(), which asks the service for the operator's rights.
 */
#include "operatorpage.h"

#include "core/rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using O = OperatorRecord;

// Makes a limit field with two decimals, a range from 0 to max, no step arrows and right
// alignment; its object name is the record field it edits.
QDoubleSpinBox *limit(const QString &name, double max, QWidget *parent)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(2);
    s->setRange(0, max);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setAlignment(Qt::AlignRight);
    return s;
}

// The grid's columns. The three limits are right-aligned, and the 是否可用 flag shows as 是/否.
QList<RecordColumn<O>> columns()
{
    return {column("编号", 0, &O::number),          column("姓名", 0, &O::name),
            column("职务", 0, &O::job),             column("是否可用", 0, &O::usable),
            column("抹零上限", 0, &O::roundOffCap, true), column("打折底限", 0, &O::discountFloor, true),
            column("增送上限", 0, &O::giftCap, true)};
}

} // namespace

OperatorPage::OperatorPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("operatorsPage"));
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("操作员用户信息录入"), this);
    auto *g = new QGridLayout(group);
    // Each line edit gets an object name, and fields() and save() look it up by that name.
    auto edit = [&](const QString &name) {
        auto *e = new QLineEdit(group);
        e->setObjectName(name);
        return e;
    };
    auto *number = edit(QStringLiteral("number"));
    auto *name = edit(QStringLiteral("name"));
    // The password and its confirmation are not in fields(). They reach the service only through
    // the add call below.
    m_password = edit(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm = edit(QStringLiteral("confirm"));
    m_confirm->setEchoMode(QLineEdit::Password);
    auto *job = formfields::named<QComboBox>("job", group);
    job->setEditable(true);
    job->addItems({QStringLiteral("收银员"), QStringLiteral("大堂经理"), QStringLiteral("邻班"), QStringLiteral("经理"),
                   QStringLiteral("总经理"), QStringLiteral("仓管员"), QStringLiteral("财务")});
    // The combo is editable and starts with no entry chosen, so a job outside the list can be
    // typed.
    job->setCurrentIndex(-1);
    auto *status = formfields::named<QComboBox>("status", group);
    status->addItems({QStringLiteral("可用"), QStringLiteral("停用")});
    const QList<std::pair<const char *, QWidget *>> cells = {
        {"编号：", number},
        {"姓名：", name},
        {"密码：", m_password},
        {"确认：", m_confirm},
        {"职务：", job},
        {"状态：", status},
        {"抹零金额上限：", limit(QStringLiteral("roundOffCap"), 999999.99, group)},
        {"打折底限（%）:", limit(QStringLiteral("discountFloor"), 100, group)},
        {"赠送金额上限：", limit(QStringLiteral("giftCap"), 999999.99, group)}};
    // There are nine label–widget pairs, four per grid row. Pair i goes to row i / 4, with its
    // label in column (i % 4) * 2 and its widget to the right. For example, pair 6 (抹零金额上限) lands
    // in row 1, columns 4 and 5, and pair 8 lands in row 2, columns 0 and 1, which leaves row 3
    // for the ticks.
    for (int i = 0; i < cells.size(); ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(cells[i].first), group), i / 4, (i % 4) * 2);
        g->addWidget(cells[i].second, i / 4, (i % 4) * 2 + 1);
    }
    // The 32 ticks in their four groups, in the order of the rights.
    auto *groups = new QHBoxLayout;
    // Each group's box is looked up by its name. A box joins the row the first time its group
    // comes up, so the groups appear in the order of their first right.
    QMap<QString, QVBoxLayout *> boxes;
    for (const rights::Right &r : rights::all()) {
        const QString groupName = QString::fromUtf8(r.group);
        if (!boxes.contains(groupName)) {
            auto *box = new QGroupBox(groupName, group);
            auto *layout = new QVBoxLayout(box);
            boxes.insert(groupName, layout);
            groups->addWidget(box);
        }
        auto *tick = new QCheckBox(QString::fromUtf8(r.caption), group);
        // Each tick is named right_ plus the right's code and is kept under that code, the key the
        // rights are compared by in loadRow() and fields().
        tick->setObjectName(QStringLiteral("right_") + QString::fromLatin1(r.code));
        boxes.value(groupName)->addWidget(tick);
        m_ticks.insert(QString::fromLatin1(r.code), tick);
    }
    // A stretch under each group's ticks keeps them at the top when the groups differ in length.
    for (QVBoxLayout *layout : std::as_const(boxes))
        layout->addStretch();
    // The ticks take row 3, spanning all eight columns of the entry grid.
    g->addLayout(groups, 3, 0, 1, 8);
    v->addWidget(group);

    // The buttons' lambdas use m_records only when clicked, which is after it is made below.
    v->addLayout(formfields::toolRow(this, {
        {"保存", "save", [this] { save(); }},
        {"修改", "modify", [this] { m_records->modify(QStringLiteral("修改成功。")); }},
        {"删除", "remove", [this] { m_records->remove(QStringLiteral("删除成功。")); }},
        {"查找", "find", [this] { m_records->find(QStringLiteral("输入用户名关键字查询")); }},
        {"刷新", "refresh", [this] { m_records->reload(); }}}));

    using S = OperatorAdminService;
    // The source works as follows: add passes the typed password and confirmation to the service,
    // delete passes only the number and name, and search is the list call that takes a keyword.
    // Records stay selected by number. The grid has no footer and allows several selected rows.
    m_records = std::make_unique<RecordPage<O>>(
        ctx, this,
        serviceSource<O, S>(ctx, {.fields = [this] { return fields(); },
                                  .list = [](S &s) { return s.list(); },
                                  .search = &S::list,
                                  .add = [this](S &s, const O &o) { s.add(o, m_password->text(), m_confirm->text()); },
                                  .modify = &S::modify,
                                  .remove = [](S &s, const O &o) { s.remove(o.number, o.name); }}),
        columns(), RecordGridLook{"operatorGrid", "", 0, false}, [](const O &o) { return o.number; });
    v->addWidget(m_records->view(), 1);
    connect(m_records->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &i) { loadRow(i.row()); });

    formfields::enterMoves(number, name);
    formfields::enterMoves(name, m_password);
    formfields::enterMoves(m_password, m_confirm);
}

OperatorPage::~OperatorPage() = default;

QList<RecordField<O>> OperatorPage::fields() const
{
    // 状态 is the list's first entry (可用) or not; the ticks are the rights.
    const RecordField<O> usable{QStringLiteral("status"),
                                [](const O &o, QWidget *w) { static_cast<QComboBox *>(w)->setCurrentIndex(o.usable ? 0 : 1); },
                                [](O &o, const QWidget *w) { o.usable = static_cast<const QComboBox *>(w)->currentIndex() == 0; }};
    // The ticks are shown by loadRow(), with the rights read for the operator.
    const RecordField<O> rights{QStringLiteral("rights"), [](const O &, QWidget *) {},
                                [this](O &o, const QWidget *) {
                                    // Starting from the freshly built record, this adds the code
                                    // of every ticked right to its rights.
                                    for (auto it = m_ticks.cbegin(); it != m_ticks.cend(); ++it)
                                        if (it.value()->isChecked())
                                            o.rights.insert(it.key());
                                }};
    return {field("number", &O::number),           field("name", &O::name),       field("job", &O::job), usable,
            field("roundOffCap", &O::roundOffCap), field("discountFloor", &O::discountFloor),
            field("giftCap", &O::giftCap),         rights};
}

void OperatorPage::save()
{
    // No message follows a save; the fields are emptied for the next operator.
    if (!m_records->save(QString()))
        return;
    // This runs only after a save that went through; a refused save keeps the fields for
    // correcting. The combos, limits and ticks keep their values.
    for (const char *name : {"number", "name", "password", "confirm"})
        findChild<QLineEdit *>(QString::fromLatin1(name))->clear();
}

void OperatorPage::load()
{
    // 状态 goes back to 可用, and showAll() drops any search, so every operator is listed.
    findChild<QComboBox *>(QStringLiteral("status"))->setCurrentIndex(0);
    m_records->showAll();
}

void OperatorPage::loadRow(int row)
{
    // A row outside the list loads nothing.
    const OperatorRecord *o = m_records->at(row);
    if (!o)
        return;
    const OperatorRecord loaded = *o;
    m_records->load(loaded);
    QSet<QString> granted;
    // The rights are read through the page, so a refusal is shown and granted stays empty, which
    // clears every tick.
    m_records->run([&] { granted = service().rightsOf(loaded.number); });
    for (auto it = m_ticks.cbegin(); it != m_ticks.cend(); ++it)
        it.value()->setChecked(granted.contains(it.key()));
}

} // namespace cy
