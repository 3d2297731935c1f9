/*
 * Adds a room type through the shared room-type form. It also places a grid area on the form for a
 * new charging standard, with a name, a content, a whole-number amount and its own confirm button.
 * Saving a standard goes through saved(); when that succeeds, the standards list is reloaded so
 * the new standard can be chosen for the room type straight away.
 */
#include "txtfwlxform.h"

#include "formfields.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

Txtfwlxform::Txtfwlxform(AppContext &ctx, QWidget *parent)
    : RoomTypeForm(ctx, QStringLiteral("房间类型添加"), QStringLiteral("最低消费:"), parent)
{
    setObjectName(QStringLiteral("Txtfwlxform"));
    auto *area = formfields::named<QGroupBox>("standardArea", this, QStringLiteral("计费标准设置"));
    auto *g = new QGridLayout(area);
    m_standardName = formfields::named<QLineEdit>("standardName", area);
    m_standardContent = formfields::named<QLineEdit>("standardContent", area);
    m_standardAmount = formfields::wholeNumber(QStringLiteral("standardAmount"), area);
    g->addWidget(new QLabel(QStringLiteral("标准名称："), area), 0, 0);
    g->addWidget(m_standardName, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("标准内容："), area), 1, 0);
    g->addWidget(m_standardContent, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("标准金额："), area), 2, 0);
    g->addWidget(m_standardAmount, 2, 1);
    auto *confirm = formfields::named<QPushButton>("saveStandard", area, QStringLiteral("确 定"));
    // The button does not turn default when focused, so Enter in the standard fields is left to
    // the moves set up below.
    confirm->setAutoDefault(false);
    confirm->setMinimumSize(80, 30);
    g->addWidget(confirm, 3, 1, Qt::AlignRight);
    // Row 3 of the base form's grid, across both columns.
    m_form->addWidget(area, 3, 0, 1, 2);
    formfields::enterMoves(m_standardName, m_standardContent);
    formfields::enterMoves(m_standardContent, m_standardAmount);
    connect(confirm, &QPushButton::clicked, this, &Txtfwlxform::saveStandard);
    // The standards list is filled before the window is first shown.
    reloadStandards();
    resize(420, 360);
}

void Txtfwlxform::save()
{
    saved([&] { service().addRoomType(input()); }, QStringLiteral("保存成功。"));
}

void Txtfwlxform::saveStandard()
{
    const StandardInput standard{m_standardName->text(), m_standardContent->text(),
                                 formfields::wholeValue(m_standardAmount)};
    // The list is reloaded only when the save succeeded; the fields keep their values either way.
    if (saved([&] { service().addChargingStandard(standard); }, QStringLiteral("保存成功。")))
        reloadStandards();
}

} // namespace cy
