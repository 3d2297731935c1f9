/*
 * Holds what both main windows share. The constructor sets the caption and puts an operator label
 * in the status bar, and loggedIn() later extends both from the session. lockScreen() and
 * changePassword() each run a modal dialog over the window and return only when that dialog
 * closes.
 */
#include "mainwindowbase.h"

#include "tformsp.h"
#include "tupdatekl.h"

#include "core/apppaths.h"
#include "core/session.h"

#include <QLabel>
#include <QStatusBar>

namespace cy {

MainWindowBase::MainWindowBase(Database &db, Session &session, Messages &messages, const AppPaths &paths,
                               const QString &caption, bool lockKeypad, QWidget *parent)
    : QMainWindow(parent), m_db(db), m_session(session), m_messages(messages), m_textDir(paths.text()),
      m_lockKeypad(lockKeypad)
{
    setWindowTitle(caption);
    m_operator = new QLabel(QStringLiteral("操作员："), this);
    m_operator->setObjectName(QStringLiteral("operator"));
    statusBar()->addWidget(m_operator);
}

void MainWindowBase::loggedIn(const QString &storeName)
{
    setWindowTitle(windowTitle() + QStringLiteral(" -- ") + storeName);
    m_operator->setText(QStringLiteral("操作员：") + m_session.op().name);
}

void MainWindowBase::lockScreen()
{
    // The lock dialog shows pmsp.bmp from the program's text folder and is given the session
    // operator's number and whether to show the touch keypad.
    TFormsp lock(m_db, m_messages, m_session.op().number, m_textDir + QStringLiteral("/pmsp.bmp"), m_lockKeypad, this);
    lock.exec();
}

void MainWindowBase::changePassword()
{
    Tupdatekl dialog(m_db, m_messages, this);
    dialog.exec();
}

} // namespace cy
