#pragma once

// The window that seats a booking's guests (caption "预订开单"): the booked table with its
// charges and waiter, the booking's other tables to tick, the guest of the booking, and "确 定",
// which opens the table (and the ticked ones as its group) from the booking.

#include "sales/reservationservice.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace cy {

class AppContext;
class Clock;
class Database;
class Messages;
class Session;

class TFormydkd : public QDialog
{
    Q_OBJECT

public:
    // The form comes from ReservationService::prepareOpening, which refuses before the window
    // opens.
    TFormydkd(AppContext &ctx, const BookingOpeningForm &form, QWidget *parent = nullptr);

    const QString &table() const { return m_form.table; }
    // Whether the map goes on to ordering for the table once it is open.
    bool thenOrder() const;
    QStringList listedTables() const;
    void confirm();

private:
    AppContext &m_ctx;
    BookingOpeningForm m_form;
    QLineEdit *m_guests;
    QLineEdit *m_minimum;
    QLineEdit *m_standard;
    QComboBox *m_waiter;
    QListWidget *m_others;
    QPlainTextEdit *m_remark;
    QCheckBox *m_thenOrder;
};

} // namespace cy
