/*
 * Maps Chinese characters to capital pinyin initials. initial converts a BMP Han character to GBK
 * with iconv and looks its code up in kRanges. A character beyond the BMP, or one the table does
 * not answer, goes to ICU's transliteration in readingInitial, whose answers are cached. initials
 * and shortName apply initial across a name.
 */
#include "pinyin.h"

#include <QHash>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <iconv.h>

#include <memory>
#include <mutex>

namespace cy::pinyin {

namespace {

struct Range
{
    int from;
    int to;
    char letter;
};

// Inclusive code ranges of the GB2312 first level, in code order.
constexpr Range kRanges[] = {
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
    {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
    {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
    {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
    {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7F9, 'Z'},
};

} // namespace

QByteArray toGbk(const QString &text)
{
    QByteArray out;
    // A fresh converter per call. If GBK conversion is unavailable, the result is empty rather
    // than full of '?'.
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1))
        return out;
    for (QChar c : text) {
        QByteArray in = QString(c).toUtf8();
        char buf[8];
        char *inp = in.data();
        size_t inLeft = size_t(in.size());
        char *outp = buf;
        size_t outLeft = sizeof buf;
        // Each character is converted on its own, so a failure costs only its own '?'. Both halves
        // of a surrogate pair are caught here, so a character beyond the BMP becomes two '?'.
        if (c.isSurrogate() || iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1)) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += '?';
        } else {
            out.append(buf, int(sizeof buf - outLeft));
        }
    }
    iconv_close(cd);
    return out;
}

char initialOfCode(int code)
{
    for (const Range &r : kRanges)
        if (code >= r.from && code <= r.to)
            return r.letter;
    return 0;
}

namespace {

// The first letter of ICU's reading of a Han character, in capitals; 0 when ICU gives none.
// The transliterator is made once (it takes milliseconds) and its answers are kept.
char readingInitial(char32_t ch)
{
    static std::mutex lock;
    static std::unique_ptr<icu::Transliterator> toLatin;
    static bool tried = false;
    static QHash<char32_t, char> known;
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto it = known.constFind(ch); it != known.constEnd())
        return *it;
    if (!tried) {
        // Set before the attempt, so a failed creation is not retried. toLatin then stays null and
        // every later answer is 0.
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        toLatin.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"),
                                                          UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            toLatin.reset();
    }
    char letter = 0;
    if (toLatin) {
        icu::UnicodeString text{UChar32(ch)};
        toLatin->transliterate(text);
        // Takes the first ASCII letter, skips ASCII non-letters, and gives up at the first
        // non-ASCII character.
        for (int32_t i = 0; i < text.length() && !letter; ++i) {
            const UChar c = text.charAt(i);
            if (c >= u'a' && c <= u'z')
                letter = char(c - u'a' + 'A');
            else if (c >= u'A' && c <= u'Z')
                letter = char(c);
            else if (c > 0x7F)
                break; // not read into Latin letters at all
        }
    }
    // Zero is cached too, so a character with no reading is not transliterated again.
    known.insert(ch, letter);
    return letter;
}

} // namespace

char initial(char32_t ch)
{
    if (QChar::script(ch) != QChar::Script_Han)
        return 0;
    // The first-level table, as the short names were always made, then ICU for the rest.
    if (ch <= 0xFFFF) {
        // Only a two-byte result is looked up. Its code is the first byte times 256 plus the
        // second, as initialOfCode expects.
        const QByteArray b = toGbk(QString(QChar(char16_t(ch))));
        if (b.size() == 2)
            if (const char l = initialOfCode((uchar(b[0]) << 8) | uchar(b[1])))
                return l;
    }
    return readingInitial(ch);
}

QString initials(const QString &name)
{
    QString out;
    // toUcs4 yields whole code points, so a character beyond the BMP reaches initial as one value.
    for (const char32_t c : name.toUcs4())
        if (char l = initial(c))
            out += QLatin1Char(l);
    return out;
}

QString shortName(const QString &name)
{
    QString out;
    for (const char32_t c : name.toUcs4()) {
        if (char l = initial(c))
            out += QLatin1Char(l);
        else
            out = name;
    }
    return out;
}

} // namespace cy::pinyin
