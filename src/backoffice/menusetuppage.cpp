/*
 * Builds the menu page as a category area above a dish area, each a RecordPage over
 * MenuSetupService that fills a grid and its footer. The category area also has a hidden entry
 * panel whose fields map to MenuCategory through categoryFields; 添加 and 修改 open it in a mode that
 * confirmCategory reads to choose between save and modify. Clicking a category, a dish search and
 * a full refresh each set m_menuFilter, and printMenu builds the menu report from that filter, so
 * the printed list follows the last way the dishes were listed. Dish changes go through changeDish
 * or an editing window.
 */
#include "menusetuppage.h"

#include "tcdxgform.h"
#include "tformzzbm.h"
#include "txtcdtj.h"

#include "report/report.h"
#include "widgets/reportpreview.h"
#include "widgets/colours.h"
#include "widgets/footerrow.h"
#include "widgets/messages.h"

#include "office/officeaccess.h"

#include "core/clock.h"
#include "core/storeinfo.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using C = MenuCategory;
using D = DishRecord;
using S = MenuSetupService;

// Columns in grid order; the first footer cell shows 合计 and the second shows the row count.
QList<RecordColumn<D>> dishColumns()
{
    return {column("编号", 60, &D::code).footed(footerLabel("合计")),
            column("菜名", 120, &D::name).footed(footerCount()),
            column("简拼", 80, &D::shortName),
            column("分类", 70, &D::categoryName),
            column("单位", 50, &D::unit),
            column("价格", 70, &D::price, true),
            column("是否传菜", 64, &D::runner),
            column("是否提成", 64, &D::commission),
            column("计数", 44, &D::counted),
            column("沽清", 44, &D::soldOut),
            column("停用", 44, &D::withdrawn),
            column("计时", 44, &D::timed),
            column("是否打折", 64, &D::discountable),
            column("制作部门", 70, &D::department)};
}

} // namespace

