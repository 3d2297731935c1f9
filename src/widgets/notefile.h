#pragma once

// The shared notepad's file, text/note.txt, which both programs read and write. It is kept in
// GB18030: the same bytes as GBK for every character GBK has, so older readers still see GBK, and
// every other character is kept instead of turned into "?". Lines end in CR LF on disk and in LF
// in memory. A write goes to a temporary file that is then renamed over the note, so a failure or
// a crash never leaves half a note; and the note remembers what it last read or wrote, so a write
// can tell that the other program changed the file meanwhile.

#include <QByteArray>
#include <QString>

namespace cy {

class NoteFile
{
public:
    explicit NoteFile(QString path) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }

    enum class Read { Loaded, Missing, Unreadable };
    // Reads the note into `text` (empty unless Loaded); `error` says why it could not be read.
    Read load(QString &text, QString &error);
    // Whether the file on disk is no longer what this note last read or wrote.
    bool changedOnDisk() const;
    // Replaces the file with `text`; false with `error` set when it could not be written (the file
    // is then as it was).
    bool save(const QString &text, QString &error);

    static QByteArray encode(const QString &text);
    static QString decode(const QByteArray &bytes);

private:
    QString m_path;
    QByteArray m_known;  // the bytes last read or written
    bool m_knownExists = false;
};

} // namespace cy
