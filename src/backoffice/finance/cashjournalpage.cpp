/*
 * Builds the cash journal page. Span buttons set the from and to dates and search at once, and a
 * radio choice narrows the journal to one handler. The RecordPage's list call reads the journal
 * for the period and handler as they stand when it runs, and search goes through showAll, which
 * calls it. The period of that read is stored in m_shown, so print labels the report with the
 * dates of the rows shown even if the date fields changed since.
 */
#include "cashjournalpage.h"

#include "financewidgets.h"

#include "widgets/footerrow.h"

#include "office/financereports.h"

#include "core/clock.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using J = JournalRow;

// An amount that may be empty (cash in leaves tout empty, cash out tadd).
RecordColumn<J> amountColumn(const char *title, std::optional<Decimal> J::*member)
{
    // An empty amount gives an empty QVariant, so the cell is blank rather than 0.
    return {QString::fromUtf8(title), 100,
            [member](const J &r) { return (r.*member) ? QVariant::fromValue(*(r.*member)) : QVariant(); }, true};
}

std::function<QString(const QList<J> &)> sumOf(std::optional<Decimal> J::*member)
{
    // Empty amounts count as zero; 10.5 and an empty cell sum to "10.50".
    return [member](const QList<J> &rows) {
        Decimal sum;
        for (const J &r : rows)
            sum += (r.*member).value_or(Decimal());
        return sum.toString(2);
    };
}

QList<RecordColumn<J>> columns()
{
    return {column("发生日期", 100, &J::date).footed(footerLabel("合计")),
            amountColumn("收入", &J::in).footed(sumOf(&J::in)),
            amountColumn("支出", &J::out).footed(sumOf(&J::out)),
            amountColumn("现金余额", &J::balance),
            column("经办人", 90, &J::handler),
            column("摘要", 0, &J::summary)};
}

QDate monthStart(QDate d)
{
    return QDate(d.year(), d.month(), 1);
}

} // namespace

CashJournalPage::CashJournalPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("cashJournalPage"));
    auto *v = new QVBoxLayout(this);

    auto *spans = new QHBoxLayout;
    spans->addWidget(new QLabel(QStringLiteral("选择时间："), this));
    formfields::addTools(spans, this,
                         {{"全部", "all", [this] { choose(Span::All); }},
                          {"上月", "lastMonth", [this] { choose(Span::LastMonth); }},
                          {"本月", "thisMonth", [this] { choose(Span::ThisMonth); }},
                          {"昨天", "yesterday", [this] { choose(Span::Yesterday); }},
                          {"今天", "today", [this] { choose(Span::Today); }},
                          {"按日期", "byDate", [this] { showDates(); }}},
                         QSize(64, 30));
    // The dates stay hidden until 按日期, but the span buttons set them either way.
    m_dates = new QWidget(this);
    m_dates->setObjectName(QStringLiteral("dates"));
    auto *d = new QHBoxLayout(m_dates);
    d->setContentsMargins(8, 0, 0, 0);
    m_from = formfields::named<QDateEdit>("from", m_dates);
    m_to = formfields::named<QDateEdit>("to", m_dates);
    for (QDateEdit *e : {m_from, m_to}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    d->addWidget(m_from);
    d->addWidget(new QLabel(QStringLiteral("->"), m_dates));
    d->addWidget(m_to);
    m_dates->hide();
    spans->addWidget(m_dates);
    spans->addStretch();
    v->addLayout(spans);

    auto *who = new QHBoxLayout;
    m_everyone = formfields::named<QRadioButton>("everyone", this, QStringLiteral("全部"));
    m_byHandler = formfields::named<QRadioButton>("byHandler", this, QStringLiteral("按经办人："));
    // The group makes the two radio buttons exclusive.
    auto *group = new QButtonGroup(this);
    group->addButton(m_everyone);
    group->addButton(m_byHandler);
    m_everyone->setChecked(true);
    m_handler = financewidgets::pickList("handler", {}, this);
    // Picking a handler switches to the by-handler choice.
    connect(m_handler, &QComboBox::activated, m_byHandler, [this] { m_byHandler->setChecked(true); });
    who->addWidget(m_everyone);
    who->addWidget(m_byHandler);
    who->addWidget(m_handler);
    who->addSpacing(16);
    formfields::addTools(who, this,
                         {{"查询", "search", [this] { search(); }},
                          {"打印", "print", [this] { print(); }},
                          {"导出", "export", [this] { m_records->exportGrid(); }},
                          {"退出", "leave", [this] { emit closeRequested(); }}},
                         QSize(72, 30));
    who->addStretch();
    v->addLayout(who);

    using S = CashJournalService;
    m_records = std::make_unique<RecordPage<J>>(ctx, this,
                                                serviceSource<J, S>(ctx, {.list = [this](S &s) {
                                                                              // Stored before the read so printing uses the period
                                                                              // of the shown rows.
                                                                              m_shown = period();
                                                                              // The handler narrows the journal only while
                                                                              // by-handler is checked; otherwise no handler is
                                                                              // passed.
                                                                              return s.journal(
                                                                                  m_shown, m_byHandler->isChecked()
                                                                                               ? std::optional<QString>(financewidgets::handlerNumber(m_handler))
                                                                                               : std::nullopt);
                                                                          }}),
                                                columns(), RecordGridLook{"journalGrid", "journalFooter", 24},
                                                [](const J &r) { return QString::number(r.id); });
    v->addWidget(m_records->view(), 1);
    v->addWidget(m_records->footer());
}

CashJournalPage::~CashJournalPage() = default;

void CashJournalPage::load()
{
    const QDate today = m_ctx.clock().today();
    // load sets the default span and handlers but reads no journal; the list fills on 查询 or a span
    // button.
    m_from->setDate(monthStart(today));
    m_to->setDate(today);
    m_records->run([&] { financewidgets::setHandlers(m_handler, m_ctx.service<CashJournalService>().handlers()); });
}

void CashJournalPage::choose(Span span)
{
    const QDate today = m_ctx.clock().today();
    switch (span) {
    case Span::All:
        // The journal's first day through today.
        m_from->setDate(CashJournalService::firstDay());
        m_to->setDate(today);
        break;
    case Span::LastMonth:
        // With today in March this runs from February 1 to the day before March 1, the last day of
        // February.
        m_from->setDate(monthStart(today).addMonths(-1));
        m_to->setDate(monthStart(today).addDays(-1));
        break;
    case Span::ThisMonth:
        m_from->setDate(monthStart(today));
        // The month's end can lie after today.
        m_to->setDate(monthStart(today).addMonths(1).addDays(-1));
        break;
    case Span::Yesterday:
        m_from->setDate(today.addDays(-1));
        m_to->setDate(today.addDays(-1));
        break;
    case Span::Today:
        m_from->setDate(today);
        m_to->setDate(today);
        break;
    }
    search();
}

void CashJournalPage::showDates()
{
    // Nothing on the page hides the dates again.
    m_dates->show();
}

DayPeriod CashJournalPage::period() const
{
    return {m_from->date(), m_to->date()};
}

void CashJournalPage::search()
{
    // Reads the journal afresh for the current dates and handler choice.
    m_records->showAll();
}

void CashJournalPage::print()
{
    // The report gets the first and last day of the period behind the shown rows.
    showFinanceReport(m_ctx, this, journalReport(m_records->rows()),
                      {{QStringLiteral("qssj"), m_shown.first}, {QStringLiteral("jzsj"), m_shown.last}}, m_showReport);
}

} // namespace cy
