#pragma once

// The bookings a grid lists, one row per booked table, in the ten columns the booking windows
// show; read-only. The grid keeps the bookings so a window can act on the selected one.

#include "sales/reservationservice.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace cy {

class BookingModel : public QAbstractTableModel
{
public:
    // arrivalTitle: "预定到达" in the new booking window, "预订时间" in the management window.
    BookingModel(const QString &arrivalTitle, QObject *parent);

    void setBookings(QList<Booking> bookings);
    const QList<Booking> &bookings() const { return m_bookings; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QString m_arrivalTitle;
    QList<Booking> m_bookings;
};

// A grid of bookings: whole rows selected one at a time.
class BookingGrid : public QTableView
{
    Q_OBJECT

public:
    BookingGrid(const QString &arrivalTitle, QWidget *parent);
    void setBookings(QList<Booking> bookings);
    const QList<Booking> &bookings() const { return m_model->bookings(); }
    // The selected booking; none when no row is selected.
    std::optional<Booking> selected() const;
    void selectRow(int row) { QTableView::selectRow(row); }

private:
    BookingModel *m_model;
};

} // namespace cy
