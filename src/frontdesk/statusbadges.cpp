/*
 * Gives each table state a word, a one-character glyph and a colour, and draws from them a 32×32
 * round badge with the glyph in white. Each state's icon is drawn once and kept in a
 * function-local cache, so later calls return the cached icon. Unknown, and any value the switch
 * does not list, falls back to an empty word, "?" and grey.
 */
#include "statusbadges.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace cy::badges {

namespace {

struct Look
{
    const char *word;
    const char *glyph;
    QColor colour;
};

Look look(TableState state)
{
    switch (state) {
    case TableState::Idle: return {"空台", "空", QColor(0x3a, 0x9a, 0x5b)};
    case TableState::Reserved: return {"预订", "预", QColor(0x2f, 0x6d, 0xb5)};
    case TableState::Occupied: return {"占用", "占", QColor(0xe0, 0x8a, 0x1e)};
    case TableState::Ordering: return {"上台", "上", QColor(0xd0, 0x33, 0x33)};
    case TableState::Settled: return {"未清", "清", QColor(0x80, 0x50, 0xa8)};
    case TableState::Unknown: break;
    }
    // Reached by Unknown and by any value outside the listed cases.
    return {"", "?", QColor(0x90, 0x90, 0x90)};
}

} // namespace

QString word(TableState state)
{
    return QString::fromUtf8(look(state).word);
}

QIcon icon(TableState state)
{
    // The cache is keyed by state and lives for the rest of the program.
    static QHash<TableState, QIcon> cache;
    auto it = cache.find(state);
    if (it != cache.end())
        return *it;
    const Look l = look(state);
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(l.colour.darker(130), 1.5));
        p.setBrush(l.colour);
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        QFont f(QStringLiteral("Noto Sans CJK SC"));
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 32, 31), Qt::AlignCenter, QString::fromUtf8(l.glyph));
    }
    QIcon icon(pm);
    cache.insert(state, icon);
    return icon;
}

} // namespace cy::badges
