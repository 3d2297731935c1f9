/*
 * Adds a dining table through the shared table form; choosing a room type or a waiter moves the
 * focus on.
 */
#include "txtcttj.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QLineEdit>

namespace cy {

Txtcttj::Txtcttj(AppContext &ctx, QWidget *parent) : TableForm(ctx, QStringLiteral("餐台添加"), parent)
{
    setObjectName(QStringLiteral("Txtcttj"));
    reloadLists();
}

void Txtcttj::roomTypeChosen()
{
    // The base reaction to the room type runs before the focus moves to the number.
    TableForm::roomTypeChosen();
    m_number->setFocus();
}

void Txtcttj::waiterChosen()
{
    m_remark->setFocus();
}

void Txtcttj::save()
{
    saved([&] { service().addTable(input()); }, QStringLiteral("保存成功。"));
}

} // namespace cy
