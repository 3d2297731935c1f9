#pragma once

// The approval window (caption "更换操作权限"): another operator with more authority types
// number and password to allow what the current operator may not do. Accepted with the
// approving operator when the approval holds for the kind of action asked about.

#include "core/decimal.h"
#include "core/operatorservice.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace cy {

class AppContext;
class Messages;

class TFormghqx : public QDialog
{
    Q_OBJECT

public:
    enum class Kind {
        Discount,     // a discount below the current operator's floor: the caller checks the approver's floor
        RoundOff,     // a round-off above the cap: the caller checks the approver's cap
        FreeOfCharge, // settling free of charge: the approver must hold "jzmd"
        Gift,         // giving a line away beyond the gift cap: the approver's cap must cover the line
    };

    // lineAmount: the amount of the order line to give away (Gift only).
    TFormghqx(AppContext &ctx, Kind kind, Decimal lineAmount = Decimal(), QWidget *parent = nullptr);

    // The approval once the window was accepted.
    const std::optional<Approval> &approval() const { return m_approval; }
    const Operator &approver() const { return m_approval->approver(); }
    Kind kind() const { return m_kind; }

    QLineEdit *numberField() const { return m_number; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *passwordField() const { return m_password; }

    // Hands text typed on the keypad to the number or the password field.
    void takeKeypadText(bool forPassword, const QString &text);

private:
    void numberChanged();
    void confirm();
    void openKeypad(bool forPassword);

    const AppContext &m_ctx;
    Messages &m_messages;
    Kind m_kind;
    Decimal m_lineAmount;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QPushButton *m_firstKeyboard;
    std::optional<Approval> m_approval;
};

// Runs a discount or round-off under the approval held (none: the logged-in operator's own
// limit). When it is beyond that limit (ApprovalNeeded), says so and asks another operator to
// approve; the approval is then kept, the window says who approved, and the cashier confirms
// again. Refusals and errors are shown. True when the adjustment went through.
bool adjustWithApproval(AppContext &ctx, TFormghqx::Kind kind, QWidget *parent,
                        std::optional<Approval> &approval, const std::function<void()> &adjust);

} // namespace cy
