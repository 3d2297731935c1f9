/*
 * Runs a modal notepad over one note file. It loads the file at construction, lets the operator
 * search, insert date lines, change fonts, clear and save a copy, and writes the file back
 * whenever the window closes. writeNote is the single write path for closing and for "另存为". It
 * asks before overwriting a note that could not be read or has changed on disk, and done keeps the
 * window open when that write is refused or fails. m_unread is set on a failed load and cleared by
 * each successful write.
 */
#include "tjsbform.h"

#include "messages.h"

#include "core/clock.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

namespace cy {

namespace {

// Dates as the whole system writes them, whatever the machine's locale: 2024-03-05.
QString dateFormat()
{
    return QStringLiteral("yyyy-MM-dd");
}

// Shared shape for the toolbar and find-dialog buttons; autoDefault is off so Enter in the text
// does not press them.
QPushButton *toolButton(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(80, 32);
    b->setAutoDefault(false);
    return b;
}

QFont songti(int pixels, bool bold)
{
    QFont f(QStringLiteral("宋体"));
    // Fallback families for machines without 宋体.
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                   QStringLiteral("Noto Sans CJK SC")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

Tjsbform::Tjsbform(const Clock &clock, Messages &messages, const QString &noteFile, QWidget *parent)
    : QDialog(parent), m_clock(clock), m_messages(messages), m_note(noteFile)
{
    setWindowTitle(QStringLiteral("记事本"));
    setObjectName(QStringLiteral("Tjsbform"));
    setModal(true);
    resize(800, 580);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->setSpacing(4);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("选择查询日期："), this));
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("date"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(dateFormat());
    bar->addWidget(m_date);
    QPushButton *find = toolButton(this, QStringLiteral("查 询"), "find");
    QPushButton *clear = toolButton(this, QStringLiteral("清 空"), "clear");
    QPushButton *saveAs = toolButton(this, QStringLiteral("另存为"), "saveAs");
    QPushButton *date = toolButton(this, QStringLiteral("插入日期"), "insertDate");
    QPushButton *font = toolButton(this, QStringLiteral("选择字体"), "font");
    for (QPushButton *b : {find, clear, saveAs, date, font})
        bar->addWidget(b);
    bar->addStretch(1);
    outer->addLayout(bar);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setFont(songti(13, false));
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #fff8dc; }"));
    outer->addWidget(m_text, 1);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setSizeGripEnabled(false);
    outer->addWidget(m_status);

    connect(find, &QPushButton::clicked, this, &Tjsbform::openFind);
    connect(clear, &QPushButton::clicked, this, &Tjsbform::clearAll);
    connect(saveAs, &QPushButton::clicked, this, &Tjsbform::saveAs);
    connect(date, &QPushButton::clicked, this, &Tjsbform::insertDate);
    connect(font, &QPushButton::clicked, this, &Tjsbform::chooseFont);

    // The search text is taken now; choosing another date later does not change it.
    const QDate today = clock.today();
    m_date->setDate(today);
    // The default search text is today's date in the same form insertDate writes.
    m_search = today.toString(dateFormat());

    QString text;
    QString error;
    // An unreadable file does not stop the window; the flag makes the next write ask before
    // overwriting it.
    if (m_note.load(text, error) == NoteFile::Read::Unreadable) {
        m_unread = true;
        m_messages.info(QStringLiteral("记事本文件无法读取：%1\n%2").arg(QDir::toNativeSeparators(noteFile), error));
    }
    m_text->setPlainText(text);
    // Opens with the cursor at the end of the note, where new entries go.
    m_text->moveCursor(QTextCursor::End);
    m_text->ensureCursorVisible();
    m_text->setFocus();
}

void Tjsbform::open(const Clock &clock, Messages &messages, const QString &noteFile, QWidget *parent)
{
    Tjsbform notepad(clock, messages, noteFile, parent);
    if (parent) {
        const QRect r = parent->frameGeometry();
        // Centres the notepad on the parent's frame; exec blocks until it closes.
        notepad.move(r.center() - QPoint(notepad.width() / 2, notepad.height() / 2));
    }
    notepad.exec();
}

Tjsbform::Write Tjsbform::writeNote()
{
    // A note that could not be read needs consent to overwrite; so does a note changed by another
    // program since it was loaded. Both questions default to no.
    if (m_unread) {
        if (!m_messages.question(QStringLiteral("记事本文件打开时没有读出，是否用现在的内容覆盖它？"), false))
            return Write::LeftUnread;
    } else if (m_note.changedOnDisk()
               && !m_messages.question(QStringLiteral("记事本已被另一程序修改，是否覆盖？"), false)) {
        return Write::Declined;
    }
    QString error;
    if (!m_note.save(m_text->toPlainText(), error)) {
        m_messages.error(QStringLiteral("记事本没有保存：%1").arg(error));
        return Write::Failed;
    }
    m_unread = false;
    return Write::Written;
}

void Tjsbform::done(int result)
{
    // Closing by any way writes the note. A refused overwrite or a failed write keeps the window
    // open with the text on it; a note that could not be read is left as it is when the operator
    // does not want it overwritten.
    const Write w = writeNote();
    // LeftUnread still closes: the file is left untouched and the text on screen is dropped.
    if (w == Write::Declined || w == Write::Failed)
        return;
    QDialog::done(result);
}

bool Tjsbform::findNext(const QString &text)
{
    // The search starts at the end of the selection, so repeated presses move past the previous
    // match; it does not wrap.
    const QTextCursor at = m_text->textCursor();
    const bool selected = at.hasSelection();
    if (!text.isEmpty()) {
        QTextCursor from(m_text->document());
        from.setPosition(at.selectionEnd());
        const QTextCursor found = m_text->document()->find(text, from, QTextDocument::FindCaseSensitively);
        if (!found.isNull()) {
            m_text->setFocus();
            m_text->setTextCursor(found);
            m_text->ensureCursorVisible();
            return true;
        }
    }
    // With a selection the earlier match is taken as the last one ("reached the end"); without one
    // the text was not found.
    if (selected)
        m_messages.info(QStringLiteral("文本已到结尾。"));
    else
        m_messages.infoCaptioned(QStringLiteral("错误"), QStringLiteral("找不到指定的字符串。"));
    return false;
}

void Tjsbform::openFind()
{
    // The find dialog: the search text filled in, "查找下一个" as often as wanted.
    auto *dialog = findChild<QDialog *>(QStringLiteral("findDialog"));
    if (!dialog) {
        dialog = new QDialog(this);
        dialog->setObjectName(QStringLiteral("findDialog"));
        dialog->setWindowTitle(QStringLiteral("查找"));
        auto *row = new QHBoxLayout(dialog);
        row->addWidget(new QLabel(QStringLiteral("查找内容："), dialog));
        auto *what = new QLineEdit(m_search, dialog);
        what->setObjectName(QStringLiteral("findWhat"));
        row->addWidget(what, 1);
        QPushButton *next = toolButton(dialog, QStringLiteral("查找下一个"), "findNext");
        next->setDefault(true);
        QPushButton *cancel = toolButton(dialog, QStringLiteral("取消"), "findCancel");
        row->addWidget(next);
        row->addWidget(cancel);
        // The line edit is read at click time, so edits in the find dialog take effect.
        connect(next, &QPushButton::clicked, this, [this, what] { findNext(what->text()); });
        connect(cancel, &QPushButton::clicked, dialog, &QDialog::hide);
    }
    // Each opening puts the default search text back.
    dialog->findChild<QLineEdit *>(QStringLiteral("findWhat"))->setText(m_search);
    dialog->show();
    dialog->raise();
}

void Tjsbform::insertDate()
{
    const QString line = QStringLiteral("*****%1*****").arg(m_clock.today().toString(dateFormat()));
    QTextCursor c(m_text->document());
    c.movePosition(QTextCursor::End);
    // The date line starts a new line unless the last line is empty.
    const bool onEmptyLine = m_text->document()->isEmpty() || c.block().text().isEmpty();
    c.insertText(onEmptyLine ? line : QStringLiteral("\n") + line);
    m_text->setFocus();
    m_text->setTextCursor(c);
    m_text->ensureCursorVisible();
}

void Tjsbform::clearAll()
{
    if (!m_messages.question(QStringLiteral("您确认要清空记事本的所有内容吗?")))
        return;
    m_text->clear();
    QString error;
    // Clearing writes the empty note at once, without the overwrite questions of writeNote.
    if (!m_note.save(QString(), error)) {
        m_messages.error(QStringLiteral("记事本没有保存：%1").arg(error));
        return;
    }
    m_unread = false;
}

void Tjsbform::saveAs()
{
    QString target;
    // When set, this chooser replaces the save dialog; an empty result cancels.
    if (m_chooseFile) {
        target = m_chooseFile();
    } else {
        QFileDialog dialog(this, QStringLiteral("另存为"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("text文档 (*.txt)"));
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            target = dialog.selectedFiles().constFirst();
    }
    if (target.isEmpty())
        return;
    // The copy holds what is on the screen: the note is written first, as closing would.
    if (writeNote() != Write::Written)
        return;
    // Saving onto the note itself needs no copy, because writeNote has just written it.
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(m_note.path()).absoluteFilePath()) {
        // QFile::copy does not overwrite an existing file, so that file is removed first.
        if (QFile::exists(target) && !QFile::remove(target)) {
            m_messages.error(QStringLiteral("另存为没有完成：无法替换 %1").arg(QDir::toNativeSeparators(target)));
            return;
        }
        QFile source(m_note.path());
        if (!source.copy(target)) {
            m_messages.error(QStringLiteral("另存为没有完成：%1").arg(source.errorString()));
            return;
        }
    }
    m_messages.info(QStringLiteral("  保存成功。  "));
}

void Tjsbform::chooseFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, songti(16, true), this, QStringLiteral("选择字体"));
    if (!ok)
        return;
    QTextCursor c = m_text->textCursor();
    // A selection gets the font as a character format; otherwise the whole editor's font changes.
    if (c.hasSelection()) {
        QTextCharFormat format;
        format.setFont(font);
        c.mergeCharFormat(format);
    } else {
        m_text->setFont(font);
    }
}

} // namespace cy
