#include "formfields.h"

#include "widgets/messages.h"

#include <QIntValidator>
#include <QLineEdit>

namespace cy::formfields {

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
    QObject::connect(from, &QLineEdit::returnPressed, to, [to] { to->setFocus(); });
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

} // namespace cy::formfields
