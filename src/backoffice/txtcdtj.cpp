#include "txtcdtj.h"

#include "formfields.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace cy {

Txtcdtj::Txtcdtj(AppContext &ctx, const QString &imagesDir, QWidget *parent)
    : DishForm(ctx, QStringLiteral("菜单添加"), imagesDir, false, parent)
{
    setObjectName(QStringLiteral("Txtcdtj"));
    const QList<std::pair<QWidget *, QWidget *>> order = {
        {m_code, m_name},   {m_name, m_shortName},   {m_shortName, m_unit}, {m_newUnit, m_price},
        {m_price, m_cost},  {m_cost, m_margin},      {m_margin, m_department}, {m_commissionPoints, m_counted},
    };
    for (const auto &[from, to] : order)
        formfields::enterMoves(from, to);
    // Choosing a category moves on to the name.
    connect(m_category, &QComboBox::activated, this, [this] { m_name->setFocus(); });
    setUp();
}

void Txtcdtj::setUp()
{
    QString code;
    m_ctx.messages().run([&] { code = service().previewDishCode(); });
    if (!m_manualCode->isChecked())
        m_code->setText(code);
    reloadLists();
}

void Txtcdtj::save()
{
    // The picture stays shown, as the other fields do, and goes with the next dish saved.
    if (saved([&] { service().addDish(input()); }, QStringLiteral("保存成功。")))
        setUp();
}

} // namespace cy
