/*
 * Builds the right-hand button grid. The operation entries fill two columns row by row, an empty
 * spacer row follows, and then come the side entries, the two quantity buttons and the two scroll
 * buttons. Buttons that carry a command are kept in m_buttons under that command, so enableAs can
 * switch them and button() can find them; their clicks emit command. The scroll buttons emit
 * scroll instead. A right-click on the panel opens a menu with one numbered item per theme, which
 * emits themeChosen with the theme's index.
 */
#include "operationbuttons.h"

#include "mapparts.h"

#include "widgets/themes.h"

#include <QGridLayout>
#include <QMenu>
#include <QPushButton>

namespace cy {

OperationButtons::OperationButtons(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("operations"));
    setProperty("panel", true);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(4);
    // The cell number maps to row at / 2 and column at % 2; for example at 5 is row 2, column 1.
    int at = 0; // the next free cell, counted row by row over the two columns
    const auto add = [&](const QString &text, const QString &name, Command c) {
        QPushButton *b = parts::button(text, name, this, QSize(76, 38));
        grid->addWidget(b, at / 2, at % 2);
        ++at;
        // Entries with Command::None, such as the scroll buttons, stay out of m_buttons, so
        // enableAs never disables them.
        if (c != Command::None) {
            m_buttons.insert(c, b);
            connect(b, &QPushButton::clicked, this, [this, c] { emit command(c); });
        }
        return b;
    };
    for (const FrontDesk::Entry &e : FrontDesk::operationButtons())
        add(QString::fromUtf8(e.text), QLatin1String(e.name), e.command);
    // Rounds at up to an even number so the side buttons start in the left column. For example, 7
    // operations give at 8, the spacer is row 4, and the side buttons begin at cell 10, which is
    // row 5.
    at += at % 2;
    grid->setRowMinimumHeight(at / 2, 10);
    at += 2;
    for (const FrontDesk::Entry &e : FrontDesk::sideButtons())
        add(QString::fromUtf8(e.text), QLatin1String(e.name), e.command);
    add(QStringLiteral("▲"), QStringLiteral("raise"), Command::RaiseQuantity)->setToolTip(QStringLiteral("数量加一"));
    add(QStringLiteral("▼"), QStringLiteral("lower"), Command::LowerQuantity)->setToolTip(QStringLiteral("数量减一"));
    for (int direction : {-1, 1}) {
        QPushButton *b = add(direction < 0 ? QStringLiteral("⇑") : QStringLiteral("⇓"),
                             direction < 0 ? QStringLiteral("scrollUp") : QStringLiteral("scrollDown"), Command::None);
        b->setToolTip(direction < 0 ? QStringLiteral("向上翻页") : QStringLiteral("向下翻页"));
        connect(b, &QPushButton::clicked, this, [this, direction] { emit scroll(direction); });
    }
    // (at + 1) / 2 is the first row holding no button, whether the last row is full or half full;
    // stretching it keeps the buttons packed at the top.
    grid->setRowStretch((at + 1) / 2, 1);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &where) {
        QMenu menu(this);
        parts::touchSized(&menu);
        for (int i = 0; i < themes::Count; ++i)
            menu.addAction(QString::number(i + 1), this, [this, i] { emit themeChosen(i); });
        menu.exec(mapToGlobal(where));
    });
}

void OperationButtons::enableAs(const FrontDesk &desk)
{
    // Only buttons registered with a command are switched.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setEnabled(desk.enabled(it.key()));
}

} // namespace cy
