#include "tformxtsz.h"

#include "datamanagementpage.h"
#include "employeepage.h"
#include "housesettingspage.h"
#include "operatorpage.h"
#include "printerpage.h"
#include "tcdxgform.h"
#include "tformzzbm.h"
#include "txtcdtj.h"
#include "txtcttj.h"
#include "txtctxg.h"
#include "txtfwlxform.h"
#include "txtfwlxxg.h"

#include "report/report.h"
#include "report/reportpreview.h"
#include "widgets/colours.h"
#include "widgets/footerrow.h"
#include "widgets/inputdialog.h"
#include "widgets/messages.h"

#include "frontdesk/tformhygl.h"
#include "frontdesk/tprintset.h"
#include "office/officeaccess.h"
#include "sales/printersettingsservice.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "core/storeinfo.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/session.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QAbstractTableModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

namespace {

struct PageButton
{
    const char *text;
    const char *name;
    const QString &right;
};

// In the order of the Page enumeration after the start page.
const PageButton kPages[] = {
    {"餐台设置", "pageTables", rights::TablesSetup},   {"菜单设置", "pageMenu", rights::MenuSetup},
    {"员工设置", "pageEmployees", rights::Employees},  {"会员设置", "pageMembers", rights::Members},
    {"用户设置", "pageOperators", rights::Operators},  {"打印设置", "pagePrinters", rights::Printers},
    {"数据管理", "pageData", rights::DataManagement},  {"管理设置", "pageManagement", rights::HouseSettings},
};

QTableWidget *grid(const QString &name, const QStringList &titles, const QList<int> &widths, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(24);
    g->verticalHeader()->hide();
    for (int c = 0; c < widths.size(); ++c)
        g->setColumnWidth(c, widths[c]);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

FooterRow *footer(QTableView *grid, const QString &name, QWidget *parent)
{
    auto *f = new FooterRow(grid, parent);
    f->setObjectName(name);
    f->setColours(QColor(255, 255, 160), Qt::black);
    return f;
}

QPushButton *tool(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumSize(72, 30);
    return b;
}

void fillRow(QTableWidget *grid, int row, const QStringList &cells, const QList<int> &rightAligned)
{
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        if (rightAligned.contains(c))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, c, item);
    }
}

} // namespace

