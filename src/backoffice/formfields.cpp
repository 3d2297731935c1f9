#include "formfields.h"

#include "widgets/messages.h"

#include "office/fielderror.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace cy::formfields {

namespace {

// Moves the focus on Enter whatever the field holds: a field of numbers left empty gives no
// returnPressed, yet Enter still leaves it.
class EnterMover : public QObject
{
public:
    EnterMover(QLineEdit *from, QWidget *to) : QObject(from), m_to(to) { from->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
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
    field->setValidator(new QIntValidator(0, int(TableSetupService::kMaxWhole), field));
    field->setMaxLength(6);
    field->setAlignment(Qt::AlignRight);
    return field;
}

std::optional<qint64> wholeValue(const QLineEdit *field)
{
    bool ok = false;
    const qint64 v = field->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

void enterMoves(QLineEdit *from, QWidget *to)
{
    new EnterMover(from, to);
}

bool save(Messages &messages, const std::function<void()> &operation,
          const std::function<QWidget *(SetupError::Field)> &focusOf)
{
    try {
        operation();
        return true;
    } catch (const SetupError &e) {
        messages.info(e.text());
        if (QWidget *w = focusOf(e.field()))
            w->setFocus();
    } catch (const UserError &) {
        messages.show(std::current_exception());
    } catch (const DbError &) {
        messages.show(std::current_exception());
    }
    return false;
}

bool runFocusing(Messages &messages, QWidget *form, const std::function<void()> &operation)
{
    try {
        operation();
        return true;
    } catch (const FieldError &e) {
        messages.info(e.text());
        if (QWidget *w = form->findChild<QWidget *>(e.field()))
            w->setFocus();
        return false;
    } catch (...) {
        messages.show(std::current_exception());
        return false;
    }
}

QHBoxLayout *toolRow(QWidget *parent, const QList<std::pair<const char *, const char *>> &buttons)
{
    auto *row = new QHBoxLayout;
    for (const auto &[text, name] : buttons) {
        auto *b = new QPushButton(QString::fromUtf8(text), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumSize(80, 30);
        row->addWidget(b);
    }
    row->addStretch();
    return row;
}

} // namespace cy::formfields
