#pragma once

// The finance window's pages "其它收入" (heading "其它现金收入") and "费用支出" (heading
// "费用现金支出"): the entry fields with the next number, 保 存 writing the entry with its cash row,
// 退 出 back to the start page, and below them every entry of the page's kind.

#include "backoffice/recordpage.h"

#include "office/incomeexpenseservice.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace cy {

class AmountEdit;

class IncomeExpensePage : public QWidget
{
    Q_OBJECT

public:
    IncomeExpensePage(AppContext &ctx, LedgerKind kind, QWidget *parent = nullptr);
    ~IncomeExpensePage() override;

    LedgerKind kind() const { return m_kind; }
    // What the page shows when it opens: the next number, today, "0.00", the first handler, the
    // entries.
    void load();
    void save();       // 保 存
    void leave();      // 退 出
    void chooseItem(); // the item field's search button

    const QList<LedgerEntry> &rows() const { return m_records->rows(); }
    RecordPage<LedgerEntry> &records() { return *m_records; }

signals:
    void closeRequested();

private:
    IncomeExpenseService service() const { return m_ctx.service<IncomeExpenseService>(); }

    AppContext &m_ctx;
    LedgerKind m_kind;
    QLineEdit *m_number;
    QDateEdit *m_date;
    QLineEdit *m_item;
    QWidget *m_find;
    AmountEdit *m_amount;
    QLineEdit *m_counterpart;
    QPlainTextEdit *m_summary;
    QComboBox *m_handler;
    std::unique_ptr<RecordPage<LedgerEntry>> m_records;
};

} // namespace cy