TFormxtsz::TFormxtsz(Database &db, const Clock &clock, const Session &session, Messages &messages,
                     const AppPaths &paths, QWidget *parent)
    : QDialog(parent), m_db(db), m_clock(clock), m_session(session), m_messages(messages), m_paths(paths),
      m_textDir(paths.text())
{
    setObjectName(QStringLiteral("TFormxtsz"));
    setWindowTitle(QStringLiteral("系统设置"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    auto *body = new QHBoxLayout;
    auto *column = new QFrame(this);
    column->setObjectName(QStringLiteral("pageButtons"));
    column->setProperty("panel", true);
    auto *cv = new QVBoxLayout(column);
    for (int i = 0; i < int(std::size(kPages)); ++i) {
        auto *b = new QPushButton(QString::fromUtf8(kPages[i].text), column);
        b->setObjectName(QLatin1String(kPages[i].name));
        b->setAutoDefault(false);
        b->setMinimumSize(120, 44);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        cv->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { openPage(Page(i + 1)); });
    }
    cv->addStretch();
    body->addWidget(column);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    auto *start = new QLabel(m_pages);
    start->setObjectName(QStringLiteral("startPicture"));
    start->setAlignment(Qt::AlignCenter);
    start->setPixmap(QPixmap(m_textDir + QStringLiteral("/xtsz.bmp"))); // a missing picture leaves it empty
    m_pages->addWidget(start);
    m_pages->addWidget(buildTablePage());
    m_dataPage = new DataManagementPage(m_db, m_paths, m_clock, m_session, m_messages, m_pages);
    connect(m_dataPage, &DataManagementPage::closeRequested, this, &QDialog::accept);
    connect(m_dataPage, &DataManagementPage::restartRequested, this, [this] {
        m_restartWanted = true;
        accept();
    });
    m_employeePage = new EmployeePage(m_db, m_clock, m_session, m_messages, m_pages);
    m_operatorPage = new OperatorPage(m_db, m_session, m_messages, m_pages);
    m_printerPage = new PrinterPage(
        new Tprintset(PrinterSettingsService(m_db, m_clock, m_session), m_messages, m_paths.text() + QStringLiteral("/dyj.ini")),
        m_pages);
    m_housePage = new HouseSettingsPage(m_db, m_session, m_messages, m_paths.file(QStringLiteral("help.html")), m_pages);
    connect(m_housePage, &HouseSettingsPage::storeNameChanged, this, &TFormxtsz::storeNameChanged);
    connect(m_housePage, &HouseSettingsPage::startPageRequested, this, [this] { m_pages->setCurrentIndex(Start); });
    m_memberPage = new TFormhygl(m_db, m_clock, m_session, m_messages, m_pages, MemberService::Desk::BackOffice);
    m_memberPage->setWindowFlags(Qt::Widget);
    m_memberPage->setObjectName(QStringLiteral("membersPage"));
    connect(m_memberPage, &TFormhygl::closeRequested, this, &QDialog::accept);
    const QMap<int, QWidget *> built = {{Employees, m_employeePage}, {Members, m_memberPage}, {Operators, m_operatorPage},
                                        {Printers, m_printerPage},   {Data, m_dataPage},
                                        {Management, m_housePage}};
    m_pages->addWidget(buildMenuPage());
    for (int p = Employees; p < PageCount; ++p) {
        if (QWidget *page = built.value(p)) {
            m_pages->addWidget(page);
            continue;
        }
        auto *empty = new QWidget(m_pages);
        empty->setObjectName(QString::fromLatin1(kPages[p - 1].name).mid(4).toLower() + QStringLiteral("Page"));
        m_pages->addWidget(empty);
    }
    body->addWidget(m_pages, 1);
    outer->addLayout(body, 1);

    auto *status = new QStatusBar(this);
    auto *op = new QLabel(QStringLiteral("操作员：") + m_session.op().name, status);
    op->setObjectName(QStringLiteral("operator"));
    status->addWidget(op);
    outer->addWidget(status);
    setProgramFolder(m_paths.root());
    m_devices = [] { return systemPrintDevice(); };
    resize(1100, 700);
}

void TFormxtsz::setProgramFolder(const QString &folder)
{
    const QDir root(folder.isEmpty() ? QDir::currentPath() : folder);
    m_imagesDir = QDir::cleanPath(root.filePath(QStringLiteral("images")));
    m_reportsDir = QDir::cleanPath(root.filePath(QStringLiteral("reports")));
}

TFormxtsz::~TFormxtsz() = default;

TableSetupService TFormxtsz::service() const
{
    return TableSetupService(m_db, m_clock, m_session);
}

bool TFormxtsz::openPage(Page page)
{
    if (page <= Start || page >= PageCount)
        return false;
    if (!m_messages.run([&] { OfficeAccess(m_db, m_session).require(kPages[page - 1].right); }))
        return false;
    m_pages->setCurrentIndex(page);
    if (page == Tables)
        loadTablePage();
    else if (page == Menu)
        loadMenuPage();
    if (page == Data)
        m_dataPage->load();
    if (page == Employees)
        m_employeePage->load();
    if (page == Operators)
        m_operatorPage->load();
    if (page == Printers)
        m_printerPage->load();
    if (page == Members)
        m_memberPage->openAsPage();
    return true;
}

TFormxtsz::Page TFormxtsz::currentPage() const
{
    return Page(m_pages->currentIndex());
}

QWidget *TFormxtsz::buildTablePage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tablesPage"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);

    auto *types = new QGroupBox(QStringLiteral("添加餐厅房间类型"), page);
    types->setObjectName(QStringLiteral("roomTypeArea"));
    auto *tv = new QVBoxLayout(types);
    auto *tb = new QHBoxLayout;
    tb->setSpacing(6);
    const QList<std::pair<QString, void (TFormxtsz::*)()>> typeTools = {
        {QStringLiteral("添加"), &TFormxtsz::addRoomType},
        {QStringLiteral("修改"), &TFormxtsz::modifyRoomType},
        {QStringLiteral("删除"), &TFormxtsz::deleteRoomType},
        {QStringLiteral("刷新"), &TFormxtsz::refreshRoomTypes},
    };
    const QStringList typeNames = {QStringLiteral("addRoomType"), QStringLiteral("modifyRoomType"),
                                   QStringLiteral("deleteRoomType"), QStringLiteral("refreshRoomTypes")};
    for (int i = 0; i < typeTools.size(); ++i) {
        auto *b = tool(typeTools[i].first, typeNames[i], types);
        connect(b, &QPushButton::clicked, this, typeTools[i].second);
        tb->addWidget(b);
    }
    tb->addStretch();
    tv->addLayout(tb);
    m_roomTypeGrid = grid(QStringLiteral("roomTypeGrid"),
                          {QStringLiteral("房间类型编号"), QStringLiteral("房间名称"), QStringLiteral("最低消费"), QStringLiteral("计费标准")},
                          {150, 160, 90, 200}, types);
    m_roomTypeFooter = footer(m_roomTypeGrid, QStringLiteral("roomTypeFooter"), types);
    m_roomTypeFooter->setAlignment(2, Qt::AlignRight);
    tv->setSpacing(0);
    tv->addSpacing(4);
    tv->addWidget(m_roomTypeGrid, 1);
    tv->addWidget(m_roomTypeFooter);
    connect(m_roomTypeGrid, &QTableWidget::cellClicked, this, [this](int row, int) { roomTypeClicked(row); });
    v->addWidget(types, 2);

    auto *tables = new QGroupBox(QStringLiteral("添加餐台设置"), page);
    tables->setObjectName(QStringLiteral("tableArea"));
    auto *th = new QHBoxLayout(tables);
    auto *buttons = new QVBoxLayout;
    const QList<std::tuple<QString, QString, void (TFormxtsz::*)()>> tableTools = {
        {QStringLiteral("添加"), QStringLiteral("addTable"), &TFormxtsz::addTable},
        {QStringLiteral("修改"), QStringLiteral("modifyTable"), &TFormxtsz::modifyTable},
        {QStringLiteral("删除"), QStringLiteral("deleteTable"), &TFormxtsz::deleteTable},
        {QStringLiteral("刷新"), QStringLiteral("refreshTables"), &TFormxtsz::refreshTables},
        {QStringLiteral("查询"), QStringLiteral("findTable"), &TFormxtsz::findTable},
    };
    for (const auto &[text, name, action] : tableTools) {
        auto *b = tool(text, name, tables);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    th->addLayout(buttons);
    auto *gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(0);
    m_tableGrid = grid(QStringLiteral("tableGrid"),
                       {QStringLiteral("餐台编号"), QStringLiteral("餐台台号"), QStringLiteral("所属房间"),
                        QStringLiteral("服务员编号"), QStringLiteral("服务员"), QStringLiteral("就餐人数"), QStringLiteral("备注")},
                       {150, 90, 100, 90, 80, 80, 120}, tables);
    m_tableFooter = footer(m_tableGrid, QStringLiteral("tableFooter"), tables);
    m_tableFooter->setAlignment(5, Qt::AlignRight);
    gridColumn->addWidget(m_tableGrid, 1);
    gridColumn->addWidget(m_tableFooter);
    th->addLayout(gridColumn, 1);
    connect(m_tableGrid, &QTableWidget::cellClicked, this, [this](int row, int) { tableClicked(row); });
    v->addWidget(tables, 3);
    return page;
}

void TFormxtsz::loadTablePage()
{
    QList<RoomTypeRecord> types;
    QList<TableRecord> tables;
    if (!m_messages.run([&] {
            TableSetupService s = service();
            tables = s.tables();
            types = s.roomTypes();
        }))
        return;
    showTables(tables);
    showRoomTypes(types);
}

void TFormxtsz::showRoomTypes(const QList<RoomTypeRecord> &rows)
{
    m_roomTypes = rows;
    m_roomTypeGrid->clearContents();
    m_roomTypeGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        fillRow(m_roomTypeGrid, r, {rows[r].code, rows[r].name, rows[r].minimum.toString(2), rows[r].standard}, {2});
    m_roomTypeFooter->setTexts({QStringLiteral("合计："), QString::number(rows.size()), QString(), QString()});
}

void TFormxtsz::showTables(const QList<TableRecord> &rows)
{
    m_tables = rows;
    m_tableGrid->clearContents();
    m_tableGrid->setRowCount(int(rows.size()));
    qint64 seats = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const TableRecord &t = rows[r];
        fillRow(m_tableGrid, r, {t.code, t.number, t.roomTypeName, t.waiterNumber, t.waiter, QString::number(t.seats), t.remark},
                {5});
        seats += t.seats;
    }
    m_tableFooter->setTexts({QStringLiteral("合计："), QString::number(rows.size()), QString(), QString(), QString(),
                             QString::number(seats), QString()});
}

