#pragma once

// Small pieces the member window's pages build themselves from: buttons, fields and pick lists
// named after what they hold, a read-only grid, and the sums and keyword filter of the record
// grids.

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace cy::memberui {

QPushButton *button(const QString &text, const QString &name, QWidget *parent);
QLineEdit *edit(const QString &name, QWidget *parent, bool readOnly = false);
QComboBox *pickList(const QString &name, const QStringList &items, QWidget *parent);
// A field of an amount (or of points): digits and one "." with at most two decimals.
QLineEdit *amountField(const QString &name, QWidget *parent);
QTableView *grid(QWidget *parent, const QString &name, QAbstractItemModel *model, const QList<int> &widths);

// The widths of the member grid's columns (the member page's grid and the points page's).
const QList<int> &memberGridWidths();

// The sum of a column of texts, "0.00".
QString sumOf(const QList<QStringList> &rows, int column);
// The rows that hold the keyword.
QList<QStringList> keep(const QList<QStringList> &rows, const QString &keyword);

} // namespace cy::memberui
