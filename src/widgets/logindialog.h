#pragma once

// The login window of both programs (caption "登陆"): operator number, the name it fills in,
// the password, a keypad, and the hint of the default password while it is still in use.
// Accepted when an operator has logged in; rejected when the program must end.

#include "core/operator.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QTimer;

namespace cy {

class Database;
class Keypad;
class Messages;

class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    // picture: the window's picture file (a missing one is simply not shown).
    LoginDialog(Database &db, Messages &messages, const QString &picture, QWidget *parent = nullptr);

    // The operator who logged in, and the store name read at login.
    const Operator &loggedIn() const { return m_operator; }
    const QString &storeName() const { return m_storeName; }
    bool hintShown() const;
    // Where the check behind the hint keeps its answer between starts (see
    // OperatorService::defaultPasswordInUse); without it every showing checks afresh.
    void setHintMemo(const QString &file) { m_hintMemo = file; }

    QLineEdit *numberField() const { return m_number; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *passwordField() const { return m_password; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void numberChanged();
    void confirm();

    Database &m_db;
    Messages &m_messages;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QLabel *m_hint;
    Keypad *m_keys;
    QTimer *m_toPassword;
    bool m_movedToPassword = false; // the timer put the focus in the password, not the operator
    Operator m_operator;
    QString m_storeName;
    QString m_hintMemo;
};

} // namespace cy
