#pragma once

// The front desk's main window (caption "青樾餐饮前台营业管理"): the table map with its counts, the
// current table's order lines and facts, the menu panel to order from, and the buttons that
// start every other front-desk operation. It is a view made of parts (header, map, menu, order
// list, information and counts, buttons); what a click means and what the window is allowed to
// do is decided by its FrontDesk, and the window carries out the commands it is given.

#include "widgets/mainwindowbase.h"

#include "sales/billprinter.h"
#include "sales/frontdesk.h"

#include "core/apppaths.h"

#include <QHash>
#include <functional>

class QMenu;
class QWidget;

namespace cy {

class AppContext;
class BillPrinting;
class Clock;
class DishPanel;
class InfoPanel;
class OperationButtons;
class OrderPanel;
class StatusCountPanel;
class TableMapView;

class Tqtyyform : public MainWindowBase
{
    Q_OBJECT

public:
    explicit Tqtyyform(AppContext &ctx, QWidget *parent = nullptr);
    ~Tqtyyform() override;
    static QString caption() { return QStringLiteral("青樾餐饮前台营业管理"); }

    using Mode = FrontDesk::Mode;
    Mode mode() const { return m_desk->mode(); }
    QString currentTable() const { return m_desk->table(); }
    qint64 selectedLine() const { return m_desk->selectedLine(); }
    FrontDesk &desk() { return *m_desk; }

    // What the window does once the operator has logged in: switches, theme, the first map.
    void start();
    // Where bills are printed: the system's print queues unless a test gives other devices.
    void setPrintDevices(PrintDeviceFactory devices);

    // A button or item's command: its guard, then what the window does for it. False when it was
    // refused or failed.
    bool run(Command command);
    // The operations of the map, as its buttons and menus run them.
    void clickTable(const QString &table);
    void selectTables() { run(Command::SelectTables); }
    bool enterMenuMode() { return run(Command::EnterMenu); }
    void startTakeout() { run(Command::Takeout); }
    // The status filters, and 全 部.
    void showStatus(TableState state);
    void showAllTables();
    void searchTables(const QString &text);
    void refreshDisplay();
    void selectTab(int index);
    void orderDish(const QString &dishCode);
    // 结账: the checks, then the checkout window for the current table. True when settled.
    bool checkout();
    void setTheme(int index);
    // The table's pop-up menu with its items enabled for the current table.
    QMenu *tableMenu();

signals:
    // A shift was handed over: the program is to start again for the next operator. The window
    // closes right after, without the closing questions.
    void restartRequested();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildLayout();
    void connectDesk();
    bool carryOut(const FrontDesk::Decision &decision);
    void modeChanged(Mode mode);
    // Shows or hides the system-functions window, when it is open.
    void functionsOverMap(bool shown);
    void openTable();
    // 预 订 and the pop-up 预订: a new booking for the current table.
    void openBooking();
    // A reserved table clicked, or 开单 on it: its guests are seated from the booking.
    void openReservation();
    void manageReservations();
    void cancelTable();
    void dropOrder();
    void raiseQuantity();
    void lowerQuantity();
    void returnDish();
    void giveAway();
    void openServingConfirmation();
    void settle();
    void showBillDetails();
    void showSystemFunctions();
    void placeOrder();
    // Asks about kitchen tickets a till may not have printed (of one table, or of all at start)
    // and sends them again when the cashier says so. With resendNow, the tables are placed here;
    // otherwise the placing that follows sends them.
    void askAboutStrandedTickets(const QString &table, bool resendNow);
    // The status line says what went where; a box what did not go.
    void tellKitchenReport(const KitchenReport &report);
    void openNotice();
    void openHandover();
    void openNotepad();
    void openPrinterSettings();
    void openDrawer();
    void openTableButtons();
    void openMembers();
    void openMenuButtons();
    void scroll(int direction);

    AppContext &m_ctx;
    const Clock &m_clock;
    const AppPaths m_paths;
    FrontDesk *m_desk;
    BillPrinting *m_printing;
    // What the window does for each command it carries out; commands without an entry do nothing.
    QHash<Command, std::function<void()>> m_handlers;
    bool m_settled = false;
    bool m_restarting = false;

    QWidget *m_left = nullptr;
    OrderPanel *m_order = nullptr;
    InfoPanel *m_info = nullptr;
    StatusCountPanel *m_counts = nullptr;
    TableMapView *m_map = nullptr;
    DishPanel *m_dishes = nullptr;
    OperationButtons *m_buttons = nullptr;
    QMenu *m_tableMenu = nullptr;
};

} // namespace cy
