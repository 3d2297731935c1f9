/*
 * Builds the business reports dialog: a column of seven buttons switches a stacked widget between
 * a start picture, five grid pages and a chart page, above a time bar shared by all of them. A
 * query first copies the current page's choices on the UI thread. readApart then runs the
 * ReportService call on another thread with its own database connection, and the result goes into
 * that page's ReportTableModel and FooterRow. m_period keeps the window of the last query that
 * succeeded, and print and the chart print use it. Pages are added to m_pages in the order of the
 * Page enum, because currentPage casts the stack index and openPage sets the index straight from a
 * Page.
 */
#include "tyybbform.h"

#include "reporttablemodel.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/storeinfo.h"
#include "office/officeaccess.h"
#include "office/reportprint.h"
#include "report/report.h"
#include "widgets/reportpreview.h"
#include "widgets/appcontext.h"
#include "widgets/footerrow.h"
#include "widgets/inputdialog.h"
#include "widgets/messages.h"
#include "widgets/spreadsheetexport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <atomic>
#include <exception>
#include <thread>

namespace cy {

namespace {

// The wait cursor while a report is read.
struct BusyCursor
{
    // Override cursors stack in Qt, so each construction pushes one wait cursor and the destructor
    // pops it. Copying is deleted so that no push is ever popped twice.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// The object name lets findChild and the style find the button.
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QComboBox *list(const QStringList &items, const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

// Index 0 ("所有" or "查询所有") and -1 (an empty list) both mean PaymentKind::All. Any other index is
// cast as it stands, for example 2 (挂账) becomes PaymentKind(2).
PaymentKind kindAt(int index)
{
    return index <= 0 ? PaymentKind::All : PaymentKind(index);
}

// The layout each grid page prints with, and the data set its report knows its rows by (also
// before any query).
struct PageReport
{
    QString layout;
    QString dataSet;
};

// layout is the name printTable loads for the page. dataSet is given to the empty table in
// makeGridPage, so a print before any query still finds its rows. Start and Chart get empty names;
// print never asks for them.
PageReport reportOf(Tyybbform::Page page)
{
    switch (page) {
    case Tyybbform::Bills:
        return {QStringLiteral("sybb"), QStringLiteral("jzjl")};
    case Tyybbform::Summary:
        return {QStringLiteral("yyhzbb"), QStringLiteral("yyhz")};
    case Tyybbform::Query:
        return {QStringLiteral("yycxbb"), QStringLiteral("yycx")};
    case Tyybbform::Category:
        return {QStringLiteral("xfflhz"), QStringLiteral("xffl")};
    case Tyybbform::Shifts:
        return {QStringLiteral("jbbb"), QStringLiteral("jbbb")};
    default:
        return {};
    }
}

} // namespace

Tyybbform::Tyybbform(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_reportsDir(ctx.paths().reports()),
      m_export(std::make_unique<SpreadsheetExport>(this, ctx.messages()))
{
    setWindowTitle(QStringLiteral("营业报表"));
    setObjectName(QStringLiteral("Tyybbform"));
    // Until a query succeeds, print uses this now-to-now window.
    m_period = {m_ctx.clock().now(), m_ctx.clock().now()};

    auto *outer = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    outer->addLayout(body, 1);

    auto *buttons = new QVBoxLayout;
    body->addLayout(buttons);
    const std::pair<const char *, const char *> reportButtons[] = {
        {"收银明细报表", "bills"}, {"营业汇总报表", "summary"}, {"营业查询报表", "query"}, {"消费分类汇总", "category"},
        {"综合统计报表", "statistics"}, {"营业分析图表", "chart"}, {"交班记录报表", "shifts"}};
    // Parallel to reportButtons. The Start entry at index 4 is never used, because button 4 runs
    // compositeStatistics instead of openPage.
    const Page targets[] = {Bills, Summary, Query, Category, Start, Chart, Shifts};
    for (int i = 0; i < 7; ++i) {
        QPushButton *b = button(QString::fromUtf8(reportButtons[i].first), QString::fromLatin1(reportButtons[i].second), this);
        b->setMinimumHeight(40);
        buttons->addWidget(b);
        const Page target = targets[i];
        if (i == 4)
            connect(b, &QPushButton::clicked, this, [this] { compositeStatistics(); });
        else
            connect(b, &QPushButton::clicked, this, [this, target] { openPage(target); });
    }
    buttons->addStretch();

    // Pages are added in Page order: picture 0, Bills 1, Summary 2, Query 3, Category 4, chart 5,
    // Shifts 6.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    body->addWidget(m_pages, 1);

    // The start page's picture; a missing one leaves it empty.
    auto *picture = new QLabel(m_pages);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setAlignment(Qt::AlignCenter);
    // Loads yybb.bmp from the text folder; a missing file gives a null pixmap and an empty label.
    picture->setPixmap(QPixmap(m_ctx.paths().text() + QStringLiteral("/yybb.bmp")));
    m_pages->addWidget(picture);

    // 收银明细报表
    {
        auto *c = new QWidget;
        auto *l = new QHBoxLayout(c);
        l->addWidget(new QLabel(QStringLiteral("收银员："), c));
        m_cashier = list({QStringLiteral("所有")}, QStringLiteral("cashier"), c);
        l->addWidget(m_cashier);
        l->addWidget(new QLabel(QStringLiteral("收款方式："), c));
        m_payKind = list({QStringLiteral("所有"), QStringLiteral("现结"), QStringLiteral("挂账"), QStringLiteral("免单")},
                         QStringLiteral("payKind"), c);
        l->addWidget(m_payKind);
        m_pages->addWidget(makeGridPage(Bills, c));
    }
    // 营业汇总报表
    {
        auto *c = new QWidget;
        auto *l = new QHBoxLayout(c);
        l->addWidget(new QLabel(QStringLiteral("结账方式："), c));
        m_summaryKind = list({QStringLiteral("查询所有"), QStringLiteral("现结"), QStringLiteral("挂账"), QStringLiteral("免单")},
                             QStringLiteral("summaryKind"), c);
        l->addWidget(m_summaryKind);
        l->addWidget(new QLabel(QStringLiteral("选择分组查询条件："), c));
        m_grouping = list({QStringLiteral("查询所有"), QStringLiteral("按餐台号"), QStringLiteral("按收银员"), QStringLiteral("按服务生")},
                          QStringLiteral("grouping"), c);
        l->addWidget(m_grouping);
        m_pages->addWidget(makeGridPage(Summary, c));
    }
    // 营业查询报表
    {
        auto *c = new QWidget;
        auto *l = new QHBoxLayout(c);
        l->addWidget(new QLabel(QStringLiteral("选择查询项目："), c));
        m_item = list({QStringLiteral("查询退菜记录"), QStringLiteral("查询赠送记录"), QStringLiteral("查询服务生提成")},
                      QStringLiteral("item"), c);
        l->addWidget(m_item);
        l->addWidget(new QLabel(QStringLiteral("选择条件："), c));
        m_condition = list({QStringLiteral("查询所有"), QStringLiteral("按餐台号"), QStringLiteral("按顾客名称"), QStringLiteral("按收银员"),
                            QStringLiteral("按服务生")},
                           QStringLiteral("condition"), c);
        l->addWidget(m_condition);
        l->addWidget(new QLabel(QStringLiteral("关键字:"), c));
        m_keyword = new QLineEdit(c);
        m_keyword->setObjectName(QStringLiteral("keyword"));
        l->addWidget(m_keyword);
        m_pages->addWidget(makeGridPage(Query, c));
    }
    // 消费分类汇总
    {
        auto *c = new QWidget;
        auto *l = new QHBoxLayout(c);
        m_byCategory = new QRadioButton(QStringLiteral("按菜单类别查询："), c);
        m_byCategory->setObjectName(QStringLiteral("byCategory"));
        m_byCategory->setChecked(true);
        l->addWidget(m_byCategory);
        m_categoryList = list({QStringLiteral("所有类别")}, QStringLiteral("categoryList"), c);
        l->addWidget(m_categoryList);
        auto *byDish = new QRadioButton(QStringLiteral("按菜单名称查询："), c);
        byDish->setObjectName(QStringLiteral("byDish"));
        l->addWidget(byDish);
        m_dishList = list({QStringLiteral("所有菜单"), QStringLiteral("单个菜单")}, QStringLiteral("dishList"), c);
        l->addWidget(m_dishList);
        // Maps the chosen category name to its code through OfficeAccess on every change. Index 0
        // ("所有类别") or -1 clears the code. fillCategories blocks this signal while it refills the
        // list, so it clears the code itself.
        connect(m_categoryList, &QComboBox::currentIndexChanged, this, [this](int index) {
            m_categoryCode = index <= 0 ? QString() : m_ctx.service<OfficeAccess>().categoryCode(m_categoryList->itemText(index));
        });
        m_pages->addWidget(makeGridPage(Category, c));
    }
    m_pages->addWidget(makeChartPage());
    // Shifts has no controls: a bare widget, which makeGridPage gives an empty layout.
    m_pages->addWidget(makeGridPage(Shifts, new QWidget));

    outer->addWidget(makeTimeBar());
    // The operator's name is read once here and never refreshed.
    m_operator = new QLabel(QStringLiteral("操作人：") + m_ctx.session().op().name, this);
    m_operator->setObjectName(QStringLiteral("operator"));
    m_operator->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(m_operator);
    resize(1000, 680);
}

Tyybbform::~Tyybbform() = default;

// Reparents controls into the page and gives it an empty layout if it has none, so the margins
// call below never meets a null layout. The model is parented to the dialog, so it lives as long
// as the window.
QWidget *Tyybbform::makeGridPage(Page page, QWidget *controls)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *top = new QHBoxLayout;
    controls->setParent(w);
    if (!controls->layout())
        new QHBoxLayout(controls);
    controls->layout()->setContentsMargins(0, 0, 0, 0);
    top->addWidget(controls);
    top->addStretch();
    QPushButton *q = button(QStringLiteral("查询"), QStringLiteral("query"), w);
    QPushButton *p = button(QStringLiteral("打印"), QStringLiteral("print"), w);
    QPushButton *e = button(QStringLiteral("导出"), QStringLiteral("export"), w);
    connect(q, &QPushButton::clicked, this, [this] { query(); });
    connect(p, &QPushButton::clicked, this, [this] { print(); });
    connect(e, &QPushButton::clicked, this, [this] { exportGrid(); });
    top->addWidget(q);
    top->addWidget(p);
    top->addWidget(e);
    l->addLayout(top);
    // m_grids is indexed by Page. Only pages built here get a model, which is how closeAll, table
    // and exportGrid tell grid pages apart.
    Grid &g = m_grids[page];
    g.model = new ReportTableModel(this);
    g.view = new QTableView(w);
    g.view->setObjectName(QStringLiteral("grid"));
    g.view->setModel(g.model);
    g.view->setSelectionBehavior(QAbstractItemView::SelectRows);
    g.view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.view->setSortingEnabled(true);
    // Clicking a title sorts, but no arrow shows which way.
    g.view->horizontalHeader()->setSortIndicatorShown(false);
    g.view->verticalHeader()->setDefaultSectionSize(22);
    l->addWidget(g.view, 1);
    g.footer = new FooterRow(g.view, w);
    g.footer->setObjectName(QStringLiteral("footer"));
    l->addWidget(g.footer);
    // An empty table that already carries the report's data set name, so print and export work
    // before the first query.
    ReportTable empty;
    empty.dataSet = reportOf(page).dataSet;
    g.model->setTable(empty);
    return w;
}

// The chart page has no export button. exportGrid finds no model for Chart anyway.
QWidget *Tyybbform::makeChartPage()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *top = new QHBoxLayout;
    m_chartBills = new QRadioButton(QStringLiteral("营业收银记录"), w);
    m_chartBills->setObjectName(QStringLiteral("chartBills"));
    m_chartBills->setChecked(true);
    auto *byCategory = new QRadioButton(QStringLiteral("按消费类别"), w);
    byCategory->setObjectName(QStringLiteral("chartByCategory"));
    m_chartCategories = list({QStringLiteral("所有类别")}, QStringLiteral("chartCategoryList"), w);
    // Same mapping as the grid's category list, kept in m_chartCategoryCode for queryChart.
    connect(m_chartCategories, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_chartCategoryCode = index <= 0 ? QString() : m_ctx.service<OfficeAccess>().categoryCode(m_chartCategories->itemText(index));
    });
    top->addWidget(m_chartBills);
    top->addWidget(byCategory);
    top->addWidget(m_chartCategories);
    top->addStretch();
    QPushButton *q = button(QStringLiteral("查询"), QStringLiteral("query"), w);
    QPushButton *p = button(QStringLiteral("打印"), QStringLiteral("print"), w);
    connect(q, &QPushButton::clicked, this, [this] { query(); });
    connect(p, &QPushButton::clicked, this, [this] { print(); });
    top->addWidget(q);
    top->addWidget(p);
    l->addLayout(top);
    m_chart = new QChartView(w);
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->chart()->setTitle(QStringLiteral("营业分析图表"));
    m_chart->chart()->legend()->hide();
    l->addWidget(m_chart, 1);
    return w;
}

QWidget *Tyybbform::makeTimeBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("timeBar"));
    auto *l = new QHBoxLayout(bar);
    QStringList hours, minutes;
    // 25 entries, 0 through 24, so an hour's index equals the hour.
    for (int h = 0; h <= 24; ++h)
        hours << QString::number(h);
    // 12 entries in steps of five, so index × 5 is the minute: index 6 is 30.
    for (int m = 0; m < 60; m += 5)
        minutes << QString::number(m);
    const auto add = [&](const QString &caption, const QString &name, QDateEdit *&date, QComboBox *&hour, QComboBox *&minute,
                         int h, int m) {
        l->addWidget(new QLabel(caption, bar));
        date = new QDateEdit(bar);
        date->setObjectName(name + QStringLiteral("Date"));
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        l->addWidget(date);
        // Pick-only lists: an hour or minute is always a number.
        hour = list(hours, name + QStringLiteral("Hour"), bar);
        hour->setCurrentIndex(h);
        l->addWidget(hour);
        l->addWidget(new QLabel(QStringLiteral("点"), bar));
        minute = list(minutes, name + QStringLiteral("Minute"), bar);
        minute->setCurrentIndex(m / 5);
        l->addWidget(minute);
        l->addWidget(new QLabel(QStringLiteral("分"), bar));
    };
    // The start defaults to 08:00 and the end to 22:30 (minute index 30 / 5 = 6).
    add(QStringLiteral("超始时间："), QStringLiteral("start"), m_startDate, m_startHour, m_startMinute, 8, 0);
    l->addSpacing(20);
    add(QStringLiteral("截止时间："), QStringLiteral("end"), m_endDate, m_endHour, m_endMinute, 22, 30);
    l->addStretch();
    m_startDate->setDate(m_ctx.clock().today());
    m_endDate->setDate(m_ctx.clock().today());
    return bar;
}

