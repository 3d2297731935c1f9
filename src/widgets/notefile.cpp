/*
 * Converts the note between GB18030 bytes and text through iconv, and between CR LF on disk and LF
 * in memory. load() and save() keep the exact bytes last read or written in m_known, and
 * changedOnDisk() compares the file with those bytes. Calling load() or save() first gives
 * changedOnDisk() something to compare against. save() writes through QSaveFile and records the
 * bytes only once the file is committed.
 */
#include "notefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace cy {

namespace {

// Converts all of `in` between two encodings. A byte sequence the source encoding does not know
// is replaced by `bad` and skipped, so a damaged file still opens with the rest of its text.
QByteArray convert(const char *to, const char *from, const QByteArray &in, const QByteArray &bad)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return in;
    QByteArray out;
    // Twice the input plus 16 normally holds the output, and E2BIG below grows it when it does
    // not. For example, 10 GB18030 bytes of two-byte Chinese characters become 15 UTF-8 bytes,
    // within 36.
    out.resize(in.size() * 2 + 16);
    char *inp = const_cast<char *>(in.constData());
    size_t inLeft = size_t(in.size());
    char *outp = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // When the call does not fail, all the remaining input has been converted and the loop
        // ends. A failure leaves errno saying why it stopped.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            // Resizing may move the buffer, so the write position is kept as an offset and rebuilt
            // afterwards.
            const qsizetype used = outp - out.data();
            out.resize(out.size() * 2);
            outp = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: one byte that makes no character.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        ++inp;
        --inLeft;
        // Makes room for the replacement plus one spare byte before the memcpy below writes into
        // the buffer.
        if (outLeft < size_t(bad.size()) + 1) {
            const qsizetype used = outp - out.data();
            out.resize(out.size() * 2 + bad.size());
            outp = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        memcpy(outp, bad.constData(), size_t(bad.size()));
        outp += bad.size();
        outLeft -= size_t(bad.size());
    }
    out.resize(outp - out.data());
    iconv_close(cd);
    return out;
}

} // namespace

QByteArray NoteFile::encode(const QString &text)
{
    QString crlf = text;
    // Turns CR LF into LF first so that pairs already present are not doubled. For example,
    // "a\r\nb\n" becomes "a\r\nb\r\n", not "a\r\r\nb\r\n".
    crlf.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Every character has a GB18030 form; a lone surrogate, which is no character, becomes "?".
    return convert("GB18030", "UTF-8", crlf.toUtf8(), QByteArrayLiteral("?"));
}

QString NoteFile::decode(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(convert("UTF-8", "GB18030", bytes, QByteArrayLiteral("\xEF\xBF\xBD")));
    // Turns CR LF into LF first, then any lone CR into LF. For example, "a\r\nb\rc" becomes
    // "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

NoteFile::Read NoteFile::load(QString &text, QString &error)
{
    text.clear();
    QFile f(m_path);
    // After a missing file, a file that appears later makes changedOnDisk() report true.
    if (!f.exists()) {
        m_known.clear();
        m_knownExists = false;
        return Read::Missing;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return Read::Unreadable;
    }
    m_known = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        error = f.errorString();
        return Read::Unreadable;
    }
    m_knownExists = true;
    text = decode(m_known);
    return Read::Loaded;
}

bool NoteFile::changedOnDisk() const
{
    QFile f(m_path);
    if (!f.exists())
        return false; // nothing there to lose
    if (!m_knownExists)
        return true;
    // A size difference reports a change without reading the file. A file that cannot be opened
    // also counts as changed.
    if (f.size() != m_known.size() || !f.open(QIODevice::ReadOnly))
        return true;
    return f.readAll() != m_known;
}

bool NoteFile::save(const QString &text, QString &error)
{
    const QByteArray bytes = encode(text);
    // Creates the note's folder first, so a save into a folder that does not exist yet can still
    // succeed.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = f.errorString();
        return false;
    }
    // The remembered bytes follow only a committed write. After a failed save, changedOnDisk()
    // still compares against the old bytes.
    m_known = bytes;
    m_knownExists = true;
    return true;
}

} // namespace cy
