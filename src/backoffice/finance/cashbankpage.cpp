/*
 * Builds the cash and bank page from two RecordPages over BankAccountService: accounts with a
 * balance total, and account movements. The movements read in load are kept in m_filter, and each
 * keyword change shows only the matching ones without reading the service again. Picking an
 * account from the list, from the query bar's account box or by date writes into the keyword
 * field, which drives that filter. The transfer, deposit and withdrawal dialogs reopen the whole
 * page when accepted, while a new account refreshes only the accounts.
 */
#include "cashbankpage.h"

#include "financewidgets.h"
#include "tckform.h"
#include "tjkform.h"
#include "txjyhzhform.h"
#include "tyhzzform.h"

#include "widgets/footerrow.h"
#include "widgets/spreadsheetexport.h"

#include "office/financereports.h"

#include "core/clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using A = BankAccount;
using M = AccountMovement;

QList<RecordColumn<A>> accountColumns()
{
    // The footer labels the total and sums the balances.
    return {column("账户名称", 180, &A::name).footed(footerLabel("合计")),
            column("金额", 120, &A::balance, true).footed(footerSum(&A::balance)), column("备注", 0, &A::remark)};
}

QList<RecordColumn<M>> movementColumns()
{
    // The account column's footer counts the movements shown.
    return {column("日期", 90, &M::date).footed(footerLabel("合计")),
            column("账户名称", 140, &M::account).footed(footerCount()),
            column("进款", 90, &M::in, true).footed(footerSum(&M::in)),
            column("出款", 90, &M::out, true).footed(footerSum(&M::out)),
            column("摘要", 200, &M::summary),
            column("账户余额", 100, &M::balance, true),
            column("经办人", 0, &M::handler)};
}

QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(120);
    return l;
}

} // namespace

CashBankPage::CashBankPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("cashBankPage"));
    auto *v = new QVBoxLayout(this);
    v->addLayout(formfields::toolRow(this, {{"新建", "newAccount", [this] { newAccount(); }},
                                            {"删除", "deleteAccount", [this] { deleteAccount(); }},
                                            {"转账", "transfer", [this] { transfer(); }},
                                            {"打印", "printAccounts", [this] { printAccounts(); }},
                                            {"导出", "exportAccounts", [this] { m_accounts->exportGrid(); }},
                                            {"退出", "leave", [this] { emit closeRequested(); }}}));

    using S = BankAccountService;
    // This source only lists and removes accounts, keyed by id as a string.
    m_accounts = std::make_unique<RecordPage<A>>(
        ctx, this,
        serviceSource<A, S>(ctx, {.list = [](S &s) { return s.accounts(); }, .remove = [](S &s, const A &a) { s.remove(a.id); }}),
        accountColumns(), RecordGridLook{"accountGrid", "accountFooter", 24}, [](const A &a) { return QString::number(a.id); });
    // Each refresh also refills the query bar's account box from the rows just read, leaving it
    // unselected.
    m_accounts->setRefresh([this] {
        m_accounts->reload();
        m_queryAccount->clear();
        for (const A &a : m_accounts->rows())
            m_queryAccount->addItem(a.name);
        m_queryAccount->setCurrentIndex(-1);
    });
    m_accounts->view()->setMaximumHeight(200);
    v->addWidget(m_accounts->view());
    v->addWidget(m_accounts->footer());
    // A single click chooses the account.
    connect(m_accounts->view(), &QTableView::clicked, this, [this](const QModelIndex &i) { chooseAccount(i.row()); });

    auto *chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel(QStringLiteral("所选账户："), this));
    m_chosenName = valueLabel("chosenAccount", this);
    chosen->addWidget(m_chosenName);
    chosen->addSpacing(24);
    chosen->addWidget(new QLabel(QStringLiteral("余额："), this));
    m_chosenBalance = valueLabel("chosenBalance", this);
    chosen->addWidget(m_chosenBalance);
    chosen->addStretch();
    v->addLayout(chosen);

    v->addLayout(formfields::toolRow(this, {{"进款", "deposit", [this] { deposit(); }},
                                            {"出款", "withdraw", [this] { withdraw(); }},
                                            {"打印", "printMovements", [this] { printMovements(); }},
                                            {"查询", "query", [this] { toggleQueryBar(); }},
                                            {"导出", "exportMovements", [this] { m_movements->exportGrid(); }}}));

    m_queryBar = new QWidget(this);
    m_queryBar->setObjectName(QStringLiteral("queryBar"));
    auto *q = new QHBoxLayout(m_queryBar);
    q->setContentsMargins(0, 0, 0, 0);
    q->addWidget(new QLabel(QStringLiteral("查询关键字："), m_queryBar));
    m_queryAccount = financewidgets::pickList("queryAccount", {}, m_queryBar);
    m_queryDate = formfields::named<QDateEdit>("queryDate", m_queryBar);
    m_queryDate->setCalendarPopup(true);
    m_queryDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_keyword = formfields::named<QLineEdit>("keyword", m_queryBar);
    q->addWidget(m_queryAccount);
    q->addWidget(m_queryDate);
    q->addWidget(m_keyword, 1);
    // Hidden until 查询 toggles it.
    m_queryBar->hide();
    v->addWidget(m_queryBar);
    // Both pickers write into the keyword field. userDateChanged fires only on user edits, so
    // load's setDate leaves the keyword alone.
    connect(m_queryAccount, &QComboBox::activated, this, [this] { setKeyword(m_queryAccount->currentText()); });
    connect(m_queryDate, &QDateEdit::userDateChanged, this,
            [this](QDate d) { setKeyword(d.toString(QStringLiteral("yyyy-MM-dd"))); });
    // textChanged rather than textEdited, so keywords set from code filter too.
    connect(m_keyword, &QLineEdit::textChanged, this, [this] { filter(); });

    // load fills this list through m_filter rather than through this source.
    m_movements = std::make_unique<RecordPage<M>>(
        ctx, this, serviceSource<M, S>(ctx, {.list = [](S &s) { return s.movements(); }}), movementColumns(),
        RecordGridLook{"movementGrid", "movementFooter", 24}, [](const M &m) { return QString::number(m.id); });
    v->addWidget(m_movements->view(), 1);
    v->addWidget(m_movements->footer());
}

