#include "txtcttj.h"

#include "formfields.h"

#include "widgets/messages.h"

#include <QLineEdit>

namespace cy {

Txtcttj::Txtcttj(Database &db, const Clock &clock, const Session &session, Messages &messages, QWidget *parent)
    : TableForm(db, clock, session, messages, QStringLiteral("餐台添加"), parent)
{
    setObjectName(QStringLiteral("Txtcttj"));
    reloadLists();
}

void Txtcttj::roomTypeChosen()
{
    TableForm::roomTypeChosen();
    m_number->setFocus();
}

void Txtcttj::waiterChosen()
{
    m_remark->setFocus();
}

void Txtcttj::save()
{
    if (formfields::save(m_messages, [&] { service().addTable(input()); }, [this](auto f) { return fieldOf(f); }))
        m_messages.info(QStringLiteral("保存成功。"));
}

} // namespace cy
