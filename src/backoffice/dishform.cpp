/*
 * Builds the dish entry dialog used for both adding and modifying a dish. On the left is an info
 * group with category, code, name, short name, unit, money fields, department and flags. On the
 * right are a picture panel and the save and exit buttons. The modify flag decides which widgets
 * exist: only a new dish gets the manual-code box, and only a modified one gets the sold-out and
 * withdrawn boxes, so the other pointers stay null and input() tests them. reloadLists fills the
 * three lists through the message runner while keeping earlier choices. choosePicture imports a
 * file into the images folder and keeps its JPEG bytes, and input() gathers every widget into one
 * DishInput.
 */
#include "dishform.h"

#include "formfields.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "core/pinyin.h"
#include "office/pictureimport.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleValidator>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

namespace {

QLineEdit *numberField(const QString &name, double low, double high, QWidget *parent)
{
    // The field starts at "0", so valueOf reads zero before anything is typed.
    auto *f = new QLineEdit(QStringLiteral("0"), parent);
    f->setObjectName(name);
    // Accepts at most two decimals within low..high.
    auto *v = new QDoubleValidator(low, high, 2, f);
    // Standard notation rejects exponent forms such as "1e3".
    v->setNotation(QDoubleValidator::StandardNotation);
    // The C locale makes the decimal separator a dot whatever the system locale is.
    v->setLocale(QLocale::c());
    f->setValidator(v);
    f->setAlignment(Qt::AlignRight);
    return f;
}

Decimal valueOf(const QLineEdit *field)
{
    return Decimal::parseOrZero(field->text().trimmed());
}

QCheckBox *flag(const QString &text, const QString &name, QWidget *parent)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

} // namespace

