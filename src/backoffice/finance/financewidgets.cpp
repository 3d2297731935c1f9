/*
 * Builds the finance pages' shared widgets: pick-only combo lists, handler lists whose item data
 * is each operator's number, named amount fields, and focus chains driven by Enter. setHandlers
 * stores the numbers and handlerNumber reads the chosen one back, so the two must agree on that
 * item data.
 */
#include "financewidgets.h"

#include "backoffice/formfields.h"
#include "widgets/amountedit.h"

#include <QComboBox>
#include <QLineEdit>

namespace cy::financewidgets {

QComboBox *pickList(const char *name, const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);
    c->addItems(items);
    // Adding items to an empty list selects the first one; resetting to -1 leaves nothing chosen
    // until the user picks.
    c->setCurrentIndex(-1);
    c->setMinimumWidth(160);
    return c;
}

QComboBox *handlerList(const char *name, const QList<Handler> &handlers, QWidget *parent)
{
    QComboBox *c = pickList(name, {}, parent);
    setHandlers(c, handlers);
    return c;
}

void setHandlers(QComboBox *list, const QList<Handler> &handlers)
{
    // The chosen handler is kept by number across the refill; if that number is no longer among
    // the handlers, findData gives -1 and nothing is chosen.
    const QString kept = handlerNumber(list);
    list->clear();
    for (const Handler &h : handlers)
        list->addItem(h.name, h.number);
    list->setCurrentIndex(kept.isEmpty() ? -1 : list->findData(kept));
}

QString handlerNumber(const QComboBox *list)
{
    return list->currentIndex() < 0 ? QString() : list->currentData().toString();
}

AmountEdit *amountField(const char *name, QWidget *parent)
{
    auto *e = new AmountEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

void enterOrder(const QList<QWidget *> &fields)
{
    // Each field passes focus to the next one, so {a, b, c} links a to b and b to c; the last
    // field gets no link.
    for (qsizetype i = 0; i + 1 < fields.size(); ++i) {
        QWidget *from = fields.at(i);
        QWidget *to = fields.at(i + 1);
        if (auto *amount = qobject_cast<AmountEdit *>(from))
            amount->setNext(to);
        else if (auto *list = qobject_cast<QComboBox *>(from))
            QObject::connect(list, &QComboBox::activated, to, [to] { to->setFocus(); });
        else
            formfields::enterMoves(from, to);
    }
}

} // namespace cy::financewidgets
