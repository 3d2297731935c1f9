/*
 * Builds the wages page: a tree of people, a four-column grid of wage fields, a tool row, a hidden
 * query bar, and a record grid served by the wage service. Clicking a person fills the name, the
 * department and the unseen employee number. Double-clicking a grid row loads that record's id and
 * values, and 修改 and 删除 then act on that id. The grid lists the query month's rows, for everyone
 * or for one name. 工资入账 totals the listed net pay and opens the posting window, and focusing gross
 * pay proposes a value.
 */
#include "wagespage.h"

#include "financewidgets.h"
#include "tcwformgzrz.h"

#include "widgets/amountedit.h"
#include "widgets/footerrow.h"

#include "office/financereports.h"

#include "core/clock.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace cy {

namespace {

using W = WageRow;

// Days, hours and times are counts: shown as the number, not as money.
RecordColumn<W> countColumn(const char *title, Decimal W::*member)
{
    return {QString::fromUtf8(title), 70, [member](const W &w) { return QVariant((w.*member).toPlainString()); }, true};
}

QList<RecordColumn<W>> columns()
{
    // Only two columns carry footers: the caption 合计： under the month, and the sum of 实发工资 under
    // net pay.
    return {column("工资年月", 70, &W::month).footed(footerLabel("合计：")),
            column("员工编号", 70, &W::number),
            column("姓名", 70, &W::name),
            column("部门", 70, &W::department),
            column("基本工资", 80, &W::basic, true),
            column("奖励工资", 80, &W::reward, true),
            column("应发工资", 80, &W::gross, true),
            column("加班工资", 80, &W::overtime, true),
            column("实发工资", 80, &W::net, true).footed(footerSum(&W::net)),
            column("补助", 70, &W::allowance, true),
            countColumn("出勤天数", &W::days),
            countColumn("加班计时", &W::hours),
            column("罚款", 70, &W::fines, true),
            column("扣款", 70, &W::deductions, true),
            countColumn("旷工次数", &W::absences),
            countColumn("迟到次数", &W::lates),
            column("制表人", 70, &W::maker),
            column("是否发放", 60, &W::paid),
            column("是否入账", 60, &W::posted)};
}

// A field that starts at "0".
template<typename F>
F *zeroField(const char *name, QWidget *parent)
{
    auto *f = formfields::named<F>(name, parent);
    f->setText(QStringLiteral("0"));
    return f;
}

QDateEdit *monthPicker(const char *name, QWidget *parent)
{
    auto *d = formfields::named<QDateEdit>(name, parent);
    d->setCalendarPopup(true);
    // Only the display drops the day; date() still returns a full QDate, whatever day it holds.
    d->setDisplayFormat(QStringLiteral("yyyy-MM"));
    return d;
}

} // namespace