DishForm::DishForm(AppContext &ctx, const QString &caption, const QString &imagesDir, bool modify, QWidget *parent)
    : RecordForm(ctx, caption, parent), m_imagesDir(imagesDir)
{
    auto *outer = new QHBoxLayout(this);

    auto *info = formfields::named<QGroupBox>("dishArea", this, QStringLiteral("菜单信息"));
    auto *form = new QGridLayout(info);
    m_category = formfields::named<QComboBox>("category", info);
    m_code = formfields::named<QLineEdit>("code", info);
    // The code stays disabled unless the manual-code box is ticked, so in modify mode, where that
    // box does not exist, it can never be edited.
    m_code->setEnabled(false);
    m_name = formfields::named<QLineEdit>("name", info);
    m_shortName = formfields::named<QLineEdit>("shortName", info);
    m_unit = formfields::named<QComboBox>("unit", info);
    m_newUnit = formfields::named<QLineEdit>("newUnit", info);
    // The new-unit field's visibility is the state input() reads to tell typing a new unit from
    // picking one.
    m_newUnit->hide();
    m_addUnit = formfields::named<QPushButton>("addUnit", info, QStringLiteral("+ 添加"));
    // Without this, Enter in a field of the dialog could press this button as the default.
    m_addUnit->setAutoDefault(false);
    // Price and cost run from 0 to this value; the margin range is symmetric because cost can
    // exceed price.
    const double maxMoney = 999999.99;
    m_price = numberField(QStringLiteral("price"), 0, maxMoney, info);
    m_cost = numberField(QStringLiteral("cost"), 0, maxMoney, info);
    m_margin = numberField(QStringLiteral("margin"), -maxMoney, maxMoney, info);
    m_department = formfields::named<QComboBox>("department", info);

    int row = 0;
    // Captures row by reference, so each call fills the next grid row; an extra widget sits beside
    // the field in a nested layout where the field takes the stretch.
    auto addRow = [&](const QString &label, QWidget *field, QWidget *extra = nullptr) {
        form->addWidget(new QLabel(label, info), row, 0);
        if (extra) {
            auto *h = new QHBoxLayout;
            h->addWidget(field, 1);
            h->addWidget(extra);
            form->addLayout(h, row, 1);
        } else {
            form->addWidget(field, row, 1);
        }
        ++row;
    };
    addRow(QStringLiteral("菜单分类："), m_category);
    // Only a new dish gets the manual-code box; m_manualCode stays null in modify mode.
    if (!modify) {
        m_manualCode = flag(QStringLiteral("手动编号"), QStringLiteral("manualCode"), info);
        addRow(QStringLiteral("菜单编号:"), m_code, m_manualCode);
    } else {
        addRow(QStringLiteral("菜单编号:"), m_code);
    }
    addRow(QStringLiteral("菜单名称:"), m_name);
    addRow(QStringLiteral("菜单简拼："), m_shortName);
    auto *unitBox = new QHBoxLayout;
    unitBox->addWidget(m_unit, 1);
    unitBox->addWidget(m_newUnit, 1);
    unitBox->addWidget(m_addUnit);
    // The unit row is built by hand because it holds three widgets; row++ moves past it after use.
    form->addWidget(new QLabel(QStringLiteral("计价单位："), info), row, 0);
    form->addLayout(unitBox, row++, 1);
    addRow(QStringLiteral("单价："), m_price);
    addRow(QStringLiteral("预算成本："), m_cost);
    addRow(QStringLiteral("预算毛利："), m_margin);
    addRow(QStringLiteral("制作部门："), m_department);

    m_runner = flag(QStringLiteral("是否需要后厨传菜"), QStringLiteral("runner"), info);
    m_commission = flag(QStringLiteral("是否给服务员提成"), QStringLiteral("commission"), info);
    m_commissionLabel = new QLabel(QStringLiteral("提成："), info);
    m_commissionPoints = numberField(QStringLiteral("commissionPoints"), 0, 100, info);
    m_commissionPoints->setMaximumWidth(70);
    m_percent = new QLabel(QStringLiteral("%"), info);
    m_counted = flag(QStringLiteral("是否允许计数"), QStringLiteral("counted"), info);
    m_timed = flag(QStringLiteral("是否计时消费"), QStringLiteral("timed"), info);
    m_discountable = flag(QStringLiteral("是否打折"), QStringLiteral("discountable"), info);
    // The flags go in column 1 only, with no label in column 0.
    form->addWidget(m_runner, row++, 1);
    auto *commissionRow = new QHBoxLayout;
    commissionRow->addWidget(m_commission);
    commissionRow->addWidget(m_commissionLabel);
    commissionRow->addWidget(m_commissionPoints);
    commissionRow->addWidget(m_percent);
    commissionRow->addStretch();
    form->addLayout(commissionRow, row++, 1);
    form->addWidget(m_counted, row++, 1);
    form->addWidget(m_timed, row++, 1);
    form->addWidget(m_discountable, row++, 1);
    // Sold-out and withdrawn exist only when modifying, so m_soldOut and m_withdrawn stay null
    // otherwise.
    if (modify) {
        m_soldOut = flag(QStringLiteral("是否沽清"), QStringLiteral("soldOut"), info);
        m_withdrawn = flag(QStringLiteral("是否停用"), QStringLiteral("withdrawn"), info);
        form->addWidget(m_soldOut, row++, 1);
        form->addWidget(m_withdrawn, row++, 1);
    }
    form->setColumnMinimumWidth(1, 260);
    outer->addWidget(info, 1);

    auto *side = new QVBoxLayout;
    auto *pictureArea = formfields::named<QGroupBox>("pictureArea", this, QStringLiteral("菜单图片"));
    auto *pv = new QVBoxLayout(pictureArea);
    m_pictureView = formfields::named<QLabel>("picture", pictureArea);
    m_pictureView->setFixedSize(240, 180);
    m_pictureView->setFrameShape(QFrame::Box);
    m_pictureView->setAlignment(Qt::AlignCenter);
    pv->addWidget(m_pictureView);
    m_pictureButton = formfields::named<QPushButton>("choosePicture", pictureArea, QStringLiteral("图片"));
    m_pictureButton->setAutoDefault(false);
    pv->addWidget(m_pictureButton);
    side->addWidget(pictureArea);
    side->addStretch();
    const auto [save, exit] = saveAndExit();
    side->addWidget(save);
    side->addWidget(exit);
    outer->addLayout(side);

    // Hidden to match the unticked commission box; toggled fires only on a change, so nothing else
    // would hide them at first.
    m_commissionLabel->hide();
    m_commissionPoints->hide();
    m_percent->hide();
    connect(m_commission, &QCheckBox::toggled, this, [this](bool on) {
        m_commissionLabel->setVisible(on);
        m_commissionPoints->setVisible(on);
        m_percent->setVisible(on);
    });
    // Connected only when the box exists, since in modify mode m_manualCode is null.
    if (m_manualCode)
        connect(m_manualCode, &QCheckBox::toggled, this, [this](bool on) {
            m_code->setEnabled(on);
            if (on) {
                m_code->setFocus();
                m_code->selectAll();
            }
        });
    connect(m_addUnit, &QPushButton::clicked, this, [this] { setUnitTyping(true); });
    // The margin follows the cost; a change of the price alone leaves it.
    connect(m_cost, &QLineEdit::textEdited, this, [this] {
        // For example price 38 and cost 12.5 give "25.50". textEdited fires only on typing and not
        // on setText, so filling the cost from code leaves the margin as it is.
        m_margin->setText((valueOf(m_price) - valueOf(m_cost)).toString(2));
    });
    connect(m_pictureButton, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), QString(), pictureFilter());
        // A cancelled dialog returns an empty name and the current picture stays.
        if (!file.isEmpty())
            choosePicture(file);
    });
    // The filter rebuilds the short name each time the field gains focus; see eventFilter.
    m_shortName->installEventFilter(this);
    resize(680, 520);
}

QString DishForm::pictureFilter()
{
    return QStringLiteral(".jpg;.bmp (*.jpg *.bmp);;.bmp (*.bmp);;.jpg (*.jpg)");
}

MenuSetupService DishForm::service() const
{
    return m_ctx.service<MenuSetupService>();
}

