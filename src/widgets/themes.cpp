/*
 * Maps a look index to a style sheet built from one of five fixed colour sets, and stores that
 * index in an INI file. names, styleSheet and read all treat the table order as the index. Every
 * out-of-range or unreadable index falls back to the first look.
 */
#include "themes.h"

#include <QSettings>

namespace cy::themes {

namespace {

// Colours are CSS hex strings placed directly into the style sheet; the name is UTF-8 display
// text.
struct Palette
{
    const char *name;
    const char *window;
    const char *panel;
    const char *button;
    const char *buttonText;
    const char *accent;
};

// The table's order is the stored index, and its size is fixed by Count.
const Palette kThemes[Count] = {
    {"青翠", "#eef6f0", "#dcefe3", "#f7fbf8", "#1f4f3d", "#2e7d5b"},
    {"海蓝", "#eef3fa", "#dbe6f5", "#f8fafd", "#1d3c6e", "#2f6db5"},
    {"暖橙", "#fbf3ea", "#f5e2cc", "#fffaf4", "#6b3a12", "#d9822b"},
    {"素雅", "#f2f2f2", "#e2e2e2", "#fafafa", "#333333", "#6d6d6d"},
    {"夜色", "#2b2f36", "#363b44", "#444a55", "#e8e8e8", "#5fa8d3"},
};

} // namespace

QStringList names()
{
    QStringList out;
    for (const Palette &p : kThemes)
        out << QString::fromUtf8(p.name);
    return out;
}

QString styleSheet(int index)
{
    // Any index outside 0..Count-1 gives the first look.
    const Palette &p = kThemes[(index >= 0 && index < Count) ? index : 0];
    // Placeholders: %1 window, %2 panel, %3 button, %4 button text, %5 accent. Panel styling
    // applies only to frames whose "panel" property is true.
    return QStringLiteral(
               "QMainWindow, QDialog { background: %1; }"
               "QFrame[panel=\"true\"] { background: %2; border: 1px solid %5; border-radius: 4px; }"
               "QLabel { color: %4; }"
               "QPushButton { background: %3; color: %4; border: 1px solid %5; border-radius: 3px; padding: 3px 8px; }"
               "QPushButton:hover { border: 2px solid %5; }"
               "QPushButton:pressed { background: %2; }"
               "QPushButton:disabled { color: #9a9a9a; border-color: #c0c0c0; }"
               "QTabBar::tab { background: %2; color: %4; padding: 5px 14px; border: 1px solid %5; }"
               "QTabBar::tab:selected { background: %5; color: white; }")
        .arg(QString::fromLatin1(p.window), QString::fromLatin1(p.panel), QString::fromLatin1(p.button),
             QString::fromLatin1(p.buttonText), QString::fromLatin1(p.accent));
}

int read(const QString &iniFile)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    // A missing or malformed file gives the first look.
    if (ini.status() != QSettings::NoError)
        return 0;
    bool ok = false;
    const int v = ini.value(QStringLiteral("jmsz/jm")).toInt(&ok);
    // A value that is not a number, or is out of range, also gives the first look.
    return ok && v >= 0 && v < Count ? v : 0;
}

bool write(const QString &iniFile, int index)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    // The index is stored as given; read maps an out-of-range stored value back to 0.
    ini.setValue(QStringLiteral("jmsz/jm"), index);
    // sync writes the file now, so status reports a failed write before returning.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace cy::themes
