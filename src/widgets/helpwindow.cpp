/*
 * Shows an HTML help file in one non-modal dialog reached through a static QPointer. The dialog
 * deletes itself on close, which nulls the pointer, so the next open() builds a new one.
 */
#include "helpwindow.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace cy {

namespace {

QPointer<HelpWindow> &openWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("帮助"));
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("browser"));
    // Links inside the help stay in this window; nothing is handed to another program.
    m_browser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(860, 640);
}

HelpWindow *HelpWindow::open(const QString &file, QWidget *parent)
{
    QFile f(file);
    // An unreadable file returns before any window is made or changed.
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        return nullptr;
    QPointer<HelpWindow> &window = openWindow();
    // parent matters only when the window is created; a later call keeps the first parent.
    if (!window)
        window = new HelpWindow(parent);
    // Relative images and links in the page resolve from the file's folder.
    window->m_browser->setSearchPaths({QFileInfo(file).absolutePath()});
    window->m_browser->setHtml(QString::fromUtf8(f.readAll()));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow *HelpWindow::current()
{
    return openWindow();
}

} // namespace cy
