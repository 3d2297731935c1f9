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
    // "qx": "1" opens the cash drawer after a settlement with cash, "0" does not; empty (never
    // chosen) opens it where the bill printer is a network printer.
    QString drawer;

    static BillSettings read(const QString &iniFile);
    // False when the file could not be written.
    bool write(const QString &iniFile) const;
    // The drawer switch, with `byDefault` standing for a choice never made.
    bool opensDrawer(bool byDefault) const { return drawer.isEmpty() ? byDefault : drawer == QLatin1String("1"); }
    bool prints() const { return paper == QLatin1String("58") || paper == QLatin1String("80"); }
};

} // namespace cy
