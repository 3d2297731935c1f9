/*
 * Builds the table setup page from two RecordPage grids, room types above and tables below, each
 * with a row or column of buttons wired to this page's slots. Each grid lists and deletes through
 * TableSetupService by way of serviceSource, and its footer comes from its column definitions.
 * Clicking a room type narrows the table grid to that type's tables. Refreshing room types reloads
 * both grids, because deleting a type can remove tables. Add windows open through openWindow;
 * modify windows go through editCurrent, which is given the page's editor member and a factory
 * that makes the window.
 */
#include "tablesetuppage.h"

#include "txtcttj.h"
#include "txtctxg.h"
#include "txtfwlxform.h"
#include "txtfwlxxg.h"

#include "widgets/footerrow.h"
#include "widgets/messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using R = RoomTypeRecord;
using T = TableRecord;
using S = TableSetupService;

} // namespace

TableSetupPage::TableSetupPage(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("tablesPage"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    auto *types = new QGroupBox(QStringLiteral("添加餐厅房间类型"), this);
    types->setObjectName(QStringLiteral("roomTypeArea"));
    auto *tv = new QVBoxLayout(types);
    auto *tb = new QHBoxLayout;
    tb->setSpacing(6);
    formfields::addTools(tb, types,
                         {{"添加", "addRoomType", [this] { addRoomType(); }},
                          {"修改", "modifyRoomType", [this] { modifyRoomType(); }},
                          {"删除", "deleteRoomType", [this] { deleteRoomType(); }},
                          {"刷新", "refreshRoomTypes", [this] { refreshRoomTypes(); }}},
                         QSize(72, 30));
    tb->addStretch();
    tv->addLayout(tb);
    // Room types are listed with roomTypes and deleted by their code; the last argument gives each
    // row its key, the code.
    m_roomTypes = std::make_unique<RecordPage<R>>(
        ctx, types,
        serviceSource<R, S>(ctx, {.list = &S::roomTypes, .remove = [](S &s, const R &r) { s.deleteRoomType(r.code); }}),
        QList<RecordColumn<R>>{
            column("房间类型编号", 150, &R::code).footed(footerLabel("合计：")),
            column("房间名称", 160, &R::name).footed(footerCount()),
            column("最低消费", 90, &R::minimum, true),
            column("计费标准", 200, &R::standard)},
        RecordGridLook{"roomTypeGrid", "roomTypeFooter", 24}, [](const R &r) { return r.code; });
    // Deleting a room type may delete its tables.
    m_roomTypes->setRefresh([this] { load(); });
    tv->setSpacing(0);
    tv->addSpacing(4);
    tv->addWidget(m_roomTypes->view(), 1);
    tv->addWidget(m_roomTypes->footer());
    // A click passes only the row number on, and roomTypeClicked looks the row up itself.
    connect(m_roomTypes->view(), &QTableView::clicked, this, [this](const QModelIndex &i) { roomTypeClicked(i.row()); });
    v->addWidget(types, 2);

    auto *tables = new QGroupBox(QStringLiteral("添加餐台设置"), this);
    tables->setObjectName(QStringLiteral("tableArea"));
    auto *th = new QHBoxLayout(tables);
    auto *buttons = new QVBoxLayout;
    formfields::addTools(buttons, tables,
                         {{"添加", "addTable", [this] { addTable(); }},
                          {"修改", "modifyTable", [this] { modifyTable(); }},
                          {"删除", "deleteTable", [this] { deleteTable(); }},
                          {"刷新", "refreshTables", [this] { refreshTables(); }},
                          {"查询", "findTable", [this] { findTable(); }}},
                         QSize(72, 30));
    buttons->addStretch();
    th->addLayout(buttons);
    auto *gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(0);
    // The table list is wrapped in a lambda because tables is also called with a room type code,
    // so this names the call without an argument; search goes to searchTables.
    m_tables = std::make_unique<RecordPage<T>>(
        ctx, tables,
        serviceSource<T, S>(ctx, {.list = [](S &s) { return s.tables(); },
                                  .search = &S::searchTables,
                                  .remove = [](S &s, const T &t) { s.deleteTable(t.code); }}),
        QList<RecordColumn<T>>{
            column("餐台编号", 150, &T::code).footed(footerLabel("合计：")),
            column("餐台台号", 90, &T::number).footed(footerCount()),
            column("所属房间", 100, &T::roomTypeName),
            column("服务员编号", 90, &T::waiterNumber),
            column("服务员", 80, &T::waiter),
            column("就餐人数", 80, &T::seats, true).footed(footerSum(&T::seats)),
            column("备注", 120, &T::remark)},
        RecordGridLook{"tableGrid", "tableFooter", 24}, [](const T &t) { return t.code; });
    // Refreshing shows every table again, which drops any room type filter set by roomTypeClicked.
    m_tables->setRefresh([this] { m_tables->showAll(); });
    gridColumn->addWidget(m_tables->view(), 1);
    gridColumn->addWidget(m_tables->footer());
    th->addLayout(gridColumn, 1);
    v->addWidget(tables, 3);
}

TableSetupPage::~TableSetupPage() = default;

void TableSetupPage::load()
{
    QList<RoomTypeRecord> types;
    QList<TableRecord> tables;
    // Both lists are read before either grid changes, so a failed read leaves both grids as they
    // were.
    if (!m_ctx.messages().run([&] {
            tables = m_tables->source().list();
            types = m_roomTypes->source().list();
        }))
        return;
    m_tables->show(tables);
    m_roomTypes->show(types);
}

QString TableSetupPage::footerText(bool tables, int column) const
{
    // Reads a footer cell from the table grid when tables is true, otherwise from the room type
    // grid.
    return (tables ? m_tables->footer() : m_roomTypes->footer())->text(column);
}

void TableSetupPage::addRoomType()
{
    m_roomTypes->openWindow<Txtfwlxform>();
}

void TableSetupPage::modifyRoomType()
{
    // A true result from editCurrent reloads the room type grid.
    if (m_roomTypes->editCurrent<Txtfwlxxg>(m_roomTypeEditor, [this] { return new Txtfwlxxg(m_ctx, this); }))
        refreshRoomTypes();
}

void TableSetupPage::deleteRoomType()
{
    const RoomTypeRecord *row = m_roomTypes->current();
    if (!row)
        return;
    // The room type's tables go with it: that is asked first; a room type without tables goes
    // without a question.
    bool hasTables = false;
    // The code is captured by value for the check; if run reports failure, nothing is removed.
    if (!m_roomTypes->run([&, code = row->code] { hasTables = service().roomTypeHasTables(code); }))
        return;
    // When there are no tables, removeCurrent is given an empty question string and is shown only
    // the done message.
    m_roomTypes->removeCurrent(hasTables ? QStringLiteral("确认要删除该记录吗？") : QString(), QStringLiteral("删除成功。"));
}

void TableSetupPage::refreshRoomTypes()
{
    m_roomTypes->showAll();
}

void TableSetupPage::roomTypeClicked(int row)
{
    const RoomTypeRecord *type = m_roomTypes->at(row);
    // A null row means there is nothing to filter by, so the table grid is left as it is.
    if (!type)
        return;
    QList<TableRecord> tables;
    // On success the table grid shows only this type's tables until it is refreshed.
    if (m_tables->run([&, code = type->code] { tables = service().tables(code); }))
        m_tables->show(tables);
}

void TableSetupPage::addTable()
{
    m_tables->openWindow<Txtcttj>();
}

void TableSetupPage::modifyTable()
{
    if (m_tables->editCurrent<Txtctxg>(m_tableEditor, [this] { return new Txtctxg(m_ctx, this); }))
        refreshTables();
}

void TableSetupPage::deleteTable()
{
    // Tables are deleted with an empty question string; only the done message is given.
    m_tables->removeCurrent(QString(), QStringLiteral("删除成功。"));
}

void TableSetupPage::refreshTables()
{
    m_tables->showAll();
}

void TableSetupPage::findTable()
{
    // The prompt asks for part of a table number.
    m_tables->find(QStringLiteral("输入餐台台号关键字查询"));
}

void TableSetupPage::searchTables(const QString &text)
{
    m_tables->search(text);
}

void TableSetupPage::tableClicked(int row)
{
    m_tables->select(row);
}

} // namespace cy
