#pragma once

// The five looks of the main windows. Only the index 0..4 is stored, in text/jmsz.ini,
// section "jmsz", key "jm"; a missing or unreadable value means the first look.

#include <QString>
#include <QStringList>

namespace cy::themes {

inline constexpr int Count = 5;
QStringList names();
QString styleSheet(int index);
int read(const QString &iniFile);
bool write(const QString &iniFile, int index);

} // namespace cy::themes