WagesPage::WagesPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("wagesPage"));
    auto *outer = new QHBoxLayout(this);
    m_tree = formfields::named<QTreeWidget>("people", this);
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(170);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { choosePerson(item); });
    outer->addWidget(m_tree);

    auto *right = new QVBoxLayout;
    outer->addLayout(right, 1);

    m_month = monthPicker("month", this);
    m_name = formfields::named<QLineEdit>("name", this);
    m_name->setReadOnly(true);
    m_department = formfields::named<QLineEdit>("department", this);
    m_basic = financewidgets::amountField("basic", this);
    m_reward = zeroField<AmountEdit>("reward", this);
    m_overtime = zeroField<AmountEdit>("overtime", this);
    m_allowance = zeroField<AmountEdit>("allowance", this);
    m_gross = financewidgets::amountField("gross", this);
    // The page filters this field's events, so eventFilter can propose gross pay each time the
    // field gains focus.
    m_gross->installEventFilter(this);
    m_days = formfields::named<QLineEdit>("days", this);
    m_hours = zeroField<AmountEdit>("hours", this);
    m_fines = zeroField<AmountEdit>("fines", this);
    m_deductions = zeroField<AmountEdit>("deductions", this);
    m_absences = zeroField<QLineEdit>("absences", this);
    m_lates = zeroField<QLineEdit>("lates", this);
    m_net = formfields::named<QLineEdit>("net", this);
    m_paid = formfields::named<QCheckBox>("paid", this);

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(6);
    const struct
    {
        const char *caption;
        QWidget *field;
    } fields[] = {{"工资年月：", m_month}, {"姓 名：", m_name},       {"部 门：", m_department},  {"基本工资：", m_basic},
                  {"奖励工资：", m_reward}, {"加班工资：", m_overtime}, {"补助：", m_allowance},    {"应发工资：", m_gross},
                  {"出勤天数：", m_days},   {"加班计时：", m_hours},    {"罚 款：", m_fines},       {"扣 款：", m_deductions},
                  {"旷工次数：", m_absences}, {"迟到次数：", m_lates},   {"实发工资：", m_net},       {"是否发放：", m_paid}};
    // The grid holds four caption-and-field pairs per row. Entry i goes to row i / 4, with its
    // caption in column (i % 4) * 2 and its field beside it. For example, entry 5 (加班工资) lands at
    // row 1, columns 2 and 3. Only the field columns stretch.
    for (int i = 0; i < int(std::size(fields)); ++i) {
        auto *label = new QLabel(QString::fromUtf8(fields[i].caption), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(label, i / 4, (i % 4) * 2);
        form->addWidget(fields[i].field, i / 4, (i % 4) * 2 + 1);
        form->setColumnStretch((i % 4) * 2 + 1, 1);
    }
    right->addLayout(form);
    // The chain runs from 基本工资 to 实发工资 in grid order and leaves out the month, name, department
    // and 是否发放.
    financewidgets::enterOrder({m_basic, m_reward, m_overtime, m_allowance, m_gross, m_days, m_hours, m_fines, m_deductions,
                                m_absences, m_lates, m_net});

    right->addLayout(formfields::toolRow(this, {{" 保存 ", "save", [this] { save(); }},
                                                {" 修改 ", "modify", [this] { modify(); }},
                                                {" 删除 ", "remove", [this] { remove(); }},
                                                {" 查询 ", "query", [this] { showQuery(); }},
                                                {"打印", "print", [this] { print(); }},
                                                {"退出", "leave", [this] { emit closeRequested(); }}}));

    m_query = new QWidget(this);
    m_query->setObjectName(QStringLiteral("queryBar"));
    auto *q = new QHBoxLayout(m_query);
    q->setContentsMargins(0, 0, 0, 0);
    q->addWidget(new QLabel(QStringLiteral("工资年月："), m_query));
    m_queryMonth = monthPicker("queryMonth", m_query);
    q->addWidget(m_queryMonth);
    m_everyone = formfields::named<QRadioButton>("everyone", m_query, QStringLiteral("所有员工"));
    m_byName = formfields::named<QRadioButton>("byName", m_query, QStringLiteral("员工姓名："));
    auto *group = new QButtonGroup(m_query);
    group->addButton(m_everyone);
    group->addButton(m_byName);
    m_everyone->setChecked(true);
    m_queryName = formfields::named<QComboBox>("queryName", m_query);
    m_queryName->setEditable(true);
    m_queryName->setMinimumWidth(120);
    q->addWidget(m_everyone);
    q->addWidget(m_byName);
    q->addWidget(m_queryName);
    formfields::addTools(q, m_query, {{"查询", "search", [this] { search(); }}, {"工资入账", "post", [this] { post(); }}},
                         QSize(80, 28));
    q->addStretch();
    // The bar starts hidden. The tool row's 查询 only shows it, and the bar's own 查询 runs the
    // search.
    m_query->hide();
    right->addWidget(m_query);

    using S = WageService;
    m_records = std::make_unique<RecordPage<W>>(
        ctx, this, serviceSource<W, S>(ctx, {.list = [this](S &s) {
                                            return s.list(m_queryMonth->date(), m_byName->isChecked()
                                                                                    ? std::optional<QString>(m_queryName->currentText())
                                                                                    : std::nullopt);
                                        }}),
        columns(), RecordGridLook{"wageGrid", "wageFooter", 24}, [](const W &w) { return QString::number(w.id); });
    connect(m_records->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &i) { loadRow(i.row()); });
    right->addWidget(m_records->view(), 1);
    right->addWidget(m_records->footer());
}