QString TFormxtsz::footerText(bool tables, int column) const
{
    return (tables ? m_tableFooter : m_roomTypeFooter)->text(column);
}

// --- room types --------------------------------------------------------------------------------

void TFormxtsz::addRoomType()
{
    Txtfwlxform window(m_db, m_clock, m_session, m_messages, this);
    window.exec();
}

void TFormxtsz::modifyRoomType()
{
    const int row = m_roomTypeGrid->currentRow();
    if (row < 0 || row >= m_roomTypes.size())
        return;
    if (!m_roomTypeEditor)
        m_roomTypeEditor = new Txtfwlxxg(m_db, m_clock, m_session, m_messages, this);
    m_roomTypeEditor->load(m_roomTypes[row]);
    if (m_roomTypeEditor->exec() == QDialog::Accepted)
        refreshRoomTypes();
}

void TFormxtsz::deleteRoomType()
{
    const int row = m_roomTypeGrid->currentRow();
    if (row < 0 || row >= m_roomTypes.size())
        return;
    const QString code = m_roomTypes[row].code;
    // The room type's tables go with it: that is asked first; a room type without tables goes
    // without a question.
    bool hasTables = false;
    if (!m_messages.run([&] { hasTables = service().roomTypeHasTables(code); }))
        return;
    if (hasTables && !m_messages.question(QStringLiteral("确认要删除该记录吗？"), false))
        return;
    if (!m_messages.run([&] { service().deleteRoomType(code); }))
        return;
    m_messages.info(QStringLiteral("删除成功。"));
    loadTablePage();
}