bool DishForm::eventFilter(QObject *watched, QEvent *event)
{
    // Each focus-in overwrites the short name from the current name, including anything typed
    // there earlier; the event is still passed on.
    if (watched == m_shortName && event->type() == QEvent::FocusIn)
        fillShortName();
    return QDialog::eventFilter(watched, event);
}

void DishForm::fillShortName()
{
    m_shortName->setText(pinyin::shortName(m_name->text().trimmed()));
}

void DishForm::choose(QComboBox *box, const QString &value, bool byData)
{
    // When nothing matches, find returns -1 and the box is left with no selection.
    box->setCurrentIndex(byData ? box->findData(value) : box->findText(value));
}

void DishForm::reloadLists()
{
    QList<MenuCategory> categories;
    QStringList units;
    QList<DepartmentRecord> departments;
    // If the run fails, the three lists stay empty and the boxes below end up cleared.
    m_ctx.messages().run([&] {
        MenuSetupService s = service();
        categories = s.categories();
        units = s.units();
        departments = s.departments();
    });
    // The choices are read before clear(), which drops them.
    const QString category = m_category->currentData().toString();
    const QString unit = m_unit->currentText();
    const QString department = m_department->currentData().toString();
    m_category->clear();
    for (const MenuCategory &c : std::as_const(categories))
        m_category->addItem(c.name, c.code);
    m_unit->clear();
    // Units carry no data, so they are chosen again by text.
    m_unit->addItems(units);
    m_department->clear();
    for (const DepartmentRecord &d : std::as_const(departments))
        m_department->addItem(d.name, d.code);
    // What was chosen stays chosen.
    choose(m_category, category, true);
    choose(m_unit, unit, false);
    choose(m_department, department, true);
    // Always returns to the pick list, dropping a half-typed new unit.
    setUnitTyping(false);
}

void DishForm::setUnitTyping(bool typing)
{
    // The field is cleared only when it first appears, so a second call while typing keeps the
    // text.
    if (typing && m_newUnit->isHidden())
        m_newUnit->clear();
    m_unit->setVisible(!typing);
    m_newUnit->setVisible(typing);
    // The add button is disabled while typing; only reloadLists switches back.
    m_addUnit->setEnabled(!typing);
    if (typing)
        m_newUnit->setFocus();
}

bool DishForm::choosePicture(const QString &source)
{
    // The target keeps the source's complete base name with ".jpg" in the images folder:
    // "/a/fish.soup.bmp" becomes "fish.soup.jpg".
    const QString target = QDir(m_imagesDir).filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".jpg"));
    QByteArray jpeg;
    const bool ok = m_ctx.messages().run([&] {
        // Creates the images folder if it is missing.
        QDir().mkpath(m_imagesDir);
        importDishPicture(source, target, 75, 800, 600);
        QFile f(target);
        // The imported file is read back; a failure throws inside run, which then returns false.
        if (!f.open(QIODevice::ReadOnly))
            throw UserError(QStringLiteral("文件不是可以读取的图片：") + target);
        jpeg = f.readAll();
    });
    if (!ok) {
        // On failure the picture and its bytes are dropped, so input() sends no picture.
        m_picture = QImage();
        m_pictureData.clear();
        m_pictureView->clear();
        return false;
    }
    m_pictureData = jpeg;
    m_picture = QImage::fromData(jpeg, "JPEG");
    // The view is 240 by 180, so the image is scaled to fit while keeping its proportions.
    m_pictureView->setPixmap(QPixmap::fromImage(m_picture.scaled(m_pictureView->size(), Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation)));
    return true;
}

DishInput DishForm::input() const
{
    DishInput in;
    in.code = m_code->text();
    // False in modify mode, where the box does not exist.
    in.manualCode = m_manualCode && m_manualCode->isChecked();
    in.name = m_name->text();
    in.categoryCode = m_category->currentData().toString();
    // The visible new-unit field means a typed unit replaces the list choice.
    const bool typing = !m_newUnit->isHidden();
    in.newUnit = typing;
    in.unit = typing ? m_newUnit->text() : m_unit->currentText();
    in.price = valueOf(m_price);
    in.cost = valueOf(m_cost);
    in.margin = valueOf(m_margin);
    in.runner = m_runner->isChecked();
    in.commission = m_commission->isChecked();
    // Read even when commission is unticked; the points are then only hidden, not cleared.
    in.commissionPoints = valueOf(m_commissionPoints);
    in.shortName = m_shortName->text();
    in.counted = m_counted->isChecked();
    in.timed = m_timed->isChecked();
    in.discountable = m_discountable->isChecked();
    in.soldOut = m_soldOut && m_soldOut->isChecked();
    in.withdrawn = m_withdrawn && m_withdrawn->isChecked();
    in.department = m_department->currentData().toString();
    // Set only after a picture was chosen in this window; otherwise in.picture keeps its default.
    if (!m_pictureData.isEmpty())
        in.picture = m_pictureData;
    return in;
}

} // namespace cy