MenuSetupPage::MenuSetupPage(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("menuPage"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(buildCategoryArea(), 2);
    v->addWidget(buildDishArea(), 3);
}

MenuSetupPage::~MenuSetupPage() = default;

QWidget *MenuSetupPage::buildCategoryArea()
{
    // The title comes before the parent among named's arguments, so the group box gets both its
    // caption and its object name.
    auto *categories = formfields::named<QGroupBox>("categoryArea", this, QStringLiteral("菜单分类设置"));
    auto *ch = new QHBoxLayout(categories);
    auto *left = new QVBoxLayout;
    auto *tb = new QHBoxLayout;
    formfields::addTools(tb, categories,
                         {{"添加", "addCategory", [this] { addCategory(); }},
                          {"修改", "modifyCategory", [this] { modifyCategory(); }},
                          {"删除", "deleteCategory", [this] { deleteCategory(); }},
                          {"刷新", "refreshCategories", [this] { refreshCategories(); }}},
                         QSize(72, 30));
    tb->addStretch();
    left->addLayout(tb);
    auto *hint = formfields::named<QLabel>("categoryHint", categories, QStringLiteral("双击选择修改"));
    left->addWidget(hint);
    // The source lists, adds, modifies and deletes through MenuSetupService. Deleting passes only
    // the category's code, and the fields come from categoryFields so they read and write this
    // page's colour state.
    m_categories = std::make_unique<RecordPage<C>>(
        m_ctx, categories,
        serviceSource<C, S>(m_ctx, {.fields = [this] { return categoryFields(); },
                                    .list = [](S &s) { return s.categories(); },
                                    .add = &S::addCategory,
                                    .modify = &S::modifyCategory,
                                    .remove = [](S &s, const C &c) { s.deleteCategory(c.code); }}),
        QList<RecordColumn<C>>{
            column("编号", 120, &C::code).footed(footerLabel("合计：")),
            // The category's colour as the front desk paints its dishes.
            {QStringLiteral("名称"), 160, [](const C &c) { return c.name; }, false, footerCount(),
             [](const C &c) {
                 const QColor colour = colourFromName(c.colour);
                 return colour.isValid() ? QVariant(colour) : QVariant();
             }}},
        RecordGridLook{"categoryGrid", "categoryFooter", 24}, [](const C &c) { return c.code; });
    m_categories->setRefresh([this] { refreshCategories(); });
    m_categories->view()->setToolTip(QStringLiteral("双击选择修改"));
    left->setSpacing(2);
    left->addWidget(m_categories->view(), 1);
    left->addWidget(m_categories->footer());
    ch->addLayout(left, 1);
    // A single click lists that category's dishes; a double click only loads the row into the
    // panel's fields without showing the panel.
    connect(m_categories->view(), &QTableView::clicked, this, [this](const QModelIndex &i) { categoryClicked(i.row()); });
    connect(m_categories->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { categoryDoubleClicked(i.row()); });

    m_categoryPanel = formfields::named<QGroupBox>("categoryPanel", categories);
    auto *form = new QGridLayout(m_categoryPanel);
    m_categoryCode = formfields::named<QLineEdit>("categoryCode", m_categoryPanel);
    m_categoryName = formfields::named<QLineEdit>("categoryName", m_categoryPanel);
    auto *purchased = formfields::named<QCheckBox>("categoryPurchased", m_categoryPanel, QStringLiteral("是否采购"));
    m_categoryColour = formfields::named<QPushButton>("categoryColour", m_categoryPanel);
    m_categoryColour->setAutoDefault(false);
    m_categoryMode = formfields::named<QLabel>("categoryMode", m_categoryPanel);
    form->addWidget(new QLabel(QStringLiteral("分类编号："), m_categoryPanel), 0, 0);
    form->addWidget(m_categoryCode, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("分类名称："), m_categoryPanel), 1, 0);
    form->addWidget(m_categoryName, 1, 1);
    form->addWidget(purchased, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("(生产加工后为非采购)"), m_categoryPanel), 3, 1);
    form->addWidget(new QLabel(QStringLiteral("显示颜色："), m_categoryPanel), 4, 0);
    form->addWidget(m_categoryColour, 4, 1);
    form->addWidget(m_categoryMode, 5, 0, 1, 2);
    auto *pb = new QHBoxLayout;
    formfields::addTools(pb, m_categoryPanel,
                         {{"确定", "confirmCategory", [this] { confirmCategory(); }},
                          {"取消", "cancelCategory", [this] { cancelCategory(); }}},
                         QSize(72, 30));
    form->addLayout(pb, 6, 0, 1, 2);
    form->setRowStretch(7, 1);
    // The dialog starts from the chosen colour, or white if none is chosen; a cancelled dialog
    // returns an invalid colour, which keeps the old one.
    connect(m_categoryColour, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(m_chosenColour.isValid() ? m_chosenColour : Qt::white, this,
                                                QStringLiteral("显示颜色"));
        if (c.isValid())
            setCategoryColour(c);
    });
    // Hidden until 添加 or 修改 shows it.
    m_categoryPanel->hide();
    ch->addWidget(m_categoryPanel);
    return categories;
}

QWidget *MenuSetupPage::buildDishArea()
{
    auto *dishes = formfields::named<QGroupBox>("dishArea", this, QStringLiteral("菜单设置"));
    auto *dv = new QVBoxLayout(dishes);
    auto *db = new QHBoxLayout;
    formfields::addTools(db, dishes,
                         {{"添加", "addDish", [this] { addDish(); }},
                          {"修改", "modifyDish", [this] { modifyDish(); }},
                          {"删除", "deleteDish", [this] { deleteDish(); }},
                          {"查询", "findDish", [this] { findDish(); }},
                          {"打印", "printMenu", [this] { printMenu(); }},
                          {"刷新", "refreshDishes", [this] { refreshDishes(); }},
                          {"沽清", "sellOutDish", [this] { sellOutDish(); }},
                          {"停用", "withdrawDish", [this] { withdrawDish(); }},
                          {"部门", "openDepartments", [this] { openDepartments(); }}},
                         QSize(60, 30));
    db->addStretch();
    dv->addLayout(db);
    // The dish source only lists and searches; deleting, selling out and withdrawing call the
    // service directly through changeDish.
    m_dishes = std::make_unique<RecordPage<D>>(m_ctx, dishes,
                                               serviceSource<D, S>(m_ctx, {.list = [](S &s) { return s.dishes(); },
                                                                           .search = &S::searchDishes}),
                                               dishColumns(),
                                               RecordGridLook{"dishGrid", "dishFooter", 24},
                                               [](const D &d) { return d.code; });
    dv->setSpacing(2);
    dv->addWidget(m_dishes->view(), 1);
    dv->addWidget(m_dishes->footer());
    return dishes;
}

