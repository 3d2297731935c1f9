#include "roomtypeform.h"

#include "formfields.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

RoomTypeForm::RoomTypeForm(AppContext &ctx, const QString &caption, const QString &minimumLabel, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(caption);
    auto *outer = new QVBoxLayout(this);
    m_form = new QGridLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_minimum = formfields::wholeNumber(QStringLiteral("minimum"), this);
    m_standard = new QComboBox(this);
    m_standard->setObjectName(QStringLiteral("standard"));
    m_standard->setMinimumWidth(200);
    m_form->addWidget(new QLabel(QStringLiteral("房间类型名称："), this), 0, 0);
    m_form->addWidget(m_name, 0, 1);
    m_form->addWidget(new QLabel(minimumLabel, this), 1, 0);
    m_form->addWidget(m_minimum, 1, 1);
    m_form->addWidget(new QLabel(QStringLiteral("计费标准："), this), 2, 0);
    m_form->addWidget(m_standard, 2, 1);
    outer->addLayout(m_form);
    formfields::enterMoves(m_name, m_minimum);
    formfields::enterMoves(m_minimum, m_standard);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_save->setObjectName(QStringLiteral("save"));
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("exit"));
    for (QPushButton *b : {m_save, exit}) {
        b->setAutoDefault(false);
        b->setMinimumSize(80, 30);
        buttons->addWidget(b);
    }
    outer->addStretch();
    outer->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

TableSetupService RoomTypeForm::service() const
{
    return m_ctx.service<TableSetupService>();
}

void RoomTypeForm::reloadStandards()
{
    const QString kept = m_standard->currentIndex() >= 0 ? m_standard->currentText() : QString();
    QList<ChargingStandard> standards;
    m_ctx.messages().run([&] { standards = service().chargingStandards(); });
    m_standard->clear();
    for (const ChargingStandard &s : std::as_const(standards))
        m_standard->addItem(s.name);
    m_standard->setCurrentIndex(kept.isEmpty() ? -1 : m_standard->findText(kept));
}

RoomTypeInput RoomTypeForm::input() const
{
    return {m_name->text(), formfields::wholeValue(m_minimum),
            m_standard->currentIndex() >= 0 ? m_standard->currentText() : QString()};
}

bool RoomTypeForm::runSave(const std::function<void()> &operation)
{
    return formfields::runFocusing(m_ctx.messages(), this, operation);
}

} // namespace cy
