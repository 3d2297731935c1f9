#include "colours.h"

#include <QHash>

namespace cy {

QColor colourFromName(const QString &nameIn)
{
    const QString name = nameIn.trimmed();
    if (name.isEmpty())
        return QColor();
    if (name.startsWith(QLatin1Char('$'))) {
        bool ok = false;
        const uint v = name.mid(1).toUInt(&ok, 16);
        if (!ok)
            return QColor();
        return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
    }
    if (name.startsWith(QLatin1Char('#')))
        return QColor(name);
    static const QHash<QString, QColor> named = {
        {QStringLiteral("clblack"), QColor(0, 0, 0)},         {QStringLiteral("clmaroon"), QColor(128, 0, 0)},
        {QStringLiteral("clgreen"), QColor(0, 128, 0)},       {QStringLiteral("clolive"), QColor(128, 128, 0)},
        {QStringLiteral("clnavy"), QColor(0, 0, 128)},        {QStringLiteral("clpurple"), QColor(128, 0, 128)},
        {QStringLiteral("clteal"), QColor(0, 128, 128)},      {QStringLiteral("clgray"), QColor(128, 128, 128)},
        {QStringLiteral("clsilver"), QColor(192, 192, 192)},  {QStringLiteral("clred"), QColor(255, 0, 0)},
        {QStringLiteral("cllime"), QColor(0, 255, 0)},        {QStringLiteral("clyellow"), QColor(255, 255, 0)},
        {QStringLiteral("clblue"), QColor(0, 0, 255)},        {QStringLiteral("clfuchsia"), QColor(255, 0, 255)},
        {QStringLiteral("claqua"), QColor(0, 255, 255)},      {QStringLiteral("clwhite"), QColor(255, 255, 255)},
        {QStringLiteral("clmoneygreen"), QColor(192, 220, 192)}, {QStringLiteral("clskyblue"), QColor(166, 202, 240)},
        {QStringLiteral("clcream"), QColor(255, 251, 240)},   {QStringLiteral("clmedgray"), QColor(160, 160, 164)},
    };
    return named.value(name.toLower(), QColor());
}

} // namespace cy