void TFormxtsz::refreshRoomTypes()
{
    QList<RoomTypeRecord> types;
    if (m_messages.run([&] { types = service().roomTypes(); }))
        showRoomTypes(types);
}

void TFormxtsz::roomTypeClicked(int row)
{
    if (row < 0 || row >= m_roomTypes.size())
        return;
    QList<TableRecord> tables;
    if (m_messages.run([&] { tables = service().tables(m_roomTypes[row].code); }))
        showTables(tables);
}

// --- tables ------------------------------------------------------------------------------------

void TFormxtsz::addTable()
{
    Txtcttj window(m_db, m_clock, m_session, m_messages, this);
    window.exec();
}

void TFormxtsz::modifyTable()
{
    const int row = m_tableGrid->currentRow();
    if (row < 0 || row >= m_tables.size())
        return;
    if (!m_tableEditor)
        m_tableEditor = new Txtctxg(m_db, m_clock, m_session, m_messages, this);
    m_tableEditor->load(m_tables[row]);
    if (m_tableEditor->exec() == QDialog::Accepted)
        refreshTables();
}

void TFormxtsz::deleteTable()
{
    const int row = m_tableGrid->currentRow();
    if (row < 0 || row >= m_tables.size())
        return;
    const QString code = m_tables[row].code;
    if (!m_messages.run([&] { service().deleteTable(code); }))
        return;
    m_messages.info(QStringLiteral("删除成功。"));
    QList<TableRecord> tables;
    if (m_messages.run([&] { tables = service().tables(); }))
        showTables(tables);
}

void TFormxtsz::refreshTables()
{
    QList<TableRecord> tables;
    if (!m_messages.run([&] { tables = service().tables(); }))
        return;
    showTables(tables);
    for (int r = 0; r < m_tables.size(); ++r)
        if (m_tables[r].code == m_rememberedTable)
            m_tableGrid->selectRow(r);
}

void TFormxtsz::findTable()
{
    QString text;
    if (InputDialog::ask(this, QStringLiteral("关键字查询"), QStringLiteral("输入餐台台号关键字查询"), text))
        searchTables(text);
}

void TFormxtsz::searchTables(const QString &text)
{
    try {
        showTables(service().searchTables(text));
    } catch (const UserError &) {
        // A failed search leaves the grid as it is.
    } catch (const DbError &) {
    }
}

void TFormxtsz::tableClicked(int row)
{
    if (row >= 0 && row < m_tables.size())
        m_rememberedTable = m_tables[row].code;
}

} // namespace cy

// --- the menu page -------------------------------------------------------------------------------

namespace cy {

namespace {

QString yesNo(bool b)
{
    return b ? QStringLiteral("是") : QStringLiteral("否");
}

} // namespace

// The dish grid's rows: a model over the records, so a long menu shows without an item per cell.
class DishModel : public QAbstractTableModel
{
public:
    explicit DishModel(QObject *parent) : QAbstractTableModel(parent) {}

