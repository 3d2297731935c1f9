/*
 * Builds the member window's widgets with their object names and shared defaults, and computes
 * footer sums and keyword filtering over rows of text. Each builder gives the new widget the
 * parent passed in, so Qt's parent ownership disposes of it.
 */
#include "memberparts.h"

#include "widgets/amountedit.h"

#include "core/decimal.h"
#include "sales/memberservice.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace cy::memberui {

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Not auto-default, so pressing Enter in a field of a dialog does not also press this button.
    b->setAutoDefault(false);
    b->setMinimumWidth(72);
    return b;
}

QLineEdit *edit(const QString &name, QWidget *parent, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

QComboBox *pickList(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    // Index -1 leaves the list with nothing chosen instead of showing its first item.
    c->setCurrentIndex(-1);
    return c;
}

QLineEdit *amountField(const QString &name, QWidget *parent)
{
    auto *e = new AmountEdit(parent);
    e->setObjectName(name);
    return e;
}

QTableView *grid(QWidget *parent, const QString &name, QAbstractItemModel *model, const QList<int> &widths)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
    // Widths are applied to the first columns in order; any column past the end of the list keeps
    // the view's default width.
    for (int c = 0; c < widths.size(); ++c)
        view->setColumnWidth(c, widths[c]);
    return view;
}

const QList<int> &memberGridWidths()
{
    static const QList<int> widths{80, 70, 64, 40, 84, 96, 70, 64, 84, 64, 70, 60, 70, 90, 84};
    return widths;
}

QString sumOf(const QList<QStringList> &rows, int column)
{
    // Rows holding "12.5" and "3" in the column sum to "15.50", because the total is always
    // written with two places.
    Decimal sum;
    for (const QStringList &r : rows)
        sum += Decimal::parseOrZero(r.value(column));
    return sum.toString(2);
}

QList<QStringList> keep(const QList<QStringList> &rows, const QString &keyword)
{
    QList<QStringList> out;
    for (const QStringList &r : rows)
        if (MemberService::matches(r, keyword))
            out.append(r);
    return out;
}

} // namespace cy::memberui
