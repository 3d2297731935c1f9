#include "tformxtsz.h"

#include "datamanagementpage.h"
#include "employeepage.h"
#include "housesettingspage.h"
#include "operatorpage.h"
#include "printerpage.h"

#include "txtcttj.h"
#include "txtctxg.h"
#include "txtfwlxform.h"
#include "txtfwlxxg.h"

#include "widgets/footerrow.h"
#include "widgets/inputdialog.h"
#include "widgets/messages.h"

#include "frontdesk/tprintset.h"
#include "sales/printersettingsservice.h"

#include "core/apppaths.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/session.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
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

FooterRow *footer(QTableWidget *grid, const QString &name, QWidget *parent)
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
    const QMap<int, QWidget *> built = {{Employees, m_employeePage}, {Operators, m_operatorPage},
                                        {Printers, m_printerPage},   {Data, m_dataPage},
                                        {Management, m_housePage}};
    for (int p = Menu; p < PageCount; ++p) {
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
    resize(1100, 700);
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
    if (!m_messages.run([&] { RightsStore(m_db).require(m_session.op().number, kPages[page - 1].right); }))
        return false;
    m_pages->setCurrentIndex(page);
    if (page == Tables)
        loadTablePage();
    if (page == Data)
        m_dataPage->load();
    if (page == Employees)
        m_employeePage->load();
    if (page == Operators)
        m_operatorPage->load();
    if (page == Printers)
        m_printerPage->load();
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
