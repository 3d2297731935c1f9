#pragma once

// The program's help (help.html of the program folder) in a window of the program itself, so a
// till without a web browser shows it too. One window at a time; it stays open beside the work.

#include <QDialog>

class QTextBrowser;

namespace cy {

class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    // Shows the help file, raising the window when it is open already. None when the file cannot
    // be read: the caller says so.
    static HelpWindow *open(const QString &file, QWidget *parent);
    static HelpWindow *current();

    QTextBrowser *browser() const { return m_browser; }

private:
    explicit HelpWindow(QWidget *parent);

    QTextBrowser *m_browser;
};

} // namespace cy
