#pragma once

// The change booking window (caption "预定修改"): the fields of the booking chosen in the
// management window, "更换台号：" to move it to another table (the same tables a new booking of
// that time may take), a room-type filter, and "修改".

#include "sales/reservationservice.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;

namespace cy {

class BookingFields;
class AppContext;
class Clock;
class Database;
class Messages;
class Session;

class TFormydxg : public QDialog
{
    Q_OBJECT

public:
    TFormydxg(AppContext &ctx, const Booking &booking, QWidget *parent = nullptr);

    BookingFields *fields() const { return m_fields; }
    QString table() const;
    QStringList listedTables() const;
    // Makes a listed table the booking's table, as a click on it does.
    void chooseTable(const QString &table);
    void confirm();

private:
    void readCandidates();

    AppContext &m_ctx;
    Booking m_booking;
    QLabel *m_table;
    QComboBox *m_roomType;
    QListWidget *m_tables;
    BookingFields *m_fields;
};

} // namespace cy