    void setRows(const QList<DishRecord> &rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(titles().size()); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles().value(section);
        return QVariant();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return QVariant();
        if (role == Qt::TextAlignmentRole && index.column() == 5)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (role != Qt::DisplayRole)
            return QVariant();
        const DishRecord &d = m_rows[index.row()];
        switch (index.column()) {
        case 0: return d.code;
        case 1: return d.name;
        case 2: return d.shortName;
        case 3: return d.categoryName;
        case 4: return d.unit;
        case 5: return d.price.toString(2);
        case 6: return yesNo(d.runner);
        case 7: return yesNo(d.commission);
        case 8: return yesNo(d.counted);
        case 9: return yesNo(d.soldOut);
        case 10: return yesNo(d.withdrawn);
        case 11: return yesNo(d.timed);
        case 12: return yesNo(d.discountable);
        case 13: return d.department;
        default: return QVariant();
        }
    }

    static const QStringList &titles()
    {
        static const QStringList t = {
            QStringLiteral("编号"),     QStringLiteral("菜名"),     QStringLiteral("简拼"), QStringLiteral("分类"),
            QStringLiteral("单位"),     QStringLiteral("价格"),     QStringLiteral("是否传菜"), QStringLiteral("是否提成"),
            QStringLiteral("计数"),     QStringLiteral("沽清"),     QStringLiteral("停用"), QStringLiteral("计时"),
            QStringLiteral("是否打折"), QStringLiteral("制作部门"),
        };
        return t;
    }

private:
    QList<DishRecord> m_rows;
};

MenuSetupService TFormxtsz::menuService() const
{
    return MenuSetupService(m_db, m_clock, m_session);
}

QWidget *TFormxtsz::buildMenuPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("menuPage"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);

    auto *categories = new QGroupBox(QStringLiteral("菜单分类设置"), page);
    categories->setObjectName(QStringLiteral("categoryArea"));
    auto *ch = new QHBoxLayout(categories);
    auto *left = new QVBoxLayout;
    auto *tb = new QHBoxLayout;
    const QList<std::tuple<QString, QString, void (TFormxtsz::*)()>> categoryTools = {
        {QStringLiteral("添加"), QStringLiteral("addCategory"), &TFormxtsz::addCategory},
        {QStringLiteral("修改"), QStringLiteral("modifyCategory"), &TFormxtsz::modifyCategory},
        {QStringLiteral("删除"), QStringLiteral("deleteCategory"), &TFormxtsz::deleteCategory},
        {QStringLiteral("刷新"), QStringLiteral("refreshCategories"), &TFormxtsz::refreshCategories},
    };
    for (const auto &[text, name, action] : categoryTools) {
        auto *b = tool(text, name, categories);
        connect(b, &QPushButton::clicked, this, action);
        tb->addWidget(b);
    }
    tb->addStretch();
    left->addLayout(tb);
    auto *hint = new QLabel(QStringLiteral("双击选择修改"), categories);
    hint->setObjectName(QStringLiteral("categoryHint"));
    left->addWidget(hint);
    m_categoryGrid = grid(QStringLiteral("categoryGrid"), {QStringLiteral("编号"), QStringLiteral("名称")}, {120, 160},
                          categories);
    m_categoryGrid->setToolTip(QStringLiteral("双击选择修改"));
    m_categoryFooter = footer(m_categoryGrid, QStringLiteral("categoryFooter"), categories);
    left->setSpacing(2);
    left->addWidget(m_categoryGrid, 1);
    left->addWidget(m_categoryFooter);
    ch->addLayout(left, 1);
    connect(m_categoryGrid, &QTableWidget::cellClicked, this, [this](int row, int) { categoryClicked(row); });
    connect(m_categoryGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { categoryDoubleClicked(row); });

