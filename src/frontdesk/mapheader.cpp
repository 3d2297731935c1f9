/*
 * Builds the map's header row and its status-bar clock. The constructor lays out the title
 * picture, a stretch, then one button per header entry from the front desk, and each click is
 * re-emitted as the command signal with that entry's command. addClock puts a label into a status
 * bar, and a one-second timer keeps it showing the clock's time.
 */
#include "mapheader.h"

#include "mapparts.h"

#include "core/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace cy {

MapHeader::MapHeader(const QString &titlePicture, QWidget *parent) : QWidget(parent)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("title"));
    title->setPixmap(QPixmap(titlePicture)); // a missing picture leaves the title empty
    h->addWidget(title);
    h->addStretch();
    for (const FrontDesk::Entry &e : FrontDesk::headerButtons()) {
        QPushButton *b = parts::button(QString::fromUtf8(e.text), QLatin1String(e.name), this, QSize(76, 40));
        h->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, c = e.command] { emit command(c); });
    }
}

void MapHeader::addClock(QStatusBar *bar, const Clock &clock)
{
    auto *label = new QLabel(bar);
    label->setObjectName(QStringLiteral("clock"));
    bar->addPermanentWidget(label);
    // The lambda holds the clock by reference, so the clock must outlive the label and its timer.
    const auto tick = [label, &clock] { label->setText(clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))); };
    // The timer is a child of the label, so it is deleted with the label and never ticks into a
    // deleted label.
    auto *timer = new QTimer(label);
    connect(timer, &QTimer::timeout, label, tick);
    timer->start(1000);
    // Called once straight away, so the label is not blank during the first second.
    tick();
}

} // namespace cy
