#include "txtfwlxxg.h"

#include "formfields.h"

#include "widgets/messages.h"

#include <QComboBox>
#include <QLineEdit>

namespace cy {

Txtfwlxxg::Txtfwlxxg(Database &db, const Clock &clock, const Session &session, Messages &messages, QWidget *parent)
    : RoomTypeForm(db, clock, session, messages, QStringLiteral("房屋类型修改"), QStringLiteral("最低消费："), parent)
{
    setObjectName(QStringLiteral("Txtfwlxxg"));
    resize(380, 200);
}

void Txtfwlxxg::load(const RoomTypeRecord &row)
{
    m_code = row.code;
    m_standard->setCurrentIndex(-1);
    reloadStandards();
    m_name->setText(row.name);
    m_minimum->setText(QString::number(row.minimum.roundedUnits()));
    m_standard->setCurrentIndex(m_standard->findText(row.standard));
    m_name->setFocus();
}

void Txtfwlxxg::save()
{
    if (!formfields::save(m_messages, [&] { service().modifyRoomType(m_code, input()); },
                          [this](auto f) { return fieldOf(f); }))
        return;
    m_messages.info(QStringLiteral("修改成功。"));
    accept();
}

} // namespace cy
