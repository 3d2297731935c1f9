#pragma once

// Pinyin initials of Chinese names by the GB2312 first-level code ranges, used for the short
// names (简拼) of dishes, goods and members.

#include <QByteArray>
#include <QChar>
#include <QString>

namespace cy::pinyin {

// The text in GBK bytes; characters GBK cannot hold become '?'.
QByteArray toGbk(const QString &text);
// The initial letter of a two-byte GBK code (first byte * 256 + second), or 0 for none.
char initialOfCode(int code);
// The initial letter of one character, or 0 when it has none (ASCII, punctuation, second level).
char initial(QChar ch);
// The initials of every character of a name that has one, in order: 可口可乐 gives KKKL.
QString initials(const QString &name);
// The short name (简拼) of a dish, goods or member, character by character: a character with an
// initial appends its capital; any other character makes the text the whole name, and later
// characters with an initial still append. 张三 gives ZS, Tom gives Tom, A可乐 gives A可乐KL.
QString shortName(const QString &name);

} // namespace cy::pinyin
