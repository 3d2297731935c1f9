#pragma once

// The settlement-method window (caption "结算方式"): whether money a caller is about to post is
// received or paid in cash or through a bank account, and which account. It decides nothing and
// writes nothing; the caller shows it before any transaction begins and posts by what it returns.
// "取消" and closing the window from its frame both mean cancelled.

#include "core/cashledger.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QRadioButton;

namespace cy {

class Messages;

class Tjsfsform : public QDialog
{
    Q_OBJECT

public:
    // accounts: the bank accounts to choose from (every account but "现金").
    Tjsfsform(const QStringList &accounts, Messages &messages, QWidget *parent = nullptr);

    // Shows the window modally; the choice, or nothing when it was cancelled or closed.
    static std::optional<Settlement> choose(QWidget *parent, Messages &messages, const QStringList &accounts);
    std::optional<Settlement> choice() const { return m_choice; }

private:
    void confirm();

    Messages &m_messages;
    QRadioButton *m_cash;
    QRadioButton *m_bank;
    QComboBox *m_accounts;
    std::optional<Settlement> m_choice;
};

} // namespace cy
