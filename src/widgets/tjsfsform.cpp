/*
 * Builds the settlement-method window from two mutually exclusive radio buttons and a pick-only
 * account list. It remembers the last confirmed choice in a function-local static for the rest of
 * the run. confirm() is the only way to accept: it refuses a bank choice that has no account and
 * turns the accepted choice into a Settlement. choose() runs the window modally and returns that
 * Settlement only when the window was accepted.
 */
#include "tjsfsform.h"

#include "messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace cy {

namespace {

// Which choice the window opens with: the one last confirmed in this run, cash at first.
bool &lastWasBank()
{
    // This static is shared by every window in the process and is never stored anywhere else, so
    // each run starts on cash.
    static bool bank = false;
    return bank;
}

} // namespace

Tjsfsform::Tjsfsform(const QStringList &accounts, Messages &messages, QWidget *parent)
    : QDialog(parent), m_messages(messages)
{
    setWindowTitle(QStringLiteral("结算方式"));
    setObjectName(QStringLiteral("Tjsfsform"));
    setModal(true);

    m_cash = new QRadioButton(QStringLiteral("现金"), this);
    m_cash->setObjectName(QStringLiteral("cash"));
    m_bank = new QRadioButton(QStringLiteral("银行账户"), this);
    m_bank->setObjectName(QStringLiteral("bank"));
    auto *group = new QButtonGroup(this);
    group->addButton(m_cash);
    group->addButton(m_bank);
    (lastWasBank() ? m_bank : m_cash)->setChecked(true);

    // Pick-only, and nothing picked until the operator picks an account.
    m_accounts = new QComboBox(this);
    m_accounts->setObjectName(QStringLiteral("accounts"));
    m_accounts->setEditable(false);
    m_accounts->addItems(accounts);
    m_accounts->setCurrentIndex(-1);
    m_accounts->setMinimumWidth(180);
    // Picking an account also marks the bank choice, so choosing an account alone is enough before
    // 确 定.
    connect(m_accounts, &QComboBox::activated, this, [this] { m_bank->setChecked(true); });

    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(ok, &QPushButton::clicked, this, &Tjsfsform::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setVerticalSpacing(10);
    grid->addWidget(m_cash, 0, 0);
    grid->addWidget(m_bank, 1, 0);
    grid->addWidget(m_accounts, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
}

void Tjsfsform::confirm()
{
    // A bank choice whose list still has index −1 (nothing picked since the constructor cleared
    // it) is refused and the window stays open. A cash choice ignores the list entirely.
    if (m_bank->isChecked() && m_accounts->currentIndex() < 0) {
        m_messages.info(QStringLiteral("请选择银行账户。"));
        m_accounts->setFocus();
        return;
    }
    // The choice is remembered only on success, so a refusal or a cancel leaves the next window's
    // starting choice unchanged.
    lastWasBank() = m_bank->isChecked();
    m_choice = m_cash->isChecked() ? Settlement{true, QString()} : Settlement{false, m_accounts->currentText()};
    accept();
}

std::optional<Settlement> Tjsfsform::choose(QWidget *parent, Messages &messages, const QStringList &accounts)
{
    Tjsfsform window(accounts, messages, parent);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.choice();
}

} // namespace cy