WagesPage::~WagesPage() = default;

void WagesPage::load()
{
    // Both month pickers go back to today each time the page opens.
    const QDate today = m_ctx.clock().today();
    m_month->setDate(today);
    m_queryMonth->setDate(today);
    m_tree->clear();
    // The tree and the name choices are rebuilt from the service on every load; groups without
    // names get no folder icon.
    m_records->run([&] {
        const WageService s = m_ctx.service<WageService>();
        const QIcon group = style()->standardIcon(QStyle::SP_DirIcon);
        for (const PeopleGroup &g : s.peopleTree()) {
            auto *node = new QTreeWidgetItem(m_tree, {g.title});
            for (const QString &name : g.names)
                new QTreeWidgetItem(node, {name});
            if (!g.names.isEmpty())
                node->setIcon(0, group);
        }
        m_tree->expandAll();
        m_queryName->clear();
        m_queryName->addItems(s.nameChoices());
        // Index -1 leaves the editable name box empty instead of on the first name.
        m_queryName->setCurrentIndex(-1);
    });
}

void WagesPage::choosePerson(QTreeWidgetItem *item)
{
    // Only child items are people, so a click on a group item, or a null item, changes nothing.
    if (!item || !item->parent())
        return;
    std::optional<WagePerson> person;
    // A lookup that does not complete, or finds no one, leaves the fields as they were.
    if (!m_records->run([&] { person = m_ctx.service<WageService>().findPerson(item->text(0)); }) || !person)
        return;
    // The number is held only here, and typed() passes it on to save and modify.
    m_number = person->number;
    m_name->setText(person->name);
    m_department->setText(person->department);
}

void WagesPage::proposeGross()
{
    // When the proposal yields no value, the gross field keeps whatever text it had.
    if (const std::optional<Decimal> gross =
            WageService::grossProposal(m_basic->text(), m_reward->text(), m_overtime->text(), m_allowance->text()))
        m_gross->setText(gross->toPlainString());
}

bool WagesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_gross && event->type() == QEvent::FocusIn)
        proposeGross();
    // The base filter returns the result that decides whether the event is stopped. Here it lets
    // the focus event reach the field as usual.
    return QWidget::eventFilter(watched, event);
}

// Collects the field texts unparsed. The number comes from the last tree click or loaded row, not
// from any visible field.
WageEntry WagesPage::typed() const
{
    WageEntry e;
    e.month = m_month->date();
    e.number = m_number;
    e.name = m_name->text();
    e.department = m_department->text();
    e.basic = m_basic->text();
    e.reward = m_reward->text();
    e.overtime = m_overtime->text();
    e.allowance = m_allowance->text();
    e.gross = m_gross->text();
    e.days = m_days->text();
    e.hours = m_hours->text();
    e.fines = m_fines->text();
    e.deductions = m_deductions->text();
    e.absences = m_absences->text();
    e.lates = m_lates->text();
    e.net = m_net->text();
    e.paid = m_paid->isChecked();
    return e;
}

void WagesPage::save()
{
    const WageEntry e = typed();
    // The success message and grid reload come only after a completed save; a failure leaves the
    // fields as typed.
    if (!m_ctx.messages().run(this, [&] { m_ctx.service<WageService>().save(e); }, QStringLiteral("保存失败。")))
        return;
    m_ctx.messages().info(QStringLiteral("保存成功。"));
    m_records->reload();
}

