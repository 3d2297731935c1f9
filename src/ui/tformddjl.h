#pragma once

// The serving-confirmation window (caption "已消费的点单记录"): the order lines of one table, where
// the cashier ticks lines not yet confirmed as served and confirms them. The back office opens a
// read-only copy that can tick but not confirm; its ticks stay in the window, since the cashier's
// confirmation and hurry tickets act on every ticked line.

#include "sales/orderline.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QAction;
class QCheckBox;
class QMenu;
class QTableView;

namespace cy {

class AppContext;
class Clock;
class Database;
class FooterRow;
class Messages;
class OrderLineModel;
class Session;

class TFormddjl : public QDialog
{
    Q_OBJECT

public:
    TFormddjl(AppContext &ctx, const QString &table, bool backOffice, QWidget *parent = nullptr);
    ~TFormddjl() override;

    QString table() const { return m_table; }
    // The lines as the grid shows them now.
    const QList<OrderLine> &lines() const;
    QMenu *popupMenu() const { return m_menu; }
    // The text of the footer row under a column.
    QString footerText(int column) const;

    // The pop-up items and the buttons, also for the main window's tests.
    void refresh();
    void tickAll(bool ticked);
    void confirmServing();

signals:
    // Lines were confirmed: the table map should refresh.
    void changed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload();
    // The back office's own ticks over the lines as read: confirmed lines unticked, the others
    // as this window last ticked them.
    QList<OrderLine> withOwnTicks(QList<OrderLine> lines) const;
    static QList<OrderLine> doneFirst(QList<OrderLine> lines);
    void lineClicked(int row);
    void updateFooter();
    void placeCentred();

    AppContext &m_ctx;
    QString m_table;
    bool m_backOffice;
    bool m_shown = false;

    OrderLineModel *m_model;
    QTableView *m_grid;
    FooterRow *m_footer;
    QCheckBox *m_all = nullptr;
    QMenu *m_menu;
    QHash<QString, bool> m_ownTicks; // by ddid, back office only
};

} // namespace cy
