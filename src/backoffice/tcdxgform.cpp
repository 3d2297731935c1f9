/*
 * Fills the dish-modify window from one dish row and writes the edited dish back as a change.
 * DishForm, built here with the modify flag set, supplies the fields, the lists and the gathering
 * of input. load reloads the lists before choosing from them, reads the picture through the
 * message runner and then sets every field. save hands the form's input to the service's
 * modifyDish.
 */
#include "tcdxgform.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace cy {

Tcdxgform::Tcdxgform(AppContext &ctx, const QString &imagesDir, QWidget *parent)
    : DishForm(ctx, QStringLiteral("菜单修改"), imagesDir, true, parent)
{
    setObjectName(QStringLiteral("Tcdxgform"));
}

void Tcdxgform::load(const DishRecord &d)
{
    // The lists are reloaded first so that choose finds the dish's current category, unit and
    // department among the items.
    reloadLists();
    QByteArray picture;
    // If the read throws, picture stays empty, so the window still fills and the picture view is
    // cleared below.
    m_ctx.messages().run([&] { picture = service().dishPicture(d.code); });
    choose(m_category, d.categoryCode, true);
    m_code->setText(d.code);
    m_name->setText(d.name);
    m_shortName->setText(d.shortName);
    // A unit written without the unit list (older rows) is still offered, so saving keeps it.
    if (!d.unit.isEmpty() && m_unit->findText(d.unit) < 0)
        m_unit->addItem(d.unit);
    choose(m_unit, d.unit, false);
    m_price->setText(d.price.toString(2));
    m_cost->setText(d.cost.toString(2));
    m_margin->setText(d.margin.toString(2));
    choose(m_department, d.department, true);
    m_runner->setChecked(d.runner);
    m_commission->setChecked(d.commission);
    m_commissionPoints->setText(d.commissionPoints.toString(2));
    m_counted->setChecked(d.counted);
    m_timed->setChecked(d.timed);
    m_discountable->setChecked(d.discountable);
    m_soldOut->setChecked(d.soldOut);
    m_withdrawn->setChecked(d.withdrawn);
    // The window is made once and reused, so picture data left from the dish shown before is
    // dropped here.
    m_pictureData.clear();
    // An empty column or data that does not decode as JPEG both give a null image, and the view is
    // cleared for it.
    m_picture = picture.isEmpty() ? QImage() : QImage::fromData(picture, "JPEG");
    if (m_picture.isNull())
        m_pictureView->clear();
    else
        m_pictureView->setPixmap(QPixmap::fromImage(
            m_picture.scaled(m_pictureView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void Tcdxgform::save()
{
    // input() runs inside the lambda, so the fields are read under the same handling as the write
    // itself.
    saved([&] { service().modifyDish(input()); }, QStringLiteral("保存成功。"), true);
}

} // namespace cy
