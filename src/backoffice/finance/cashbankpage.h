#pragma once

// The finance window's page "现金银行": the accounts with their balances (the cash account made
// and brought up to the cash on hand when the page opens), new account, delete, transfer, the
// chosen account with its balance, deposits and withdrawals, and every movement, filtered in
// memory by the query bar's keyword as it is typed; each list prints and exports.

#include "financeprint.h"

#include "backoffice/recordpage.h"

#include "office/bankaccountservice.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace cy {

class CashBankPage : public QWidget
{
    Q_OBJECT

public:
    explicit CashBankPage(AppContext &ctx, QWidget *parent = nullptr);
    ~CashBankPage() override;

    // What opening the page does: the cash account brought up to date, the accounts and the
    // movements read, the query bar's date today. False when it could not be read.
    bool load();
    void newAccount();      // 新建
    void deleteAccount();   // 删除
    void transfer();        // 转账
    void deposit();         // 进款
    void withdraw();        // 出款
    void printAccounts();   // 打印 over the accounts
    void printMovements();  // 打印 over the movements
    void toggleQueryBar();  // 查询
    // A click on an account: its name and balance, and its movements.
    void chooseAccount(int row);
    void setKeyword(const QString &keyword);

    RecordPage<BankAccount> &accounts() { return *m_accounts; }
    RecordPage<AccountMovement> &movements() { return *m_movements; }
    void setReportShower(ReportShower shower) { m_showReport = std::move(shower); }

signals:
    void closeRequested();

private:
    BankAccountService service() const { return m_ctx.service<BankAccountService>(); }
    // After a movement: the page opened again, the chosen account forgotten.
    void reopen();
    void filter();

    AppContext &m_ctx;
    std::unique_ptr<RecordPage<BankAccount>> m_accounts;
    std::unique_ptr<RecordPage<AccountMovement>> m_movements;
    MovementFilter m_filter;
    QLabel *m_chosenName;
    QLabel *m_chosenBalance;
    QWidget *m_queryBar;
    QComboBox *m_queryAccount;
    QDateEdit *m_queryDate;
    QLineEdit *m_keyword;
    ReportShower m_showReport;
};

} // namespace cy
