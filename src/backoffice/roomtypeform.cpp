/*
 * Builds the name, minimum-consumption and charging-standard fields in a grid kept in m_form, so
 * derived windows can add to it. Enter moves from the name to the minimum and on to the standard
 * list. reloadStandards fills the list from TableSetupService, and input gathers the three fields
 * into a RoomTypeInput.
 */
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
    : RecordForm(ctx, caption, parent)
{
    auto *outer = new QVBoxLayout(this);
    m_form = new QGridLayout;
    m_name = formfields::named<QLineEdit>("name", this);
    m_minimum = formfields::wholeNumber(QStringLiteral("minimum"), this);
    m_standard = formfields::named<QComboBox>("standard", this);
    // Keeps the pick-only list wide enough for longer standard names.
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

    outer->addStretch();
    outer->addLayout(saveAndExitRow());
}

TableSetupService RoomTypeForm::service() const
{
    return m_ctx.service<TableSetupService>();
}

void RoomTypeForm::reloadStandards()
{
    // The choice is kept by its text, not its index, because the list is rebuilt; with no current
    // item nothing is kept.
    const QString kept = m_standard->currentIndex() >= 0 ? m_standard->currentText() : QString();
    QList<ChargingStandard> standards;
    m_ctx.messages().run([&] { standards = service().chargingStandards(); });
    m_standard->clear();
    for (const ChargingStandard &s : std::as_const(standards))
        m_standard->addItem(s.name);
    // findText gives -1 when the kept name is gone, so the list then ends with no choice, the same
    // as when nothing was kept.
    m_standard->setCurrentIndex(kept.isEmpty() ? -1 : m_standard->findText(kept));
}

RoomTypeInput RoomTypeForm::input() const
{
    // With no standard chosen, an empty name is sent in its place.
    return {m_name->text(), formfields::wholeValue(m_minimum),
            m_standard->currentIndex() >= 0 ? m_standard->currentText() : QString()};
}

} // namespace cy
