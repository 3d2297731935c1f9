#pragma once

// Pieces the back office's entry windows share: fields of whole numbers, Enter moving on to the
// next field, and saving with a refusal shown and its field focused.

#include "office/tablesetupservice.h"

#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace cy {

class Messages;

namespace formfields {

// A field that takes whole numbers from 0 to 999 999 only, starting at 0.
QLineEdit *wholeNumber(const QString &name, QWidget *parent);
// What the field holds; nullopt when it is empty.
std::optional<qint64> wholeValue(const QLineEdit *field);
// Enter in `from` moves the focus to `to`.
void enterMoves(QLineEdit *from, QWidget *to);

// Runs a save. A refusal is shown and the focus goes to the widget its field names (none when
// focusOf gives nullptr); a database failure is shown as such. True when the save went through.
bool save(Messages &messages, const std::function<void()> &operation,
          const std::function<QWidget *(SetupError::Field)> &focusOf);

// Runs an operation of a settings page. A refusal naming a field (FieldError) is shown and the
// focus goes to the child of `form` with that object name; any other failure is shown as such.
// True when the operation went through.
bool runFocusing(Messages &messages, QWidget *form, const std::function<void()> &operation);

// A row of tool buttons (text, object name) under a page's entry group, left-aligned.
QHBoxLayout *toolRow(QWidget *parent, const QList<std::pair<const char *, const char *>> &buttons);

} // namespace formfields
} // namespace cy
