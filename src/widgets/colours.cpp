/*
 * Converts between colours and the text stored for them, using one table of classic names and RGB
 * values for the name list, the name lookup and the colour-to-name search. Text starting with $ is
 * read as a hexadecimal number with red in the lowest byte. Text starting with # is left to
 * QColor, and anything else is looked up by name regardless of case.
 */
#include "colours.h"

#include <QHash>
#include <QList>

namespace cy {

namespace {

const QList<std::pair<const char *, QColor>> &classicColours()
{
    static const QList<std::pair<const char *, QColor>> colours = {
        {"clBlack", QColor(0, 0, 0)},           {"clMaroon", QColor(128, 0, 0)},      {"clGreen", QColor(0, 128, 0)},
        {"clOlive", QColor(128, 128, 0)},       {"clNavy", QColor(0, 0, 128)},        {"clPurple", QColor(128, 0, 128)},
        {"clTeal", QColor(0, 128, 128)},        {"clGray", QColor(128, 128, 128)},    {"clSilver", QColor(192, 192, 192)},
        {"clRed", QColor(255, 0, 0)},           {"clLime", QColor(0, 255, 0)},        {"clYellow", QColor(255, 255, 0)},
        {"clBlue", QColor(0, 0, 255)},          {"clFuchsia", QColor(255, 0, 255)},   {"clAqua", QColor(0, 255, 255)},
        {"clWhite", QColor(255, 255, 255)},     {"clMoneyGreen", QColor(192, 220, 192)},
        {"clSkyBlue", QColor(166, 202, 240)},   {"clCream", QColor(255, 251, 240)},   {"clMedGray", QColor(160, 160, 164)},
    };
    return colours;
}

} // namespace

QStringList colourNames()
{
    QStringList out;
    for (const auto &[n, c] : classicColours())
        out << QString::fromLatin1(n);
    return out;
}

QString colourToName(const QColor &colour)
{
    if (!colour.isValid())
        return QString();
    for (const auto &[n, c] : classicColours())
        if (c.rgb() == colour.rgb())
            return QString::fromLatin1(n);
    // Example: QColor(255, 128, 0) matches no entry and becomes $000080FF.
    return QStringLiteral("$00%1%2%3")
        .arg(colour.blue(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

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
        // Bits above the lowest three bytes are dropped; text that is not hexadecimal, or that
        // overflows 32 bits, fails ok above.
        return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
    }
    if (name.startsWith(QLatin1Char('#')))
        return QColor(name);
    static const QHash<QString, QColor> named = [] {
        QHash<QString, QColor> h;
        for (const auto &[n, c] : classicColours())
            h.insert(QString::fromLatin1(n).toLower(), c);
        return h;
    }();
    return named.value(name.toLower(), QColor());
}

} // namespace cy