CashBankPage::~CashBankPage() = default;

bool CashBankPage::load()
{
    // setDate does not emit userDateChanged, so the keyword is not replaced.
    m_queryDate->setDate(m_ctx.clock().today());
    QList<M> movements;
    // One run brings the cash account up to date and then reads the movements; on failure only the
    // date has changed.
    if (!m_accounts->run([&] {
            BankAccountService s = service();
            s.refreshCashAccount();
            movements = s.movements();
        }))
        return false;
    // Refreshed after the cash account update so its balance shows it.
    m_accounts->refresh();
    m_filter.setRows(std::move(movements));
    // Reapplies the current keyword to the new rows.
    filter();
    return true;
}

void CashBankPage::reopen()
{
    // A failed load leaves the old lists; the chosen labels are cleared either way.
    load();
    m_chosenName->clear();
    m_chosenBalance->clear();
}

void CashBankPage::filter()
{
    m_movements->show(m_filter.matching(m_keyword->text()));
}

void CashBankPage::setKeyword(const QString &keyword)
{
    m_keyword->setText(keyword);
}

void CashBankPage::chooseAccount(int row)
{
    const A *a = m_accounts->at(row);
    // A null account clears both labels but keeps the keyword.
    m_chosenName->setText(a ? a->name : QString());
    m_chosenBalance->setText(a ? a->balance.toPlainString() + QStringLiteral("元") : QString());
    if (a)
        setKeyword(a->name);
}

void CashBankPage::newAccount()
{
    Txjyhzhform window(m_ctx, this);
    // A new account changes no movements, so only the accounts are read again.
    if (window.exec() == QDialog::Accepted)
        m_accounts->refresh();
}

void CashBankPage::deleteAccount()
{
    m_accounts->removeCurrent(QStringLiteral("您确认要删除该帐户吗?"), QString());
}

void CashBankPage::transfer()
{
    Tyhzzform window(m_ctx, this);
    if (window.exec() == QDialog::Accepted)
        reopen();
}

void CashBankPage::deposit()
{
    Tjkform window(m_ctx, this);
    if (window.exec() == QDialog::Accepted)
        reopen();
}

void CashBankPage::withdraw()
{
    Tckform window(m_ctx, this);
    if (window.exec() == QDialog::Accepted)
        reopen();
}

void CashBankPage::printAccounts()
{
    showFinanceReport(m_ctx, this, accountsReport(m_accounts->rows()), {}, m_showReport);
}

void CashBankPage::printMovements()
{
    showFinanceReport(m_ctx, this, movementsReport(m_movements->rows()), {}, m_showReport);
}

void CashBankPage::toggleQueryBar()
{
    // Hiding the bar keeps the keyword, so the filter stays in force.
    m_queryBar->setHidden(!m_queryBar->isHidden());
}

} // namespace cy