QList<RecordField<C>> MenuSetupPage::categoryFields()
{
    // The colour is not read from a widget: loading a row paints the button through
    // setCategoryColour, and saving takes m_chosenColour, so the widget argument is unused.
    const RecordField<C> colour{QStringLiteral("categoryColour"),
                                [this](const C &c, QWidget *) { setCategoryColour(colourFromName(c.colour)); },
                                [this](C &c, const QWidget *) { c.colour = colourToName(m_chosenColour); }};
    return {field("categoryCode", &C::code), field("categoryName", &C::name), field("categoryPurchased", &C::purchased),
            colour};
}

void MenuSetupPage::load()
{
    refreshCategories();
    refreshDishes();
}

QString MenuSetupPage::menuFooterText(bool dishes, int column) const
{
    // Text of one footer cell; for example, menuFooterText(true, 1) gives the dish grid's count
    // cell under 菜名.
    return (dishes ? m_dishes->footer() : m_categories->footer())->text(column);
}

void MenuSetupPage::setCategoryColour(const QColor &colour)
{
    m_chosenColour = colour;
    const QString name = colourToName(colour);
    // An empty name, as from an invalid colour, leaves six spaces on the button, and the style
    // sheet is cleared.
    m_categoryColour->setText(name.isEmpty() ? QStringLiteral("      ") : name);
    m_categoryColour->setStyleSheet(colour.isValid() ? QStringLiteral("background-color: %1;").arg(colour.name())
                                                     : QString());
}

void MenuSetupPage::addCategory()
{
    // Add mode: a blank category is loaded into the fields and the code field can be typed into.
    m_modifyingCategory = false;
    m_categoryMode->setText(QStringLiteral("添加模式"));
    m_categoryPanel->show();
    m_categoryCode->setEnabled(true);
    m_categories->load(MenuCategory());
    m_categoryCode->setFocus();
}

void MenuSetupPage::modifyCategory()
{
    // The panel shows the row last double-clicked; without one, the current row.
    if (m_categoryCode->text().isEmpty() || !m_categoryPanel->isVisible())
        categoryDoubleClicked(m_categories->currentRow());
    // Modify mode locks the code field; confirmCategory reads the flag to call modify instead of
    // save.
    m_modifyingCategory = true;
    m_categoryMode->setText(QStringLiteral("修改模式"));
    m_categoryPanel->show();
    m_categoryCode->setEnabled(false);
    m_categoryName->setFocus();
}

void MenuSetupPage::categoryDoubleClicked(int row)
{
    // A row out of range gives null and leaves the fields as they were.
    if (const MenuCategory *c = m_categories->at(row))
        m_categories->load(*c);
}

void MenuSetupPage::confirmCategory()
{
    // The panel stays open after either call.
    if (m_modifyingCategory)
        m_categories->modify(QStringLiteral("修改成功。"));
    else
        m_categories->save(QStringLiteral("保存成功。"));
}

void MenuSetupPage::cancelCategory()
{
    m_categoryPanel->hide();
}

void MenuSetupPage::deleteCategory()
{
    m_categories->removeCurrent(QString(), QStringLiteral("删除成功。"));
}

void MenuSetupPage::refreshCategories()
{
    // Clearing the code makes the next 修改 load the current row again instead of stale fields.
    m_categoryPanel->hide();
    m_categoryCode->clear();
    m_categories->showAll();
}

void MenuSetupPage::categoryClicked(int row)
{
    const MenuCategory *c = m_categories->at(row);
    if (!c)
        return;
    const QString code = c->code;
    QList<DishRecord> rows;
    // On a failed read, the grid and the filter keep their previous state.
    if (!m_dishes->run([&] { rows = service().dishes(code); }))
        return;
    m_dishes->show(rows);
    // The filter is set only after the rows show, so 打印 then prints just this category.
    m_menuFilter = {MenuListFilter::Kind::Category, code};
}

void MenuSetupPage::refreshDishes()
{
    // The filter is cleared only when the full list loaded.
    if (m_dishes->showAll())
        m_menuFilter = {};
}

