#pragma once

// Pieces the finance pages and dialogs share: pick-only lists (of accounts, of handlers by name
// keeping each one's operator number), amount fields, and Enter moving on through a dialog.

#include "office/financefields.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QWidget;

namespace cy {

class AmountEdit;

namespace financewidgets {

// A list that cannot be typed into, nothing chosen.
QComboBox *pickList(const char *name, const QStringList &items, QWidget *parent);
// The operators by name; each entry keeps the operator's number.
QComboBox *handlerList(const char *name, const QList<Handler> &handlers, QWidget *parent);
void setHandlers(QComboBox *list, const QList<Handler> &handlers);
// The number of the handler chosen; empty when none is.
QString handlerNumber(const QComboBox *list);
AmountEdit *amountField(const char *name, QWidget *parent);
// Enter, or a choice in a list, moves the focus through the fields in this order.
void enterOrder(const QList<QWidget *> &fields);

} // namespace financewidgets
} // namespace cy
