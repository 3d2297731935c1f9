#pragma once

// The finance window's page "应收应付" (title "应收应付结算"): the tab "应付款" lists what is owed
// to the suppliers (汇总: each supplier's debt; 明细: every open item; 按供货商: the open items of
// the suppliers of one name), and under a caption bar the settlements of the supplier clicked or
// the lines of the document clicked; the tab "应收款" lists the credit records found by one
// condition and the lines of the bill clicked. 结算 opens the settlement window of the current
// row's supplier or customer.

#include "backoffice/recordpage.h"

#include "office/payablesservice.h"
#include "office/receivablesservice.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace cy {

class SettlementPage : public QWidget
{
    Q_OBJECT

public:
    explicit SettlementPage(AppContext &ctx, QWidget *parent = nullptr);
    ~SettlementPage() override;

    // What opening the page does: the credit date today.
    void load();

    // 查询 on "应付款", as the radio buttons say.
    void searchPayables();
    // A click on a row of the payables list.
    void choosePayable(int row);
    // 结算 on "应付款": the settlement window of the current row's supplier (nothing when empty).
    void settlePayable();
    void findSupplier(); // the supplier field's look-up button

    // The condition chosen: the date picker stands in for the keyword while it is 挂账时间.
    void chooseCondition(int index);
    void searchCredits(); // 查询 on "应收款"
    void chooseCredit(int row);
    void settleReceivable(); // 结算 on "应收款"

    QTabWidget *tabs() const { return m_tabs; }
    bool showingTotals() const;
    RecordPage<PayableTotal> &totals() { return *m_totals; }
    RecordPage<PayableItem> &payableItems() { return *m_items; }
    RecordPage<SettlementRecord> &supplierSettlements() { return *m_settlements; }
    RecordPage<DocumentLine> &documentLines() { return *m_lines; }
    RecordPage<CreditRecord> &credits() { return *m_credits; }
    RecordPage<BillLine> &billLines() { return *m_billLines; }

private:
    QWidget *payablesTab();
    QWidget *receivablesTab();
    // The row 结算 works on: the current one, else the first; -1 when the list is empty.
    static int rowFor(const RecordPageBase &list, int count);

    AppContext &m_ctx;
    QTabWidget *m_tabs;
    QRadioButton *m_byTotals = nullptr;
    QRadioButton *m_byItems = nullptr;
    QRadioButton *m_bySupplier = nullptr;
    QLineEdit *m_supplier = nullptr;
    QToolButton *m_findSupplier = nullptr;
    QStackedWidget *m_payableLists = nullptr;
    QStackedWidget *m_payableDetails = nullptr;
    QLabel *m_payableCaption = nullptr;
    std::unique_ptr<RecordPage<PayableTotal>> m_totals;
    std::unique_ptr<RecordPage<PayableItem>> m_items;
    std::unique_ptr<RecordPage<SettlementRecord>> m_settlements;
    std::unique_ptr<RecordPage<DocumentLine>> m_lines;
    std::optional<QString> m_itemsOf; // the supplier name the items were listed for (按供货商)
    QString m_settlementsOf;          // the supplier whose settlements are listed
    QString m_linesOf;                // the document whose lines are listed
    Decimal m_linesAmount;

    QComboBox *m_condition = nullptr;
    QLineEdit *m_keyword = nullptr;
    QDateEdit *m_creditDate = nullptr;
    QLabel *m_creditCaption = nullptr;
    std::unique_ptr<RecordPage<CreditRecord>> m_credits;
    std::unique_ptr<RecordPage<BillLine>> m_billLines;
    QString m_billOf;
};

} // namespace cy
