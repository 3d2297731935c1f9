/*
 * Edits a room type: load() fills the form from a row and keeps its code, which save() passes with
 * the fields as a modification.
 */
#include "txtfwlxxg.h"

#include "formfields.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QComboBox>
#include <QLineEdit>

namespace cy {

Txtfwlxxg::Txtfwlxxg(AppContext &ctx, QWidget *parent)
    : RoomTypeForm(ctx, QStringLiteral("房屋类型修改"), QStringLiteral("最低消费："), parent)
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
    // A standard that is not in the reloaded list gives -1, so no standard is selected.
    m_standard->setCurrentIndex(m_standard->findText(row.standard));
    m_name->setFocus();
}

void Txtfwlxxg::save()
{
    saved([&] { service().modifyRoomType(m_code, input()); }, QStringLiteral("修改成功。"), true);
}

} // namespace cy
