#pragma once

// What both programs' main windows share: the caption that gains the store name at login, the
// operator in the status bar, the screen lock and the password change.

#include <QMainWindow>

class QLabel;

namespace cy {

class AppPaths;
class Database;
class Messages;
class Session;

class MainWindowBase : public QMainWindow
{
    Q_OBJECT

public:
    // lockKeypad: the front desk's lock has a touch keypad.
    MainWindowBase(Database &db, Session &session, Messages &messages, const AppPaths &paths, const QString &caption,
                   bool lockKeypad, QWidget *parent = nullptr);

    // After login: caption + " -- " + store name, and "操作员：" + the operator's name.
    void loggedIn(const QString &storeName);

    void lockScreen();
    void changePassword();

protected:
    Database &m_db;
    Session &m_session;
    Messages &m_messages;
    QString m_textDir;

private:
    QLabel *m_operator;
    bool m_lockKeypad;
};

} // namespace cy