    m_categoryPanel = new QGroupBox(categories);
    m_categoryPanel->setObjectName(QStringLiteral("categoryPanel"));
    auto *form = new QGridLayout(m_categoryPanel);
    m_categoryCode = new QLineEdit(m_categoryPanel);
    m_categoryCode->setObjectName(QStringLiteral("categoryCode"));
    m_categoryName = new QLineEdit(m_categoryPanel);
    m_categoryName->setObjectName(QStringLiteral("categoryName"));
    m_categoryPurchased = new QCheckBox(QStringLiteral("是否采购"), m_categoryPanel);
    m_categoryPurchased->setObjectName(QStringLiteral("categoryPurchased"));
    m_categoryColour = new QPushButton(m_categoryPanel);
    m_categoryColour->setObjectName(QStringLiteral("categoryColour"));
    m_categoryColour->setAutoDefault(false);
    m_categoryMode = new QLabel(m_categoryPanel);
    m_categoryMode->setObjectName(QStringLiteral("categoryMode"));
    form->addWidget(new QLabel(QStringLiteral("分类编号："), m_categoryPanel), 0, 0);
    form->addWidget(m_categoryCode, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("分类名称："), m_categoryPanel), 1, 0);
    form->addWidget(m_categoryName, 1, 1);
    form->addWidget(m_categoryPurchased, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("(生产加工后为非采购)"), m_categoryPanel), 3, 1);
    form->addWidget(new QLabel(QStringLiteral("显示颜色："), m_categoryPanel), 4, 0);
    form->addWidget(m_categoryColour, 4, 1);
    form->addWidget(m_categoryMode, 5, 0, 1, 2);
    auto *pb = new QHBoxLayout;
    auto *ok = tool(QStringLiteral("确定"), QStringLiteral("confirmCategory"), m_categoryPanel);
    auto *cancel = tool(QStringLiteral("取消"), QStringLiteral("cancelCategory"), m_categoryPanel);
    connect(ok, &QPushButton::clicked, this, &TFormxtsz::confirmCategory);
    connect(cancel, &QPushButton::clicked, this, &TFormxtsz::cancelCategory);
    pb->addWidget(ok);
    pb->addWidget(cancel);
    form->addLayout(pb, 6, 0, 1, 2);
    form->setRowStretch(7, 1);
    connect(m_categoryColour, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(m_chosenColour.isValid() ? m_chosenColour : Qt::white, this,
                                                QStringLiteral("显示颜色"));
        if (c.isValid())
            setCategoryColour(c);
    });
    m_categoryPanel->hide();
    ch->addWidget(m_categoryPanel);
    v->addWidget(categories, 2);

    auto *dishes = new QGroupBox(QStringLiteral("菜单设置"), page);
    dishes->setObjectName(QStringLiteral("dishArea"));
    auto *dv = new QVBoxLayout(dishes);
    auto *db = new QHBoxLayout;
    const QList<std::tuple<QString, QString, void (TFormxtsz::*)()>> dishTools = {
        {QStringLiteral("添加"), QStringLiteral("addDish"), &TFormxtsz::addDish},
        {QStringLiteral("修改"), QStringLiteral("modifyDish"), &TFormxtsz::modifyDish},
        {QStringLiteral("删除"), QStringLiteral("deleteDish"), &TFormxtsz::deleteDish},
        {QStringLiteral("查询"), QStringLiteral("findDish"), &TFormxtsz::findDish},
        {QStringLiteral("打印"), QStringLiteral("printMenu"), &TFormxtsz::printMenu},
        {QStringLiteral("刷新"), QStringLiteral("refreshDishes"), &TFormxtsz::refreshDishes},
        {QStringLiteral("沽清"), QStringLiteral("sellOutDish"), &TFormxtsz::sellOutDish},
        {QStringLiteral("停用"), QStringLiteral("withdrawDish"), &TFormxtsz::withdrawDish},
        {QStringLiteral("部门"), QStringLiteral("openDepartments"), &TFormxtsz::openDepartments},
    };
    for (const auto &[text, name, action] : dishTools) {
        auto *b = tool(text, name, dishes);
        b->setMinimumSize(60, 30);
        connect(b, &QPushButton::clicked, this, action);
        db->addWidget(b);
    }
    db->addStretch();
    dv->addLayout(db);
    m_dishGrid = new QTableView(dishes);
    m_dishGrid->setObjectName(QStringLiteral("dishGrid"));
    m_dishModel = new DishModel(m_dishGrid);
    m_dishGrid->setModel(m_dishModel);
    m_dishGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dishGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dishGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dishGrid->verticalHeader()->setDefaultSectionSize(24);
    m_dishGrid->verticalHeader()->hide();
    const int dishWidths[] = {60, 120, 80, 70, 50, 70, 64, 64, 44, 44, 44, 44, 64, 70};
    for (int c = 0; c < int(std::size(dishWidths)); ++c)
        m_dishGrid->setColumnWidth(c, dishWidths[c]);
    m_dishGrid->horizontalHeader()->setStretchLastSection(true);
    m_dishFooter = footer(m_dishGrid, QStringLiteral("dishFooter"), dishes);
    dv->setSpacing(2);
    dv->addWidget(m_dishGrid, 1);
    dv->addWidget(m_dishFooter);
    v->addWidget(dishes, 3);
    return page;
}

void TFormxtsz::loadMenuPage()
{
    refreshCategories();
    refreshDishes();
}

