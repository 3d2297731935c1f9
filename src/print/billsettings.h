#pragma once

// The bill's settings file, text/dyj.ini: the header and footer lines a bill prints and the
// paper it prints on.

#include <QString>

namespace cy {

// The bill's header and footer lines and paper, from text/dyj.ini, section "dyj".
struct BillSettings
{
    QString header;  // "bt"
    QString footer1; // "zj_1"
    QString footer2; // "zj_2"
    QString paper;   // "cc": "58", "80" or "pos"; anything but 58 and 80 prints nothing

    static BillSettings read(const QString &iniFile);
    // False when the file could not be written.
    bool write(const QString &iniFile) const;
    bool prints() const { return paper == QLatin1String("58") || paper == QLatin1String("80"); }
};

} // namespace cy
