/*
 * Helpers for the map's parts. Three of them create a named child widget of the given parent,
 * which owns it. Panels carry the dynamic property "panel" for style sheets to select. touchSized
 * only restyles a menu's items.
 */
#include "mapparts.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace cy::parts {

QFrame *panel(QWidget *parent, const QString &name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setProperty("panel", true);
    return f;
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent, QSize minimum)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumSize(minimum);
    return b;
}

QLabel *value(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

void touchSized(QMenu *menu)
{
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 28px; padding: 6px 28px 6px 20px; }"));
}

} // namespace cy::parts
