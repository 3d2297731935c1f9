/*
 * Implements the shared form helpers: an event filter that turns Enter into a focus move, line
 * fields for whole numbers, a value reader and writer that test the widget's kind in a fixed
 * order, and builders that turn Tool entries into rows and columns of buttons. The filter is
 * parented to the field it watches, so it lives and dies with that field. The buttons are parented
 * to the given parent, and their clicks are connected with that parent as context, so an action
 * stops running once the parent is destroyed.
 */
#include "formfields.h"

#include "widgets/optionaldateedit.h"

#include "core/decimal.h"
#include "office/tablesetupservice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy::formfields {

namespace {

// Moves the focus on Enter whatever the field holds: a field of numbers left empty gives no
// returnPressed, yet Enter still leaves it.
class EnterMover : public QObject
{
public:
    // Parented to `from`, so no caller keeps or deletes it; it is destroyed with that field.
    EnterMover(QWidget *from, QWidget *to) : QObject(from), m_to(to) { from->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses are looked at. Both the main Return and the keypad Enter move on, and
        // returning true consumes the event, so the field's own key handling never sees that
        // Enter.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_to->setFocus();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_to;
};

} // namespace

QLineEdit *wholeNumber(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(QStringLiteral("0"), parent);
    field->setObjectName(name);
    // The validator allows 0 to kMaxWhole and the length cap stops typing after six characters; an
    // empty text still counts as Intermediate for QIntValidator, so the field can be left empty.
    field->setValidator(new QIntValidator(0, int(TableSetupService::kMaxWhole), field));
    field->setMaxLength(6);
    field->setAlignment(Qt::AlignRight);
    return field;
}

std::optional<qint64> wholeValue(const QLineEdit *field)
{
    bool ok = false;
    // toLongLong fails on empty or non-numeric text, which gives nullopt; the spaces are trimmed
    // first, so " 12 " reads as 12.
    const qint64 v = field->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

void enterMoves(QWidget *from, QWidget *to)
{
    // The bare new does not leak: the mover's parent is `from`.
    new EnterMover(from, to);
}

QVariant value(const QWidget *field)
{
    // The kinds are tried in this order and the first match wins; a widget of none of these kinds
    // gives an invalid QVariant.
    if (auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (auto *list = qobject_cast<const QComboBox *>(field))
        return list->currentText();
    if (auto *tick = qobject_cast<const QCheckBox *>(field))
        return tick->isChecked();
    if (auto *date = qobject_cast<const OptionalDateEdit *>(field))
        return date->value();
    // cleanText drops the spin box's prefix and suffix; text that does not parse becomes a zero
    // Decimal.
    if (auto *number = qobject_cast<const QDoubleSpinBox *>(field))
        return QVariant::fromValue(Decimal::parseOrZero(number->cleanText()));
    return QVariant();
}

void setValue(QWidget *field, const QVariant &value)
{
    // A Decimal goes through its toString(2); every other value goes through QVariant::toString,
    // and the branches below reuse this one text.
    const QString text = value.metaType() == QMetaType::fromType<Decimal>() ? value.value<Decimal>().toString(2)
                                                                           : value.toString();
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->setText(text);
    else if (auto *list = qobject_cast<QComboBox *>(field); list && list->isEditable())
        list->setCurrentText(text);
    else if (list)
        list->setCurrentIndex(list->findText(text));
    else if (auto *tick = qobject_cast<QCheckBox *>(field))
        tick->setChecked(value.toBool());
    else if (auto *date = qobject_cast<OptionalDateEdit *>(field))
        date->setValue(value.toDate());
    else if (auto *number = qobject_cast<QDoubleSpinBox *>(field))
        number->setValue(text.toDouble());
}

void addTools(QBoxLayout *into, QWidget *parent, const QList<Tool> &tools, QSize minimum)
{
    for (const Tool &t : tools) {
        auto *b = new QPushButton(QString::fromUtf8(t.text), parent);
        b->setObjectName(QString::fromLatin1(t.name));
        // Auto-default off keeps Enter in a dialog from pressing whichever button has focus.
        b->setAutoDefault(false);
        b->setMinimumSize(minimum);
        QObject::connect(b, &QPushButton::clicked, parent, t.action);
        into->addWidget(b);
    }
}

QFrame *pageColumn(QWidget *parent, const QList<Tool> &pages)
{
    auto *column = new QFrame(parent);
    column->setObjectName(QStringLiteral("pageButtons"));
    column->setProperty("panel", true);
    auto *layout = new QVBoxLayout(column);
    addTools(layout, column, pages, QSize(120, 44));
    // Only the direct child buttons, which are the page buttons just added, turn bold.
    for (auto *b : column->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    // The trailing stretch keeps the buttons at the top of the column.
    layout->addStretch();
    return column;
}

QHBoxLayout *toolRow(QWidget *parent, const QList<Tool> &tools)
{
    auto *row = new QHBoxLayout;
    addTools(row, parent, tools, QSize(80, 30));
    // The trailing stretch keeps the buttons packed to the left.
    row->addStretch();
    return row;
}

} // namespace cy::formfields