void TFormxtsz::showCategories(const QList<MenuCategory> &rows)
{
    m_categories = rows;
    m_categoryGrid->clearContents();
    m_categoryGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        fillRow(m_categoryGrid, r, {rows[r].code, rows[r].name}, {});
        // The category's colour as the front desk paints its dishes.
        const QColor c = colourFromName(rows[r].colour);
        if (c.isValid())
            m_categoryGrid->item(r, 1)->setData(Qt::DecorationRole, c);
    }
    m_categoryFooter->setTexts({QStringLiteral("合计："), QString::number(rows.size())});
}

void TFormxtsz::showDishes(const QList<DishRecord> &rows)
{
    m_dishes = rows;
    m_dishModel->setRows(rows);
    QStringList footerTexts(14);
    footerTexts[0] = QStringLiteral("合计");
    footerTexts[1] = QString::number(rows.size());
    m_dishFooter->setTexts(footerTexts);
}

QString TFormxtsz::menuFooterText(bool dishes, int column) const
{
    return (dishes ? m_dishFooter : m_categoryFooter)->text(column);
}

// --- categories ----------------------------------------------------------------------------------

void TFormxtsz::setCategoryColour(const QColor &colour)
{
    m_chosenColour = colour;
    const QString name = colourToName(colour);
    m_categoryColour->setText(name.isEmpty() ? QStringLiteral("      ") : name);
    m_categoryColour->setStyleSheet(colour.isValid() ? QStringLiteral("background-color: %1;").arg(colour.name())
                                                     : QString());
}

void TFormxtsz::addCategory()
{
    m_modifyingCategory = false;
    m_categoryMode->setText(QStringLiteral("添加模式"));
    m_categoryPanel->show();
    m_categoryCode->setEnabled(true);
    m_categoryCode->clear();
    m_categoryName->clear();
    m_categoryPurchased->setChecked(false);
    setCategoryColour(QColor());
    m_categoryCode->setFocus();
}

void TFormxtsz::modifyCategory()
{
    // The panel shows the row last double-clicked; without one, the current row.
    if (m_categoryCode->text().isEmpty() || !m_categoryPanel->isVisible())
        categoryDoubleClicked(m_categoryGrid->currentRow());
    m_modifyingCategory = true;
    m_categoryMode->setText(QStringLiteral("修改模式"));
    m_categoryPanel->show();
    m_categoryCode->setEnabled(false);
    m_categoryName->setFocus();
}

void TFormxtsz::categoryDoubleClicked(int row)
{
    if (row < 0 || row >= m_categories.size())
        return;
    const MenuCategory &c = m_categories[row];
    m_categoryCode->setText(c.code);
    m_categoryName->setText(c.name);
    m_categoryPurchased->setChecked(c.purchased);
    setCategoryColour(colourFromName(c.colour));
}

void TFormxtsz::confirmCategory()
{
    const MenuCategory c{m_categoryCode->text(), m_categoryName->text(), m_categoryPurchased->isChecked(),
                         colourToName(m_chosenColour)};
    try {
        if (m_modifyingCategory)
            menuService().modifyCategory(c);
        else
            menuService().addCategory(c);
    } catch (const MenuSetupError &e) {
        m_messages.info(e.text());
        QLineEdit *field = e.field() == MenuSetupError::Field::CategoryCode ? m_categoryCode : m_categoryName;
        if (field->isEnabled()) {
            field->setFocus();
            field->selectAll();
        }
        return;
    } catch (...) {
        m_messages.show(std::current_exception());
        return;
    }
    m_messages.info(m_modifyingCategory ? QStringLiteral("修改成功。") : QStringLiteral("保存成功。"));
    refreshCategories();
}

void TFormxtsz::cancelCategory()
{
    m_categoryPanel->hide();
}

void TFormxtsz::deleteCategory()
{
    const int row = m_categoryGrid->currentRow();
    if (row < 0 || row >= m_categories.size())
        return;
    const QString code = m_categories[row].code;
    if (!m_messages.run([&] { menuService().deleteCategory(code); }))
        return;
    m_messages.info(QStringLiteral("删除成功。"));
    refreshCategories();
}

void TFormxtsz::refreshCategories()
{
    m_categoryPanel->hide();
    m_categoryCode->clear();
    QList<MenuCategory> rows;
    if (m_messages.run([&] { rows = menuService().categories(); }))
        showCategories(rows);
}

void TFormxtsz::categoryClicked(int row)
{
    if (row < 0 || row >= m_categories.size())
        return;
    const QString code = m_categories[row].code;
    QList<DishRecord> rows;
    if (!m_messages.run([&] { rows = menuService().dishes(code); }))
        return;
    showDishes(rows);
    m_menuFilter = {MenuListFilter::Kind::Category, code};
}

