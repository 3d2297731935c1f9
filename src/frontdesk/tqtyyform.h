#pragma once

// The front desk's main window (caption "青樾餐饮前台营业管理"): the map of every table with its
// status, the counts, the current table's order lines and facts, the menu panel to order from,
// and the buttons that start every other front-desk operation. It owns the map's timers: the
// clock, the counts, the refresh after operations and the month-end profit posting.

#include "widgets/mainwindowbase.h"

#include "sales/billprintdata.h"
#include "sales/billprinter.h"
#include "sales/menuservice.h"
#include "sales/tablemapservice.h"

#include <QHash>
#include <QPointer>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabBar;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace cy {

class Clock;

class Tqtyyform : public MainWindowBase
{
    Q_OBJECT

public:
    Tqtyyform(Database &db, const Clock &clock, Session &session, Messages &messages, const AppPaths &paths,
              QWidget *parent = nullptr);
    static QString caption() { return QStringLiteral("青樾餐饮前台营业管理"); }

    enum class Mode { Tables, Menu };
    Mode mode() const { return m_mode; }
    QString currentTable() const;

    // What the window does once the operator has logged in: switches, theme, the first map.
    void start();

    // The operations of the map, as its buttons and menus run them.
    void clickTable(const QString &table);
    void selectTables();                        // 选 台
    bool enterMenuMode();                       // 点 单
    void startTakeout();                        // 外 卖
    void showStatus(const QString &status);     // the status filters; empty shows all
    void searchTables(const QString &text);     // 查 找
    void refreshDisplay();                      // 刷新显示
    void scheduleRefresh();                     // the refresh 200 ms after an operation
    void selectTab(int index);
    void orderDish(const QString &dishCode);
    // 结账: the checks, then the checkout window for the current table. True when settled.
    bool checkout();
    // 账 单: the current table's provisional bill.
    void showBillDetails();
    // Prints a bill on a worker thread; a bill that could not be printed is told without
    // stopping the work.
    void printBill(const BillPrintData &bill);
    // Where bills are printed: the system's print queues unless a test gives other devices.
    void setPrintDevices(PrintDeviceFactory devices) { m_printDevices = std::move(devices); }
    void raiseQuantity();
    void lowerQuantity();
    void setTheme(int index);
    // The table's pop-up menu with its items enabled for the current table.
    QMenu *tableMenu();
    // Timer duties, callable directly.
    void updateCounts();
    void postProfit();

    // The line selected in the order list, 0 when none.
    qint64 selectedLine() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QWidget *buildHeader();
    QWidget *buildLeftPanels();
    QWidget *buildCentre();
    QWidget *buildRightButtons();
    void rebuildTabs();
    void fillTables(const QList<TableEntry> &tables, bool large, const QString &badge, bool withMenu);
    void layoutTables();
    void showTablesOfTab(int index);
    void showCounts(const StatusCounts &counts);
    void showDishes(const QList<Dish> &dishes);
    void dishSearchChanged(const QString &text);
    void showOrderLines(qint64 selectId = -1);
    void showFacts(const QString &table);
    void clearFacts();
    void showGroup(const QString &table);
    void cancelCurrentTable();
    void clearCurrentTable();
    void openTable();
    void openServingConfirmation();
    void toggleFloating(QFrame *panel);
    void startCalculator();
    void openHelp();
    bool refuseWithout(const QString &right);
    void tick();

    const Clock &m_clock;
    // Kept for the life of the window: it remembers what the map last read, so a refresh when
    // nothing changed reads nothing.
    std::unique_ptr<TableMapService> m_map;
    QString m_textDir;
    QString m_folder;
    PrintDeviceFactory m_printDevices;
    Mode m_mode = Mode::Tables;
    QString m_roomTypeCode;    // of the selected room-type tab; empty for 全部
    int m_lastRoomTab = 0;
    bool m_tabsAreCategories = false;
    bool m_largeButtons = false;
    bool m_fastMode = false;
    int m_buttonWidth = 100;
    int m_buttonHeight = 72;
    QList<RoomType> m_roomTypes;
    QList<DishCategory> m_categories;
    QHash<QString, QToolButton *> m_buttons; // by table number
    QList<QToolButton *> m_buttonOrder;

    QTabBar *m_tabs = nullptr;
    QScrollArea *m_tableArea = nullptr;
    QWidget *m_tableCanvas = nullptr;
    QScrollArea *m_dishArea = nullptr;
    QWidget *m_dishCanvas = nullptr;
    QGridLayout *m_dishGrid = nullptr;
    QWidget *m_roomLine = nullptr;
    QLabel *m_roomName = nullptr;
    QLabel *m_roomTotal = nullptr;
    QLabel *m_roomIdle = nullptr;
    QLabel *m_roomReserved = nullptr;
    QWidget *m_dishSearchBar = nullptr;
    QLineEdit *m_dishSearch = nullptr;
    QFrame *m_filterPanel = nullptr;
    QFrame *m_legendPanel = nullptr;
    QLabel *m_linesCaption = nullptr;
    QTableWidget *m_lines = nullptr;
    QTableWidget *m_linesFooter = nullptr;
    QTreeWidget *m_group = nullptr;
    QLabel *m_infoTable = nullptr;
    QLabel *m_infoGuests = nullptr;
    QLabel *m_infoAmount = nullptr;
    QLabel *m_infoOpened = nullptr;
    QLabel *m_infoUsed = nullptr;
    QFrame *m_statusPanel = nullptr;
    QHash<QString, QLabel *> m_counts; // by status, "" for the total
    QPushButton *m_gift = nullptr;
    QPushButton *m_reprice = nullptr;
    QPushButton *m_selectTables = nullptr;
    QLabel *m_clockLabel = nullptr;
    QMenu *m_tableMenu = nullptr;
    QTimer *m_refreshTimer = nullptr;
};

} // namespace cy
