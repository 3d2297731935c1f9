#include "messages.h"

#include "core/errors.h"

#include <QMessageBox>

namespace cy {

bool Messages::run(const std::function<void()> &operation, const QString &dbContext)
{
    try {
        operation();
        return true;
    } catch (const UserError &) {
        show(std::current_exception(), dbContext);
    } catch (const DbError &) {
        show(std::current_exception(), dbContext);
    }
    return false;
}

void Messages::show(const std::exception_ptr &failure, const QString &dbContext)
{
    try {
        std::rethrow_exception(failure);
    } catch (const UserError &e) {
        info(e.text());
    } catch (const DbError &e) {
        error(dbContext.isEmpty() ? e.text() : dbContext + QLatin1Char('\n') + e.text());
    }
}

void QtMessages::info(const QString &text)
{
    QMessageBox::information(m_parent, QStringLiteral("提示"), text);
}

bool QtMessages::question(const QString &text, bool defaultYes, Icon icon)
{
    QMessageBox box(icon == Icon::Stop ? QMessageBox::Critical : QMessageBox::Question, QStringLiteral("程序运行确认"),
                    text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtMessages::error(const QString &text)
{
    QMessageBox::critical(m_parent, QStringLiteral("提示"), text);
}

} // namespace cy

namespace cy {

void QtMessages::notify(const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("提示"), text, QMessageBox::Ok, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace cy
