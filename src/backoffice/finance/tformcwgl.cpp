/*
 * Builds the finance window from a column of eight page buttons, a stacked widget holding a start
 * picture and the eight pages, and a status bar naming the operator. Each button calls openPage
 * with its Page value. openPage checks the page's right through the office access service,
 * switches the stack and asks the page to load. Stack indices must equal the Page values, because
 * openPage and currentPage convert between the enum and the stack index directly. Pages that emit
 * closeRequested send the stack back to index Start.
 */
#include "tformcwgl.h"

#include "cashbankpage.h"
#include "cashjournalpage.h"
#include "incomeexpensepage.h"
#include "settlementpage.h"
#include "profitpage.h"
#include "summarypage.h"
#include "wagespage.h"

#include "backoffice/formfields.h"
#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "office/officeaccess.h"

#include "core/rights.h"
#include "core/session.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

namespace cy {

namespace {

// One page button: its caption, its object name and the right that openPage demands. right is a
// reference, so it must bind to a rights object that outlives the table.
struct PageButton
{
    const char *text;
    const char *name;
    const QString &right;
};

// In the order of the Page enumeration after the start page.
const PageButton kPages[] = {
    {"其它收入", "pageIncome", rights::OtherIncome},        {"费用支出", "pageExpenses", rights::Expenses},
    {"现金银行", "pageCashAndBank", rights::CashAndBank},   {"应收应付", "pageReceivables", rights::Receivables},
    {"工资管理", "pageWages", rights::Wages},               {"现金日记账", "pageCashJournal", rights::CashJournal},
    {"利润计算", "pageProfit", rights::Profit},             {"汇总报表", "pageSummary", rights::FinanceSummary},
};

} // namespace

TFormcwgl::TFormcwgl(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormcwgl"));
    setWindowTitle(QStringLiteral("财务管理"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    auto *body = new QHBoxLayout;
    QList<formfields::Tool> buttons;
    for (int i = 0; i < int(std::size(kPages)); ++i)
        buttons.append({kPages[i].text, kPages[i].name, [this, i] { openPage(Page(i + 1)); }});
    body->addWidget(formfields::pageColumn(this, buttons));

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    auto *start = new QLabel(m_pages);
    start->setObjectName(QStringLiteral("startPicture"));
    start->setAlignment(Qt::AlignCenter);
    start->setPixmap(QPixmap(ctx.paths().text() + QStringLiteral("/cwgl.bmp"))); // a missing picture leaves it empty
    m_incomePage = new IncomeExpensePage(ctx, LedgerKind::Income, m_pages);
    m_expensePage = new IncomeExpensePage(ctx, LedgerKind::Expense, m_pages);
    m_cashBankPage = new CashBankPage(ctx, m_pages);
    m_journalPage = new CashJournalPage(ctx, m_pages);
    m_settlementPage = new SettlementPage(ctx, m_pages);
    m_wagesPage = new WagesPage(ctx, m_pages);
    m_profitPage = new ProfitPage(ctx, m_pages);
    m_summaryPage = new SummaryPage(ctx, m_pages);
    // Pages are added in Page order, not in the order they were constructed above. For example,
    // the settlement page goes in at index 4 (Receivables) before the journal page at 6.
    // Reordering this list or the enum would make openPage show and load different pages.
    for (QWidget *page : std::initializer_list<QWidget *>{
             start, m_incomePage, m_expensePage, m_cashBankPage, m_settlementPage,
             m_wagesPage, m_journalPage, m_profitPage, m_summaryPage})
        m_pages->addWidget(page);
    auto toStart = [this] { m_pages->setCurrentIndex(Start); };
    connect(m_incomePage, &IncomeExpensePage::closeRequested, this, toStart);
    connect(m_expensePage, &IncomeExpensePage::closeRequested, this, toStart);
    connect(m_cashBankPage, &CashBankPage::closeRequested, this, toStart);
    connect(m_journalPage, &CashJournalPage::closeRequested, this, toStart);
    connect(m_wagesPage, &WagesPage::closeRequested, this, toStart);
    connect(m_profitPage, &ProfitPage::closeRequested, this, toStart);
    connect(m_summaryPage, &SummaryPage::closeRequested, this, toStart);
    body->addWidget(m_pages, 1);
    outer->addLayout(body, 1);

    auto *status = new QStatusBar(this);
    auto *op = new QLabel(QStringLiteral("操作员：") + ctx.session().op().name, status);
    op->setObjectName(QStringLiteral("operator"));
    status->addWidget(op);
    outer->addWidget(status);
    resize(1100, 700);
}

TFormcwgl::~TFormcwgl() = default;

bool TFormcwgl::openPage(Page page)
{
    // Start, PageCount and out-of-range values are refused, which keeps kPages[page - 1] inside
    // the table.
    if (page <= Start || page >= PageCount)
        return false;
    // When the rights check does not complete, run returns false and the page already shown stays
    // in front.
    if (!m_ctx.messages().run([&] { m_ctx.service<OfficeAccess>().require(kPages[page - 1].right); }))
        return false;
    // The page is brought to the front first and then loaded, and it loads again on every visit.
    m_pages->setCurrentIndex(page);
    switch (page) {
    case Income: m_incomePage->load(); break;
    case Expenses: m_expensePage->load(); break;
    case CashAndBank: m_cashBankPage->load(); break;
    case CashJournal: m_journalPage->load(); break;
    case Receivables: m_settlementPage->load(); break;
    case Wages: m_wagesPage->load(); break;
    case Profit: m_profitPage->load(); break;
    case Summary: m_summaryPage->load(); break;
    default: break;
    }
    return true;
}

TFormcwgl::Page TFormcwgl::currentPage() const
{
    // Converts the stack index back to a Page; this holds because pages were added in enum order.
    return Page(m_pages->currentIndex());
}

void TFormcwgl::setReportShower(const ReportShower &shower)
{
    // Only the cash/bank, journal, wages and summary pages are given the shower.
    m_cashBankPage->setReportShower(shower);
    m_journalPage->setReportShower(shower);
    m_wagesPage->setReportShower(shower);
    m_summaryPage->setReportShower(shower);
}

} // namespace cy
