/*
 * Edits the width and height of the table map's buttons. Both spin boxes start from the stored
 * display settings and step by 10 between the settings' bounds. confirm saves them together and
 * closes the dialog only when the save went through.
 */
#include "tformctwgsz.h"

#include "buttonlookparts.h"

#include "sales/displaysettings.h"
#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace cy {

TFormctwgsz::TFormctwgsz(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("餐台按钮外观设置"));
    setObjectName(QStringLiteral("TFormctwgsz"));
    DisplaySettings::Values v;
    // A failed read is shown and leaves v default-constructed.
    m_ctx.messages().run([&] { v = m_ctx.service<DisplaySettings>().read(); });
    using D = DisplaySettings;
    m_width = lookparts::number(this, "width", D::minTableWidth, D::maxTableWidth, 10, v.tableWidth);
    m_height = lookparts::number(this, "height", D::minTableHeight, D::maxTableHeight, 10, v.tableHeight);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(12);
    form->addRow(QStringLiteral("餐台按钮宽度："), m_width);
    form->addRow(QStringLiteral("餐台按钮高度："), m_height);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->addLayout(form);
    outer->addSpacing(12);
    outer->addLayout(lookparts::okCancel(this, [this] { confirm(); }));
}

void TFormctwgsz::confirm()
{
    // A refused save keeps the dialog open with the values as typed.
    if (m_ctx.messages().run([this] { m_ctx.service<DisplaySettings>().saveTableButtons(m_width->value(), m_height->value()); }))
        accept();
}

} // namespace cy
