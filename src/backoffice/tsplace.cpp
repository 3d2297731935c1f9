/*
 * Shows the splash window: a fixed 380 × 220 borderless widget centred on the primary screen,
 * painted with its logo or the window colour.
 */
#include "tsplace.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace cy {

Tsplace::Tsplace(const QString &picture, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(picture)
{
    setObjectName(QStringLiteral("Tsplace"));
    setFixedSize(380, 220);
    // Without a primary screen the window stays where it was placed.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void Tsplace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_picture.isNull())
        p.fillRect(rect(), palette().window());
    else
        p.drawPixmap(rect(), m_picture);
}

} // namespace cy
