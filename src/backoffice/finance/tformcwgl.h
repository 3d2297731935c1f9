#pragma once

// The finance window (caption "财务管理"): eight page buttons, each opening its page only for an
// operator with the page's right, the start page with its picture (where every page's 退出
// returns), and the status bar with the operator.

#include "financeprint.h"

#include <QDialog>

class QStackedWidget;

namespace cy {

class AppContext;
class CashBankPage;
class CashJournalPage;
class IncomeExpensePage;
class SettlementPage;
class ProfitPage;
class SummaryPage;
class WagesPage;

class TFormcwgl : public QDialog
{
    Q_OBJECT

public:
    enum Page { Start, Income, Expenses, CashAndBank, Receivables, Wages, CashJournal, Profit, Summary, PageCount };

    explicit TFormcwgl(AppContext &ctx, QWidget *parent = nullptr);
    ~TFormcwgl() override;

    // A page button: the page opens only with its right. False when refused.
    bool openPage(Page page);
    Page currentPage() const;

    IncomeExpensePage *incomePage() const { return m_incomePage; }
    IncomeExpensePage *expensePage() const { return m_expensePage; }
    CashBankPage *cashBankPage() const { return m_cashBankPage; }
    CashJournalPage *journalPage() const { return m_journalPage; }
    SettlementPage *settlementPage() const { return m_settlementPage; }
    WagesPage *wagesPage() const { return m_wagesPage; }
    ProfitPage *profitPage() const { return m_profitPage; }
    SummaryPage *summaryPage() const { return m_summaryPage; }
    // Where the pages' reports go instead of the preview (tests).
    void setReportShower(const ReportShower &shower);

private:
    AppContext &m_ctx;
    QStackedWidget *m_pages = nullptr;
    IncomeExpensePage *m_incomePage = nullptr;
    IncomeExpensePage *m_expensePage = nullptr;
    CashBankPage *m_cashBankPage = nullptr;
    CashJournalPage *m_journalPage = nullptr;
    SettlementPage *m_settlementPage = nullptr;
    WagesPage *m_wagesPage = nullptr;
    ProfitPage *m_profitPage = nullptr;
    SummaryPage *m_summaryPage = nullptr;
};

} // namespace cy
