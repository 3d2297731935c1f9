#include "messages.h"

#include <QMessageBox>

namespace cy {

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
