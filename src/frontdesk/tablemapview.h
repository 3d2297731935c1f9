#pragma once

// The table map itself: the room-type tabs (全部 and one per room type), a scrolling area of
// table buttons badged by their state, the room-type line under it with its counts and the
// buttons 餐台过滤, 餐台图例 and 刷新显示, and the filter and legend panels that float over the
// map's bottom right. The tab bar is shared with the menu panel; the window hands it over.

#include "sales/frontdesk.h"

#include <QHash>
#include <QWidget>

class QFrame;
class QLabel;
class QScrollArea;
class QTabBar;
class QToolButton;

namespace cy {

class AppContext;
class Messages;

class TableMapView : public QWidget
{
    Q_OBJECT

public:
    TableMapView(AppContext &ctx, FrontDesk &desk, QTabBar *tabs, QWidget *parent);

    // The tabs read again and the room-type tab chosen last shown.
    void showLastTab();
    void showTab(int index);
    // The tab shown again with all its tables (全 部).
    void showAll();
    // The tables of the tab in one state, as large buttons with the pop-up menu.
    void showState(TableState state);
    // The tables whose number holds the text, as large buttons; the tab moves to 全部.
    void search(const QString &text);
    void hidePanels();
    QScrollArea *area() const { return m_area; }

signals:
    void tableClicked(const QString &number);
    void menuRequested(const QString &number, const QPoint &globalPos);
    void refreshClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // How the buttons are built: the tab's own (sized by the settings, no menu), a state
    // filter's (80 × 80, yellow, the filter's badge, the pop-up menu) or a search's (80 × 80,
    // yellow, each its own badge, no menu).
    enum class Look { Tab, Filter, Search };
    void fill(const QList<TableEntry> &tables, Look look, TableState badge = TableState::Unknown);
    // A button's badge, tip and background for the table's state, as the look of the map draws
    // them: yellow for a table with dishes on it (every button of a filter or a search is).
    void paintButton(QToolButton *button, const QString &number, TableState state);
    // The tables the shown buttons were built from, read again: when they are other tables now
    // (one added, removed or renumbered), the buttons are built again.
    void rebuildIfTablesChanged();
    void layoutButtons();
    // Shows the tables' new states; when `whole`, a table not among them is unknown.
    void showStates(const QHash<QString, TableState> &states, const StatusCounts &counts, bool whole);
    void showRoomLine(const RoomType *type);
    void toggle(QFrame *panel);
    void buildRoomLine(QWidget *line);
    void buildPanels();

    FrontDesk &m_desk;
    Messages &m_messages;
    QTabBar *m_tabs;
    QList<RoomType> m_roomTypes;
    QString m_roomType; // of the shown tab; empty for 全部
    int m_lastTab = 0;
    bool m_large = false;
    // What the buttons show: the tab's tables, a filter's, or a search's (and its text).
    Look m_look = Look::Tab;
    TableState m_filter = TableState::Unknown;
    QString m_searchText;

    QScrollArea *m_area;
    QWidget *m_canvas;
    QHash<QString, QToolButton *> m_buttons; // by table number
    QList<QToolButton *> m_order;
    QList<QLabel *> m_roomLabels; // 房间类别, 总计, 空台, 预订
    QFrame *m_filterPanel = nullptr;
    QFrame *m_legendPanel = nullptr;
};

} // namespace cy
