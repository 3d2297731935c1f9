#pragma once

// The group "预订记录" of the booking windows: guest name, phone, diners, booking standard, meal
// period, and the booking and hold times as a date, an hour and a minute each. It keeps the
// defaults while the cashier edits: the booking date and hour carried to the hold time, the meal
// period presetting both hours, Enter moving on.

#include "sales/reservationservice.h"

#include <QGroupBox>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

namespace cy {

class BookingFields : public QGroupBox
{
    Q_OBJECT

public:
    explicit BookingFields(QWidget *parent);

    // Both times at this moment, the other fields empty.
    void start(const QDateTime &now);
    // The fields of a booking.
    void fill(const Booking &booking);
    // The fields into a request (tables aside).
    void into(BookingRequest &request) const;
    QDateTime at() const;
    QDateTime holdUntil() const;

signals:
    // The booking hour or minute changed (the tick list of further tables opens).
    void timeTouched();
    // The booking date or time changed (the candidate tables are read again).
    void timeChanged();

private:
    void periodChosen(int index);

    QLineEdit *m_name;
    QLineEdit *m_phone;
    QLineEdit *m_guests;
    QComboBox *m_standard;
    QComboBox *m_period;
    QDateEdit *m_date;
    QSpinBox *m_hour;
    QSpinBox *m_minute;
    QDateEdit *m_holdDate;
    QSpinBox *m_holdHour;
    QSpinBox *m_holdMinute;
};

} // namespace cy
