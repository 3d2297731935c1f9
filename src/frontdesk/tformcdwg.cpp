/*
 * Lets the user set the menu panel's dish-button column count, the dish-name font size and the
 * name colour. The values are seeded from the stored display settings and saved back together on
 * OK. The colour list is built from colourNames, each entry with a 16-pixel swatch. confirm closes
 * only when the save went through, so a refused save leaves the dialog open.
 */
#include "tformcdwg.h"

#include "buttonlookparts.h"

#include "sales/displaysettings.h"
#include "widgets/colours.h"
#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>

namespace cy {

namespace {

QIcon swatch(const QColor &colour)
{
    // An invalid colour, such as a name colourFromName cannot read, gives a transparent swatch
    // instead of a filled one.
    QPixmap p(16, 16);
    p.fill(colour.isValid() ? colour : QColor(Qt::transparent));
    return QIcon(p);
}

} // namespace

TFormcdwg::TFormcdwg(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("菜单按钮外观设置"));
    setObjectName(QStringLiteral("TFormcdwg"));
    DisplaySettings::Values v;
    // If the read fails, its message is shown and v stays default-constructed for the boxes below.
    m_ctx.messages().run([&] { v = m_ctx.service<DisplaySettings>().read(); });
    using D = DisplaySettings;
    m_columns = lookparts::number(this, "columns", D::minDishColumns, D::maxDishColumns, 1, v.dishColumns);
    m_fontSize = lookparts::number(this, "fontSize", D::minDishFontSize, D::maxDishFontSize, 1, v.dishFontSize);

    // The colours by the names the menu panel reads; a stored colour of another form (such as
    // "$000080FF") is kept as one more entry.
    m_colour = new QComboBox(this);
    m_colour->setObjectName(QStringLiteral("colour"));
    m_colour->setMinimumSize(160, 32);
    for (const QString &name : colourNames())
        m_colour->addItem(swatch(colourFromName(name)), name);
    // MatchFixedString compares without regard to case, so a stored name that differs only in case
    // selects the listed entry rather than adding a new one.
    int current = m_colour->findText(v.dishColour, Qt::MatchFixedString);
    if (current < 0) {
        m_colour->addItem(swatch(colourFromName(v.dishColour)), v.dishColour);
        current = m_colour->count() - 1;
    }
    m_colour->setCurrentIndex(current);

    auto *form = new QFormLayout;
    form->setVerticalSpacing(12);
    form->addRow(QStringLiteral("菜单按钮列数："), m_columns);
    form->addRow(QStringLiteral("菜单名称字体："), m_fontSize);
    form->addRow(QStringLiteral("字体颜色："), m_colour);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->addLayout(form);
    outer->addSpacing(12);
    outer->addLayout(lookparts::okCancel(this, [this] { confirm(); }));
}

void TFormcdwg::confirm()
{
    if (m_ctx.messages().run([this] {
            // The colour is saved by its text, so an extra entry added for an unlisted stored form
            // is saved back exactly as it was read.
            m_ctx.service<DisplaySettings>().saveMenuButtons(m_columns->value(), m_fontSize->value(), m_colour->currentText());
        }))
        accept();
}

} // namespace cy
