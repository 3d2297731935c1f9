#pragma once

// The settings window (caption "系统设置"): eight page buttons, each opening its page only for an
// operator with the page's right, and the start page with its picture. The table page keeps the
// room types and the dining tables: their grids, the windows that add and change rows, deleting,
// filtering by room type and searching by number. The menu page keeps the categories (edited in
// a panel beside their grid) and the dishes (edited in their own windows), sells out and
// withdraws dishes, opens the production departments and prints the menu list of the dishes the
// grid showed last. The employee, operator, printer, data and management pages each live in a
// class of their own; the member page is the front desk's member window in its back-office form.

#include "office/menusetupservice.h"
#include "office/tablesetupservice.h"
#include "print/printdevice.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;

namespace cy {

class AppPaths;
class Clock;
class DataManagementPage;
class EmployeePage;
class HouseSettingsPage;
class OperatorPage;
class TFormhygl;
class PrinterPage;
class Database;
class FooterRow;
class Messages;
class Session;
class Tcdxgform;
class Txtctxg;
class Txtfwlxxg;
namespace report {
class Report;
}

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

    // Where the dish pictures and the report layouts are: the program folder's images/ and
    // reports/. By default those of the program folder the window was given.
    void setProgramFolder(const QString &folder);
    // The printers: the department window's lists and the report's printing.
    void setPrintDevices(PrintDeviceFactory devices) { m_devices = std::move(devices); }
    // What "打印" does with the menu list: the preview unless replaced (by tests).
    using ReportShower = std::function<void(report::Report &)>;
    void setReportShower(ReportShower shower) { m_showReport = std::move(shower); }

    // The menu page's buttons, as the operator clicks them.
    void addCategory();
    void modifyCategory();
    void categoryDoubleClicked(int row); // copies the row into the edit panel
    void confirmCategory();              // 确定
    void cancelCategory();               // 取消
    void deleteCategory();
    void refreshCategories();
    void categoryClicked(int row);       // shows that category's dishes
    void setCategoryColour(const QColor &colour);
    void addDish();
    void modifyDish();
    void deleteDish();
    void findDish();                     // 查询: asks for the keyword
    void searchDishes(const QString &keyword);
    void printMenu();
    void refreshDishes();
    void sellOutDish();
    void withdrawDish();
    void openDepartments();
    const QList<MenuCategory> &categoryRows() const { return m_categories; }
    const QList<DishRecord> &dishRows() const { return m_dishes; }
    const MenuListFilter &menuListFilter() const { return m_menuFilter; }
    QString menuFooterText(bool dishes, int column) const;

    const QList<RoomTypeRecord> &roomTypeRows() const { return m_roomTypes; }
    const QList<TableRecord> &tableRows() const { return m_tables; }
    QString footerText(bool tables, int column) const;

    DataManagementPage *dataPage() const { return m_dataPage; }
    EmployeePage *employeePage() const { return m_employeePage; }
    OperatorPage *operatorPage() const { return m_operatorPage; }
    PrinterPage *printerPage() const { return m_printerPage; }
    HouseSettingsPage *housePage() const { return m_housePage; }
    TFormhygl *memberPage() const { return m_memberPage; }
    // Whether the data was restored: the program then starts again.
    bool restartWanted() const { return m_restartWanted; }

private:
    QWidget *buildTablePage();
    TableSetupService service() const;
    void showRoomTypes(const QList<RoomTypeRecord> &rows);
    void showTables(const QList<TableRecord> &rows);
    void loadTablePage();
    QWidget *buildMenuPage();
    MenuSetupService menuService() const;
    void loadMenuPage();
    void showCategories(const QList<MenuCategory> &rows);
    void showDishes(const QList<DishRecord> &rows);
    const DishRecord *currentDish() const;
    // Asks, then runs a change of the current dish and reloads the dishes.
    void changeDish(const QString &question, const std::function<void(MenuSetupService &, const QString &)> &change);
    QStringList installedPrinters() const;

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
    TFormhygl *m_memberPage = nullptr;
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

    // The menu page.
    QString m_imagesDir;
    QString m_reportsDir;
    PrintDeviceFactory m_devices;
    ReportShower m_showReport;
    QTableWidget *m_categoryGrid = nullptr;
    FooterRow *m_categoryFooter = nullptr;
    QGroupBox *m_categoryPanel = nullptr;
    QLineEdit *m_categoryCode = nullptr;
    QLineEdit *m_categoryName = nullptr;
    QCheckBox *m_categoryPurchased = nullptr;
    QPushButton *m_categoryColour = nullptr;
    QLabel *m_categoryMode = nullptr;
    QColor m_chosenColour;
    bool m_modifyingCategory = false;
    QTableView *m_dishGrid = nullptr;
    class DishModel *m_dishModel = nullptr;
    FooterRow *m_dishFooter = nullptr;
    QList<MenuCategory> m_categories;
    QList<DishRecord> m_dishes;
    MenuListFilter m_menuFilter; // which dishes "打印" prints: those the grid showed last
    Tcdxgform *m_dishEditor = nullptr;
};

} // namespace cy
