#pragma once

// The right codes of the rights editor, grouped as on its screen, and the one extra code for
// settling a bill free of charge that only other means grant.

#include <QList>
#include <QString>

namespace cy::rights {

struct Right
{
    const char *code;
    const char *caption; // as the editor shows it (UTF-8)
    const char *group;
};

// The 31 codes, in the editor's order.
const QList<Right> &all();
QStringList codes();
inline constexpr const char *FreeOfCharge = "jzmd";

} // namespace cy::rights
