#pragma once

// The back office's main window (caption "青樾餐饮后台管理"): the launcher of the finance,
// settings, warehouse and report windows, and the live view of the house: every table as an icon
// in the colour of its status, the counts, a tab per room type, and the order lines and joined
// group of the selected table. It owns the two timers: the refresh with the reservation sweep
// every 10 seconds and the month-end profit posting every 20 seconds.

#include "widgets/mainwindowbase.h"

#include "office/houseoverview.h"

#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTabBar;
class QTimer;

namespace cy {

class AppContext;
class TableLinesView;

class Tmainform : public MainWindowBase
{
    Q_OBJECT

public:
    explicit Tmainform(AppContext &ctx, QWidget *parent = nullptr);
    ~Tmainform() override;
    static QString caption() { return QStringLiteral("青樾餐饮后台管理"); }

    // What the window does once, when it is first shown after the login: the skin, the
    // maximised window, the tabs, the sweep and the house, then the timers.
    void start();

    // The house view, as the tabs, menus and timers drive it.
    void chooseTab(int index);
    void filterStatus(TableState state); // 显示空台 … 结账未清
    void searchTables(const QString &text);   // after 查找餐台 was confirmed
    void findTable();                          // 查找餐台: asks for the text
    void refreshDisplay();                     // 刷新显示, 显示全部: the chosen tab's whole view
    void tick();                               // the 10-second refresh: keeps what is shown
    void postProfit();                         // the 20-second month-end posting
    void selectTable(const QString &number);   // a click on an icon
    QString selectedTable() const;
    void openOrderRecord();                    // 下单记录, double-click on the order lines
    enum class ViewMode { LargeIcons, SmallIcons, List };
    void setViewMode(ViewMode mode);
    void setSkin(int index);
    void showPanels();                         // 显示餐台状态

    // How the program starts again after the data was restored (set by main()); without it the
    // window closes.
    void setRestart(std::function<void()> restart) { m_restart = std::move(restart); }

    // The large buttons.
    void openFinance();
    void openSettings();
    void openWarehouse();
    void openReports();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *buildHeader();
    QWidget *buildLeftColumn();
    QWidget *buildCentre();
    QFrame *closablePanel(const QString &title, const QString &name, QWidget *parent, QWidget *&body);
    // Reads the house again when anything changed; then the tabs follow the room types and the
    // counters the tables. True when it read.
    bool readHouse();
    void rebuildTabs();
    void showOverview();
    void showCounters();
    void showRoomTypeBar();
    void startCalculator();
    void openHelp();

    AppContext &m_ctx;
    std::function<void()> m_restart;
    HouseOverview m_house;
    QList<RoomType> m_tabTypes; // the room types of the tabs after 全 部
    QString m_selected;         // the number of the selected table
    bool m_started = false;

    QTabBar *m_tabs = nullptr;
    QListWidget *m_overview = nullptr;
    QFrame *m_statusPanel = nullptr;
    QFrame *m_linesPanel = nullptr;
    QList<QLabel *> m_counters; // 总计 then statuses 0–4
    QLabel *m_roomTypeName = nullptr;
    QList<QLabel *> m_roomCounters; // 总计, 空台, 预订
    TableLinesView *m_tableLines = nullptr;
    QTimer *m_refreshTimer = nullptr;
    QTimer *m_profitTimer = nullptr;
};

} // namespace cy
