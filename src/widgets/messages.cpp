#include "messages.h"

#include "core/errors.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace cy {

Messages::Outcome Messages::run(QWidget *window, const std::function<void()> &operation, const QString &dbContext)
{
    try {
        operation();
        return Outcome();
    } catch (...) {
        show(std::current_exception(), dbContext, window);
        return Outcome(std::current_exception());
    }
}

namespace {

// The field a refusal names, in the window that ran the operation, gets the focus with its text
// selected, so what the operator types next replaces what was refused.
void focusField(QWidget *window, const QString &field)
{
    if (!window || field.isEmpty())
        return;
    QWidget *w = window->findChild<QWidget *>(field);
    if (!w || !w->isEnabled())
        return;
    w->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->selectAll();
}

} // namespace

void Messages::show(const std::exception_ptr &failure, const QString &dbContext, QWidget *window)
{
    try {
        std::rethrow_exception(failure);
    } catch (const NotConfirmed &e) {
        warn(e.text());
        focusField(window, e.field());
    } catch (const FieldError &e) {
        info(e.text());
        focusField(window, e.field());
    } catch (const UserError &e) {
        info(e.text());
    } catch (const DbError &e) {
        error(dbContext.isEmpty() ? e.text() : dbContext + QLatin1Char('\n') + e.text());
    } catch (const std::exception &e) {
        // The last guard, not the way to refuse: a failure nobody expected is shown with its
        // own text, and the program goes on.
        error(QStringLiteral("程序运行出错：%1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        error(QStringLiteral("程序运行出错。"));
    }
}

namespace {

// The window a box belongs to: the one given, else the modal window in front (the screen lock,
// a dialog), else the active window.
QWidget *ownerOf(QWidget *parent)
{
    if (parent)
        return parent;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// A box over its owner. Over a window that stays on top (the screen lock) it stays on top as well,
// or it would open hidden behind the window it answers.
QMessageBox *box(QMessageBox::Icon icon, const QString &caption, const QString &text, QMessageBox::StandardButtons buttons,
                 QWidget *parent)
{
    QWidget *owner = ownerOf(parent);
    // An engine's own text goes to the box's details, for the technician.
    auto *b = new QMessageBox(icon, caption, messagePart(text), buttons, owner);
    if (const QString details = detailsPart(text); !details.isEmpty())
        b->setDetailedText(details);
    if (owner && (owner->window()->windowFlags() & Qt::WindowStaysOnTopHint))
        b->setWindowFlag(Qt::WindowStaysOnTopHint);
    return b;
}

int exec(QMessageBox *b)
{
    const std::unique_ptr<QMessageBox> owned(b);
    return b->exec();
}

// The notice shown last, while it is open.
QPointer<QMessageBox> &openNotice()
{
    static QPointer<QMessageBox> notice;
    return notice;
}

// A notice never opens at once over a modal window or another notice, where it would sit on the
// same spot or be blocked: it waits until they are closed, so they come one after the other.
void showNotice(const QPointer<QWidget> &parent, const QString &text)
{
    if (QApplication::activeModalWidget() || openNotice()) {
        QTimer::singleShot(250, qApp, [parent, text] { showNotice(parent, text); });
        return;
    }
    QMessageBox *notice = box(QMessageBox::Warning, QStringLiteral("提示"), text, QMessageBox::Ok, parent);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setModal(false);
    notice->show();
    openNotice() = notice;
}

} // namespace

void QtMessages::info(const QString &text)
{
    exec(box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok, m_parent));
}

bool QtMessages::question(const QString &text, bool defaultYes, Icon icon)
{
    QMessageBox *b = box(icon == Icon::Stop ? QMessageBox::Critical : QMessageBox::Question,
                         QStringLiteral("程序运行确认"), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    b->setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return exec(b) == QMessageBox::Yes;
}

void QtMessages::error(const QString &text)
{
    exec(box(QMessageBox::Critical, QStringLiteral("提示"), text, QMessageBox::Ok, m_parent));
}

void QtMessages::warn(const QString &text)
{
    exec(box(QMessageBox::Warning, QStringLiteral("警告"), text, QMessageBox::Ok, m_parent));
}

void QtMessages::infoCaptioned(const QString &caption, const QString &text)
{
    exec(box(QMessageBox::Information, caption, text, QMessageBox::Ok, m_parent));
}

void QtMessages::notify(const QString &text)
{
    showNotice(m_parent, text);
}

} // namespace cy
