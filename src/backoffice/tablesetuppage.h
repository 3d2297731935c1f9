#pragma once

// The settings window's page "餐台设置": the room types and the dining tables, a record page each.
// The room types are added in "房间类型添加" (with their charging standards) and changed in
// "房屋类型修改"; a click on one lists its tables. The tables are added in "餐台添加", changed in
// "餐台信息修改", deleted, searched by number, and listed all again by 刷新 on the table last
// chosen.

#include "recordpage.h"

#include "office/tablesetupservice.h"

#include <QWidget>

#include <memory>

namespace cy {

class Txtctxg;
class Txtfwlxxg;

class TableSetupPage : public QWidget
{
    Q_OBJECT

public:
    TableSetupPage(AppContext &ctx, QWidget *parent = nullptr);
    ~TableSetupPage() override;

    // Opening the page: both lists whole.
    void load();

    // The room types' buttons, as the operator clicks them.
    void addRoomType();
    void modifyRoomType();
    void deleteRoomType();
    void refreshRoomTypes();
    void roomTypeClicked(int row); // shows that room type's tables

    // The tables' buttons.
    void addTable();
    void modifyTable();
    void deleteTable();
    void refreshTables();          // all tables, back on the table last chosen
    void findTable();              // 查询: asks for the text
    void searchTables(const QString &text);
    void tableClicked(int row);    // chooses the table

    const QList<RoomTypeRecord> &roomTypeRows() const { return m_roomTypes->rows(); }
    const QList<TableRecord> &tableRows() const { return m_tables->rows(); }
    QString footerText(bool tables, int column) const;

private:
    TableSetupService service() const { return m_ctx.service<TableSetupService>(); }

    AppContext &m_ctx;
    std::unique_ptr<RecordPage<RoomTypeRecord>> m_roomTypes;
    std::unique_ptr<RecordPage<TableRecord>> m_tables;
    // The modify windows are made once and shown again for each row.
    Txtfwlxxg *m_roomTypeEditor = nullptr;
    Txtctxg *m_tableEditor = nullptr;
};

} // namespace cy
