/*
 * Paints the house view's pictures with QPainter on first use and keeps them in function-local
 * statics, so each is drawn once per process. forState matches a TableState to one of five colours
 * by its position in kTableStates. forStatus first turns a trimmed stored code into a state, and
 * treeImage picks one of two 16-pixel pictures for the joined-tables tree.
 */
#include "tableicons.h"

#include <QPainter>
#include <iterator>
#include <QPixmap>

namespace cy::tableicons {

namespace {

// In the order of kTableStates.
const QColor kColours[] = {
    QColor(0x3a, 0x9a, 0x5b), // 空台
    QColor(0x2f, 0x6d, 0xb5), // 预订
    QColor(0xe0, 0x8a, 0x1e), // 占用
    QColor(0xd0, 0x33, 0x33), // 上台
    QColor(0x80, 0x50, 0xa8), // 未清
};

// A round table with four chairs, drawn once at 64 pixels; the views scale it down.
QIcon draw(const QColor &colour)
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is a darker shade and the chairs a lighter shade of the colour that later fills
    // the tabletop.
    p.setPen(QPen(colour.darker(140), 2));
    p.setBrush(colour.lighter(130));
    // Four chairs, one centred on each side: top and bottom are 16 by 10, left and right are 10 by
    // 16.
    for (const QRectF &chair : {QRectF(24, 2, 16, 10), QRectF(24, 52, 16, 10), QRectF(2, 24, 10, 16), QRectF(52, 24, 10, 16)})
        p.drawRoundedRect(chair, 3, 3);
    p.setBrush(colour);
    // The tabletop is a 40-pixel circle centred in the 64-pixel picture.
    p.drawEllipse(QRectF(12, 12, 40, 40));
    // A translucent white ring inside the tabletop.
    p.setPen(QPen(QColor(255, 255, 255, 170), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(20, 20, 24, 24));
    return QIcon(pm);
}

} // namespace

QIcon forState(TableState state)
{
    // These are built on the first call; icons[i] uses kColours[i], so kColours must keep the
    // order and length of kTableStates.
    static const QIcon icons[] = {draw(kColours[0]), draw(kColours[1]), draw(kColours[2]), draw(kColours[3]),
                                  draw(kColours[4])};
    // A state not found in kTableStates gets a null icon.
    for (std::size_t i = 0; i < std::size(kTableStates); ++i)
        if (kTableStates[i] == state)
            return icons[i];
    return QIcon();
}

QIcon forStatus(const QString &status)
{
    return forState(tableState(status.trimmed()));
}

QIcon treeImage(int index)
{
    static const QIcon group = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x1f, 0x5e, 0x4a), 1.2));
        p.setBrush(QColor(0x9f, 0xd4, 0xb8));
        p.drawRoundedRect(QRectF(1, 4, 9, 9), 2, 2);
        p.drawRoundedRect(QRectF(6, 2, 9, 9), 2, 2);
        return QIcon(pm);
    }();
    static const QIcon single = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x1f, 0x5e, 0x4a), 1.2));
        p.setBrush(QColor(0xe8, 0xf6, 0xec));
        p.drawEllipse(QRectF(3, 3, 10, 10));
        return QIcon(pm);
    }();
    // Any index other than 0 gives the single-table picture.
    return index == 0 ? group : single;
}

} // namespace cy::tableicons
