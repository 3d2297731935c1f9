/*
 * Builds the system-functions dialog from FrontDesk::systemFunctions(), one button per entry,
 * three to a row (the fifth entry, at = 4, lands in row 1, column 1). Each button re-emits its
 * entry's command through the command signal. One static QPointer tracks the open window: showAt
 * reuses it and current reports it, and it turns null once the window deletes itself on close.
 */
#include "tformxtgn.h"

#include "mapparts.h"

#include <QGridLayout>
#include <QPointer>
#include <QPushButton>

namespace cy {

namespace {

QPointer<TFormxtgn> &openWindow()
{
    static QPointer<TFormxtgn> window;
    return window;
}

} // namespace

TFormxtgn::TFormxtgn(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("系统功能"));
    setObjectName(QStringLiteral("TFormxtgn"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(8);
    int at = 0;
    for (const FrontDesk::Entry &e : FrontDesk::systemFunctions()) {
        QPushButton *b = parts::button(QString::fromUtf8(e.text), QLatin1String(e.name), this, QSize(96, 44));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, c = e.command] { emit command(c); });
        grid->addWidget(b, at / 3, at % 3);
        ++at;
    }
}

TFormxtgn *TFormxtgn::showAt(QWidget *parent, int x, const QRect &screen)
{
    QPointer<TFormxtgn> &window = openWindow();
    if (!window) {
        window = new TFormxtgn(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setModal(false);
    }
    window->show();
    window->adjustSize();
    // adjustSize runs after show, so frameGeometry holds the final height here; on a screen whose
    // bottom() is 767 and a frame 400 high, y = 768 - 30 - 400 = 338.
    window->move(x, screen.bottom() + 1 - 30 - window->frameGeometry().height());
    window->raise();
    window->activateWindow();
    return window;
}

TFormxtgn *TFormxtgn::current()
{
    return openWindow();
}

} // namespace cy
