#pragma once

// The notepad (caption "记事本") that both programs open on the shared text/note.txt: free text
// with a date stamp, a search, emptying, a copy elsewhere and fonts for the screen only. What is
// typed is written back when the window closes, by any way; a write that would overwrite what the
// other program saved meanwhile is asked about first, and a write that fails keeps the window
// open so nothing typed is lost.

#include "notefile.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QPlainTextEdit;
class QStatusBar;

namespace cy {

class Clock;
class Messages;

class Tjsbform : public QDialog
{
    Q_OBJECT

public:
    Tjsbform(const Clock &clock, Messages &messages, const QString &noteFile, QWidget *parent = nullptr);

    // Opens the notepad modally over `parent` and returns when it has closed.
    static void open(const Clock &clock, Messages &messages, const QString &noteFile, QWidget *parent);

    QPlainTextEdit *editor() const { return m_text; }
    // The text "查 询" looks for: today's date in the short date format, taken at opening.
    const QString &searchText() const { return m_search; }

    // One press of the find dialog's "查找下一个": from the end of the selection to the end of the
    // text, matching case. True when found (then selected).
    bool findNext(const QString &text);
    void insertDate();
    void clearAll();
    void saveAs();
    // Where "另存为" asks for the target file; tests answer without a dialog. Empty: cancelled.
    void setSaveFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

    void done(int result) override;

private:
    void openFind();
    void chooseFont();
    // Writes the text area to the note, asking first when the other program changed the file (or
    // when the file could not be read at opening) and telling the operator when it failed.
    enum class Write { Written, Declined, LeftUnread, Failed };
    Write writeNote();

    const Clock &m_clock;
    Messages &m_messages;
    NoteFile m_note;
    QString m_search;
    bool m_unread = false;  // the file was there but could not be read
    QDateEdit *m_date;
    QPlainTextEdit *m_text;
    QStatusBar *m_status;
    std::function<QString()> m_chooseFile;
};

} // namespace cy