// Runs on every show, so dates return to today and the cashier list is reread from the service
// each time the window opens.
void Tyybbform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_startDate->setDate(m_ctx.clock().today());
    m_endDate->setDate(m_ctx.clock().today());
    m_ctx.messages().run([&] {
        const QStringList names = service().cashierChoices();
        m_cashier->clear();
        m_cashier->addItems(names);
    });
    // Sets every choice list back to its first item except the four time lists. This fires the
    // category lists' handlers, which clears both category codes.
    for (QComboBox *c : findChildren<QComboBox *>())
        if (c != m_startHour && c != m_startMinute && c != m_endHour && c != m_endMinute)
            c->setCurrentIndex(0);
}

// The reader's lambda captures locals by reference. join must come before they go out of scope,
// and it runs after the loop ends.
void Tyybbform::readApart(const std::function<void(const ReportService &)> &work)
{
    // A year of lines takes seconds. The report is read on a connection of its own on another
    // thread while this window keeps painting (its timers and the main window's go on; clicks and
    // keys wait until the report is read). What the work throws is thrown here.
    const BusyCursor busy;
    const DbConfig config = m_ctx.db().config();
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    // The work runs off the UI thread, so it must not touch widgets. query and queryChart copy
    // every choice before they call here.
    std::thread reader([&] {
        try {
            // The connection is built from a copy of the main config and opened on this thread, so
            // the main connection is never shared across threads.
            Database db(config);
            db.open();
            work(ReportService(db, m_ctx.session()));
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        // The quit is queued to the loop's thread. If the reader ends before exec starts, the
        // finished check skips the loop entirely.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    reader.join();
    // The failure is rethrown on the calling thread, inside messages().run, which then returns
    // false.
    if (failure)
        std::rethrow_exception(failure);
}

// The application's service on the main connection, used for the quick UI-thread reads: cashier
// choices and categories.
ReportService Tyybbform::service() const
{
    return m_ctx.service<ReportService>();
}

// Turns the time lists back into times. Start hour index 8 and minute index 0 give 08:00 on the
// start date.
ReportPeriod Tyybbform::periodFromBar() const
{
    return {ReportPeriod::at(m_startDate->date(), m_startHour->currentIndex(), m_startMinute->currentIndex() * 5),
            ReportPeriod::at(m_endDate->date(), m_endHour->currentIndex(), m_endMinute->currentIndex() * 5)};
}

Tyybbform::Page Tyybbform::currentPage() const
{
    return Page(m_pages->currentIndex());
}

// Empties the rows and footer of each grid that has a model, and removes the chart's series. The
// chart's axes stay until the next queryChart.
void Tyybbform::closeAll()
{
    for (Grid &g : m_grids)
        if (g.model) {
            g.model->clearRows();
            g.footer->setTexts({});
        }
    m_chartPoints.clear();
    m_chart->chart()->removeAllSeries();
}

// Rebuilds the list as "所有类别" followed by each category's display text (second). Codes are not
// stored; the change handlers look them up by name again. The blocker ends with the lambda, so the
// index is reset and the code cleared here even when the refill fails.
void Tyybbform::fillCategories(QComboBox *target)
{
    m_ctx.messages().run([&] {
        const auto categories = service().categories();
        const QSignalBlocker block(target);
        target->clear();
        target->addItem(QStringLiteral("所有类别"));
        for (const auto &c : categories)
            target->addItem(c.second);
    });
    target->setCurrentIndex(0);
    if (target == m_categoryList)
        m_categoryCode.clear();
    else
        m_chartCategoryCode.clear();
}

void Tyybbform::openPage(Page page)
{
    closeAll();
    if (page == Category)
        fillCategories(m_categoryList);
    else if (page == Chart)
        fillCategories(m_chartCategories);
    m_pages->setCurrentIndex(page);
}

// The footer texts are read from the table the model holds after the move, not from the argument.
// Money and Quantity columns are right-aligned and all others left.
void Tyybbform::showTable(Page page, ReportTable table)
{
    Grid &g = m_grids[page];
    g.model->setTable(std::move(table));
    const ReportTable &shown = g.model->table();
    g.footer->setTexts(shown.footer());
    for (int c = 0; c < shown.columns.size(); ++c) {
        const ColumnKind k = shown.columns.at(c).kind;
        g.footer->setAlignment(c, k == ColumnKind::Money || k == ColumnKind::Quantity ? Qt::AlignRight : Qt::AlignLeft);
    }
}

// Pages without a model (Start, Chart) return a shared empty table.
const ReportTable &Tyybbform::table(Page page) const
{
    static const ReportTable none;
    return m_grids[page].model ? m_grids[page].model->table() : none;
}

QStringList Tyybbform::footer(Page page) const
{
    return table(page).footer();
}

// Start does nothing, and Chart goes to queryChart. On any other page, a failed read leaves the
// grid and m_period as they were.
void Tyybbform::query()
{
    const Page page = currentPage();
    if (page == Start)
        return;
    if (page == Chart) {
        queryChart();
        return;
    }
    std::optional<QString> dishKeyword;
    // Asks for a keyword only when "按菜单名称查询" is checked and "单个菜单" is chosen. Otherwise
    // dishKeyword stays empty, which byDish receives for all dishes.
    if (page == Category && !m_byCategory->isChecked() && m_dishList->currentIndex() == 1) {
        QString keyword;
        const bool given = m_askKeyword ? m_askKeyword(keyword)
                                        : InputDialog::ask(this, QStringLiteral("关键字查询"), QStringLiteral("输入菜单名称关键字查询"), keyword);
        if (!given)
            return; // cancelled: the page stays as it was
        dishKeyword = keyword;
    }
    const ReportPeriod p = periodFromBar();
    // The choices are read here; the report itself apart from the window.
    const QString cashier = m_cashier->currentIndex() <= 0 ? QString() : m_cashier->currentText();
    const PaymentKind payKind = kindAt(m_payKind->currentIndex());
    const PaymentKind summaryKind = kindAt(m_summaryKind->currentIndex());
    // std::max maps -1 from an empty list to 0, the first enum value.
    const auto grouping = SummaryGrouping(std::max(0, m_grouping->currentIndex()));
    const auto item = LineItem(std::max(0, m_item->currentIndex()));
    const auto condition = LineCondition(std::max(0, m_condition->currentIndex()));
    const QString keyword = m_keyword->text();
    const bool byCategory = m_byCategory->isChecked();
    const QString categoryCode = m_categoryCode;
    ReportTable t;
    const bool done = m_ctx.messages().run([&] {
        readApart([&](const ReportService &s) {
            switch (page) {
            case Bills:
                t = s.bills(p, cashier, payKind);
                break;
            case Summary:
                t = s.salesSummary(p, summaryKind, grouping);
                break;
            case Query:
                t = s.lines(p, item, condition, keyword);
                break;
            case Category:
                t = byCategory ? s.byCategory(p, categoryCode) : s.byDish(p, dishKeyword);
                break;
            case Shifts:
                t = s.shiftRecords(p);
                break;
            default:
                break;
            }
        });
    });
    if (!done)
        return;
    m_period = p;
    showTable(page, std::move(t));
}

// Only the dates go to dailySales; the hours and minutes are kept only in m_period. Old axes are
// removed because a new pair is built for every query.
void Tyybbform::queryChart()
{
    const ReportPeriod p = periodFromBar();
    QList<DailySales> points;
    const QDate from = m_startDate->date();
    const QDate to = m_endDate->date();
    const bool byCategory = !m_chartBills->isChecked();
    const QString categoryCode = m_chartCategoryCode;
    if (!m_ctx.messages().run([&] { readApart([&](const ReportService &s) { points = s.dailySales(from, to, byCategory, categoryCode); }); }))
        return;
    m_period = p;
    m_chartPoints = points;
    QChart *chart = m_chart->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *a : chart->axes())
        chart->removeAxis(a);
    // A bar per day with sales and the red line through their tops, a dot on each day: a single
    // day is a bar and a dot in the middle of the chart, not a dot lost on the axis.
    auto *bars = new QBarSeries;
    auto *set = new QBarSet(QStringLiteral("消费合计"));
    set->setColor(QColor(255, 200, 200));
    set->setBorderColor(QColor(220, 120, 120));
    auto *series = new QLineSeries;
    series->setColor(Qt::red);
    series->setPointsVisible(true);
    series->setMarkerSize(9);
    QPen pen(Qt::red);
    pen.setWidth(2);
    series->setPen(pen);
    QStringList days;
    double top = 0;
    for (int i = 0; i < points.size(); ++i) {
        // Converts the fixed-point total to a double by dividing its raw value by Decimal::Scale.
        // A raw value of 3 × Scale becomes 3.0.
        const double y = double(points.at(i).total.raw()) / double(Decimal::Scale);
        top = std::max(top, y);
        set->append(y);
        // Point i sits at category i of the bar axis, so each dot lands on its day's bar.
        series->append(i, y);
        days << points.at(i).day.toString(QStringLiteral("yyyy-MM-dd"));
    }
    bars->append(set);
    bars->setBarWidth(0.5);
    chart->addSeries(bars);
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(days);
    // More than 12 day labels are tilted so they do not overlap.
    if (days.size() > 12)
        x->setLabelsAngle(-60);
    chart->addAxis(x, Qt::AlignBottom);
    bars->attachAxis(x);
    series->attachAxis(x);
    auto *y = new QValueAxis;
    y->setTitleText(QStringLiteral("消费合计金额（元）"));
    y->setLabelFormat(QStringLiteral("%.2f"));
    // Leaves 10% headroom above the highest total: a top of 500 gives 0–550. With no sales, the
    // axis spans 0–1.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(y);
    series->attachAxis(y);
}

// Shows the start page and clears every grid before reading. The result is printed at once and
// shown in no grid.
void Tyybbform::compositeStatistics()
{
    const ReportPeriod p = periodFromBar();
    closeAll();
    m_pages->setCurrentIndex(Start);
    ReportTable t;
    if (!m_ctx.messages().run([&] { readApart([&](const ReportService &s) { t = s.compositeStatistics(p); }); }))
        return;
    m_period = p;
    // These two print as quoted short dates.
    const QVariantMap vars{{QStringLiteral("qssj"), QStringLiteral("'%1'").arg(p.start.date().toString(QStringLiteral("yyyy-MM-dd")))},
                           {QStringLiteral("jzsj"), QStringLiteral("'%1'").arg(p.end.date().toString(QStringLiteral("yyyy-MM-dd")))}};
    printTable(QStringLiteral("zhtjbb"), t, vars);
}

// Prints the window of the last successful query, not what the time bar shows now. Chart is
// checked before Start because both have no grid.
void Tyybbform::print()
{
    const Page page = currentPage();
    if (page == Chart) {
        printChart();
        return;
    }
    if (page == Start)
        return;
    QVariantMap vars{{QStringLiteral("qssj"), m_period.start}, {QStringLiteral("jzsj"), m_period.end}};
    if (page == Bills)
        vars.insert(QStringLiteral("syy"), QStringLiteral("'%1'").arg(m_cashier->currentText()));
    printTable(reportOf(page).layout, table(page), vars);
}

void Tyybbform::printTable(const QString &layoutName, const ReportTable &t, const QVariantMap &variables)
{
    std::unique_ptr<report::Report> r;
    // The report is built inside run, and present is called only when building did not fail.
    if (m_ctx.messages().run([&] { r = makeReport(m_ctx.db(), m_reportsDir, layoutName, t, variables, m_ctx.clock().now()); }))
        present(*r);
}

// Builds the layout in code: a title band with the store name, the caption and a picture cell,
// plus a page footer. The "tb" data set is left empty, and bdwxx supplies the store fields.
void Tyybbform::printChart()
{
    std::unique_ptr<report::Report> r;
    const bool ready = m_ctx.messages().run([&] {
        report::Layout layout;
        layout.name = QStringLiteral("yyfxtb");
        layout.page = QSizeF(297, 210);
        layout.dataSet = QStringLiteral("tb");
        report::Band title;
        title.kind = report::BandKind::Title;
        title.height = 185;
        report::Cell store;
        store.rect = QRectF(0, 0, 277, 9);
        store.text = QStringLiteral("[bdwxx.dwmc]");
        store.align = Qt::AlignCenter;
        report::Cell caption = store;
        caption.rect = QRectF(0, 10, 277, 8);
        caption.text = QStringLiteral("营业分析图表");
        report::Cell picture;
        picture.rect = QRectF(0, 20, 277, 163);
        picture.picture = QStringLiteral("chart");
        title.cells = {store, caption, picture};
        report::Band footer;
        footer.kind = report::BandKind::PageFooter;
        footer.height = 8;
        report::Cell pages;
        pages.rect = QRectF(0, 2, 277, 6);
        pages.text = QStringLiteral("第 [Page] 页 共 [Pages] 页    打印时间：[Date] [Time:HH:mm]");
        pages.align = Qt::AlignCenter;
        footer.cells = {pages};
        layout.bands = {title, footer};
        r = std::make_unique<report::Report>(layout);
        r->setDataSet(QStringLiteral("tb"), std::make_shared<report::TableDataSet>());
        r->setDataSet(QStringLiteral("bdwxx"),
                      std::make_shared<report::TableDataSet>(report::TableDataSet::fromRows(m_ctx.service<StoreInfo>().rows())));
        // Ten times the picture cell's 277 × 163, so the picture keeps the cell's shape. The
        // current chart is rendered, meaning whatever the last queryChart left there.
        QImage image(2770, 1630, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_chart->render(&painter, QRectF(0, 0, image.width(), image.height()));
        painter.end();
        r->setPicture(QStringLiteral("chart"), image);
        r->setPrintedAt(m_ctx.clock().now());
    });
    if (ready)
        present(*r);
}

// A shower set with setReportShower takes the report instead of the preview. If reading the
// printer fails, the preview still opens with an empty printer name.
void Tyybbform::present(report::Report &r)
{
    if (m_showReport) {
        m_showReport(r);
        return;
    }
    QString printer;
    m_ctx.messages().run([&] { printer = m_ctx.service<OfficeAccess>().reportPrinter(); });
    ReportPreview preview(r, m_ctx.messages(), m_ctx.printDevices(), printer, this);
    preview.exec();
}

// Pages without a grid model return at once. The export is given the titles, a row count, an
// accessor for row r of the shown table, and the footer.
void Tyybbform::exportGrid()
{
    const Page page = currentPage();
    if (!m_grids[page].model)
        return;
    const ReportTable &t = table(page);
    m_export->save(t.titles(), t.rows.size(), [&t](qsizetype r) { return t.rows.row(r); }, t.footer());
}

} // namespace cy