// --- dishes --------------------------------------------------------------------------------------

const DishRecord *TFormxtsz::currentDish() const
{
    const int row = m_dishGrid->currentIndex().row();
    return row >= 0 && row < m_dishes.size() ? &m_dishes[row] : nullptr;
}

void TFormxtsz::refreshDishes()
{
    QList<DishRecord> rows;
    if (!m_messages.run([&] { rows = menuService().dishes(); }))
        return;
    showDishes(rows);
    m_menuFilter = {};
}

void TFormxtsz::addDish()
{
    Txtcdtj window(m_db, m_clock, m_session, m_messages, m_imagesDir, this);
    window.exec();
    refreshDishes();
}

void TFormxtsz::modifyDish()
{
    const DishRecord *d = currentDish();
    if (!d)
        return;
    if (!m_dishEditor)
        m_dishEditor = new Tcdxgform(m_db, m_clock, m_session, m_messages, m_imagesDir, this);
    m_dishEditor->load(*d);
    if (m_dishEditor->exec() == QDialog::Accepted)
        refreshDishes();
}

void TFormxtsz::changeDish(const QString &question,
                           const std::function<void(MenuSetupService &, const QString &)> &change)
{
    const DishRecord *d = currentDish();
    if (!d)
        return;
    const QString code = d->code;
    if (!m_messages.question(question, false))
        return;
    m_messages.run([&] {
        MenuSetupService s = menuService();
        change(s, code);
    });
    refreshDishes();
}

void TFormxtsz::deleteDish()
{
    changeDish(QStringLiteral("确认要删除该记录吗？"), [](MenuSetupService &s, const QString &c) { s.deleteDish(c); });
}

void TFormxtsz::sellOutDish()
{
    changeDish(QStringLiteral("确认要沽清该菜单吗？"), [](MenuSetupService &s, const QString &c) { s.sellOutDish(c); });
}

void TFormxtsz::withdrawDish()
{
    changeDish(QStringLiteral("确认要停用该菜单吗？"), [](MenuSetupService &s, const QString &c) { s.withdrawDish(c); });
}

void TFormxtsz::findDish()
{
    QString keyword;
    if (InputDialog::ask(this, QStringLiteral("关键字查询"), QStringLiteral("输入菜名关键字查询"), keyword))
        searchDishes(keyword);
    else
        m_menuFilter = {MenuListFilter::Kind::Search, QString()};
}

void TFormxtsz::searchDishes(const QString &keyword)
{
    m_menuFilter = {MenuListFilter::Kind::Search, keyword};
    try {
        showDishes(menuService().searchDishes(keyword));
    } catch (const UserError &) {
        // A failed search leaves the grid as it is.
    } catch (const DbError &) {
    }
}

void TFormxtsz::printMenu()
{
    std::unique_ptr<report::Report> r;
    QString printer;
    const bool ready = m_messages.run([&] {
        const QList<MenuListRow> rows = menuService().menuList(m_menuFilter);
        auto list = std::make_shared<report::TableDataSet>(
            QStringList{QStringLiteral("cdfl_mc"), QStringLiteral("cd_bh"), QStringLiteral("cd_mc"), QStringLiteral("cd_dw"),
                        QStringLiteral("cd_dj")});
        list->reserve(int(rows.size()));
        for (const MenuListRow &row : rows)
            list->append({row.category, row.code, row.name, row.unit, QVariant::fromValue(row.price)});
        r = std::make_unique<report::Report>(report::Layout::load(QDir(m_reportsDir).filePath(QStringLiteral("cdlb.json"))));
        r->setDataSet(QStringLiteral("cdlb"), list);
        r->setDataSet(QStringLiteral("bdwxx"),
                      std::make_shared<report::TableDataSet>(report::TableDataSet::fromRows(StoreInfo(m_db).rows())));
        r->setPrintedAt(m_clock.now());
        printer = OfficeAccess(m_db, m_session).reportPrinter();
    });
    if (!ready)
        return;
    if (m_showReport) {
        m_showReport(*r);
        return;
    }
    report::ReportPreview preview(*r, m_messages, m_devices, printer, this);
    preview.exec();
}

QStringList TFormxtsz::installedPrinters() const
{
    std::unique_ptr<PrintDevice> device = m_devices ? m_devices() : nullptr;
    return device ? device->printerNames() : QStringList();
}

void TFormxtsz::openDepartments()
{
    TFormzzbm window(m_db, m_clock, m_session, m_messages, installedPrinters(), this);
    window.exec();
}

} // namespace cy
