#pragma once

// The booking management window (caption "预订管理"): every booking still to come, and the
// buttons to take a new one, change, search, cancel, and seat the guests ("客到"). It writes
// nothing itself; the booking windows and the service do.

#include <QDialog>

class QLineEdit;
class QWidget;

namespace cy {

class BookingGrid;
class AppContext;
class Clock;
class Database;
class Messages;
class Session;

class Tydgl : public QDialog
{
    Q_OBJECT

public:
    // mapTable: the table chosen on the map, the main table of a new booking.
    Tydgl(AppContext &ctx, const QString &mapTable, QWidget *parent = nullptr);

    BookingGrid *grid() const { return m_grid; }
    QLineEdit *searchBox() const { return m_search; }
    // The table seated with "开单后直接 [点单]" ticked: the map goes on to ordering for it.
    const QString &orderAt() const { return m_orderAt; }

    void book();
    void change();
    void showSearch();
    void cancelBooking();
    void guestsArrived();
    // Reads the grid again, through the search key when the search panel is open.
    void reload();

signals:
    // Bookings or tables changed: the map refreshes.
    void changed();

private:
    AppContext &m_ctx;
    QString m_mapTable;
    QString m_orderAt;
    BookingGrid *m_grid;
    QWidget *m_searchPanel;
    QLineEdit *m_search;
};

} // namespace cy
