#pragma once

// Pieces the back office's entry windows share: fields of whole numbers, Enter moving on to the
// next field, a field's value read and written whatever kind of widget it is, and rows of tool
// buttons.

#include <QList>
#include <QSize>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QLineEdit;

namespace cy {

namespace formfields {

// A widget of a form under its object name, the name the services' refusals and the tests use;
// `arguments` come before the parent (a check box's text).
template<typename W, typename... A>
W *named(const char *name, QWidget *parent, A &&...arguments)
{
    auto *w = new W(std::forward<A>(arguments)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A field that takes whole numbers from 0 to 999 999 only, starting at 0.
QLineEdit *wholeNumber(const QString &name, QWidget *parent);
// What the field holds; nullopt when it is empty.
std::optional<qint64> wholeValue(const QLineEdit *field);
// Enter in `from` moves the focus to `to`, whatever `from` holds.
void enterMoves(QWidget *from, QWidget *to);

// What a field holds: the text of a line or a list, the tick of a check box, the date of a date
// field (invalid when an optional one is empty), the amount of a number field as a Decimal.
QVariant value(const QWidget *field);
// Shows a value in a field; a list that cannot be typed into chooses the entry of that text, or
// none.
void setValue(QWidget *field, const QVariant &value);

// A tool button: its text, its object name and what a click does.
struct Tool
{
    const char *text;
    const char *name;
    std::function<void()> action;
};
// The buttons added to `into` in order, each at least `minimum` in size.
void addTools(QBoxLayout *into, QWidget *parent, const QList<Tool> &tools, QSize minimum);
// The column of bold page buttons a frame window shows on its left (object name "pageButtons"),
// one button per tool, top-aligned.
QFrame *pageColumn(QWidget *parent, const QList<Tool> &pages);
// A row of tool buttons under a page's entry group, left-aligned.
QHBoxLayout *toolRow(QWidget *parent, const QList<Tool> &tools);

} // namespace formfields
} // namespace cy