void WagesPage::modify()
{
    const WageEntry e = typed();
    // Acts on m_loaded, the id of the last double-clicked row. The grid is not reloaded, so listed
    // rows show their old values until the next search.
    m_ctx.messages().run(this, [&] { m_ctx.service<WageService>().modify(m_loaded, e); }, QStringLiteral("操作失败。"));
}

void WagesPage::remove()
{
    const QString name = m_name->text();
    // A name of only spaces counts as no selection.
    if (name.trimmed().isEmpty()) {
        m_ctx.messages().info(QStringLiteral("请选择员工记录。"));
        return;
    }
    if (!m_ctx.messages().question(QStringLiteral("您确认要删除该记录吗?")))
        return;
    // The delete is keyed by m_loaded, with the shown name passed as well; the grid reloads only
    // after it completes.
    if (m_ctx.messages().run(this, [&] { m_ctx.service<WageService>().remove(m_loaded, name); }, QStringLiteral("操作失败。")))
        m_records->reload();
}

void WagesPage::showQuery()
{
    m_query->show();
}

void WagesPage::search()
{
    // Lists rows for the query month and name choice as they stand now.
    m_records->showAll();
}

void WagesPage::loadRow(int row)
{
    // A null result means the row is not among those shown.
    const WageRow *shown = m_records->at(row);
    if (!shown)
        return;
    std::optional<WageRow> w;
    // The record is fetched again by id instead of being taken from the grid row. The fields
    // therefore get the stored values.
    if (!m_records->run([&] { w = m_ctx.service<WageService>().load(shown->id); }) || !w)
        return;
    m_loaded = w->id;
    // The month field takes the query month, not a month read from the record.
    m_month->setDate(m_queryMonth->date());
    m_number = w->number;
    m_name->setText(w->name);
    m_department->setText(w->department);
    // Every value is a Decimal shown as plain text, the counts included.
    const std::pair<QLineEdit *, Decimal> values[] = {
        {m_basic, w->basic}, {m_reward, w->reward}, {m_overtime, w->overtime}, {m_allowance, w->allowance},
        {m_gross, w->gross}, {m_days, w->days},     {m_hours, w->hours},       {m_fines, w->fines},
        {m_deductions, w->deductions}, {m_absences, w->absences}, {m_lates, w->lates}, {m_net, w->net}};
    for (const auto &[field, value] : values)
        field->setText(value.toPlainString());
    m_paid->setChecked(w->paid);
}

void WagesPage::post()
{
    const QList<WageRow> &rows = m_records->rows();
    // One already posted row blocks the whole list. This check runs before the empty check, which
    // is only reached when no row is posted.
    for (const WageRow &r : rows)
        if (r.posted) {
            m_ctx.messages().info(QStringLiteral("下列工资表中有已入账记录，不能再次入账。"));
            return;
        }
    if (rows.isEmpty()) {
        m_ctx.messages().info(QStringLiteral("没有工资记录，不能入账。"));
        return;
    }
    QList<qint64> ids;
    Decimal total;
    for (const WageRow &r : rows) {
        ids << r.id;
        // The sum uses the unrounded net values; rounding to fen happens once, on the total.
        total += r.net;
    }
    const WageRow *current = m_records->current();
    // The window shows the current row's month, or the last row's month when no row is current.
    const QString month = (current ? *current : rows.constLast()).month;
    Tcwformgzrz window(m_ctx, ids, month, total.roundedToFen(), this);
    // The grid is not reloaded afterwards, so posted flags show only after the next search.
    window.exec();
}

void WagesPage::print()
{
    // An empty list prints nothing and shows no message.
    if (m_records->rows().isEmpty())
        return;
    // Prints the rows as last listed by a search or reload, not the field values.
    showFinanceReport(m_ctx, this, wageReport(m_records->rows()), {}, m_showReport);
}

} // namespace cy
