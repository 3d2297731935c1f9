/*
 * Reads and writes BillSettings in section dyj of an INI file through QSettings.
 */
#include "billsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace cy {

namespace {

const QString kSection = QStringLiteral("dyj");

} // namespace

BillSettings BillSettings::read(const QString &iniFile)
{
    // A missing file or key reads as empty; an empty paper prints nothing.
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.beginGroup(kSection);
    BillSettings s;
    s.header = ini.value(QStringLiteral("bt")).toString();
    s.footer1 = ini.value(QStringLiteral("zj_1")).toString();
    s.footer2 = ini.value(QStringLiteral("zj_2")).toString();
    // Paper and drawer are trimmed, so a padded value still matches 58, 80 or 1; the header and
    // footer lines keep their spacing.
    s.paper = ini.value(QStringLiteral("cc")).toString().trimmed();
    s.drawer = ini.value(QStringLiteral("qx")).toString().trimmed();
    return s;
}

bool BillSettings::write(const QString &iniFile) const
{
    // The file's directory is created first; if that fails, nothing is written.
    if (!QDir().mkpath(QFileInfo(iniFile).absolutePath()))
        return false;
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.beginGroup(kSection);
    ini.setValue(QStringLiteral("bt"), header);
    ini.setValue(QStringLiteral("zj_1"), footer1);
    ini.setValue(QStringLiteral("zj_2"), footer2);
    ini.setValue(QStringLiteral("cc"), paper);
    // An empty drawer removes the key, so a later read gives empty again, the never-chosen state.
    if (drawer.isEmpty())
        ini.remove(QStringLiteral("qx"));
    else
        ini.setValue(QStringLiteral("qx"), drawer);
    ini.endGroup();
    // sync writes the file now, so that status can report whether writing succeeded.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace cy
