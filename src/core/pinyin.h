#pragma once

// Pinyin initials of Chinese names, used for the short names (简拼) of dishes, goods and members:
// the GB2312 first-level code ranges for the characters they cover, and for every other Chinese
// character the first letter of its reading from ICU's Han-to-Latin transliteration.

#include <QByteArray>
#include <QChar>
#include <QString>

namespace cy::pinyin {

// The text in GBK bytes; characters GBK cannot hold become '?'.
QByteArray toGbk(const QString &text);
// The initial letter of a two-byte GBK code (first byte * 256 + second), or 0 for none.
char initialOfCode(int code);
// The initial letter of one character, or 0 when it has none (ASCII, punctuation, a Chinese
// character ICU has no reading for).
char initial(char32_t ch);
// The initials of every character of a name that has one, in order: 可口可乐 gives KKKL.
QString initials(const QString &name);
// The short name (简拼) of a dish, goods or member name, taken character by character: a
// Chinese character appends the capital of its initial; any other character (a Latin letter, a
// digit, a sign) makes the short name the whole name, and the letters of the characters after it
// append. 张三 gives ZS, 清蒸鲈鱼 QZLY, Tom gives Tom, A可乐 gives A可乐KL.
QString shortName(const QString &name);

} // namespace cy::pinyin