void MenuSetupPage::addDish()
{
    // The list is read again whatever happened in the add window.
    m_dishes->openWindow<Txtcdtj>(m_ctx.paths().images());
    refreshDishes();
}

void MenuSetupPage::modifyDish()
{
    // The editor window is kept in m_dishEditor across calls; the list is read again only when
    // editCurrent returns true.
    if (m_dishes->editCurrent<Tcdxgform>(m_dishEditor, [this] { return new Tcdxgform(m_ctx, m_ctx.paths().images(), this); }))
        refreshDishes();
}

void MenuSetupPage::changeDish(const QString &question,
                          const std::function<void(MenuSetupService &, const QString &)> &change)
{
    // With no current dish, or if the question is answered no, nothing changes and the list is not
    // reread.
    const DishRecord *d = m_dishes->current();
    if (!d)
        return;
    const QString code = d->code;
    if (!m_ctx.messages().question(question, false))
        return;
    // The list is read again afterwards even when the change failed inside run.
    m_dishes->run([&] {
        MenuSetupService s = service();
        change(s, code);
    });
    refreshDishes();
}

void MenuSetupPage::deleteDish()
{
    changeDish(QStringLiteral("确认要删除该记录吗？"), [](MenuSetupService &s, const QString &c) { s.deleteDish(c); });
}

void MenuSetupPage::sellOutDish()
{
    changeDish(QStringLiteral("确认要沽清该菜单吗？"), [](MenuSetupService &s, const QString &c) { s.sellOutDish(c); });
}

void MenuSetupPage::withdrawDish()
{
    changeDish(QStringLiteral("确认要停用该菜单吗？"), [](MenuSetupService &s, const QString &c) { s.withdrawDish(c); });
}

void MenuSetupPage::findDish()
{
    QString keyword;
    // A cancelled prompt still sets a Search filter with an empty keyword, without listing
    // anything.
    if (m_dishes->askKeyword(QStringLiteral("输入菜名关键字查询"), keyword))
        searchDishes(keyword);
    else
        m_menuFilter = {MenuListFilter::Kind::Search, QString()};
}

void MenuSetupPage::searchDishes(const QString &keyword)
{
    m_menuFilter = {MenuListFilter::Kind::Search, keyword};
    m_dishes->search(keyword);
}

void MenuSetupPage::printMenu()
{
    std::unique_ptr<report::Report> r;
    QString printer;
    const bool ready = m_ctx.messages().run([&] {
        // The rows come from the current filter, so the report matches the last category click,
        // search or full refresh.
        const QList<MenuListRow> rows = service().menuList(m_menuFilter);
        auto list = std::make_shared<report::TableDataSet>(
            QStringList{QStringLiteral("cdfl_mc"), QStringLiteral("cd_bh"), QStringLiteral("cd_mc"), QStringLiteral("cd_dw"),
                        QStringLiteral("cd_dj")});
        list->reserve(int(rows.size()));
        // Each appended row follows the column order named just above.
        for (const MenuListRow &row : rows)
            list->append({row.category, row.code, row.name, row.unit, QVariant::fromValue(row.price)});
        r = std::make_unique<report::Report>(
            report::Layout::load(QDir(m_ctx.paths().reports()).filePath(QStringLiteral("cdlb.json"))));
        r->setDataSet(QStringLiteral("cdlb"), list);
        // A second data set is filled from StoreInfo's rows.
        r->setDataSet(QStringLiteral("bdwxx"),
                      std::make_shared<report::TableDataSet>(report::TableDataSet::fromRows(m_ctx.service<StoreInfo>().rows())));
        r->setPrintedAt(m_ctx.clock().now());
        printer = m_ctx.service<OfficeAccess>().reportPrinter();
    });
    // A failure while reading the rows, the layout or the printer stops before anything is shown.
    if (!ready)
        return;
    // When m_showReport is set, it takes the report and no preview opens.
    if (m_showReport) {
        m_showReport(*r);
        return;
    }
    ReportPreview preview(*r, m_ctx.messages(), m_ctx.printDevices(), printer, this);
    preview.exec();
}

void MenuSetupPage::openDepartments()
{
    // The department window is modal, and nothing on this page is reread after it closes.
    TFormzzbm window(m_ctx, m_ctx.installedPrinters(), this);
    window.exec();
}

} // namespace cy
