#pragma once

// The screen lock (caption "锁屏"): a small window that stays on top, holds the keyboard and
// cannot be closed until the logged-in operator's password is typed.

#include <QDialog>

class QLineEdit;

namespace cy {

class Database;
class Messages;

class TFormsp : public QDialog
{
    Q_OBJECT

public:
    // withKeypad: the front desk's lock has a keypad for touch screens.
    TFormsp(Database &db, Messages &messages, const QString &operatorNumber, const QString &background,
            bool withKeypad, QWidget *parent = nullptr);

    QLineEdit *passwordField() const { return m_password; }
    bool unlocked() const { return m_unlocked; }

    // Esc, Alt+F4 and the window manager's close do nothing while locked.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void confirm();

    Database &m_db;
    Messages &m_messages;
    QString m_operatorNumber;
    QPixmap m_background;
    QLineEdit *m_password;
    bool m_unlocked = false;
};

} // namespace cy
