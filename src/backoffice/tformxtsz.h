#pragma once

// The settings window (caption "系统设置"): eight page buttons, each opening its page only for an
// operator with the page's right, and the start page with its picture. The table page keeps the
// room types and the dining tables: their grids, the windows that add and change rows, deleting,
// filtering by room type and searching by number. The data page maintains the database; the other
// pages come with their modules.

#include "office/tablesetupservice.h"

#include <QDialog>

class QLabel;
class QStackedWidget;
class QTableWidget;

namespace cy {

class AppPaths;
class Clock;
class DataManagementPage;
class EmployeePage;
class HouseSettingsPage;
class OperatorPage;
class PrinterPage;
class Database;
class FooterRow;
class Messages;
class Session;
class Txtctxg;
class Txtfwlxxg;

class TFormxtsz : public QDialog
{
    Q_OBJECT

public:
    enum Page { Start, Tables, Menu, Employees, Members, Operators, Printers, Data, Management, PageCount };

    TFormxtsz(Database &db, const Clock &clock, const Session &session, Messages &messages, const AppPaths &paths,
              QWidget *parent = nullptr);
    ~TFormxtsz() override;

    // A page button: the page opens only with its right. False when refused.
    bool openPage(Page page);
    Page currentPage() const;

signals:
    // The store's name was saved on the page "管理设置".
    void storeNameChanged(const QString &name);

public:

    // The table page's buttons, as the operator clicks them.
    void addRoomType();
    void modifyRoomType();
    void deleteRoomType();
    void refreshRoomTypes();
    void roomTypeClicked(int row); // shows that room type's tables
    void addTable();
    void modifyTable();
    void deleteTable();
    void refreshTables();          // all tables, back on the table last clicked
    void findTable();              // 查询: asks for the text
    void searchTables(const QString &text);
    void tableClicked(int row);    // remembers the table

    const QList<RoomTypeRecord> &roomTypeRows() const { return m_roomTypes; }
    const QList<TableRecord> &tableRows() const { return m_tables; }
    QString footerText(bool tables, int column) const;

    DataManagementPage *dataPage() const { return m_dataPage; }
    EmployeePage *employeePage() const { return m_employeePage; }
    OperatorPage *operatorPage() const { return m_operatorPage; }
    PrinterPage *printerPage() const { return m_printerPage; }
    HouseSettingsPage *housePage() const { return m_housePage; }
    // Whether the data was restored: the program then starts again.
    bool restartWanted() const { return m_restartWanted; }

private:
    QWidget *buildTablePage();
    TableSetupService service() const;
    void showRoomTypes(const QList<RoomTypeRecord> &rows);
    void showTables(const QList<TableRecord> &rows);
    void loadTablePage();

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
    Messages &m_messages;
    const AppPaths &m_paths;
    QString m_textDir;
    DataManagementPage *m_dataPage = nullptr;
    EmployeePage *m_employeePage = nullptr;
    OperatorPage *m_operatorPage = nullptr;
    PrinterPage *m_printerPage = nullptr;
    HouseSettingsPage *m_housePage = nullptr;
    bool m_restartWanted = false;
    QStackedWidget *m_pages = nullptr;
    QTableWidget *m_roomTypeGrid = nullptr;
    FooterRow *m_roomTypeFooter = nullptr;
    QTableWidget *m_tableGrid = nullptr;
    FooterRow *m_tableFooter = nullptr;
    QList<RoomTypeRecord> m_roomTypes;
    QList<TableRecord> m_tables;
    QString m_rememberedTable; // ct_bh of the table row last clicked
    // The modify windows are made once and shown again for each row.
    Txtfwlxxg *m_roomTypeEditor = nullptr;
    Txtctxg *m_tableEditor = nullptr;
};

} // namespace cy
